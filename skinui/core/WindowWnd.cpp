/*
 * Binds a C++ object to a native window through two window procedures: __WndProc keeps the object
 * pointer in the window's user data, __ControlProc keeps it in a window property for superclassed
 * controls. Create registers the class first, then passes this object as the creation parameter so
 * WM_NCCREATE links handle and object before later messages reach HandleMessage. HandleMessage
 * defaults to the saved previous procedure, which is DefWindowProcW unless a superclass or
 * subclass replaced it. On WM_NCDESTROY the previous procedure runs, the link is cleared and
 * OnFinalMessage comes last, since it may delete the object. ShowModal runs its own message loop
 * until the window is gone.
 */
#include "skinui/core/WindowWnd.h"

#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

HWND CWindowWnd::GetHWND() const
{
  return m_hWnd;
}

CWindowWnd::operator HWND() const
{
  return m_hWnd;
}

// Null means a class of its own is registered; a name makes Create superclass that class instead.
LPCWSTR CWindowWnd::GetSuperClassName() const
{
  return nullptr;
}

UINT CWindowWnd::GetClassStyle() const
{
  return 0;
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CWindowWnd::DoTouchInformation(HWND, UINT, WPARAM, LPARAM)
{
  return 0;
}

// --- Classes ---

bool CWindowWnd::RegisterWindowClass()
{
  WNDCLASSW wc = {};
  wc.style = GetClassStyle();
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hIcon = nullptr;
  // Every window of this class starts in __WndProc, which finds its object from the creation
  // parameter.
  wc.lpfnWndProc = CWindowWnd::__WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = GetWindowClassName();
  ATOM atom = ::RegisterClassW(&wc);
  // A class registered earlier also counts as success, so each object of the same class can call
  // this.
  return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass()
{
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(WNDCLASSEXW);
  // System classes are found without an instance, the application's own ones only with it.
  if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc)) {
    if (!::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc)) return false;
  }
  // The base class's procedure is kept so HandleMessage can pass messages on to it.
  m_OldWndProc = wc.lpfnWndProc;
  wc.lpfnWndProc = CWindowWnd::__ControlProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.lpszClassName = GetWindowClassName();
  ATOM atom = ::RegisterClassExW(&wc);
  return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// --- Creation ---

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR name, DWORD style, DWORD exStyle, const RECT rc, HMENU menu)
{
  // A RECT becomes position and size: left 10 and right 110 give a width of 100.
  return Create(hwndParent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, menu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu)
{
  if (GetSuperClassName() != nullptr && !RegisterSuperclass()) return nullptr;
  if (GetSuperClassName() == nullptr && !RegisterWindowClass()) return nullptr;
  // The handle is stored while the window is made (WM_NCCREATE) and cleared when it is gone. A window
  // destroyed during its creation (WM_CREATE failing, an InitWindow that closes it) may have
  // deleted this object in OnFinalMessage already, so nothing here touches it afterwards.
  return ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, hwndParent, menu,
                           CPaintManagerUI::GetInstance(), this);
}

HWND CWindowWnd::CreateUIWindow(HWND hwndParent, LPCWSTR name, DWORD style, DWORD exStyle)
{
  return Create(hwndParent, name, style, exStyle, 0, 0, 0, 0, nullptr);
}

HWND CWindowWnd::Subclass(HWND hWnd)
{
  // Swapping the procedure returns the old one, or null on failure, in which case no state of this
  // object changes.
  auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CWindowWnd::__WndProc)));
  if (old == nullptr) return nullptr;
  m_bSubclassed = true;
  m_OldWndProc = old;
  m_hWnd = hWnd;
  ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return m_hWnd;
}

void CWindowWnd::Unsubclass()
{
  // Does nothing for a window that is gone or not subclassed by this object.
  if (!::IsWindow(m_hWnd) || !m_bSubclassed) return;
  ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
  // Afterwards HandleMessage falls back to the default procedure.
  m_OldWndProc = ::DefWindowProcW;
  m_bSubclassed = false;
}

