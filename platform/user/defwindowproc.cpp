// The default handling of window messages.
#include <algorithm>
#include <cstring>

#include "platform/base/cursor.h"
#include "platform/base/rect.h"
#include "platform/driver/display_driver.h"
#include "platform/user/paint.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

#ifndef SWP_NOCLIENTSIZE
// WM_WINDOWPOSCHANGED reads these flags: when one is set, the WM_SIZE or WM_MOVE it would send is
// skipped. They are defined only where the headers lack them.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000
#endif

namespace w32 {

namespace {

// Classifies a screen point for WM_NCHITTEST. The window rectangle contributes only its width and
// height, and WindowScreenOrigin supplies the position. A point outside the window gives HTNOWHERE
// and one inside the client gives HTCLIENT. In a resizable normal window, the frame band gives an
// edge or corner code. Above the client of a captioned window the point is HTCAPTION, and anything
// else is HTBORDER.
LRESULT HitTest(HWND hwnd, POINT pt)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return HTNOWHERE;
  POINT origin = WindowScreenOrigin(hwnd);
  RECT rect{origin.x, origin.y, origin.x + w->rect.right - w->rect.left, origin.y + w->rect.bottom - w->rect.top};
  if (!PtInRect(&rect, pt))
    return HTNOWHERE;
  RECT client{origin.x + w->client.left, origin.y + w->client.top, origin.x + w->client.right,
              origin.y + w->client.bottom};
  if (PtInRect(&client, pt))
    return HTCLIENT;
  RECT insets = FrameInsets(w->style, w->exStyle);
  if ((w->style & WS_THICKFRAME) && w->show == ShowState::Normal) {
    // Top and bottom are tested before left and right, so corners win over edges: with 4-pixel
    // insets, a point 2 pixels above the bottom and 2 from the right edge gives HTBOTTOMRIGHT
    // rather than HTBOTTOM.
    bool left = pt.x < rect.left + insets.left, right = pt.x >= rect.right - insets.right;
    bool top = pt.y < rect.top + insets.left, bottom = pt.y >= rect.bottom - insets.bottom;
    if (top)
      return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
      return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left)
      return HTLEFT;
    if (right)
      return HTRIGHT;
  }
  // WS_CAPTION is two style bits (border and dialog frame), so both must be set. Any point above
  // the client area then counts as caption, including the top frame of a window that cannot be
  // sized.
  if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y < client.top)
    return HTCAPTION;
  return HTBORDER;
}

// Maps edge and corner codes to the matching double-arrow cursor; every other code, HTCAPTION
// included, gets the arrow.
LPCWSTR CursorForHit(int hit)
{
  switch (hit) {
  case HTLEFT:
  case HTRIGHT: return IDC_SIZEWE;
  case HTTOP:
  case HTBOTTOM: return IDC_SIZENS;
  case HTTOPLEFT:
  case HTBOTTOMRIGHT: return IDC_SIZENWSE;
  case HTTOPRIGHT:
  case HTBOTTOMLEFT: return IDC_SIZENESW;
  }
  return IDC_ARROW;
}

// The window's data is read under the lock, but the parent is asked only after the lock is
// released, because SendMessageW runs the parent's window procedure.
LRESULT SetCursorDefault(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
  HWND parent = nullptr;
  HCURSOR cursor = nullptr;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return FALSE;
    if (w->style & WS_CHILD)
      parent = w->parent;
    cursor = w->cls->cursor;
  }
  // A parent gets the first say over its children's cursor.
  if (parent != nullptr && SendMessageW(parent, WM_SETCURSOR, wParam, lParam))
    return TRUE;
  // The hit code is read as a signed short so that HTERROR, which is negative, compares equal.
  int hit = static_cast<SHORT>(LOWORD(lParam));
  // In the client area the class cursor is used. Without one the answer is FALSE, which leaves the
  // cursor to whoever sent WM_SETCURSOR.
  if (hit == HTCLIENT) {
    if (cursor != nullptr) {
      SetCursor(cursor);
      return TRUE;
    }
    return FALSE;
  }
  if (hit == HTERROR || hit == HTNOWHERE)
    return FALSE;
  HCURSOR standard = LoadCursorW(nullptr, CursorForHit(hit));
  SetCursor(standard);
  return TRUE;
}

