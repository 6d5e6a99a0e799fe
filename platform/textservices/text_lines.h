#pragma once
// Internal: a field's text broken into lines, with the position of every character. Lines end at
// "\r" and, with a wrap width, where the next word no longer fits: after a run of spaces, between
// two CJK characters, or inside a word that is wider than the line. Spaces at the end of a wrapped
// line hang past the wrap width.
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace w32 {

// What layout needs to know of a font.
class GlyphMetrics {
public:
  virtual ~GlyphMetrics() = default;
  virtual int Advance(wchar_t c) = 0;
  // The first tab stop right of `x` (pixels from the start of the line).
  virtual int NextTabStop(int x) = 0;
};

// DrawTextW's layout has a w32::TextLine of its own (platform/text/text_layout.h). The inline
// namespace gives this one another name for the linker, which would otherwise take the code of
// std::vector<TextLine> made for one type for the other as well, and write past its buffers.
inline namespace textservices {
struct TextLine {
  LONG start = 0;  // first character
  LONG end = 0;    // one past the last character shown on the line
  LONG next = 0;   // first character of the following line (past a "\r")
  // x[i] is the left edge of character start + i; x[end - start] is the right edge of the line.
  std::vector<int> x;
  // The width without the spaces that hang at the end of a wrapped line.
  int width = 0;
};
}  // namespace textservices

class TextLines {
public:
  // `shown` is the text as drawn (password characters already in place). wrapWidth <= 0: lines
  // end only at "\r".
  void Build(std::wstring_view shown, int wrapWidth, GlyphMetrics& metrics);

  const std::vector<TextLine>& Lines() const { return m_lines; }
  int Count() const { return static_cast<int>(m_lines.size()); }
  const TextLine& operator[](int line) const { return m_lines[static_cast<size_t>(line)]; }
  int MaxWidth() const { return m_maxWidth; }

  // The line that shows a caret at `cp`. A position where a line wraps belongs to the line below,
  // unless `preferEnd` asks for the end of the line above (after End).
  int LineOf(LONG cp, bool preferEnd = false) const;
  // The x of a caret at `cp` on `line` (clamped into the line).
  int XOf(int line, LONG cp) const;
  // The caret position on `line` nearest to `x`.
  LONG HitTest(int line, int x) const;

private:
  std::vector<TextLine> m_lines;
  int m_maxWidth = 0;
};

// Character classes for word movement and word selection.
enum class CharClass { Space, Break, Word, Ideograph, Punctuation };
CharClass ClassOf(wchar_t c);
bool IsIdeograph(wchar_t c);

// Ctrl+Right: the start of the next word; Ctrl+Left: the start of this or the previous word.
LONG NextWordStart(std::wstring_view text, LONG cp);
LONG PreviousWordStart(std::wstring_view text, LONG cp);
// The run of characters of one class around `cp` (a double click's word).
void WordAround(std::wstring_view text, LONG cp, LONG* start, LONG* end);

}  // namespace w32
