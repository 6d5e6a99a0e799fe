// Reference images of representative text: a label line, a wrapped paragraph and a Chinese line.
#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "platform/text/text_layout.h"
#include "text_canvas.h"

namespace {

struct GoldenCase {
  const char* name;
  const wchar_t* face;
  int em;
  const wchar_t* text;
  RECT rect;
  UINT format;
  double red, green, blue;
};

const GoldenCase kGoldenCases[] = {
    {"text_label_line", L"Segoe UI", 14, L"Velmora  |  Install now  (x86)", {4, 2, 236, 26},
     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, 0x44 / 255.0, 0x44 / 255.0, 0x44 / 255.0},
    {"text_wrapped_paragraph", L"Arial", 13,
     L"Velmora installs into the folder you choose. The download continues in the background; "
     L"closing the window asks before it stops the transfer.",
     {6, 4, 206, 116}, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX, 0, 0, 0},
    {"text_chinese_line", L"微软雅黑", 15, L"正在安装中，请稍等... Velmora 80%", {4, 4, 276, 32},
     DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX, 0x50 / 255.0, 0x78 / 255.0, 0xDE / 255.0},
};

}  // namespace

TEST(TextGolden, RepresentativeTextMatchesTheReferenceImages)
{
  for (const GoldenCase& c : kGoldenCases) {
    w32::FontSpec spec;
    spec.face = c.face;
    spec.height = -c.em;
    auto font = w32::TextFont::Create(spec);
    TextCanvas canvas(c.rect.right + c.rect.left, c.rect.bottom + c.rect.top);
    w32::TextPaint paint;
    paint.red = c.red;
    paint.green = c.green;
    paint.blue = c.blue;
    w32::DrawLayout(canvas.cr(), *font, w32::LayoutText(*font, c.text, c.rect, c.format), paint);
    EXPECT_EQ(CompareWithGolden(canvas, c.name), "") << c.name;
  }
}
