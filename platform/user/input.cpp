// Input injection and routing, capture, mouse tracking, key state, keyboard translation, caret.
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/base/cursor.h"
#include "platform/base/error.h"
#include "platform/base/rect.h"
#include "platform/driver/display_driver.h"
#include "platform/user/monitor.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

namespace w32 {

namespace {

// This limit, in milliseconds, is the one GetDoubleClickTime reports.
constexpr UINT kDoubleClickTime = 500;
// The pointer may wander up to half this size (2 pixels) on each axis before the hover timer
// restarts.
constexpr int kHoverSize = 4;

// In a key state byte, 0x80 means down and 0x01 is the toggle bit.
bool Down(const BYTE* keys, int vk)
{
  return (keys[vk & 0xFF] & 0x80) != 0;
}

WPARAM MouseKeyFlags(const BYTE* keys)
{
  WPARAM flags = 0;
  if (Down(keys, VK_LBUTTON))
    flags |= MK_LBUTTON;
  if (Down(keys, VK_RBUTTON))
    flags |= MK_RBUTTON;
  if (Down(keys, VK_MBUTTON))
    flags |= MK_MBUTTON;
  if (Down(keys, VK_SHIFT))
    flags |= MK_SHIFT;
  if (Down(keys, VK_CONTROL))
    flags |= MK_CONTROL;
  return flags;
}

// Records a key going down or up; left and right modifier keys also move the generic key.
void SetKey(BYTE* keys, int vk, bool down)
{
  // The toggle flips only on the transition from up to down, so auto-repeat leaves it alone. For
  // example, 0x00 becomes 0x81 on the press, stays 0x81 on repeats, and becomes 0x01 on release.
  auto set = [&](int key) {
    if (down) {
      if (!(keys[key] & 0x80))
        keys[key] ^= 0x01;
      keys[key] |= 0x80;
    } else {
      keys[key] &= ~0x80;
    }
  };
  set(vk & 0xFF);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT)
    set(VK_SHIFT);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL)
    set(VK_CONTROL);
  if (vk == VK_LMENU || vk == VK_RMENU)
    set(VK_MENU);
}

std::shared_ptr<ThreadQueue> QueueOf(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  return w == nullptr ? nullptr : w->queue;
}

// The client rectangle is half-open: a point on the right or bottom edge lies outside.
bool InClientArea(HWND hwnd, POINT screen)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return false;
  POINT origin = ClientScreenOrigin(hwnd);
  return screen.x >= origin.x && screen.y >= origin.y && screen.x < origin.x + w->client.right - w->client.left &&
         screen.y < origin.y + w->client.bottom - w->client.top;
}

// The window must be the one input would go to at that point, not merely one whose client
// rectangle contains it.
bool PointerOverClient(HWND hwnd, POINT cursor)
{
  bool blocked;
  return InputWindowFromPoint(cursor, &blocked) == hwnd && InClientArea(hwnd, cursor);
}

// Ends mouse tracking when the pointer is no longer over the tracked window's client area: a
// pending hover is dropped, and a requested leave is reported.
void CheckLeave()
{
  HWND tracked;
  POINT cursor;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    // Only trackers that ask for a leave or a hover are checked.
    if (in.tracked == nullptr || !(in.trackFlags & (TME_LEAVE | TME_HOVER)))
      return;
    tracked = in.tracked;
    cursor = in.cursor;
  }
  if (PointerOverClient(tracked, cursor))
    return;
  bool leave;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    // The pointer test runs without the lock. Afterwards, tracking is confirmed to still belong to
    // the same window before it is cleared.
    if (in.tracked != tracked)
      return;
    leave = (in.trackFlags & TME_LEAVE) != 0;
    in.tracked = nullptr;
    in.trackFlags = 0;
  }
  if (leave)
    PostMessageW(tracked, WM_MOUSELEAVE, 0, 0);
}

