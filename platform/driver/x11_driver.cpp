// The x11 driver: every top-level window of the layer becomes a real X window that mirrors the
// window manager's state (position, size, visibility, title, icon, shape, pixels), and X input
// comes back into the layer as injected input, so the rest of the layer cannot tell it from the
// headless driver.
//
// Threads: Xlib is used under one mutex. Callbacks of the window manager first read the window's
// state (under the layer's lock) and only then take the driver's mutex; ProcessEvents takes the
// mutex only to fetch events and hands them to the layer after releasing it, so the two locks are
// never taken in the opposite order.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/cursor.h"
#include "platform/base/icon_object.h"
#include "platform/driver/display_driver.h"
#include "platform/driver/screen_reader.h"
#include "platform/driver/message_box_window.h"
#include "platform/kernel/messagebox.h"
#include "platform/driver/x11_keys.h"
#include "platform/kernel/text.h"
#include "platform/text/font_matcher.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window_object.h"

#include "platform/driver/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace w32 {

namespace {

// What the driver needs to know of a top-level window, read under the layer's lock.
struct WindowSnapshot {
  bool exists = false;
  RECT rect{0, 0, 0, 0};
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND owner = nullptr;
  std::wstring text;
  ShowState show = ShowState::Normal;
  bool visible = false;
  std::shared_ptr<PixelBuffer> backing;
  std::vector<RECT> shape;  // window region in window coordinates; empty: none
  bool hasShape = false;
  HICON icon = nullptr;
  bool active = false;
  // Pixels of this colour (0x00RRGGBB) are see-through; -1: none.
  long colorKey = -1;
  UINT classStyle = 0;
};

WindowSnapshot Snapshot(HWND hwnd)
{
  WindowSnapshot s;
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr || !IsTopLevel(w))
    return s;
  s.exists = true;
  s.rect = w->rect;
  s.style = w->style;
  s.exStyle = w->exStyle;
  s.owner = w->owner;
  s.text = w->text;
  s.show = w->show;
  s.visible = (w->style & WS_VISIBLE) != 0;
  s.backing = w->backing;
  if (auto* region = static_cast<HRGN__*>(LookupGdiObject(w->windowRegion, OBJ_REGION))) {
    s.hasShape = true;
    s.shape = region->region.Rects();
  }
  s.active = Input().active == hwnd;
  // LWA_COLORKEY and ULW_COLORKEY are the same bit.
  if ((w->exStyle & WS_EX_LAYERED) && (w->layeredFlags & 0x1)) {
    COLORREF key = w->layeredKey;
    s.colorKey = static_cast<long>((GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key));
  }
  s.classStyle = w->cls ? w->cls->style : 0;
  s.icon = w->iconBig ? w->iconBig : (w->iconSmall ? w->iconSmall : (w->cls ? w->cls->icon : nullptr));
  return s;
}

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWmName, utf8String, netWmIcon, netWmMoveResize;
};

using Clock = std::chrono::steady_clock;

// A geometry the driver asked for; a request that the server never answers stops counting after a while.
struct Request {
  RECT rect;
  Clock::time_point when;
};

// One X window for one top-level window of the layer.
struct XWin {
  ::Window xid = 0;
  HWND hwnd = nullptr;
  bool argb = false;
  // Override-redirect: short-lived popups and windows that only show (shadows) are not managed.
  bool popup = false;
  // An unmanaged window that keeps its place in front of its owner (a shadow).
  bool follower = false;
  GC gc = nullptr;
  XIC ic = nullptr;
  // The program wants the window on the screen (mapped, or iconic under a window manager).
  bool mapped = false;
  bool iconic = false;
  // The window manager's frame around the window (a child of the root), or 0.
  ::Window frame = 0;
  // What the desktop was last told about the window.
  WindowLook look;
  // The window's geometry on the server as far as the driver knows: what it asked for last or what
  // the server reported last. A move of the layer's window to this geometry is not sent again, so a
  // reported geometry never comes back to the server as a request.
  RECT server{0, 0, 0, 0};
  // Geometry the driver asked for and X has not reported back yet; reports of these are echoes.
  std::deque<Request> requested;
  // The alpha mask last given to a layered window without a compositor.
  std::vector<char> alphaMask;
};

