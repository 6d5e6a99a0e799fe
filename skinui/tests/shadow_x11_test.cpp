// The window shadow on real X windows under a private Xvfb. Without a compositor nothing of it is
// drawn (the server would cut its soft pixels away), yet the shadow window keeps its place around
// the parent; once a compositor runs, the next update draws it, and it follows the parent through a
// caption drag, a minimise and a restore; a click on it reaches the window below.
//
// The shadow here is black at full darkness: beside the window it is dark, five pixels out it has
// faded almost to the white below. SHADOW_X11_SHOTS=<folder> keeps the screenshots.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "XvfbDisplay.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/ShadowUI.h"
#include "skinui/core/SystemEntries.h"

using namespace SkinUI;
using xvfb::PumpFor;
using xvfb::Screenshot;
using xvfb::Shell;

namespace {

std::vector<std::pair<HWND, POINT>>& Clicks()
{
  static std::vector<std::pair<HWND, POINT>> clicks;
  return clicks;
}

bool Composing()
{
  SystemEntries::DwmIsCompositionEnabledFn entry = SystemEntries::DwmIsCompositionEnabled();
  BOOL enabled = FALSE;
  return entry != nullptr && entry(&enabled) == S_OK && enabled != FALSE;
}

bool WaitForComposing(bool composing)
{
  for (int waited = 0; waited < 10000; waited += 50) {
    if (Composing() == composing) return true;
    PumpFor(50);
  }
  return false;
}

// picom on the test's server, for as long as the object lives.
class Compositor {
public:
  Compositor() = default;
  ~Compositor() { Stop(); }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  bool Start()
  {
    if (!Shell("command -v picom >/dev/null")) return false;
    m_pid = fork();
    if (m_pid == 0) {
      execlp("picom", "picom", "--config", "/dev/null", "--backend", "xrender", static_cast<char*>(nullptr));
      _exit(127);
    }
    return m_pid > 0 && WaitForComposing(true);
  }
  void Stop()
  {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    WaitForComposing(false);
  }

private:
  pid_t m_pid = -1;
};

void RegisterClass(LPCWSTR name, WNDPROC proc)
{
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = name;
  ::RegisterClassExW(&wc);
}

// A white window that records its clicks: the desktop below the shadowed window.
LRESULT CALLBACK BelowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &ps.rcPaint, white);
    ::DeleteObject(white);
    ::EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_LBUTTONDOWN) Clicks().push_back({hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A skinned window: a paint manager with a blue root, dragged by its top 40 pixels.
class Parent {
public:
  explicit Parent(RECT rc)
  {
    m_hwnd = ::CreateWindowExW(0, L"ShadowX11Parent", L"", WS_POPUP, rc.left, rc.top, rc.right - rc.left,
                               rc.bottom - rc.top, nullptr, nullptr, nullptr, this);
    m_manager.Init(m_hwnd);
    CShadowUI* shadow = m_manager.GetShadow();
    shadow->ShowShadow(true);
    shadow->SetSize(5);
    shadow->SetDarkness(255);
    shadow->SetColor(0x000000);
    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(0xFF3060C0);
    ::ShowWindow(m_hwnd, SW_SHOWNORMAL);
    m_manager.AttachDialog(root);
  }
  ~Parent()
  {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }
  HWND Hwnd() const { return m_hwnd; }
  HWND ShadowHwnd() { return m_manager.GetShadow()->GetHWND(); }
  RECT Rect() const
  {
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(m_hwnd, &rc);
    return rc;
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    if (msg == WM_NCCREATE)
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Parent*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCHITTEST) {
      RECT rc;
      ::GetWindowRect(hwnd, &rc);
      return GET_Y_LPARAM(lParam) < rc.top + 40 ? HTCAPTION : HTCLIENT;
    }
    if (msg == WM_LBUTTONDOWN) Clicks().push_back({hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
    if (self != nullptr && self->m_hwnd == hwnd) {
      LRESULT result = 0;
      if (self->m_manager.MessageHandler(msg, wParam, lParam, result)) return result;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }

private:
  HWND m_hwnd = nullptr;
  CPaintManagerUI m_manager;
};

class ShadowX11Test : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!xvfb::g_environment->Running()) GTEST_SKIP() << "Xvfb could not be started";
    static bool registered = false;
    if (!registered) {
      RegisterClass(L"ShadowX11Below", &BelowProc);
      RegisterClass(L"ShadowX11Parent", &Parent::Proc);
      registered = true;
    }
    Clicks().clear();
    m_below = ::CreateWindowExW(0, L"ShadowX11Below", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                nullptr, nullptr);
    ::UpdateWindow(m_below);
  }
  void TearDown() override
  {
    if (m_below != nullptr) ::DestroyWindow(m_below);
    PumpFor(100);
  }
  static std::string Keep(const char* name)
  {
    const char* folder = std::getenv("SHADOW_X11_SHOTS");
    return folder != nullptr ? std::string(folder) + "/" + name + ".png" : std::string();
  }
  // Beside the window's left edge, at mid height: the shadow dark next to the window and fading
  // outwards, or (without a compositor) nothing of it.
  static void ExpectShadowLeftOf(const Screenshot& shot, const RECT& parent)
  {
    const int y = (parent.top + parent.bottom) / 2;
    EXPECT_LT(shot.At(parent.left - 1, y) & 0xFF, 0x60u);
    EXPECT_GT(shot.At(parent.left - 5, y) & 0xFF, 0xA0u);
    EXPECT_LT(shot.At(parent.left - 5, y) & 0xFF, 0xFFu);
    EXPECT_EQ(shot.At(parent.left - 7, y), 0xFFFFFFu);
    EXPECT_EQ(shot.At(parent.left + 10, y), 0x3060C0u);
  }
  static void ExpectNoShadowLeftOf(const Screenshot& shot, const RECT& parent)
  {
    const int y = (parent.top + parent.bottom) / 2;
    EXPECT_EQ(shot.At(parent.left - 1, y), 0xFFFFFFu);
    EXPECT_EQ(shot.At(parent.left + 10, y), 0x3060C0u);
  }
  static void ExpectAround(HWND shadow, const RECT& parent)
  {
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(shadow, &rc);
    EXPECT_EQ(rc.left, parent.left - 5);
    EXPECT_EQ(rc.top, parent.top - 5);
    EXPECT_EQ(rc.right, parent.right + 5);
    EXPECT_EQ(rc.bottom, parent.bottom + 5);
  }

  HWND m_below = nullptr;
};

}  // namespace

