// Top-level windows as desktops see them: decorations that follow the style at every change,
// positions that are the window's own with a window manager's frame around it, minimise and restore
// from either side, the hints that taskbars and window managers read, and a window manager that dies.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "x11_test_util.h"
#include "x11_window_manager.h"

using namespace testutil;
using namespace x11test;

namespace {

HWND MakeTitled(const wchar_t* title, DWORD style, RECT rect, HWND owner = nullptr, DWORD exStyle = 0)
{
  HWND hwnd = Make(style, rect, owner, exStyle);
  SetWindowTextW(hwnd, title);
  return hwnd;
}

// Pumps messages until the check holds; false when it still does not after `milliseconds`.
bool PumpUntil(const std::function<bool()>& check, int milliseconds = 3000)
{
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!check()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    PumpFor(20);
  }
  return true;
}

bool SameRect(const RECT& a, const RECT& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r)
{
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

RECT LayerRect(HWND hwnd)
{
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

// A window manager's title bar lies above the window inside its frame.
bool HasTitleBar(const char* title)
{
  ServerWindow w(title);
  return w.Found() && w.FrameRect().top < w.Rect().top;
}

bool Undecorated(const char* title)
{
  ServerWindow w(title);
  return w.Found() && w.Viewable() && SameRect(w.FrameRect(), w.Rect());
}

// The layer and the server agree on where the window is.
bool AtOnBoth(HWND hwnd, const char* title, const RECT& expected)
{
  ServerWindow w(title);
  return SameRect(LayerRect(hwnd), expected) && w.Found() && SameRect(w.Rect(), expected);
}

void SetStyle(HWND hwnd, DWORD style, bool frameChanged)
{
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
  if (frameChanged)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

TEST_F(X11DriverTest, DecorationsFollowTheStyleAtEveryChange)
{
  Fluxbox wm;
  if (!wm.Running())
    GTEST_SKIP() << "fluxbox is not available";
  HWND hwnd = MakeTitled(L"styled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 150, 500, 350});
  ASSERT_TRUE(PumpUntil([] { return HasTitleBar("styled"); })) << "a caption style gets a title bar";
  const RECT placed = LayerRect(hwnd);

  // As a skinned frame does right after creation, and back, with and without SWP_FRAMECHANGED.
  struct Step {
    DWORD style;
    bool frameChanged;
    bool titleBar;
  } steps[] = {
      {WS_OVERLAPPEDWINDOW & ~static_cast<DWORD>(WS_CAPTION), true, false},
      {WS_OVERLAPPEDWINDOW, true, true},
      {WS_POPUP, false, false},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, false, true},
  };
  for (const Step& step : steps) {
    SetStyle(hwnd, step.style | WS_VISIBLE, step.frameChanged);
    if (step.titleBar)
      EXPECT_TRUE(PumpUntil([] { return HasTitleBar("styled"); })) << std::hex << step.style;
    else
      EXPECT_TRUE(PumpUntil([] { return Undecorated("styled"); })) << std::hex << step.style;
    // The window itself stays where the program put it while its frame comes and goes.
    EXPECT_TRUE(PumpUntil([&] { return AtOnBoth(hwnd, "styled", placed); }))
        << std::hex << step.style << ": " << Describe(LayerRect(hwnd)) << " on the server "
        << Describe(ServerWindow("styled").Rect());
  }
}

// Under a window manager that puts a frame with a title bar around the window: what the program sets
// is where the window is on the screen and what it reads back; moves by the window manager come
// back to the program; nothing moves by itself; and when the window manager dies the window stays.
TEST_F(X11DriverTest, PositionsRoundTripThroughAWindowManagersFrame)
{
  Fluxbox wm;
  if (!wm.Running())
    GTEST_SKIP() << "fluxbox is not available";
  HWND hwnd = MakeTitled(L"framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 150, 500, 350});
  ASSERT_TRUE(PumpUntil([] { return HasTitleBar("framed"); }));
  for (POINT to : {POINT{200, 150}, POINT{320, 260}, POINT{40, 300}}) {
    MoveWindow(hwnd, to.x, to.y, 300, 200, TRUE);
    const RECT expected{to.x, to.y, to.x + 300, to.y + 200};
    EXPECT_TRUE(PumpUntil([&] { return AtOnBoth(hwnd, "framed", expected); }))
        << Describe(expected) << ": " << Describe(LayerRect(hwnd)) << " on the server "
        << Describe(ServerWindow("framed").Rect());
  }
  PumpFor(800);
  EXPECT_TRUE(AtOnBoth(hwnd, "framed", RECT{40, 300, 340, 500})) << "nothing moves by itself";

  // Moved by someone else through the window manager.
  ASSERT_TRUE(Shell("xdotool windowmove " + std::to_string(ServerWindow("framed").Id()) + " 420 330"));
  EXPECT_TRUE(PumpUntil([&] { return SameRect(LayerRect(hwnd), ServerWindow("framed").Rect()) && LayerRect(hwnd).left != 40; }))
      << Describe(LayerRect(hwnd)) << " on the server " << Describe(ServerWindow("framed").Rect());
  const RECT moved = LayerRect(hwnd);
  PumpFor(800);
  EXPECT_TRUE(AtOnBoth(hwnd, "framed", moved)) << Describe(LayerRect(hwnd));

  wm.Crash();
  PumpFor(800);
  EXPECT_TRUE(AtOnBoth(hwnd, "framed", moved)) << "the window stays where it was: " << Describe(LayerRect(hwnd))
                                               << " on the server " << Describe(ServerWindow("framed").Rect());
  MoveWindow(hwnd, 100, 120, 300, 200, TRUE);
  EXPECT_TRUE(PumpUntil([&] { return AtOnBoth(hwnd, "framed", RECT{100, 120, 400, 320}); }))
      << "and still moves: " << Describe(LayerRect(hwnd));
}

TEST_F(X11DriverTest, MinimiseAndRestoreFromTheProgramAndFromTheWindowManager)
{
  for (bool withManager : {false, true}) {
    std::unique_ptr<Fluxbox> wm;
    if (withManager) {
      wm = std::make_unique<Fluxbox>();
      if (!wm->Running())
        continue;
    }
    const char* what = withManager ? "under fluxbox" : "without a window manager";
    HWND hwnd = MakeTitled(L"minimised", WS_POPUP | WS_VISIBLE, RECT{150, 120, 450, 320});
    const RECT placed{150, 120, 450, 320};
    ASSERT_TRUE(PumpUntil([&] { return AtOnBoth(hwnd, "minimised", placed) && ServerWindow("minimised").Viewable(); }))
        << what;

    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([] { return !ServerWindow("minimised").Viewable(); })) << what;
    if (withManager) {
      auto state = ServerWindow("minimised").Longs("WM_STATE", AnyPropertyType);
      EXPECT_TRUE(!state.empty() && state[0] == 3u) << "iconic";
    }
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return ServerWindow("minimised").Viewable() && AtOnBoth(hwnd, "minimised", placed); }))
        << what << ": " << Describe(ServerWindow("minimised").Rect());

    if (withManager) {
      // From the taskbar: the window manager iconifies and restores, the program follows.
      const std::string id = std::to_string(ServerWindow("minimised").Id());
      ASSERT_TRUE(Shell("xdotool windowminimize " + id));
      EXPECT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; })) << what;
      ASSERT_TRUE(Shell("xdotool windowactivate " + id));
      EXPECT_TRUE(PumpUntil([&] { return !IsIconic(hwnd) && AtOnBoth(hwnd, "minimised", placed); }))
          << what << ": " << Describe(LayerRect(hwnd));
    }
    DestroyWindow(hwnd);
    Reset();
  }
}

