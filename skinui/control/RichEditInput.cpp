// The rich edit field's input: the message filter that feeds the text services, the control events
// (focus, caret timer, cursor), the notifications of the services and the context menu.
//
// Which window messages the filter takes up, and whether it consumes them:
//
//   message                         taken up when                              consumed
//   mouse, WM_SETCURSOR             over the text area, on no other control,   when the services take it, or
//                                   the manager not capturing (always while    while the host has the capture;
//                                   the services hold the capture)             WM_SETCURSOR never
//   keys and characters             the field has the focus                    always, system keys only when
//                                                                              the services take them
//   WM_CONTEXTMENU                  on the field                               yes: the menu opens
//   WM_COMMAND 101..107             the field has the focus                    yes: the menu command runs
//   WM_IME_COMPOSITION, WM_HELP     always                                     no
#include <algorithm>

#include "skinui/access/AccessEvents.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/control/TxtWinHost.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

bool IsMouseMessage(UINT uMsg)
{
  return uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST;
}

bool IsKeyboardMessage(UINT uMsg)
{
  return uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST;
}

bool IsSystemKey(UINT uMsg)
{
  return uMsg == WM_SYSKEYDOWN || uMsg == WM_SYSKEYUP || uMsg == WM_SYSCHAR;
}

bool IsButtonMessage(UINT uMsg)
{
  switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- The message filter ---

LRESULT CRichEditUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
  if (!IsVisible() || !IsEnabled() || m_pManager == nullptr) return 0;
  const bool mouse = IsMouseMessage(uMsg);
  if (mouse && !IsMouseEnabled()) return 0;
  // Only Ctrl+wheel (zoom) belongs to the field; the plain wheel scrolls through the container.
  if (uMsg == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) == 0) return 0;
  if (uMsg == WM_IME_COMPOSITION) {
    if (IsFocused()) MoveImeWindow();
    return 0;
  }
  if (m_pTwh == nullptr) return 0;

  if (mouse || uMsg == WM_SETCURSOR) {
    POINT pt = {0, 0};
    if (!FilterMouse(uMsg, wParam, lParam, pt)) return 0;
    if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK || uMsg == WM_RBUTTONDOWN) {
      // The focus messages run handlers that may close the window (and delete this field).
      CControlGuard guard(this);
      if (!m_pManager->IsNoActivate()) ::SetFocus(m_pManager->GetPaintWindow());
      if (guard.IsAlive()) SetFocus();
      if (!guard.IsAlive() || m_pTwh == nullptr) {
        handled = true;
        return 0;
      }
    }
    if (uMsg == WM_LBUTTONUP) {
      // The services let go of the mouse first, so a listener of "click" finds the field at rest.
      CControlGuard guard(this);
      const RECT area = GetTextArea();
      const LRESULT result = PassToServices(uMsg, wParam, lParam, handled);
      if (guard.IsAlive() && ::PtInRect(&area, pt)) m_pManager->SendNotify(this, UINotify::Click);
      return result;
    }
  } else if (IsKeyboardMessage(uMsg)) {
    if (!IsFocused()) return 0;
  } else if (uMsg == WM_CONTEXTMENU) {
    POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (lParam == -1) {
      // From the keyboard: at the caret of the focused field.
      if (!IsFocused()) return 0;
      const RECT caret = m_pTwh->GetCaretRect();
      screen = POINT{caret.left, caret.bottom};
      ::ClientToScreen(m_pManager->GetPaintWindow(), &screen);
    } else {
      POINT pt = screen;
      ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
      if (!::PtInRect(&m_rcItem, pt) || m_pManager->FindControl(pt) != this) return 0;
    }
    handled = true;
    ShowContextMenu(screen);
    return 0;
  } else if (uMsg == WM_COMMAND) {
    if (!IsFocused() || lParam != 0 || HIWORD(wParam) != 0) return 0;
    if (!RunMenuCommand(LOWORD(wParam))) return 0;
    handled = true;
    return 0;
  } else if (uMsg != WM_HELP) {
    return 0;
  }
  return PassToServices(uMsg, wParam, lParam, handled);
}

