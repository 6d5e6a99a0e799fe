// Invalidation, WM_PAINT, window DCs over the backing bitmaps, window regions, layered windows and
// pixel capture.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/base/error.h"
#include "platform/base/rect.h"
#include "platform/driver/display_driver.h"
#include "platform/user/paint.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

namespace w32 {

namespace {

// The client area in its own coordinates, always starting at 0,0: a client rect of {4,20,104,70}
// gives {0,0,100,50}.
RECT ClientBounds(const Window* w)
{
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Positions inside the top-level window's backing bitmap.
POINT ClientOriginInRoot(Window* w);

// A top-level window, or one whose parent handle no longer resolves, sits at 0,0 of the bitmap; a
// child's rect is added to its parent's client origin. For example, a parent client offset of 4,20
// and a child rect.left/top of 10,5 give 14,25.
POINT WindowOriginInRoot(Window* w)
{
  if (w->parent == nullptr)
    return POINT{0, 0};
  Window* parent = LookupWindowQuiet(w->parent);
  if (parent == nullptr)
    return POINT{0, 0};
  POINT p = ClientOriginInRoot(parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

POINT ClientOriginInRoot(Window* w)
{
  POINT p = WindowOriginInRoot(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

// Translates either the client rect or the whole window rect into backing-bitmap coordinates,
// keeping its width and height.
RECT RectInRoot(Window* w, bool client)
{
  POINT o = client ? ClientOriginInRoot(w) : WindowOriginInRoot(w);
  LONG width = client ? w->client.right - w->client.left : w->rect.right - w->rect.left;
  LONG height = client ? w->client.bottom - w->client.top : w->rect.bottom - w->rect.top;
  return RECT{o.x, o.y, o.x + width, o.y + height};
}

// A copy of the window region's area in window coordinates; an empty region when the handle does
// not resolve to a region, which clips everything away in ResolveWindowTarget.
Region WindowShape(Window* w)
{
  auto* r = static_cast<HRGN__*>(LookupGdiObject(w->windowRegion, OBJ_REGION));
  return r == nullptr ? Region() : r->region;
}

// Which children an invalidation reaches: those the parent paints over without clipping them
// (the default), all of them (RDW_ALLCHILDREN) or none (RDW_NOCHILDREN).
enum class Children { ByStyle, All, None };

// Adds a rectangle (client coordinates) to a window's update region, and the parts of it that
// children cover to theirs as `children` says.
void AddInvalid(HWND hwnd, const Region& area, bool erase, Children children = Children::ByStyle)
{
  // Callers hold the user lock. The area is clipped to the client first, and an empty remainder
  // stops here without recursing or waking the queue. The same mode is passed down, so under
  // ByStyle each child decides by its own WS_CLIPCHILDREN.
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return;
  Region part = area.Intersect(Region(ClientBounds(w)));
  if (part.IsEmpty())
    return;
  w->update = w->update.Union(part);
  w->erase = w->erase || erase;
  bool reach = children == Children::All || (children == Children::ByStyle && !(w->style & WS_CLIPCHILDREN));
  if (reach)
    for (HWND child : w->children) {
      Window* c = LookupWindowQuiet(child);
      if (c == nullptr || !(c->style & WS_VISIBLE))
        continue;
      Region inChild = part;
      // Moves the part into the child's client coordinates: with a child at rect.left 10 and
      // client.left 2, parent x 15 becomes child x 3.
      inChild.Offset(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
      AddInvalid(child, inChild, erase, children);
    }
  // Wakes the owning thread so its message loop sees the pending paint.
  w->queue->Wake();
}

// With no area, the erase flag is cleared along with the whole update region; a partial validation
// leaves the erase flag as it was.
void Validate(HWND hwnd, const Region* area)
{
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return;
  if (area == nullptr) {
    w->update = Region();
    w->erase = false;
  } else {
    w->update = w->update.Subtract(*area);
  }
}

// Top-level windows whose pixels changed since the last FlushPixels; both users hold the user
// lock. Being a set, repeated notes for one window produce a single driver call.
std::set<HWND>& DirtyWindows()
{
  static std::set<HWND> dirty;
  return dirty;
}

}  // namespace

// Invalidates the whole client area, with erase, of the window and every descendant, regardless of
// WS_CLIPCHILDREN or visibility.
void InvalidateTree(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return;
  w->update = Region(ClientBounds(w));
  w->erase = true;
  w->queue->Wake();
  for (HWND child : w->children)
    InvalidateTree(child);
}

// Reports the first window of the queue, in WindowsOfThread order, with a non-empty update region
// that is visible, not held back, and either the filter itself or one of its descendants. Nothing
// is cleared here, so the same window keeps being reported until BeginPaint or a validation
// empties its region.
bool PendingPaint(ThreadQueue& queue, HWND filter, MSG* msg)
{
  for (HWND hwnd : WindowsOfThread(&queue)) {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr || w->update.IsEmpty() || !IsReallyVisible(hwnd))
      continue;
    // WM_SETREDRAW FALSE on a window holds back its painting and that of its children.
    bool held = false;
    for (Window* a = w; a != nullptr && !held; a = LookupWindowQuiet(a->parent))
      held = !a->redraw;
    if (held)
      continue;
    if (filter != nullptr && filter != hwnd && !IsChild(filter, hwnd))
      continue;
    *msg = MSG{hwnd, WM_PAINT, 0, 0, Now(), CursorNow()};
    return true;
  }
  return false;
}

// Fills a draw target for a DC: the root's bitmap, the window's offset within it, and the region
// it may touch. It fails when the window is gone or the root has no valid bitmap.
bool ResolveWindowTarget(HWND hwnd, bool clientArea, DrawTarget* target)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return false;
  Window* root = LookupWindowQuiet(RootOf(hwnd));
  if (root == nullptr || !root->backing || !root->backing->Valid())
    return false;
  RECT area = RectInRoot(w, clientArea);
  Region visible(area);
  // Clipped by every ancestor's client area; nothing of a hidden child shows.
  for (Window* a = w; a->parent != nullptr;) {
    if (!(a->style & WS_VISIBLE))
      visible = Region();
    Window* parent = LookupWindowQuiet(a->parent);
    if (parent == nullptr)
      break;
    visible = visible.Intersect(Region(RectInRoot(parent, true)));
    // Siblings in front cover a window that clips siblings.
    if (a->style & WS_CLIPSIBLINGS)
      for (HWND sibling : parent->children) {
        if (sibling == a->handle)
          break;
        Window* s = LookupWindowQuiet(sibling);
        if (s != nullptr && (s->style & WS_VISIBLE))
          visible = visible.Subtract(Region(RectInRoot(s, false)));
      }
    a = parent;
  }
  // Only client DCs exclude children; a window DC (clientArea false) draws over them.
  if (clientArea && (w->style & WS_CLIPCHILDREN))
    for (HWND child : w->children) {
      Window* c = LookupWindowQuiet(child);
      if (c != nullptr && (c->style & WS_VISIBLE))
        visible = visible.Subtract(Region(RectInRoot(c, false)));
    }
  // The window region of the window and of every ancestor applies, each shifted from its own
  // window coordinates into the bitmap.
  for (Window* a = w; a != nullptr; a = LookupWindowQuiet(a->parent))
    if (a->windowRegion != nullptr) {
      Region shape = WindowShape(a);
      POINT o = WindowOriginInRoot(a);
      shape.Offset(o.x, o.y);
      visible = visible.Intersect(shape);
    }
  // The picture of a window drawn by UpdateLayeredWindow is the one it was given: painting through
  // its DCs (WM_PAINT, the class background) changes nothing of it.
  if (root->layeredByUpdate)
    visible = Region();
  target->pixels = root->backing;
  // Marks the bitmap as drawn through a DC.
  root->backingDrawn = true;
  target->origin = POINT{area.left, area.top};
  // A final clip to the bitmap keeps drawing inside the pixels even when a child extends past its
  // root.
  target->visible = visible.Intersect(Region(RECT{0, 0, root->backing->width, root->backing->height}));
  return true;
}

// Only the top-level root is recorded, because the driver shows whole top-level bitmaps; the
// driver hears of it at the next FlushPixels.
void NoteWindowPixelsChanged(HWND hwnd)
{
  HWND root = RootOf(hwnd);
  if (root == nullptr)
    return;
  UserGuard guard(UserLock());
  DirtyWindows().insert(root);
}

// The set is swapped out under the lock so the driver calls run without it; windows destroyed in
// between are skipped.
void FlushPixels()
{
  std::set<HWND> dirty;
  {
    UserGuard guard(UserLock());
    dirty.swap(DirtyWindows());
  }
  for (HWND hwnd : dirty)
    if (IsWindow(hwnd))
      Driver().WindowPixelsChanged(hwnd);
}

// Only top-level windows qualify. The pixels are shared with the window; the shape is a new region
// that the caller receives, and it is null when the window has none or the copy failed.
bool GetWindowImage(HWND hwnd, WindowImage* image)
{
  if (image == nullptr)
    return false;
  HRGN shape = nullptr;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr || !IsTopLevel(w))
      return false;
    image->pixels = w->backing;
    image->screenRect = w->rect;
    image->alpha = w->layeredAlpha;
    image->layered = (w->exStyle & WS_EX_LAYERED) != 0;
    if (w->windowRegion != nullptr)
      shape = w->windowRegion;
  }
  image->shape = nullptr;
  if (shape != nullptr) {
    image->shape = CreateRectRgn(0, 0, 0, 0);
    if (CombineRgn(image->shape, shape, nullptr, RGN_COPY) == ERROR) {
      DeleteObject(image->shape);
      image->shape = nullptr;
    }
  }
  return true;
}

// Saves the whole window rect, including a child's, cut out of its root's bitmap and clipped to
// it; an area entirely outside the bitmap gives false. The shared pointer keeps the bitmap alive
// after the lock is released.
bool SaveWindowPng(HWND hwnd, const char* path)
{
  std::shared_ptr<PixelBuffer> pixels;
  RECT area;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    Window* root = LookupWindowQuiet(RootOf(hwnd));
    if (w == nullptr || root == nullptr || !root->backing || path == nullptr)
      return false;
    pixels = root->backing;
    area = RectInRoot(w, false);
  }
  RECT bounds{0, 0, pixels->width, pixels->height};
  if (!IntersectRect(&area, &area, &bounds))
    return false;
  cairo_surface_t* part = cairo_surface_create_for_rectangle(pixels->surface, area.left, area.top,
                                                             area.right - area.left, area.bottom - area.top);
  bool ok = cairo_surface_write_to_png(part, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(part);
  return ok;
}

}  // namespace w32

using namespace w32;

// A null window gives a screen DC; a stale handle sets ERROR_INVALID_WINDOW_HANDLE.
HDC GetDC(HWND hwnd)
{
  if (hwnd == nullptr)
    return CreateScreenDc();
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return CreateWindowDc(hwnd, true);
}

HDC GetWindowDC(HWND hwnd)
{
  if (hwnd == nullptr)
    return CreateScreenDc();
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return CreateWindowDc(hwnd, false);
}

// The clip region and flags are ignored, so this behaves exactly as GetDC.
HDC GetDCEx(HWND hwnd, HRGN, DWORD)
{
  return GetDC(hwnd);
}

// Memory DCs are refused with 0 rather than destroyed; the window argument is not checked.
int ReleaseDC(HWND, HDC dc)
{
  HDC__* d = LookupDc(dc);
  if (d == nullptr || d->kind == HDC__::Kind::Memory)
    return 0;
  return DestroyDc(dc) ? 1 : 0;
}

// The update region and erase flag are captured and the window fully validated before anything is
// sent, so an invalidation made while painting starts a fresh update region and a later WM_PAINT.
// fErase ends up TRUE only when an erase was pending and WM_ERASEBKGND returned 0.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
  if (paint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::memset(paint, 0, sizeof *paint);
  Region update;
  bool erase;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return nullptr;
    update = w->update;
    erase = w->erase;
    Validate(hwnd, nullptr);
  }
  HDC dc = CreateWindowDc(hwnd, true);
  LookupDc(dc)->paintRegion = update;
  paint->hdc = dc;
  paint->rcPaint = update.Bounds();
  paint->fErase = erase ? !SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) : FALSE;
  return dc;
}

