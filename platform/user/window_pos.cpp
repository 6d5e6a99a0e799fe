// Position, size, z-order, show state and coordinates of windows.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/base/rect.h"
#include "platform/driver/display_driver.h"
#include "platform/gdi/gdi_object.h"
#include "platform/user/monitor.h"
#include "platform/user/paint.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

#ifndef SWP_NOCLIENTSIZE
// Both flags only appear on the WINDOWPOS sent with WM_WINDOWPOSCHANGED, where SetWindowPos adds
// them when the client area kept its size or its screen position.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000
#endif

namespace w32 {

namespace {

// Puts a window at its new place in its sibling list; topmost top-level windows stay in front.
void Restack(Window* w, HWND after)
{
  // Top-level windows are ordered in TopLevelOrder and children in their parent's children list,
  // both front to back; a child whose parent handle no longer resolves stays where it is.
  std::vector<HWND>* list = &TopLevelOrder();
  if (w->parent != nullptr) {
    Window* parent = LookupWindowQuiet(w->parent);
    if (parent == nullptr)
      return;
    list = &parent->children;
  }
  // Removing the handle first keeps each window in its list only once, and means the search for
  // `after` below can never land on the window itself.
  list->erase(std::remove(list->begin(), list->end(), w->handle), list->end());
  bool topLevel = w->parent == nullptr;
  // The topmost flag is only changed for top-level windows; for a child, HWND_TOPMOST and
  // HWND_NOTOPMOST act like HWND_TOP.
  if (topLevel && after == HWND_TOPMOST)
    w->exStyle |= WS_EX_TOPMOST;
  else if (topLevel && after == HWND_NOTOPMOST)
    w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  // firstNormal ends on the first entry that is not topmost, splitting the list into a topmost
  // band and a normal band; the scan also stops at a handle that does not resolve, and for a child
  // list it stays at the front.
  auto firstNormal = list->begin();
  if (topLevel)
    while (firstNormal != list->end() && LookupWindowQuiet(*firstNormal) &&
           (LookupWindowQuiet(*firstNormal)->exStyle & WS_EX_TOPMOST))
      ++firstNormal;
  bool topmost = topLevel && (w->exStyle & WS_EX_TOPMOST);
  // The window goes to the front of its own band: with [T1, T2, N1], a normal window lands at
  // index 2 and a topmost one at index 0. HWND_BOTTOM puts it at the end of its band instead.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list->insert(topmost ? list->begin() : firstNormal, w->handle);
  } else if (after == HWND_BOTTOM) {
    list->insert(topmost ? firstNormal : list->end(), w->handle);
  } else {
    // After a named sibling the window goes directly behind it; a handle not in the list puts it
    // at the very front, whichever band that is.
    auto it = std::find(list->begin(), list->end(), after);
    list->insert(it == list->end() ? list->begin() : it + 1, w->handle);
  }
  // Owned windows are then pulled back in front of their owners, which can move this window again.
  if (topLevel)
    KeepOwnedAbove(w->handle);
}

// Walks the owner chain upward from hwnd, so indirect ownership counts; a handle that does not
// resolve ends the walk with false.
bool IsOwnedBy(HWND hwnd, HWND owner)
{
  Window* w = LookupWindowQuiet(hwnd);
  // Owner chains are short; the bound only guards against a cycle made through GWLP_HWNDPARENT.
  for (int depth = 0; w != nullptr && w->owner != nullptr && depth < 64; ++depth) {
    if (w->owner == owner)
      return true;
    w = LookupWindowQuiet(w->owner);
  }
  return false;
}

// The point is in the parent's client coordinates (screen coordinates for a top-level window),
// while a window region is relative to the window's top-left corner, hence the shift.
bool ContainsPoint(Window* w, POINT inParent)
{
  if (!PtInRect(&w->rect, inParent))
    return false;
  if (w->windowRegion != nullptr)
    return PtInRegion(w->windowRegion, inParent.x - w->rect.left, inParent.y - w->rect.top);
  return true;
}

// A layered window lets input through where it shows nothing: where a window drawn by
// UpdateLayeredWindow with per-pixel alpha has alpha 0, and where it shows its colour key.
bool LayeredPassesInput(Window* w, POINT inWindow)
{
  // Without a usable backing, a layered window takes input over its whole rectangle.
  if (!(w->exStyle & WS_EX_LAYERED) || !w->backing || !w->backing->Valid())
    return false;
  if (inWindow.x < 0 || inWindow.y < 0 || inWindow.x >= w->backing->width || inWindow.y >= w->backing->height)
    return false;
  // Pixels are 32-bit, with alpha in the top byte and red, green, blue below it.
  uint32_t pixel = w->backing->Row(inWindow.y)[inWindow.x];
  if (w->layeredByUpdate && (w->layeredFlags & ULW_ALPHA) && (pixel >> 24) == 0)
    return true;
  // LWA_COLORKEY and ULW_COLORKEY are the same bit.
  if (w->layeredFlags & LWA_COLORKEY) {
    // The red, green and blue bytes are repacked as a COLORREF and compared with the key minus its
    // top byte: pixel 0x80FF0000 gives RGB(255, 0, 0), which matches a key of 0x000000FF.
    COLORREF color = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    return color == (w->layeredKey & 0xFFFFFF);
  }
  return false;
}

// Whether mouse input at a screen point stops at this top-level window (disabled ones included).
bool TopLevelTakesInput(Window* w, POINT pt)
{
  if (w == nullptr || !(w->style & WS_VISIBLE) || !ContainsPoint(w, pt))
    return false;
  // Layered click-through windows (window shadows) let the input pass.
  if ((w->exStyle & WS_EX_LAYERED) && (w->exStyle & WS_EX_TRANSPARENT))
    return false;
  // The layered test wants the point relative to the window's top-left corner.
  return !LayeredPassesInput(w, POINT{pt.x - w->rect.left, pt.y - w->rect.top});
}

// Unlike a top-level window, a disabled or transparent child does not stop the input; the search
// goes on to the siblings behind it.
bool ChildTakesInput(Window* c, POINT inParent)
{
  return c != nullptr && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && !(c->exStyle & WS_EX_TRANSPARENT) &&
         ContainsPoint(c, inParent);
}

// The deepest visible, enabled child under a point given in the window's client coordinates.
HWND ChildAt(HWND hwnd, POINT pt)
{
  // A handle that does not resolve is returned as it is, ending the descent there.
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return hwnd;
  // The first child, front to back, that takes the input wins. The point moves into that child's
  // client coordinates: (50, 40) over a child at (10, 20) with client offset (2, 3) becomes (38,
  // 17).
  for (HWND child : w->children) {
    Window* c = LookupWindowQuiet(child);
    if (ChildTakesInput(c, pt))
      return ChildAt(child, POINT{pt.x - c->rect.left - c->client.left, pt.y - c->rect.top - c->client.top});
  }
  return hwnd;
}

// The input window under a point among the top-level windows from `from` on, front to back.
HWND TopLevelInputFrom(std::vector<HWND>::const_iterator from, POINT pt, bool* blocked)
{
  *blocked = false;
  for (auto it = from; it != TopLevelOrder().cend(); ++it) {
    Window* w = LookupWindowQuiet(*it);
    if (!TopLevelTakesInput(w, pt))
      continue;
    // A disabled window under the point swallows the input instead of passing it to windows
    // behind; the caller learns this through blocked and gets null.
    if (w->style & WS_DISABLED) {
      *blocked = true;
      return nullptr;
    }
    return ChildAt(*it, POINT{pt.x - w->rect.left - w->client.left, pt.y - w->rect.top - w->client.top});
  }
  return nullptr;
}

}  // namespace