bool CRichEditUI::FilterMouse(UINT uMsg, WPARAM, LPARAM lParam, POINT& pt)
{
  HWND hwnd = m_pManager->GetPaintWindow();
  if (uMsg == WM_SETCURSOR) {
    ::GetCursorPos(&pt);
    ::ScreenToClient(hwnd, &pt);
  } else if (uMsg == WM_MOUSEWHEEL || uMsg == WM_MOUSEHWHEEL) {
    pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(hwnd, &pt);
  } else {
    pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  }
  // While the services hold the mouse (a selection being dragged) everything goes to them.
  if (m_pTwh->IsCaptured()) return true;
  if (IsButtonMessage(uMsg) && m_pManager->FindControl(pt) != this) return false;
  const RECT area = GetTextArea();
  if (!::PtInRect(&area, pt)) return false;
  return !m_pManager->IsCaptured();
}

LRESULT CRichEditUI::PassToServices(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
  const bool captured = m_pTwh->IsCaptured();
  LRESULT result = 0;
  const HRESULT hr = TxSendMessage(uMsg, wParam, lParam, &result);
  if (uMsg == WM_SETCURSOR || uMsg == WM_HELP) {
    handled = false;
  } else if (hr == S_OK) {
    handled = true;
  } else if (IsKeyboardMessage(uMsg)) {
    // Keys belong to the focused field, except the system keys it has no use for (Alt+F4 and the
    // window menu stay with the window).
    handled = !IsSystemKey(uMsg);
  } else {
    handled = uMsg == WM_IME_CHAR || (IsMouseMessage(uMsg) && captured);
  }
  return result;
}

void CRichEditUI::MoveImeWindow()
{
  HWND hwnd = m_pManager->GetPaintWindow();
  HIMC context = ::ImmGetContext(hwnd);
  if (context == nullptr) return;
  const RECT caret = m_pTwh != nullptr ? m_pTwh->GetCaretRect() : GetTextArea();
  COMPOSITIONFORM form = {};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = POINT{caret.left, caret.top};
  ::ImmSetCompositionWindow(context, &form);
  ::ImmReleaseContext(hwnd, context);
}

bool CRichEditUI::OnEnableResponseDefaultKeyEvent(WPARAM key)
{
  if (key == VK_RETURN && IsFocused() && (m_bWantReturn || m_bWantCtrlReturn)) return false;
  return true;
}

// --- The context menu ---

void CRichEditUI::ShowContextMenu(POINT screen)
{
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return;
  CHARRANGE selection = {0, 0};
  GetSel(selection);
  const bool selected = selection.cpMax != selection.cpMin;
  const bool readOnly = IsReadOnly();
  auto item = [menu](bool enabled, UINT id, LPCWSTR text) {
    ::AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
  };
  item(CanUndo(), MenuUndo, L"撤销(&U)");
  item(CanRedo(), MenuRedo, L"重做(&R)");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(selected && !readOnly, MenuCut, L"剪切(&X)");
  item(selected, MenuCopy, L"复制(&C)");
  item(!readOnly, MenuPaste, L"粘帖(&V)");
  item(!readOnly, MenuClear, L"清空(&L)");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(true, MenuSelectAll, L"全选(&A)");
  // The menu posts its command to the window; the filter runs it while the field has the focus.
  // Nothing of the control is touched after the menu's loop, which may have closed the window.
  ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_pManager->GetPaintWindow(), nullptr);
  ::DestroyMenu(menu);
}

bool CRichEditUI::RunMenuCommand(UINT id)
{
  switch (id) {
    case MenuUndo: Undo(); return true;
    case MenuCut: Cut(); return true;
    case MenuCopy: Copy(); return true;
    case MenuPaste: Paste(); return true;
    case MenuClear:
      SetSelAll();
      Clear();
      return true;
    case MenuSelectAll: SetSelAll(); return true;
    case MenuRedo: Redo(); return true;
    default: return false;
  }
}

// --- Control events ---

