#pragma once
// A desktop of its own for a test: a private Xvfb, a window manager with a home folder of its own and
// optionally a compositor, as a user's session would have them; and what the server says about the
// windows on it (where they are, their frames, their properties, the taskbar's client list).
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace VelmoraTest {

struct Desktop {
  const char* name;
  const char* manager;  // empty: no window manager
  bool compositor;      // picom over the window manager
};

inline void PrintTo(const Desktop& desktop, std::ostream* out)
{
  *out << desktop.name;
}

// A window of the layer on the server.
struct ServerWindow {
  unsigned long id = 0;
  RECT rect = {0, 0, 0, 0};   // the window itself on the screen
  RECT frame = {0, 0, 0, 0};  // the child of the root holding it (a window manager's frame, or itself)
  int stackIndex = -1;        // the frame's place among the root's children, back to front
  bool viewable = false;
  int depth = 0;              // 32: an ARGB visual
};

class DesktopSession {
public:
  explicit DesktopSession(const Desktop& desktop);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The server, the window manager and the compositor all came up.
  bool Ready() const { return m_ready; }
  // What did not come up.
  const std::string& Problem() const { return m_problem; }
  const std::string& Display() const { return m_display; }
  int ServerPid() const { return m_server; }
  // Kills the server as a crash would; the session's own connection is closed first.
  void KillServer();

  // Runs a shell command (xdotool, import) against this server.
  bool Run(const std::string& command) const;
  bool Screenshot(const std::string& path) const;

  // A window of the layer of this size (viewable unless `viewable` is false), found within
  // `milliseconds`; with `stable` it must show the same place in two reads 100 ms apart.
  bool WaitForWindow(SIZE size, int milliseconds, ServerWindow* found, bool viewable = true, bool stable = true);
  // The colour of a screen pixel as 0xRRGGBB.
  unsigned long PixelAt(POINT at);
  // No viewable window of the layer of this size within `milliseconds`.
  bool WaitUntilGone(SIZE size, int milliseconds);
  // The window's state now; false when it is gone.
  bool Refresh(ServerWindow* window);
  RECT WorkArea();
  bool ManagerRuns();
  bool CompositorRuns();
  // The taskbar's list (_NET_CLIENT_LIST) less the windows that ask to be left out of it.
  std::vector<unsigned long> TaskbarEntries();
  std::vector<std::string> Atoms(unsigned long window, const char* property);
  std::vector<unsigned long> Longs(unsigned long window, const char* property);
  // A UTF-8 text property and whether it has that type.
  bool Utf8Text(unsigned long window, const char* property, std::string* text);
  unsigned long TransientFor(unsigned long window);

private:
  bool StartServer();
  bool StartProgram(const std::vector<std::string>& argv, int* pid);
  bool WaitFor(bool (DesktopSession::*condition)(), int milliseconds);
  void Find(unsigned long window, SIZE size, bool viewable, std::vector<ServerWindow>* found);

  std::string m_display;
  std::string m_home;
  int m_server = -1;
  int m_serverPipe = -1;
  std::vector<int> m_programs;  // process groups of the window manager and the compositor
  void* m_connection = nullptr;
  bool m_ready = false;
  std::string m_problem;
};

}  // namespace VelmoraTest