// Only destroys the DC from BeginPaint; the window argument is unused.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
  if (paint == nullptr)
    return FALSE;
  DestroyDc(paint->hdc);
  return TRUE;
}

// A null window invalidates the whole client area of every top-level window in TopLevelOrder; a
// given rect is in client coordinates and clipped by AddInvalid.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
  UserGuard guard(UserLock());
  if (hwnd == nullptr) {
    for (HWND top : TopLevelOrder())
      InvalidateRect(top, nullptr, erase);
    return TRUE;
  }
  Window* w = LookupWindow(hwnd);
  if (w == nullptr)
    return FALSE;
  AddInvalid(hwnd, rect == nullptr ? Region(ClientBounds(w)) : Region(*rect), erase != FALSE);
  return TRUE;
}

// A null region means the whole client area; a handle that is not a region fails.
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
  if (region == nullptr)
    return InvalidateRect(hwnd, nullptr, erase);
  auto* r = static_cast<HRGN__*>(LookupGdiObject(region, OBJ_REGION));
  UserGuard guard(UserLock());
  if (r == nullptr || LookupWindow(hwnd) == nullptr)
    return FALSE;
  AddInvalid(hwnd, r->region, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
  UserGuard guard(UserLock());
  if (LookupWindow(hwnd) == nullptr)
    return FALSE;
  Region area = rect == nullptr ? Region() : Region(*rect);
  Validate(hwnd, rect == nullptr ? nullptr : &area);
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
  if (region == nullptr)
    return ValidateRect(hwnd, nullptr);
  auto* r = static_cast<HRGN__*>(LookupGdiObject(region, OBJ_REGION));
  UserGuard guard(UserLock());
  if (r == nullptr || LookupWindow(hwnd) == nullptr)
    return FALSE;
  Validate(hwnd, &r->region);
  return TRUE;
}

