// Device contexts: creation, the selected objects, saved states and the simple state slots.
#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/base/error.h"
#include "platform/base/rect.h"
#include "platform/gdi/dc_object.h"

namespace w32 {

namespace {

// Guards only the table of live DCs; the HDC__ objects themselves are read and changed without
// this lock.
std::mutex& DcLock()
{
  static std::mutex lock;
  return lock;
}

// Holds every DC made by Register and not yet passed to DestroyDc. LookupDc accepts a handle only
// if it is in this set, so a deleted or unknown pointer yields ERROR_INVALID_HANDLE and is never
// dereferenced.
std::unordered_set<HDC__*>& DcTable()
{
  static std::unordered_set<HDC__*> table;
  return table;
}

// Moves a slot to a new object while keeping selectCount equal to the number of slots, current or
// saved, that hold it: the old holder loses one and the new one gains one. An empty or dead old
// slot looks up as null and changes no count. The object must not be null.
void Select(HGDIOBJ& slot, GdiObject* object)
{
  if (auto* old = LookupGdiObject(slot))
    --old->selectCount;
  slot = object;
  ++object->selectCount;
}

// Typed slots go through the HGDIOBJ overload, so the counting exists in one place only.
template <typename T>
void Select(T*& slot, GdiObject* object)
{
  HGDIOBJ generic = slot;
  Select(generic, object);
  slot = static_cast<T*>(generic);
}

// Drops one selection count from each object held by a state that is being thrown away, on destroy
// or restore.
void ReleaseState(DcState& state)
{
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(state.brush), static_cast<HGDIOBJ>(state.pen),
                         static_cast<HGDIOBJ>(state.font), static_cast<HGDIOBJ>(state.bitmap)})
    if (auto* o = LookupGdiObject(object))
      --o->selectCount;
}

// Counterpart of ReleaseState for a copied state. After SaveDC the same objects sit in two states,
// so each one needs one more count.
void RetainState(DcState& state)
{
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(state.brush), static_cast<HGDIOBJ>(state.pen),
                         static_cast<HGDIOBJ>(state.font), static_cast<HGDIOBJ>(state.bitmap)})
    if (auto* o = LookupGdiObject(object))
      ++o->selectCount;
}

// Gives a new DC its default white brush and black pen, the system font if one exists, and for a
// memory DC the default bitmap. Only then is the DC put in the table, so no lookup sees it without
// its defaults.
HDC Register(HDC__* dc)
{
  EnsureStockObjects();
  Select(dc->state.brush, static_cast<GdiObject*>(GetStockObject(WHITE_BRUSH)));
  Select(dc->state.pen, static_cast<GdiObject*>(GetStockObject(BLACK_PEN)));
  if (HGDIOBJ font = GetStockObject(SYSTEM_FONT))
    Select(dc->state.font, static_cast<GdiObject*>(font));
  if (dc->kind == HDC__::Kind::Memory)
    Select(dc->state.bitmap, DefaultBitmap());
  std::lock_guard<std::mutex> guard(DcLock());
  DcTable().insert(dc);
  return dc;
}

}  // namespace

