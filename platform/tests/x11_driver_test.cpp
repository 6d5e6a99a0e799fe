// The x11 driver under a private Xvfb server: real X windows, clicks and keys from xdotool, and
// screenshots of the root window compared with what the windows painted.
#include <gtest/gtest.h>

#include <thread>

#include "x11_test_util.h"

// Last: Xlib defines macros (Status, None, ...) that the layer's headers must not see.
#include <X11/Xlib.h>

using namespace testutil;
using namespace x11test;

// Runs the x11 driver against a real X server. Windows are made and painted through the layer, and
// input is injected by running xdotool as a shell command. Results are read from the fixture's
// message log, from the window rectangles, or from screenshots of the root window. Each step pumps
// messages for a fixed time so that the driver and the server can exchange events before the
// checks. Message boxes are answered from a second thread, because MessageBoxW blocks the test
// thread in its own loop.
TEST_F(X11DriverTest, WindowsAreRealAndShowTheirPixels)
{
  HWND hwnd = MakePainted(RECT{100, 120, 300, 260}, RGB(200, 30, 40), RGB(20, 60, 200));
  PumpFor(400);
  Screenshot shot;
  ASSERT_TRUE(shot.Valid());
  // Screenshot pixels are packed as 0xRRGGBB, so RGB(200, 30, 40) reads back as 0xC81E28 and
  // RGB(20, 60, 200) as 0x143CC8.
  EXPECT_EQ(shot.At(150, 200), 0xC81E28u);  // body
  EXPECT_EQ(shot.At(150, 130), 0x143CC8u);  // top band
  EXPECT_NE(shot.At(350, 200), 0xC81E28u);  // outside the window

  // The window now covers 400..600 by 300..440, so 450,380 lies inside it and the old point
  // 150,200 does not.
  MoveWindow(hwnd, 400, 300, 200, 140, TRUE);
  PumpFor(400);
  Screenshot moved;
  EXPECT_EQ(moved.At(450, 380), 0xC81E28u);
  EXPECT_NE(moved.At(150, 200), 0xC81E28u);
}

TEST_F(X11DriverTest, ClicksArriveWithClientCoordinates)
{
  HWND hwnd = MakePainted(RECT{200, 200, 400, 300}, RGB(255, 255, 255), RGB(0, 0, 0));
  PumpFor(300);
  // With the window at 200,200, the screen point 250,240 has to arrive as client point 50,40.
  ASSERT_TRUE(Shell("xdotool mousemove 250 240 click 1"));
  PumpFor(400);
  auto downs = Find(WM_LBUTTONDOWN);
  auto ups = Find(WM_LBUTTONUP);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, hwnd);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 50);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 40);

  ASSERT_TRUE(Shell("xdotool click --repeat 2 --delay 80 1"));
  PumpFor(400);
  EXPECT_EQ(Find(WM_LBUTTONDBLCLK).size(), 0u);  // the class has no CS_DBLCLKS
  // X button 4 is one notch of wheel up, which must give exactly one WM_MOUSEWHEEL with a delta of
  // +WHEEL_DELTA.
  ASSERT_TRUE(Shell("xdotool click 4"));
  PumpFor(300);
  auto wheel = Find(WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), WHEEL_DELTA);
}

TEST_F(X11DriverTest, TypingGivesKeysAndCharacters)
{
  HWND hwnd = MakePainted(RECT{100, 100, 300, 200}, RGB(255, 255, 255), RGB(0, 0, 0));
  PumpFor(300);
  SetForegroundWindow(hwnd);
  SetFocus(hwnd);
  // The click puts the X keyboard focus on the window as well, so the keys typed next reach it.
  Shell("xdotool mousemove 150 150 click 1");
  PumpFor(300);
  // Clearing the log drops the click's messages, so only the typing is counted.
  Log().clear();
  ASSERT_TRUE(Shell("xdotool type --delay 30 'aB1 '"));
  PumpFor(500);
  std::wstring typed;
  for (const Logged& e : Find(WM_CHAR))
    typed += static_cast<wchar_t>(e.wParam);
  EXPECT_EQ(typed, L"aB1 ");
  // Four characters need at least four key downs; the capital B may add a Shift key down on top.
  EXPECT_GE(Find(WM_KEYDOWN).size(), 4u);
}

