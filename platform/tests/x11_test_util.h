#pragma once
// What the x11 driver tests share: a private Xvfb for the whole test program (the driver connects to
// it on first use), a message pump that runs for a while, shell commands (xdotool), screenshots of
// the root window, and a window painted in two colours.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32.h"
#include "user_test_util.h"
#include "xvfb_server.h"

namespace x11test {

using namespace testutil;


inline pid_t g_xvfbPid = -1;

// The server outlives the layer's display driver, which is released when the program exits.
inline void StopXvfb()
{
  if (g_xvfbPid > 0) {
    kill(g_xvfbPid, SIGTERM);
    waitpid(g_xvfbPid, nullptr, 0);
  }
}

// A private Xvfb for the whole test program.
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

  bool Running() const { return g_xvfbPid > 0; }
};

inline XvfbEnvironment* g_xvfb = static_cast<XvfbEnvironment*>(::testing::AddGlobalTestEnvironment(new XvfbEnvironment));

// Runs the message loop (which also hands X events over) for a while.
inline void PumpFor(int milliseconds)
{
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
}

inline bool Shell(const std::string& command)
{
  return std::system(command.c_str()) == 0;
}

// The colour of a screen pixel as 0xRRGGBB, from a screenshot of the root window.
class Screenshot {
public:
  Screenshot()
  {
    char path[] = "/tmp/x11-shot-XXXXXX.png";
    int fd = mkstemps(path, 4);
    close(fd);
    m_path = path;
    if (Shell("import -window root " + m_path + " 2>/dev/null"))
      m_surface = cairo_image_surface_create_from_png(m_path.c_str());
  }
  ~Screenshot()
  {
    if (m_surface)
      cairo_surface_destroy(m_surface);
    unlink(m_path.c_str());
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

// A shown window that paints its client area with one colour and its top 30 pixels with another.
inline HWND MakePainted(RECT rect, COLORREF body, COLORREF band, DWORD exStyle = 0)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, rect, nullptr, exStyle);
  Handlers()[hwnd] = [body, band](HWND h, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT client;
      GetClientRect(h, &client);
      HBRUSH fill = CreateSolidBrush(body);
      FillRect(dc, &client, fill);
      DeleteObject(fill);
      RECT top{0, 0, client.right, 30};
      HBRUSH caption = CreateSolidBrush(band);
      FillRect(dc, &top, caption);
      DeleteObject(caption);
      EndPaint(h, &ps);
      *result = 0;
      return true;
    }
    return false;
  };
  UpdateWindow(hwnd);
  return hwnd;
}

class X11DriverTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!g_xvfb->Running())
      GTEST_SKIP() << "Xvfb could not be started";
    Reset();
  }
  void TearDown() override { Reset(); }
};

}  // namespace x11test
