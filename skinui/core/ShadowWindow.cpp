// The shadow window: its class, creation, following the parent through the parent's subclassed
// procedure, and redrawing. The picture itself is made in ShadowPicture.cpp.
#include <map>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/ShadowUI.h"
#include "skinui/core/SystemEntries.h"

namespace SkinUI {

namespace {

const wchar_t kShadowClassName[] = L"QuillShadowWnd";

// Status bits.
constexpr BYTE kEnabled = 0x1;
constexpr BYTE kShadowVisible = 0x2;
constexpr BYTE kParentVisible = 0x4;

bool g_classRegistered = false;
HINSTANCE g_classInstance = nullptr;

// A subclassed parent: its shadow and the procedure it had before. The entry outlives a shadow
// object destroyed before its window, so that the window's messages still reach that procedure.
struct ShadowedParent {
  CShadowUI* shadow = nullptr;
  WNDPROC previous = nullptr;
};

// Made on first use and kept to the very end of the process: shadow objects inside other static
// objects may still look into it while statics are destroyed.
std::map<HWND, ShadowedParent>& ShadowMap()
{
  static auto* map = new std::map<HWND, ShadowedParent>;
  return *map;
}

// The status of a parent as its style shows it.
BYTE StatusFromStyle(HWND parent)
{
  const LONG style = ::GetWindowLongW(parent, GWL_STYLE);
  if (!(style & WS_VISIBLE)) return kEnabled;
  if (style & (WS_MAXIMIZE | WS_MINIMIZE)) return kEnabled | kParentVisible;
  return kEnabled | kShadowVisible | kParentVisible;
}

}  // namespace

bool CShadowUI::Initialize(HINSTANCE instance)
{
  if (g_classRegistered) return false;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(6));
  wc.lpszClassName = kShadowClassName;
  if (::RegisterClassExW(&wc) == 0) return false;
  g_classRegistered = true;
  g_classInstance = instance;
  return true;
}

CShadowUI::~CShadowUI()
{
  ForgetPicture();
  // Messages of a parent that outlives its shadow go straight to the parent's own procedure.
  for (auto& entry : ShadowMap()) {
    if (entry.second.shadow == this) entry.second.shadow = nullptr;
  }
}

void CShadowUI::Create(CPaintManagerUI* manager)
{
  if (!m_bIsShowShadow || manager == nullptr) return;
  // Kept even without a window: the image mode draws through the manager's image cache.
  m_pManager = manager;
  HWND parent = manager->GetPaintWindow();
  if (parent == nullptr) return;
  // A second dialog attached to the same window keeps its shadow: subclassing twice would make the
  // parent procedure call itself.
  auto found = ShadowMap().find(parent);
  if (found != ShadowMap().end() && found->second.shadow == this && m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
    return;
  }

  const LONG parentStyle = ::GetWindowLongW(parent, GWL_STYLE);
  m_hWnd = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClassName, nullptr,
                             WS_POPUP | (parentStyle & WS_CAPTION), CW_USEDEFAULT, 0, 0, 0, parent, nullptr,
                             g_classInstance, nullptr);
  if (m_hWnd == nullptr) return;
  ForgetPicture();

  ShadowedParent& entry = ShadowMap()[parent];
  entry.shadow = this;
  m_Status = StatusFromStyle(parent);
  if (m_Status & kShadowVisible) {
    // In place at once; the picture waits for the parent's first paint, when the parent has its
    // own picture and the size it is built to (a skin resizes its window right after creation).
    Refresh(parent, false);
    m_bUpdate = true;
  }
  if (entry.previous == nullptr) {
    entry.previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(parent, GWLP_WNDPROC));
    ::SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CShadowUI::ParentProc));
  }
  m_OriParentProc = reinterpret_cast<LONG_PTR>(entry.previous);
}

void CShadowUI::DisableShadow(bool disable)
{
  m_bIsDisableShadow = disable;
  if (m_hWnd == nullptr) return;
  if (disable) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    m_Status &= static_cast<BYTE>(~kShadowVisible);
    return;
  }
  HWND parent = ::GetParent(m_hWnd);
  m_Status = StatusFromStyle(parent);
  if (m_Status & kShadowVisible) Update(parent);
}