HDC__* LookupDc(HDC dc)
{
  if (dc != nullptr) {
    std::lock_guard<std::mutex> guard(DcLock());
    if (DcTable().count(dc))
      return dc;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HDC CreateWindowDc(HWND hwnd, bool clientArea)
{
  auto* dc = new HDC__;
  dc->kind = HDC__::Kind::Window;
  dc->hwnd = hwnd;
  dc->clientArea = clientArea;
  return Register(dc);
}

HDC CreateScreenDc()
{
  auto* dc = new HDC__;
  dc->kind = HDC__::Kind::Screen;
  return Register(dc);
}

// The DC leaves the table first, so later lookups fail. Counts are then released for the current
// state and every saved state, and a window DC reports that its window's pixels changed.
bool DestroyDc(HDC dc)
{
  HDC__* d = LookupDc(dc);
  if (d == nullptr)
    return false;
  {
    std::lock_guard<std::mutex> guard(DcLock());
    DcTable().erase(d);
  }
  ReleaseState(d->state);
  for (DcState& state : d->saved)
    ReleaseState(state);
  if (d->kind == HDC__::Kind::Window)
    NoteWindowPixelsChanged(d->hwnd);
  delete d;
  return true;
}

std::shared_ptr<PixelBuffer> MemoryDcPixels(HDC dc)
{
  HDC__* d = LookupDc(dc);
  if (d == nullptr || d->kind != HDC__::Kind::Memory)
    return nullptr;
  auto* bitmap = static_cast<HBITMAP__*>(LookupGdiObject(d->state.bitmap, OBJ_BITMAP));
  return bitmap == nullptr ? nullptr : bitmap->pixels;
}

}  // namespace w32

// A screen DC never resolves. A memory DC sees its whole bitmap with the origin at 0,0. The paint
// region and the clip region are both stored relative to the DC's origin. Each is shifted by
// target->origin before the intersection: with origin (4,20), a clip of {0,0,10,10} becomes
// {4,20,14,30} in the buffer.
bool HDC__::Resolve(w32::DrawTarget* target) const
{
  switch (kind) {
  case Kind::Screen:
    return false;
  case Kind::Memory: {
    auto* bitmap = static_cast<HBITMAP__*>(w32::LookupGdiObject(state.bitmap, OBJ_BITMAP));
    if (bitmap == nullptr || !bitmap->pixels->Valid())
      return false;
    target->pixels = bitmap->pixels;
    target->origin = POINT{0, 0};
    target->visible = w32::Region(RECT{0, 0, bitmap->pixels->width, bitmap->pixels->height});
    break;
  }
  case Kind::Window:
    if (!w32::ResolveWindowTarget(hwnd, clientArea, target))
      return false;
    if (paintRegion) {
      w32::Region paint = *paintRegion;
      paint.Offset(target->origin.x, target->origin.y);
      target->visible = target->visible.Intersect(paint);
    }
    break;
  }
  if (state.clip) {
    w32::Region clip = *state.clip;
    clip.Offset(target->origin.x, target->origin.y);
    target->visible = target->visible.Intersect(clip);
  }
  return true;
}

HDC CreateCompatibleDC(HDC)
{
  auto* dc = new HDC__;
  dc->kind = HDC__::Kind::Memory;
  return w32::Register(dc);
}

BOOL DeleteDC(HDC dc)
{
  return w32::DestroyDc(dc);
}

// Returns the handle that was selected before. A region instead returns SelectClipRgn's region
// result cast to a handle. An object of any other type gives HGDI_ERROR.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
  HDC__* d = w32::LookupDc(dc);
  w32::GdiObject* o = w32::LookupGdiObject(object);
  if (d == nullptr || o == nullptr)
    return nullptr;
  HGDIOBJ previous = nullptr;
  switch (o->Type()) {
  case OBJ_BRUSH:
    previous = d->state.brush;
    w32::Select(d->state.brush, o);
    return previous;
  case OBJ_PEN:
    previous = d->state.pen;
    w32::Select(d->state.pen, o);
    return previous;
  case OBJ_FONT:
    previous = d->state.font;
    w32::Select(d->state.font, o);
    return previous;
  case OBJ_BITMAP:
    // A bitmap can be selected into one memory DC at a time.
    if (d->kind != HDC__::Kind::Memory || (o->selectCount > 0 && d->state.bitmap != object && !o->stock)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    previous = d->state.bitmap;
    w32::Select(d->state.bitmap, o);
    return previous;
  case OBJ_REGION:
    return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(dc, static_cast<HRGN>(object))));
  }
  return HGDI_ERROR;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return nullptr;
  switch (type) {
  case OBJ_BRUSH: return d->state.brush;
  case OBJ_PEN: return d->state.pen;
  case OBJ_FONT: return d->state.font;
  case OBJ_BITMAP: return d->state.bitmap;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Returns the new depth, 1 for the first save, which is the number RestoreDC takes as an absolute
// index.
int SaveDC(HDC dc)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return 0;
  d->saved.push_back(d->state);
  w32::RetainState(d->saved.back());
  return static_cast<int>(d->saved.size());
}

