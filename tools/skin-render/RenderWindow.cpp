#include "RenderWindow.h"

#include <cstring>

#include "skinui/core/DibRows.h"

namespace SkinRender {

namespace {

const wchar_t kClassName[] = L"SkinRenderWindow";

bool RegisterWindowClass()
{
  static const bool registered = [] {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    return ::RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

// Dispatches everything waiting for this thread: posted notifications, the message a DPI change
// posts, and paints.
void Pump()
{
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!SkinUI::CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

}  // namespace

RenderWindow::RenderWindow()
{
  if (!RegisterWindowClass())
    return;
  m_hwnd = ::CreateWindowExW(0, kClassName, L"skin-render", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  if (m_hwnd == nullptr)
    return;
  ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RenderWindow::Proc));
  m_manager.Init(m_hwnd);
}

RenderWindow::~RenderWindow()
{
  if (m_hwnd != nullptr && ::IsWindow(m_hwnd))
    ::DestroyWindow(m_hwnd);
}

LRESULT CALLBACK RenderWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  auto* self = reinterpret_cast<RenderWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr && self->m_hwnd == hwnd) {
    if (msg == WM_SIZE)
      self->ShapeByRoundCorner();
    LRESULT result = 0;
    if (self->m_manager.MessageHandler(msg, wParam, lParam, result))
      return result;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

SIZE RenderWindow::Size() const
{
  RECT client = {0, 0, 0, 0};
  if (m_hwnd != nullptr)
    ::GetClientRect(m_hwnd, &client);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

void RenderWindow::Resize(int width, int height)
{
  ::SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A skin with round corners gets the rounded window region the framework's frame windows give it
// on every size change; without round corners the window stays a plain rectangle.
void RenderWindow::ShapeByRoundCorner()
{
  const SIZE round = m_manager.GetRoundCorner();
  if (round.cx <= 0 && round.cy <= 0)
    return;
  RECT rc = {0, 0, 0, 0};
  ::GetWindowRect(m_hwnd, &rc);
  HRGN region = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, round.cx, round.cy);
  if (region != nullptr && !::SetWindowRgn(m_hwnd, region, TRUE))
    ::DeleteObject(region);
}

void RenderWindow::PaintFully()
{
  ShapeByRoundCorner();
  ::InvalidateRect(m_hwnd, nullptr, FALSE);
  // A paint that finds a control asking for another layout invalidates the window again; a few
  // rounds settle any skin, and the bound keeps a skin that never settles from hanging the render.
  for (int round = 0; round < 8; ++round) {
    ::UpdateWindow(m_hwnd);
    Pump();
    RECT pending = {0, 0, 0, 0};
    if (!::GetUpdateRect(m_hwnd, &pending, FALSE))
      break;
  }
}

std::vector<uint32_t> RenderWindow::Capture()
{
  const SIZE size = Size();
  std::vector<uint32_t> pixels;
  if (size.cx <= 0 || size.cy <= 0)
    return pixels;
  HDC dc = ::CreateCompatibleDC(nullptr);
  BYTE* bits = nullptr;
  HBITMAP bitmap = dc != nullptr ? SkinUI::CRenderEngine::CreateARGB32Bitmap(dc, size.cx, size.cy, &bits) : nullptr;
  if (bitmap != nullptr && bits != nullptr) {
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const size_t count = static_cast<size_t>(size.cx) * size.cy;
    std::memset(bits, 0, count * 4);
    if (::PrintWindow(m_hwnd, dc, PW_CLIENTONLY)) {
      ::GdiFlush();
      // The bitmap is bottom-up; the picture is handed on top row first.
      const SkinUI::CDibRows rows(bits, size.cx, size.cy);
      pixels.reserve(count);
      for (int y = 0; y < size.cy; ++y) pixels.insert(pixels.end(), rows.Row(y), rows.Row(y) + size.cx);
    }
    ::SelectObject(dc, old);
  }
  if (bitmap != nullptr)
    ::DeleteObject(bitmap);
  if (dc != nullptr)
    ::DeleteDC(dc);
  return pixels;
}

}  // namespace SkinRender
