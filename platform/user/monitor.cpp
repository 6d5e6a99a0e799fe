/*
 * Answers monitor, metric, parameter and system-colour queries for a display with one monitor,
 * whose bounds and work area come from the display driver. Every monitor lookup hands out the
 * address of one static handle, and GetMonitorInfoW accepts no other. GetSystemMetrics derives
 * screen-sized values from the driver's rectangles and returns fixed sizes for the rest.
 * GetSysColor returns a fixed palette, and GetSysColorBrush turns those colours into solid brushes
 * kept as stock objects.
 */
#include "platform/user/monitor.h"

#include <cstring>
#include <cwchar>
#include <mutex>

#include "platform/base/error.h"
#include "platform/driver/display_driver.h"
#include "platform/driver/screen_reader.h"
#include "platform/gdi/gdi_object.h"

// The single monitor's handle.
struct HMONITOR__ {
  int index;
};

namespace {

// Its address is the only HMONITOR these functions return.
HMONITOR__ g_primary{0};

}  // namespace

HMONITOR MonitorFromWindow(HWND, DWORD)
{
  return &g_primary;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
  RECT screen = w32::Driver().ScreenRect();
  // The test is half-open: on a screen from 0 to 1920, x = 1920 is outside. Only
  // MONITOR_DEFAULTTONULL can yield null; any other flag gets the primary.
  bool inside = point.x >= screen.left && point.y >= screen.top && point.x < screen.right && point.y < screen.bottom;
  return inside || flags != MONITOR_DEFAULTTONULL ? &g_primary : nullptr;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
  // No rectangle counts as off-screen.
  if (rect == nullptr)
    return flags == MONITOR_DEFAULTTONULL ? nullptr : &g_primary;
  RECT screen = w32::Driver().ScreenRect();
  // Rectangles that merely touch the screen's edge do not overlap it.
  bool overlaps = rect->left < screen.right && rect->right > screen.left && rect->top < screen.bottom &&
                  rect->bottom > screen.top;
  return overlaps || flags != MONITOR_DEFAULTTONULL ? &g_primary : nullptr;
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info)
{
  // Both the plain and the extended structure size are accepted; only the extended one receives a
  // device name.
  if (monitor != &g_primary || info == nullptr ||
      (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = w32::Driver().ScreenRect();
  info->rcWork = w32::Driver().WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  if (info->cbSize == sizeof(MONITORINFOEXW))
    std::wcsncpy(reinterpret_cast<MONITORINFOEXW*>(info)->szDevice, L"\\\\.\\DISPLAY1", CCHDEVICENAME);
  return TRUE;
}

int GetSystemMetrics(int index)
{
  RECT screen = w32::Driver().ScreenRect();
  RECT work = w32::Driver().WorkArea();
  int width = screen.right - screen.left, height = screen.bottom - screen.top;
  switch (index) {
  case SM_CXSCREEN:
  case SM_CXVIRTUALSCREEN: return width;
  case SM_CYSCREEN:
  case SM_CYVIRTUALSCREEN: return height;
  case SM_XVIRTUALSCREEN: return screen.left;
  case SM_YVIRTUALSCREEN: return screen.top;
  case SM_CXFULLSCREEN: return work.right - work.left;
  // Subtracts the same 23 returned for SM_CYCAPTION.
  case SM_CYFULLSCREEN: return work.bottom - work.top - 23;
  case SM_CXVSCROLL:
  case SM_CYHSCROLL: return 17;
  case SM_CYCAPTION: return 23;
  case SM_CXBORDER:
  case SM_CYBORDER: return 1;
  case SM_CXDLGFRAME:
  case SM_CYDLGFRAME: return 3;
  case SM_CXFRAME:
  case SM_CYFRAME: return 4;
  case SM_CXPADDEDBORDER: return 4;
  case SM_CXICON:
  case SM_CYICON:
  case SM_CXCURSOR:
  case SM_CYCURSOR: return 32;
  case SM_CXSMICON:
  case SM_CYSMICON: return 16;
  case SM_CYMENU: return 20;
  case SM_CXMIN: return 136;
  case SM_CYMIN: return 39;
  case SM_CXSIZE:
  case SM_CYSIZE: return 23;
  case SM_CXMINTRACK: return 136;
  case SM_CYMINTRACK: return 39;
  case SM_CXMAXTRACK: return width + 16;
  case SM_CYMAXTRACK: return height + 16;
  case SM_CXMAXIMIZED: return work.right - work.left + 16;
  case SM_CYMAXIMIZED: return work.bottom - work.top + 16;
  case SM_CXDOUBLECLK:
  case SM_CYDOUBLECLK: return 4;
  case SM_CXDRAG:
  case SM_CYDRAG: return 4;
  case SM_CMONITORS: return 1;
  }
  // Any index not listed yields 0.
  return 0;
}

BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT winIni)
{
  // Only three actions are handled; every other fails with ERROR_INVALID_PARAMETER.
  if (action == SPI_GETWORKAREA && data != nullptr) {
    *static_cast<RECT*>(data) = w32::Driver().WorkArea();
    return TRUE;
  }
  if (action == SPI_GETSCREENREADER && data != nullptr) {
    // Nobody reads a headless display.
    const bool real = std::strcmp(w32::Driver().Name(), "headless") != 0;
    *static_cast<BOOL*>(data) = real && w32::ScreenReaderOn() ? TRUE : FALSE;
    return TRUE;
  }
  if (action == SPI_SETSCREENREADER) {
    // The SPIF_SENDCHANGE bit of winIni is passed on as a separate flag.
    w32::SetScreenReader(param != 0, (winIni & SPIF_SENDCHANGE) != 0);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

DWORD GetSysColor(int index)
{
  switch (index) {
  case COLOR_WINDOW:
  case COLOR_MENU:
  case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
  case COLOR_WINDOWTEXT:
  case COLOR_MENUTEXT:
  case COLOR_CAPTIONTEXT:
  case COLOR_BTNTEXT:
  case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
  case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
  case COLOR_GRAYTEXT: return RGB(109, 109, 109);
  case COLOR_BTNFACE:
  case COLOR_SCROLLBAR: return RGB(240, 240, 240);
  case COLOR_BTNSHADOW: return RGB(160, 160, 160);
  case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
  case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
  case COLOR_BACKGROUND: return RGB(0, 0, 0);
  case COLOR_INFOTEXT: return RGB(0, 0, 0);
  case COLOR_INFOBK: return RGB(255, 255, 225);
  }
  // Unlisted indexes give black.
  return 0;
}

HBRUSH GetSysColorBrush(int index)
{
  // Indexes outside 0 to COLOR_BTNTEXT get no brush.
  if (index < 0 || index > COLOR_BTNTEXT)
    return nullptr;
  // Stock objects of their own, registered under indexes past the GDI stock objects.
  constexpr int kBase = 1000;
  // The first lookup takes no lock; only a missing brush goes under the mutex, where the lookup is
  // repeated so two threads racing here create only one brush per index.
  auto brush = static_cast<HBRUSH>(GetStockObject(kBase + index));
  if (brush != nullptr)
    return brush;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  brush = static_cast<HBRUSH>(GetStockObject(kBase + index));
  if (brush == nullptr) {
    // The brush is registered as a stock object and never freed here.
    brush = new HBRUSH__(BS_SOLID, GetSysColor(index));
    w32::RegisterStockObject(kBase + index, brush);
  }
  return brush;
}
