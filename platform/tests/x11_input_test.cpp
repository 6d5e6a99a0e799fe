// Input under the x11 driver: loops that only peek, fast caption drags (with and without a window
// manager), the pointer shared by the program and the X server, clicks through layered windows, and
// owned windows that stay in front of their owners on the screen.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/tests/gdi_test_util.h"
#include "x11_test_util.h"
#include "x11_window_manager.h"

// Last: Xlib defines macros (Status, None, ...) that the layer's headers must not see.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace testutil;
using namespace x11test;

namespace {

// The X server's own idea of where the pointer is.
POINT ServerPointer()
{
  POINT pt{-1, -1};
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return pt;
  ::Window root = DefaultRootWindow(display), rootReturn, child;
  int x, y, wx, wy;
  unsigned mask;
  if (XQueryPointer(display, root, &rootReturn, &child, &x, &y, &wx, &wy, &mask))
    pt = POINT{x, y};
  XCloseDisplay(display);
  return pt;
}

// A 200x100 popup at 50,50 (for a window manager: where it put it) whose top 20 pixels are its caption.
HWND MakeCaptioned()
{
  HWND hwnd = MakePainted(RECT{50, 50, 250, 150}, RGB(255, 255, 255), RGB(0, 0, 0));
  Handlers()[hwnd] = [previous = Handlers()[hwnd]](HWND h, UINT message, WPARAM w, LPARAM l, LRESULT* result) {
    if (message == WM_NCHITTEST) {
      RECT rect;
      GetWindowRect(h, &rect);
      *result = GET_Y_LPARAM(l) < rect.top + 20 ? HTCAPTION : HTCLIENT;
      return true;
    }
    return previous(h, message, w, l, result);
  };
  return hwnd;
}

std::string Point(int x, int y)
{
  return std::to_string(x) + " " + std::to_string(y);
}

// The whole drag in one xdotool command: the events arrive faster than the program handles them.
// Then the pointer moves on alone, which must not move the window any more.
void DragFastAndCheck(HWND hwnd)
{
  PumpFor(300);
  RECT start;
  GetWindowRect(hwnd, &start);
  int x = start.left + 10, y = start.top + 5;
  ASSERT_TRUE(Shell("xdotool mousemove " + Point(x, y) + " mousedown 1 mousemove " + Point(x + 50, y + 30) +
                    " mousemove " + Point(x + 100, y + 100) + " mouseup 1"));
  PumpFor(700);
  RECT end;
  GetWindowRect(hwnd, &end);
  EXPECT_EQ(end.left, start.left + 100);
  EXPECT_EQ(end.top, start.top + 100);
  EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0) << "the button is up again";
  ASSERT_TRUE(Shell("xdotool mousemove " + Point(x + 300, y + 300)));
  PumpFor(300);
  RECT after;
  GetWindowRect(hwnd, &after);
  EXPECT_EQ(after.left, end.left);
  EXPECT_EQ(after.top, end.top);
}

// The same drag in steps with pauses, as a hand would do it.
void DragSlowlyAndCheck(HWND hwnd)
{
  PumpFor(300);
  RECT start;
  GetWindowRect(hwnd, &start);
  int x = start.left + 10, y = start.top + 5;
  ASSERT_TRUE(Shell("xdotool mousemove " + Point(x, y) + " mousedown 1"));
  PumpFor(150);
  for (int step = 1; step <= 4; ++step) {
    Shell("xdotool mousemove " + Point(x + step * 15, y + step * 10));
    PumpFor(150);
  }
  ASSERT_TRUE(Shell("xdotool mouseup 1"));
  PumpFor(400);
  RECT end;
  GetWindowRect(hwnd, &end);
  EXPECT_EQ(end.left, start.left + 60);
  EXPECT_EQ(end.top, start.top + 40);
}

}  // namespace

TEST_F(X11DriverTest, LoopsThatOnlyPeekReceiveClicksAndKeys)
{
  HWND hwnd = MakePainted(RECT{100, 100, 300, 200}, RGB(255, 255, 255), RGB(0, 0, 0));
  // Shown and active, the window has the X keyboard focus; from here on the loop only peeks.
  std::atomic<bool> done{false};
  std::thread user([&] {
    usleep(300000);
    Shell("xdotool mousemove 150 150 click 1");
    usleep(200000);
    Shell("xdotool key a");
    usleep(300000);
    done = true;
  });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done && std::chrono::steady_clock::now() < until) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    usleep(5000);
  }
  user.join();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  auto downs = Find(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, hwnd);
  EXPECT_EQ(downs[0].lParam, MAKELPARAM(50, 50));
  auto chars = Find(WM_CHAR);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
}

