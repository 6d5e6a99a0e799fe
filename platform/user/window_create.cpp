// Creating and destroying windows, and calling their procedures.
#include <unistd.h>

#include <algorithm>

#include "platform/base/error.h"
#include "platform/driver/display_driver.h"
#include "platform/user/monitor.h"
#include "platform/user/paint.h"
#include "platform/user/thread_queue.h"
#include "platform/user/builtins.h"
#include "platform/user/window_object.h"

namespace w32 {

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  WNDPROC proc = nullptr;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return 0;
    proc = w->proc;
  }
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

// Default placement of overlapped windows: a cascade from the top-left corner of the work area.
POINT DefaultPosition()
{
  static int next = 0;
  RECT work = Driver().WorkArea();
  int step = 26 * (next++ % 8);
  return POINT{work.left + step, work.top + step};
}

void Unlink(Window* w)
{
  std::vector<HWND>* list = &TopLevelOrder();
  if (w->parent != nullptr) {
    Window* parent = LookupWindowQuiet(w->parent);
    list = parent == nullptr ? nullptr : &parent->children;
  }
  if (list != nullptr)
    list->erase(std::remove(list->begin(), list->end(), w->handle), list->end());
}

// Messages still queued for a window that is going away would reach whatever object the program
// has freed on WM_NCDESTROY: they go with the window, as its timers do.
void DropQueuedMessages(ThreadQueue& queue, HWND hwnd)
{
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                     queue.posted.end());
  queue.input.erase(std::remove_if(queue.input.begin(), queue.input.end(),
                                   [&](const QueuedInput& in) { return in.hwnd == hwnd; }),
                    queue.input.end());
}

// Frees what is left of a window once its last message has been delivered.
void Release(HWND hwnd)
{
  bool topLevel = false;
  HRGN region = nullptr;
  std::shared_ptr<ThreadQueue> queue;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return;
    topLevel = IsTopLevel(w);
    region = w->windowRegion;
    queue = w->queue;
    Unlink(w);
    auto& timers = w->queue->timers;
    if (w->queue == CurrentQueue())
      timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   timers.end());
    ForgetWindow(hwnd);
  }
  // The queue's own lock is taken without the window manager's, as the queue's owner does.
  DropQueuedMessages(*queue, hwnd);
  if (region != nullptr)
    DeleteObject(region);
  if (topLevel)
    Driver().WindowDestroyed(hwnd);
  FreeHandle(hwnd);
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
void DestroyTree(HWND hwnd)
{
  CallProc(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    UserGuard guard(UserLock());
    if (Window* w = LookupWindowQuiet(hwnd))
      children = w->children;
  }
  for (HWND child : children) {
    {
      UserGuard guard(UserLock());
      Window* c = LookupWindowQuiet(child);
      if (c == nullptr || c->destroying)
        continue;
      c->destroying = true;
    }
    DestroyTree(child);
  }
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  Release(hwnd);
}

// The window's frame from WM_NCCALCSIZE: the client rectangle relative to the window's corner.
// With `valid`, the window also learns its previous window and client rectangles.
void CalcClient(HWND hwnd, BOOL valid, WINDOWPOS* pos, const RECT* oldRect = nullptr, const RECT* oldClient = nullptr)
{
  NCCALCSIZE_PARAMS params{};
  RECT rect;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return;
    rect = w->rect;
  }
  params.rgrc[0] = rect;
  params.rgrc[1] = oldRect != nullptr ? *oldRect : rect;
  params.rgrc[2] = params.rgrc[1];
  if (oldRect != nullptr && oldClient != nullptr)
    params.rgrc[2] = RECT{oldRect->left + oldClient->left, oldRect->top + oldClient->top, oldRect->left + oldClient->right,
                          oldRect->top + oldClient->bottom};
  params.lppos = pos;
  CallProc(hwnd, WM_NCCALCSIZE, valid, reinterpret_cast<LPARAM>(&params));
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return;
  RECT c = params.rgrc[0];
  c.left = std::clamp(c.left - rect.left, 0, std::max<LONG>(0, rect.right - rect.left));
  c.top = std::clamp(c.top - rect.top, 0, std::max<LONG>(0, rect.bottom - rect.top));
  c.right = std::clamp(c.right - rect.left, c.left, std::max<LONG>(c.left, rect.right - rect.left));
  c.bottom = std::clamp(c.bottom - rect.top, c.top, std::max<LONG>(c.top, rect.bottom - rect.top));
  w->client = c;
}

}  // namespace