// The target is chosen in priority order. Wheel input goes to the focus window (or else the active
// one), then comes the window being dragged, then the capture window, and then the window under
// the pointer. Input for a target without a queue is dropped.
void QueueMouse(UINT message, WPARAM extra, DWORD time)
{
  HWND target;
  POINT cursor;
  WPARAM keys;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    cursor = in.cursor;
    keys = MouseKeyFlags(in.asyncKeys);
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
      keys = MAKEWPARAM(keys, extra);
      target = in.focus != nullptr ? in.focus : in.active;
    } else if (in.moving != nullptr) {
      target = in.moving;
    } else if (in.capture != nullptr) {
      target = in.capture;
    } else {
      bool blocked;
      target = InputWindowFromPoint(cursor, &blocked);
    }
  }
  auto queue = QueueOf(target);
  if (queue != nullptr)
    PostInput(queue, QueuedInput{target, message, keys, 0, cursor, time});
}

// Input from a program moves the display's pointer as well; input from the display is already there.
void MouseEvent(const MOUSEINPUT& mi, bool fromDisplay)
{
  DWORD time = mi.time != 0 ? mi.time : Now();
  RECT screen = Driver().ScreenRect();
  if (mi.dwFlags & MOUSEEVENTF_MOVE) {
    bool moved;
    POINT now;
    {
      UserGuard guard(UserLock());
      POINT& cursor = Input().cursor;
      POINT before = cursor;
      if (mi.dwFlags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute coordinates span 0..65535 across the screen and are rounded. For example, dx
        // 32768 on a 1920-wide screen gives (32768*1920+32768)/65536 = 960. The multiplication is
        // done in 64 bits so that it cannot overflow.
        cursor.x = screen.left + static_cast<LONG>((static_cast<long long>(mi.dx) * (screen.right - screen.left) + 32768) / 65536);
        cursor.y = screen.top + static_cast<LONG>((static_cast<long long>(mi.dy) * (screen.bottom - screen.top) + 32768) / 65536);
      } else {
        cursor.x += mi.dx;
        cursor.y += mi.dy;
      }
      // The right and bottom edges are exclusive, hence the -1.
      cursor.x = std::clamp(cursor.x, screen.left, screen.right - 1);
      cursor.y = std::clamp(cursor.y, screen.top, screen.bottom - 1);
      moved = cursor.x != before.x || cursor.y != before.y;
      now = cursor;
      // NoteMouseMoved expects the lock, which is held here.
      NoteMouseMoved(cursor);
    }
    if (moved && !fromDisplay)
      Driver().MovePointer(now);
    // Like real input, a move that does not change the position produces no WM_MOUSEMOVE.
    if (moved) {
      QueueMouse(WM_MOUSEMOVE, 0, time);
      CheckLeave();
    }
  }
  struct Button {
    DWORD flag;
    int vk;
    bool down;
    UINT message;
  };
  // The table is scanned in order, so one input carrying both LEFTDOWN and LEFTUP produces the
  // press before the release.
  static const Button buttons[] = {
      {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, true, WM_LBUTTONDOWN},   {MOUSEEVENTF_LEFTUP, VK_LBUTTON, false, WM_LBUTTONUP},
      {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, true, WM_RBUTTONDOWN},  {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, false, WM_RBUTTONUP},
      {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, true, WM_MBUTTONDOWN}, {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, false, WM_MBUTTONUP},
  };
  for (const Button& b : buttons)
    if (mi.dwFlags & b.flag) {
      {
        UserGuard guard(UserLock());
        SetKey(Input().asyncKeys, b.vk, b.down);
        if (b.vk == VK_LBUTTON && !b.down)
          Input().leftUpAt = Input().cursor;
      }
      QueueMouse(b.message, 0, time);
    }
  if (mi.dwFlags & MOUSEEVENTF_WHEEL)
    QueueMouse(WM_MOUSEWHEEL, static_cast<WORD>(static_cast<SHORT>(mi.mouseData)), time);
  if (mi.dwFlags & MOUSEEVENTF_HWHEEL)
    QueueMouse(WM_MOUSEHWHEEL, static_cast<WORD>(static_cast<SHORT>(mi.mouseData)), time);
}