void CRichEditUI::DoEvent(TEventUI& event)
{
  if (!IsMouseEnabled() && event.kind > EventMouseFirst && event.kind < EventMouseLast) {
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
    else CContainerUI::DoEvent(event);
    return;
  }
  switch (event.kind) {
    case EventSetCursor:
      if (IsEnabled() && m_pTwh != nullptr && m_pTwh->DoSetCursor(nullptr, &event.mousePoint)) return;
      break;
    case EventWindowSize:
      if (m_pTwh != nullptr) m_pTwh->NeedFreshCaret();
      return;
    case EventSetFocus:
    case EventKillFocus: {
      const bool focus = event.kind == EventSetFocus;
      if (m_pTwh != nullptr) {
        m_pTwh->OnTxInPlaceActivate(nullptr);
        TxSendMessage(focus ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, nullptr);
      }
      m_bFocused = focus;
      if (focus) m_uButtonState |= UISTATE_FOCUSED;
      else m_uButtonState &= ~static_cast<UINT>(UISTATE_FOCUSED);
      m_bDrawCaret = true;
      UpdateCaretTimer();
      Invalidate();
      return;
    }
    case EventTimer:
      if (event.wParam == CaretTimerId) {
        OnCaretTimer();
      } else if (m_pTwh != nullptr) {
        TxSendMessage(WM_TIMER, event.wParam, event.lParam, nullptr);
      }
      return;
    case EventScrollWheel:
      if ((event.keyState & MK_CONTROL) != 0) return;
      break;
    case EventButtonDown:
    case EventDoubleClick:
    case EventMouseMove:
    case EventButtonUp:
    case EventKeyDown:
    case EventKeyUp:
    case EventChar:
      return;
    case EventMouseEnter:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        m_bIsHot = true;
        Invalidate();
      }
      return;
    case EventMouseLeave:
      m_uButtonState &= ~static_cast<UINT>(UISTATE_HOT);
      m_bIsHot = false;
      Invalidate();
      return;
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

// The blink runs only while the field has the focus, so an idle window wakes for nothing.
void CRichEditUI::UpdateCaretTimer()
{
  const UINT blink = ::GetCaretBlinkTime();
  const bool wanted = m_bFocused && m_pTwh != nullptr && blink != 0 && blink != INFINITE;
  if (wanted == m_bCaretTimer) return;
  m_bCaretTimer = wanted;
  if (wanted) SetTimer(CaretTimerId, blink);
  else KillTimer(CaretTimerId);
}

void CRichEditUI::OnCaretTimer()
{
  if (m_pTwh == nullptr || m_pManager == nullptr || !IsFocused()) return;
  if (::GetFocus() != m_pManager->GetPaintWindow()) return;
  if (m_pTwh->IsNeedFreshCaret()) {
    // The caret just moved: it stays on for a whole period before it blinks again.
    m_pTwh->NeedFreshCaret(false);
    m_bDrawCaret = true;
  } else {
    m_bDrawCaret = !m_bDrawCaret;
  }
  RECT caret = m_pTwh->GetCaretRect();
  // Clipped by the ancestors, so a scrolled-away field repaints nothing outside them.
  for (CControlUI* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
    const RECT& bounds = parent->GetPos();
    if (!::IntersectRect(&caret, &caret, &bounds)) return;
  }
  if (!::IsRectEmpty(&caret)) m_pManager->Invalidate(caret);
}

// --- Notifications of the services ---

bool CRichEditUI::OnTxViewChanged()
{
  return true;
}

void CRichEditUI::OnTxNotify(DWORD iNotify, void* pv)
{
  if (m_pManager == nullptr) return;
  switch (iNotify) {
    case EN_CHANGE: {
      CAccessUI::RaiseTextChanged(this);
      CControlGuard guard(this);
      m_pManager->SendNotify(this, UINotify::TextChanged);
      if (guard.IsAlive() && (m_bAutoCalcWidth || m_bAutoCalcHeight)) NeedParentUpdate();
      break;
    }
    case EN_DROPFILES:
    case EN_MSGFILTER:
    case EN_OLEOPFAILED:
    case EN_PROTECTED:
    case EN_SAVECLIPBOARD:
    case EN_SELCHANGE:
    case EN_STOPNOUNDO:
    case EN_LINK:
    case EN_OBJECTPOSITIONS:
    case EN_DRAGDROPDONE: {
      HWND hwnd = m_pManager->GetPaintWindow();
      if (hwnd == nullptr || pv == nullptr) break;
      auto* header = static_cast<NMHDR*>(pv);
      header->hwndFrom = hwnd;
      header->idFrom = static_cast<UINT_PTR>(::GetWindowLongW(hwnd, GWL_ID));
      header->code = iNotify;
      ::SendMessageW(hwnd, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
      break;
    }
    default:
      break;
  }
}

}  // namespace SkinUI
