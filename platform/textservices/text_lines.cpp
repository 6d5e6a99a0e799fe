/*
 * Classifies characters for word movement and breaks text into lines measured by a GlyphMetrics.
 * Build walks the shown text one "\r"-separated paragraph at a time. It stores each character's
 * right edge in line.x and remembers the last allowed break, after a space or next to an
 * ideograph. When a non-space character would pass the wrap width, it cuts the line at that break,
 * or at the character itself if there was none. LineOf, XOf and HitTest answer caret and mouse
 * questions from the stored lines, which are ordered by start. The word functions move over runs
 * of one CharClass.
 */
#include "platform/textservices/text_lines.h"

#include <algorithm>

namespace w32 {

bool IsIdeograph(wchar_t c)
{
  unsigned long u = static_cast<unsigned long>(c);
  return (u >= 0x2E80 && u <= 0x2FFF) || (u >= 0x3040 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x20000 && u <= 0x3FFFF);
}

CharClass ClassOf(wchar_t c)
{
  if (c == L'\r' || c == L'\n')
    return CharClass::Break;
  if (c == L' ' || c == L'\t' || c == 0xA0 || c == 0x3000)
    return CharClass::Space;
  if (IsIdeograph(c))
    return CharClass::Ideograph;
  // Any character at or above 0x80 that is not a space, break or ideograph counts as a word
  // character.
  if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' ||
      static_cast<unsigned long>(c) >= 0x80)
    return CharClass::Word;
  return CharClass::Punctuation;
}

namespace {

bool IsSpace(wchar_t c)
{
  return ClassOf(c) == CharClass::Space;
}

// Where a line may break before character i + 1, other than after spaces.
bool BreaksBetween(wchar_t left, wchar_t right)
{
  return !IsSpace(right) && (IsIdeograph(left) || IsIdeograph(right));
}

}  // namespace

void TextLines::Build(std::wstring_view shown, int wrapWidth, GlyphMetrics& metrics)
{
  m_lines.clear();
  m_maxWidth = 0;
  const LONG length = static_cast<LONG>(shown.size());
  LONG paragraph = 0;
  // The loop runs again after a trailing "\r", so "a\r" gives a second, empty line. Empty text
  // gives one empty line.
  for (;;) {
    LONG paragraphEnd = paragraph;
    while (paragraphEnd < length && shown[static_cast<size_t>(paragraphEnd)] != L'\r')
      ++paragraphEnd;
    LONG lineStart = paragraph;
    for (;;) {
      TextLine line;
      line.start = lineStart;
      line.x.push_back(0);
      int x = 0;
      LONG breakAt = -1;
      LONG i = lineStart;
      bool wrapped = false;
      for (; i < paragraphEnd; ++i) {
        wchar_t c = shown[static_cast<size_t>(i)];
        // A tab advances to the next tab stop and never moves left.
        int advance = c == L'\t' ? std::max(0, metrics.NextTabStop(x) - x) : metrics.Advance(c);
        // Spaces never start a new line: they hang at the end of this one.
        if (wrapWidth > 0 && i > lineStart && !IsSpace(c) && x + advance > wrapWidth) {
          wrapped = true;
          break;
        }
        x += advance;
        line.x.push_back(x);
        // breakAt is the position just after a space, or between two characters when either one is
        // an ideograph.
        if (IsSpace(c) || (i + 1 < paragraphEnd && BreaksBetween(c, shown[static_cast<size_t>(i) + 1])))
          breakAt = i + 1;
      }
      if (!wrapped) {
        line.end = paragraphEnd;
        // next skips the "\r". At the end of the text, next equals end.
        line.next = paragraphEnd < length ? paragraphEnd + 1 : paragraphEnd;
        line.width = line.x.back();
        m_maxWidth = std::max(m_maxWidth, line.width);
        m_lines.push_back(std::move(line));
        break;
      }
      // A word wider than the line breaks where it no longer fits.
      LONG cut = breakAt > lineStart ? breakAt : i;
      // With wrap 4 and advance 1, "ab cd" sees the break after the space at 3 and then overflows
      // at "d". The cut is at 3, x keeps 0..3, and the hanging space is left out, so width is 2.
      // The next line starts at "c".
      line.end = line.next = cut;
      line.x.resize(static_cast<size_t>(cut - lineStart) + 1);
      LONG visible = cut;
      while (visible > lineStart && IsSpace(shown[static_cast<size_t>(visible) - 1]))
        --visible;
      line.width = line.x[static_cast<size_t>(visible - lineStart)];
      m_maxWidth = std::max(m_maxWidth, line.width);
      m_lines.push_back(std::move(line));
      lineStart = cut;
    }
    if (paragraphEnd >= length)
      break;
    paragraph = paragraphEnd + 1;
  }
}

