/*
 * Implements the base window's message path: HandleMessage offers each message first to a fixed
 * table of virtual On* handlers, then to HandleCustomMessage, then to the paint manager, and last
 * to the previous window procedure. WM_CREATE strips the system caption, binds the paint manager,
 * builds the skin and runs __InitWindow; WM_NCHITTEST turns the skin's size box and caption
 * rectangle into resize and drag areas; WM_SIZE clips the window to a rounded region. A paint
 * manager alive token is checked after each call that may close the window and delete this object,
 * so nothing touches members once it reads false.
 */
#include "skinui/core/WindowImplBase.h"

#include <cwchar>
#include <cwctype>
#include <memory>

#include "skinui/control/ControlUI.h"

namespace SkinUI {

namespace {

// True when the class name matches, ignoring case, one of a fixed set of text and layout classes;
// OnNcHitTest lets the caption drag the window only over controls whose whole parent chain is of
// these classes.
bool IsStaticClass(LPCWSTR className)
{
  static const LPCWSTR staticClasses[] = {
      L"controlui",  L"textui",        L"labelui",      L"containerui",     L"horizontallayoutui",
      L"verticallayoutui", L"tablayoutui", L"childlayoutui", L"dialoglayoutui", L"progresscontainerui",
  };
  for (LPCWSTR candidate : staticClasses) {
    if (_wcsicmp(className, candidate) == 0) return true;
  }
  return false;
}

// Marks the message unhandled so HandleMessage passes it on to the next stage; the returned 0 is
// overwritten there.
LRESULT NotHandled(bool& handled)
{
  handled = false;
  return 0;
}

}  // namespace

void WindowImplBase::Notify(TNotifyUI& msg)
{
  NotifyPump(msg);
}

LONG WindowImplBase::GetStyle()
{
  // Reports the window's style without WS_CAPTION, the bits OnCreate removes from the real window.
  return static_cast<LONG>(static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)) & ~static_cast<DWORD>(WS_CAPTION));
}

// --- Dispatch ---

