// Activation of top-level windows and the keyboard focus.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/driver/display_driver.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

using namespace w32;

HWND GetFocus()
{
  UserGuard guard(UserLock());
  return Input().focus;
}

HWND GetActiveWindow()
{
  UserGuard guard(UserLock());
  return Input().active;
}

// There is one active window for the whole layer, and it also serves as the foreground window.
HWND GetForegroundWindow()
{
  return GetActiveWindow();
}

HWND SetActiveWindow(HWND hwnd)
{
  return ActivateWindow(hwnd, WA_ACTIVE);
}

// The new root is recorded under the lock before any message is sent. Reentrant calls from the
// handlers therefore already see it, and a repeat of the same root returns early. Next the old
// window gets WM_NCACTIVATE FALSE and WM_ACTIVATE WA_INACTIVE, with the minimized flag in the high
// word. The new root is then raised in the z-order, the driver is told, and the root receives the
// activating messages. The return value is the previous window, but only if it still exists.
HWND w32::ActivateWindow(HWND hwnd, WORD how)
{
  HWND root = nullptr;
  if (hwnd != nullptr) {
    root = RootOf(hwnd);
    if (root == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  HWND previous;
  {
    UserGuard guard(UserLock());
    previous = Input().active;
    if (previous == root)
      return previous;
    Input().active = root;
  }
  if (IsWindow(previous)) {
    SendMessageW(previous, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous)), reinterpret_cast<LPARAM>(root));
  }
  if (root != nullptr && IsWindow(root)) {
    {
      UserGuard guard(UserLock());
      if (Window* w = LookupWindowQuiet(root)) {
        auto& order = TopLevelOrder();
        order.erase(std::remove(order.begin(), order.end(), root), order.end());
        // The new window is inserted below any topmost windows unless it is topmost itself. For
        // example, the order [T1 topmost, A, B] becomes [T1, B, A] when B is activated.
        auto at = order.begin();
        if (!(w->exStyle & WS_EX_TOPMOST))
          while (at != order.end() && LookupWindowQuiet(*at) && (LookupWindowQuiet(*at)->exStyle & WS_EX_TOPMOST))
            ++at;
        order.insert(at, root);
        KeepOwnedAbove(root);
      }
    }
    Driver().WindowRestacked(root);
    SendMessageW(root, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(root, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(root)), reinterpret_cast<LPARAM>(previous));
  }
  // Normally the new window took the focus in its WM_ACTIVATE; if not, the window that lost
  // activation still loses the keyboard focus.
  HWND stale = GetFocus();
  if (stale != nullptr && RootOf(stale) != GetActiveWindow()) {
    {
      UserGuard guard(UserLock());
      Input().focus = nullptr;
    }
    SendMessageW(stale, WM_KILLFOCUS, 0, 0);
  }
  Driver().ActiveWindowChanged(root);
  return IsWindow(previous) ? previous : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd)
{
  if (!IsWindow(hwnd))
    return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

// The window that had the focus on entry is what gets returned. Activating another root along the
// way can change the focus before the swap below.
HWND SetFocus(HWND hwnd)
{
  HWND original = GetFocus();
  if (hwnd != nullptr) {
    if (!IsWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Focusing a window of an inactive top-level window activates that window first.
    HWND root = RootOf(hwnd);
    if (GetActiveWindow() != root)
      SetActiveWindow(root);
  }
  HWND previous;
  {
    UserGuard guard(UserLock());
    previous = Input().focus;
    if (previous == hwnd)
      return previous;
    Input().focus = hwnd;
  }
  if (IsWindow(previous))
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // GetFocus is checked again because the WM_KILLFOCUS handler may already have moved the focus
  // elsewhere. In that case WM_SETFOCUS would be stale.
  if (hwnd != nullptr && IsWindow(hwnd) && GetFocus() == hwnd)
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(IsWindow(previous) ? previous : nullptr), 0);
  return IsWindow(original) ? original : nullptr;
}

namespace w32 {

void ActivateOtherThan(HWND hwnd)
{
  HWND next = nullptr;
  {
    UserGuard guard(UserLock());
    HWND active = Input().active;
    // Nothing happens unless the closing window, or one of its descendants, is the active one.
    if (active == nullptr || (active != hwnd && !IsChild(hwnd, active)))
      return;
    // The owner takes over when it can; otherwise the frontmost other top-level window.
    Window* w = LookupWindowQuiet(hwnd);
    auto usable = [&](HWND candidate) {
      Window* c = LookupWindowQuiet(candidate);
      return c != nullptr && candidate != hwnd && !c->destroying && (c->style & WS_VISIBLE) &&
             !(c->style & WS_DISABLED) && !(c->exStyle & WS_EX_NOACTIVATE) &&
             !((c->exStyle & WS_EX_LAYERED) && (c->exStyle & WS_EX_TRANSPARENT));
    };
    if (w != nullptr && w->owner != nullptr && usable(w->owner))
      next = w->owner;
    // TopLevelOrder runs front to back, so the first usable window is the frontmost. When none
    // qualifies, next stays null and the call deactivates everything.
    for (HWND top : TopLevelOrder())
      if (next == nullptr && usable(top))
        next = top;
  }
  SetActiveWindow(next);
}

// Clears every input reference to a window that is going away, so no later input or query is
// routed to its handle. The caret also ends up hidden.
void ForgetWindow(HWND hwnd)
{
  UserGuard guard(UserLock());
  InputState& in = Input();
  for (HWND* slot : {&in.active, &in.focus, &in.capture, &in.tracked, &in.moving, &in.lastClickWindow})
    if (*slot == hwnd)
      *slot = nullptr;
  if (in.caretWindow == hwnd) {
    in.caretWindow = nullptr;
    in.caretHide = 1;
  }
}

}  // namespace w32
