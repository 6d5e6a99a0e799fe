// The mouse side of the paint manager: presses and releases of the three buttons, the context menu,
// the wheel, and hover and leave tracking.
//
// Every event, every focus change and every native call that sends the window a message (focus,
// capture, WM_MOUSEMOVE) may run a handler that closes the window or removes the control. After each
// of them the manager checks its liveness token before touching itself, and a control guard before
// touching the control again.
#include <memory>

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

POINT CPaintManagerUI::ClientPointOf(LPARAM lParam)
{
  return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

POINT CPaintManagerUI::ClientPointOfScreen(LPARAM lParam) const
{
  POINT pt = ClientPointOf(lParam);
  ::ScreenToClient(m_hWndPaint, &pt);
  return pt;
}

bool CPaintManagerUI::TakeNativeFocus()
{
  if (m_bNoActivate) return true;
  const std::shared_ptr<bool> alive = m_pAlive;
  ::SetFocus(m_hWndPaint);
  return *alive;
}

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN and WM_MBUTTONDOWN. The left button captures before
// the focus moves, the others after; a double click does not move the focus. The control is the
// pressed control before its event, so that deleting it in a handler clears the field again.
bool CPaintManagerUI::OnButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  const std::shared_ptr<bool> alive = m_pAlive;
  if (!TakeNativeFocus()) return false;
  if (uMsg == WM_LBUTTONDOWN && m_pRoot == nullptr) return false;
  m_ptLastMousePos = ClientPointOf(lParam);
  CControlUI* control = FindControl(m_ptLastMousePos);
  if (control == nullptr || control->GetManager() != this) return false;
  CControlGuard target(control);
  const bool left = uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK;

  // Drag and drop is not part of this build: drag mode stays off, so a drag-enabled control gets
  // its moves while pressed like any other and no picture of it is made.
  if (left) {
    SetCapture();
    if (!*alive || !target.IsAlive()) return false;
    m_pEventClick = control;
  }
  if (uMsg != WM_LBUTTONDBLCLK) {
    control->SetFocus();
    // A kill-focus or set-focus handler may have closed the window, removed the control or, for the
    // left button, let go of the press.
    if (!*alive || !target.IsAlive()) return false;
    if (left && m_pEventClick != control) return false;
  }
  if (!left) {
    SetCapture();
    if (!*alive || !target.IsAlive()) return false;
    m_pEventClick = control;
  }

  int kind = EventButtonDown;
  if (uMsg == WM_LBUTTONDBLCLK) kind = EventDoubleClick;
  else if (uMsg == WM_RBUTTONDOWN) kind = EventRightButtonDown;
  else if (uMsg == WM_MBUTTONDOWN) kind = EventMiddleButtonDown;
  TEventUI event = MakeEvent(kind, control, wParam, lParam, static_cast<WORD>(wParam));
  control->Event(event);
  return false;
}

// WM_LBUTTONUP ends the press and clears the pressed control; WM_RBUTTONUP and WM_MBUTTONUP go to the
// control under the point, which becomes the pressed control.
bool CPaintManagerUI::OnButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  const std::shared_ptr<bool> alive = m_pAlive;
  m_ptLastMousePos = ClientPointOf(lParam);
  if (uMsg == WM_LBUTTONUP) {
    if (m_pEventClick == nullptr) return false;
    ReleaseCapture();
    if (!*alive) return false;
  } else if (m_bMouseCapture) {
    ReleaseCapture();
    if (!*alive) return false;
  }

  CControlUI* control = nullptr;
  int kind = EventButtonUp;
  if (uMsg == WM_LBUTTONUP) {
    control = m_pEventClick;
    m_pEventClick = nullptr;
  } else {
    control = m_pEventClick = FindControl(m_ptLastMousePos);
    kind = uMsg == WM_RBUTTONUP ? EventRightButtonUp : EventMiddleButtonUp;
  }
  if (control == nullptr) return false;
  TEventUI event = MakeEvent(kind, control, wParam, lParam, static_cast<WORD>(wParam));
  control->Event(event);
  return false;
}

bool CPaintManagerUI::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
  if (m_pRoot == nullptr) return false;
  m_ptLastMousePos = ClientPointOfScreen(lParam);
  if (m_pEventClick == nullptr) return false;
  const std::shared_ptr<bool> alive = m_pAlive;
  ReleaseCapture();
  if (!*alive) return false;
  CControlUI* control = m_pEventClick;
  m_pEventClick = nullptr;
  if (control == nullptr) return false;
  TEventUI event = MakeEvent(EventContextMenu, control, wParam, reinterpret_cast<LPARAM>(control),
                             static_cast<WORD>(wParam));
  control->Event(event);
  return false;
}

