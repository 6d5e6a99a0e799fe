/*
 * Keeps a process DPI awareness and a scale factor in percent, and converts skin pixels designed
 * for 96 DPI to device pixels and back. Monitor DPI comes from Shcore on Windows 8.1 and later;
 * older systems use the screen's LOGPIXELSX. GetScale picks the factor by awareness: 100 when
 * unaware, the system-aware factor when system-aware, and otherwise the factor from the latest
 * SetScale. Every Scale and ScaleBack overload goes through that factor.
 */
#include "skinui/core/DPI.h"

#include "skinui/utils/UIGeometry.h"

namespace SkinUI {

namespace {

// These match the Shcore exports. They are resolved at run time, so the program still loads where
// Shcore is absent.
typedef HRESULT(WINAPI* SetProcessDpiAwarenessFn)(PROCESS_DPI_AWARENESS);
typedef HRESULT(WINAPI* GetProcessDpiAwarenessFn)(HANDLE, PROCESS_DPI_AWARENESS*);
typedef HRESULT(WINAPI* GetDpiForMonitorFn)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

// Shcore exists from Windows 8.1 on; its entries are looked up at each call.
FARPROC ShcoreEntry(LPCSTR name)
{
  HMODULE shcore = ::LoadLibraryW(L"Shcore.dll");
  return shcore ? ::GetProcAddress(shcore, name) : nullptr;
}

}  // namespace

CDPI::CDPI()
{
  m_Awareness = PROCESS_PER_MONITOR_DPI_AWARE;
  // MulDiv(96, 100, 96) gives 100. The system-aware factor is still 0 here, so it is set to 100
  // too, and later SetScale calls leave it unchanged.
  SetScale(96);
}

int CDPI::GetMainMonitorDPI()
{
  // The primary monitor's top-left corner is at the origin, so (1, 1) lies on it.
  return GetDPIOfMonitorNearestToPoint(POINT{1, 1});
}

int CDPI::GetDPIOfMonitor(HMONITOR monitor)
{
  if (IsWindows8Point1OrGreater()) {
    auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(ShcoreEntry("GetDpiForMonitor"));
    if (getDpi == nullptr) return 96;
    UINT dpiX = 96, dpiY = 96;
    if (FAILED(getDpi(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
      ::MessageBoxW(nullptr, L"GetDpiForMonitor failed", L"Notification", MB_OK);
      return 96;
    }
    // Only the horizontal DPI is returned.
    return static_cast<int>(dpiX);
  }
  // Before Windows 8.1, every monitor reports the one system DPI.
  HDC screen = ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

int CDPI::GetDPIOfMonitorNearestToPoint(POINT pt)
{
  return GetDPIOfMonitor(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST));
}

PROCESS_DPI_AWARENESS CDPI::GetDPIAwareness()
{
  if (IsWindows8Point1OrGreater()) {
    auto getAwareness = reinterpret_cast<GetProcessDpiAwarenessFn>(ShcoreEntry("GetProcessDpiAwareness"));
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, ::GetCurrentProcessId());
    if (getAwareness != nullptr && process != nullptr) {
      // The query writes into a copy preset to the cached value, so a failed call leaves
      // m_Awareness unchanged.
      PROCESS_DPI_AWARENESS awareness = m_Awareness;
      if (SUCCEEDED(getAwareness(process, &awareness))) m_Awareness = awareness;
    }
    if (process != nullptr) ::CloseHandle(process);
  }
  return m_Awareness;
}

BOOL CDPI::SetDPIAwareness(PROCESS_DPI_AWARENESS awareness)
{
  // The requested awareness is still recorded, so scaling follows it even though the process
  // setting was not changed and FALSE is returned.
  if (!IsWindows8Point1OrGreater()) {
    m_Awareness = awareness;
    return FALSE;
  }
  auto setAwareness = reinterpret_cast<SetProcessDpiAwarenessFn>(ShcoreEntry("SetProcessDpiAwareness"));
  if (setAwareness == nullptr || FAILED(setAwareness(awareness))) return FALSE;
  m_Awareness = awareness;
  return TRUE;
}

UINT CDPI::GetDPI() const
{
  if (m_Awareness == PROCESS_DPI_UNAWARE) return 96;
  // A scale of 150 gives MulDiv(150, 96, 100) = 144.
  return static_cast<UINT>(::MulDiv(static_cast<int>(GetScale()), 96, 100));
}

UINT CDPI::GetScale() const
{
  switch (m_Awareness) {
    case PROCESS_DPI_UNAWARE: return 100;
    case PROCESS_SYSTEM_DPI_AWARE: return static_cast<UINT>(m_nScaleFactorSDA);
    default: return static_cast<UINT>(m_nScaleFactor);
  }
}

void CDPI::SetScale(UINT dpi)
{
  // A DPI of 144 gives 150; a DPI of 120 gives 125.
  m_nScaleFactor = ::MulDiv(static_cast<int>(dpi), 100, 96);
  if (m_nScaleFactorSDA == 0) m_nScaleFactorSDA = m_nScaleFactor;
}

int CDPI::Scale(int value) const
{
  if (m_Awareness == PROCESS_DPI_UNAWARE) return value;
  // At 125, 10 becomes 12.5, which rounds to 13. ScaleBack turns 13 into 10.4, which rounds to 10.
  return ::MulDiv(value, static_cast<int>(GetScale()), 100);
}

int CDPI::ScaleBack(int value) const
{
  if (m_Awareness == PROCESS_DPI_UNAWARE) return value;
  return ::MulDiv(value, 100, static_cast<int>(GetScale()));
}

RECT CDPI::Scale(RECT rc) const
{
  Scale(&rc);
  return rc;
}

// Rectangles from skins may reach both ends of the int range: extents and sums saturate.
void CDPI::Scale(RECT* rc) const
{
  // At 150, left 3 and right 13 scale to left 5 (4.5 rounded) and width 15, so right becomes 20.
  // Scaling 13 directly would give 19.5, which rounds to 20 here but can differ by one elsewhere.
  const int width = Scale(ClampToLong(static_cast<long long>(rc->right) - rc->left));
  const int height = Scale(ClampToLong(static_cast<long long>(rc->bottom) - rc->top));
  rc->left = Scale(static_cast<int>(rc->left));
  rc->top = Scale(static_cast<int>(rc->top));
  rc->right = ClampToLong(static_cast<long long>(rc->left) + width);
  rc->bottom = ClampToLong(static_cast<long long>(rc->top) + height);
}

void CDPI::ScaleBack(RECT* rc) const
{
  const int width = ScaleBack(ClampToLong(static_cast<long long>(rc->right) - rc->left));
  const int height = ScaleBack(ClampToLong(static_cast<long long>(rc->bottom) - rc->top));
  rc->left = ScaleBack(static_cast<int>(rc->left));
  rc->top = ScaleBack(static_cast<int>(rc->top));
  rc->right = ClampToLong(static_cast<long long>(rc->left) + width);
  rc->bottom = ClampToLong(static_cast<long long>(rc->top) + height);
}

void CDPI::Scale(POINT* pt) const
{
  pt->x = Scale(static_cast<int>(pt->x));
  pt->y = Scale(static_cast<int>(pt->y));
}

POINT CDPI::Scale(POINT pt) const
{
  Scale(&pt);
  return pt;
}

void CDPI::Scale(SIZE* size) const
{
  size->cx = Scale(static_cast<int>(size->cx));
  size->cy = Scale(static_cast<int>(size->cy));
}

SIZE CDPI::Scale(SIZE size) const
{
  Scale(&size);
  return size;
}

}  // namespace SkinUI
