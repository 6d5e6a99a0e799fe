// The GDI+ subset over memory DCs: ARGB fills that blend by alpha, inset outlines, and strings
// drawn and measured with string formats in fonts taken from GDI font handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/kernel/text.h"
#include "platform/tests/gdi_test_util.h"
#include "platform/win32.h"

using namespace Gdiplus;
using testutil::Dib;

namespace {

// Opaque white in the DIB's pixel layout, with alpha in the top byte.
constexpr uint32_t kWhite = 0xFFFFFFFF;

bool IsInk(uint32_t p)
{
  // A pixel counts as ink when any colour channel is below 200, so anti-aliased edges and coloured
  // fills count. Alpha is ignored.
  return std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 200;
}

int InkCount(Dib& dib, RECT r)
{
  int n = 0;
  // The rectangle is clamped to the DIB before counting.
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, dib.Height()); ++y)
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, dib.Width()); ++x)
      n += IsInk(dib.At(x, y));
  return n;
}

class GdiplusTest : public ::testing::Test {
 protected:
  // GDI+ starts for each test, then a 15-pixel CJK alias font is selected into the 300 by 100
  // white DIB. TearDown restores the DC's font, deletes it, then shuts GDI+ down.
  void SetUp() override
  {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    hfont_ = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"微软雅黑");
    old_ = SelectObject(dib_.Dc(), hfont_);
  }
  void TearDown() override
  {
    SelectObject(dib_.Dc(), old_);
    DeleteObject(hfont_);
    GdiplusShutdown(token_);
  }
  SIZE Extent(const std::wstring& text)
  {
    SIZE size{};
    GetTextExtentPoint32W(dib_.Dc(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
  // The format the text renderer builds: a copy of the typographic format with its options.
  static StringFormat Format(StringAlignment align, StringAlignment lineAlign, INT extraFlags, bool ellipsis)
  {
    // The generic typographic format also carries the no-clip flag, which is why the copies made
    // here draw past their layout box.
    StringFormat format(StringFormat::GenericTypographic());
    format.SetAlignment(align);
    format.SetLineAlignment(lineAlign);
    format.SetFormatFlags(format.GetFormatFlags() | extraFlags);
    if (ellipsis)
      format.SetTrimming(StringTrimmingEllipsisCharacter);
    return format;
  }

  ULONG_PTR token_ = 0;
  Dib dib_{300, 100, kWhite};
  HFONT hfont_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

TEST_F(GdiplusTest, FillRectangleBlendsByAlphaInsideTheClip)
{
  Graphics graphics(dib_.Dc());
  SolidBrush opaque(Color(0xFF, 0xFF, 0, 0));
  SolidBrush half(Color(0x80, 0, 0, 0xFF));
  SolidBrush none(Color(0, 0, 0, 0));
  // The arguments are x, y, width, height, so pixels 0 to 9 fill and (10, 10) stays white.
  ASSERT_EQ(graphics.FillRectangle(&opaque, 0, 0, 10, 10), Ok);
  ASSERT_EQ(graphics.FillRectangle(&half, 20, 0, 10, 10), Ok);
  ASSERT_EQ(graphics.FillRectangle(&none, 40, 0, 10, 10), Ok);
  EXPECT_EQ(dib_.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(dib_.At(9, 9), 0xFFFF0000u);
  EXPECT_EQ(dib_.At(10, 10), kWhite);
  // Half-alpha blue over white gives red 255 * (1 - 128 / 255), about 0x7F. Blue stays 255 and the
  // result stays opaque.
  uint32_t blended = dib_.At(25, 5);
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 0x7F, 2);
  EXPECT_EQ(blended & 0xFF, 0xFFu);
  // A fully transparent brush leaves the white untouched.
  EXPECT_EQ(dib_.At(45, 5), kWhite);

  // The DC's window origin and clip region apply as for GDI.
  SetWindowOrgEx(dib_.Dc(), 100, 0, nullptr);
  HRGN clip = CreateRectRgn(0, 50, 5, 55);
  SelectClipRgn(dib_.Dc(), clip);
  graphics.FillRectangle(&opaque, 100, 50, 20, 20);
  SetWindowOrgEx(dib_.Dc(), 0, 0, nullptr);
  SelectClipRgn(dib_.Dc(), nullptr);
  DeleteObject(clip);
  EXPECT_EQ(dib_.At(0, 50), 0xFFFF0000u);
  EXPECT_EQ(dib_.At(4, 54), 0xFFFF0000u);
  EXPECT_EQ(dib_.At(5, 50), kWhite);
  EXPECT_EQ(dib_.At(0, 55), kWhite);
  // A null brush is refused with InvalidParameter.
  EXPECT_EQ(graphics.FillRectangle(nullptr, 0, 0, 1, 1), InvalidParameter);
}

TEST_F(GdiplusTest, InsetPenOutlinesInsideTheRectangle)
{
  Graphics graphics(dib_.Dc());
  for (int width : {1, 3}) {
    Dib dib(40, 40, kWhite);
    Graphics g(dib.Dc());
    Pen pen(Color(0xFF, 0, 0, 0), static_cast<REAL>(width));
    pen.SetAlignment(PenAlignmentInset);
    // The render engine outlines (left, top, width - 1, height - 1) of the rectangle 5,5,25,25.
    ASSERT_EQ(g.DrawRectangle(&pen, 5, 5, 19, 19), Ok);
    RECT outer{5, 5, 25, 25};
    RECT inner{5 + width, 5 + width, 25 - width, 25 - width};
    // The inset outline fills a ring of the given width inside the 20 by 20 square. A width of 1
    // gives 400 - 324 = 76 pixels, and a width of 3 gives 400 - 196 = 204.
    int expected = 20 * 20 - (20 - 2 * width) * (20 - 2 * width);
    EXPECT_EQ(InkCount(dib, outer), expected) << width;
    EXPECT_EQ(InkCount(dib, inner), 0) << width;
    EXPECT_EQ(InkCount(dib, {0, 0, 40, 40}), expected) << width;
  }
}

TEST_F(GdiplusTest, MeasureStringAgreesWithGdiAndDrawStringStaysInside)
{
  Font font(dib_.Dc(), hfont_);
  ASSERT_EQ(font.GetLastStatus(), Ok);
  Graphics graphics(dib_.Dc());
  // The renderer's quality settings are set, and measuring must still match the GDI extent of the
  // same font.
  graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
  graphics.SetSmoothingMode(SmoothingModeHighQuality);
  graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
  const std::wstring text = L"下载离线安装包 Velmora";
  StringFormat format = Format(StringAlignmentNear, StringAlignmentNear, StringFormatFlagsNoWrap, false);
  RectF box;
  ASSERT_EQ(graphics.MeasureString(text.c_str(), -1, &font, RectF(10, 10, 280, 80), &format, &box), Ok);
  // The float box is truncated to whole pixels before comparing with the GDI extent.
  EXPECT_EQ(static_cast<int>(box.Width), Extent(text).cx);
  EXPECT_EQ(static_cast<int>(box.Height), Extent(text).cy);

  // A nearly opaque dark grey brush, whose channels all count as ink.
  SolidBrush brush(Color(0xFE, 0x44, 0x44, 0x44));
  ASSERT_EQ(graphics.DrawString(text.c_str(), -1, &font, RectF(10, 10, 280, 80), &format, &brush), Ok);
  // One extra pixel at the right and bottom absorbs anti-aliased bleed.
  RECT measured{10, 10, 10 + static_cast<LONG>(box.Width) + 1, 10 + static_cast<LONG>(box.Height) + 1};
  EXPECT_GT(InkCount(dib_, measured), 100);
  EXPECT_EQ(InkCount(dib_, {0, 0, 300, 100}), InkCount(dib_, measured));
}

TEST_F(GdiplusTest, AlignmentsPlaceTheTextInTheLayoutBox)
{
  Font font(dib_.Dc(), hfont_);
  const std::wstring text = L"完成";
  SIZE size = Extent(text);
  RectF layout(20, 10, 200, 60);
  struct Case {
    StringAlignment align, lineAlign;
    REAL x, y;
  } cases[] = {
      {StringAlignmentNear, StringAlignmentNear, 20, 10},
      {StringAlignmentCenter, StringAlignmentCenter, static_cast<REAL>(20 + (200 - size.cx) / 2), static_cast<REAL>(10 + (60 - size.cy) / 2)},
      {StringAlignmentFar, StringAlignmentFar, static_cast<REAL>(220 - size.cx), static_cast<REAL>(70 - size.cy)},
  };
  Graphics graphics(dib_.Dc());
  for (const Case& c : cases) {
    StringFormat format = Format(c.align, c.lineAlign, 0, false);
    RectF box;
    graphics.MeasureString(text.c_str(), -1, &font, layout, &format, &box);
    // The exact float comparison relies on the box landing on whole pixels.
    EXPECT_EQ(box.X, c.x);
    EXPECT_EQ(box.Y, c.y);
  }
}

TEST_F(GdiplusTest, EllipsisTrimmingAndClipping)
{
  Font font(dib_.Dc(), hfont_);
  Graphics graphics(dib_.Dc());
  const std::wstring text = L"安装速度太慢？下载离线安装包";
  RectF narrow(0, 0, 80, 30);
  StringFormat trimmed = Format(StringAlignmentNear, StringAlignmentNear, StringFormatFlagsNoWrap, true);
  RectF box;
  INT fitted = 0;
  // fitted receives how many characters fit. With ellipsis trimming in 80 pixels, that is fewer
  // than the whole string.
  graphics.MeasureString(text.c_str(), -1, &font, narrow, &trimmed, &box, &fitted);
  EXPECT_LE(box.Width, 80);
  EXPECT_LT(fitted, static_cast<INT>(text.size()));

  // Without the no-clip flag, drawing stops at the layout box.
  StringFormat clipped(0);
  clipped.SetFormatFlags(StringFormatFlagsNoWrap);
  SolidBrush brush(Color(0xFF, 0, 0, 0));
  graphics.DrawString(text.c_str(), -1, &font, narrow, &clipped, &brush);
  EXPECT_GT(InkCount(dib_, {0, 0, 80, 30}), 50);
  EXPECT_EQ(InkCount(dib_, {80, 0, 300, 100}), 0);
  StringFormat unclipped = Format(StringAlignmentNear, StringAlignmentNear, StringFormatFlagsNoWrap, false);
  // The unclipped copy is drawn lower, at y 50, so its ink does not mix with the clipped run's.
  graphics.DrawString(text.c_str(), -1, &font, RectF(0, 50, 80, 30), &unclipped, &brush);
  EXPECT_GT(InkCount(dib_, {80, 50, 300, 100}), 50);

  // Without no-wrap the string wraps inside the box.
  StringFormat wrapping = Format(StringAlignmentNear, StringAlignmentNear, 0, false);
  // A tall box lets the string wrap within its 80-pixel width into at least two lines.
  graphics.MeasureString(text.c_str(), -1, &font, RectF(0, 0, 80, 200), &wrapping, &box);
  EXPECT_LE(box.Width, 80);
  EXPECT_GE(box.Height, 2 * Extent(L"安").cy);
}

TEST_F(GdiplusTest, BadArgumentsGiveErrorStatuses)
{
  // The address of token_ is not a font handle, so the Font reports InvalidParameter and is not
  // available.
  Font bad(dib_.Dc(), reinterpret_cast<HFONT>(&token_));
  EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
  EXPECT_FALSE(bad.IsAvailable());
  Graphics graphics(dib_.Dc());
  SolidBrush brush(Color(0xFF, 0, 0, 0));
  RectF box;
  EXPECT_EQ(graphics.DrawString(L"x", 1, &bad, RectF(0, 0, 10, 10), nullptr, &brush), InvalidParameter);
  EXPECT_EQ(graphics.MeasureString(L"x", 1, &bad, RectF(0, 0, 10, 10), nullptr, &box), InvalidParameter);
  // A Graphics made over a null DC refuses to fill.
  Graphics noDc(nullptr);
  EXPECT_EQ(noDc.FillRectangle(&brush, 0, 0, 1, 1), InvalidParameter);
  // 42 is not one of the SmoothingMode values, so it is refused.
  EXPECT_EQ(graphics.SetSmoothingMode(static_cast<SmoothingMode>(42)), InvalidParameter);
  ULONG_PTR token;
  // Starting GDI+ without an input structure is refused.
  EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
  // None of the refused calls drew anything.
  EXPECT_EQ(InkCount(dib_, {0, 0, 300, 100}), 0);
}
