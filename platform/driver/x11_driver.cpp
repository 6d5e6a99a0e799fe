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
#include "platform/driver/message_box_window.h"
#include "platform/kernel/messagebox.h"
#include "platform/driver/x11_keys.h"
#include "platform/kernel/text.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window_object.h"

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
  Atom wmProtocols, wmDeleteWindow, motifHints, netWmName, utf8String, netWmIcon, netWmState, netWmStateSkipTaskbar,
      netWmStateMaximized, netWmMoveResize, netSupportingWmCheck, netSupported, netActiveWindow, netWmWindowType,
      netWmWindowTypeNormal, netWmWindowTypeDialog;
};

// One X window for one top-level window of the layer.
struct XWin {
  ::Window xid = 0;
  HWND hwnd = nullptr;
  bool argb = false;
  GC gc = nullptr;
  XIC ic = nullptr;
  bool mapped = false;
  // Geometry the driver asked for and X has not reported back yet; reports of these are echoes.
  std::deque<RECT> requested;
  // The alpha mask last given to a layered window without a compositor.
  std::vector<char> alphaMask;
};

bool SameRect(const RECT& a, const RECT& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class X11Driver : public DisplayDriver {
public:
  explicit X11Driver(Display* display) : m_display(display)
  {
    m_screen = DefaultScreen(display);
    m_root = RootWindow(display, m_screen);
    InternAtoms();
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", m_screen);
    m_compositor = XGetSelectionOwner(display, XInternAtom(display, name, False)) != 0;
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

  RECT WorkArea() const override { return ScreenRect(); }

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
    ApplyDecorations(win, s);
    ApplyTitle(win, s);
    ApplyOwner(win, s);
    ApplyShape(win, s);
    XFlush(m_display);
  }

  void WindowDestroyed(HWND hwnd) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
      return;
    m_byXid.erase(it->second.xid);
    DestroyXWin(it->second);
    m_windows.erase(it);
    XFlush(m_display);
  }

  void WindowShown(HWND hwnd, bool) override { SyncVisibility(hwnd); }

  void WindowMoved(HWND hwnd, const RECT& screenRect) override
  {
    WindowSnapshot s = Snapshot(hwnd);
    std::lock_guard<std::mutex> lock(m_mutex);
    XWin* win = Find(hwnd);
    if (win == nullptr)
      return;
    int width = std::max<LONG>(1, screenRect.right - screenRect.left);
    int height = std::max<LONG>(1, screenRect.bottom - screenRect.top);
    win->requested.push_back(screenRect);
    if (win->requested.size() > 16)
      win->requested.pop_front();
    XMoveResizeWindow(m_display, win->xid, screenRect.left, screenRect.top, width, height);
    if (s.exists)
      ApplyShape(*win, s);
    XFlush(m_display);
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
    bool wantArgb = (s.exStyle & WS_EX_LAYERED) && m_compositor && m_argbVisual != nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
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
    // The shape first: pixels put outside the current shape would be lost.
    if ((s.exStyle & WS_EX_LAYERED) && !win->argb)
      ApplyAlphaMask(*win, *s.backing, s);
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
    if (win == nullptr || !WindowManagerMoves())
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
    m_atoms.motifHints = atom("_MOTIF_WM_HINTS");
    m_atoms.netWmName = atom("_NET_WM_NAME");
    m_atoms.utf8String = atom("UTF8_STRING");
    m_atoms.netWmIcon = atom("_NET_WM_ICON");
    m_atoms.netWmState = atom("_NET_WM_STATE");
    m_atoms.netWmStateSkipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
    m_atoms.netWmStateMaximized = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    m_atoms.netWmMoveResize = atom("_NET_WM_MOVERESIZE");
    m_atoms.netSupportingWmCheck = atom("_NET_SUPPORTING_WM_CHECK");
    m_atoms.netSupported = atom("_NET_SUPPORTED");
    m_atoms.netActiveWindow = atom("_NET_ACTIVE_WINDOW");
    m_atoms.netWmWindowType = atom("_NET_WM_WINDOW_TYPE");
    m_atoms.netWmWindowTypeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    m_atoms.netWmWindowTypeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  }

  // The values of a property of 32-bit items (windows, atoms), at most `limit` of them.
  std::vector<unsigned long> ListProperty(::Window window, Atom property, Atom type, long limit)
  {
    Atom actualType;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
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

  // A window manager runs (the window named by the root's _NET_SUPPORTING_WM_CHECK names itself
  // too, so a stale property left by one that has ended does not count) and says it moves and sizes
  // windows on request (_NET_WM_MOVERESIZE among _NET_SUPPORTED).
  bool WindowManagerMoves()
  {
    auto check = ListProperty(m_root, m_atoms.netSupportingWmCheck, XA_WINDOW, 1);
    if (check.size() != 1 || ListProperty(check[0], m_atoms.netSupportingWmCheck, XA_WINDOW, 1) != check)
      return false;
    auto supported = ListProperty(m_root, m_atoms.netSupported, XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), m_atoms.netWmMoveResize) != supported.end();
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

  void CreateXWindow(XWin& win, const WindowSnapshot& s)
  {
    win.argb = (s.exStyle & WS_EX_LAYERED) && m_compositor && m_argbVisual != nullptr;
    Visual* visual = win.argb ? m_argbVisual : DefaultVisual(m_display, m_screen);
    int depth = win.argb ? 32 : DefaultDepth(m_display, m_screen);
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBackPixel | CWBorderPixel | CWColormap;
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.colormap = XCreateColormap(m_display, m_root, visual, AllocNone);
    // Short-lived popups (menus, tooltips: their classes save the bits below them) are not the
    // window manager's to place, decorate or focus.
    if ((s.style & WS_POPUP) && (s.classStyle & CS_SAVEBITS)) {
      mask |= CWOverrideRedirect;
      attributes.override_redirect = True;
    }
    int width = std::max<LONG>(1, s.rect.right - s.rect.left);
    int height = std::max<LONG>(1, s.rect.bottom - s.rect.top);
    win.xid = XCreateWindow(m_display, m_root, s.rect.left, s.rect.top, width, height, 0, depth, InputOutput, visual,
                            mask, &attributes);
    win.gc = XCreateGC(m_display, win.xid, 0, nullptr);
    Atom protocols[] = {m_atoms.wmDeleteWindow};
    XSetWMProtocols(m_display, win.xid, protocols, 1);
    // The position is the program's choice, not the window manager's.
    XSizeHints hints{};
    hints.flags = PPosition | USPosition;
    hints.x = s.rect.left;
    hints.y = s.rect.top;
    XSetWMNormalHints(m_display, win.xid, &hints);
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

  void ApplyDecorations(XWin& win, const WindowSnapshot& s)
  {
    // _MOTIF_WM_HINTS: flags (decorations), functions, decorations, input mode, status.
    long hints[5] = {2, 0, (s.style & WS_CAPTION) == WS_CAPTION ? 1 : 0, 0, 0};
    XChangeProperty(m_display, win.xid, m_atoms.motifHints, m_atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    Atom type = s.owner ? m_atoms.netWmWindowTypeDialog : m_atoms.netWmWindowTypeNormal;
    XChangeProperty(m_display, win.xid, m_atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    if (s.exStyle & WS_EX_TOOLWINDOW)
      XChangeProperty(m_display, win.xid, m_atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&m_atoms.netWmStateSkipTaskbar), 1);
  }

  void ApplyTitle(XWin& win, const WindowSnapshot& s)
  {
    std::string title = ToUtf8(s.text.c_str());
    XChangeProperty(m_display, win.xid, m_atoms.netWmName, m_atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XStoreName(m_display, win.xid, title.c_str());
  }

  void ApplyOwner(XWin& win, const WindowSnapshot& s)
  {
    if (XWin* owner = s.owner ? Find(s.owner) : nullptr)
      XSetTransientForHint(m_display, win.xid, owner->xid);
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
  // shows as nothing rather than as a dark block; pixels of its colour key are cut away too.
  void ApplyAlphaMask(XWin& win, const PixelBuffer& pixels, const WindowSnapshot& s)
  {
    if (s.hasShape)
      return;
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
    // Setting a shape clears and exposes the window again: only a changed mask is set.
    if (bits == win.alphaMask)
      return;
    win.alphaMask = bits;
    Pixmap mask = XCreateBitmapFromData(m_display, win.xid, bits.data(), width, height);
    XShapeCombineMask(m_display, win.xid, ShapeBounding, 0, 0, mask, ShapeSet);
    XFreePixmap(m_display, mask);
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
    bool show = s.visible && s.show != ShowState::Minimized;
    if (s.visible && s.show == ShowState::Minimized) {
      XIconifyWindow(m_display, win->xid, m_screen);
      win->mapped = false;
    } else if (show && !win->mapped) {
      ApplyIcon(*win, s);
      XMapRaised(m_display, win->xid);
      win->mapped = true;
      // A window activated before it was shown (ShowWindow activates first) gets the keyboard now.
      if (s.active)
        RequestFocus(*win);
    } else if (!show && win->mapped) {
      XUnmapWindow(m_display, win->xid);
      win->mapped = false;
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
    if (hwnd == nullptr)
      return;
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

  void OnConfigure(HWND hwnd, const XConfigureEvent& configure)
  {
    int x = configure.x, y = configure.y;
    {
      // Under a reparenting window manager the event is relative to the frame: ask for the truth.
      std::lock_guard<std::mutex> lock(m_mutex);
      ::Window child;
      XTranslateCoordinates(m_display, configure.window, m_root, 0, 0, &x, &y, &child);
    }
    RECT reported{x, y, x + configure.width, y + configure.height};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      XWin* win = Find(hwnd);
      if (win == nullptr)
        return;
      // An echo of a geometry the layer asked for is not news.
      for (auto it = win->requested.begin(); it != win->requested.end(); ++it) {
        if (SameRect(*it, reported)) {
          win->requested.erase(win->requested.begin(), it + 1);
          return;
        }
      }
    }
    RECT current;
    GetWindowRect(hwnd, &current);
    if (SameRect(current, reported))
      return;
    SetWindowPos(hwnd, nullptr, reported.left, reported.top, reported.right - reported.left,
                 reported.bottom - reported.top, SWP_NOZORDER | SWP_NOACTIVATE);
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
  bool m_compositor = false;
  // The request serial of the last pointer warp: pointer events older than it tell of a position
  // the program has since moved the pointer away from.
  unsigned long m_warpSerial = 0;
  bool m_releaseAfterMove = false;
  Visual* m_argbVisual = nullptr;
  XIM m_im = nullptr;
  Atoms m_atoms{};
  std::mutex m_mutex;
  std::deque<::Window> m_requestedFocus;
  std::map<HWND, XWin> m_windows;
  std::map<::Window, HWND> m_byXid;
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

}  // namespace

std::unique_ptr<DisplayDriver> CreateX11Driver()
{
  XInitThreads();
  XSetErrorHandler(&IgnoreXError);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "w32: no X display reachable at \"%s\"; using the headless driver\n", name ? name : "");
    return nullptr;
  }
  SetMessageBoxHandler(&WindowMessageBox);
  return std::make_unique<X11Driver>(display);
}

}  // namespace w32