void ReleaseSilently(HWND hwnd)
{
  std::vector<HWND> children;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return;
    w->destroying = true;
    children = w->children;
  }
  for (HWND child : children)
    ReleaseSilently(child);
  Release(hwnd);
}

void RecalcClient(HWND hwnd, WINDOWPOS* pos, const RECT& oldRect, const RECT& oldClient)
{
  CalcClient(hwnd, TRUE, pos, &oldRect, &oldClient);
}

void NotifyParent(HWND child, UINT event)
{
  HWND parent;
  LONG_PTR id;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(child);
    if (w == nullptr || w->parent == nullptr || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY))
      return;
    parent = w->parent;
    id = w->id;
  }
  SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(id)), reinterpret_cast<LPARAM>(child));
}

void PlaceWindow(Window* w, const RECT& rect)
{
  RECT insets = FrameInsets(w->style, w->exStyle);
  LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Until WM_NCCALCSIZE answers, the client area follows the style's frame.
  if (w->client.right == 0 && w->client.bottom == 0)
    w->client = RECT{insets.left, insets.top, std::max<LONG>(insets.left, width - insets.right),
                     std::max<LONG>(insets.top, height - insets.bottom)};
  w->rect = rect;
  EnsureBacking(w);
}

}  // namespace w32

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return proc(hwnd, message, wParam, lParam);
}

BOOL IsWindow(HWND hwnd)
{
  return w32::LookupWindowQuiet(hwnd) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr)
    return 0;
  if (processId != nullptr)
    *processId = static_cast<DWORD>(getpid());
  return w->queue->threadId;
}