// --- Showing, modal runs and closing ---

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
  if (!::IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal()
{
  // The handle is copied because the object may be deleted while the loop runs.
  HWND window = m_hWnd;
  HWND owner = ::GetWindow(window, GW_OWNER);
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::EnableWindow(owner, FALSE);
  UINT result = 0;
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg = {};
  // Ends when the window is destroyed or GetMessageW returns 0 for WM_QUIT or -1 for an error.
  while (::IsWindow(window) && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // A posted WM_CLOSE, as Close sends, carries the result; the owner is enabled before the
    // window is destroyed so activation can go back to it.
    if (msg.message == WM_CLOSE && msg.hwnd == window) {
      result = static_cast<UINT>(msg.wParam);
      ::EnableWindow(owner, TRUE);
      ::SetFocus(owner);
    }
    // The paint manager may take the message itself; only otherwise is it translated and
    // dispatched.
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // GetMessageW answered WM_QUIT when the loop ended with the window still there.
  if (::IsWindow(window) || msg.message == WM_QUIT) {
    // A WM_QUIT taken by this loop is posted again after it, so the outer loop ends as well.
    quit = msg.message == WM_QUIT;
    quitCode = msg.wParam;
  }
  ::EnableWindow(owner, TRUE);
  ::SetFocus(owner);
  if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
  return result;
}

void CWindowWnd::Close(UINT ret)
{
  // Posting rather than sending lets ShowModal's loop see the WM_CLOSE and its code.
  if (!::IsWindow(m_hWnd)) return;
  ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(ret), 0L);
}

void CWindowWnd::CenterWindow()
{
  RECT rcDlg = {0, 0, 0, 0};
  ::GetWindowRect(m_hWnd, &rcDlg);
  // Centred on the owner's window rectangle when there is one, otherwise on the work area of the
  // window's monitor, then pushed back inside that work area.
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  HMONITOR monitor = ::MonitorFromWindow(owner != nullptr ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(monitor, &info);
  const RECT area = info.rcWork;
  RECT reference = area;
  if (owner != nullptr) ::GetWindowRect(owner, &reference);

  const LONG width = rcDlg.right - rcDlg.left;
  const LONG height = rcDlg.bottom - rcDlg.top;
  // Example: a reference from 0 to 1920 and a width of 400 give x = 960 - 200 = 760.
  LONG x = (reference.left + reference.right) / 2 - width / 2;
  LONG y = (reference.top + reference.bottom) / 2 - height / 2;
  if (x < area.left) x = area.left;
  else if (x + width > area.right) x = area.right - width;
  if (y < area.top) y = area.top;
  else if (y + height > area.bottom) y = area.bottom - height;
  ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT res)
{
  // Icon sizes are rounded up to a multiple of 16: 32 stays 32, 33 becomes 48.
  const int cx = (::GetSystemMetrics(SM_CXICON) + 15) & ~15;
  const int cy = (::GetSystemMetrics(SM_CYICON) + 15) & ~15;
  HICON big = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(res), IMAGE_ICON, cx, cy,
                                              LR_DEFAULTCOLOR));
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  HICON small = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(res), IMAGE_ICON, cx,
                                                cy, LR_DEFAULTCOLOR));
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy)
{
  RECT rc = {0, 0, 0, 0};
  // Does nothing when the client rectangle cannot be read.
  if (!::GetClientRect(m_hWnd, &rc)) return;
  // A value of -1 keeps the current client width or height; the rectangle is then grown to the
  // window size the styles need, counting a menu bar only for non-child windows that have one.
  if (cx != -1) rc.right = cx;
  if (cy != -1) rc.bottom = cy;
  const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  const BOOL hasMenu = (style & WS_CHILD) == 0 && ::GetMenu(m_hWnd) != nullptr;
  if (!::AdjustWindowRectEx(&rc, static_cast<DWORD>(style), hasMenu,
                            static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE))))
    return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// --- Procedures ---

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  // m_OldWndProc is DefWindowProcW for classes of their own, the base procedure for superclasses
  // and the replaced one for subclassed windows.
  return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  CWindowWnd* self = nullptr;
  // WM_NCCREATE carries the creation parameter; messages before it find no object in the user data
  // and go to DefWindowProcW.
  if (uMsg == WM_NCCREATE) {
    auto* create = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    self = static_cast<CWindowWnd*>(create->lpCreateParams);
    self->m_hWnd = hWnd;
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (uMsg == WM_NCDESTROY && self != nullptr) {
      // The previous procedure sees WM_NCDESTROY first, while the link still exists.
      const LRESULT result = ::CallWindowProcW(self->m_OldWndProc, hWnd, uMsg, wParam, lParam);
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0L);
      if (self->m_bSubclassed) self->Unsubclass();
      self->m_hWnd = nullptr;
      // OnFinalMessage may delete the object: nothing touches it afterwards.
      self->OnFinalMessage(hWnd);
      return result;
    }
  }
  // Messages with no linked object yet get the default procedure.
  if (DoTouchInformation(hWnd, uMsg, wParam, lParam) != 0 || self == nullptr)
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
  return self->HandleMessage(uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  CWindowWnd* self = nullptr;
  // Same path as __WndProc, but the object is kept in the window property WndX, leaving
  // GWLP_USERDATA to the superclassed control.
  if (uMsg == WM_NCCREATE) {
    auto* create = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    self = static_cast<CWindowWnd*>(create->lpCreateParams);
    ::SetPropW(hWnd, L"WndX", static_cast<HANDLE>(self));
    self->m_hWnd = hWnd;
  } else {
    self = static_cast<CWindowWnd*>(::GetPropW(hWnd, L"WndX"));
    if (uMsg == WM_NCDESTROY && self != nullptr) {
      const LRESULT result = ::CallWindowProcW(self->m_OldWndProc, hWnd, uMsg, wParam, lParam);
      if (self->m_bSubclassed) self->Unsubclass();
      ::SetPropW(hWnd, L"WndX", nullptr);
      self->m_hWnd = nullptr;
      self->OnFinalMessage(hWnd);
      return result;
    }
  }
  if (DoTouchInformation(hWnd, uMsg, wParam, lParam) != 0 || self == nullptr)
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
  return self->HandleMessage(uMsg, wParam, lParam);
}

}  // namespace SkinUI