TEST_F(X11DriverTest, FastCaptionDragsLandWhereThePointerSays)
{
  DragFastAndCheck(MakeCaptioned());
  Reset();
  DragSlowlyAndCheck(MakeCaptioned());
}

// fluxbox moves windows for programs that ask (_NET_WM_MOVERESIZE); evilwm manages windows but
// does not.
TEST_F(X11DriverTest, CaptionDragsUnderAWindowManagerThatMovesWindows)
{
  {
    Fluxbox wm;
    if (wm.Running()) {
      DragSlowlyAndCheck(MakeCaptioned());
      Reset();
      DragFastAndCheck(MakeCaptioned());
      Reset();
    }
  }
  if (!Shell("command -v fluxbox >/dev/null 2>&1"))
    GTEST_SKIP() << "fluxbox is not available";
}

TEST_F(X11DriverTest, CaptionDragsUnderAWindowManagerThatDoesNotMoveWindows)
{
  // evilwm wants a core font; any will do.
  WindowManager wm("evilwm", {"-bw", "0", "-fn", "*"});
  if (!wm.Running())
    GTEST_SKIP() << "evilwm is not available";
  DragSlowlyAndCheck(MakeCaptioned());
  Reset();
  DragFastAndCheck(MakeCaptioned());
  Reset();
}

TEST_F(X11DriverTest, TheProgramsPointerIsTheServersPointer)
{
  // The X pointer rests elsewhere when the program moves its pointer with SendInput.
  ASSERT_TRUE(Shell("xdotool mousemove 700 500"));
  PumpFor(200);
  MoveTo(200, 210);
  PumpFor(200);
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 200);
  EXPECT_EQ(pt.y, 210);
  POINT server = ServerPointer();
  EXPECT_EQ(server.x, 200);
  EXPECT_EQ(server.y, 210);

  // Windows appearing and going away under the pointer do not move it.
  HWND cover = MakePainted(RECT{0, 0, 1024, 768}, RGB(255, 255, 255), RGB(0, 0, 0));
  PumpFor(300);
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 200);
  EXPECT_EQ(pt.y, 210);
  HWND popup = MakePainted(RECT{150, 150, 300, 300}, RGB(0, 0, 255), RGB(0, 0, 255));
  PumpFor(200);
  DestroyWindow(popup);
  PumpFor(200);
  DestroyWindow(cover);
  PumpFor(300);
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 200);
  EXPECT_EQ(pt.y, 210);

  // Quick moves one after the other end where the last one went.
  for (int i = 0; i < 10; ++i)
    MoveTo(300 + i * 20, 400 - i * 10);
  PumpFor(300);
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 480);
  EXPECT_EQ(pt.y, 310);

  ASSERT_TRUE(SetCursorPos(321, 234));
  PumpFor(200);
  server = ServerPointer();
  EXPECT_EQ(server.x, 321);
  EXPECT_EQ(server.y, 234);
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 321);

  // The user's own moves still count.
  ASSERT_TRUE(Shell("xdotool mousemove 600 450"));
  HWND target = MakePainted(RECT{500, 400, 700, 500}, RGB(255, 255, 255), RGB(0, 0, 0));
  PumpFor(200);
  ASSERT_TRUE(Shell("xdotool mousemove 610 460"));
  PumpFor(300);
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 610);
  EXPECT_EQ(pt.y, 460);
  EXPECT_FALSE(MessagesOf(target, {WM_MOUSEMOVE}).empty());
}

namespace {

// A layered window drawn by UpdateLayeredWindow: left half opaque green, right half fully
// transparent.
HWND MakeHalfTransparent(RECT rect)
{
  HWND layered = Make(WS_POPUP | WS_VISIBLE, rect, nullptr, WS_EX_LAYERED);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  Dib content(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x)
      content.At(x, y) = 0xFF00C000u;
  POINT at{rect.left, rect.top}, from{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, content.Dc(), &from, 0, &blend, ULW_ALPHA));
  return layered;
}