void KeyEvent(const KEYBDINPUT& ki)
{
  bool up = (ki.dwFlags & KEYEVENTF_KEYUP) != 0;
  bool unicode = (ki.dwFlags & KEYEVENTF_UNICODE) != 0;
  // A Unicode keystroke becomes VK_PACKET and leaves the key state untouched.
  int vk = unicode ? VK_PACKET : (ki.wVk & 0xFF);
  HWND target;
  UINT message;
  LPARAM lParam;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    bool wasDown = Down(in.asyncKeys, vk);
    if (!unicode)
      SetKey(in.asyncKeys, vk, !up);
    bool alt = Down(in.asyncKeys, VK_MENU);
    bool ctrl = Down(in.asyncKeys, VK_CONTROL);
    target = in.focus;
    // Alt without Ctrl makes a system key, so AltGr combinations (Ctrl+Alt) stay ordinary keys.
    // F10 and Alt itself are always system keys.
    bool system = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
    // Without a focus window keystrokes go to the active window as system keys.
    if (target == nullptr) {
      target = in.active;
      system = true;
    }
    message = system ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    // lParam holds a repeat count of 1, the scan code in bits 16-23, Alt in bit 29, the previous
    // state in bit 30 and the transition in bit 31. For example, a second WM_KEYDOWN for a key
    // already held has bit 30 set.
    lParam = 1 | (static_cast<LPARAM>(ki.wScan & 0xFF) << 16) | (alt ? (1 << 29) : 0) |
             ((wasDown || up) ? (1 << 30) : 0) | (up ? (1u << 31) : 0);
    // The character of a VK_PACKET keystroke rides above the documented 32 bits.
    if (unicode)
      lParam |= static_cast<LPARAM>(ki.wScan) << 32;
  }
  auto queue = QueueOf(target);
  if (queue != nullptr)
    PostInput(queue, QueuedInput{target, message, static_cast<WPARAM>(vk), lParam, POINT{0, 0},
                                 ki.time != 0 ? ki.time : Now()});
}

// The rectangle of the window being moved or sized when the pointer is at `pt` (lock held).
RECT MoveRectAt(const InputState& in, POINT pt)
{
  // For example, moveRect {100,100,400,300} dragged by HTLEFT with dx +250 gives width 50. A
  // minimum width of 120 lifts that to 120, so left becomes 400-120 = 280.
  int dx = pt.x - in.moveStart.x, dy = pt.y - in.moveStart.y;
  RECT rect = in.moveRect;
  int hit = in.moveHit;
  if (hit == HTCAPTION) {
    OffsetRect(&rect, dx, dy);
    return rect;
  }
  bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  rect.left += left ? dx : 0;
  rect.right += right ? dx : 0;
  rect.top += top ? dy : 0;
  rect.bottom += bottom ? dy : 0;
  // Sizing stops at the tracking limits; the edge opposite the dragged one stays where it is.
  LONG width = std::clamp<LONG>(rect.right - rect.left, in.moveMin.cx, std::max(in.moveMin.cx, in.moveMax.cx));
  LONG height = std::clamp<LONG>(rect.bottom - rect.top, in.moveMin.cy, std::max(in.moveMin.cy, in.moveMax.cy));
  if (left)
    rect.left = rect.right - width;
  else
    rect.right = rect.left + width;
  if (top)
    rect.top = rect.bottom - height;
  else
    rect.bottom = rect.top + height;
  return rect;
}

