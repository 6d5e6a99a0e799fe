// The message side of the paint manager: window messages become control events (the mouse in
// PaintManagerMouse.cpp), notifications (synchronous and queued across threads) and the message loop.
#include <memory>

#include "skinui/access/AccessEvents.h"
#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Notifications and commands of native child windows are reflected to them at this offset.
constexpr UINT kReflectBase = 0x2000;

}  // namespace

// Builds a key-state mask from the live keyboard: GetKeyState is negative while a key or button is
// down, and Alt is reported through KeyStateAlt.
WORD CPaintManagerUI::CurrentKeyState()
{
  WORD state = 0;
  if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (::GetKeyState(VK_MENU) < 0) state |= KeyStateAlt;
  return state;
}

// Fills every event field except key. The point is the last recorded pointer position, so callers
// that know a better point (WM_SIZE, WM_SETCURSOR) overwrite it afterwards.
TEventUI CPaintManagerUI::MakeEvent(int kind, CControlUI* sender, WPARAM wParam, LPARAM lParam, WORD keyState) const
{
  TEventUI event;
  event.kind = kind;
  event.sender = sender;
  event.timestamp = ::GetTickCount();
  event.mousePoint = m_ptLastMousePos;
  event.keyState = keyState;
  event.wParam = wParam;
  event.lParam = lParam;
  return event;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
  // Without a paint window no message is handled here; false reports it as unhandled.
  if (m_hWndPaint == nullptr) return false;

  // Every event and notification below may run a handler that closes the window (and deletes this
  // manager with the window object) or removes a control: the manager checks its liveness token
  // after each call out before it touches itself again.
  const std::shared_ptr<bool> alive = m_pAlive;

  // Message filters first; one that handles the message ends processing.
  for (int i = 0; i < m_aMessageFilters.GetSize(); ++i) {
    bool handled = false;
    LRESULT result =
        static_cast<IMessageFilterUI*>(m_aMessageFilters[i])->MessageHandler(uMsg, wParam, lParam, handled);
    // A filter that closed the window has destroyed this manager: its result is still returned,
    // and no member is touched.
    if (!*alive) {
      lRes = result;
      return true;
    }
    if (!handled) continue;
    lRes = result;
    // A message taken by a filter still records where the pointer was, so GetMousePos and later
    // notifications see it. Context-menu and wheel messages carry screen coordinates; the others
    // carry client coordinates.
    switch (uMsg) {
      case WM_CONTEXTMENU:
      case WM_MOUSEWHEEL:
        m_ptLastMousePos = ClientPointOfScreen(lParam);
        break;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
        m_ptLastMousePos = ClientPointOf(lParam);
        break;
      default:
        break;
    }
    return true;
  }

  // A layered window has no system frame: non-client sizing and painting are swallowed. Activation
  // changes are answered here while the window is not minimized, so default processing does not
  // run for them.
  if (m_bLayered) {
    switch (uMsg) {
      case WM_NCCALCSIZE:
      case WM_NCPAINT:
        lRes = 0;
        return true;
      case WM_NCACTIVATE:
        if (!::IsIconic(m_hWndPaint)) {
          lRes = (wParam == 0) ? TRUE : FALSE;
          return true;
        }
        break;
      default:
        break;
    }
  }

  switch (uMsg) {
    // The wake-up that PostAsyncNotify posts. It runs delayed clean-up and queued notifications;
    // false still reports the message as unhandled.
    case WM_APP + 1:
      DrainAsyncNotify();
      return false;
    case WM_ACTIVATE:
      CAccessUI::RaiseWindow(this, LOWORD(wParam) == WA_INACTIVE ? AccessWindowDeactivated : AccessWindowActivated);
      return false;
    case WM_SETTINGCHANGE:
      // A change in the screen-reader setting may start the accessibility side.
      if (wParam == SPI_SETSCREENREADER) CAccessUI::StartIfWanted();
      return false;
    case WM_UPDATEUISTATE:
      OnUpdateUIState(wParam);
      return false;
    // Before the window goes, the hovered control gets a leave and the pressed control a
    // button-up, and the manager focus is cleared. If this window is active, keyboard focus goes
    // to its owner. One event object is reused, with kind and sender set before each call.
    // Returning false lets closing go on.
    case WM_CLOSE: {
      TEventUI event = MakeEvent(0, nullptr, 0, 0, CurrentKeyState());
      if (m_pEventHover != nullptr) {
        event.kind = EventMouseLeave;
        event.sender = m_pEventHover;
        m_pEventHover->Event(event);
        if (!*alive) return false;
      }
      if (m_pEventClick != nullptr) {
        event.kind = EventButtonUp;
        event.sender = m_pEventClick;
        m_pEventClick->Event(event);
        if (!*alive) return false;
      }
      SetFocus(nullptr);
      if (!*alive) return false;
      HWND owner = ::GetWindow(m_hWndPaint, GW_OWNER);
      if (::GetActiveWindow() == m_hWndPaint && owner != nullptr) {
        ::SetFocus(owner);
        if (!*alive) return false;
      }
      if (m_hwndTooltip != nullptr) {
        ::DestroyWindow(m_hwndTooltip);
        m_hwndTooltip = nullptr;
      }
      return false;
    }
    // Erasing is reported as done because OnPaint covers the client area from its offscreen
    // bitmap.
    case WM_ERASEBKGND:
      lRes = 1;
      return true;
    case WM_PAINT:
      return OnPaint(lRes);
    case WM_PRINTCLIENT:
      return OnPrintClient(wParam, lParam);
    // A zero size part means no limit from the manager. The maximum also caps the maximized size.
    // For example, a minimum of {400, 0} sets only the minimum tracking width.
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<LPMINMAXINFO>(lParam);
      if (m_szMinWindow.cx > 0) info->ptMinTrackSize.x = m_szMinWindow.cx;
      if (m_szMinWindow.cy > 0) info->ptMinTrackSize.y = m_szMinWindow.cy;
      if (m_szMaxWindow.cx > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = m_szMaxWindow.cx;
      if (m_szMaxWindow.cy > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = m_szMaxWindow.cy;
      return false;
    }
    // The focused control gets EventWindowSize with a zero point, since no pointer is involved.
    // The root is then flagged, so the next paint lays it out again.
    case WM_SIZE:
      if (m_pFocus != nullptr) {
        TEventUI event = MakeEvent(EventWindowSize, m_pFocus, 0, 0, 0);
        event.mousePoint = POINT{0, 0};
        m_pFocus->Event(event);
        if (!*alive) return true;
      }
      if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
      return true;
    // wParam is the window timer id. The first live record of this window with that id gets
    // EventTimer, with its local id in wParam. The loop stops at that match, so a handler that
    // edits m_aTimers is not followed into the rest of the array.
    case WM_TIMER:
      for (int i = 0; i < m_aTimers.GetSize(); ++i) {
        auto* timer = static_cast<TimerRecord*>(m_aTimers[i]);
        if (timer->hWnd == m_hWndPaint && timer->uWinTimer == LOWORD(wParam) && !timer->bKilled) {
          TEventUI event = MakeEvent(EventTimer, timer->pSender, timer->nLocalID, lParam, CurrentKeyState());
          timer->pSender->Event(event);
          break;
        }
      }
      return false;
    case WM_MOUSEHOVER:
      return OnMouseHover(wParam, lParam);
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return false;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      return false;
    // The button, menu and wheel handlers always return false, so these messages still get default
    // processing.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return OnButtonDown(uMsg, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return OnButtonUp(uMsg, wParam, lParam);
    case WM_CONTEXTMENU:
      return OnContextMenu(wParam, lParam);
    case WM_MOUSEWHEEL:
      return OnMouseWheel(wParam, lParam);
    case WM_SETFOCUS:
      // When the window regains keyboard focus, the control that already holds the manager focus
      // is told again.
      if (m_pFocus != nullptr) {
        TEventUI event = MakeEvent(EventSetFocus, m_pFocus, wParam, lParam, 0);
        m_pFocus->Event(event);
      }
      return false;
    case WM_KILLFOCUS:
      if (m_bMouseCapture) ReleaseCapture();
      return false;
    // Only client-area hits are handled, on a control that asks for cursor events. The point comes
    // from GetCursorPos because lParam carries a hit-test code, not coordinates. While captured,
    // TRUE keeps the current cursor.
    case WM_SETCURSOR: {
      if (m_pRoot == nullptr || LOWORD(lParam) != HTCLIENT) return false;
      if (m_bMouseCapture) {
        lRes = TRUE;
        return true;
      }
      POINT pt = {0, 0};
      ::GetCursorPos(&pt);
      ::ScreenToClient(m_hWndPaint, &pt);
      CControlUI* control = FindControl(pt);
      if (control == nullptr || (control->GetControlFlags() & FlagSetCursor) == 0) return false;
      TEventUI event = MakeEvent(EventSetCursor, control, wParam, lParam, CurrentKeyState());
      event.mousePoint = pt;
      control->Event(event);
      lRes = TRUE;
      return true;
    }
    case WM_KEYDOWN: {
      // The key code goes in event.key. The control that saw the key-down is remembered, so the
      // matching key-up reaches it.
      if (m_pRoot == nullptr || m_pFocus == nullptr) return false;
      TEventUI event = MakeEvent(EventKeyDown, m_pFocus, wParam, lParam, CurrentKeyState());
      event.key = static_cast<WORD>(LOWORD(wParam));
      m_pFocus->Event(event);
      // Read after the event: a focus change in the handler is followed.
      if (*alive) m_pEventKey = m_pFocus;
      return false;
    }
    case WM_KEYUP: {
      // The key-up goes to the control recorded at key-down, not to the current focus. A key-up
      // with no recorded key-down is dropped. For example, if Tab moves the focus from A to B in
      // A's handler, B is recorded and B gets the key-up.
      if (m_pRoot == nullptr || m_pEventKey == nullptr) return false;
      CControlUI* control = m_pEventKey;
      TEventUI event = MakeEvent(EventKeyUp, control, wParam, lParam, CurrentKeyState());
      event.key = static_cast<WORD>(LOWORD(wParam));
      control->Event(event);
      if (*alive) m_pEventKey = nullptr;
      return false;
    }
    case WM_CHAR: {
      if (m_pRoot == nullptr || m_pFocus == nullptr) return false;
      TEventUI event = MakeEvent(EventChar, m_pFocus, wParam, lParam, CurrentKeyState());
      // The character code in wParam is cut to one 16-bit unit.
      event.key = static_cast<WORD>(wParam);
      m_pFocus->Event(event);
      return false;
    }
    case WM_NOTIFY: {
      // The notification is reflected to the sending child window. Its answer is returned, and the
      // message counts as handled whatever the child answers.
      if (lParam == 0) return false;
      auto* header = reinterpret_cast<LPNMHDR>(lParam);
      lRes = ::SendMessageW(header->hwndFrom, kReflectBase + uMsg, wParam, lParam);
      return true;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      // Here lParam is the child window. A menu command carries 0 and is left unhandled. A zero
      // answer from the child also leaves the message unhandled.
      if (lParam == 0) return false;
      lRes = ::SendMessageW(reinterpret_cast<HWND>(lParam), kReflectBase + uMsg, wParam, lParam);
      return lRes != 0;
    }
    default:
      return false;
  }
}

// --- Notifications ---

void CPaintManagerUI::SendNotify(CControlUI* control, LPCWSTR message, WPARAM wParam, LPARAM lParam, bool async)
{
  TNotifyUI msg;
  msg.sender = control;
  msg.type = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async)
{
  // The point and time are stamped at send time, so a queued notification carries the state of its
  // sending, not of its delivery. The virtual window is filled only when virtual windows are in
  // use.
  msg.mousePoint = m_ptLastMousePos;
  msg.timestamp = ::GetTickCount();
  if (m_bUsedVirtualWnd && msg.sender != nullptr) msg.virtualWindow = msg.sender->GetVirtualWnd();

  if (!async) {
    DeliverNotify(msg);
    return;
  }
  // The queue owns a heap copy, since the caller's object may not outlive the post.
  // DrainAsyncNotify frees it after delivery.
  auto* copy = new TNotifyUI(msg);
  ::EnterCriticalSection(&m_lockAsyncNotify);
  m_aAsyncNotify.Add(copy);
  ::LeaveCriticalSection(&m_lockAsyncNotify);
  PostAsyncNotify();
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& msg)
{
  // Listeners may delete the sender or close the window (and with it this manager).
  const std::shared_ptr<bool> alive = m_pAlive;
  // The sender's own handler runs first. If a listener deleted the sender, the field is cleared,
  // so later listeners never see a dangling pointer.
  if (msg.sender != nullptr) {
    CControlGuard sender(msg.sender);
    if (msg.sender->OnNotify) msg.sender->OnNotify(&msg);
    if (!*alive) return;
    if (!sender.IsAlive()) msg.sender = nullptr;
  }
  // Listeners are iterated on a copy. Each one is checked to still be registered, so one removed
  // by an earlier listener is skipped. One added during delivery waits for the next notification.
  CStdPtrArray notifiers(m_aNotifiers);
  for (int i = 0; i < notifiers.GetSize(); ++i) {
    auto* notifier = static_cast<INotifyUI*>(notifiers[i]);
    if (m_aNotifiers.Find(notifier) < 0) continue;
    CControlGuard sender(msg.sender);
    notifier->Notify(msg);
    if (!*alive) return;
    if (msg.sender != nullptr && !sender.IsAlive()) msg.sender = nullptr;
  }
}

void CPaintManagerUI::PostAsyncNotify()
{
  ::EnterCriticalSection(&m_lockAsyncNotify);
  // At most one wake-up message is outstanding. The flag is set only when the post succeeds, so a
  // failed post is tried again by the next queued notification.
  if (!m_bAsyncNotifyPosted && m_hWndPaint != nullptr) {
    if (::PostMessageW(m_hWndPaint, WM_APP + 1, 0, 0)) m_bAsyncNotifyPosted = true;
  }
  ::LeaveCriticalSection(&m_lockAsyncNotify);
}

void CPaintManagerUI::DrainAsyncNotify()
{
  // A control's destroy handler may close the window too.
  const std::shared_ptr<bool> alive = m_pAlive;
  // Delayed deletions run first, until none are left, so notifications never reach controls
  // already marked for deletion.
  while (m_aDelayedCleanup.GetSize() > 0) {
    // Deleting a control may queue more clean-up; take the list as it is now.
    CStdPtrArray doomed(m_aDelayedCleanup);
    m_aDelayedCleanup.Empty();
    for (int i = 0; i < doomed.GetSize(); ++i) delete static_cast<CControlUI*>(doomed[i]);
    if (!*alive) return;
  }

  // The lock guards the queue only, never a listener: a listener may wait for a thread that is
  // queueing a notification, or close the window (and with it this manager and its lock).
  ::EnterCriticalSection(&m_lockAsyncNotify);
  // The flag is cleared before the queue is read. A notification queued during the loop below is
  // then either taken by the loop or posts a new wake-up.
  m_bAsyncNotifyPosted = false;
  ::LeaveCriticalSection(&m_lockAsyncNotify);
  for (;;) {
    ::EnterCriticalSection(&m_lockAsyncNotify);
    std::unique_ptr<TNotifyUI> msg;
    // One message is taken per lock hold and removed before delivery. The unique_ptr frees it once
    // it has been delivered.
    if (m_aAsyncNotify.GetSize() > 0) {
      msg.reset(static_cast<TNotifyUI*>(m_aAsyncNotify[0]));
      m_aAsyncNotify.Remove(0);
    }
    ::LeaveCriticalSection(&m_lockAsyncNotify);
    if (!msg) return;
    DeliverNotify(*msg);
    if (!*alive) return;
  }
}

void CPaintManagerUI::UsedVirtualWnd(bool used)
{
  m_bUsedVirtualWnd = used;
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier)
{
  return m_aNotifiers.Add(notifier);
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier)
{
  return m_aNotifiers.Remove(notifier);
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter)
{
  return m_aPreMessageFilters.Add(filter);
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter)
{
  return m_aPreMessageFilters.Remove(filter);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter)
{
  return m_aMessageFilters.Add(filter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter)
{
  return m_aMessageFilters.Remove(filter);
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* translateAccelerator)
{
  return m_aTranslateAccelerator.Add(translateAccelerator);
}

bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* translateAccelerator)
{
  return m_aTranslateAccelerator.Remove(translateAccelerator);
}

POINT CPaintManagerUI::GetMousePos() const
{
  return m_ptLastMousePos;
}

int CPaintManagerUI::GetHoverTime() const
{
  return m_iHoverTime;
}

void CPaintManagerUI::SetHoverTime(int time)
{
  m_iHoverTime = time;
}

bool CPaintManagerUI::IsNoActivate() const
{
  return m_bNoActivate;
}

void CPaintManagerUI::SetNoActivate(bool noActivate)
{
  m_bNoActivate = noActivate;
}

// --- Pre-translation and the message loop ---

bool CPaintManagerUI::TranslateAccelerator(LPMSG msg)
{
  const std::shared_ptr<bool> alive = m_pAlive;
  for (int i = 0; i < m_aTranslateAccelerator.GetSize(); ++i) {
    // An accelerator that answers 0 has translated the message, and later accelerators are not
    // asked.
    if (static_cast<ITranslateAccelerator*>(m_aTranslateAccelerator[i])->TranslateAccelerator(msg) == 0) return true;
    // An accelerator that closed the window has taken the message.
    if (!*alive) return true;
  }
  return false;
}

bool CPaintManagerUI::TranslateMessage(const LPMSG msg)
{
  // For a child window, every manager whose paint window is the target or one of its ancestors may
  // take the message through its accelerators. Pre-message results are ignored there, so the walk
  // goes on upward. For a top-level window, only its own manager is asked, and its pre-message
  // handler decides whether the message is consumed.
  const LONG style = ::GetWindowLongW(msg->hwnd, GWL_STYLE);
  if ((style & WS_CHILD) != 0) {
    for (HWND ancestor = ::GetParent(msg->hwnd); ancestor != nullptr; ancestor = ::GetParent(ancestor)) {
      for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
        auto* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
        HWND paint = manager->GetPaintWindow();
        if (paint != msg->hwnd && paint != ancestor) continue;
        if (manager->TranslateAccelerator(msg)) return true;
        LRESULT result = 0;
        manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result);
      }
    }
    return false;
  }
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    auto* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
    if (manager->GetPaintWindow() != msg->hwnd) continue;
    if (manager->TranslateAccelerator(msg)) return true;
    LRESULT result = 0;
    return manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result);
  }
  return false;
}

void CPaintManagerUI::MessageLoop()
{
  MSG msg = {};
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and both end the loop. Messages a manager
  // consumed skip translation and dispatch.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

}  // namespace SkinUI
