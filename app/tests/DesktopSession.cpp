/*
 * Gives each test a desktop of its own and answers questions about its windows. The constructor
 * makes a temporary home folder, starts Xvfb and opens a connection. It may then start a window
 * manager and picom, polling until each one shows on the server. m_problem is set before every
 * step, so an early return leaves the step that failed; only full success sets m_ready. The query
 * methods use the one connection, reading properties through ReadLongs and walking the window tree
 * from the root. The destructor kills the started process groups and the server, then deletes the
 * home folder.
 */
#include "DesktopSession.h"

#include "platform/tests/xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

// Last: Xlib defines macros (Status, None, ...) that the layer's headers must not see.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace VelmoraTest {

namespace {

::Display* Connection(void* connection)
{
  // The connection is kept as void*, so the class's header does not need Xlib's types or macros.
  return static_cast<::Display*>(connection);
}

// Windows come and go while the session looks at them.
int IgnoreErrors(::Display*, XErrorEvent*)
{
  // Returning 0 makes Xlib ignore errors such as a window that vanished between two calls. Xlib's
  // default handler would end the test process instead.
  return 0;
}

bool SameRect(const RECT& a, const RECT& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::vector<unsigned long> ReadLongs(::Display* display, ::Window window, const char* property, Atom type)
{
  Atom actual;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  // Asks for up to 1 << 16 items. Only format-32 data is taken; Xlib hands such data back as an
  // array of C longs. Any failure, missing property or other format gives an empty vector.
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1 << 16, False, type, &actual,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32)
    values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  // Whatever Xlib returned is freed, even when the format did not match.
  if (data) XFree(data);
  return values;
}

// What a window manager needs in its home folder to start quietly: fluxbox would otherwise ask a
// helper to set a background, which leaves a message window behind when none is installed.
void PrepareHome(const std::string& home, const std::string& manager)
{
  // Only fluxbox gets settings files. Any other manager starts with an empty home folder.
  if (manager != "fluxbox") return;
  const std::string settings = home + "/.fluxbox";
  std::system(("mkdir -p '" + settings + "'").c_str());
  std::ofstream(settings + "/init") << "session.styleOverlay: " << settings << "/overlay\n";
  std::ofstream(settings + "/overlay") << "background: none\n";
}

}  // namespace

DesktopSession::DesktopSession(const Desktop& desktop)
{
  char home[] = "/tmp/velmora-desktop-XXXXXX";
  // mkdtemp fills in the XXXXXX in place. If it fails, the session is not ready and m_problem is
  // still empty.
  if (mkdtemp(home) == nullptr) return;
  m_home = home;
  // Each step sets its message before it runs and returns early on failure. That message then
  // names the step that did not come up.
  m_problem = "Xvfb did not start";
  if (!StartServer()) return;
  // The handler is process-wide and is set before the first request on the new connection.
  XSetErrorHandler(&IgnoreErrors);
  m_connection = XOpenDisplay(m_display.c_str());
  m_problem = "no connection to " + m_display;
  if (m_connection == nullptr) return;
  const std::string manager = desktop.manager;
  if (!manager.empty()) {
    PrepareHome(m_home, manager);
    std::vector<std::string> argv = {manager};
    // xfwm4 composites by itself unless told not to; the compositor row runs picom instead.
    if (manager == "xfwm4") argv.push_back("--compositor=off");
    int pid = -1;
    m_problem = manager + " did not come up";
    // The pid is not used beyond this point. Success means the manager announced itself within 10
    // seconds, not merely that it was started.
    if (!StartProgram(argv, &pid) || !WaitFor(&DesktopSession::ManagerRuns, 10000)) return;
  }
  if (desktop.compositor) {
    int pid = -1;
    m_problem = "picom did not come up";
    // An empty configuration keeps picom from reading any user file. The xrender backend needs no
    // GL on the virtual server.
    if (!StartProgram({"picom", "--config", "/dev/null", "--backend", "xrender"}, &pid) ||
        !WaitFor(&DesktopSession::CompositorRuns, 10000))
      return;
  }
  m_problem.clear();
  // Reached only after every requested piece is up.
  m_ready = true;
}

DesktopSession::~DesktopSession()
{
  // The desktop's programs end with their server; they are not asked to end tidily first.
  for (int group : m_programs) {
    // A negative pid signals the whole process group. Each program leads its own group (see
    // StartProgram), so helpers it spawned die with it. waitpid then reaps the leader.
    kill(-group, SIGKILL);
    waitpid(group, nullptr, 0);
  }
  // Closes the session's connection before the server dies.
  KillServer();
  if (!m_home.empty()) std::system(("rm -rf '" + m_home + "'").c_str());
}

// Copies the helper's pid, pipe and display name into the session. KillServer later uses the pid
// and the pipe.
bool DesktopSession::StartServer()
{
  xvfbtest::XvfbServer server;
  if (!xvfbtest::StartXvfb(&server)) return false;
  m_server = server.pid;
  m_serverPipe = server.pipe;
  m_display = server.display;
  return true;
}