// What taskbars, pagers and window managers read: titles in UTF-8, window types, owners, taskbar
// entries only for unowned windows, the focus model, fixed sizes, and no management at all for a
// window that only shows.
TEST_F(X11DriverTest, DesktopsReadTheWindowsKindFromItsHints)
{
  HWND main = MakeTitled(L"Velmora \x5B89\x88C5", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  HWND box = MakeTitled(L"box", WS_POPUP | WS_VISIBLE, RECT{200, 200, 400, 300}, main);
  HWND tool = MakeTitled(L"tool", WS_POPUP | WS_VISIBLE, RECT{600, 100, 700, 200}, nullptr, WS_EX_TOOLWINDOW);
  HWND quiet = MakeTitled(L"quiet", WS_POPUP | WS_VISIBLE, RECT{600, 300, 700, 400}, nullptr, WS_EX_NOACTIVATE);
  HWND shadow =
      MakeTitled(L"shadow", WS_POPUP, RECT{90, 90, 510, 410}, main, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  HWND later = MakeTitled(L"later", WS_POPUP | WS_VISIBLE, RECT{600, 500, 700, 600});
  ShowWindow(shadow, SW_SHOWNOACTIVATE);
  SetWindowLongPtrW(later, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(main));
  PumpFor(300);

  ServerWindow m("Velmora \xE5\xAE\x89\xE8\xA3\x85");
  ASSERT_TRUE(m.Found());
  EXPECT_EQ(m.Text("_NET_WM_NAME"), "Velmora \xE5\xAE\x89\xE8\xA3\x85");
  EXPECT_EQ(m.Atoms("_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  EXPECT_TRUE(m.Atoms("_NET_WM_STATE").empty()) << "in the taskbar";
  EXPECT_FALSE(m.SizeHints().flags & PMaxSize) << "a sizing frame can be sized";
  EXPECT_EQ(m.SizeHints().win_gravity, StaticGravity);

  struct Case {
    const char* title;
    const char* type;
    bool skipsTaskbar;
    bool owned;
    bool input;
  } cases[] = {
      {"box", "_NET_WM_WINDOW_TYPE_DIALOG", true, true, true},
      {"tool", "_NET_WM_WINDOW_TYPE_NORMAL", true, false, true},
      {"quiet", "_NET_WM_WINDOW_TYPE_NORMAL", false, false, false},
      {"later", "_NET_WM_WINDOW_TYPE_DIALOG", true, true, true},
  };
  for (const Case& c : cases) {
    ServerWindow w(c.title);
    ASSERT_TRUE(w.Found()) << c.title;
    EXPECT_FALSE(w.OverrideRedirect()) << c.title;
    EXPECT_EQ(w.Atoms("_NET_WM_WINDOW_TYPE"), std::vector<std::string>{c.type}) << c.title;
    auto state = w.Atoms("_NET_WM_STATE");
    EXPECT_EQ(std::count(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), c.skipsTaskbar ? 1 : 0) << c.title;
    EXPECT_EQ(std::count(state.begin(), state.end(), "_NET_WM_STATE_SKIP_PAGER"), c.skipsTaskbar ? 1 : 0) << c.title;
    EXPECT_EQ(w.TransientFor(), c.owned ? m.Id() : 0u) << c.title;
    auto hints = w.Longs("WM_HINTS", AnyPropertyType);
    ASSERT_GE(hints.size(), 2u) << c.title;
    EXPECT_EQ(hints[1], c.input ? 1u : 0u) << c.title << ": takes the keyboard";
    // A window without a sizing frame keeps its size under any window manager.
    XSizeHints size = w.SizeHints();
    EXPECT_TRUE((size.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)) << c.title;
    EXPECT_EQ(size.min_width, size.max_width) << c.title;
    EXPECT_EQ(size.min_height, size.max_height) << c.title;
  }
  EXPECT_EQ(ServerWindow("box").SizeHints().max_width, 200);

  ServerWindow s("shadow");
  ASSERT_TRUE(s.Found());
  EXPECT_TRUE(s.OverrideRedirect()) << "a window that only shows is not managed";
  (void)tool;
  (void)quiet;
  (void)box;
}

namespace {

// A window manager that answers badly: it maps what asks to be mapped and places a moved window
// `offset` lower than asked (as one that ignores the window's gravity and makes room for a title bar
// it never draws), or answers no request at all. It counts the requests it gets.
class HostileManager {
public:
  HostileManager(bool answers, int offset) : m_answers(answers), m_offset(offset)
  {
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr)
      return;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(m_display, False);
    m_thread = std::thread([this] { Run(); });
  }
  ~HostileManager()
  {
    m_stop = true;
    if (m_thread.joinable())
      m_thread.join();
    if (m_display)
      XCloseDisplay(m_display);
  }
  int Requests() const { return m_requests; }

private:
  void Run()
  {
    while (!m_stop) {
      while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MapRequest && m_answers) {
          XMapWindow(m_display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
          ++m_requests;
          if (!m_answers)
            continue;
          const XConfigureRequestEvent& request = event.xconfigurerequest;
          XWindowChanges changes{};
          changes.x = request.x;
          changes.y = request.y + ((request.value_mask & CWY) ? m_offset : 0);
          changes.width = request.width;
          changes.height = request.height;
          XConfigureWindow(m_display, request.window,
                           static_cast<unsigned>(request.value_mask & (CWX | CWY | CWWidth | CWHeight)), &changes);
        }
      }
      XFlush(m_display);
      usleep(5000);
    }
  }

  Display* m_display = nullptr;
  bool m_answers;
  int m_offset;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

}  // namespace

// One move of the program is one request, whatever the window manager makes of it: a window manager
// that puts the window elsewhere is believed (the program reads back where the window is) and never
// argued with, and one that does not answer leaves the program's own idea standing.
TEST_F(X11DriverTest, AWindowManagerThatIgnoresOrDropsRequestsGetsNoMoveLoop)
{
  // The driver (and Xlib's threads) first, then the other connection.
  HWND hwnd = MakeTitled(L"hostile", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 250});
  PumpFor(200);
  struct Case {
    const char* what;
    bool answers;
    int offset;
    RECT expected;  // where the layer has the window in the end
  } cases[] = {
      {"places it lower than asked", true, 20, RECT{240, 180, 440, 330}},
      {"answers nothing", false, 0, RECT{240, 160, 440, 310}},
  };
  for (const Case& c : cases) {
    MoveWindow(hwnd, 100, 100, 200, 150, TRUE);
    PumpFor(200);
    HostileManager manager(c.answers, c.offset);
    MoveWindow(hwnd, 240, 160, 200, 150, TRUE);
    PumpFor(1500);
    EXPECT_EQ(manager.Requests(), 1) << c.what << ": the program asked once and never again";
    EXPECT_TRUE(SameRect(LayerRect(hwnd), c.expected)) << c.what << ": " << Describe(LayerRect(hwnd));
    if (c.answers) {
      EXPECT_TRUE(SameRect(ServerWindow("hostile").Rect(), c.expected))
          << c.what << ": " << Describe(ServerWindow("hostile").Rect());
    }
  }
}