void ApplyMove(HWND hwnd, const RECT& rect, bool finished)
{
  // Negative sizes are floored at 0. The move neither changes the z-order nor activates.
  SetWindowPos(hwnd, nullptr, rect.left, rect.top, std::max<LONG>(0, rect.right - rect.left),
               std::max<LONG>(0, rect.bottom - rect.top), SWP_NOZORDER | SWP_NOACTIVATE);
  if (finished)
    SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Moves or sizes the window that the layer is dragging for the user. While the button is held the
// pointer's latest position counts rather than the event's, so that events that arrive late or
// coalesced cannot leave the window behind; a release counts where it happened.
void TrackMove(const QueuedInput& raw)
{
  HWND hwnd;
  RECT rect;
  bool finished;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    hwnd = in.moving;
    if (hwnd == nullptr)
      return;
    // Either button's release ends the drag, and it lands at the release point.
    finished = raw.message == WM_LBUTTONUP || raw.message == WM_RBUTTONUP;
    bool held = Down(in.asyncKeys, VK_LBUTTON);
    rect = MoveRectAt(in, !finished && held ? in.cursor : raw.screen);
    if (finished)
      in.moving = nullptr;
  }
  ApplyMove(hwnd, rect, finished);
}

// A button press on a child is announced to its parent, and so on up the chain until a window with
// WS_EX_NOPARENTNOTIFY or a top-level window; each hears the point in its own client coordinates.
void NotifyParentsOfPress(HWND hwnd, UINT message, POINT screen)
{
  // The walk to the top is bounded at 64 steps.
  for (int depth = 0; depth < 64; ++depth) {
    HWND parent;
    {
      UserGuard guard(UserLock());
      Window* w = LookupWindowQuiet(hwnd);
      if (w == nullptr || w->parent == nullptr || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY))
        return;
      parent = w->parent;
    }
    POINT pt = screen;
    ScreenToClient(parent, &pt);
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(message, 0), MAKELPARAM(pt.x, pt.y));
    hwnd = parent;
  }
}

// The window that mouse input goes to after hit-testing: a window answering HTTRANSPARENT passes it
// to the window below. Null when nothing takes it, or when it went on to another thread's window.
HWND HitTestTarget(const QueuedInput& raw, bool remove, int* hit)
{
  HWND target = raw.hwnd;
  LPARAM screen = MAKELPARAM(raw.screen.x, raw.screen.y);
  for (int depth = 0; depth < 64; ++depth) {
    *hit = static_cast<int>(SendMessageW(target, WM_NCHITTEST, 0, screen));
    if (*hit != HTTRANSPARENT)
      return IsWindow(target) ? target : nullptr;
    HWND below = InputWindowBelow(target, raw.screen);
    auto queue = QueueOf(below);
    if (below == nullptr || queue == nullptr)
      return nullptr;
    if (queue != CurrentQueue()) {
      // Input is forwarded to the other thread's queue only when it is being removed. A peek must
      // not queue a duplicate.
      if (remove) {
        QueuedInput moved = raw;
        moved.hwnd = below;
        PostInput(queue, moved);
      }
      return nullptr;
    }
    target = below;
  }
  return nullptr;
}

}  // namespace

// Used right after a press starts a drag. If the button is already up, the drag ends at the
// recorded release point; otherwise it moves to the pointer's current position.
void CatchUpMove()
{
  HWND hwnd;
  RECT rect;
  bool finished;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    hwnd = in.moving;
    if (hwnd == nullptr)
      return;
    finished = !Down(in.asyncKeys, VK_LBUTTON);
    rect = MoveRectAt(in, finished ? in.leftUpAt : in.cursor);
    if (finished)
      in.moving = nullptr;
  }
  ApplyMove(hwnd, rect, finished);
}

void NoteCursor()
{
  // Windows set the cursor with SetCursor, which knows nothing of drivers; the change is noticed here.
  static std::atomic<HCURSOR> shown{nullptr};
  HCURSOR current = GetCursor();
  // The exchange makes a given cursor reach the driver only once, even when several threads notice
  // it.
  if (shown.exchange(current) != current)
    Driver().CursorChanged(current);
}

