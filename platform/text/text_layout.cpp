/*
 * Turns a string and DrawTextW-style format flags into a TextLayout, then paints it with cairo.
 * ResolvePrefixes strips "&" markers into layout.text, and SplitParagraphs cuts that text at line
 * feeds. With DT_WORDBREAK, BreakParagraph greedily wraps each paragraph. LayoutText then drops or
 * ellipsizes lines that do not fit and sets each line's x and y from the alignment flags.
 * DrawLayout reads the TextLayout back, drawing every line range, an optional "..." and the prefix
 * underline. Line ranges are indices into layout.text, so that text must not change between layout
 * and drawing.
 */
#include "platform/text/text_layout.h"

#include <algorithm>

#include "platform/text/text.h"

namespace w32 {

namespace {

constexpr std::wstring_view kEllipsis = L"...";
// Closing punctuation never starts a line and opening punctuation never ends one.
constexpr std::wstring_view kNoBreakBefore = L",.!?;:)]}、。，．：；？！）》」』】〕〉”’ー…‥々ぁぃぅぇぉゃゅょっァィゥェォャュョッ";
constexpr std::wstring_view kNoBreakAfter = L"([{（《「『【〔〈“‘";

// The ideographic space U+3000 counts as a blank, so a full-width space is a break point and is
// trimmed at line ends like an ASCII space.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\x3000'; }

bool IsLineFeed(wchar_t c) { return c == L'\n' || c == L'\r'; }

// Pass 1: resolves "&" prefixes (and drops line feeds of single-line text).
void ResolvePrefixes(std::wstring_view text, UINT format, TextLayout* layout)
{
  bool prefixes = (format & DT_NOPREFIX) == 0;
  bool single = (format & DT_SINGLELINE) != 0;
  layout->text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (single && IsLineFeed(c))
      continue;
    // "&&" yields one literal "&" and leaves prefixIndex alone; "&x" keeps x and records its index
    // in the output; a lone trailing "&" is dropped. When there are several prefixes, the last one
    // wins. Example: "Sa&ve && Exit" becomes "Save & Exit" with prefixIndex 2.
    if (prefixes && c == L'&') {
      if (i + 1 >= text.size())
        break;
      ++i;
      if (text[i] != L'&')
        layout->prefixIndex = layout->text.size();
      c = text[i];
    }
    layout->text += c;
  }
}

// A half-open range [begin, end) of indices into the resolved text.
struct Range {
  size_t begin, end;
};

// Pass 2: paragraphs end at CR, LF or CR LF.
std::vector<Range> SplitParagraphs(const std::wstring& text, UINT format)
{
  std::vector<Range> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back({0, text.size()});
    return paragraphs;
  }
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsLineFeed(text[i]))
      continue;
    paragraphs.push_back({begin, i});
    // CR LF counts as one break, but a lone CR or LF each end a paragraph. So "a\r\n\nb" gives
    // "a", "" and "b".
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
      ++i;
    begin = i + 1;
  }
  // Text ending in a line feed gets a trailing empty paragraph, and empty text gets one empty
  // range.
  paragraphs.push_back({begin, text.size()});
  return paragraphs;
}

size_t SkipBlanks(const std::wstring& text, size_t pos, size_t end)
{
  while (pos < end && IsBlank(text[pos]))
    ++pos;
  return pos;
}

size_t TrimBlanks(const std::wstring& text, size_t begin, size_t end)
{
  while (end > begin && IsBlank(text[end - 1]))
    --end;
  return end;
}

