#pragma once
// A private Xvfb for a whole test program: the server picks a free display number itself and writes
// it to a pipe (-displayfd), and the platform layer's x11 driver connects to it on first use. Also
// a message pump that runs for a while, shell commands (xdotool) and screenshots of the screen.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win32.h"
#include "platform/tests/xvfb_server.h"

namespace xvfb {

inline pid_t g_server = -1;

inline void StopServer()
{
  if (g_server > 0) {
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    g_server = -1;
  }
}

class Environment : public ::testing::Environment {
public:
  void SetUp() override
  {
    xvfbtest::XvfbServer server;
    if (!xvfbtest::StartXvfb(&server)) return;
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("W32_DISPLAY", "x11", 1);
    g_server = server.pid;
    std::atexit(StopServer);
  }
  bool Running() const { return g_server > 0; }
};

inline Environment* g_environment =
    static_cast<Environment*>(::testing::AddGlobalTestEnvironment(new Environment));

// Runs the message loop (which also takes in X events) for a while.
inline void PumpFor(int milliseconds)
{
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

inline bool Shell(const std::string& command)
{
  return std::system(command.c_str()) == 0;
}

// The colour of screen pixels as 0xRRGGBB, from a screenshot of the root window.
class Screenshot {
public:
  explicit Screenshot(const std::string& keep = std::string())
  {
    char path[] = "/tmp/shadow-shot-XXXXXX.png";
    const int fd = mkstemps(path, 4);
    close(fd);
    m_path = path;
    if (Shell("import -window root " + m_path + " 2>/dev/null")) {
      m_surface = cairo_image_surface_create_from_png(m_path.c_str());
      if (!keep.empty()) Shell("cp " + m_path + " " + keep);
    }
  }
  ~Screenshot()
  {
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
    unlink(m_path.c_str());
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;

  bool Valid() const { return m_surface != nullptr && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
  uint32_t At(int x, int y) const
  {
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    return reinterpret_cast<uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
  }

private:
  std::string m_path;
  cairo_surface_t* m_surface = nullptr;
};

}  // namespace xvfb