// The lock is held for the whole walk, so z-order and rectangles cannot change under it.
HWND InputWindowFromPoint(POINT pt, bool* blocked)
{
  UserGuard guard(UserLock());
  return TopLevelInputFrom(TopLevelOrder().cbegin(), pt, blocked);
}

HWND InputWindowBelow(HWND hwnd, POINT screen)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return nullptr;
  // A top-level window is looked past by running the same search from the next window back; the
  // blocked result is dropped, and a window missing from the order gives null.
  if (w->parent == nullptr) {
    const auto& order = TopLevelOrder();
    auto it = std::find(order.cbegin(), order.cend(), hwnd);
    bool blocked;
    return it == order.cend() ? nullptr : TopLevelInputFrom(it + 1, screen, &blocked);
  }
  // A sibling further back under the point, or else the parent itself.
  Window* parent = LookupWindowQuiet(w->parent);
  if (parent == nullptr)
    return nullptr;
  // Child rectangles are relative to the parent's client area, so the screen point is moved there
  // first.
  POINT origin = ClientScreenOrigin(w->parent);
  POINT pt{screen.x - origin.x, screen.y - origin.y};
  // The scan starts at hwnd's own entry and skips it, so only siblings behind it are tried; if
  // hwnd is not in the list, the parent is returned.
  auto it = std::find(parent->children.begin(), parent->children.end(), hwnd);
  for (; it != parent->children.end(); ++it) {
    Window* c = LookupWindowQuiet(*it);
    if (*it != hwnd && ChildTakesInput(c, pt))
      return ChildAt(*it, POINT{pt.x - c->rect.left - c->client.left, pt.y - c->rect.top - c->client.top});
  }
  return w->parent;
}

