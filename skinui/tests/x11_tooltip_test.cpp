// The paint manager's tooltip as a real window under a private Xvfb: it appears after the pointer
// rests on a control that has a tooltip, and goes when the pointer moves to another control.
#include "x11_test_util.h"

#include "HostWindow.h"
#include "skinui/control/HorizontalLayoutUI.h"

using namespace SkinUI;

TEST(X11Tooltip, AppearsAfterTheHoverTimeOverAControlWithATooltip)
{
  if (!x11test::g_xvfb->Running()) GTEST_SKIP() << "Xvfb could not be started";
  HostWindow host(300, 60);
  ::SetWindowPos(host.Hwnd(), nullptr, 100, 100, 300, 60, SWP_NOZORDER | SWP_SHOWWINDOW);
  auto* row = new CHorizontalLayoutUI;
  auto* tipped = new CControlUI;
  tipped->SetFixedWidth(150);
  tipped->SetToolTip(L"Choose another folder");
  row->Add(tipped);
  row->Add(new CControlUI);
  host.Manager().AttachDialog(row);
  host.Manager().SetHoverTime(300);
  host.Paint();
  x11test::PumpFor(200);

  ASSERT_TRUE(x11test::Shell("xdotool mousemove 160 120"));
  x11test::PumpFor(100);
  EXPECT_TRUE(host.Manager().GetTooltipWindow() == nullptr || !::IsWindowVisible(host.Manager().GetTooltipWindow()));
  x11test::PumpFor(700);
  HWND tooltip = host.Manager().GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(::IsWindowVisible(tooltip));
  RECT rc = {0, 0, 0, 0};
  ::GetWindowRect(tooltip, &rc);
  EXPECT_GT(rc.right - rc.left, 40);
  // The tip is a real X window: the screen shows it near the pointer.
  x11test::Screenshot shot;
  ASSERT_TRUE(shot.Valid());
  int inked = 0;
  for (int x = rc.left; x < rc.right; ++x) inked += shot.At(x, (rc.top + rc.bottom) / 2) != shot.At(rc.left + 1, rc.top + 1);
  EXPECT_GT(inked, 0);

  ASSERT_TRUE(x11test::Shell("xdotool mousemove 330 120"));  // onto the control without a tooltip
  x11test::PumpFor(200);
  EXPECT_FALSE(::IsWindowVisible(tooltip));
}
