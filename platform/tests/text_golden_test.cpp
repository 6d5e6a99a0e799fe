// Reference images of representative text drawn by the engine on a plain cairo canvas.
#include <gtest/gtest.h>

#include "platform/kernel/text.h"
#include "platform/text/text_layout.h"
#include "text_canvas.h"
#include "text_golden_cases.h"

TEST(TextGolden, RepresentativeTextMatchesTheReferenceImages)
{
  for (const GoldenTextCase& c : kGoldenTextCases) {
    w32::FontDescription description;
    description.face = c.face;
    // The em size goes in negated, as in the layout tests, so the face is picked by its em size
    // rather than by its cell height.
    description.height = -c.em;
    auto font = w32::TextFont::Create(description);
    // The canvas extends past the rectangle by as much as the rectangle sits from the origin; e.g.
    // {4, 2, 236, 26} gives a 240 by 28 canvas.
    TextCanvas canvas(c.rect.right + c.rect.left, c.rect.bottom + c.rect.top);
    w32::TextPaint paint;
    // COLORREF channels are bytes 0 to 255 and the paint takes fractions, so 0x44 becomes about
    // 0.267.
    paint.red = GetRValue(c.color) / 255.0;
    paint.green = GetGValue(c.color) / 255.0;
    paint.blue = GetBValue(c.color) / 255.0;
    w32::DrawLayout(canvas.cr(), *font, w32::LayoutText(*font, c.text, c.rect, c.format), paint);
    // An empty string means the image matched; otherwise the message is printed with the case
    // name.
    EXPECT_EQ(CompareWithGolden(canvas, c.name), "") << c.name;
  }
}
