/*
 * Derives from a window's styles how it should appear on the desktop, and writes that to its X
 * window as ICCCM, Motif and freedesktop hints. It also reads back from the root what the window
 * manager and compositor offer. LookOf turns styles into a WindowLook, and ApplyLook compares it
 * with the previously sent look, sending only the hints whose fields differ (all of them when
 * `first`). ListProperty is the shared reader of 32-bit list properties behind ManagerRuns,
 * ManagerMoves, WorkArea and WmState. Every atom is interned once, in the constructor.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/user/window.h"

#include "platform/driver/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace w32 {

WindowLook LookOf(DWORD style, DWORD exStyle, bool owned, SIZE size, ::Window ownerXid)
{
  WindowLook look;
  // WS_CAPTION is two bits (WS_BORDER | WS_DLGFRAME), so a window with only WS_BORDER gets no
  // title bar.
  look.decorated = (style & WS_CAPTION) == WS_CAPTION;
  look.dialog = owned;
  // As on the taskbar of Windows: owned windows and tool windows are left out, unless they ask.
  look.skipTaskbar = ((owned || (exStyle & WS_EX_TOOLWINDOW)) && !(exStyle & WS_EX_APPWINDOW));
  look.takesFocus = !(exStyle & WS_EX_NOACTIVATE);
  // Any window without WS_THICKFRAME counts as fixed, so ApplySizeHints pins it to `size`.
  look.fixedSize = !(style & WS_THICKFRAME);
  look.size = size;
  look.transientFor = owned ? ownerXid : 0;
  return look;
}

X11Desktop::X11Desktop(Display* display, ::Window root) : m_display(display), m_root(root)
{
  auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  m_motifHints = atom("_MOTIF_WM_HINTS");
  m_netWmWindowType = atom("_NET_WM_WINDOW_TYPE");
  m_typeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
  m_typeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  m_netWmState = atom("_NET_WM_STATE");
  m_stateSkipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
  m_stateSkipPager = atom("_NET_WM_STATE_SKIP_PAGER");
  m_netSupportingWmCheck = atom("_NET_SUPPORTING_WM_CHECK");
  m_netSupported = atom("_NET_SUPPORTED");
  m_netWmMoveResize = atom("_NET_WM_MOVERESIZE");
  m_netWorkArea = atom("_NET_WORKAREA");
  m_wmState = atom("WM_STATE");
  m_netWmPid = atom("_NET_WM_PID");
}

std::vector<unsigned long> X11Desktop::ListProperty(::Window window, Atom property, Atom type, long limit)
{
  Atom actualType;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  // The limit counts 32-bit items. Xlib returns format-32 data as an array of long, so reading it
  // as unsigned long is exact. A missing property, another type or another format gives an empty
  // vector.
  if (XGetWindowProperty(m_display, window, property, 0, limit, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data)
    XFree(data);
  return values;
}

bool X11Desktop::ManagerRuns()
{
  auto check = ListProperty(m_root, m_netSupportingWmCheck, XA_WINDOW, 1);
  // The named window must carry the same property pointing at itself; with one item read from
  // each, both vectors must be equal.
  return check.size() == 1 && ListProperty(check[0], m_netSupportingWmCheck, XA_WINDOW, 1) == check;
}

bool X11Desktop::ManagerMoves()
{
  if (!ManagerRuns())
    return false;
  // At most 4096 supported atoms are read; one not among them counts as unsupported.
  auto supported = ListProperty(m_root, m_netSupported, XA_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), m_netWmMoveResize) != supported.end();
}

bool X11Desktop::CompositorRuns(int screen)
{
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen);
  // A compositor owns the selection _NET_WM_CM_S<n> for screen n, e.g. _NET_WM_CM_S0.
  return XGetSelectionOwner(m_display, XInternAtom(m_display, name, False)) != 0;
}

RECT X11Desktop::WorkArea(const RECT& screen)
{
  // Only the first desktop's four values (x, y, width, height) are read.
  auto area = ListProperty(m_root, m_netWorkArea, XA_CARDINAL, 4);
  // Without a running manager the property may be left over from one that ended, so the whole
  // screen is used.
  if (area.size() != 4 || !ManagerRuns())
    return screen;
  // Width and height become right and bottom: 0, 30, 1920, 1050 gives {0, 30, 1920, 1080}.
  RECT work{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
            static_cast<LONG>(area[1] + area[3])};
  RECT clipped{std::max(work.left, screen.left), std::max(work.top, screen.top), std::min(work.right, screen.right),
               std::min(work.bottom, screen.bottom)};
  // A work area that leaves no room is a broken hint, not a desktop.
  if (clipped.right - clipped.left < 64 || clipped.bottom - clipped.top < 64)
    return screen;
  return clipped;
}

void X11Desktop::SetAtoms(::Window window, Atom property, const std::vector<Atom>& atoms)
{
  // Xlib expects format-32 data as longs; Atom is unsigned long, so the vector's storage is passed
  // as it is.
  XChangeProperty(m_display, window, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// A mapped window's state belongs to the window manager: changes go to it as a client message.
void X11Desktop::RequestState(::Window window, bool add, Atom first, Atom second)
{
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = m_netWmState;
  event.xclient.format = 32;
  // 1 adds both atoms and 0 removes them, so skip-taskbar and skip-pager always change together.
  event.xclient.data.l[0] = add ? 1 : 0;
  event.xclient.data.l[1] = static_cast<long>(first);
  event.xclient.data.l[2] = static_cast<long>(second);
  event.xclient.data.l[3] = 1;  // a normal application
  // Sent to the root with the redirect masks so that the window manager, which selects them there,
  // receives it.
  XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Desktop::ApplyLook(::Window window, const WindowLook& look, const WindowLook& before, bool first, bool mapped)
{
  if (first || look.decorated != before.decorated) {
    // _MOTIF_WM_HINTS: flags (decorations only), functions, decorations, input mode, status.
    long hints[5] = {2, 0, look.decorated ? 1 : 0, 0, 0};
    XChangeProperty(m_display, window, m_motifHints, m_motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
  }
  if (first || look.dialog != before.dialog)
    SetAtoms(window, m_netWmWindowType, {look.dialog ? m_typeDialog : m_typeNormal});
  if (first || look.skipTaskbar != before.skipTaskbar) {
    // A new window, or one without a running manager, gets the property written directly; the
    // manager reads it when the window is mapped.
    if (mapped && !first && ManagerRuns())
      RequestState(window, look.skipTaskbar, m_stateSkipTaskbar, m_stateSkipPager);
    else if (look.skipTaskbar)
      SetAtoms(window, m_netWmState, {m_stateSkipTaskbar, m_stateSkipPager});
    else
      XDeleteProperty(m_display, window, m_netWmState);
  }
  if (first || look.takesFocus != before.takesFocus) {
    XWMHints hints{};
    // The input hint is False for WS_EX_NOACTIVATE windows, so a manager does not give them the
    // keyboard.
    hints.flags = InputHint | StateHint;
    hints.input = look.takesFocus ? True : False;
    hints.initial_state = NormalState;
    XSetWMHints(m_display, window, &hints);
  }
  if (first || look.transientFor != before.transientFor) {
    if (look.transientFor != 0)
      XSetTransientForHint(m_display, window, look.transientFor);
    else
      XDeleteProperty(m_display, window, XA_WM_TRANSIENT_FOR);
  }
  // Size changes are sent only for fixed-size windows, since only their hints carry the size.
  if (first || look.fixedSize != before.fixedSize ||
      (look.fixedSize && (look.size.cx != before.size.cx || look.size.cy != before.size.cy)))
    ApplySizeHints(window, look);
  if (first) {
    // The process id is written once, on the first application.
    long pid = static_cast<long>(getpid());
    XChangeProperty(m_display, window, m_netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
  }
}

void X11Desktop::ApplySizeHints(::Window window, const WindowLook& look)
{
  XSizeHints hints{};
  // USPosition marks the position as the program's own; StaticGravity keeps the window itself, not
  // its frame, at that position.
  hints.flags = PPosition | USPosition | PWinGravity;
  hints.win_gravity = StaticGravity;
  // A zero or negative size (e.g. 0×0) leaves only the position hints, so no fixed size is
  // imposed.
  if (look.fixedSize && look.size.cx > 0 && look.size.cy > 0) {
    hints.flags |= PMinSize | PMaxSize | PSize | USSize;
    hints.width = hints.min_width = hints.max_width = look.size.cx;
    hints.height = hints.min_height = hints.max_height = look.size.cy;
  }
  XSetWMNormalHints(m_display, window, &hints);
}

::Window X11Desktop::FrameOf(::Window window)
{
  ::Window current = window;
  // Window managers nest a client one or two windows deep; the bound guards against a broken tree.
  for (int depth = 0; depth < 16; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // If the query fails, the window itself is returned.
    if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
      return window;
    if (children)
      XFree(children);
    // The ancestor just below the root is the frame; a window directly under the root returns
    // itself.
    if (parent == 0 || parent == root)
      return current;
    current = parent;
  }
  // After 16 levels without reaching the root, the window itself is returned.
  return window;
}

long X11Desktop::WmState(::Window window)
{
  // WM_STATE has its own atom as its type; its first item is the state. A missing property gives
  // 0.
  auto state = ListProperty(window, m_wmState, m_wmState, 2);
  return state.empty() ? 0 : static_cast<long>(state[0]);
}

void X11Desktop::Iconify(::Window window, int screen)
{
  // XIconifyWindow asks the window manager through the root rather than unmapping the window.
  XIconifyWindow(m_display, window, screen);
}

}  // namespace w32