// Pass 3: greedy word breaking of one paragraph into lines no wider than `width`.
void BreakParagraph(const TextFont& font, const std::wstring& text, Range paragraph, int width, UINT format,
                    std::vector<Range>* lines)
{
  std::wstring_view view(text.data() + paragraph.begin, paragraph.end - paragraph.begin);
  size_t pos = paragraph.begin;
  // An empty paragraph still becomes one empty line, so blank lines keep their height.
  if (pos == paragraph.end) {
    lines->push_back(paragraph);
    return;
  }
  while (pos < paragraph.end) {
    int used = 0;
    size_t lastBreak = std::wstring::npos;
    size_t i = pos;
    for (; i < paragraph.end; ++i) {
      int advance = font.Advance(text[i]);
      // Only a non-blank character can overflow, so trailing blanks may run past the width; they
      // are trimmed later. Because i > pos, each line takes at least one character, so a zero or
      // negative width still moves forward.
      if (used + advance > width && i > pos && !IsBlank(text[i]))
        break;
      used += advance;
      // Records the position just after the last break opportunity that still fits.
      if (BreakAllowedAfter(view, i - paragraph.begin))
        lastBreak = i + 1;
    }
    if (i == paragraph.end) {
      lines->push_back({pos, TrimBlanks(text, pos, paragraph.end)});
      break;
    }
    size_t cut;
    if (lastBreak != std::wstring::npos && lastBreak > pos) {
      cut = lastBreak;
    } else if (format & DT_EDITCONTROL) {
      cut = i;  // a word longer than the line breaks inside it
    } else {
      // Without DT_EDITCONTROL a long word stays whole and overflows the line.
      cut = i;
      // The scan runs forward to the next break opportunity so the word stays whole. With "abcdef
      // gh" and room for "abc", the cut lands at 7, the line trims to "abcdef" and the next line
      // starts at "gh".
      while (cut < paragraph.end && !BreakAllowedAfter(view, cut - paragraph.begin))
        ++cut;
      cut = std::min(cut + 1, paragraph.end);
    }
    size_t lineEnd = TrimBlanks(text, pos, cut);
    lines->push_back({pos, lineEnd});
    // Trailing blanks are trimmed from the finished line, and leading blanks are skipped for the
    // next one.
    pos = SkipBlanks(text, cut, paragraph.end);
  }
}

// Shortens a line until it and "..." fit in `width`.
void Ellipsize(const TextFont& font, const std::wstring& text, int width, TextLine* line)
{
  // When the width is narrower than "...", room goes negative, no character is kept, and the
  // reported width exceeds the rectangle. Example: width 50 with a 12-pixel ellipsis leaves room
  // 38.
  int room = width - font.Measure(kEllipsis);
  int used = 0;
  size_t end = line->begin;
  while (end < line->end) {
    int advance = font.Advance(text[end]);
    if (used + advance > room)
      break;
    used += advance;
    ++end;
  }
  line->end = end;
  line->ellipsis = true;
  line->width = used + font.Measure(kEllipsis);
}

}  // namespace

bool IsCjk(wchar_t c)
{
  auto u = static_cast<uint32_t>(c);
  // The last range lies above 0xFFFF, so it can match only where wchar_t is wider than 16 bits.
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x20000 && u <= 0x2FFFF);
}

// A break is always allowed at the end of the text. After a blank, it is allowed only when the
// next character is not blank, so a run of blanks breaks after its last blank. It is never allowed
// after opening or before closing punctuation, and never before a blank. Otherwise it is allowed
// only when either side is CJK, so Latin words break only at blanks.
bool BreakAllowedAfter(std::wstring_view text, size_t i)
{
  if (i + 1 >= text.size())
    return true;
  wchar_t c = text[i];
  wchar_t next = text[i + 1];
  if (IsBlank(c))
    return !IsBlank(next);
  if (kNoBreakAfter.find(c) != std::wstring_view::npos || kNoBreakBefore.find(next) != std::wstring_view::npos)
    return false;
  if (IsBlank(next))
    return false;
  return IsCjk(c) || IsCjk(next);
}