// Puts the shadow at the parent's position, right behind the parent in z-order.
void CShadowUI::FollowParent(HWND parent)
{
  RECT rc = {0, 0, 0, 0};
  ::GetWindowRect(parent, &rc);
  const int x = rc.left - m_nSize + (m_bIsImageMode ? 0 : m_nxOffset);
  const int y = rc.top - m_nSize + (m_bIsImageMode ? 0 : m_nyOffset);
  ::SetWindowPos(m_hWnd, parent, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CShadowUI::OnParentSize(HWND parent, WPARAM wParam, LPARAM lParam)
{
  if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    m_Status &= static_cast<BYTE>(~kShadowVisible);
  } else if (m_Status & kParentVisible) {
    // Visible again first, so that the redraw below draws it (restoring from minimised or
    // maximised); the window shows with its picture.
    m_Status |= kShadowVisible;
    // Growing is drawn at the parent's next paint, when the parent has its new picture too.
    if (LOWORD(lParam) > LOWORD(m_WndSize) || HIWORD(lParam) > HIWORD(m_WndSize)) m_bUpdate = true;
    else Update(parent);
  }
  m_WndSize = lParam;
}

void CShadowUI::OnParentShow(bool show)
{
  if (show) {
    // The window shows at the parent's paint, with its picture.
    if (!(m_Status & kParentVisible)) {
      m_bUpdate = true;
      m_Status |= kShadowVisible | kParentVisible;
    }
  } else {
    ::ShowWindow(m_hWnd, SW_HIDE);
    m_Status &= static_cast<BYTE>(~(kShadowVisible | kParentVisible));
  }
}

LRESULT CALLBACK CShadowUI::ParentProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  auto found = ShadowMap().find(hwnd);
  if (found == ShadowMap().end()) return ::DefWindowProcW(hwnd, uMsg, wParam, lParam);
  const WNDPROC previous = found->second.previous;
  CShadowUI* shadow = found->second.shadow;
  if (uMsg == WM_NCDESTROY) ShadowMap().erase(found);

  if (shadow != nullptr && !shadow->m_bIsDisableShadow && shadow->m_hWnd != nullptr) {
    switch (uMsg) {
      case WM_DESTROY:
        ::DestroyWindow(shadow->m_hWnd);
        shadow->m_hWnd = nullptr;
        shadow->ForgetPicture();
        break;
      case WM_MOVE:
        if (shadow->m_Status & kShadowVisible) shadow->FollowParent(hwnd);
        break;
      case WM_WINDOWPOSCHANGED:
        shadow->FollowParent(hwnd);
        break;
      case WM_SIZE:
        if (shadow->m_Status & kEnabled) shadow->OnParentSize(hwnd, wParam, lParam);
        break;
      case WM_PAINT:
        if (shadow->m_bUpdate) {
          shadow->Update(hwnd);
          shadow->m_bUpdate = false;
        }
        break;
      case WM_SHOWWINDOW:
        if (shadow->m_Status & kEnabled) shadow->OnParentShow(wParam != 0);
        break;
      case WM_ACTIVATEAPP:
      case WM_NCACTIVATE:
        ::SetWindowPos(shadow->m_hWnd, hwnd, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
        break;
      case WM_EXITSIZEMOVE:
        if (shadow->m_Status & kShadowVisible) shadow->Update(hwnd);
        break;
      default:
        break;
    }
  }
  if (previous == nullptr) return ::DefWindowProcW(hwnd, uMsg, wParam, lParam);
  return ::CallWindowProcW(previous, hwnd, uMsg, wParam, lParam);
}

namespace {

// False only when the desktop says per-pixel alpha is not composed now; where the question cannot
// be asked, layered windows are always composed.
bool AlphaIsComposed()
{
  SystemEntries::DwmIsCompositionEnabledFn entry = SystemEntries::DwmIsCompositionEnabled();
  BOOL enabled = TRUE;
  return entry == nullptr || entry(&enabled) != S_OK || enabled != FALSE;
}

}  // namespace

// The picture is made only when it can be seen and only when the parent's size, outline or the
// settings changed since the last one; otherwise the window just follows the parent. A layered
// window shows nothing before its first picture, so without one the window stays hidden, placed
// and sized around the parent: a compositor that starts later shows the shadow at the next update.
void CShadowUI::Update(HWND parent)
{
  Refresh(parent, true);
}

void CShadowUI::Refresh(HWND parent, bool withPicture)
{
  if (!m_bIsShowShadow || !(m_Status & kShadowVisible) || m_hWnd == nullptr || parent == nullptr) return;
  const SystemEntries::UpdateLayeredWindowFn update = SystemEntries::UpdateLayeredWindow();
  RECT rcParent = {0, 0, 0, 0};
  ::GetWindowRect(parent, &rcParent);
  const int width = rcParent.right - rcParent.left + 2 * m_nSize;
  const int height = rcParent.bottom - rcParent.top + 2 * m_nSize;
  if (update == nullptr || width <= 0 || height <= 0 || (m_bIsImageMode ? m_sShadowImage.IsEmpty() : m_nSize == 0)) {
    // Nothing to draw: the window goes out of sight, or the last picture would stay on screen and
    // drift away from the parent as it follows it with another size.
    ::ShowWindow(m_hWnd, SW_HIDE);
    ForgetPicture();
    return;
  }
  POINT position = {rcParent.left - m_nSize + (m_bIsImageMode ? 0 : m_nxOffset),
                    rcParent.top - m_nSize + (m_bIsImageMode ? 0 : m_nyOffset)};
  if (!withPicture || !AlphaIsComposed()) {
    // A picture made while a compositor ran would show hard-edged now: it goes, and is made anew
    // when one runs again.
    if (withPicture) ForgetPicture();
    if (::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
    ::SetWindowPos(m_hWnd, nullptr, position.x, position.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    return;
  }

  SIZE size = {width, height};
  POINT origin = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  if (PictureIsCurrent(parent, width, height)) {
    update(m_hWnd, nullptr, &position, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA);
  } else {
    HBITMAP bitmap = RenderShadow(parent, rcParent, nullptr);
    if (bitmap == nullptr) {
      ::ShowWindow(m_hWnd, SW_HIDE);
      ForgetPicture();
      return;
    }
    RememberPicture(parent, width, height);
    HDC memory = ::CreateCompatibleDC(nullptr);
    if (memory != nullptr) {
      HGDIOBJ old = ::SelectObject(memory, bitmap);
      update(m_hWnd, nullptr, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA);
      ::SelectObject(memory, old);
      ::DeleteDC(memory);
    }
    ::DeleteObject(bitmap);
  }
  // In sight with its picture (the first one, or after a time with nothing to draw).
  if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void CShadowUI::ForgetPicture()
{
  if (m_hDrawnOutline != nullptr) ::DeleteObject(m_hDrawnOutline);
  m_hDrawnOutline = nullptr;
  m_nDrawnWidth = 0;
  m_nDrawnHeight = 0;
}

namespace {

// A copy of the parent's window region, or null for a rectangular window.
HRGN CopyOutline(HWND parent)
{
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  if (region != nullptr && ::GetWindowRgn(parent, region) == ERROR) {
    ::DeleteObject(region);
    region = nullptr;
  }
  return region;
}

}  // namespace

bool CShadowUI::PictureIsCurrent(HWND parent, int width, int height) const
{
  if (m_nDrawnWidth != width || m_nDrawnHeight != height) return false;
  if (m_bIsImageMode) return true;
  // The computed picture follows the parent's outline, which may change without a new size.
  HRGN outline = CopyOutline(parent);
  const bool same = outline != nullptr ? (m_hDrawnOutline != nullptr && ::EqualRgn(outline, m_hDrawnOutline))
                                       : m_hDrawnOutline == nullptr;
  if (outline != nullptr) ::DeleteObject(outline);
  return same;
}

void CShadowUI::RememberPicture(HWND parent, int width, int height)
{
  ForgetPicture();
  m_nDrawnWidth = width;
  m_nDrawnHeight = height;
  if (!m_bIsImageMode) m_hDrawnOutline = CopyOutline(parent);
}

}  // namespace SkinUI