bool DesktopSession::StartProgram(const std::vector<std::string>& argv, int* pid)
{
  *pid = fork();
  if (*pid < 0) return false;
  if (*pid == 0) {
    // A new process group with the child's pid as its id is what lets the destructor kill the
    // group.
    setpgid(0, 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    // Silences the program's stdout and stderr.
    dup2(null, 2);
    setenv("DISPLAY", m_display.c_str(), 1);
    setenv("HOME", m_home.c_str(), 1);
    // Points DISPLAY, HOME and the XDG folders at this session, so no user's settings or cache are
    // read or written.
    setenv("XDG_CONFIG_HOME", (m_home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_home + "/.cache").c_str(), 1);
    // Without the caller's bus address, programs cannot reach the desktop session the tests were
    // started from.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // A failed exec ends the child with 127. The parent has already returned true, so the failure
    // only shows as the WaitFor that follows timing out.
    _exit(127);
  }
  // Recorded for the destructor.
  m_programs.push_back(*pid);
  return true;
}

bool DesktopSession::WaitFor(bool (DesktopSession::*condition)(), int milliseconds)
{
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The condition is tested before any sleep, and the deadline only after a failed test. 10000 ms
  // therefore allows about 200 checks 50 ms apart.
  while (!(this->*condition)()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void DesktopSession::KillServer()
{
  if (m_connection != nullptr) {
    XCloseDisplay(Connection(m_connection));
    m_connection = nullptr;
  }
  // Each resource is reset after release, so a test's own KillServer and the destructor's later
  // call do not act twice.
  if (m_server > 0) {
    kill(m_server, SIGKILL);
    waitpid(m_server, nullptr, 0);
    m_server = -1;
  }
  if (m_serverPipe >= 0) {
    close(m_serverPipe);
    m_serverPipe = -1;
  }
}

bool DesktopSession::Run(const std::string& command) const
{
  // DISPLAY is prefixed to the shell command so its X clients reach this server. Only a zero exit
  // status counts as success.
  return std::system(("DISPLAY=" + m_display + " " + command).c_str()) == 0;
}

bool DesktopSession::Screenshot(const std::string& path) const
{
  // import captures the root window, i.e. the whole virtual screen.
  return Run("import -window root '" + path + "' 2>/dev/null");
}

bool DesktopSession::ManagerRuns()
{
  ::Display* display = Connection(m_connection);
  auto check = ReadLongs(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  // A compliant manager puts a window id on the root, and that window's own property names itself.
  // A property left behind by a manager that has gone fails the second read, because that window
  // no longer exists.
  return check.size() == 1 && ReadLongs(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

bool DesktopSession::CompositorRuns()
{
  ::Display* display = Connection(m_connection);
  // A compositor owns the _NET_WM_CM_S0 selection for screen 0; no owner reads as 0.
  return XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != 0;
}

RECT DesktopSession::WorkArea()
{
  ::Display* display = Connection(m_connection);
  const RECT screen = {0, 0, DisplayWidth(display, 0), DisplayHeight(display, 0)};
  auto area = ReadLongs(display, DefaultRootWindow(display), "_NET_WORKAREA", XA_CARDINAL);
  // Without a running manager, or with fewer than four values, the whole screen is returned.
  // Values {0, 28, 1024, 740} give the rectangle {0, 28, 1024, 768}.
  if (area.size() < 4 || !ManagerRuns()) return screen;
  return RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
              static_cast<LONG>(area[1] + area[3])};
}

// Walks the tree from the root for the layer's windows (WM_CLASS "skinui") of a size.
void DesktopSession::Find(unsigned long window, SIZE size, bool viewable, std::vector<ServerWindow>* found)
{
  ::Display* display = Connection(m_connection);
  const ::Window root = DefaultRootWindow(display);
  ::Window rootReturn, parent, *children = nullptr;
  unsigned count = 0;
  // A window that has gone, or that cannot be queried, ends this branch quietly.
  if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    const ::Window child = children[i];
    XClassHint hint = {};
    // A match needs the instance name "skinui". Both hint strings are freed whether or not it
    // matched.
    const bool ours = XGetClassHint(display, child, &hint) && hint.res_name && std::strcmp(hint.res_name, "skinui") == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    XWindowAttributes attributes;
    if (ours && XGetWindowAttributes(display, child, &attributes) && attributes.width == size.cx &&
        attributes.height == size.cy && (!viewable || attributes.map_state == IsViewable)) {
      ServerWindow w;
      w.id = child;
      // Refresh failing means the window vanished between the two reads, so it is skipped.
      if (Refresh(&w)) found->push_back(w);
    }
    // Recursion covers matches too. The result is depth-first, with siblings in the server's
    // stacking order.
    Find(child, size, viewable, found);
  }
  if (children) XFree(children);
  (void)root;
}

bool DesktopSession::Refresh(ServerWindow* w)
{
  ::Display* display = Connection(m_connection);
  const ::Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, w->id, &attributes)) return false;
  int x = 0, y = 0;
  ::Window child;
  // Translating the window's origin to root coordinates gives its place on screen, including any
  // frame a manager put around it.
  XTranslateCoordinates(display, w->id, root, 0, 0, &x, &y, &child);
  w->rect = RECT{x, y, x + attributes.width, y + attributes.height};
  w->viewable = attributes.map_state == IsViewable;
  w->depth = attributes.depth;
  // The frame: the child of the root on the way up.
  ::Window current = w->id;
  // Climbs at most 16 parents until the parent is the root. current ends as the manager's frame,
  // or as the window itself when nothing reparented it.
  for (int depth = 0; depth < 16; ++depth) {
    ::Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) break;
    current = parent;
  }
  XWindowAttributes frame;
  if (!XGetWindowAttributes(display, current, &frame)) return false;
  // The border is counted on both sides. A frame at 10,20 of 300x200 with border 1 gives {10, 20,
  // 312, 222}.
  w->frame = RECT{frame.x, frame.y, frame.x + frame.width + 2 * frame.border_width,
                  frame.y + frame.height + 2 * frame.border_width};
  ::Window rootReturn, parent, *children = nullptr;
  unsigned count = 0;
  w->stackIndex = -1;
  // The root's children come back bottom to top, so the index is the frame's stacking position. It
  // stays -1 if the frame is not among them.
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i)
      if (children[i] == current) w->stackIndex = static_cast<int>(i);
    if (children) XFree(children);
  }
  return true;
}