bool SameRect(const RECT& a, const RECT& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class X11Driver : public DisplayDriver {
public:
  explicit X11Driver(Display* display)
      : m_display(display), m_screen(DefaultScreen(display)), m_root(RootWindow(display, m_screen)),
        m_desktop(display, m_root)
  {
    InternAtoms();
    XVisualInfo info;
    m_argbVisual = XMatchVisualInfo(display, m_screen, 32, TrueColor, &info) ? info.visual : nullptr;
    m_im = XOpenIM(display, nullptr, nullptr, nullptr);
  }

  ~X11Driver() override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_windows)
      DestroyXWin(entry.second);
    if (m_im)
      XCloseIM(m_im);
    XCloseDisplay(m_display);
  }

  const char* Name() const override { return "x11"; }

  RECT ScreenRect() const override
  {
    return RECT{0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
  }

  RECT WorkArea() const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_desktop.WorkArea(ScreenRect());
  }

  void WindowCreated(HWND hwnd) override
  {
    WindowSnapshot s = Snapshot(hwnd);
    if (!s.exists)
      return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_windows.count(hwnd))
      return;
    XWin& win = m_windows[hwnd];
    win.hwnd = hwnd;
    CreateXWindow(win, s);
    m_byXid[win.xid] = hwnd;
    ApplyLook(win, s, true);
    ApplyTitle(win, s);
    ApplyShape(win, s);
    XFlush(m_display);
  }

  void WindowStyleChanged(HWND hwnd) override
  {
    WindowSnapshot s = Snapshot(hwnd);
    if (!s.exists)
      return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (XWin* win = Find(hwnd)) {
      ApplyLook(*win, s, false);
      XFlush(m_display);
    }
  }

  void WindowDestroyed(HWND hwnd) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
      return;
    m_byXid.erase(it->second.xid);
    m_byFrame.erase(it->second.frame);
    DestroyXWin(it->second);
    m_windows.erase(it);
    XFlush(m_display);
  }

  void WindowShown(HWND hwnd, bool visible) override
  {
    SyncVisibility(hwnd);
    // The session is asked whether a screen reader runs once the first window is up, so that the
    // question never holds the window back.
    if (visible)
      StartScreenReaderProbe();
  }

  // A minimised window keeps its place on the server (the layer parks it far off the screen): it is
  // iconified instead, and put back where the layer has it when it is restored.
  void WindowMoved(HWND hwnd, const RECT& screenRect) override
  {
    WindowSnapshot s = Snapshot(hwnd);
    if (!s.exists)
      return;
    if (s.show == ShowState::Minimized) {
      SyncVisibility(hwnd);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      XWin* win = Find(hwnd);
      if (win == nullptr)
        return;
      RECT size{0, 0, std::max<LONG>(1, screenRect.right - screenRect.left),
                std::max<LONG>(1, screenRect.bottom - screenRect.top)};
      RECT wanted{screenRect.left, screenRect.top, screenRect.left + size.right, screenRect.top + size.bottom};
      if (!SameRect(wanted, win->server)) {
        // A fixed size is a size hint: the hint follows first, or the window manager refuses the size.
        ApplyLook(*win, s, false);
        win->server = wanted;
        win->requested.push_back(Request{wanted, Clock::now()});
        if (win->requested.size() > 16)
          win->requested.pop_front();
        XMoveResizeWindow(m_display, win->xid, wanted.left, wanted.top, size.right, size.bottom);
      }
      ApplyShape(*win, s);
      XFlush(m_display);
    }
    if (s.visible)
      SyncVisibility(hwnd);
  }

  // One restack can move several windows (owned windows follow their owner): the X windows take
  // the layer's whole order, raised back to front from the restacked window up.
  void WindowRestacked(HWND hwnd) override
  {
    std::vector<HWND> order;
    {
      UserGuard guard(UserLock());
      order = TopLevelOrder();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto from = std::find(order.begin(), order.end(), hwnd);
    if (from == order.end() || Find(hwnd) == nullptr)
      return;
    for (auto it = std::make_reverse_iterator(from + 1); it != order.rend(); ++it)
      if (XWin* win = Find(*it))
        XRaiseWindow(m_display, win->xid);
    for (auto it = std::make_reverse_iterator(from + 1); it != order.rend(); ++it)
      KeepWithOwner(*it);
    XFlush(m_display);
  }

  void MovePointer(POINT screenPoint) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warpSerial = NextRequest(m_display);
    XWarpPointer(m_display, 0, m_root, 0, 0, 0, 0, screenPoint.x, screenPoint.y);
    XFlush(m_display);
  }

  void WindowTextChanged(HWND hwnd) override { Reapply(hwnd, &X11Driver::ApplyTitle); }
  void WindowIconChanged(HWND hwnd) override { Reapply(hwnd, &X11Driver::ApplyIcon); }
  void WindowShapeChanged(HWND hwnd) override { Reapply(hwnd, &X11Driver::ApplyShape); }

  void WindowLayeredChanged(HWND hwnd) override
  {
    // A window that becomes layered after creation needs an ARGB visual: make its X window again.
    WindowSnapshot s = Snapshot(hwnd);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      bool wantArgb = WantsArgb(s);
      XWin* win = Find(hwnd);
      if (win == nullptr)
        return;
      if (win->argb == wantArgb) {
        // A new colour key changes what is cut away.
        if ((s.exStyle & WS_EX_LAYERED) && !win->argb && s.backing && s.backing->Valid()) {
          ApplyAlphaMask(*win, *s.backing, s);
          XFlush(m_display);
        }
        return;
      }
    }
    WindowDestroyed(hwnd);
    WindowCreated(hwnd);
    SyncVisibility(hwnd);
    WindowPixelsChanged(hwnd);
  }

  void WindowPixelsChanged(HWND hwnd) override
  {
    WindowSnapshot s = Snapshot(hwnd);
    if (!s.exists || s.backing == nullptr || !s.backing->Valid())
      return;
    std::lock_guard<std::mutex> lock(m_mutex);
    XWin* win = Find(hwnd);
    if (win == nullptr)
      return;
    // The shape first: pixels put outside the current shape would be lost. A picture cut away
    // entirely (a shadow without a compositor) is not sent at all.
    if ((s.exStyle & WS_EX_LAYERED) && !win->argb && !ApplyAlphaMask(*win, *s.backing, s)) {
      XFlush(m_display);
      return;
    }
    PutPixels(*win, *s.backing, RECT{0, 0, s.backing->width, s.backing->height});
    XFlush(m_display);
  }

  void ActiveWindowChanged(HWND hwnd) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    XWin* win = Find(hwnd);
    if (win == nullptr || !win->mapped)
      return;
    RequestFocus(*win);
    XFlush(m_display);
  }

  void CursorChanged(HCURSOR cursor) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    Cursor shape = cursor == nullptr ? BlankCursor() : FontCursor(CursorShapeOf(StandardCursorId(cursor)));
    for (auto& entry : m_windows)
      XDefineCursor(m_display, entry.second.xid, shape);
    XFlush(m_display);
  }

  bool BeginMoveSize(HWND hwnd, int hitTest, POINT screenPoint) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    XWin* win = Find(hwnd);
    // Window managers come and go, and not every one moves windows for their programs: asked
    // each time (a press on a caption is rare enough).
    if (win == nullptr || !m_desktop.ManagerMoves())
      return false;
    long direction = MoveResizeDirection(hitTest);
    if (direction < 0)
      return false;
    // A press handled late (a quick drag, a busy program) may be over already at the server: a window
    // manager asked now would start a move with the button up and leave the window where it was. The
    // layer's own loop then replays the motion and the release that are queued.
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &winX, &winY, &buttons) ||
        (buttons & Button1Mask) == 0)
      return false;
    // The window manager takes the pointer over: our implicit grab must end first.
    XUngrabPointer(m_display, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = win->xid;
    event.xclient.message_type = m_atoms.netWmMoveResize;
    event.xclient.format = 32;
    event.xclient.data.l[0] = screenPoint.x;
    event.xclient.data.l[1] = screenPoint.y;
    event.xclient.data.l[2] = direction;
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = 1;
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
    // The layer sees no button release for this press: clear its button state.
    m_releaseAfterMove = true;
    return true;
  }

  void GrabInput(HWND popup) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    XWin* win = popup != nullptr ? Find(popup) : nullptr;
    if (win == nullptr) {
      XUngrabPointer(m_display, CurrentTime);
      XUngrabKeyboard(m_display, CurrentTime);
      XFlush(m_display);
      return;
    }
    // The popup was mapped just now; a grab needs it viewable, which a round trip ensures.
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    for (int attempt = 0; attempt < 20; ++attempt) {
      XSync(m_display, False);
      if (XGrabPointer(m_display, win->xid, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
          GrabSuccess)
        break;
      usleep(5000);
    }
    XGrabKeyboard(m_display, win->xid, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    XFlush(m_display);
  }

  int EventDescriptor() const override { return ConnectionNumber(m_display); }

  void ProcessEvents() override
  {
    std::vector<std::pair<XEvent, bool>> events;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (XFilterEvent(&event, 0))
          continue;
        // Serials only grow; the difference copes with their wrapping around.
        bool stale = static_cast<long>(event.xany.serial - m_warpSerial) < 0;
        events.emplace_back(event, stale);
      }
    }
    for (auto& [event, stale] : events)
      Dispatch(event, stale);
    if (m_releaseAfterMove) {
      m_releaseAfterMove = false;
      InjectButtons(MOUSEEVENTF_LEFTUP);
    }
  }