bool CPaintManagerUI::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
  if (m_pRoot == nullptr) return false;
  const POINT pt = m_ptLastMousePos = ClientPointOfScreen(lParam);
  CControlUI* control = FindControl(pt);
  if (control == nullptr || control->GetManager() != this) return false;
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  const WPARAM scroll = MAKEWPARAM(delta < 0 ? 1 : 0, HIWORD(wParam));
  TEventUI event = MakeEvent(EventScrollWheel, control, scroll, lParam, CurrentKeyState());
  const std::shared_ptr<bool> alive = m_pAlive;
  control->Event(event);
  if (!*alive) return false;
  // Hover follows the content that scrolled under the pointer.
  ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLastMousePos.x, m_ptLastMousePos.y));
  return false;
}

// Hover tracking: enter and leave events follow the pointer while nothing is captured.
bool CPaintManagerUI::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
  if (!m_bMouseTracking) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(TRACKMOUSEEVENT);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWndPaint;
    track.dwHoverTime = TooltipDelay();
    ::TrackMouseEvent(&track);
    m_bMouseTracking = true;
  }

  const POINT pt = ClientPointOf(lParam);
  m_ptLastMousePos = pt;
  CControlUI* newHover = FindControl(pt);
  if (newHover != nullptr && newHover->GetManager() != this) return false;

  const std::shared_ptr<bool> alive = m_pAlive;
  TEventUI event = MakeEvent(0, nullptr, wParam, lParam, CurrentKeyState());
  event.mousePoint = pt;
  if (!m_bMouseCapture) {
    if (newHover != m_pEventHover && m_pEventHover != nullptr) {
      CControlUI* oldHover = m_pEventHover;
      event.kind = EventMouseLeave;
      event.sender = oldHover;
      // A snapshot: a control may leave the list (or be deleted) while it handles the event.
      CStdPtrArray needLeave(m_aNeedMouseLeaveNeeded);
      for (int i = 0; i < needLeave.GetSize(); ++i) {
        auto* control = static_cast<CControlUI*>(needLeave[i]);
        if (m_aNeedMouseLeaveNeeded.Find(control) >= 0) control->Event(event);
        if (!*alive) return false;
      }
      if (m_pEventHover == oldHover) {
        oldHover->Event(event);
        if (!*alive) return false;
        m_pEventHover = nullptr;
      }
      HideTooltip();
      newHover = FindControl(pt);
    }
    if (newHover != m_pEventHover && newHover != nullptr) {
      event.kind = EventMouseEnter;
      event.sender = newHover;
      m_pEventHover = newHover;
      newHover->Event(event);
      if (!*alive) return false;
    }
  }
  CControlUI* target = m_pEventClick != nullptr ? m_pEventClick : FindControl(pt);
  if (target != nullptr) {
    event.kind = EventMouseMove;
    event.sender = target;
    target->Event(event);
  }
  return false;
}

bool CPaintManagerUI::OnMouseHover(WPARAM wParam, LPARAM lParam)
{
  m_bMouseTracking = false;
  const POINT pt = ClientPointOf(lParam);
  CControlUI* control = FindControl(pt);
  if (control == nullptr) return false;
  if (m_pEventHover != nullptr) {
    TEventUI event = MakeEvent(EventMouseHover, m_pEventHover, wParam, lParam, CurrentKeyState());
    event.mousePoint = pt;
    const std::shared_ptr<bool> alive = m_pAlive;
    m_pEventHover->Event(event);
    if (!*alive) return true;
  }
  // The hover handler may have removed the control.
  control = FindControl(pt);
  if (control != nullptr) ShowTooltip(control);
  return true;
}

bool CPaintManagerUI::OnMouseLeave()
{
  HideTooltip();
  if (m_bMouseTracking) {
    const std::shared_ptr<bool> alive = m_pAlive;
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    RECT rcWindow = {0, 0, 0, 0};
    ::GetWindowRect(m_hWndPaint, &rcWindow);
    LPARAM where = static_cast<LPARAM>(-1);
    if (!::IsIconic(m_hWndPaint) && ::GetActiveWindow() == m_hWndPaint && ::PtInRect(&rcWindow, pt)) {
      const LRESULT hit = ::SendMessageW(m_hWndPaint, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
      if (!*alive) return false;
      if (hit == HTCLIENT) {
        ::ScreenToClient(m_hWndPaint, &pt);
        where = MAKELPARAM(pt.x, pt.y);
      }
    }
    // Tracking stays on while the move is handled, so that it does not ask for tracking again.
    ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, where);
    if (!*alive) return false;
  }
  m_bMouseTracking = false;
  return false;
}

}  // namespace SkinUI