void KeepOwnedAbove(HWND moved)
{
  auto& order = TopLevelOrder();
  // Positions are searched again after every erase and insert, because those invalidate earlier
  // iterators; a smaller position means nearer the front.
  auto indexOf = [&](HWND h) { return std::find(order.begin(), order.end(), h); };
  Window* w = LookupWindowQuiet(moved);
  if (w == nullptr || w->parent != nullptr || indexOf(moved) == order.end())
    return;
  // Pass 1: a window put behind its owner comes to lie directly in front of it; in front of a
  // topmost owner it is topmost too.
  if (Window* owner = LookupWindowQuiet(w->owner); owner != nullptr && indexOf(w->owner) < indexOf(moved)) {
    // Reached when the owner is nearer the front than moved (a missing owner gives end(), which
    // never is): with [O, X, M] where O owns M, the result is [M, O, X].
    order.erase(indexOf(moved));
    order.insert(indexOf(w->owner), moved);
    if (owner->exStyle & WS_EX_TOPMOST)
      w->exStyle |= WS_EX_TOPMOST;
  }
  // Pass 2: the windows it owns, directly or through others, that now lie behind it move up to lie
  // directly in front of it, keeping their order among themselves.
  std::vector<HWND> behind;
  // The scan covers everything behind moved, including windows owned through a chain of owners.
  for (auto it = indexOf(moved) + 1; it != order.end(); ++it)
    if (IsOwnedBy(*it, moved))
      behind.push_back(*it);
  if (behind.empty())
    return;
  // Example: [X, M, A, Y, B] with A and B owned by M becomes [X, A, B, M, Y]; the group turns
  // topmost when moved is.
  for (HWND h : behind) {
    order.erase(indexOf(h));
    if (Window* o = LookupWindowQuiet(h); o != nullptr && (w->exStyle & WS_EX_TOPMOST))
      o->exStyle |= WS_EX_TOPMOST;
  }
  order.insert(indexOf(moved), behind.begin(), behind.end());
}

}  // namespace w32

using namespace w32;

namespace {

// What a SetWindowPos call changed, for the repaint and the notifications that follow.
struct PosChange {
  // oldRect and newRect are in the parent's client coordinates; the client rectangles are relative
  // to the window rectangle.
  RECT oldRect;
  RECT newRect;
  RECT oldClient;
  RECT newClient;
  bool topLevel;
  bool wasVisible;
  bool nowVisible;
  // Moved compares only the corner and Sized only width and height, so going from {0, 0, 100, 50}
  // to {10, 0, 110, 50} is a move without a resize.
  bool Moved() const { return newRect.left != oldRect.left || newRect.top != oldRect.top; }
  bool Sized() const
  {
    return newRect.right - newRect.left != oldRect.right - oldRect.left ||
           newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
  }
  // The client size can change while the window size does not, for example when SWP_FRAMECHANGED
  // alters the frame.
  bool ClientSized() const
  {
    return newClient.right - newClient.left != oldClient.right - oldClient.left ||
           newClient.bottom - newClient.top != oldClient.bottom - oldClient.top;
  }
};

// Step 1: rectangle, z-order and visibility take their new values.
bool ApplyPosition(HWND hwnd, const WINDOWPOS& pos, PosChange* change)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return false;
  change->newRect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  w->rect = change->newRect;
  // The backing of a top-level window is resized before anything paints at the new size.
  EnsureBacking(w);
  if (!(pos.flags & SWP_NOZORDER))
    Restack(w, pos.hwndInsertAfter);
  // Visibility is sampled after the WM_WINDOWPOSCHANGING handler has run; with both SWP_SHOWWINDOW
  // and SWP_HIDEWINDOW, hiding wins because it is applied last.
  change->wasVisible = (w->style & WS_VISIBLE) != 0;
  if (pos.flags & SWP_SHOWWINDOW)
    w->style |= WS_VISIBLE;
  if (pos.flags & SWP_HIDEWINDOW)
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  change->nowVisible = (w->style & WS_VISIBLE) != 0;
  return true;
}