// The bounding box of the update region, which can cover more than the region itself; the erase
// argument is ignored.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindow(hwnd);
  if (w == nullptr)
    return FALSE;
  if (rect != nullptr)
    *rect = w->update.Bounds();
  return !w->update.IsEmpty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL)
{
  auto* r = static_cast<HRGN__*>(LookupGdiObject(region, OBJ_REGION));
  UserGuard guard(UserLock());
  Window* w = LookupWindow(hwnd);
  if (w == nullptr || r == nullptr)
    return ERROR;
  r->region = w->update;
  return r->region.Complexity();
}

// Paints synchronously only when something is pending, the window is visible, and it belongs to
// the calling thread; otherwise it returns TRUE without painting. The message is sent after the
// lock is released, since the window procedure runs inside the send.
BOOL UpdateWindow(HWND hwnd)
{
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    if (w->update.IsEmpty() || !IsReallyVisible(hwnd) || w->queue != CurrentQueue())
      return TRUE;
  }
  SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

namespace {

// The children list is copied under the lock and walked without it, because painting runs window
// procedures. Under ByStyle the descent stops at a window with WS_CLIPCHILDREN.
void UpdateTree(HWND hwnd, Children children)
{
  UpdateWindow(hwnd);
  std::vector<HWND> list;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    bool reach = children == Children::All || (children == Children::ByStyle && w && !(w->style & WS_CLIPCHILDREN));
    if (w != nullptr && reach)
      list = w->children;
  }
  for (HWND child : list)
    UpdateTree(child, children);
}

}  // namespace

