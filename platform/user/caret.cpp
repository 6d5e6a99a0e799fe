// The caret: state only. Windows that show a caret draw it themselves from this state.
#include "platform/user/window_object.h"

using namespace w32;

// The bitmap is ignored. A width of zero or less becomes 1 and a height of zero or less becomes
// 16. Any previous caret is replaced, and the new one starts at 0,0 with a hide count of 1, so one
// ShowCaret makes it visible.
BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
  UserGuard guard(UserLock());
  if (LookupWindow(hwnd) == nullptr)
    return FALSE;
  InputState& in = Input();
  in.caretWindow = hwnd;
  in.caretSize = SIZE{width <= 0 ? 1 : width, height <= 0 ? 16 : height};
  in.caretPos = POINT{0, 0};
  in.caretHide = 1;
  return TRUE;
}

BOOL DestroyCaret()
{
  UserGuard guard(UserLock());
  if (Input().caretWindow == nullptr)
    return FALSE;
  Input().caretWindow = nullptr;
  Input().caretHide = 1;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
  UserGuard guard(UserLock());
  InputState& in = Input();
  // A null window means the current caret's window; the count never drops below zero because a
  // show at zero fails.
  if (in.caretWindow == nullptr || (hwnd != nullptr && hwnd != in.caretWindow) || in.caretHide == 0)
    return FALSE;
  --in.caretHide;
  return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
  UserGuard guard(UserLock());
  InputState& in = Input();
  if (in.caretWindow == nullptr || (hwnd != nullptr && hwnd != in.caretWindow))
    return FALSE;
  // Hides have no limit; each needs its own ShowCaret before the caret shows again.
  ++in.caretHide;
  return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
  UserGuard guard(UserLock());
  if (Input().caretWindow == nullptr)
    return FALSE;
  Input().caretPos = POINT{x, y};
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
  UserGuard guard(UserLock());
  // The last position is returned even after the caret is destroyed.
  if (point == nullptr)
    return FALSE;
  *point = Input().caretPos;
  return TRUE;
}

UINT GetCaretBlinkTime()
{
  UserGuard guard(UserLock());
  return Input().caretBlink;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
  UserGuard guard(UserLock());
  Input().caretBlink = milliseconds;
  return TRUE;
}

namespace w32 {

// Fills state only while a caret exists; its hide count is passed on so the drawing window can
// tell whether to show it.
bool GetCaretState(CaretState* state)
{
  UserGuard guard(UserLock());
  InputState& in = Input();
  if (in.caretWindow == nullptr || state == nullptr)
    return false;
  *state = CaretState{in.caretWindow, in.caretPos, in.caretSize, in.caretHide};
  return true;
}

}  // namespace w32
