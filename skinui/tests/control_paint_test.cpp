// The painting layers of the control base, in their order.
#include <gtest/gtest.h>

#include "PixelCanvas.h"
#include "skinui/control/ControlUI.h"

using namespace SkinUI;

// Colours are #AARRGGBB: an opaque blue background, a red layer at alpha 0x80 and a 2-pixel opaque
// green border, painted in that order.
TEST(ControlPaint, BackgroundForeColourAndBorderInOrder)
{
  PixelCanvas canvas(40, 40);
  canvas.Clear(0xFFFFFFFF);
  CControlUI control;
  control.SetPos(RECT{0, 0, 40, 40}, false);
  control.SetAttribute(L"bkcolor", L"#FF0000FF");
  control.SetAttribute(L"forecolor", L"#80FF0000");  // a translucent layer over the background
  control.SetAttribute(L"bordercolor", L"#FF00FF00");
  control.SetAttribute(L"bordersize", L"2");
  ASSERT_TRUE(control.Paint(canvas.Dc(), RECT{0, 0, 40, 40}));

  const uint32_t inside = canvas.At(20, 20);
  // The red layer covers about half: 255 × 0x80/255 ≈ 128 red, and the blue below keeps 255 − 128
  // ≈ 127.
  EXPECT_NEAR(RedOf(inside), 128, 2);
  EXPECT_NEAR(BlueOf(inside), 127, 2);
  // The alpha byte is masked off; the edge columns 0 and 39 are pure green, so the border is drawn
  // last over both other layers.
  EXPECT_EQ(canvas.At(0, 20) & 0x00FFFFFF, 0x0000FF00u);  // the border is on top
  EXPECT_EQ(canvas.At(39, 20) & 0x00FFFFFF, 0x0000FF00u);
}

// Painting is clipped to the paint rectangle, and a background with zero alpha draws nothing.
TEST(ControlPaint, TranslucentBackgroundFillsTheItemOpaqueOnlyThePaintArea)
{
  PixelCanvas canvas(40, 20);
  canvas.Clear(0xFFFFFFFF);
  CControlUI opaque;
  opaque.SetPos(RECT{0, 0, 20, 20}, false);
  opaque.SetBkColor(0xFF000000);
  opaque.Paint(canvas.Dc(), RECT{0, 0, 10, 20});
  EXPECT_EQ(canvas.At(5, 5), 0xFF000000u);
  // The control is 20 wide but the paint rectangle ends at 10, so x = 15 stays white.
  EXPECT_EQ(canvas.At(15, 5), 0xFFFFFFFFu);  // outside the paint area

  CControlUI nothing;
  nothing.SetPos(RECT{20, 0, 40, 20}, false);
  nothing.SetBkColor(0x00444444);
  nothing.Paint(canvas.Dc(), RECT{0, 0, 40, 20});
  EXPECT_EQ(canvas.At(30, 5), 0xFFFFFFFFu);
}

TEST(ControlPaint, SideBordersDrawOnlyTheirLines)
{
  PixelCanvas canvas(20, 20);
  canvas.Clear(0xFFFFFFFF);
  CControlUI control;
  control.SetPos(RECT{0, 0, 20, 20}, false);
  control.SetAttribute(L"bordercolor", L"#FF000000");
  // Per-side widths; only the fourth value is non-zero, so the bottom row gets a 1-pixel line and
  // the top and left edges stay white.
  control.SetAttribute(L"bordersize", L"0,0,0,1");
  control.Paint(canvas.Dc(), RECT{0, 0, 20, 20});
  EXPECT_EQ(canvas.At(10, 19) & 0x00FFFFFF, 0u);
  EXPECT_EQ(canvas.At(10, 0), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.At(0, 10), 0xFFFFFFFFu);
}

TEST(ControlPaint, StopControlAndMissedAreas)
{
  PixelCanvas canvas(10, 10);
  CControlUI control;
  control.SetPos(RECT{0, 0, 10, 10}, false);
  // Passing the control itself as the stop control makes Paint return false.
  EXPECT_FALSE(control.Paint(canvas.Dc(), RECT{0, 0, 10, 10}, &control));
  control.SetBkColor(0xFF000000);
  canvas.Clear(0xFFFFFFFF);
  // A paint rectangle that misses the control still returns true but draws nothing inside the
  // control.
  EXPECT_TRUE(control.Paint(canvas.Dc(), RECT{20, 20, 30, 30}));
  EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFFFu);
}