// RDW_ALLCHILDREN wins over RDW_NOCHILDREN. The area is the region if given, else the rect, else
// the whole client area. RDW_VALIDATE affects only this window. Either RDW_UPDATENOW or
// RDW_ERASENOW paints at once, and the other flags have no effect here. For example,
// RDW_INVALIDATE|RDW_UPDATENOW|RDW_ALLCHILDREN with no rect invalidates the window and its visible
// children, then paints each of them.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
  if (!IsWindow(hwnd))
    return FALSE;
  Children reach = (flags & RDW_ALLCHILDREN)   ? Children::All
                   : (flags & RDW_NOCHILDREN) ? Children::None
                                              : Children::ByStyle;
  if (flags & RDW_INVALIDATE) {
    auto* r = static_cast<HRGN__*>(LookupGdiObject(region, OBJ_REGION));
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return FALSE;
    Region area = r != nullptr ? r->region : rect != nullptr ? Region(*rect) : Region(ClientBounds(w));
    AddInvalid(hwnd, area, (flags & RDW_ERASE) != 0, reach);
  }
  if (flags & RDW_VALIDATE) {
    if (region != nullptr)
      ValidateRgn(hwnd, region);
    else
      ValidateRect(hwnd, rect);
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    UpdateTree(hwnd, reach);
  return TRUE;
}