// Callers hold the lock. Any move beyond the hover rectangle restarts the hover timer from the new
// position.
void NoteMouseMoved(POINT screen)
{
  InputState& in = Input();
  if (in.tracked != nullptr && (in.trackFlags & TME_HOVER) &&
      (std::abs(screen.x - in.hoverOrigin.x) > kHoverSize / 2 || std::abs(screen.y - in.hoverOrigin.y) > kHoverSize / 2)) {
    in.hoverStart = Clock::now();
    in.hoverOrigin = screen;
  }
}

// Turns a raw queued input into the message a thread receives; false means the input was consumed
// or dropped. Key states change only when the input is removed, so GetKeyState matches the
// messages a thread has actually retrieved.
bool TranslateInput(const QueuedInput& raw, MSG* msg, bool remove)
{
  if (!IsWindow(raw.hwnd))
    return false;
  *msg = MSG{raw.hwnd, raw.message, raw.wParam, raw.lParam, raw.time, raw.screen};
  if (raw.message >= WM_KEYFIRST && raw.message <= WM_KEYLAST) {
    if (remove) {
      UserGuard guard(UserLock());
      if (raw.wParam != VK_PACKET)
        SetKey(Input().syncKeys, static_cast<int>(raw.wParam), raw.message == WM_KEYDOWN || raw.message == WM_SYSKEYDOWN);
    }
    return true;
  }
  bool moving;
  bool captured;
  {
    UserGuard guard(UserLock());
    // Input queued for the moving window, or for one of its children before the move began,
    // belongs to the move.
    moving = Input().moving != nullptr && RootOf(raw.hwnd) == Input().moving;
    captured = Input().capture == raw.hwnd;
    if (remove) {
      switch (raw.message) {
      case WM_LBUTTONDOWN: SetKey(Input().syncKeys, VK_LBUTTON, true); break;
      case WM_LBUTTONUP: SetKey(Input().syncKeys, VK_LBUTTON, false); break;
      case WM_RBUTTONDOWN: SetKey(Input().syncKeys, VK_RBUTTON, true); break;
      case WM_RBUTTONUP: SetKey(Input().syncKeys, VK_RBUTTON, false); break;
      case WM_MBUTTONDOWN: SetKey(Input().syncKeys, VK_MBUTTON, true); break;
      case WM_MBUTTONUP: SetKey(Input().syncKeys, VK_MBUTTON, false); break;
      }
    }
  }
  if (moving) {
    if (remove)
      TrackMove(raw);
    return false;
  }
  if (raw.message == WM_MOUSEWHEEL || raw.message == WM_MOUSEHWHEEL) {
    msg->lParam = MAKELPARAM(raw.screen.x, raw.screen.y);
    return true;
  }
  LPARAM screen = MAKELPARAM(raw.screen.x, raw.screen.y);
  int hit = HTCLIENT;
  // A captured window gets the input without hit-testing and is treated as client area.
  HWND hwnd = captured ? raw.hwnd : HitTestTarget(raw, remove, &hit);
  if (hwnd == nullptr || !IsWindow(hwnd))
    return false;
  msg->hwnd = hwnd;
  bool buttonDown = raw.message == WM_LBUTTONDOWN || raw.message == WM_RBUTTONDOWN || raw.message == WM_MBUTTONDOWN;
  // A press first notifies the parents, then may activate the top-level window, and can be eaten
  // by an ...ANDEAT answer.
  if (remove && buttonDown) {
    NotifyParentsOfPress(hwnd, raw.message, raw.screen);
    if (!IsWindow(hwnd))
      return false;
    HWND root = RootOf(hwnd);
    bool noActivate = (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
    if (root != GetActiveWindow() && !noActivate) {
      LRESULT answer = SendMessageW(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, raw.message));
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
        ActivateWindow(root, WA_CLICKACTIVE);
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
        return false;
    }
  }
  if (remove && !captured && IsWindow(hwnd)) {
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, raw.message));
    NoteCursor();
  }
  if (!IsWindow(hwnd))
    return false;
  UINT message = raw.message;
  if (remove && buttonDown) {
    // Non-client presses always count as double clicks. In the client area they count only when
    // the class has CS_DBLCLKS.
    bool dblclks = hit != HTCLIENT || (GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS);
    UserGuard guard(UserLock());
    InputState& in = Input();
    // For example, two WM_LBUTTONDOWNs 300 ms apart and within half the double-click size make the
    // second a WM_LBUTTONDBLCLK. Clearing lastClickWindow makes a third press start a new pair.
    bool isDouble = dblclks && in.lastClickWindow == hwnd && in.lastClickMessage == raw.message &&
                    raw.time - in.lastClickTime <= kDoubleClickTime &&
                    std::abs(raw.screen.x - in.lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                    std::abs(raw.screen.y - in.lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (isDouble) {
      // Each button's double-click message lies the same distance above its down message, so one
      // offset serves the left, right and middle buttons.
      message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      in.lastClickWindow = nullptr;
    } else {
      in.lastClickWindow = hwnd;
      in.lastClickMessage = raw.message;
      in.lastClickTime = raw.time;
      in.lastClickPoint = raw.screen;
    }
  }
  if (hit == HTCLIENT) {
    POINT pt = raw.screen;
    ScreenToClient(hwnd, &pt);
    msg->message = message;
    msg->lParam = MAKELPARAM(pt.x, pt.y);
  } else {
    // Non-client mouse messages sit in the same order as the client ones, starting at
    // WM_NCMOUSEMOVE. The hit code goes in wParam and the screen point in lParam.
    msg->message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    msg->wParam = static_cast<WPARAM>(hit);
    msg->lParam = screen;
  }
  return true;
}

// Only a tracker owned by this queue is checked. Before the hover is due, *next is lowered so that
// the caller's wait wakes in time. Removing the message clears TME_HOVER, so each TrackMouseEvent
// yields one hover at most.
bool DueHover(ThreadQueue& queue, MSG* msg, bool remove, Clock::time_point* next)
{
  HWND tracked;
  POINT cursor;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    Window* w = LookupWindowQuiet(in.tracked);
    if (w == nullptr || w->queue.get() != &queue || !(in.trackFlags & TME_HOVER))
      return false;
    auto due = in.hoverStart + std::chrono::milliseconds(in.hoverTime);
    if (Clock::now() < due) {
      *next = std::min(*next, due);
      return false;
    }
    tracked = in.tracked;
    cursor = in.cursor;
  }
  // A window that the pointer has left (or that has moved away from it) hovers no more.
  if (!PointerOverClient(tracked, cursor)) {
    CheckLeave();
    return false;
  }
  WPARAM keys;
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    if (in.tracked != tracked || !(in.trackFlags & TME_HOVER))
      return false;
    keys = MouseKeyFlags(in.syncKeys);
    if (remove)
      in.trackFlags &= ~static_cast<DWORD>(TME_HOVER);
  }
  POINT screen = cursor;
  ScreenToClient(tracked, &cursor);
  *msg = MSG{tracked, WM_MOUSEHOVER, keys, MAKELPARAM(cursor.x, cursor.y), Now(), screen};
  return true;
}

}  // namespace w32