// A layered window painted normally, left half green, right half in its colour key.
HWND MakeColorKeyed(RECT rect)
{
  HWND keyed = MakePainted(rect, RGB(0, 192, 0), RGB(0, 192, 0), WS_EX_LAYERED);
  SetLayeredWindowAttributes(keyed, RGB(255, 0, 255), 0, LWA_COLORKEY);
  Handlers()[keyed] = [](HWND h, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_PAINT)
      return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    RECT left{0, 0, client.right / 2, client.bottom}, right{client.right / 2, 0, client.right, client.bottom};
    HBRUSH green = CreateSolidBrush(RGB(0, 192, 0)), key = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &left, green);
    FillRect(dc, &right, key);
    DeleteObject(green);
    DeleteObject(key);
    EndPaint(h, &ps);
    *result = 0;
    return true;
  };
  InvalidateRect(keyed, nullptr, TRUE);
  UpdateWindow(keyed);
  return keyed;
}

}  // namespace

TEST_F(X11DriverTest, ClicksGoThroughWhatLayeredWindowsDoNotShow)
{
  HWND below = MakePainted(RECT{100, 100, 400, 300}, RGB(0, 0, 255), RGB(0, 0, 255));
  struct Case {
    const char* what;
    std::function<HWND()> make;
  };
  const Case cases[] = {
      {"per-pixel alpha", [] { return MakeHalfTransparent(RECT{150, 150, 350, 250}); }},
      {"colour key", [] { return MakeColorKeyed(RECT{150, 150, 350, 250}); }},
  };
  for (const Case& c : cases) {
    HWND layered = c.make();
    PumpFor(400);
    Screenshot shot;
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(200, 200), 0x00C000u) << c.what;
    EXPECT_EQ(shot.At(300, 200), 0x0000FFu) << c.what << ": the window below shows";
    struct Click {
      POINT at;
      HWND expected;
    };
    for (Click click : {Click{{200, 200}, layered}, Click{{300, 200}, below}}) {
      Log().clear();
      ASSERT_TRUE(Shell("xdotool mousemove " + Point(click.at.x, click.at.y) + " click 1"));
      PumpFor(300);
      auto downs = Find(WM_LBUTTONDOWN);
      ASSERT_EQ(downs.size(), 1u) << c.what << " at " << click.at.x;
      EXPECT_EQ(downs[0].hwnd, click.expected) << c.what << " at " << click.at.x;
    }
    DestroyWindow(layered);
    PumpFor(100);
  }
}

TEST_F(X11DriverTest, OwnedWindowsStayInFrontOnTheScreenAndTheirShadowTakesNoClicks)
{
  HWND owner = MakePainted(RECT{100, 100, 500, 400}, RGB(200, 0, 0), RGB(200, 0, 0));
  HWND box = MakePainted(RECT{200, 200, 400, 300}, RGB(0, 160, 0), RGB(0, 160, 0));
  SetWindowLongPtrW(box, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  // A shadow: owned, click-through, opaque everywhere except over its owner.
  HWND shadow = Make(WS_POPUP, RECT{90, 90, 510, 410}, owner, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  {
    Dib content(420, 320, 0xFF202020u);
    for (int y = 10; y < 310; ++y)
      for (int x = 10; x < 410; ++x)
        content.At(x, y) = 0;
    POINT at{90, 90}, from{0, 0};
    SIZE size{420, 320};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(shadow, nullptr, &at, &size, content.Dc(), &from, 0, &blend, ULW_ALPHA));
  }
  ShowWindow(shadow, SW_SHOWNOACTIVATE);
  // Clicking the owner activates it and brings it forward: the box and the shadow come along.
  ASSERT_TRUE(Shell("xdotool mousemove 120 120 click 1"));
  PumpFor(400);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(WindowFromPoint(POINT{300, 250}), box);
  Screenshot shot;
  ASSERT_TRUE(shot.Valid());
  EXPECT_EQ(shot.At(300, 250), 0x00A000u) << "the box is in front of its owner";
  EXPECT_EQ(shot.At(120, 120), 0xC80000u) << "the owner shows through the shadow's empty middle";
  EXPECT_EQ(shot.At(95, 95), 0x202020u) << "the shadow's edge shows";
  Log().clear();
  ASSERT_TRUE(Shell("xdotool mousemove 130 380 click 1"));
  PumpFor(300);
  auto downs = Find(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, owner);
  EXPECT_TRUE(MessagesOf(shadow, {WM_LBUTTONDOWN, WM_MOUSEMOVE}).empty());
}