private:
  void InternAtoms()
  {
    auto atom = [this](const char* name) { return XInternAtom(m_display, name, False); };
    m_atoms.wmProtocols = atom("WM_PROTOCOLS");
    m_atoms.wmDeleteWindow = atom("WM_DELETE_WINDOW");
    m_atoms.netWmName = atom("_NET_WM_NAME");
    m_atoms.utf8String = atom("UTF8_STRING");
    m_atoms.netWmIcon = atom("_NET_WM_ICON");
    m_atoms.netWmMoveResize = atom("_NET_WM_MOVERESIZE");
  }

  // Reads the window's state (the layer's lock), then applies one aspect of it to its X window.
  void Reapply(HWND hwnd, void (X11Driver::*apply)(XWin&, const WindowSnapshot&))
  {
    WindowSnapshot s = Snapshot(hwnd);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (XWin* win = Find(hwnd)) {
      (this->*apply)(*win, s);
      XFlush(m_display);
    }
  }

  XWin* Find(HWND hwnd)
  {
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : &it->second;
  }

  HWND OwnerOf(HWND hwnd)
  {
    auto it = m_owners.find(hwnd);
    return it == m_owners.end() ? nullptr : it->second;
  }

  bool ComposesAlpha() override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_argbVisual != nullptr && m_desktop.CompositorRuns(m_screen);
  }

  // Layered windows take per-pixel alpha from an ARGB visual while a compositor runs, which can
  // start or end at any time: asked for each new window.
  bool WantsArgb(const WindowSnapshot& s) const
  {
    return (s.exStyle & WS_EX_LAYERED) && m_argbVisual != nullptr && m_desktop.CompositorRuns(m_screen);
  }

  // Short-lived popups (menus, tooltips: their classes save the bits below them) and windows that
  // take no input at all (a layered, click-through shadow) are not the window manager's to place,
  // decorate, focus or list.
  static bool IsPopup(const WindowSnapshot& s)
  {
    return ((s.style & WS_POPUP) && (s.classStyle & CS_SAVEBITS)) ||
           ((s.exStyle & WS_EX_LAYERED) && (s.exStyle & WS_EX_TRANSPARENT));
  }

  void ApplyLook(XWin& win, const WindowSnapshot& s, bool first)
  {
    m_owners[win.hwnd] = s.owner;
    if (win.popup)
      return;
    XWin* owner = s.owner ? Find(s.owner) : nullptr;
    WindowLook look = LookOf(s.style, s.exStyle, s.owner != nullptr,
                             SIZE{s.rect.right - s.rect.left, s.rect.bottom - s.rect.top}, owner ? owner->xid : 0);
    if (!first && look == win.look)
      return;
    m_desktop.ApplyLook(win.xid, look, win.look, first, win.mapped);
    win.look = look;
  }

  // A window that only shows (a shadow: owned, layered, click-through) is not managed, so the window
  // manager does not restack it with its owner: it is put right in front of its owner's frame, where
  // an owned window lies, each time that frame changes its place.
  void KeepWithOwner(HWND owner)
  {
    XWin* below = Find(owner);
    if (below == nullptr)
      return;
    XWindowChanges changes{};
    changes.sibling = below->frame != 0 ? below->frame : below->xid;
    changes.stack_mode = Above;
    for (auto& [hwnd, win] : m_windows)
      if (win.follower && win.mapped && !win.iconic && OwnerOf(hwnd) == owner)
        XConfigureWindow(m_display, win.xid, CWSibling | CWStackMode, &changes);
  }

  void CreateXWindow(XWin& win, const WindowSnapshot& s)
  {
    win.argb = WantsArgb(s);
    Visual* visual = win.argb ? m_argbVisual : DefaultVisual(m_display, m_screen);
    int depth = win.argb ? 32 : DefaultDepth(m_display, m_screen);
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBackPixel | CWBorderPixel | CWColormap;
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask | PropertyChangeMask;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.colormap = XCreateColormap(m_display, m_root, visual, AllocNone);
    win.popup = IsPopup(s);
    win.follower = win.popup && s.owner != nullptr && (s.exStyle & WS_EX_TRANSPARENT);
    if (win.popup) {
      mask |= CWOverrideRedirect;
      attributes.override_redirect = True;
    }
    int width = std::max<LONG>(1, s.rect.right - s.rect.left);
    int height = std::max<LONG>(1, s.rect.bottom - s.rect.top);
    win.xid = XCreateWindow(m_display, m_root, s.rect.left, s.rect.top, width, height, 0, depth, InputOutput, visual,
                            mask, &attributes);
    win.server = RECT{s.rect.left, s.rect.top, s.rect.left + width, s.rect.top + height};
    win.gc = XCreateGC(m_display, win.xid, 0, nullptr);
    Atom protocols[] = {m_atoms.wmDeleteWindow};
    XSetWMProtocols(m_display, win.xid, protocols, 1);
    XClassHint classHint{const_cast<char*>("skinui"), const_cast<char*>("SkinUI")};
    XSetClassHint(m_display, win.xid, &classHint);
    if (m_im)
      win.ic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win.xid,
                         XNFocusWindow, win.xid, nullptr);
    if (s.exStyle & WS_EX_TRANSPARENT) {
      // Click-through: an empty input shape.
      XShapeCombineRectangles(m_display, win.xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
  }

  void DestroyXWin(XWin& win)
  {
    if (win.ic)
      XDestroyIC(win.ic);
    if (win.gc)
      XFreeGC(m_display, win.gc);
    XDestroyWindow(m_display, win.xid);
  }

  void ApplyTitle(XWin& win, const WindowSnapshot& s)
  {
    std::string title = ToUtf8(s.text.c_str());
    XChangeProperty(m_display, win.xid, m_atoms.netWmName, m_atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XStoreName(m_display, win.xid, title.c_str());
  }

  void ApplyIcon(XWin& win, const WindowSnapshot& s)
  {
    if (s.icon == nullptr || s.icon->width <= 0 || s.icon->pixels.empty()) {
      XDeleteProperty(m_display, win.xid, m_atoms.netWmIcon);
      return;
    }
    // _NET_WM_ICON: width, height, then non-premultiplied ARGB pixels, each in a long.
    std::vector<long> data;
    data.push_back(s.icon->width);
    data.push_back(s.icon->height);
    for (uint32_t pixel : s.icon->pixels) {
      uint32_t a = pixel >> 24;
      auto channel = [a](uint32_t c) { return a == 0 ? 0u : std::min<uint32_t>(255, c * 255 / a); };
      uint32_t r = channel((pixel >> 16) & 0xFF), g = channel((pixel >> 8) & 0xFF), b = channel(pixel & 0xFF);
      data.push_back(static_cast<long>((a << 24) | (r << 16) | (g << 8) | b));
    }
    XChangeProperty(m_display, win.xid, m_atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
  }

  void ApplyShape(XWin& win, const WindowSnapshot& s)
  {
    if (!s.hasShape) {
      if (!(s.exStyle & WS_EX_LAYERED))
        XShapeCombineMask(m_display, win.xid, ShapeBounding, 0, 0, 0, ShapeSet);
      return;
    }
    std::vector<XRectangle> rects;
    for (const RECT& r : s.shape)
      rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                 static_cast<unsigned short>(r.right - r.left), static_cast<unsigned short>(r.bottom - r.top)});
    XShapeCombineRectangles(m_display, win.xid, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, YXBanded);
  }

  // Without a compositor a layered window is cut to its mostly opaque pixels, so that a soft shadow
  // shows as nothing rather than as a dark block; pixels of its colour key are cut away too. False
  // when nothing of the window is left to show.
  bool ApplyAlphaMask(XWin& win, const PixelBuffer& pixels, const WindowSnapshot& s)
  {
    if (s.hasShape)
      return true;
    const int width = pixels.width, height = pixels.height;
    const int bytesPerRow = (width + 7) / 8;
    std::vector<char> bits(static_cast<size_t>(bytesPerRow) * height, 0);
    auto* data = const_cast<PixelBuffer&>(pixels).data;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * pixels.stride);
      for (int x = 0; x < width; ++x)
        if ((row[x] >> 24) >= 0x80 && static_cast<long>(row[x] & 0xFFFFFF) != s.colorKey)
          bits[static_cast<size_t>(y) * bytesPerRow + x / 8] |= static_cast<char>(1 << (x % 8));
    }
    const bool shows = std::any_of(bits.begin(), bits.end(), [](char b) { return b != 0; });
    // Setting a shape clears and exposes the window again: only a changed mask is set.
    if (bits == win.alphaMask)
      return shows;
    win.alphaMask = bits;
    Pixmap mask = XCreateBitmapFromData(m_display, win.xid, bits.data(), width, height);
    XShapeCombineMask(m_display, win.xid, ShapeBounding, 0, 0, mask, ShapeSet);
    XFreePixmap(m_display, mask);
    return shows;
  }

  void PutPixels(XWin& win, PixelBuffer& pixels, const RECT& area)
  {
    Visual* visual = win.argb ? m_argbVisual : DefaultVisual(m_display, m_screen);
    int depth = win.argb ? 32 : DefaultDepth(m_display, m_screen);
    XImage* image = XCreateImage(m_display, visual, depth, ZPixmap, 0, reinterpret_cast<char*>(pixels.data),
                                 pixels.width, pixels.height, 32, pixels.stride);
    if (image == nullptr)
      return;
    XPutImage(m_display, win.xid, win.gc, image, area.left, area.top, area.left, area.top, area.right - area.left,
              area.bottom - area.top);
    image->data = nullptr;  // the pixels belong to the window's backing bitmap
    XDestroyImage(image);
  }

  void SyncVisibility(HWND hwnd)
  {
    WindowSnapshot s = Snapshot(hwnd);
    std::lock_guard<std::mutex> lock(m_mutex);
    XWin* win = Find(hwnd);
    if (win == nullptr || !s.exists)
      return;
    bool minimized = s.show == ShowState::Minimized;
    if (!s.visible) {
      if (win->mapped)
        XWithdrawWindow(m_display, win->xid, m_screen);
      win->mapped = win->iconic = false;
    } else if (!win->mapped || (win->iconic && !minimized)) {
      ApplyIcon(*win, s);
      // The window's place on the server may have been left behind while it was minimised.
      XMoveWindow(m_display, win->xid, win->server.left, win->server.top);
      XMapRaised(m_display, win->xid);
      win->mapped = true;
      win->iconic = false;
      // A window activated before it was shown (ShowWindow activates first) gets the keyboard now.
      if (s.active && !minimized)
        RequestFocus(*win);
      KeepWithOwner(win->follower ? s.owner : hwnd);
    }
    if (s.visible && minimized && !win->iconic) {
      // A window manager keeps an icon (a taskbar entry) for it; without one it just goes away.
      if (!win->popup && m_desktop.ManagerRuns())
        XIconifyWindow(m_display, win->xid, m_screen);
      else
        XUnmapWindow(m_display, win->xid);
      win->iconic = true;
    }
    XFlush(m_display);
  }

  void RequestFocus(XWin& win)
  {
    XSetInputFocus(m_display, win.xid, RevertToParent, CurrentTime);
    m_requestedFocus.push_back(win.xid);
    if (m_requestedFocus.size() > 16)
      m_requestedFocus.pop_front();
  }

  Cursor FontCursor(unsigned shape)
  {
    auto it = m_cursors.find(shape);
    if (it != m_cursors.end())
      return it->second;
    Cursor cursor = XCreateFontCursor(m_display, shape);
    m_cursors[shape] = cursor;
    return cursor;
  }

  Cursor BlankCursor()
  {
    if (m_blank == 0) {
      char none = 0;
      Pixmap empty = XCreateBitmapFromData(m_display, m_root, &none, 1, 1);
      XColor black{};
      m_blank = XCreatePixmapCursor(m_display, empty, empty, &black, &black, 0, 0);
      XFreePixmap(m_display, empty);
    }
    return m_blank;
  }

  static long MoveResizeDirection(int hitTest)
  {
    switch (hitTest) {
    case HTCAPTION: return 8;  // _NET_WM_MOVERESIZE_MOVE
    case HTTOPLEFT: return 0;
    case HTTOP: return 1;
    case HTTOPRIGHT: return 2;
    case HTRIGHT: return 3;
    case HTBOTTOMRIGHT: return 4;
    case HTBOTTOM: return 5;
    case HTBOTTOMLEFT: return 6;
    case HTLEFT: return 7;
    }
    return -1;
  }

  // ---- events into the layer ----------------------------------------------------------------

  HWND HwndOf(::Window xid)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_byXid.find(xid);
    return it == m_byXid.end() ? nullptr : it->second;
  }

  static void InjectButtons(DWORD flags, DWORD data = 0)
  {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendDisplayInput(1, &input);
  }

  static void MovePointerTo(int x, int y)
  {
    POINT current;
    GetCursorPos(&current);
    if (current.x == x && current.y == y)
      return;
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    input.mi.dx = x - current.x;
    input.mi.dy = y - current.y;
    SendDisplayInput(1, &input);
  }

  static void InjectKey(WORD vk, WORD scan, DWORD flags)
  {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    SendDisplayInput(1, &input);
  }

  // `stale`: the event happened before the program last moved the pointer itself, so the pointer
  // position it carries is out of date (windows mapped or unmapped under the pointer report it in
  // crossing events too): only what else it says counts.
  void Dispatch(XEvent& event, bool stale)
  {
    HWND hwnd = HwndOf(event.xany.window);
    if (hwnd == nullptr) {
      if (event.type == ConfigureNotify)
        OnFrameConfigure(event.xconfigure.window);
      return;
    }
    switch (event.type) {
    case Expose:
      OnExpose(hwnd, event.xexpose);
      break;
    case ConfigureNotify:
      OnConfigure(hwnd, event.xconfigure);
      break;
    case MotionNotify:
      if (!stale)
        MovePointerTo(event.xmotion.x_root, event.xmotion.y_root);
      break;
    case ButtonPress:
    case ButtonRelease:
      OnButton(event.xbutton, stale);
      break;
    case EnterNotify:
    case LeaveNotify:
      if (!stale)
        MovePointerTo(event.xcrossing.x_root, event.xcrossing.y_root);
      break;
    case KeyPress:
    case KeyRelease:
      OnKey(hwnd, event.xkey);
      break;
    case FocusIn:
      OnFocusIn(hwnd, event.xfocus);
      break;
    case ClientMessage:
      if (event.xclient.message_type == m_atoms.wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == m_atoms.wmDeleteWindow)
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case PropertyNotify:
      if (m_desktop.IsWmState(event.xproperty.atom))
        OnWmState(hwnd);
      break;
    case ReparentNotify:
      OnReparent(hwnd, event.xreparent);
      break;
    case MapNotify:
    case UnmapNotify:
      break;
    }
  }

  // The window's pixels are all in its backing bitmap: an exposed area is simply put again.
  void OnExpose(HWND hwnd, const XExposeEvent& expose)
  {
    WindowSnapshot s = Snapshot(hwnd);
    if (!s.exists || s.backing == nullptr || !s.backing->Valid())
      return;
    std::lock_guard<std::mutex> lock(m_mutex);
    XWin* win = Find(hwnd);
    if (win == nullptr)
      return;
    RECT area{expose.x, expose.y, std::min(expose.x + expose.width, s.backing->width),
              std::min(expose.y + expose.height, s.backing->height)};
    if (area.right > area.left && area.bottom > area.top)
      PutPixels(*win, *s.backing, area);
    XFlush(m_display);
  }

  // Focus given by the window system (a window manager, the user) activates the window; the echo of
  // focus the layer asked for itself does not, or two windows would take it from each other.
  void OnFocusIn(HWND hwnd, const XFocusChangeEvent& focus)
  {
    // Pointer-root focus (detail NotifyPointer and beyond) says nothing about this window.
    if ((focus.mode != NotifyNormal && focus.mode != NotifyWhileGrabbed) || focus.detail >= NotifyPointer)
      return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto echo = std::find(m_requestedFocus.begin(), m_requestedFocus.end(), focus.window);
      if (echo != m_requestedFocus.end()) {
        m_requestedFocus.erase(m_requestedFocus.begin(), echo + 1);
        return;
      }
    }
    // A disabled window (the owner of a modal box) is not activated.
    if (GetForegroundWindow() != hwnd && IsWindowEnabled(hwnd))
      SetForegroundWindow(hwnd);
  }

  // Where the window is on the screen. A window manager that moves its frame tells the window with a
  // synthetic event in root coordinates; a real event of a window inside a frame is relative to the
  // frame, and the server is asked instead.
  void OnConfigure(HWND hwnd, const XConfigureEvent& configure)
  {
    POINT at{configure.x, configure.y};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      XWin* win = Find(hwnd);
      if (win == nullptr)
        return;
      if (!configure.send_event && win->frame != 0)
        at = RootPosition(*win);
    }
    Report(hwnd, RECT{at.x, at.y, at.x + configure.width, at.y + configure.height});
  }

  // The frame moved or changed its place among the windows.
  void OnFrameConfigure(::Window frame)
  {
    HWND hwnd = nullptr;
    RECT reported{};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_byFrame.find(frame);
      XWin* win = it == m_byFrame.end() ? nullptr : Find(it->second);
      if (win == nullptr)
        return;
      hwnd = win->hwnd;
      KeepWithOwner(hwnd);
      POINT at = RootPosition(*win);
      reported = RECT{at.x, at.y, at.x + win->server.right - win->server.left, at.y + win->server.bottom - win->server.top};
      XFlush(m_display);
    }
    Report(hwnd, reported);
  }

  POINT RootPosition(const XWin& win)
  {
    int x = win.server.left, y = win.server.top;
    ::Window child;
    XTranslateCoordinates(m_display, win.xid, m_root, 0, 0, &x, &y, &child);
    return POINT{x, y};
  }

  // A window manager took the window into a frame of its own, or gave it back to the root (it ended:
  // the window stays where it is on the screen).
  void OnReparent(HWND hwnd, const XReparentEvent& reparent)
  {
    bool toRoot = reparent.parent == m_root;
    RECT reported{};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      XWin* win = Find(hwnd);
      if (win == nullptr)
        return;
      m_byFrame.erase(win->frame);
      win->frame = toRoot ? 0 : m_desktop.FrameOf(win->xid);
      if (win->frame == win->xid)
        win->frame = 0;
      if (win->frame != 0) {
        m_byFrame[win->frame] = hwnd;
        XSelectInput(m_display, win->frame, StructureNotifyMask);
      }
      KeepWithOwner(hwnd);
      XFlush(m_display);
      if (!toRoot)
        return;
      reported = RECT{reparent.x, reparent.y, reparent.x + win->server.right - win->server.left,
                      reparent.y + win->server.bottom - win->server.top};
    }
    Report(hwnd, reported);
  }

  // A geometry the server reported. The echo of a request is not news, and while later requests are
  // on their way the report is already out of date. Anything else was the window system's doing (a
  // window manager placed, moved or sized the window): the layer's window takes it, and since the
  // driver now knows the server has it, that change goes back to the server as no request at all.
  void Report(HWND hwnd, const RECT& reported)
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      XWin* win = Find(hwnd);
      if (win == nullptr)
        return;
      win->server = reported;
      auto& requested = win->requested;
      // A request the window manager answered with another geometry, or not at all, ends up here.
      const auto expired = Clock::now() - std::chrono::seconds(1);
      while (!requested.empty() && requested.front().when < expired)
        requested.pop_front();
      auto echo = std::find_if(requested.begin(), requested.end(),
                               [&](const Request& r) { return SameRect(r.rect, reported); });
      if (echo != requested.end())
        requested.erase(requested.begin(), echo + 1);
      else if (!requested.empty())
        requested.pop_front();
      if (!requested.empty())
        return;
    }
    // A minimised window's place in the layer is not on the screen.
    if (IsIconic(hwnd))
      return;
    RECT current;
    GetWindowRect(hwnd, &current);
    if (SameRect(current, reported))
      return;
    SetWindowPos(hwnd, nullptr, reported.left, reported.top, reported.right - reported.left,
                 reported.bottom - reported.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The window manager iconified or restored the window (from a taskbar, a key): the layer's window
  // follows as it would after the user's system command.
  void OnWmState(HWND hwnd)
  {
    bool iconic;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      XWin* win = Find(hwnd);
      if (win == nullptr || !win->mapped)
        return;
      // The state now, not when the event was sent: the program may have restored the window since.
      long state = m_desktop.WmState(win->xid);
      if (state != IconicState && state != NormalState)
        return;
      iconic = state == IconicState;
      if (iconic == win->iconic)
        return;
      win->iconic = iconic;
    }
    if (iconic != (IsIconic(hwnd) != FALSE))
      PostMessageW(hwnd, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
  }

  void OnButton(const XButtonEvent& button, bool stale)
  {
    if (!stale)
      MovePointerTo(button.x_root, button.y_root);
    bool down = button.type == ButtonPress;
    switch (button.button) {
    case Button1: InjectButtons(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP); break;
    case Button2: InjectButtons(down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP); break;
    case Button3: InjectButtons(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP); break;
    case Button4: if (down) InjectButtons(MOUSEEVENTF_WHEEL, WHEEL_DELTA); break;
    case Button5: if (down) InjectButtons(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA)); break;
    case 6: if (down) InjectButtons(MOUSEEVENTF_HWHEEL, static_cast<DWORD>(-WHEEL_DELTA)); break;
    case 7: if (down) InjectButtons(MOUSEEVENTF_HWHEEL, WHEEL_DELTA); break;
    }
  }

  // A key becomes its virtual key when the layer knows one for the key's unshifted symbol (the
  // layer then makes the characters, as for any keyboard); other text, such as what an input
  // method commits, arrives as characters.
  void OnKey(HWND hwnd, XKeyEvent& key)
  {
    bool down = key.type == KeyPress;
    KeySym base;
    std::string text;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      base = XLookupKeysym(&key, 0);
      if (down) {
        char buffer[64];
        KeySym keysym = 0;
        int length = 0;
        XWin* win = Find(hwnd);
        if (win != nullptr && win->ic != nullptr) {
          Status status;
          length = Xutf8LookupString(win->ic, &key, buffer, sizeof buffer - 1, &keysym, &status);
          if (status != XLookupChars && status != XLookupBoth)
            length = 0;
        } else {
          length = XLookupString(&key, buffer, sizeof buffer - 1, &keysym, nullptr);
        }
        text.assign(buffer, static_cast<size_t>(std::max(length, 0)));
      }
    }
    int vk = VirtualKeyOfKeysym(base);
    if (vk != 0) {
      InjectKey(static_cast<WORD>(vk), static_cast<WORD>(key.keycode), down ? 0 : KEYEVENTF_KEYUP);
      return;
    }
    if (!down || text.empty())
      return;
    for (wchar_t ch : std::wstring(FromUtf8(text)))
      if (ch >= 0x20) {
        InjectKey(0, static_cast<WORD>(ch), KEYEVENTF_UNICODE);
        InjectKey(0, static_cast<WORD>(ch), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
      }
  }

  Display* m_display;
  int m_screen = 0;
  ::Window m_root = 0;
  mutable X11Desktop m_desktop;
  // The request serial of the last pointer warp: pointer events older than it tell of a position
  // the program has since moved the pointer away from.
  unsigned long m_warpSerial = 0;
  bool m_releaseAfterMove = false;
  Visual* m_argbVisual = nullptr;
  XIM m_im = nullptr;
  Atoms m_atoms{};
  mutable std::mutex m_mutex;
  std::deque<::Window> m_requestedFocus;
  std::map<HWND, XWin> m_windows;
  std::map<::Window, HWND> m_byXid;
  std::map<::Window, HWND> m_byFrame;
  std::map<HWND, HWND> m_owners;
  std::map<unsigned, Cursor> m_cursors;
  Cursor m_blank = 0;
};

}  // namespace

namespace {

// Requests about windows that just went away or are not viewable yet (focus to a window a window
// manager has not mapped) fail asynchronously; Xlib's default handler would end the program.
int IgnoreXError(Display*, XErrorEvent*)
{
  return 0;
}

// The X server went away (the session ended, the server crashed): the program ends at once, as X
// clients do. Not through exit(): the thread that noticed may hold the driver's lock, which the
// driver's destructor would wait for, and the program would live on without a screen, holding its
// named objects.
int ServerGone(Display*)
{
  static const char message[] = "w32: the connection to the X server was lost\n";
  (void)!write(2, message, sizeof message - 1);
  _exit(1);
}

}  // namespace

std::unique_ptr<DisplayDriver> CreateX11Driver()
{
  XInitThreads();
  XSetErrorHandler(&IgnoreXError);
  XSetIOErrorHandler(&ServerGone);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "w32: no X display reachable at \"%s\"; using the headless driver\n", name ? name : "");
    return nullptr;
  }
  SetMessageBoxHandler(&WindowMessageBox);
  // A program on a display shows text soon: fontconfig reads its files while the program builds.
  LoadFontConfigurationInBackground();
  return std::make_unique<X11Driver>(display);
}

}  // namespace w32