bool WindowImplBase::DispatchStandard(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
  // Starts true, so a handler that never touches the flag, such as OnNcPaint, counts as having
  // taken the message; one that sets it false lets the message go on to HandleCustomMessage.
  bool handled = true;
  switch (uMsg) {
    case WM_CREATE: result = OnCreate(uMsg, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(uMsg, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(uMsg, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(uMsg, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(uMsg, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(uMsg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(uMsg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(uMsg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(uMsg, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(uMsg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(uMsg, wParam, lParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(uMsg, wParam, lParam, handled); break;
    case WM_CHAR: result = OnChar(uMsg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(uMsg, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(uMsg, wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEHOVER: result = OnMouseHover(uMsg, wParam, lParam, handled); break;
    default: handled = false; break;
  }
  return handled;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  // A handler that leaves the message unhandled may still have closed the window and deleted this
  // object: each step checks before the next.
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  LRESULT result = 0;
  // A taken message ends here with its handler's result; an untaken one also ends here when the
  // window and this object are already gone.
  if (DispatchStandard(uMsg, wParam, lParam, result) || !*alive) return result;
  bool handled = true;
  result = HandleCustomMessage(uMsg, wParam, lParam, handled);
  if (handled || !*alive) return result;
  // The paint manager gets what neither the table nor HandleCustomMessage took; only after it
  // declines does the previous window procedure run.
  if (m_pm.MessageHandler(uMsg, wParam, lParam, result) || !*alive) return result;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// --- Default handlers ---

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }

// A minimised window gets the default handling; otherwise the system caption is never painted, and
// a deactivation (wParam 0) answers TRUE so the change goes ahead.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled)
{
  if (::IsIconic(m_hWnd)) return NotHandled(handled);
  return wParam == 0 ? TRUE : FALSE;
}

// Returning 0 leaves the whole window rectangle as the client area, so the skin draws the frame as
// well.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&)
{
  return 0;
}

// Nothing of the system frame is painted; the flag stays true, so no later stage draws it.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&)
{
  return 0;
}

// True only when the control and every ancestor up to the root are of the listed classes; a button
// inside a plain layout makes it false, so clicks on it stay client clicks.
bool WindowImplBase::IsInStaticControl(CControlUI* control)
{
  if (control == nullptr) return false;
  for (CControlUI* c = control; c != nullptr; c = c->GetParent()) {
    if (!IsStaticClass(c->GetClass())) return false;
  }
  return true;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&)
{
  // The cursor arrives in screen coordinates; GET_X_LPARAM keeps negative values from monitors
  // left of or above the primary.
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);

  // The size box applies only when not maximised. Example: with a box of 4 on every side and a
  // client width of 800, x 2 counts as left and x 797 as right, so the point (2, 2) gives
  // HTTOPLEFT.
  if (!::IsZoomed(m_hWnd)) {
    const RECT box = m_pm.GetSizeBox();
    const bool left = pt.x < client.left + box.left;
    const bool right = pt.x > client.right - box.right;
    if (pt.y < client.top + box.top) {
      if (left) return HTTOPLEFT;
      if (right) return HTTOPRIGHT;
      return HTTOP;
    }
    if (pt.y > client.bottom - box.bottom) {
      if (left) return HTBOTTOMLEFT;
      if (right) return HTBOTTOMRIGHT;
      return HTBOTTOM;
    }
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }

  RECT caption = m_pm.GetCaptionRect();
  // A caption bottom of -1 means the caption reaches the client bottom; it is read before Scale,
  // which would change the -1.
  const bool toBottom = caption.bottom == -1;
  m_pm.GetDPIObj()->Scale(&caption);
  if (toBottom) caption.bottom = client.bottom;
  // Caption left and right are insets from the client edges, top and bottom are absolute rows.
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
      pt.y < caption.bottom) {
    if (IsInStaticControl(m_pm.FindControl(pt))) return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool&)
{
  auto* info = reinterpret_cast<LPMINMAXINFO>(lParam);
  // Maximised position and size come from the work area of the window's monitor, so maximising
  // leaves the taskbar uncovered.
  HMONITOR monitor = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO monitorInfo = {};
  monitorInfo.cbSize = sizeof(monitorInfo);
  ::GetMonitorInfoW(monitor, &monitorInfo);
  RECT work = monitorInfo.rcWork;
  // Off the primary monitor the work area is moved to start at 0,0, keeping only its size.
  if ((monitorInfo.dwFlags & MONITORINFOF_PRIMARY) == 0) ::OffsetRect(&work, -work.left, -work.top);

  info->ptMaxPosition.x = work.left;
  info->ptMaxPosition.y = work.top;
  info->ptMaxSize.x = work.right - work.left;
  info->ptMaxSize.y = work.bottom - work.top;
  const SIZE maxInfo = m_pm.GetMaxInfo();
  // A zero maximum in the skin means the work area is the limit: a max info of 0 by 600 on a 1920
  // by 1040 work area tracks up to 1920 by 600.
  info->ptMaxTrackSize.x = maxInfo.cx != 0 ? maxInfo.cx : work.right - work.left;
  info->ptMaxTrackSize.y = maxInfo.cy != 0 ? maxInfo.cy : work.bottom - work.top;
  const SIZE minInfo = m_pm.GetMinInfo();
  info->ptMinTrackSize.x = minInfo.cx;
  info->ptMinTrackSize.y = minInfo.cy;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& handled)
{
  const SIZE round = m_pm.GetRoundCorner();
  if (!::IsIconic(m_hWnd)) {
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &rc);
    ::OffsetRect(&rc, -rc.left, -rc.top);
    // CreateRoundRectRgn leaves out the right and bottom edge, so growing by one pixel keeps the
    // last column and row of the window visible.
    rc.right++;
    rc.bottom++;
    // The window owns the region once it is set.
    HRGN region = ::CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, round.cx, round.cy);
    // Only when setting fails is the region still this code's to free.
    if (!::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
  }
  // Left unhandled so the message still reaches HandleCustomMessage and the paint manager.
  return NotHandled(handled);
}

void WindowImplBase::SyncMaxRestoreButtons(bool maximized, LPCWSTR maxName, LPCWSTR restoreName)
{
  // Hiding the focused button moves the focus, whose handlers may close the window.
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  CControlUI* maxButton = m_pm.FindControl(maxName);
  if (maxButton != nullptr) maxButton->SetVisible(!maximized);
  if (!*alive) return;
  CControlUI* restoreButton = m_pm.FindControl(restoreName);
  if (restoreButton != nullptr) restoreButton->SetVisible(maximized);
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&)
{
  // The default button names; a subclass can pass its own through SysCommandKeepingButtons, as the
  // frame window does.
  return SysCommandKeepingButtons(uMsg, wParam, lParam, L"maxbtn", L"restorebtn");
}

LRESULT WindowImplBase::SysCommandKeepingButtons(UINT uMsg, WPARAM wParam, LPARAM lParam, LPCWSTR maxName,
                                                 LPCWSTR restoreName)
{
  // Close goes through WM_CLOSE so OnClose sees it like any other close.
  if (wParam == SC_CLOSE) {
    ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return 0;
  }
  // State is read before and after the default handling and the buttons change only when it
  // differs: SC_MAXIMIZE from normal hides the maximise button and shows the restore button, while
  // SC_MOVE leaves both.
  const bool wasZoomed = ::IsZoomed(m_hWnd) != FALSE;
  // Minimising, maximising and restoring send the window messages whose handlers may close it.
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  const LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  // m_hWnd is cleared once the window is destroyed, even when this object survives.
  if (!*alive || m_hWnd == nullptr) return result;
  const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
  if (zoomed != wasZoomed) SyncMaxRestoreButtons(zoomed, maxName, restoreName);
  return result;
}

CControlUI* WindowImplBase::BuildSkin()
{
  CDialogBuilder builder;
  const CUIString type = GetSkinType();
  const CUIString file = GetSkinFile();
  // Without a skin type the file is a markup name; with one it is a resource ID written in
  // decimal, such as "101", looked up under that type.
  if (type.IsEmpty()) return builder.Create(STRINGorID(file.GetData()), nullptr, this, &m_pm);
  const UINT id = static_cast<UINT>(wcstol(file, nullptr, 10));
  return builder.Create(STRINGorID(id), type, this, &m_pm);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
  // Dropping WS_CAPTION removes the system title bar so the skin draws its own; clipping keeps
  // child windows out of the skin's painting.
  const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  ::SetWindowLongW(m_hWnd, GWL_STYLE,
                   static_cast<LONG>((static_cast<DWORD>(style) & ~static_cast<DWORD>(WS_CAPTION)) | WS_CLIPSIBLINGS |
                                     WS_CLIPCHILDREN));
  // The manager is bound to the window before the skin is built, since the builder is given this
  // manager for the new controls.
  m_pm.Init(m_hWnd, GetManagerName());
  m_pm.AddPreMessageFilter(this);

  CControlUI* root = BuildSkin();
  // A skin that fails to load ends the process after a message box naming the file.
  if (root == nullptr) {
    CUIString message(L"Loading resource failed :");
    message += GetSkinFile();
    ::MessageBoxW(nullptr, message, L"SkinUI", MB_OK | MB_ICONERROR);
    ::ExitProcess(1);
    return -1;
  }
  // InitWindow may close the window, and with it delete this object: nothing follows it.
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  m_pm.AttachDialog(root);
  if (!*alive) return -1;
  // Notifications reach this window only once the tree is attached, then InitWindow runs last.
  m_pm.AddNotifier(this);
  __InitWindow();
  return 0;
}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& handled)
{
  // Enter and Escape go to ResponseDefaultKeyEvent, which answers 1 by default, so they pass on
  // unless an override returns 0.
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    if (ResponseDefaultKeyEvent(wParam) == 0) {
      handled = true;
      return 0;
    }
  }
  handled = false;
  return 0;
}

void WindowImplBase::OnFinalMessage(HWND)
{
  // Unregisters from the manager before the controls are reaped, so the manager keeps no pointer
  // to this object after the window is gone.
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
  m_pm.ReapObjects(m_pm.GetRoot());
}

}  // namespace SkinUI