using namespace w32;

namespace w32 {

// Input that comes from the display never moves the pointer back. Types other than mouse and
// keyboard are skipped, yet they are still counted in the result.
UINT SendDisplayInput(UINT count, const INPUT* inputs)
{
  if (inputs == nullptr)
    return 0;
  for (UINT i = 0; i < count; ++i) {
    if (inputs[i].type == INPUT_MOUSE)
      MouseEvent(inputs[i].mi, true);
    else if (inputs[i].type == INPUT_KEYBOARD)
      KeyEvent(inputs[i].ki);
  }
  return count;
}

}  // namespace w32

// The size check rejects callers built with a different INPUT layout.
UINT SendInput(UINT count, LPINPUT inputs, int size)
{
  if (inputs == nullptr || size != static_cast<int>(sizeof(INPUT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (UINT i = 0; i < count; ++i) {
    if (inputs[i].type == INPUT_MOUSE)
      MouseEvent(inputs[i].mi, false);
    else if (inputs[i].type == INPUT_KEYBOARD)
      KeyEvent(inputs[i].ki);
  }
  return count;
}

// The pointer is clamped to the screen. A WM_MOUSEMOVE is queued even when the position does not
// change.
BOOL SetCursorPos(int x, int y)
{
  RECT screen = Driver().ScreenRect();
  POINT now;
  {
    UserGuard guard(UserLock());
    Input().cursor = POINT{std::clamp<LONG>(x, screen.left, screen.right - 1), std::clamp<LONG>(y, screen.top, screen.bottom - 1)};
    now = Input().cursor;
    NoteMouseMoved(Input().cursor);
  }
  Driver().MovePointer(now);
  QueueMouse(WM_MOUSEMOVE, 0, Now());
  CheckLeave();
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
  if (point == nullptr)
    return FALSE;
  UserGuard guard(UserLock());
  *point = Input().cursor;
  return TRUE;
}

namespace {

// Moves the capture and tells the window that loses it.
HWND ChangeCapture(HWND hwnd)
{
  // WM_CAPTURECHANGED is sent after the lock is released. It goes only to a different window that
  // still exists.
  HWND previous;
  {
    UserGuard guard(UserLock());
    previous = Input().capture;
    Input().capture = hwnd;
  }
  if (previous != nullptr && previous != hwnd && IsWindow(previous))
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

}  // namespace

HWND SetCapture(HWND hwnd)
{
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return ChangeCapture(hwnd);
}

BOOL ReleaseCapture()
{
  ChangeCapture(nullptr);
  return TRUE;
}

HWND GetCapture()
{
  UserGuard guard(UserLock());
  return Input().capture;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
  if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    UserGuard guard(UserLock());
    InputState& in = Input();
    if (track->dwFlags & TME_QUERY) {
      track->hwndTrack = in.tracked;
      track->dwFlags = in.trackFlags;
      track->dwHoverTime = in.hoverTime;
      return TRUE;
    }
    if (LookupWindow(track->hwndTrack) == nullptr)
      return FALSE;
    DWORD flags = track->dwFlags & (TME_HOVER | TME_LEAVE);
    // Cancelling removes only the flags named. Tracking ends once none is left.
    if (track->dwFlags & TME_CANCEL) {
      if (in.tracked == track->hwndTrack) {
        in.trackFlags &= ~flags;
        if (in.trackFlags == 0)
          in.tracked = nullptr;
      }
      return TRUE;
    }
    // Tracking a new window drops the old window's flags without reporting a leave to it.
    if (in.tracked != track->hwndTrack)
      in.trackFlags = 0;
    in.tracked = track->hwndTrack;
    in.trackFlags |= flags;
    if (flags & TME_HOVER) {
      // HOVER_DEFAULT means 400 ms. The queue is woken so that DueHover sets a wait for the new
      // deadline.
      in.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
      in.hoverStart = Clock::now();
      in.hoverOrigin = in.cursor;
      if (auto queue = LookupWindowQuiet(in.tracked)->queue)
        queue->Wake();
    }
  }
  // Asked while the pointer is already elsewhere, hover tracking is ignored and a leave is
  // reported at once.
  CheckLeave();
  return TRUE;
}

SHORT GetKeyState(int virtualKey)
{
  UserGuard guard(UserLock());
  BYTE state = Input().syncKeys[virtualKey & 0xFF];
  // The high bit reports down and the low bit the toggle. For example, the byte 0x81 gives 0x8001,
  // which is negative as a SHORT.
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
  UserGuard guard(UserLock());
  BYTE state = Input().asyncKeys[virtualKey & 0xFF];
  // Only the down bit is reported here; the toggle is left out.
  return static_cast<SHORT>((state & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime()
{
  return kDoubleClickTime;
}
