#pragma once
#include "platform/win32.h"

namespace SkinUI {

// Binds one object to one native window: registers the window class (of its own, or a superclass
// of an existing one), creates the window with the object as creation parameter, routes every
// message to HandleMessage and calls OnFinalMessage once the window is gone.
class CWindowWnd {
public:
  CWindowWnd() = default;
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const;
  operator HWND() const;

  bool RegisterWindowClass();
  bool RegisterSuperclass();

  HWND Create(HWND hwndParent, LPCWSTR name, DWORD style, DWORD exStyle, const RECT rc, HMENU menu = nullptr);
  HWND Create(HWND hwndParent, LPCWSTR name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);
  HWND CreateUIWindow(HWND hwndParent, LPCWSTR name, DWORD style = 0, DWORD exStyle = 0);
  HWND Subclass(HWND hWnd);
  void Unsubclass();
  void ShowWindow(bool show = true, bool takeFocus = true);
  UINT ShowModal();
  void Close(UINT ret = IDOK);
  void CenterWindow();
  void SetIcon(UINT res);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  void ResizeClient(int cx = -1, int cy = -1);

  // Touch input is not routed to windows here; the hook always answers 0.
  static LRESULT DoTouchInformation(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
  virtual LPCWSTR GetWindowClassName() const = 0;
  virtual LPCWSTR GetSuperClassName() const;
  virtual UINT GetClassStyle() const;
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hWnd);

  static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  WNDPROC m_OldWndProc = ::DefWindowProcW;
  bool m_bSubclassed = false;
};

}  // namespace SkinUI