// Step 2: what changed is repainted: the window itself, and for a child the parent where it was.
void RepaintAfterMove(HWND hwnd, UINT flags, const PosChange& c)
{
  if (flags & SWP_NOREDRAW)
    return;
  // A top-level window that only moved keeps its backing, which EnsureBacking leaves alone at an
  // unchanged size, so it is not invalidated.
  if (c.nowVisible &&
      (c.Sized() || c.ClientSized() || (flags & SWP_FRAMECHANGED) || !c.wasVisible || (c.Moved() && !c.topLevel)))
    InvalidateTree(hwnd);
  // oldRect is already in the parent's client coordinates, which uncovers what the child used to
  // hide.
  if (!c.topLevel && c.wasVisible && (c.Moved() || c.Sized() || !c.nowVisible))
    InvalidateRect(GetParent(hwnd), &c.oldRect, TRUE);
}

// Step 3: the driver mirrors top-level changes.
void TellDriver(HWND hwnd, UINT flags, const PosChange& c)
{
  if (!c.topLevel)
    return;
  // Calls go in a fixed order: frame style, then position and size, then stacking, then
  // visibility.
  if (flags & SWP_FRAMECHANGED)
    Driver().WindowStyleChanged(hwnd);
  if (c.Moved() || c.Sized())
    Driver().WindowMoved(hwnd, c.newRect);
  if (!(flags & SWP_NOZORDER))
    Driver().WindowRestacked(hwnd);
  if (c.wasVisible != c.nowVisible)
    Driver().WindowShown(hwnd, c.nowVisible);
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
  WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
  PosChange change{};
  {
    // The old state is read under the lock, which is released again before any window procedure
    // runs.
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    change.oldRect = w->rect;
    change.oldClient = w->client;
    change.topLevel = IsTopLevel(w);
    // Ignored parts take the current values, so the handler and ApplyPosition always see a full
    // rectangle.
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = w->rect.right - w->rect.left;
      pos.cy = w->rect.bottom - w->rect.top;
    }
  }
  // The handler gets a pointer to pos and may edit it, flags included: ApplyPosition reads
  // pos.flags, while the later steps read the caller's flags. If the handler destroys the window,
  // ApplyPosition returns false.
  if (!(flags & SWP_NOSENDCHANGING))
    CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // A width of -5 becomes 0, giving an empty rectangle rather than an inverted one.
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  if (!ApplyPosition(hwnd, pos, &change))
    return FALSE;
  if (change.Sized() || (flags & SWP_FRAMECHANGED))
    RecalcClient(hwnd, &pos, change.oldRect, change.oldClient);
  {
    // The client rectangle is read again because RecalcClient may have changed it, and the window
    // may be gone by now.
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return FALSE;
    change.newClient = w->client;
  }
  RepaintAfterMove(hwnd, flags, change);
  TellDriver(hwnd, flags, change);
  // Activation comes after the repaint and the driver update and before WM_WINDOWPOSCHANGED.
  if (change.topLevel && change.nowVisible && !(flags & SWP_NOACTIVATE))
    SetActiveWindow(hwnd);

  // Step 4: WM_WINDOWPOSCHANGED tells what really changed; its default sends WM_SIZE and WM_MOVE.
  pos.x = change.newRect.left;
  pos.y = change.newRect.top;
  // The flags sent start from the caller's and gain an SWP_NO* bit for each thing that did not
  // change, even if the caller asked for that change.
  pos.flags = flags;
  if (!change.Moved())
    pos.flags |= SWP_NOMOVE;
  if (!change.Sized())
    pos.flags |= SWP_NOSIZE;
  if (!change.ClientSized())
    pos.flags |= SWP_NOCLIENTSIZE;
  // The client area stays put on screen only when neither the window nor the client offset inside
  // it moved.
  if (!change.Moved() && change.newClient.left == change.oldClient.left && change.newClient.top == change.oldClient.top)
    pos.flags |= SWP_NOCLIENTMOVE;
  CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
  // A FALSE repaint maps to SWP_NOREDRAW, so neither the window nor the parent area it leaves is
  // invalidated.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
  // Without SWP_NOACTIVATE, a visible top-level window brought to the top also becomes active.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// Leaves the minimised or maximised state for the remembered normal placement.