TextLayout LayoutText(const TextFont& font, std::wstring_view text, const RECT& given, UINT format)
{
  // Coordinates past half a billion pixels are never shown: held to that range, every sum below
  // (extents, centring, line positions) stays inside an int whatever rectangle the caller gives.
  static constexpr LONG kLimit = 1L << 29;
  auto held = [](LONG v) { return std::clamp(v, -kLimit, kLimit); };
  const RECT rect = {held(given.left), held(given.top), held(given.right), held(given.bottom)};
  TextLayout layout;
  layout.rect = rect;
  layout.format = format;
  ResolvePrefixes(text, format, &layout);

  const FontMetrics& metrics = font.Metrics();
  const int width = rect.right - rect.left;
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool calc = (format & DT_CALCRECT) != 0;

  std::vector<Range> ranges;
  for (Range paragraph : SplitParagraphs(layout.text, format)) {
    if ((format & DT_WORDBREAK) && !single)
      BreakParagraph(font, layout.text, paragraph, width, format, &ranges);
    else
      ranges.push_back(paragraph);
  }
  // Empty text would otherwise keep the single empty range from SplitParagraphs; with it cleared,
  // there are no lines and the bounds have zero height.
  if (layout.text.empty())
    ranges.clear();

  // Drawing (not measuring) with an end ellipsis: lines that would fall below the rectangle are
  // dropped and the last one that fits says so with "...".
  bool ellipsis = (format & DT_END_ELLIPSIS) != 0 && !calc;
  bool cutLines = false;
  if (ellipsis && !single && metrics.height > 0) {
    // At least one line is kept even when the rectangle is shorter than a line. Example: height 50
    // with 16-pixel lines keeps 3.
    size_t fit = static_cast<size_t>(std::max(1, (rect.bottom - rect.top) / metrics.height));
    if (ranges.size() > fit) {
      ranges.resize(fit);
      cutLines = true;
    }
  }

  int maxWidth = 0;
  for (size_t i = 0; i < ranges.size(); ++i) {
    TextLine line;
    line.begin = ranges[i].begin;
    line.end = ranges[i].end;
    line.width = font.Measure(std::wstring_view(layout.text).substr(line.begin, line.end - line.begin));
    // A line gets "..." when it is too wide, or when it is the last one kept after lines were cut.
    if (ellipsis && (line.width > width || (cutLines && i + 1 == ranges.size())))
      Ellipsize(font, layout.text, width, &line);
    // This y is provisional; the placement pass below sets it again.
    line.y = rect.top + static_cast<int>(i) * metrics.height;
    maxWidth = std::max(maxWidth, line.width);
    layout.lines.push_back(line);
  }

  // Pass 4: placement. Vertical alignment applies to single-line text only.
  int total = static_cast<int>(layout.lines.size()) * metrics.height;
  int top = rect.top;
  if (single && (format & DT_VCENTER))
    top = rect.top + (rect.bottom - rect.top - metrics.height) / 2;
  else if (single && (format & DT_BOTTOM))
    top = rect.bottom - metrics.height;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    TextLine& line = layout.lines[i];
    line.y = top + static_cast<int>(i) * metrics.height;
    // With DT_CALCRECT, alignment is relative to the widest line, because the rectangle's width is
    // not the reported box.
    int lineBoxWidth = calc ? maxWidth : width;
    if (format & DT_CENTER)
      line.x = rect.left + (lineBoxWidth - line.width) / 2;
    else if (format & DT_RIGHT)
      line.x = rect.left + lineBoxWidth - line.width;
    else
      line.x = rect.left;
  }
  // The bounds are anchored at the rectangle's top-left whatever the vertical alignment: as wide
  // as the widest line and as tall as all the lines.
  layout.bounds = {rect.left, rect.top, rect.left + maxWidth, rect.top + total};
  layout.height = total;
  if (single && !calc && (format & (DT_VCENTER | DT_BOTTOM)) && !layout.lines.empty())
    layout.height = top + metrics.height - rect.top;
  return layout;
}

void DrawLayout(cairo_t* cr, const TextFont& font, const TextLayout& layout, const TextPaint& paint)
{
  const FontMetrics& metrics = font.Metrics();
  // The save/restore pair confines the clip to this call.
  cairo_save(cr);
  if ((layout.format & DT_NOCLIP) == 0) {
    const RECT& r = layout.rect;
    // A rectangle with negative extent clamps to an empty clip, so nothing shows.
    cairo_rectangle(cr, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    cairo_clip(cr);
  }
  std::wstring_view text(layout.text);
  for (const TextLine& line : layout.lines) {
    if (paint.opaque) {
      cairo_set_source_rgb(cr, paint.bkRed, paint.bkGreen, paint.bkBlue);
      // The background covers the line's measured width, ellipsis included, and one line height.
      cairo_rectangle(cr, line.x, line.y, line.width, metrics.height);
      cairo_fill(cr);
    }
    cairo_set_source_rgba(cr, paint.red, paint.green, paint.blue, paint.alpha);
    std::wstring_view shown = text.substr(line.begin, line.end - line.begin);
    font.Draw(cr, line.x, line.y, shown);
    if (line.ellipsis)
      font.Draw(cr, line.x + font.Measure(shown), line.y, kEllipsis);
    // Only the line containing the prefixed character is underlined. npos never falls inside a
    // range, and a prefix cut off by an ellipsis is not drawn.
    if (layout.prefixIndex >= line.begin && layout.prefixIndex < line.end) {
      int x = line.x + font.Measure(text.substr(line.begin, layout.prefixIndex - line.begin));
      int baseline = line.y + metrics.ascent;
      // The underline is as wide as the prefixed character's advance.
      cairo_rectangle(cr, x, baseline + metrics.underlineOffset, font.Advance(text[layout.prefixIndex]),
                      metrics.underlineThickness);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

}  // namespace w32