TEST_F(X11DriverTest, CaptionAreaDragsTheWindow)
{
  HWND hwnd = MakePainted(RECT{100, 100, 300, 250}, RGB(255, 255, 255), RGB(0, 0, 0));
  // Chains to the handler already installed: the top 30 pixels answer HTCAPTION so a press there
  // starts a move, and every other message goes on to the previous handler.
  Handlers()[hwnd] = [previous = Handlers()[hwnd]](HWND h, UINT message, WPARAM w, LPARAM l, LRESULT* result) {
    if (message == WM_NCHITTEST) {
      RECT rect;
      GetWindowRect(h, &rect);
      *result = GET_Y_LPARAM(l) < rect.top + 30 ? HTCAPTION : HTCLIENT;
      return true;
    }
    return previous(h, message, w, l, result);
  };
  PumpFor(300);
  // The point 150,110 lies 10 pixels below the top edge at 100, inside the caption band.
  ASSERT_TRUE(Shell("xdotool mousemove 150 110 mousedown 1"));
  PumpFor(200);
  // Five steps of 20,10 end at 250,160, a move of 100,50, so the window goes from 100,100 to
  // 200,150.
  for (int step = 1; step <= 5; ++step) {
    Shell("xdotool mousemove " + std::to_string(150 + step * 20) + " " + std::to_string(110 + step * 10));
    PumpFor(60);
  }
  ASSERT_TRUE(Shell("xdotool mouseup 1"));
  PumpFor(300);
  RECT rect;
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.left, 200);
  EXPECT_EQ(rect.top, 150);
}

TEST_F(X11DriverTest, TransparentPartsOfALayeredWindowShowWhatLiesBelow)
{
  MakePainted(RECT{100, 100, 400, 300}, RGB(0, 0, 255), RGB(0, 0, 255));
  HWND layered = Make(WS_POPUP | WS_VISIBLE, RECT{150, 150, 350, 250}, nullptr, WS_EX_LAYERED);
  // Left half opaque green, right half fully transparent.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 200;
  // A negative height makes the DIB top-down, so row 0 is the top row of the window.
  info.bmiHeader.biHeight = -100;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      pixels[y * 200 + x] = x < 100 ? 0xFF00C000u : 0x00000000u;
  HGDIOBJ old = SelectObject(memory, bitmap);
  POINT position{150, 150}, origin{0, 0};
  SIZE size{200, 100};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(layered, screen, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA));
  // The bitmap is selected out of the memory DC before it is deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  PumpFor(500);
  Screenshot shot;
  ASSERT_TRUE(shot.Valid());
  // The layered window spans x 150..350, so x 200 falls in its opaque half and x 300 in its
  // transparent half.
  EXPECT_EQ(shot.At(200, 200), 0x00C000u);  // the opaque half
  EXPECT_EQ(shot.At(300, 200), 0x0000FFu);  // the blue window below the transparent half
}

TEST_F(X11DriverTest, TheCloseRequestOfTheWindowSystemIsASystemCommand)
{
  HWND hwnd = MakePainted(RECT{100, 100, 200, 200}, RGB(255, 255, 255), RGB(0, 0, 0));
  // Swallowing SC_CLOSE keeps the window alive, while the message log still records the command.
  Handlers()[hwnd] = [](HWND, UINT message, WPARAM w, LPARAM, LRESULT* result) {
    if (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) {
      *result = 0;
      return true;  // kept open: only the request is checked
    }
    return false;
  };
  PumpFor(300);
  // Ask as a window manager would: WM_PROTOCOLS / WM_DELETE_WINDOW to the window under the pointer.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  ::Window root = DefaultRootWindow(display), child = 0, rootReturn;
  int rx, ry, wx, wy;
  unsigned mask;
  // 150,150 is the middle of the window at 100..200, so the child that XQueryPointer returns is
  // the top-level window under the pointer.
  XWarpPointer(display, 0, root, 0, 0, 0, 0, 150, 150);
  XSync(display, False);
  XQueryPointer(display, root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
  ASSERT_NE(child, 0u);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = child;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XSendEvent(display, child, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  PumpFor(400);
  auto commands = Find(WM_SYSCOMMAND);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_TRUE(IsWindow(hwnd));
}

namespace {

// Answers the next message box with a key, once it is on the screen.
std::thread AnswerBoxWith(const std::string& key)
{
  return std::thread([key] {
    // Waits up to 200 × 20 ms (4 s) for the box's window class to appear, then another 300 ms
    // before pressing the key.
    for (int i = 0; i < 200 && FindWindowW(L"W32MessageBoxWindow", nullptr) == nullptr; ++i)
      usleep(20000);
    usleep(300000);
    Shell("xdotool key " + key);
  });
}

}  // namespace

TEST_F(X11DriverTest, MessageBoxesAreRealWindowsAnsweredByKeys)
{
  HWND owner = MakePainted(RECT{100, 100, 500, 400}, RGB(255, 255, 255), RGB(0, 0, 0));
  PumpFor(200);
  struct Case {
    UINT type;
    const char* key;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONERROR, "Return", IDOK},
      {MB_YESNO, "n", IDNO},
      {MB_OKCANCEL, "Escape", IDCANCEL},
  };
  for (const Case& c : cases) {
    std::thread answer = AnswerBoxWith(c.key);
    // Blocks in the box's own loop until the helper thread's key closes it; only then is the
    // thread joined.
    int result = MessageBoxW(owner, L"\x52A0\x8F7D\x8D44\x6E90\x6587\x4EF6\x5931\x8D25", L"SkinUI", c.type);
    answer.join();
    EXPECT_EQ(result, c.answer) << c.key;
    EXPECT_TRUE(IsWindowEnabled(owner));  // the owner is enabled again afterwards
  }
}