namespace w32 {

namespace {

// Step 1: the initial rectangle, with the documented defaults for CW_USEDEFAULT.
RECT InitialRect(DWORD style, int x, int y, int width, int height)
{
  if ((style & (WS_CHILD | WS_POPUP)) == 0) {
    RECT work = Driver().WorkArea();
    if (x == CW_USEDEFAULT) {
      POINT p = DefaultPosition();
      x = p.x;
      y = p.y;
    }
    if (width == CW_USEDEFAULT) {
      width = (work.right - work.left) * 3 / 4;
      height = (work.bottom - work.top) * 3 / 4;
    }
  }
  if (x == CW_USEDEFAULT)
    x = y = 0;
  if (width == CW_USEDEFAULT)
    width = height = 0;
  return RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

// Step 2: the window enters the table and its parent's child list or the top-level z-order.
HWND InsertWindow(std::unique_ptr<Window> window, const RECT& rect)
{
  UserGuard guard(UserLock());
  HWND parent = window->parent;
  bool topmost = (window->exStyle & WS_EX_TOPMOST) != 0;
  HWND hwnd = AllocateHandle(std::move(window));
  if (hwnd == nullptr)
    return nullptr;
  PlaceWindow(LookupWindowQuiet(hwnd), rect);
  if (parent != nullptr) {
    auto& siblings = LookupWindowQuiet(parent)->children;
    siblings.insert(siblings.begin(), hwnd);
    return hwnd;
  }
  // Below the topmost windows unless topmost itself.
  auto& order = TopLevelOrder();
  auto at = order.begin();
  if (!topmost)
    while (at != order.end() && LookupWindowQuiet(*at) && (LookupWindowQuiet(*at)->exStyle & WS_EX_TOPMOST))
      ++at;
  order.insert(at, hwnd);
  KeepOwnedAbove(hwnd);
  return hwnd;
}

// Step 3 (windows with a sizing border, overlapped windows): the initial size stays within the
// limits that WM_GETMINMAXINFO gives.
void AskMinMax(HWND hwnd, DWORD style)
{
  MINMAXINFO info;
  if (!HasSizeLimits(style) || !QueryMinMax(hwnd, &info))
    return;
  UserGuard guard(UserLock());
  if (Window* w = LookupWindowQuiet(hwnd)) {
    RECT r = w->rect;
    SIZE size = ClampToTrackSize(SIZE{r.right - r.left, r.bottom - r.top}, info, false);
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    PlaceWindow(w, r);
  }
}

// Step 4: WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE; false when the window refused or vanished.
bool RunCreation(HWND hwnd, CREATESTRUCTW* cs)
{
  if (!CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(cs))) {
    if (IsWindow(hwnd)) {
      {
        UserGuard guard(UserLock());
        LookupWindowQuiet(hwnd)->destroying = true;
      }
      CallProc(hwnd, WM_NCDESTROY, 0, 0);
      Release(hwnd);
    }
    return false;
  }
  CalcClient(hwnd, FALSE, nullptr);
  if (!IsWindow(hwnd) || CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(cs)) == -1) {
    DestroyWindow(hwnd);
    return false;
  }
  return IsWindow(hwnd);
}

// Step 5: the first WM_SIZE and WM_MOVE, then the initial show state.
void FinishCreation(HWND hwnd, DWORD style)
{
  RECT client{}, rect{};
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return;
    client = w->client;
    rect = w->rect;
  }
  CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left + client.left, rect.top + client.top));
  NotifyParent(hwnd, WM_CREATE);
  if (!IsWindow(hwnd))
    return;
  if (style & WS_MAXIMIZE)
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (style & WS_MINIMIZE)
    ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
  else if (style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOW);
}

}  // namespace

}  // namespace w32

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
  using namespace w32;
  std::shared_ptr<WindowClass> cls = FindClass(className, instance);
  if (cls == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (parent == HWND_MESSAGE)
    parent = nullptr;
  bool child = (style & WS_CHILD) != 0;
  if (!child)
    StartBroadcastDelivery();
  if ((child && !IsWindow(parent)) || (!child && parent != nullptr && !IsWindow(parent))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // An overlapped window always has a caption, as documented.
  if ((style & (WS_CHILD | WS_POPUP)) == 0)
    style |= WS_CAPTION | WS_CLIPSIBLINGS;

  auto window = std::make_unique<Window>();
  window->cls = cls;
  window->queue = CurrentQueue();
  window->proc = cls->proc;
  window->style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  window->exStyle = exStyle;
  window->instance = instance;
  window->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  window->text = windowName != nullptr && !IS_INTRESOURCE(windowName) ? windowName : L"";
  window->id = child ? static_cast<LONG_PTR>(reinterpret_cast<INT_PTR>(menu)) : 0;
  window->parent = child ? parent : nullptr;
  window->owner = child ? nullptr : RootOf(parent);

  RECT rect = InitialRect(style, x, y, width, height);
  HWND hwnd = InsertWindow(std::move(window), rect);
  if (hwnd == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!child)
    Driver().WindowCreated(hwnd);
  AskMinMax(hwnd, style);
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    rect = w->rect;
  }
  CREATESTRUCTW cs{param, instance, menu, parent, static_cast<int>(rect.bottom - rect.top),
                   static_cast<int>(rect.right - rect.left), static_cast<int>(rect.top), static_cast<int>(rect.left),
                   static_cast<LONG>(style), windowName, className, exStyle};
  if (!RunCreation(hwnd, &cs)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  FinishCreation(hwnd, style);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
  using namespace w32;
  bool child = false;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    if (w->queue != CurrentQueue()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying)
      return TRUE;
    w->destroying = true;
    child = !IsTopLevel(w);
  }
  // Step 1: the parent hears of it before anything happens to the child.
  if (child)
    NotifyParent(hwnd, WM_DESTROY);
  // Step 2: a visible window is hidden first, a child as by ShowWindow (with WM_SHOWWINDOW).
  if (IsWindow(hwnd) && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
    if (child)
      ShowWindow(hwnd, SW_HIDE);
    else
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Step 3: owned windows go before their owner.
  std::vector<HWND> owned;
  {
    UserGuard guard(UserLock());
    for (HWND top : TopLevelOrder())
      if (Window* o = LookupWindowQuiet(top); o != nullptr && o->owner == hwnd)
        owned.push_back(top);
  }
  for (HWND o : owned)
    DestroyWindow(o);
  // Step 4: activation moves elsewhere, then the window and its children are destroyed.
  if (!IsWindow(hwnd))
    return TRUE;
  ActivateOtherThan(hwnd);
  DestroyTree(hwnd);
  return TRUE;
}