// Drags a window by its caption from (x, y), 20 by 10 pixels at a time.
void DragBy(int x, int y, int steps)
{
  ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"));
  PumpFor(200);
  for (int step = 1; step <= steps; ++step) {
    Shell("xdotool mousemove " + std::to_string(x + step * 20) + " " + std::to_string(y + step * 10));
    PumpFor(80);
  }
  ASSERT_TRUE(Shell("xdotool mouseup 1"));
  PumpFor(500);
}

TEST_F(ShadowX11Test, TheShadowShowsOnlyUnderACompositorAndFollowsItsWindow)
{
  ASSERT_TRUE(WaitForComposing(false));
  Parent parent(RECT{200, 150, 600, 345});
  PumpFor(500);
  ASSERT_NE(parent.ShadowHwnd(), nullptr);
  // No compositor: no picture and out of sight, but in place for one that starts later.
  EXPECT_FALSE(::IsWindowVisible(parent.ShadowHwnd()));
  ExpectAround(parent.ShadowHwnd(), parent.Rect());
  {
    Screenshot shot(Keep("shadow-no-compositor"));
    ASSERT_TRUE(shot.Valid());
    ExpectNoShadowLeftOf(shot, parent.Rect());
  }

  Compositor compositor;
  if (!compositor.Start()) GTEST_SKIP() << "no compositor (picom) to show the shadow";
  // The next update (the end of a caption drag) draws it: 100 to the right, 50 down.
  DragBy(300, 160, 5);
  const RECT moved = parent.Rect();
  EXPECT_EQ(moved.left, 300);
  EXPECT_EQ(moved.top, 200);
  ExpectAround(parent.ShadowHwnd(), moved);
  {
    Screenshot shot(Keep("shadow-dragged"));
    ASSERT_TRUE(shot.Valid());
    ExpectShadowLeftOf(shot, moved);
    EXPECT_EQ(shot.At(199, 250), 0xFFFFFFu) << "nothing stays at the old place";
  }

  ::ShowWindow(parent.Hwnd(), SW_MINIMIZE);
  PumpFor(500);
  EXPECT_FALSE(::IsWindowVisible(parent.ShadowHwnd()));
  {
    Screenshot shot(Keep("shadow-minimised"));
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(moved.left - 1, 300), 0xFFFFFFu);
  }

  ::ShowWindow(parent.Hwnd(), SW_RESTORE);
  PumpFor(500);
  EXPECT_TRUE(::IsWindowVisible(parent.ShadowHwnd()));
  ExpectAround(parent.ShadowHwnd(), parent.Rect());
  {
    Screenshot shot(Keep("shadow-restored"));
    ASSERT_TRUE(shot.Valid());
    ExpectShadowLeftOf(shot, parent.Rect());
  }

  // The compositor goes: the picture goes at the next update, rather than showing hard-edged.
  compositor.Stop();
  DragBy(320, 210, 2);
  EXPECT_FALSE(::IsWindowVisible(parent.ShadowHwnd()));
  ExpectAround(parent.ShadowHwnd(), parent.Rect());
  {
    Screenshot shot(Keep("shadow-compositor-gone"));
    ASSERT_TRUE(shot.Valid());
    ExpectNoShadowLeftOf(shot, parent.Rect());
  }
}

TEST_F(ShadowX11Test, AClickOnTheShadowReachesTheWindowBelow)
{
  Compositor compositor;
  if (!compositor.Start()) GTEST_SKIP() << "no compositor (picom) to show the shadow";
  Parent parent(RECT{200, 150, 600, 345});
  PumpFor(500);
  {
    Screenshot shot;
    ASSERT_TRUE(shot.Valid());
    ASSERT_LT(shot.At(199, 250) & 0xFF, 0x60u) << "the shadow is drawn where the click goes";
  }
  // The shadow lies in front of its owner, over the window's own area too: clicks there reach the
  // window. (This click comes first: a click on the window below raises that window.)
  ASSERT_TRUE(Shell("xdotool mousemove 300 250 click 1"));
  PumpFor(400);
  ASSERT_EQ(Clicks().size(), 1u);
  EXPECT_EQ(Clicks()[0].first, parent.Hwnd());

  Clicks().clear();
  ASSERT_TRUE(Shell("xdotool mousemove 199 250 click 1"));
  PumpFor(400);
  ASSERT_EQ(Clicks().size(), 1u);
  EXPECT_EQ(Clicks()[0].first, m_below);
  EXPECT_EQ(Clicks()[0].second.x, 199);
  EXPECT_EQ(Clicks()[0].second.y, 250);
}