// Starts a move or size of the top-level window by the mouse. `press` is where the button went
// down, which may lie well before the pointer's position now when the press waited in the queue.
void BeginMove(HWND hwnd, int hit, POINT press, bool byPress)
{
  HWND root = RootOf(hwnd);
  // The top bit of GetAsyncKeyState makes the result negative while the left button is down.
  bool held = GetAsyncKeyState(VK_LBUTTON) < 0;
  // A window system that moves windows itself takes over, but only while the button is held.
  if ((held || !byPress) && Driver().BeginMoveSize(root, hit, press))
    return;
  // A caption drag needs no limits, so info stays zeroed. For sizing, a failed QueryMinMax cancels
  // the drag before any state changes.
  MINMAXINFO info{};
  if (hit != HTCAPTION && !QueryMinMax(root, &info))
    return;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(root);
    if (w == nullptr)
      return;
    InputState& in = Input();
    in.moving = root;
    in.moveHit = hit;
    // A drag started by a press measures from the press point, and an SC_MOVE from the menu
    // measures from where the pointer is now.
    in.moveStart = byPress ? press : in.cursor;
    in.moveRect = w->rect;
    // MoveRectAt clamps every later size to these limits.
    in.moveMin = SIZE{info.ptMinTrackSize.x, info.ptMinTrackSize.y};
    in.moveMax = SIZE{info.ptMaxTrackSize.x, info.ptMaxTrackSize.y};
  }
  // The message is sent after the lock is released, since the handler may call back into the
  // layer.
  SendMessageW(root, WM_ENTERSIZEMOVE, 0, 0);
  // Input that arrived before the press was processed may already have taken the pointer
  // elsewhere, or even released the button: the window catches up at once.
  if (byPress)
    CatchUpMove();
}

}  // namespace

}  // namespace w32

using namespace w32;

namespace {

// The UI state after a WM_CHANGEUISTATE or WM_UPDATEUISTATE action on some of its bits.
WORD ApplyUiState(WORD state, WPARAM wParam)
{
  // Only the three known flags take part. For example, a state of UISF_HIDEFOCUS with UIS_CLEAR of
  // UISF_HIDEFOCUS|UISF_HIDEACCEL gives 0. UIS_INITIALIZE sets bits just as UIS_SET does, and
  // unknown actions leave the state as it was.
  const WORD bits = HIWORD(wParam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
  switch (LOWORD(wParam)) {
  case UIS_SET:
  case UIS_INITIALIZE: return static_cast<WORD>(state | bits);
  case UIS_CLEAR: return static_cast<WORD>(state & ~bits);
  default: return state;
  }
}

// A handle that is no longer a window reads as state 0.
WORD UiStateOf(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  return w != nullptr ? w->uiState : 0;
}

// A change asked of a child goes up to the top-level window, which hands the new state down to the
// whole tree when it differs from its own.
LRESULT ChangeUiState(HWND hwnd, WPARAM wParam)
{
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = GetParent(hwnd))
      return SendMessageW(parent, WM_CHANGEUISTATE, wParam, 0);
  }
  // WM_UPDATEUISTATE goes out only when the action would change the state. This way a repeated
  // request does not walk the whole tree again.
  if (ApplyUiState(UiStateOf(hwnd), wParam) != UiStateOf(hwnd))
    SendMessageW(hwnd, WM_UPDATEUISTATE, wParam, 0);
  return 0;
}

