#pragma once
// Window managers on the test program's private Xvfb, and what the server says about a window of the
// layer: where it is, the frame a window manager put around it, its properties.
#include <string>
#include <vector>

#include "x11_test_util.h"

// Last: Xlib defines macros (Status, None, ...) that the layer's headers must not see.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11test {

// Whether a window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window that names
// itself (a property left behind by one that has ended names a window that is gone).
inline bool WindowManagerRuns()
{
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return false;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  auto read = [&](::Window window) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    ::Window value = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1)
      value = *reinterpret_cast<::Window*>(data);
    if (data)
      XFree(data);
    return value;
  };
  // Asking a window that is gone is an error that Xlib would end the program for.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  ::Window named = read(DefaultRootWindow(display));
  bool runs = named != 0 && read(named) == named;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return runs;
}

// A window manager on the private server for the tests that want one, in a process group of its
// own so that its helpers go with it when it is stopped at the end of the scope. Running() is false
// when the program is not installed or does not come up.
class WindowManager {
public:
  WindowManager(const std::string& program, const std::vector<std::string>& arguments, const std::string& home = "")
  {
    if (!Shell("command -v " + program + " >/dev/null 2>&1"))
      return;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    m_pid = fork();
    if (m_pid == 0) {
      setpgid(0, 0);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      if (!home.empty())
        setenv("HOME", home.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    for (int i = 0; i < 100 && !m_running && m_pid > 0; ++i) {
      usleep(50000);
      m_running = WindowManagerRuns();
    }
  }
  ~WindowManager()
  {
    if (m_pid > 0) {
      // fluxbox may deadlock in its own SIGTERM handler (it talks to the server from the
      // handler); after two seconds the group is killed outright.
      kill(-m_pid, SIGTERM);
      bool ended = false;
      for (int i = 0; i < 40 && !ended; ++i) {
        ended = waitpid(m_pid, nullptr, WNOHANG) == m_pid;
        if (!ended)
          usleep(50000);
      }
      if (!ended) {
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      }
      // Windows it managed go back to the root window.
      usleep(200000);
    }
  }
  bool Running() const { return m_running; }
  // Ends it the hard way, as a crash would: no chance to hand its windows back.
  void Crash()
  {
    if (m_pid > 0) {
      kill(-m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }

private:
  pid_t m_pid = -1;
  bool m_running = false;
};


// fluxbox with a home folder of its own: no toolbar, and no background to set (its helper for that
// would leave a message window behind).
class Fluxbox {
public:
  Fluxbox() : m_home(MakeHome()), m_wm("fluxbox", {}, m_home) {}
  ~Fluxbox() { Shell("rm -rf " + m_home); }
  bool Running() const { return m_wm.Running(); }
  void Crash() { m_wm.Crash(); }

private:
  static std::string MakeHome()
  {
    char home[] = "/tmp/x11-test-home-XXXXXX";
    if (mkdtemp(home) == nullptr)
      return "/tmp";
    std::string settings = std::string(home) + "/.fluxbox";
    Shell("mkdir -p " + settings + " && printf 'session.styleOverlay: " + settings +
          "/overlay\\nsession.screen0.toolbar.visible: false\\n' >" + settings +
          "/init && printf 'background: none\\n' >" + settings + "/overlay");
    return home;
  }
  std::string m_home;
  WindowManager m_wm;
};

// The server's view of a top-level window of the layer, found by its title.
class ServerWindow {
public:
  explicit ServerWindow(const char* title) : m_display(XOpenDisplay(nullptr))
  {
    if (m_display != nullptr)
      m_window = Search(DefaultRootWindow(m_display), title);
  }
  ~ServerWindow()
  {
    if (m_display != nullptr)
      XCloseDisplay(m_display);
  }
  ServerWindow(const ServerWindow&) = delete;
  ServerWindow& operator=(const ServerWindow&) = delete;

  bool Found() const { return m_window != 0; }
  // The window itself on the screen.
  RECT Rect() const { return RectOf(m_window); }
  // The child of the root that holds it: a window manager's frame, or the window itself.
  RECT FrameRect() const
  {
    ::Window current = m_window;
    for (int depth = 0; depth < 16; ++depth) {
      ::Window root, parent, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
        break;
      if (children)
        XFree(children);
      if (parent == root)
        break;
      current = parent;
    }
    return RectOf(current);
  }
  bool Viewable() const
  {
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_display, m_window, &attributes) && attributes.map_state == IsViewable;
  }
  bool OverrideRedirect() const
  {
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_display, m_window, &attributes) && attributes.override_redirect;
  }
  // Names of the atoms in an atom list property.
  std::vector<std::string> Atoms(const char* property) const
  {
    std::vector<std::string> names;
    for (unsigned long atom : Longs(property, XA_ATOM)) {
      char* name = XGetAtomName(m_display, atom);
      names.push_back(name ? name : "");
      if (name)
        XFree(name);
    }
    return names;
  }
  std::vector<unsigned long> Longs(const char* property, Atom type) const
  {
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(m_display, m_window, XInternAtom(m_display, property, False), 0, 1024, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32)
      values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data)
      XFree(data);
    return values;
  }
  // A UTF-8 text property.
  std::string Text(const char* property) const
  {
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(m_display, m_window, XInternAtom(m_display, property, False), 0, 1024, False,
                           XInternAtom(m_display, "UTF8_STRING", False), &actual, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
      text.assign(reinterpret_cast<char*>(data), count);
    if (data)
      XFree(data);
    return text;
  }
  XSizeHints SizeHints() const
  {
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(m_display, m_window, &hints, &supplied);
    return hints;
  }
  ::Window Id() const { return m_window; }
  // Another window's id, for WM_TRANSIENT_FOR comparisons.
  ::Window TransientFor() const
  {
    ::Window owner = 0;
    XGetTransientForHint(m_display, m_window, &owner);
    return owner;
  }

private:
  ::Window Search(::Window window, const char* title)
  {
    char* name = nullptr;
    if (XFetchName(m_display, window, &name) && name != nullptr) {
      bool match = std::string(name) == title;
      XFree(name);
      if (match)
        return window;
    }
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(m_display, window, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == 0; ++i)
        found = Search(children[i], title);
      if (children)
        XFree(children);
    }
    return found;
  }
  RECT RectOf(::Window window) const
  {
    XWindowAttributes attributes;
    int x = 0, y = 0;
    ::Window child;
    if (window == 0 || !XGetWindowAttributes(m_display, window, &attributes))
      return RECT{0, 0, 0, 0};
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return RECT{x, y, x + attributes.width, y + attributes.height};
  }

  Display* m_display;
  ::Window m_window = 0;
};

}  // namespace x11test