// A positive index counts from the oldest save (1 is the first); a negative index counts back from
// the newest. With 3 saves, -1 gives index 2 and 2 gives index 1. The restored entry's counts pass
// to the current state unchanged, so they are not retained again. Later entries are released, and
// resize drops the restored entry and every later one.
BOOL RestoreDC(HDC dc, int saved)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return FALSE;
  int count = static_cast<int>(d->saved.size());
  int index = saved < 0 ? count + saved : saved - 1;
  if (saved == 0 || index < 0 || index >= count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A saved bitmap that is now selected elsewhere cannot come back; keep the current one then.
  w32::ReleaseState(d->state);
  d->state = d->saved[index];
  for (int i = index + 1; i < count; ++i)
    w32::ReleaseState(d->saved[i]);
  d->saved.resize(index);
  return TRUE;
}

// Resolution, depth and plane count are fixed. HORZRES and VERTRES give the size of the pixel
// buffer the DC resolves to, which is 0 for a screen DC or an unknown handle.
int GetDeviceCaps(HDC dc, int index)
{
  switch (index) {
  case LOGPIXELSX:
  case LOGPIXELSY: return 96;
  case BITSPIXEL: return 32;
  case PLANES: return 1;
  case HORZRES:
  case VERTRES: {
    HDC__* d = w32::LookupDc(dc);
    w32::DrawTarget target;
    if (d != nullptr && d->Resolve(&target))
      return index == HORZRES ? target.pixels->width : target.pixels->height;
    return 0;
  }
  }
  return 0;
}

namespace {

// Serves both the Set and the Offset forms through a member pointer. The previous point is copied
// out before the change, and relative mode adds the offset to the stored point.
BOOL SetPoint(HDC dc, POINT w32::DcState::*member, int x, int y, LPPOINT previous, bool relative)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return FALSE;
  POINT& p = d->state.*member;
  if (previous != nullptr)
    *previous = p;
  p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

BOOL GetPoint(HDC dc, POINT w32::DcState::*member, LPPOINT out)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr || out == nullptr)
    return FALSE;
  *out = d->state.*member;
  return TRUE;
}

// Returns the previous value, or the given failure value when the handle is not a live DC.
template <typename T>
T SwapField(HDC dc, T w32::DcState::*member, T value, T failure)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return failure;
  T previous = d->state.*member;
  d->state.*member = value;
  return previous;
}

template <typename T>
T ReadField(HDC dc, T w32::DcState::*member, T failure)
{
  HDC__* d = w32::LookupDc(dc);
  return d == nullptr ? failure : d->state.*member;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
  return SetPoint(dc, &w32::DcState::windowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &w32::DcState::windowOrg, origin); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
  return SetPoint(dc, &w32::DcState::windowOrg, dx, dy, previous, true);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
  return SetPoint(dc, &w32::DcState::viewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &w32::DcState::viewportOrg, origin); }

COLORREF SetTextColor(HDC dc, COLORREF color)
{
  return SwapField(dc, &w32::DcState::textColor, color, static_cast<COLORREF>(CLR_INVALID));
}
COLORREF GetTextColor(HDC dc) { return ReadField(dc, &w32::DcState::textColor, static_cast<COLORREF>(CLR_INVALID)); }
COLORREF SetBkColor(HDC dc, COLORREF color)
{
  return SwapField(dc, &w32::DcState::bkColor, color, static_cast<COLORREF>(CLR_INVALID));
}
COLORREF GetBkColor(HDC dc) { return ReadField(dc, &w32::DcState::bkColor, static_cast<COLORREF>(CLR_INVALID)); }
COLORREF SetDCBrushColor(HDC dc, COLORREF color)
{
  return SwapField(dc, &w32::DcState::dcBrushColor, color, static_cast<COLORREF>(CLR_INVALID));
}
COLORREF SetDCPenColor(HDC dc, COLORREF color)
{
  return SwapField(dc, &w32::DcState::dcPenColor, color, static_cast<COLORREF>(CLR_INVALID));
}