// A handle that is not a region fails before anything changes; null removes the shape. The old
// region is deleted unless the same handle is set again. Only top-level windows tell the driver,
// and redraw invalidates the whole tree.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
  if (region != nullptr && LookupGdiObject(region, OBJ_REGION) == nullptr)
    return 0;
  HRGN old;
  bool topLevel;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return 0;
    old = w->windowRegion;
    w->windowRegion = region;
    topLevel = IsTopLevel(w);
  }
  if (old != nullptr && old != region)
    DeleteObject(old);
  if (topLevel)
    Driver().WindowShapeChanged(hwnd);
  if (redraw)
    InvalidateTree(hwnd);
  return 1;
}

// Fails when the window has no region.
int GetWindowRgn(HWND hwnd, HRGN region)
{
  auto* target = static_cast<HRGN__*>(LookupGdiObject(region, OBJ_REGION));
  UserGuard guard(UserLock());
  Window* w = LookupWindow(hwnd);
  if (w == nullptr || target == nullptr)
    return ERROR;
  auto* source = static_cast<HRGN__*>(LookupGdiObject(w->windowRegion, OBJ_REGION));
  if (source == nullptr)
    return ERROR;
  target->region = source->region;
  return target->region.Complexity();
}

// Requires a top-level window with WS_EX_LAYERED. The move or resize goes through SetWindowPos
// with SWP_NOREDRAW, then the attributes are stored. Setting layeredByUpdate makes
// ResolveWindowTarget hide DC painting.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* position, SIZE* size, HDC sourceDc, POINT* sourcePoint,
                         COLORREF colorKey, BLENDFUNCTION* blend, DWORD flags)
{
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    // A new size needs a new picture: without a source the size must stay (null), as documented.
    if (!IsTopLevel(w) || !(w->exStyle & WS_EX_LAYERED) || (size != nullptr && (size->cx <= 0 || size->cy <= 0)) ||
        (size != nullptr && sourceDc == nullptr)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  if (position != nullptr || size != nullptr)
    SetWindowPos(hwnd, nullptr, position ? position->x : 0, position ? position->y : 0, size ? size->cx : 0,
                 size ? size->cy : 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
  std::shared_ptr<PixelBuffer> backing;
  bool attributesChanged = false;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return FALSE;
    // Without a blend function the previous constant alpha is kept.
    const BYTE alpha = blend != nullptr ? blend->SourceConstantAlpha : w->layeredAlpha;
    attributesChanged = !w->layeredByUpdate || w->layeredKey != colorKey || w->layeredFlags != flags ||
                        w->layeredAlpha != alpha;
    w->layeredKey = colorKey;
    w->layeredFlags = flags;
    w->layeredByUpdate = true;
    w->layeredAlpha = alpha;
    backing = w->backing;
    w->backingDrawn = true;
  }
  // Only moved, with the same picture and attributes: the display has nothing new to show.
  if (sourceDc == nullptr && !attributesChanged)
    return TRUE;
  if (sourceDc != nullptr) {
    HDC__* d = LookupDc(sourceDc);
    DrawTarget source;
    if (d == nullptr || !d->Resolve(&source) || !backing)
      return FALSE;
    POINT from = sourcePoint ? *sourcePoint : POINT{0, 0};
    int sx = d->X(source, from.x), sy = d->Y(source, from.y);
    // The window's pixels become exactly the source's; what lies outside the source is cleared.
    const int width = backing->width;
    // These give the columns the source covers. With a bitmap width of 100, sx of -10 and a source
    // width of 50, first is 10 and last is 60: columns 0–9 are cleared, columns 10–59 take source
    // columns 0–49, and columns 60–99 are cleared.
    const int first = std::clamp(-sx, 0, width);
    const int last = std::clamp(source.pixels->width - sx, first, width);
    for (int y = 0; y < backing->height; ++y) {
      uint32_t* row = backing->Row(y);
      const int py = sy + y;
      if (py < 0 || py >= source.pixels->height) {
        std::fill(row, row + width, 0u);
        continue;
      }
      std::fill(row, row + first, 0u);
      if (last > first)
        std::copy_n(source.pixels->Row(py) + sx + first, last - first, row + first);
      std::fill(row + last, row + width, 0u);
    }
    // Cairo must be told about pixels written directly into its surface.
    cairo_surface_mark_dirty(backing->surface);
  }
  NoteWindowPixelsChanged(hwnd);
  Driver().WindowLayeredChanged(hwnd);
  return TRUE;
}

// Resets layeredByUpdate so DC painting shows again. The alpha is 255 unless LWA_ALPHA is set, and
// a child window is accepted too.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF colorKey, BYTE alpha, DWORD flags)
{
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    if (!(w->exStyle & WS_EX_LAYERED)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    w->layeredKey = colorKey;
    w->layeredAlpha = (flags & LWA_ALPHA) ? alpha : 255;
    w->layeredFlags = flags;
    w->layeredByUpdate = false;
  }
  Driver().WindowLayeredChanged(hwnd);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* colorKey, BYTE* alpha, DWORD* flags)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindow(hwnd);
  if (w == nullptr || !(w->exStyle & WS_EX_LAYERED))
    return FALSE;
  if (colorKey != nullptr)
    *colorKey = w->layeredKey;
  if (alpha != nullptr)
    *alpha = w->layeredAlpha;
  if (flags != nullptr)
    *flags = w->layeredFlags;
  return TRUE;
}

