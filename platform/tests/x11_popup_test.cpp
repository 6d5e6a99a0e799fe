// Popup menus, tooltips and the clipboard as the x11 driver shows them, under a private Xvfb:
// override-redirect windows that xdotool clicks on, and the CLIPBOARD selection shared with
// another X client.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/user/menu_object.h"
#include "platform/win32.h"
#include "user_test_util.h"
#include "xvfb_server.h"

// Last: Xlib defines macros (Status, None, ...) that the layer's headers must not see.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace testutil;

namespace {

pid_t g_xvfbPid = -1;

void StopXvfb()
{
  if (g_xvfbPid > 0) {
    kill(g_xvfbPid, SIGTERM);
    waitpid(g_xvfbPid, nullptr, 0);
  }
}

// A private Xvfb that picks its own display number (-displayfd), so that servers never collide.
class XvfbEnvironment : public ::testing::Environment {
public:
  void SetUp() override
  {
    xvfbtest::XvfbServer server;
    if (!xvfbtest::StartXvfb(&server))
      return;
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("W32_DISPLAY", "x11", 1);
    g_xvfbPid = server.pid;
    std::atexit(StopXvfb);
  }
};

::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

void PumpFor(int milliseconds)
{
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
}

bool Shell(const std::string& command)
{
  return std::system(command.c_str()) == 0;
}

// What another X client sees: the top-level X windows that are mapped and not managed.
int ViewableOverrideRedirectWindows(RECT* last)
{
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return -1;
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  int found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display, children[i], &a) && a.override_redirect && a.map_state == IsViewable) {
        ++found;
        if (last != nullptr)
          *last = RECT{a.x, a.y, a.x + a.width, a.y + a.height};
      }
    }
    XFree(children);
  }
  XCloseDisplay(display);
  return found;
}

// The colour of a screen pixel as 0xRRGGBB; the screenshot is kept next to the test program for
// people to look at.
class Screenshot {
public:
  explicit Screenshot(const std::string& name) : m_path(name + ".png")
  {
    if (Shell("import -window root " + m_path + " 2>/dev/null"))
      m_surface = cairo_image_surface_create_from_png(m_path.c_str());
  }
  ~Screenshot()
  {
    if (m_surface)
      cairo_surface_destroy(m_surface);
  }
  bool Valid() const { return m_surface && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
  uint32_t At(int x, int y) const
  {
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    return reinterpret_cast<uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
  }

private:
  std::string m_path;
  cairo_surface_t* m_surface = nullptr;
};

uint32_t Rgb(COLORREF c)
{
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class X11Popups : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (g_xvfbPid <= 0)
      GTEST_SKIP() << "Xvfb could not be started";
    Reset();
    owner = Make(WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
    Handlers()[owner] = [this](HWND h, UINT message, WPARAM w, LPARAM l, LRESULT* result) {
      if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(h, &ps);
        *result = 0;
        return true;
      }
      return react ? react(h, message, w, l) : false;
    };
    SetForegroundWindow(owner);
    SetFocus(owner);
    PumpFor(300);
  }

  void TearDown() override { Reset(); }

  HWND owner = nullptr;
  std::function<bool(HWND, UINT, WPARAM, LPARAM)> react;
};

TEST_F(X11Popups, AMenuIsAnUnmanagedWindowThatTheMouseAndKeyboardWork)
{
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 101, L"撤销(&U)");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 103, L"复制(&C)");
  AppendMenuW(menu, MF_STRING, 106, L"全选(&A)");
  int unmanaged = 0;
  RECT seen{};
  uint32_t highlight = 0;
  // Steps inside the menu's own loop, each on a timer so that the loop handles the X input the
  // step before caused: look at the menu from outside, point at "全选", then click.
  react = [&](HWND h, UINT message, WPARAM w, LPARAM) {
    RECT item{};
    w32::PopupMenuItemRect(FindWindowW(L"#32768", nullptr), 3, &item);
    if (message == WM_APP) {
      SetTimer(h, 1, 300, nullptr);
    } else if (message == WM_TIMER && w == 1) {
      KillTimer(h, 1);
      unmanaged = ViewableOverrideRedirectWindows(&seen);
      Shell("xdotool mousemove " + std::to_string(item.left + 30) + " " + std::to_string(item.top + 8));
      SetTimer(h, 2, 300, nullptr);
    } else if (message == WM_TIMER && w == 2) {
      KillTimer(h, 2);
      Screenshot shot("x11-popup-menu");
      if (shot.Valid())
        highlight = shot.At(item.left + 10, item.top + 3);
      Shell("xdotool click 1");
    } else {
      return false;
    }
    return true;
  };
  PostMessageW(owner, WM_APP, 0, 0);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 106);
  EXPECT_EQ(unmanaged, 1);
  EXPECT_EQ(seen.left, 200);
  EXPECT_EQ(seen.top, 200);
  EXPECT_EQ(highlight, Rgb(GetSysColor(COLOR_HIGHLIGHT)));
  PumpFor(200);
  EXPECT_EQ(ViewableOverrideRedirectWindows(nullptr), 0) << "gone with the menu";

  // A click outside every window of the program closes the menu: the menu has the pointer.
  react = [&](HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_APP)
      Shell("xdotool mousemove 900 700 click 1");
    return message == WM_APP;
  };
  PostMessageW(owner, WM_APP, 0, 0);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0);
  // Keys reach the menu while it is open.
  react = [&](HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_APP)
      Shell("xdotool key Down key Return");
    return message == WM_APP;
  };
  PostMessageW(owner, WM_APP, 0, 0);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 103);
  DestroyMenu(menu);
}

