// Layout and painting of the paint manager: WM_PAINT through an offscreen bitmap, layered windows
// composed per pixel, WM_PRINTCLIENT and invalidation.
#include <algorithm>
#include <memory>
#include <vector>

#include "skinui/control/ControlUI.h"
#include "skinui/core/DibRows.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/ShadowUI.h"
#include "skinui/core/SystemEntries.h"

namespace SkinUI {

namespace {

RECT Deflated(RECT rc, const RECT& inset)
{
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  return rc;
}

}  // namespace

void CPaintManagerUI::Invalidate()
{
  if (m_hWndPaint == nullptr) return;
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(m_hWndPaint, &client);
  ::UnionRect(&m_rcLayeredUpdate, &m_rcLayeredUpdate, &client);
  ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(RECT& rcItem)
{
  if (rcItem.left < 0) rcItem.left = 0;
  if (rcItem.top < 0) rcItem.top = 0;
  if (rcItem.right < rcItem.left) rcItem.right = rcItem.left;
  if (rcItem.bottom < rcItem.top) rcItem.bottom = rcItem.top;
  ::UnionRect(&m_rcLayeredUpdate, &m_rcLayeredUpdate, &rcItem);
  if (m_hWndPaint != nullptr) ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

void CPaintManagerUI::NeedUpdate()
{
  m_bUpdateNeeded = true;
}

bool CPaintManagerUI::IsUpdateNeeded() const
{
  return m_bUpdateNeeded;
}

bool CPaintManagerUI::IsValid() const
{
  return m_hWndPaint != nullptr && m_pRoot != nullptr;
}

void CPaintManagerUI::LockUpdate(bool lock)
{
  m_bLockUpdate = lock;
  // Layouts asked for while locked run with the next paint.
  if (!lock && m_bUpdateNeeded) Invalidate();
}

bool CPaintManagerUI::IsLockUpdate() const
{
  return m_bLockUpdate;
}

bool CPaintManagerUI::IsPainting() const
{
  return m_bIsPainting;
}

void CPaintManagerUI::SetPainting(bool painting)
{
  m_bIsPainting = painting;
}

void CPaintManagerUI::DeleteOffscreen()
{
  if (m_hDcOffscreen != nullptr) ::DeleteDC(m_hDcOffscreen);
  if (m_hDcBackground != nullptr) ::DeleteDC(m_hDcBackground);
  if (m_hbmpOffscreen != nullptr) ::DeleteObject(m_hbmpOffscreen);
  if (m_hbmpBackground != nullptr) ::DeleteObject(m_hbmpBackground);
  m_hDcOffscreen = nullptr;
  m_hDcBackground = nullptr;
  m_hbmpOffscreen = nullptr;
  m_hbmpBackground = nullptr;
  m_pOffscreenBits = nullptr;
  m_pBackgroundBits = nullptr;
}

// Lays the tree out when a control asked for it. Answers false when the paint must end here (a
// layered window whose attributes changed paints again).
bool CPaintManagerUI::LayoutIfNeeded(const RECT& rcClient, bool& sizeNotifyDue)
{
  if (!m_bUpdateNeeded || m_bLockUpdate) return true;
  m_bUpdateNeeded = false;
  if (::IsRectEmpty(&rcClient) || ::IsIconic(m_hWndPaint)) return true;

  // A control's size handler (OnSize) may close the window during the layout.
  const std::shared_ptr<bool> alive = m_pAlive;
  if (m_pRoot->IsUpdateNeeded()) {
    DeleteOffscreen();
    m_pRoot->SetPos(m_bLayered ? Deflated(rcClient, m_rcLayeredInset) : rcClient, true);
    if (!*alive) return false;
  } else {
    m_aFoundControls.Empty();
    m_pRoot->FindControl(__FindControlsFromUpdate, &m_aFoundControls, FindVisible | FindMeFirst | FindUpdateTest);
    // Guarded copies: a control's SetPos may change the found list through a lookup of its own, and
    // its size handler may delete another control of the list.
    std::vector<std::unique_ptr<CControlGuard>> pending;
    for (int i = 0; i < m_aFoundControls.GetSize(); ++i)
      pending.push_back(std::make_unique<CControlGuard>(static_cast<CControlUI*>(m_aFoundControls[i])));
    // Each lays itself out again where it is. A floating control too: its place comes from its
    // parent's layout, and SetPos takes window coordinates, never the relative ones.
    for (const auto& guard : pending) {
      CControlUI* control = guard->Get();
      if (control == nullptr) continue;
      control->SetPos(control->GetPos(), true);
      if (!*alive) return false;
    }
  }
  sizeNotifyDue = true;

  if (m_bFirstLayout) {
    m_bFirstLayout = false;
    SendNotify(m_pRoot, UINotify::WindowInit, 0, 0, false);
    // A "windowinit" handler may close the window.
    if (!*alive || !::IsWindow(m_hWndPaint) || m_pRoot == nullptr) return false;
    if (m_bLayered && m_bLayeredChanged) {
      Invalidate();
      SetPainting(false);
      return false;
    }
    m_pShadow->Update(m_hWndPaint);
  }
  return true;
}

// The focus-needed flag (a new tree, SetFocusNeeded, Tab while a layout was pending) is served in
// the paint that did the layout, so that the first tab stop has the focus as soon as the window
// shows: an invalidation for a second paint would be validated again by this paint's BeginPaint.
bool CPaintManagerUI::FocusIfNeeded()
{
  if (!m_bFocusNeeded || m_bUpdateNeeded) return true;
  const std::shared_ptr<bool> alive = m_pAlive;
  SetNextTabControl(true);
  return *alive && ::IsWindow(m_hWndPaint) && m_pRoot != nullptr;
}

bool CPaintManagerUI::OnPaint(LRESULT& lRes)
{
  lRes = 0;
  if (m_pRoot == nullptr) {
    PAINTSTRUCT ps = {};
    ::BeginPaint(m_hWndPaint, &ps);
    CRenderEngine::DrawColor(m_hDcPaint, ps.rcPaint, 0xFF000000);
    ::EndPaint(m_hWndPaint, &ps);
    return true;
  }

  RECT rcClient = {0, 0, 0, 0};
  ::GetClientRect(m_hWndPaint, &rcClient);
  RECT rcPaint = {0, 0, 0, 0};
  if (!::GetUpdateRect(m_hWndPaint, &rcPaint, FALSE)) return true;

  SetPainting(true);

  bool sizeNotifyDue = false;
  const std::shared_ptr<bool> alive = m_pAlive;
  const bool painting = LayoutIfNeeded(rcClient, sizeNotifyDue);
  if (!*alive) return true;
  if (!painting) {
    if (::IsWindow(m_hWndPaint)) {
      SetPainting(false);
      // The layout ran, so its "windowsize" is due although this paint ends before drawing.
      if (sizeNotifyDue && m_pRoot != nullptr) SendNotify(m_pRoot, UINotify::WindowSize, 0, 0, true);
    }
    return true;
  }
  if (!FocusIfNeeded()) return true;
  // The layout and the focus change invalidate what they changed; that is painted now, since
  // BeginPaint below validates it.
  RECT changed = {0, 0, 0, 0};
  if (::GetUpdateRect(m_hWndPaint, &changed, FALSE)) ::UnionRect(&rcPaint, &rcPaint, &changed);
  const int width = rcClient.right - rcClient.left;
  const int height = rcClient.bottom - rcClient.top;
  if (m_hbmpOffscreen != nullptr) {
    // Bitmaps of another size (the window was resized while layouts were locked) are made again
    // and then painted whole; the pixel loops below rely on the client size.
    BITMAP offscreen = {};
    ::GetObjectW(m_hbmpOffscreen, sizeof(offscreen), &offscreen);
    if (offscreen.bmWidth != width || offscreen.bmHeight != height) {
      DeleteOffscreen();
      rcPaint = rcClient;
    }
  }
  if (!sizeNotifyDue && m_bLayered && m_bLayeredChanged) {
    if (m_pOffscreenBits != nullptr)
      std::fill_n(reinterpret_cast<DWORD*>(m_pOffscreenBits), static_cast<size_t>(width) * height, 0u);
    m_pRoot->SetPos(Deflated(rcClient, m_rcLayeredInset), true);
  }

  if (m_bLayered) {
    LONG exStyle = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
    if ((exStyle & WS_EX_LAYERED) == 0) ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    ::UnionRect(&rcPaint, &rcPaint, &m_rcLayeredUpdate);
    rcPaint.right = std::min(rcPaint.right, rcClient.right);
    rcPaint.bottom = std::min(rcPaint.bottom, rcClient.bottom);
    ::SetRectEmpty(&m_rcLayeredUpdate);
  }

  if (m_hbmpOffscreen == nullptr) {
    // A new bitmap holds nothing yet: all of it is painted.
    rcPaint = rcClient;
    m_hDcOffscreen = ::CreateCompatibleDC(m_hDcPaint);
    m_hbmpOffscreen = CRenderEngine::CreateARGB32Bitmap(m_hDcPaint, width, height, &m_pOffscreenBits);
  }

  PAINTSTRUCT ps = {};
  ::BeginPaint(m_hWndPaint, &ps);
  if (m_hDcOffscreen == nullptr || m_hbmpOffscreen == nullptr) {
    // Without an offscreen bitmap (an empty or enormous client area) nothing can be painted.
    ::EndPaint(m_hWndPaint, &ps);
    SetPainting(false);
    return true;
  }
  HGDIOBJ oldBitmap = ::SelectObject(m_hDcOffscreen, m_hbmpOffscreen);
  const int saved = ::SaveDC(m_hDcOffscreen);
  ::IntersectRect(&rcPaint, &rcPaint, &rcClient);
  // The offscreen bitmap is bottom-up: the paint rectangle's rows are counted from the bottom.
  const CDibRows offscreen(m_pOffscreenBits, width, height);
  if (m_bLayered) offscreen.ForEach(rcPaint, [](DWORD& pixel, LONG, LONG) { pixel = 0; });

  m_pRoot->Paint(m_hDcOffscreen, rcPaint, nullptr);

  if (m_bLayered) PaintLayeredChildren(rcPaint);
  CStdPtrArray postPaint(m_aPostPaintControls);
  for (int i = 0; i < postPaint.GetSize(); ++i) {
    auto* control = static_cast<CControlUI*>(postPaint[i]);
    if (m_aPostPaintControls.Find(control) >= 0) control->DoPostPaint(m_hDcOffscreen, rcPaint);
  }
  ::RestoreDC(m_hDcOffscreen, saved);

  if (!m_bLayered) {
    ::BitBlt(m_hDcPaint, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top,
             m_hDcOffscreen, rcPaint.left, rcPaint.top, SRCCOPY);
  } else {
    ComposeLayeredOutput(rcClient, rcPaint);
  }
  ::SelectObject(m_hDcOffscreen, oldBitmap);

  if (m_bShowUpdateRect && !m_bLayered) {
    static HPEN updatePen = ::CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(m_hDcPaint, updatePen);
    HGDIOBJ oldBrush = ::SelectObject(m_hDcPaint, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(m_hDcPaint, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
    ::SelectObject(m_hDcPaint, oldPen);
    ::SelectObject(m_hDcPaint, oldBrush);
  }

  ::EndPaint(m_hWndPaint, &ps);
  SetPainting(false);
  m_bLayeredChanged = false;
  // Start-up is over once the window first shows its picture: the heap gives the pages back that
  // building it and decoding its images freed (archive, markup, the decoders' buffers).
  if (!m_bFirstPaintDone) {
    m_bFirstPaintDone = true;
    ::HeapCompact(::GetProcessHeap(), 0);
  }
  // A control asked for a layout while painting: paint again. While layouts are locked the request
  // waits for the unlock instead of repainting without end.
  if (m_bUpdateNeeded && !m_bLockUpdate) Invalidate();
  if (sizeNotifyDue) SendNotify(m_pRoot, UINotify::WindowSize, 0, 0, true);
  return true;
}

// Native child windows of a layered window are printed into the offscreen bitmap, opaque.
void CPaintManagerUI::PaintLayeredChildren(const RECT& rcPaint)
{
  for (int i = m_aNativeWindow.GetSize() - 1; i >= 0; --i) {
    HWND child = static_cast<HWND>(m_aNativeWindow[i]);
    if (!::IsWindow(child)) {
      m_aNativeWindow.Remove(i);
      m_aNativeWindowControl.Remove(i);
      continue;
    }
    if (!::IsWindowVisible(child)) continue;
    RECT rcChild = GetNativeWindowRect(child);
    RECT overlap;
    if (!::IntersectRect(&overlap, &rcPaint, &rcChild)) continue;
    const int cx = rcChild.right - rcChild.left;
    const int cy = rcChild.bottom - rcChild.top;
    BYTE* bits = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateARGB32Bitmap(m_hDcOffscreen, cx, cy, &bits);
    HDC memory = ::CreateCompatibleDC(m_hDcOffscreen);
    if (bitmap == nullptr || memory == nullptr) {
      if (bitmap) ::DeleteObject(bitmap);
      if (memory) ::DeleteDC(memory);
      continue;
    }
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    std::fill_n(reinterpret_cast<DWORD*>(bits), static_cast<size_t>(cx) * cy, 0u);
    ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                   PRF_CHECKVISIBLE | PRF_CHILDREN | PRF_CLIENT | PRF_OWNED);
    CDibRows(bits, cx, cy).ForEach(RECT{0, 0, cx, cy}, [](DWORD& pixel, LONG, LONG) {
      if (pixel != 0) pixel |= 0xFF000000;
    });
    ::BitBlt(m_hDcOffscreen, rcChild.left, rcChild.top, cx, cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
  }
}

void CPaintManagerUI::ComposeLayeredOutput(const RECT& rcClient, const RECT& rcPaint)
{
  const int width = rcClient.right - rcClient.left;
  const int height = rcClient.bottom - rcClient.top;
  const CDibRows offscreen(m_pOffscreenBits, width, height);
  if (m_diLayered.sDrawString.IsEmpty()) {
    // Content drawn without alpha (plain GDI) becomes opaque; transparent black stays transparent.
    offscreen.ForEach(rcPaint, [](DWORD& pixel, LONG, LONG) {
      if ((pixel & 0xFF000000) == 0 && (pixel & 0x00FFFFFF) != 0) pixel |= 0xFF000000;
    });
  } else {
    bool redraw = false;
    if (m_hbmpBackground == nullptr) {
      m_hDcBackground = ::CreateCompatibleDC(m_hDcPaint);
      m_hbmpBackground = CRenderEngine::CreateARGB32Bitmap(m_hDcPaint, width, height, &m_pBackgroundBits);
      redraw = true;
    } else if (m_bLayeredChanged) {
      std::fill_n(reinterpret_cast<DWORD*>(m_pBackgroundBits), static_cast<size_t>(width) * height, 0u);
      redraw = true;
    }
    if (m_hDcBackground == nullptr || m_hbmpBackground == nullptr) return;
    if (redraw) {
      HGDIOBJ old = ::SelectObject(m_hDcBackground, m_hbmpBackground);
      const RECT shape = Deflated(rcClient, m_rcLayeredInset);
      const int saved = ::SaveDC(m_hDcBackground);
      ::IntersectClipRect(m_hDcBackground, shape.left, shape.top, shape.right, shape.bottom);
      CRenderEngine::DrawImageInfo(m_hDcBackground, this, shape, shape, &m_diLayered);
      ::RestoreDC(m_hDcBackground, saved);
      ::SelectObject(m_hDcBackground, old);
    }
    // Each pixel takes the alpha of the shape image.
    const CDibRows shapeRows(m_pBackgroundBits, width, height);
    offscreen.ForEach(rcPaint, [&](DWORD& pixel, LONG x, LONG y) {
      const DWORD alpha = shapeRows.At(x, y) >> 24;
      const DWORD r = ((pixel >> 16) & 0xFF) * alpha / 255;
      const DWORD g = ((pixel >> 8) & 0xFF) * alpha / 255;
      const DWORD b = (pixel & 0xFF) * alpha / 255;
      pixel = (alpha << 24) | (r << 16) | (g << 8) | b;
    });
  }

  RECT rcWindow = {0, 0, 0, 0};
  ::GetWindowRect(m_hWndPaint, &rcWindow);
  POINT position = {rcWindow.left, rcWindow.top};
  SIZE size = {width, height};
  POINT source = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, m_nOpacity, AC_SRC_ALPHA};
  SystemEntries::UpdateLayeredWindowFn update = SystemEntries::UpdateLayeredWindow();
  if (update == nullptr) return;
  HGDIOBJ old = ::SelectObject(m_hDcOffscreen, m_hbmpOffscreen);
  update(m_hWndPaint, nullptr, &position, &size, m_hDcOffscreen, &source, 0, &blend, ULW_ALPHA);
  ::SelectObject(m_hDcOffscreen, old);
}

bool CPaintManagerUI::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
  if (m_pRoot == nullptr) return false;
  RECT rcClient = {0, 0, 0, 0};
  ::GetClientRect(m_hWndPaint, &rcClient);
  HDC hDC = reinterpret_cast<HDC>(wParam);
  const int saved = ::SaveDC(hDC);
  m_pRoot->Paint(hDC, rcClient, nullptr);
  if ((lParam & PRF_CHILDREN) != 0) {
    for (HWND child = ::GetWindow(m_hWndPaint, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
      RECT rcPos = {0, 0, 0, 0};
      ::GetWindowRect(child, &rcPos);
      ::MapWindowPoints(nullptr, m_hWndPaint, reinterpret_cast<LPPOINT>(&rcPos), 2);
      POINT previous;
      ::SetWindowOrgEx(hDC, -rcPos.left, -rcPos.top, &previous);
      ::SendMessageW(child, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
      ::SetWindowOrgEx(hDC, previous.x, previous.y, nullptr);
    }
  }
  ::RestoreDC(hDC, saved);
  return true;
}

}  // namespace SkinUI
