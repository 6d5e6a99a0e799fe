// The native window wrapper: class registration, modal runs, closing, centring and client sizing.
#include <gtest/gtest.h>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/WindowWnd.h"

using namespace SkinUI;

namespace {

// A window that notes, on WM_USER + 1, whether its owner is enabled at that moment.
class PlainWindow : public CWindowWnd {
public:
  // Counts OnFinalMessage calls; the first test expects exactly one once its window is destroyed.
  int finalMessages = 0;
  // Stays -1 until WM_USER + 1 arrives, then holds 1 or 0 for whether the owner was enabled at
  // that moment.
  int ownerEnabled = -1;

protected:
  LPCWSTR GetWindowClassName() const override { return L"SkinUITestPlain"; }
  void OnFinalMessage(HWND) override { ++finalMessages; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
  {
    // Records the owner state but still forwards every message to the base handler, so default
    // handling is unchanged.
    if (uMsg == WM_USER + 1) ownerEnabled = ::IsWindowEnabled(::GetWindow(m_hWnd, GW_OWNER)) ? 1 : 0;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
};

}  // namespace

TEST(WindowWnd, TwoWindowsOfOneClassAndTheFinalMessage)
{
  PlainWindow first;
  PlainWindow second;
  ASSERT_NE(first.Create(nullptr, L"one", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
  // The second Create uses the same class name and must also succeed.
  ASSERT_NE(second.Create(nullptr, L"two", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
  // Taken before destruction because GetHWND returns null afterwards, as the next expectation
  // checks.
  HWND handle = first.GetHWND();
  ::DestroyWindow(handle);
  EXPECT_EQ(first.GetHWND(), nullptr);
  EXPECT_EQ(first.finalMessages, 1);
  ::DestroyWindow(second.GetHWND());
}

TEST(WindowWnd, ShowModalReturnsTheCloseResultAndFreesTheOwner)
{
  PlainWindow owner;
  owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 300);
  PlainWindow dialog;
  dialog.Create(owner.GetHWND(), L"dialog", WS_POPUP, 0, 10, 10, 100, 100);
  // The close is made before the modal loop starts; ShowModal still returns its result 1 and
  // re-enables the owner.
  dialog.Close(1);
  EXPECT_EQ(dialog.ShowModal(), 1u);
  EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));

  // Closed by the system close command: WM_CLOSE is sent, not posted, so the result is 0. The
  // owner is disabled while the modal loop runs.
  PlainWindow second;
  second.Create(owner.GetHWND(), L"dialog", WS_POPUP, 0, 10, 10, 100, 100);
  HWND ownerHandle = owner.GetHWND();
  HWND dialogHandle = second.GetHWND();
  ::PostMessageW(dialogHandle, WM_USER + 1, 0, 0);
  ::PostMessageW(dialogHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(second.ShowModal(), 0u);
  EXPECT_EQ(second.ownerEnabled, 0);
  EXPECT_TRUE(::IsWindowEnabled(ownerHandle));
  EXPECT_FALSE(::IsWindow(dialogHandle));
  ::DestroyWindow(ownerHandle);
}

TEST(WindowWnd, AQuitDuringTheModalLoopEndsTheOuterLoopToo)
{
  PlainWindow dialog;
  dialog.Create(nullptr, L"dialog", WS_POPUP, 0, 10, 10, 100, 100);
  ::PostQuitMessage(5);
  EXPECT_EQ(dialog.ShowModal(), 0u);
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
  ::DestroyWindow(dialog.GetHWND());
}

TEST(WindowWnd, CenterWindowStaysInsideTheWorkArea)
{
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  const RECT work = info.rcWork;
  PlainWindow small;
  small.Create(nullptr, L"small", WS_POPUP, 0, 0, 0, 200, 100);
  small.CenterWindow();
  RECT rc;
  ::GetWindowRect(small.GetHWND(), &rc);
  // The work-area centre minus half the window size: a work area from 0 to 1920 gives left 960 -
  // 100 = 860.
  EXPECT_EQ(rc.left, (work.left + work.right) / 2 - 100);
  EXPECT_EQ(rc.top, (work.top + work.bottom) / 2 - 50);

  PlainWindow huge;
  // 400 wider and 300 taller than the work area, so it cannot be centred inside it and its
  // top-left corner must be clamped to the work area's.
  huge.Create(nullptr, L"huge", WS_POPUP, 0, 0, 0, (work.right - work.left) + 400, (work.bottom - work.top) + 300);
  huge.CenterWindow();
  ::GetWindowRect(huge.GetHWND(), &rc);
  EXPECT_EQ(rc.left, work.left);
  EXPECT_EQ(rc.top, work.top);
  ::DestroyWindow(small.GetHWND());
  ::DestroyWindow(huge.GetHWND());
}

TEST(WindowWnd, ResizeClientKeepsWhatIsMinusOne)
{
  PlainWindow window;
  window.Create(nullptr, L"w", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 300);
  RECT before;
  ::GetClientRect(window.GetHWND(), &before);
  // -1 keeps the current client width; only the client height becomes 123.
  window.ResizeClient(-1, 123);
  RECT after;
  ::GetClientRect(window.GetHWND(), &after);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, 123);
  ::DestroyWindow(window.GetHWND());
}
