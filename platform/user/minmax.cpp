// Size limits of windows: WM_GETMINMAXINFO and the windows it applies to.
#include <algorithm>

#include "platform/driver/display_driver.h"
#include "platform/user/monitor.h"
#include "platform/user/window_object.h"

namespace w32 {

bool HasSizeLimits(DWORD style)
{
  return (style & WS_THICKFRAME) || (style & (WS_POPUP | WS_CHILD)) == 0;
}

bool QueryMinMax(HWND hwnd, MINMAXINFO* info)
{
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return false;
    // A top-level window maximises over the work area, a child over its parent's client area; the
    // frame hangs outside that area.
    RECT area = w->parent == nullptr ? Driver().WorkArea() : RECT{0, 0, 0, 0};
    if (w->parent != nullptr)
      if (Window* parent = LookupWindowQuiet(w->parent))
        area = RECT{0, 0, parent->client.right - parent->client.left, parent->client.bottom - parent->client.top};
    int frame = FrameInsets(w->style, w->exStyle).left;
    *info = MINMAXINFO{};
    info->ptMaxPosition = POINT{area.left - frame, area.top - frame};
    info->ptMaxSize = POINT{area.right - area.left + 2 * frame, area.bottom - area.top + 2 * frame};
    info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  }
  CallProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
  // Limits that contradict each other: the minimum wins.
  info->ptMinTrackSize.x = std::max<LONG>(0, info->ptMinTrackSize.x);
  info->ptMinTrackSize.y = std::max<LONG>(0, info->ptMinTrackSize.y);
  info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, info->ptMinTrackSize.x);
  info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, info->ptMinTrackSize.y);
  return IsWindow(hwnd) != FALSE;
}

SIZE ClampToTrackSize(SIZE size, const MINMAXINFO& info, bool minimized)
{
  size.cx = std::min<LONG>(size.cx, info.ptMaxTrackSize.x);
  size.cy = std::min<LONG>(size.cy, info.ptMaxTrackSize.y);
  if (!minimized) {
    size.cx = std::max<LONG>(size.cx, info.ptMinTrackSize.x);
    size.cy = std::max<LONG>(size.cy, info.ptMinTrackSize.y);
  }
  return size;
}

}  // namespace w32
