/*
 * Tests CDPI, which turns a DPI value into a percentage scale and scales single values and
 * rectangles with it, rounding to whole pixels. It also tests how the awareness mode chooses
 * between the system factor and the one set last, and how a control scales its stored skin sizes
 * only once it has a manager.
 */
#include <gtest/gtest.h>

#include "skinui/control/ControlUI.h"
#include "skinui/core/DPI.h"
#include "skinui/core/PaintManagerUI.h"

using namespace SkinUI;

TEST(DPI, ScaleFactorsFromDpi)
{
  CDPI dpi;
  EXPECT_EQ(dpi.GetScale(), 100u);
  EXPECT_EQ(dpi.GetDPI(), 96u);
  dpi.SetScale(110);
  EXPECT_EQ(dpi.GetScale(), 115u);  // 110 * 100 / 96 = 114.58, rounded
  EXPECT_EQ(dpi.GetDPI(), 110u);
  EXPECT_EQ(dpi.Scale(14), 16);
  // Scaling uses the rounded 115 %, not 110/96: 650 × 1.15 = 747.5 → 748, where 650 × 110/96 =
  // 744.8 would give 745; likewise 14 × 1.15 = 16.1 → 16.
  EXPECT_EQ(dpi.Scale(650), 748);
  // 16 × 100/115 = 13.9 rounds back to 14.
  EXPECT_EQ(dpi.ScaleBack(16), 14);
  dpi.SetScale(144);
  // 144 × 100/96 = 150.
  EXPECT_EQ(dpi.GetScale(), 150u);
}

TEST(DPI, RectanglesKeepTheirScaledWidth)
{
  CDPI dpi;
  dpi.SetScale(110);
  RECT rc = {0, 0, 14, 14};
  dpi.Scale(&rc);
  EXPECT_EQ(rc.right, 16);
  EXPECT_EQ(rc.bottom, 16);
  // left 7 -> 8 (8.05), width 7 -> 8: the right edge is left + scaled width, not the scaled right
  // edge (21 -> 24.15 -> 24) that would make the width 16.
  RECT odd = {7, 7, 21, 21};
  dpi.Scale(&odd);
  EXPECT_EQ(odd.left, 8);
  EXPECT_EQ(odd.right - odd.left, 16);
  RECT back = odd;
  // Scaling back restores both the left edge 7 and the width 14.
  dpi.ScaleBack(&back);
  EXPECT_EQ(back.left, 7);
  EXPECT_EQ(back.right - back.left, 14);
}

TEST(DPI, AwarenessDecidesTheEffectiveFactor)
{
  CDPI dpi;
  dpi.SetScale(120);
  EXPECT_EQ(dpi.GetScale(), 125u);
  ASSERT_TRUE(dpi.SetDPIAwareness(PROCESS_SYSTEM_DPI_AWARE));
  EXPECT_EQ(dpi.GetScale(), 100u);  // the system factor stays the first one set (construction)
  // An unaware process always reports 100 % and 96 DPI, and Scale returns its input unchanged.
  ASSERT_TRUE(dpi.SetDPIAwareness(PROCESS_DPI_UNAWARE));
  EXPECT_EQ(dpi.GetScale(), 100u);
  EXPECT_EQ(dpi.Scale(77), 77);
  EXPECT_EQ(dpi.GetDPI(), 96u);
  // The new DPI is stored while unaware; per-monitor awareness then exposes it as 192 × 100/96 =
  // 200 %.
  dpi.SetScale(192);
  EXPECT_EQ(dpi.GetScale(), 100u);
  ASSERT_TRUE(dpi.SetDPIAwareness(PROCESS_PER_MONITOR_DPI_AWARE));
  EXPECT_EQ(dpi.GetScale(), 200u);
}

TEST(DPI, ControlsScaleTheirStoredSkinPixels)
{
  CPaintManagerUI manager;
  manager.SetDPI(110);
  CControlUI control;
  control.SetAttribute(L"width", L"160");
  control.SetAttribute(L"padding", L"10,0,10,0");
  control.SetAttribute(L"widthpercent", L"50");
  EXPECT_EQ(control.GetFixedWidth(), 160);  // no manager yet: the stored value
  control.SetManager(&manager, nullptr, false);
  // At 115 %: 160 × 1.15 = 184, and the padding 10 × 1.15 = 11.5 rounds to 12.
  EXPECT_EQ(control.GetFixedWidth(), 184);
  EXPECT_EQ(control.GetPadding().left, 12);
  EXPECT_EQ(control.GetFixedWidthPercent(), 50);  // percentages are not scaled
}