void Restore(HWND hwnd)
{
  RECT restore;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr || w->show == ShowState::Normal)
      return;
    w->show = ShowState::Normal;
    // State and style change before the move, so the handlers of the messages SetWindowPos sends
    // already see a normal window; SWP_FRAMECHANGED makes it recompute the client area.
    w->style &= ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE);
    restore = w->restoreRect;
  }
  SetWindowPos(hwnd, nullptr, restore.left, restore.top, restore.right - restore.left, restore.bottom - restore.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Maximize(HWND hwnd)
{
  MINMAXINFO info{};
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr || w->show == ShowState::Maximized)
      return;
    // The normal rectangle is saved only when leaving the normal state, so maximising a minimised
    // window keeps the rectangle saved before it was minimised.
    if (w->show == ShowState::Normal)
      w->restoreRect = w->rect;
  }
  // QueryMinMax runs without the lock; if it fails, the window stays in its state. Afterwards the
  // window is looked up again because it may be gone.
  if (!QueryMinMax(hwnd, &info))
    return;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return;
    w->show = ShowState::Maximized;
    w->style = (w->style & ~static_cast<DWORD>(WS_MINIMIZE)) | WS_MAXIMIZE;
  }
  SetWindowPos(hwnd, nullptr, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x, info.ptMaxSize.y,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Minimize(HWND hwnd)
{
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr || w->show == ShowState::Minimized)
      return;
    if (w->show == ShowState::Normal)
      w->restoreRect = w->rect;
    // Lets a later SW_RESTORE bring the window back maximised rather than normal.
    w->restoreMaximized = w->show == ShowState::Maximized;
    w->show = ShowState::Minimized;
    w->style = (w->style & ~static_cast<DWORD>(WS_MAXIMIZE)) | WS_MINIMIZE;
  }
  // A minimised window sits far off the screen with the documented small size.
  SetWindowPos(hwnd, nullptr, -32000, -32000, 160, 28, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool RestoresMaximized(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  return w != nullptr && w->restoreMaximized;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command)
{
  // In most paths the return value is whether the window was visible before this call.
  bool wasVisible, topLevel;
  ShowState state;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    topLevel = IsTopLevel(w);
    state = w->show;
  }
  if (command == SW_HIDE) {
    // Hiding a hidden window returns FALSE with no messages; otherwise WM_SHOWWINDOW comes first,
    // and activation then passes to another window.
    if (!wasVisible)
      return FALSE;
    CallProc(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ActivateOtherThan(hwnd);
    return TRUE;
  }
  bool activate = false;
  switch (command) {
  case SW_RESTORE:
    activate = true;
    // A minimised window that was maximised before goes back to maximised; any other non-normal
    // state goes back to normal.
    if (state == ShowState::Minimized && RestoresMaximized(hwnd))
      Maximize(hwnd);
    else if (state != ShowState::Normal)
      Restore(hwnd);
    break;
  case SW_SHOWNORMAL:
  case SW_SHOWDEFAULT:
    activate = true;
    [[fallthrough]];
  case SW_SHOWNOACTIVATE:
    if (state != ShowState::Normal)
      Restore(hwnd);
    break;
  // SW_SHOW and SW_SHOWNA only show the window and keep its minimised, maximised or normal state.
  case SW_SHOW: activate = true; break;
  case SW_SHOWNA: break;
  case SW_MAXIMIZE:
    activate = true;
    Maximize(hwnd);
    break;
  case SW_SHOWMINIMIZED:
    activate = true;
    Minimize(hwnd);
    break;
  case SW_MINIMIZE:
  case SW_SHOWMINNOACTIVE:
    Minimize(hwnd);
    break;
  default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  // Handlers run by the state change may have destroyed the window.
  if (!IsWindow(hwnd))
    return wasVisible;
  // Only a hidden window is shown here; for a visible one only activation remains.
  if (!wasVisible) {
    CallProc(hwnd, WM_SHOWWINDOW, TRUE, 0);
    // A top-level window that the command activates is activated inside this call, before it
    // hears WM_WINDOWPOSCHANGED.
    UINT noActivate = topLevel && activate ? 0 : SWP_NOACTIVATE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | noActivate);
  }
  // SW_MINIMIZE, unlike SW_SHOWMINNOACTIVE, hands activation to another window.
  if (topLevel && activate && IsWindow(hwnd))
    SetActiveWindow(hwnd);
  else if (command == SW_MINIMIZE)
    ActivateOtherThan(hwnd);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
  // Visible means the window and each of its ancestors has WS_VISIBLE.
  return IsReallyVisible(hwnd);
}

BOOL IsIconic(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  return w != nullptr && w->show == ShowState::Minimized;
}

BOOL IsZoomed(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  return w != nullptr && w->show == ShowState::Maximized;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
  bool wasDisabled;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // With no change needed, the current disabled state is returned and no message is sent.
    if (wasDisabled == !enable)
      return wasDisabled;
  }
  // A window about to be disabled first ends what it is in the middle of (its default drops the
  // mouse capture).
  if (!enable)
    CallProc(hwnd, WM_CANCELMODE, 0, 0);
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    // The window may have been destroyed by the WM_CANCELMODE handler.
    if (w == nullptr)
      return wasDisabled;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    // A disabled window keeps neither the keyboard focus nor the mouse capture.
    HWND focus = GetFocus();
    // Focus or capture held by a descendant is dropped as well.
    if (focus == hwnd || IsChild(hwnd, focus))
      SetFocus(nullptr);
    HWND capture = GetCapture();
    if (capture == hwnd || IsChild(hwnd, capture))
      ReleaseCapture();
  }
  CallProc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  return w != nullptr && !(w->style & WS_DISABLED);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindow(hwnd);
  if (w == nullptr || rect == nullptr)
    return FALSE;
  // A child's w->rect is relative to its parent's client area, so the corner comes from
  // WindowScreenOrigin and only the size from w->rect.
  POINT origin = WindowScreenOrigin(hwnd);
  *rect = RECT{origin.x, origin.y, origin.x + w->rect.right - w->rect.left, origin.y + w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindow(hwnd);
  if (w == nullptr || rect == nullptr)
    return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
  if (point == nullptr || !IsWindow(hwnd))
    return FALSE;
  POINT origin = ClientScreenOrigin(hwnd);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
  if (point == nullptr || !IsWindow(hwnd))
    return FALSE;
  POINT origin = ClientScreenOrigin(hwnd);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// A null handle stands for the screen. From a client origin at (100, 50) to one at (30, 20), each
// point gains (70, 30), and the result packs 70 in its low word and 30 in its high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
  POINT a = from == nullptr ? POINT{0, 0} : ClientScreenOrigin(from);
  POINT b = to == nullptr ? POINT{0, 0} : ClientScreenOrigin(to);
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(dx, dy);
}

