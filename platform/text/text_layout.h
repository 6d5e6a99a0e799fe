#pragma once
// Internal: the line layout behind DrawTextW. Splits text into lines (line feeds, word breaking at
// blanks and between CJK characters), applies the end ellipsis and the "&" prefix, and places the
// lines in the rectangle. Works on logical coordinates; the caller maps them to pixels.
#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/text/text_font.h"

namespace w32 {

struct TextLine {
  size_t begin = 0;  // range in TextLayout::text
  size_t end = 0;
  bool ellipsis = false;  // "..." follows the range
  int x = 0;              // left of the line's first character
  int y = 0;              // top of the line's cell
  int width = 0;          // including the ellipsis
};

struct TextLayout {
  std::wstring text;  // the text as shown: prefixes resolved
  size_t prefixIndex = std::wstring::npos;  // character underlined by an "&" prefix
  std::vector<TextLine> lines;
  RECT rect{};    // the rectangle given
  RECT bounds{};  // the rectangle DT_CALCRECT reports
  int height = 0;  // what DrawTextW returns
  UINT format = 0;
};

TextLayout LayoutText(const TextFont& font, std::wstring_view text, const RECT& rect, UINT format);

struct TextPaint {
  double red = 0, green = 0, blue = 0, alpha = 1;
  bool opaque = false;  // fill each line's cell with the background colour first
  double bkRed = 1, bkGreen = 1, bkBlue = 1;
};

// Draws a layout; clips to its rectangle unless DT_NOCLIP was given.
void DrawLayout(cairo_t* cr, const TextFont& font, const TextLayout& layout, const TextPaint& paint);

// Character classes used by word breaking, exposed for tests.
bool IsCjk(wchar_t c);
bool BreakAllowedAfter(std::wstring_view text, size_t i);

}  // namespace w32