LRESULT UpdateUiState(HWND hwnd, WPARAM wParam)
{
  std::vector<HWND> children;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return 0;
    w->uiState = ApplyUiState(w->uiState, wParam);
    // The child list is copied under the lock and the messages are sent after it is released. Each
    // child's handler can then take the lock, and when it passes the message on to DefWindowProcW
    // it recurses into its own children.
    children = w->children;
  }
  for (HWND child : children)
    SendMessageW(child, WM_UPDATEUISTATE, wParam, 0);
  return 0;
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (!IsWindow(hwnd))
    return 0;
  switch (message) {
  // Returning TRUE lets window creation continue.
  case WM_NCCREATE: return TRUE;
  // Shrinks the proposed window rectangle by the frame insets to give the client rectangle. For
  // example, {0,0,100,50} with insets {4,24,4,4} becomes {4,24,96,46}. The max calls keep right at
  // or beyond left, so a window smaller than its frame gets an empty client area instead of a
  // negative one.
  case WM_NCCALCSIZE: {
    if (lParam == 0)
      return 0;
    auto* rect = reinterpret_cast<RECT*>(lParam);
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return 0;
    RECT insets = FrameInsets(w->style, w->exStyle);
    rect->left += insets.left;
    rect->top += insets.top;
    rect->right = std::max(rect->left, rect->right - insets.right);
    rect->bottom = std::max(rect->top, rect->bottom - insets.bottom);
    return 0;
  }
  // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the primary screen stay
  // negative.
  case WM_NCHITTEST: return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  case WM_NCACTIVATE: return TRUE;
  case WM_CLOSE: DestroyWindow(hwnd); return 0;
  case WM_SYSCOMMAND:
    // The low four bits of a system command are masked off, and only the upper bits name the
    // command.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    // A move chosen from the menu has no press behind it, so the drag starts from the pointer's
    // current position.
    case SC_MOVE: BeginMove(hwnd, HTCAPTION, CursorNow(), false); break;
    }
    return 0;
  case WM_SYSKEYDOWN:
    // Alt+F4 closes the top-level window.
    if (wParam == VK_F4 && (lParam & (1 << 29)))
      SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  case WM_SETCURSOR: return SetCursorDefault(hwnd, wParam, lParam);
  // A child's parent answers first. Any nonzero answer from it is final; otherwise the window is
  // activated.
  case WM_MOUSEACTIVATE: {
    HWND parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent != nullptr)
      if (LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam))
        return answer;
    return MA_ACTIVATE;
  }
  case WM_ACTIVATE:
    // Activation hands the keyboard focus to the window itself unless it is minimized.
    if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd))
      SetFocus(hwnd);
    return 0;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint validate the update region, so an unhandled WM_PAINT is not
    // delivered again and again.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  case WM_CHANGEUISTATE: return ChangeUiState(hwnd, wParam);
  case WM_UPDATEUISTATE: return UpdateUiState(hwnd, wParam);
  case WM_QUERYUISTATE: return UiStateOf(hwnd);
  // With a class background brush the client area is filled and 1 reports the background as
  // erased. Without a brush, 0 leaves it unerased.
  case WM_ERASEBKGND: {
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
    if (brush == nullptr)
      return 0;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    return 1;
  }
  case WM_SETTEXT: {
    bool topLevel;
    {
      UserGuard guard(UserLock());
      Window* w = LookupWindowQuiet(hwnd);
      if (w == nullptr)
        return FALSE;
      // A null string clears the text. The driver is told only about top-level windows, and only
      // after the lock is released.
      w->text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      topLevel = IsTopLevel(w);
    }
    if (topLevel)
      Driver().WindowTextChanged(hwnd);
    return TRUE;
  }
  case WM_GETTEXT: {
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    int size = static_cast<int>(wParam);
    if (buffer == nullptr || size <= 0)
      return 0;
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    // At most size-1 characters are copied, and the terminator always fits. For example, size 4
    // with the text "Hello" gives "Hel" and returns 3. When the window is missing, an empty string
    // is written.
    int count = w == nullptr ? 0 : std::min<int>(size - 1, static_cast<int>(w->text.size()));
    if (w != nullptr)
      std::copy_n(w->text.c_str(), count, buffer);
    buffer[count] = 0;
    return count;
  }
  case WM_GETTEXTLENGTH: {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    return w == nullptr ? 0 : static_cast<LRESULT>(w->text.size());
  }
  case WM_SETICON: {
    HICON previous;
    bool topLevel;
    {
      UserGuard guard(UserLock());
      Window* w = LookupWindowQuiet(hwnd);
      if (w == nullptr)
        return 0;
      // Any wParam other than ICON_BIG selects the small icon slot. The previous handle is
      // returned and is not destroyed.
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      topLevel = IsTopLevel(w);
    }
    if (topLevel)
      Driver().WindowIconChanged(hwnd);
    return reinterpret_cast<LRESULT>(previous);
  }
  case WM_GETICON: {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return 0;
    return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
  }
  case WM_SETREDRAW: {
    UserGuard guard(UserLock());
    if (Window* w = LookupWindowQuiet(hwnd))
      w->redraw = wParam != 0;
    return 0;
  }
  // Geometry is read after the move and the messages are sent without the lock. WM_SIZE carries a
  // size of 0 for a minimized window. WM_MOVE carries the client origin, with the client rectangle
  // taken relative to the window rectangle: for example, rect.left 100 and client.left 4 give x
  // 104.
  case WM_WINDOWPOSCHANGED: {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (pos == nullptr)
      return 0;
    RECT client, rect;
    ShowState show;
    {
      UserGuard guard(UserLock());
      Window* w = LookupWindowQuiet(hwnd);
      if (w == nullptr)
        return 0;
      client = w->client;
      rect = w->rect;
      show = w->show;
    }
    if (!(pos->flags & SWP_NOCLIENTSIZE)) {
      WPARAM kind = show == ShowState::Maximized ? SIZE_MAXIMIZED
                    : show == ShowState::Minimized ? SIZE_MINIMIZED
                                                   : SIZE_RESTORED;
      LPARAM size = show == ShowState::Minimized
                        ? 0
                        : MAKELPARAM(client.right - client.left, client.bottom - client.top);
      SendMessageW(hwnd, WM_SIZE, kind, size);
    }
    if (!(pos->flags & SWP_NOCLIENTMOVE))
      SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left + client.left, rect.top + client.top));
    return 0;
  }
  case WM_NCLBUTTONDOWN:
    // Only the caption and the eight sizing codes (HTLEFT through HTBOTTOMRIGHT) start a drag. The
    // press point comes from lParam, so a press that waited in the queue is still measured from
    // where it happened.
    if (wParam == HTCAPTION || (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT))
      BeginMove(hwnd, static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, true);
    return 0;
  case WM_WINDOWPOSCHANGING: {
    // Windows with a sizing border and overlapped windows stay within their tracking size.
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    MINMAXINFO info;
    // The clamp applies only to real size changes of window styles with limits. A failed query
    // leaves the proposed size as it was.
    if (pos == nullptr || (pos->flags & SWP_NOSIZE) || !HasSizeLimits(style) || !QueryMinMax(hwnd, &info))
      return 0;
    // The minimized flag goes to ClampToTrackSize, so a minimized window is treated differently
    // from a normal one.
    SIZE size = ClampToTrackSize(SIZE{pos->cx, pos->cy}, info, (style & WS_MINIMIZE) != 0);
    pos->cx = size.cx;
    pos->cy = size.cy;
    return 0;
  }
  case WM_CANCELMODE:
    // Capture is released only when this window holds it, so cancelling one window's mode never
    // takes capture from another.
    if (GetCapture() == hwnd)
      ReleaseCapture();
    return 0;
  case WM_NCLBUTTONDBLCLK:
    // The toggle goes through WM_SYSCOMMAND rather than ShowWindow, so the window's own handler
    // can still refuse or change it.
    if (wParam == HTCAPTION && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
      SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
    return 0;
  case WM_RBUTTONUP: {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // WM_CONTEXTMENU takes screen coordinates and names the clicked window in wParam.
    ClientToScreen(hwnd, &pt);
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
    return 0;
  }
  case WM_CONTEXTMENU:
  case WM_MOUSEWHEEL:
  case WM_MOUSEHWHEEL:
    // Unhandled, these travel up to the parent.
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)
      return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    return 0;
  case WM_PRINT:
    // Only the client part is printed, through WM_PRINTCLIENT; the non-client frame is not drawn.
    if (lParam & PRF_CLIENT)
      SendMessageW(hwnd, WM_PRINTCLIENT, wParam, lParam);
    return 0;
  }
  // Every other message is answered with 0.
  return 0;
}
