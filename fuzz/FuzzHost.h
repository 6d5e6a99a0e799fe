#pragma once
// A headless top-level window whose messages go to a paint manager first, so that a fuzz target can
// attach a control tree, lay it out and paint it as a real window would.
#include "skinui/core/PaintManagerUI.h"

class FuzzHost {
public:
  FuzzHost(int width, int height)
  {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc = {};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = &FuzzHost::Proc;
      wc.lpszClassName = L"SkinUIFuzzHost";
      ::RegisterClassExW(&wc);
      registered = true;
    }
    m_hwnd = ::CreateWindowExW(0, L"SkinUIFuzzHost", L"fuzz", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                               nullptr, nullptr, this);
    m_manager.Init(m_hwnd);
  }
  ~FuzzHost()
  {
    if (::IsWindow(m_hwnd))
      ::DestroyWindow(m_hwnd);
    Pump();
  }
  FuzzHost(const FuzzHost&) = delete;
  FuzzHost& operator=(const FuzzHost&) = delete;

  SkinUI::CPaintManagerUI& Manager() { return m_manager; }

  // Lays out and paints now, then dispatches whatever that queued (notifications, timers due).
  void Paint()
  {
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
    ::UpdateWindow(m_hwnd);
    Pump();
  }

  static void Pump()
  {
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (!SkinUI::CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<FuzzHost*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr && self->m_hwnd == hwnd) {
      LRESULT result = 0;
      if (self->m_manager.MessageHandler(msg, wParam, lParam, result))
        return result;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  HWND m_hwnd = nullptr;
  SkinUI::CPaintManagerUI m_manager;
};