// Children::All paints every descendant, even under WS_CLIPCHILDREN. The window rect is moved to
// 0,0 so that right and bottom are its width and height.
BOOL PrintWindow(HWND hwnd, HDC dc, UINT flags)
{
  bool ownThread;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    ownThread = w->queue == CurrentQueue();
  }
  if (LookupDc(dc) == nullptr)
    return FALSE;
  if (ownThread)
    UpdateTree(hwnd, Children::All);
  bool clientOnly = (flags & PW_CLIENTONLY) != 0;
  RECT area;
  if (clientOnly)
    GetClientRect(hwnd, &area);
  else {
    GetWindowRect(hwnd, &area);
    OffsetRect(&area, -area.left, -area.top);
  }
  HDC source = CreateWindowDc(hwnd, clientOnly);
  BOOL ok = BitBlt(dc, 0, 0, area.right, area.bottom, source, 0, 0, SRCCOPY);
  DestroyDc(source);
  return ok;
}

// The moved area is the client area intersected with scroll and clip, and it is empty when they do
// not overlap. The DC clip drops the copied pixels that land outside it. SW_SCROLLCHILDREN has no
// effect.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect,
                   UINT flags)
{
  RECT client;
  if (!GetClientRect(hwnd, &client))
    return ERROR;
  RECT area = client;
  if (scroll != nullptr && !IntersectRect(&area, &area, scroll))
    SetRectEmpty(&area);
  if (clip != nullptr && !IntersectRect(&area, &area, clip))
    SetRectEmpty(&area);
  HDC dc = GetDC(hwnd);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  BitBlt(dc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
         SRCCOPY);
  ReleaseDC(hwnd, dc);
  // What the move uncovered needs painting.
  Region moved(area);
  moved.Offset(dx, dy);
  // The uncovered strip: an area of {0,0,100,100} with dy 10 moves to {0,10,100,110}, leaving
  // {0,0,100,10} exposed.
  Region exposed = Region(area).Subtract(moved);
  if (auto* r = static_cast<HRGN__*>(LookupGdiObject(update, OBJ_REGION)))
    r->region = exposed;
  if (updateRect != nullptr)
    *updateRect = exposed.Bounds();
  if (flags & SW_INVALIDATE) {
    UserGuard guard(UserLock());
    AddInvalid(hwnd, exposed, (flags & SW_ERASE) != 0);
  }
  return exposed.Complexity();
}