bool DesktopSession::WaitForWindow(SIZE size, int milliseconds, ServerWindow* found, bool viewable, bool stable)
{
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  bool seen = false;
  ServerWindow last;
  while (std::chrono::steady_clock::now() < until) {
    std::vector<ServerWindow> windows;
    Find(DefaultRootWindow(Connection(m_connection)), size, viewable, &windows);
    if (!windows.empty()) {
      // Without `stable` the first read that finds a window wins. With it, two reads 100 ms apart
      // must agree on id and rectangle; an empty read in between starts over.
      if (!stable || (seen && windows[0].id == last.id && SameRect(windows[0].rect, last.rect))) {
        *found = windows[0];
        return true;
      }
      seen = true;
      last = windows[0];
    } else {
      seen = false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

unsigned long DesktopSession::PixelAt(POINT at)
{
  ::Display* display = Connection(m_connection);
  XImage* image = XGetImage(display, DefaultRootWindow(display), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  // One pixel is grabbed at the point and masked to its low 24 bits. A failed grab also gives 0,
  // the same as black.
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

bool DesktopSession::WaitUntilGone(SIZE size, int milliseconds)
{
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    std::vector<ServerWindow> windows;
    // Only viewable windows count, so an unmapped window counts as gone.
    Find(DefaultRootWindow(Connection(m_connection)), size, true, &windows);
    if (windows.empty()) return true;
    // The deadline is checked only after a search that found something, so at least one search
    // always runs.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::vector<unsigned long> DesktopSession::TaskbarEntries()
{
  ::Display* display = Connection(m_connection);
  std::vector<unsigned long> entries;
  for (unsigned long client : ReadLongs(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
    const auto state = Atoms(client, "_NET_WM_STATE");
    // Clients whose state carries the skip-taskbar atom are dropped; every other client counts as
    // an entry.
    if (std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR") == state.end()) entries.push_back(client);
  }
  return entries;
}

std::vector<std::string> DesktopSession::Atoms(unsigned long window, const char* property)
{
  ::Display* display = Connection(m_connection);
  std::vector<std::string> names;
  for (unsigned long atom : ReadLongs(display, window, property, XA_ATOM)) {
    char* name = XGetAtomName(display, atom);
    // An atom with no name becomes an empty string, so names stay in step with the property's
    // values.
    names.push_back(name ? name : "");
    if (name) XFree(name);
  }
  return names;
}

std::vector<unsigned long> DesktopSession::Longs(unsigned long window, const char* property)
{
  // Accepts a property of any type, as long as its format is 32.
  return ReadLongs(Connection(m_connection), window, property, AnyPropertyType);
}

bool DesktopSession::Utf8Text(unsigned long window, const char* property, std::string* text)
{
  ::Display* display = Connection(m_connection);
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  // The length is counted in 32-bit units, so up to 16384 bytes are read. The result is true only
  // for UTF8_STRING data of format 8.
  const bool ok = XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False, utf8,
                                     &actual, &format, &count, &after, &data) == Success &&
                  actual == utf8 && format == 8;
  // text is filled even when the result is false. It is empty when no data came back.
  text->assign(data != nullptr ? reinterpret_cast<char*>(data) : "", data != nullptr ? count : 0);
  if (data) XFree(data);
  return ok;
}

unsigned long DesktopSession::TransientFor(unsigned long window)
{
  ::Window owner = 0;
  // owner stays 0 when the window has no transient-for hint.
  XGetTransientForHint(Connection(m_connection), window, &owner);
  return owner;
}

}  // namespace VelmoraTest