HWND WindowFromPoint(POINT point)
{
  bool blocked;
  // A hit on a disabled window gives null; the blocked flag is dropped.
  return InputWindowFromPoint(point, &blocked);
}

// Only direct children are tested, by rectangle alone and regardless of visibility, enabled state
// or region. A point outside the client area gives null, and a point on no child gives parent.
HWND ChildWindowFromPoint(HWND parent, POINT point)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindow(parent);
  if (w == nullptr || point.x < 0 || point.y < 0 || point.x >= w->client.right - w->client.left ||
      point.y >= w->client.bottom - w->client.top)
    return nullptr;
  for (HWND child : w->children)
    if (Window* c = LookupWindowQuiet(child); c != nullptr && PtInRect(&c->rect, point))
      return child;
  return parent;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // With WS_THICKFRAME and WS_CAPTION the insets are {8, 31, 8, 8}, so the client rectangle {0, 0,
  // 100, 100} becomes {-8, -31, 108, 108}, plus the menu height on top when menu is set.
  RECT insets = FrameInsets(style, exStyle);
  rect->left -= insets.left;
  rect->top -= insets.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
  // With no extended style, WS_EX_CLIENTEDGE never adds its 2 pixels here.
  return AdjustWindowRectEx(rect, style, menu, 0);
}