int SetBkMode(HDC dc, int mode)
{
  // The mode is checked before the handle, so a bad mode reports ERROR_INVALID_PARAMETER even on
  // an unknown DC.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SwapField(dc, &w32::DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return ReadField(dc, &w32::DcState::bkMode, 0); }

int SetStretchBltMode(HDC dc, int mode)
{
  // Accepts exactly the four modes from BLACKONWHITE (1) through HALFTONE (4).
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SwapField(dc, &w32::DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return ReadField(dc, &w32::DcState::stretchMode, 0); }

namespace w32 {

// The canvas is drawable only when the DC resolves to a non-empty visible region. The surface is
// marked dirty so that cairo drops anything it cached about memory that may have been written
// directly since.
Canvas::Canvas(HDC dc) : m_dc(LookupDc(dc))
{
  if (m_dc != nullptr && m_dc->Resolve(&m_target) && !m_target.visible.IsEmpty()) {
    m_ok = true;
    cairo_surface_mark_dirty(m_target.pixels->surface);
  }
}

// Cairo is flushed only if something was drawn, so pending cairo work reaches memory before code
// that reads the pixels directly. A window DC then reports the change.
Canvas::~Canvas()
{
  if (m_ok && m_touched) {
    cairo_surface_flush(m_target.pixels->surface);
    if (m_dc->kind == HDC__::Kind::Window)
      NoteWindowPixelsChanged(m_dc->hwnd);
  }
}

// Example: window origin (10,0), viewport origin (0,0) and target origin (4,20) map logical (15,5)
// to buffer (15-10+0+4, 5-0+0+20) = (9,25).
RECT Canvas::ToBuffer(const RECT& r) const
{
  return RECT{m_dc->X(m_target, r.left), m_dc->Y(m_target, r.top), m_dc->X(m_target, r.right),
              m_dc->Y(m_target, r.bottom)};
}

// Each visible rectangle is intersected with the request and clamped to the buffer's size, so no
// row write leaves the pixels. Right and bottom edges are exclusive.
void Canvas::Fill(const RECT& bufferRect, uint32_t pixel)
{
  m_touched = true;
  for (const RECT& v : m_target.visible.Rects()) {
    RECT r;
    if (!IntersectRect(&r, &v, &bufferRect))
      continue;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, m_target.pixels->width);
    r.bottom = std::min<LONG>(r.bottom, m_target.pixels->height);
    for (int y = r.top; y < r.bottom; ++y)
      std::fill(m_target.pixels->Row(y) + r.left, m_target.pixels->Row(y) + r.right, pixel);
  }
}

void Canvas::Plot(int x, int y, uint32_t pixel)
{
  // The point must be inside the buffer and inside the visible region. A point that fails either
  // check is dropped and does not mark the canvas touched.
  if (x >= 0 && y >= 0 && x < m_target.pixels->width && y < m_target.pixels->height &&
      m_target.visible.Contains(x, y)) {
    m_touched = true;
    m_target.pixels->Row(y)[x] = pixel;
  }
}

cairo_t* Canvas::Cairo()
{
  // Marked touched at once, because the caller may draw anything through the returned context.
  m_touched = true;
  cairo_t* cr = cairo_create(m_target.pixels->surface);
  for (const RECT& v : m_target.visible.Rects())
    cairo_rectangle(cr, v.left, v.top, v.right - v.left, v.bottom - v.top);
  // The clip is the union of the visible rectangles. Antialiasing is turned off so that shapes set
  // whole pixels only.
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  return cr;
}

}  // namespace w32
