/*
 * Creates the window with this object as its creation parameter; the window procedure stores it at
 * WM_NCCREATE and offers each later message to the paint manager before DefWindowProcW. The
 * manager's Init runs only after CreateWindowExW returns.
 */
#pragma once
// A headless top-level window whose messages go to a paint manager first, for tests of input,
// notifications and painting without the window classes of the framework.
#include "skinui/core/PaintManagerUI.h"

class HostWindow {
public:
  explicit HostWindow(int width = 400, int height = 300, DWORD exStyle = 0)
  {
    // The class is registered once per process, on the first construction.
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc = {};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = &HostWindow::Proc;
      wc.lpszClassName = L"SkinUITestHost";
      ::RegisterClassExW(&wc);
      registered = true;
    }
    m_hwnd = ::CreateWindowExW(exStyle, L"SkinUITestHost", L"test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                               nullptr, nullptr, nullptr, this);
    m_manager.Init(m_hwnd);
  }
  ~HostWindow()
  {
    // The window may already be gone, e.g. destroyed by the test itself, so the handle is checked
    // first.
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Hwnd() const { return m_hwnd; }
  SkinUI::CPaintManagerUI& Manager() { return m_manager; }

  // Dispatches every message waiting for this thread.
  static void Pump()
  {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Messages the paint manager takes in its TranslateMessage are not dispatched.
      if (!SkinUI::CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }
  // Lays out and paints now.
  void Paint()
  {
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
    ::UpdateWindow(m_hwnd);
    // UpdateWindow sends the paint message at once; the pump then dispatches whatever is still
    // queued.
    Pump();
  }
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return ::SendMessageW(m_hwnd, msg, wParam, lParam); }

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // m_hwnd is still null while CreateWindowExW runs, so messages during creation skip the
    // manager, which is initialised only afterwards.
    if (self != nullptr && self->m_hwnd == hwnd) {
      LRESULT result = 0;
      if (self->m_manager.MessageHandler(msg, wParam, lParam, result)) return result;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  HWND m_hwnd = nullptr;
  SkinUI::CPaintManagerUI m_manager;
};