int TextLines::LineOf(LONG cp, bool preferEnd) const
{
  // upper_bound finds the first line that starts after cp. The line before it is the one that
  // contains cp.
  auto after = std::upper_bound(m_lines.begin(), m_lines.end(), cp,
                                [](LONG value, const TextLine& line) { return value < line.start; });
  int line = after == m_lines.begin() ? 0 : static_cast<int>(after - m_lines.begin()) - 1;
  if (preferEnd && line > 0) {
    const TextLine& above = m_lines[static_cast<size_t>(line) - 1];
    // Only a wrap point matches this test. A paragraph end has next == end + 1.
    if (above.end == cp && above.next == cp)
      --line;
  }
  return line;
}

int TextLines::XOf(int line, LONG cp) const
{
  const TextLine& l = m_lines[static_cast<size_t>(line)];
  // Positions past the line map to its right edge.
  LONG index = std::clamp<LONG>(cp - l.start, 0, l.end - l.start);
  return l.x[static_cast<size_t>(index)];
}

LONG TextLines::HitTest(int line, int x) const
{
  const TextLine& l = m_lines[static_cast<size_t>(line)];
  for (LONG i = 0; i < l.end - l.start; ++i) {
    // A click left of a character's midpoint goes before that character. With edges 0, 6 and 12, x
    // 2 gives start and x 7 gives start + 1.
    int middle = (l.x[static_cast<size_t>(i)] + l.x[static_cast<size_t>(i) + 1]) / 2;
    if (x < middle)
      return l.start + i;
  }
  return l.end;
}

LONG NextWordStart(std::wstring_view text, LONG cp)
{
  const LONG length = static_cast<LONG>(text.size());
  if (cp >= length)
    return length;
  if (cp < 0)
    cp = 0;
  CharClass current = ClassOf(text[static_cast<size_t>(cp)]);
  // A line break is a word of its own, so the next word starts just after it.
  if (current == CharClass::Break)
    return cp + 1;
  if (current != CharClass::Space)
    while (cp < length && ClassOf(text[static_cast<size_t>(cp)]) == current)
      ++cp;
  while (cp < length && IsSpace(text[static_cast<size_t>(cp)]))
    ++cp;
  return cp;
}

LONG PreviousWordStart(std::wstring_view text, LONG cp)
{
  cp = std::min<LONG>(cp, static_cast<LONG>(text.size()));
  // Spaces before cp are skipped first, so from the start of a word the move goes to the word
  // before it.
  while (cp > 0 && IsSpace(text[static_cast<size_t>(cp) - 1]))
    --cp;
  if (cp <= 0)
    return 0;
  CharClass current = ClassOf(text[static_cast<size_t>(cp) - 1]);
  if (current == CharClass::Break)
    return cp - 1;
  while (cp > 0 && ClassOf(text[static_cast<size_t>(cp) - 1]) == current)
    --cp;
  return cp;
}

void WordAround(std::wstring_view text, LONG cp, LONG* start, LONG* end)
{
  const LONG length = static_cast<LONG>(text.size());
  cp = std::clamp<LONG>(cp, 0, length);
  *start = *end = cp;
  // At the end of a line the word before the caret is meant.
  LONG at = cp;
  if (at == length || ClassOf(text[static_cast<size_t>(at)]) == CharClass::Break) {
    // On empty text, or on an empty line, start and end both stay at cp.
    if (at == 0 || ClassOf(text[static_cast<size_t>(at) - 1]) == CharClass::Break)
      return;
    --at;
  }
  CharClass current = ClassOf(text[static_cast<size_t>(at)]);
  // For "foo bar" at 5, the run is 4..7.
  LONG s = at, e = at + 1;
  while (s > 0 && ClassOf(text[static_cast<size_t>(s) - 1]) == current)
    --s;
  while (e < length && ClassOf(text[static_cast<size_t>(e)]) == current)
    ++e;
  *start = s;
  *end = e;
}

}  // namespace w32