TEST_F(X11Popups, ATooltipIsAnUnmanagedWindowThatClicksPassThrough)
{
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = owner;
  ti.uId = reinterpret_cast<UINT_PTR>(owner);
  ti.rect = RECT{0, 0, 400, 300};
  ti.lpszText = const_cast<LPWSTR>(L"安装到这个文件夹 — install into this folder");
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300);
  Shell("xdotool mousemove 250 200");
  PumpFor(300);
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  PumpFor(400);
  RECT seen{};
  EXPECT_EQ(ViewableOverrideRedirectWindows(&seen), 1);
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_EQ(seen.left, r.left);
  EXPECT_EQ(seen.top, r.top);
  EXPECT_EQ(r.left, 250);
  EXPECT_GT(r.top, 200);
  {
    Screenshot shot("x11-tooltip");
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(r.right - 3, r.top + 3), Rgb(GetSysColor(COLOR_INFOBK)));
  }
  EXPECT_EQ(GetForegroundWindow(), owner);
  // A click on the tip reaches the window below.
  Log().clear();
  Shell("xdotool mousemove " + std::to_string(r.left + 10) + " " + std::to_string(r.top + 5) + " click 1");
  PumpFor(300);
  auto downs = Find(WM_LBUTTONDOWN);
  ASSERT_FALSE(downs.empty());
  EXPECT_EQ(downs[0].hwnd, owner);
  SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, 0);
  PumpFor(200);
  EXPECT_EQ(ViewableOverrideRedirectWindows(nullptr), 0);
}

// Another X client: owns the CLIPBOARD selection with its own text, or asks for ours.
class ForeignClient {
public:
  ForeignClient() : m_display(XOpenDisplay(nullptr))
  {
    if (m_display != nullptr)
      m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
  }
  ~ForeignClient()
  {
    if (m_display != nullptr)
      XCloseDisplay(m_display);
  }
  bool Valid() const { return m_display != nullptr; }

  // Asks the clipboard's owner for UTF8_STRING and waits (up to two seconds) for the answer.
  std::string Read()
  {
    Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom property = XInternAtom(m_display, "FOREIGN", False);
    XConvertSelection(m_display, clipboard, utf8, property, m_window, CurrentTime);
    XFlush(m_display);
    for (int waited = 0; waited < 2000; waited += 10) {
      while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != SelectionNotify || event.xselection.property == None)
          continue;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(m_display, m_window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data);
        std::string text(reinterpret_cast<char*>(data), count);
        XFree(data);
        return text;
      }
      usleep(10000);
    }
    return "(no answer)";
  }

  // Takes the clipboard and answers requests for `text` on a thread until destroyed.
  void Own(const std::string& text)
  {
    Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    XSetSelectionOwner(m_display, clipboard, m_window, CurrentTime);
    XFlush(m_display);
    m_serving = std::thread([this, text, clipboard] {
      Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
      while (!m_stop) {
        while (XPending(m_display)) {
          XEvent event;
          XNextEvent(m_display, &event);
          if (event.type != SelectionRequest)
            continue;
          XSelectionRequestEvent& request = event.xselectionrequest;
          XSelectionEvent reply{};
          reply.type = SelectionNotify;
          reply.requestor = request.requestor;
          reply.selection = clipboard;
          reply.target = request.target;
          reply.time = request.time;
          reply.property = None;
          if (request.target == utf8) {
            XChangeProperty(m_display, request.requestor, request.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            reply.property = request.property;
          }
          XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
          XFlush(m_display);
        }
        usleep(5000);
      }
    });
  }

  void Stop()
  {
    m_stop = true;
    if (m_serving.joinable())
      m_serving.join();
  }

private:
  Display* m_display;
  ::Window m_window = 0;
  std::thread m_serving;
  std::atomic<bool> m_stop{false};
};

std::wstring ClipboardText()
{
  std::wstring text;
  if (!OpenClipboard(nullptr))
    return L"(not open)";
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

TEST_F(X11Popups, TheClipboardIsSharedWithOtherPrograms)
{
  ForeignClient other;
  ASSERT_TRUE(other.Valid());
  // Our text for another program.
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  const wchar_t ours[] = L"C:\\Program Files\\Velmora 安装";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof ours);
  memcpy(GlobalLock(block), ours, sizeof ours);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  EXPECT_EQ(other.Read(), "C:\\Program Files\\Velmora \xE5\xAE\x89\xE8\xA3\x85");
  // Another program's text for us, once it has taken the clipboard over.
  other.Own("from elsewhere \xE4\xB8\xAD");
  EXPECT_EQ(ClipboardText(), L"from elsewhere 中");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  other.Stop();
}

}  // namespace
