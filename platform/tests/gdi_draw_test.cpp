/*
 * Drives drawing calls through memory DCs backed by testutil::Dib and reads the pixels back as
 * 32-bit words, packed alpha, red, green, blue from the top byte down. Each test builds fresh
 * bitmaps, draws with fills, blits, stretches, blends, gradients, pens or clip regions, then
 * compares exact pixels or counts. Only blends allow a step of rounding, through ExpectNear.
 * Bitmaps start at zero unless filled, so an untouched pixel equals kClear.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/tests/gdi_test_util.h"

using testutil::Argb;
using testutil::Dib;

namespace {

// kClear equals the Dib default fill, so it marks pixels that nothing drew on.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kClear = 0;

int Channel(uint32_t p, int shift)
{
  // Shift 16 picks red, 8 green, 0 blue and 24 alpha: Channel(kRed, 16) is 255.
  return static_cast<int>((p >> shift) & 0xFF);
}

// Premultiplied channels agree within one step of rounding.
void ExpectNear(uint32_t actual, uint32_t expected, const char* what)
{
  // All four bytes are checked, alpha included, so 127 against 128 passes but 126 against 128
  // fails.
  for (int shift : {0, 8, 16, 24})
    EXPECT_LE(std::abs(Channel(actual, shift) - Channel(expected, shift)), 1)
        << what << std::hex << ": got 0x" << actual << " want 0x" << expected;
}

TEST(GdiDraw, FillRectWritesExactOpaquePixelsAndHonoursTheWindowOrigin)
{
  Dib dib(16, 16);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{2, 3, 6, 8};
  ASSERT_TRUE(FillRect(dib.Dc(), &r, red));
  // Columns 2 to 5 by rows 3 to 7 make 20 pixels; the same count over the whole bitmap shows
  // nothing spilled outside.
  EXPECT_EQ(dib.Count(kRed, r), 20);
  EXPECT_EQ(dib.Count(kRed, {0, 0, 16, 16}), 20);

  // Origin (2, 3) puts logical (2, 3) on device (0, 0), so the one-pixel logical rectangle below
  // paints device (0, 0).
  SetWindowOrgEx(dib.Dc(), 2, 3, nullptr);
  RECT logical{2, 3, 3, 4};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dib.Dc(), &logical, blue);
  EXPECT_EQ(dib.At(0, 0), kBlue);
  POINT org;
  GetWindowOrgEx(dib.Dc(), &org);
  EXPECT_EQ(org.x, 2);

  // A rectangle partly outside the bitmap is clipped, not an error.
  SetWindowOrgEx(dib.Dc(), 0, 0, nullptr);
  // Only device pixel (0, 0) lies inside, so the blue pixel from above turns red.
  RECT outside{-10, -10, 1, 1};
  EXPECT_TRUE(FillRect(dib.Dc(), &outside, red));
  EXPECT_EQ(dib.At(0, 0), kRed);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(GdiDraw, BitBltCopiesExactlyIncludingOverlappingCopies)
{
  Dib src(8, 8), dst(8, 8);
  // Alpha and red carry x*30, green y*30 and blue 7, so every source pixel differs and a copy from
  // the wrong place shows.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      src.At(x, y) = Argb(static_cast<BYTE>(x * 30), static_cast<BYTE>(x * 30), static_cast<BYTE>(y * 30), 7);
  // Destination (x, y) takes source (x + 2, y - 1); for example (1, 2) takes (3, 1).
  ASSERT_TRUE(BitBlt(dst.Dc(), 1, 2, 4, 3, src.Dc(), 3, 1, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 1 && x < 5 && y >= 2 && y < 5;
      EXPECT_EQ(dst.At(x, y), inside ? src.At(x + 2, y - 1) : kClear) << x << "," << y;
    }
  // Shifting a bitmap onto itself reads the original pixels.
  uint32_t before = src.At(0, 0);
  // The areas overlap with the destination one column to the right. Reading pixels already written
  // would smear (0, 0) along the row, so (2, 0) must hold the old (1, 0).
  ASSERT_TRUE(BitBlt(src.Dc(), 1, 0, 7, 8, src.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(src.At(1, 0), before);
  EXPECT_EQ(src.At(2, 0), Argb(30, 30, 0, 7));
  EXPECT_FALSE(BitBlt(dst.Dc(), 0, 0, 1, 1, reinterpret_cast<HDC>(&before), 0, 0, SRCCOPY)) << "not a DC";
}

TEST(GdiDraw, StretchBltNearestIsExactAndHalftoneSmooths)
{
  Dib src(2, 1), dst(8, 2);
  src.At(0, 0) = kRed;
  src.At(1, 0) = kBlue;
  SetStretchBltMode(dst.Dc(), COLORONCOLOR);
  // In COLORONCOLOR each of the 2 source pixels covers 4 whole columns: 0 to 3 red, 4 to 7 blue.
  ASSERT_TRUE(StretchBlt(dst.Dc(), 0, 0, 8, 2, src.Dc(), 0, 0, 2, 1, SRCCOPY));
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(dst.At(x, 1), x < 4 ? kRed : kBlue) << x;

  ASSERT_EQ(SetStretchBltMode(dst.Dc(), HALFTONE), COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(dst.Dc(), 0, 0, 8, 2, src.Dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), kRed) << "the ends keep the source colours";
  EXPECT_EQ(dst.At(7, 0), kBlue);
  // In between, red falls and blue rises monotonically.
  for (int x = 1; x < 8; ++x) {
    EXPECT_LE(Channel(dst.At(x, 0), 16), Channel(dst.At(x - 1, 0), 16));
    EXPECT_GE(Channel(dst.At(x, 0), 0), Channel(dst.At(x - 1, 0), 0));
  }
  // Red reaching column 4 and blue reaching column 3 show mixing across the boundary that the
  // nearest-pixel stretch kept sharp.
  EXPECT_GT(Channel(dst.At(4, 0), 16), 0);
  EXPECT_GT(Channel(dst.At(3, 0), 0), 0);

  // A negative width mirrors.
  SetStretchBltMode(dst.Dc(), COLORONCOLOR);
  // Origin 8 with width -8 runs right to left, so the first source pixel, red, lands in column 7.
  ASSERT_TRUE(StretchBlt(dst.Dc(), 8, 0, -8, 1, src.Dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.At(7, 0), kRed);
  EXPECT_EQ(dst.At(0, 0), kBlue);
}

TEST(GdiDraw, AlphaBlendWithPerPixelAndConstantAlpha)
{
  struct Case {
    uint32_t source;  // premultiplied
    BYTE constant;
    BYTE format;
    uint32_t expected;  // over an opaque white destination
  };
  // Traces over white: half red (alpha 128, red 128) gives red 128 + 255*127/255 = 255 and green
  // and blue 127. A constant of 51 without per-pixel alpha scales blue 255 down to 51 and weights
  // white by 204/255, giving 204, 204, 255.
  const Case cases[] = {
      {Argb(255, 255, 0, 0), 255, AC_SRC_ALPHA, kRed},
      {Argb(0, 0, 0, 0), 255, AC_SRC_ALPHA, kWhite},
      {Argb(128, 128, 0, 0), 255, AC_SRC_ALPHA, Argb(255, 255, 127, 127)},
      {Argb(255, 255, 0, 0), 128, AC_SRC_ALPHA, Argb(255, 255, 127, 127)},
      {Argb(128, 128, 0, 0), 128, AC_SRC_ALPHA, Argb(255, 255, 191, 191)},
      // Without per-pixel alpha the source counts as opaque, whatever its alpha byte says.
      {Argb(0, 0, 0, 255), 255, 0, kBlue},
      {Argb(0, 0, 0, 255), 51, 0, Argb(255, 204, 204, 255)},
  };
  for (const Case& c : cases) {
    Dib src(4, 4, c.source), dst(4, 4, kWhite);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, c.format};
    ASSERT_TRUE(AlphaBlend(dst.Dc(), 0, 0, 4, 4, src.Dc(), 0, 0, 4, 4, blend));
    ExpectNear(dst.At(2, 2), c.expected, "blend");
  }
  // A source rectangle outside the source bitmap is refused and draws nothing.
  Dib src(4, 4, kRed), dst(4, 4, kWhite);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Origin (2, 2) plus 4x4 reaches (6, 6), past the edge of the 4x4 source.
  EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, 4, 4, src.Dc(), 2, 2, 4, 4, blend));
  EXPECT_EQ(dst.At(0, 0), kWhite);
}

TEST(GdiDraw, GradientFillHorizontalAndVertical)
{
  for (ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
    Dib dib(10, 10);
    // Channels are 16-bit with the colour in the high byte, so corner (0, 0) is red and (10, 10)
    // blue. Both vertex alphas are 0, yet the pixels below are expected opaque.
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {10, 10, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(GradientFill(dib.Dc(), v, 2, &mesh, 1, mode));
    for (int i = 0; i < 10; ++i) {
      uint32_t p = mode == GRADIENT_FILL_RECT_H ? dib.At(i, 5) : dib.At(5, i);
      // Integer division: at i = 3, red is 255*7/10 = 178 and blue is 255*3/10 = 76.
      int red = 255 * (10 - i) / 10, blue = 255 * i / 10;
      EXPECT_EQ(p, Argb(255, static_cast<BYTE>(red), 0, static_cast<BYTE>(blue))) << mode << " step " << i;
    }
    uint32_t same = mode == GRADIENT_FILL_RECT_H ? dib.At(3, 0) : dib.At(0, 3);
    EXPECT_EQ(same, mode == GRADIENT_FILL_RECT_H ? dib.At(3, 9) : dib.At(9, 3)) << "constant across the other axis";
  }
  Dib dib(4, 4);
  TRIVERTEX v[2] = {};
  GRADIENT_RECT bad{0, 5};
  EXPECT_FALSE(GradientFill(dib.Dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H)) << "vertex index out of range";
}

TEST(GdiDraw, PensLinesRectanglesAndRoundRectangles)
{
  Dib dib(40, 40, kWhite);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dib.Dc(), red);
  MoveToEx(dib.Dc(), 2, 2, nullptr);
  LineTo(dib.Dc(), 10, 2);
  // From (2, 2) to (10, 2) the pen covers columns 2 to 9, eight pixels.
  EXPECT_EQ(dib.Count(kRed, {2, 2, 10, 3}), 8);
  EXPECT_EQ(dib.At(10, 2), kWhite) << "the last point is not drawn";
  POINT pos;
  GetCurrentPositionEx(dib.Dc(), &pos);
  EXPECT_EQ(pos.x, 10);

  HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
  SelectObject(dib.Dc(), dotted);
  MoveToEx(dib.Dc(), 0, 5, nullptr);
  LineTo(dib.Dc(), 30, 5);
  // A dotted pen over 30 pixels must leave both marks and gaps; the bounds fix no dot length.
  int on = dib.Count(kBlue, {0, 5, 30, 6});
  EXPECT_GT(on, 5);
  EXPECT_LT(on, 25);

  // Rectangle: a one-pixel pen outline inside the rectangle, the brush inside that.
  SelectObject(dib.Dc(), red);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldBrush = SelectObject(dib.Dc(), blue);
  Rectangle(dib.Dc(), 10, 10, 20, 16);
  // The rectangle is 10 by 6. Rows of 10 at top and bottom plus side columns of 4 give a 28-pixel
  // outline, and the brush fills the 8 by 4 inside.
  EXPECT_EQ(dib.Count(kRed, {10, 10, 20, 16}), 2 * 10 + 2 * 4);
  EXPECT_EQ(dib.Count(kBlue, {11, 11, 19, 15}), 8 * 4);
  EXPECT_EQ(dib.At(20, 10), kWhite);

  // Round rectangle: corners stay untouched, edges take the pen, the middle the brush.
  RoundRect(dib.Dc(), 20, 20, 40, 40, 10, 10);
  EXPECT_EQ(dib.At(20, 20), kWhite);
  EXPECT_EQ(dib.At(39, 39), kWhite);
  EXPECT_EQ(dib.At(30, 20), kRed);
  EXPECT_EQ(dib.At(20, 30), kRed);
  EXPECT_EQ(dib.At(30, 30), kBlue);

  // Deselecting first means none of the three created objects is still selected when it is
  // deleted.
  SelectObject(dib.Dc(), oldPen);
  SelectObject(dib.Dc(), oldBrush);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(dotted), static_cast<HGDIOBJ>(blue)})
    EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiDraw, ClippingToCombinedAndRoundedRegions)
{
  Dib dib(20, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 20, 20};

  // Two rectangles joined, then a hole cut out.
  HRGN left = CreateRectRgn(0, 0, 5, 20);
  HRGN right = CreateRectRgn(15, 0, 20, 20);
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  // Strips [0,5) and [15,20) do not touch, so their union is not one rectangle.
  EXPECT_EQ(CombineRgn(both, left, right, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(dib.Dc(), both), COMPLEXREGION);
  EXPECT_EQ(ExcludeClipRect(dib.Dc(), 0, 0, 20, 2), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dib.Dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 20);
  FillRect(dib.Dc(), &all, red);
  // Two strips 5 wide by 18 rows give 180 pixels; the gap and rows 0 to 1 stay clear.
  EXPECT_EQ(dib.Count(kRed, all), 2 * 5 * 18);
  EXPECT_EQ(dib.At(10, 10), kClear);
  EXPECT_EQ(dib.At(2, 1), kClear);

  // The selected region is a copy: changing the original afterwards has no effect.
  OffsetRgn(both, 100, 100);
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 when a clip region is set and copies it into current, which still holds
  // (2, 10) after the original moved.
  EXPECT_EQ(GetClipRgn(dib.Dc(), current), 1);
  EXPECT_TRUE(PtInRegion(current, 2, 10));

  // A rounded clip leaves the corners alone.
  Dib round(20, 20);
  // The bounds are 21, not 20, because a round-rectangle region drops its last row and column, so
  // this one covers all 20x20 pixels.
  HRGN rounded = CreateRoundRectRgn(0, 0, 21, 21, 10, 10);
  ExtSelectClipRgn(round.Dc(), rounded, RGN_COPY);
  FillRect(round.Dc(), &all, red);
  EXPECT_EQ(round.At(0, 0), kClear);
  EXPECT_EQ(round.At(19, 19), kClear);
  EXPECT_EQ(round.At(10, 0), kRed);
  EXPECT_EQ(round.At(10, 10), kRed);
  EXPECT_EQ(round.At(19, 10), kRed);

  // Clipping is part of the saved state.
  int saved = SaveDC(round.Dc());
  IntersectClipRect(round.Dc(), 0, 0, 1, 1);
  // (0, 0) lies in a rounded-off corner, so the intersection is empty.
  EXPECT_EQ(GetClipBox(round.Dc(), &box), NULLREGION);
  ASSERT_TRUE(RestoreDC(round.Dc(), saved));
  EXPECT_EQ(GetClipBox(round.Dc(), &box), COMPLEXREGION);
  SelectClipRgn(round.Dc(), nullptr);
  EXPECT_EQ(GetClipBox(round.Dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 20);

  for (HGDIOBJ o : {static_cast<HGDIOBJ>(left), static_cast<HGDIOBJ>(right), static_cast<HGDIOBJ>(both),
                    static_cast<HGDIOBJ>(current), static_cast<HGDIOBJ>(rounded), static_cast<HGDIOBJ>(red)})
    DeleteObject(o);
}

// Coordinates far outside the bitmap are clipped arithmetically: the work stays proportional to
// the bitmap, not to the coordinates.
TEST(GdiDraw, HugeCoordinatesAreClippedNotWalked)
{
  // The span from -kFar to kFar, 4,000,000,000, does not fit a 32-bit int.
  constexpr int kFar = 2000000000;
  Dib dib(16, 16, kWhite);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dib.Dc(), red);
  MoveToEx(dib.Dc(), -kFar, 5, nullptr);
  LineTo(dib.Dc(), kFar, 5);
  EXPECT_EQ(dib.Count(kRed, {0, 5, 16, 6}), 16);
  MoveToEx(dib.Dc(), 3, -kFar, nullptr);
  LineTo(dib.Dc(), 3, 8);
  EXPECT_EQ(dib.Count(kRed, {3, 0, 4, 16}), 8) << "rows 0 to 7; the end point stays out";
  SelectObject(dib.Dc(), old);
  DeleteObject(red);

  TRIVERTEX v[2] = {{-kFar, -kFar, 0, 0, 0, 0}, {kFar, kFar, 0xFF00, 0xFF00, 0xFF00, 0}};
  GRADIENT_RECT mesh{0, 1};
  // Over a span of 4,000,000,000 units, the 16 pixels near its middle differ by far less than one
  // colour step.
  ASSERT_TRUE(GradientFill(dib.Dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(dib.At(0, 0), dib.At(15, 15)) << "the middle of a huge gradient is flat at this scale";

  // Corner ellipses as large as the rectangle make it an ellipse: the centre is in and the corner
  // (0, 0) is out.
  HRGN huge = CreateRoundRectRgn(0, 0, kFar, kFar, kFar, kFar);
  ASSERT_NE(huge, nullptr);
  EXPECT_TRUE(PtInRegion(huge, kFar / 2, kFar / 2));
  EXPECT_FALSE(PtInRegion(huge, 0, 0));
  DeleteObject(huge);
}

TEST(GdiObjects, SelectionLifetimeAndDescriptions)
{
  Dib dib(3, 5);
  // A selected bitmap cannot be deleted or selected into a second DC.
  EXPECT_FALSE(DeleteObject(dib.Bitmap()));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, dib.Bitmap()), nullptr);
  DeleteDC(other);

  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(dib.Bitmap(), sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 3);
  EXPECT_EQ(ds.dsBm.bmHeight, 5);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  // bmBits is the pixel memory itself, whose first word is At(0, 0) for a top-down Dib.
  EXPECT_EQ(ds.dsBm.bmBits, &dib.At(0, 0));
  EXPECT_EQ(GetCurrentObject(dib.Dc(), OBJ_BITMAP), dib.Bitmap());

  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  // A deleted object's handle is refused everywhere.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dib.Dc(), pen), nullptr);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
  EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);

  // Text state slots for the text output to come.
  EXPECT_EQ(SetTextColor(dib.Dc(), RGB(9, 9, 9)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dib.Dc()), RGB(9, 9, 9));
  EXPECT_EQ(SetBkMode(dib.Dc(), TRANSPARENT), OPAQUE);
  EXPECT_EQ(GetBkMode(dib.Dc()), TRANSPARENT);
  EXPECT_EQ(SetBkColor(dib.Dc(), RGB(1, 1, 1)), RGB(255, 255, 255));

  BITMAPINFO wrong{};
  wrong.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  wrong.bmiHeader.biWidth = 4;
  wrong.bmiHeader.biHeight = 4;
  wrong.bmiHeader.biBitCount = 8;
  void* bits = &wrong;
  EXPECT_EQ(CreateDIBSection(nullptr, &wrong, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  wrong.bmiHeader.biBitCount = 32;
  // 1 << 30 columns of 4 bytes over 4 rows is 2^34 bytes.
  wrong.bmiHeader.biWidth = 1 << 30;
  EXPECT_EQ(CreateDIBSection(nullptr, &wrong, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << "absurd size";
}

}  // namespace
