#pragma once
// What the x11 driver tells the window manager and the desktop about a top-level window, and what it
// reads back from them: decorations, size hints, window type and state, owner, focus model (ICCCM and
// the freedesktop window-manager hints), whether a window manager or a compositor runs, the work
// area, the frame a window manager put around a window and the window's iconic state.
//
// Every hint is sent again whenever the window's style changes; a hint that did not change is not
// sent again, since window managers redecorate (and may move) a window on every change they see.
#include <vector>

#include "platform/base/types.h"

// Last: Xlib defines macros (Status, None, ...) that the layer's headers must not see.
#include <X11/Xlib.h>

namespace w32 {

// How a top-level window should look and behave on the desktop, derived from its styles.
struct WindowLook {
  bool decorated = false;     // WS_CAPTION: a title bar and border of the window manager
  bool dialog = false;        // owned: a dialog of its owner, kept in front of it
  bool skipTaskbar = false;   // owned or tool windows are not in the taskbar or the pager
  bool takesFocus = true;     // WS_EX_NOACTIVATE windows never take the keyboard
  bool fixedSize = false;     // no WS_THICKFRAME: the window manager does not resize it
  SIZE size{0, 0};
  ::Window transientFor = 0;  // the owner's X window

  bool operator==(const WindowLook& o) const
  {
    return decorated == o.decorated && dialog == o.dialog && skipTaskbar == o.skipTaskbar &&
           takesFocus == o.takesFocus && fixedSize == o.fixedSize && transientFor == o.transientFor &&
           (!fixedSize || (size.cx == o.size.cx && size.cy == o.size.cy));
  }
  bool operator!=(const WindowLook& o) const { return !(*this == o); }
};

WindowLook LookOf(DWORD style, DWORD exStyle, bool owned, SIZE size, ::Window ownerXid);

class X11Desktop {
public:
  X11Desktop(Display* display, ::Window root);

  // A window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window that names itself too
  // (a stale property left by one that has ended does not count).
  bool ManagerRuns();
  // ... and it moves and sizes windows on request (_NET_WM_MOVERESIZE among _NET_SUPPORTED).
  bool ManagerMoves();
  bool CompositorRuns(int screen);
  // The first desktop's _NET_WORKAREA inside the screen, or the screen.
  RECT WorkArea(const RECT& screen);

  // Sends what changed between `before` and `look` (everything when `first`). `mapped`: the state
  // of a mapped window is the window manager's, which is asked to change it when one runs.
  void ApplyLook(::Window window, const WindowLook& look, const WindowLook& before, bool first, bool mapped);
  // The position is the program's choice, not the window manager's, and it is the position of the
  // window itself (static gravity), whatever frame the window manager puts around it.
  void ApplySizeHints(::Window window, const WindowLook& look);

  // The child of the root that holds the window (the window manager's frame), or the window itself.
  ::Window FrameOf(::Window window);
  // WM_STATE of the window: 1 normal, 3 iconic, 0 withdrawn or unknown.
  long WmState(::Window window);
  bool IsWmState(Atom atom) const { return atom == m_wmState; }
  void Iconify(::Window window, int screen);

  // The values of a property of 32-bit items (windows, atoms, cardinals), at most `limit` of them.
  std::vector<unsigned long> ListProperty(::Window window, Atom property, Atom type, long limit);

private:
  void SetAtoms(::Window window, Atom property, const std::vector<Atom>& atoms);
  void RequestState(::Window window, bool add, Atom first, Atom second);

  Display* m_display;
  ::Window m_root;
  Atom m_motifHints, m_netWmWindowType, m_typeNormal, m_typeDialog, m_netWmState, m_stateSkipTaskbar,
      m_stateSkipPager, m_netSupportingWmCheck, m_netSupported, m_netWmMoveResize, m_netWorkArea, m_wmState,
      m_netWmPid;
};

}  // namespace w32
