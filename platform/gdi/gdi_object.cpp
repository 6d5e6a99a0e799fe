#include "platform/gdi/gdi_object.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/error.h"
#include "platform/gdi/dc_object.h"

namespace w32 {

namespace {

std::mutex& TableLock()
{
  static std::mutex lock;
  return lock;
}

std::unordered_set<GdiObject*>& Table()
{
  static std::unordered_set<GdiObject*> table;
  return table;
}

std::unordered_map<int, GdiObject*>& StockTable()
{
  static std::unordered_map<int, GdiObject*> table;
  return table;
}

void MakeStockObjects()
{
  auto brush = [](int index, UINT style, COLORREF color) {
    RegisterStockObject(index, new HBRUSH__(style, color));
  };
  brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
  brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
  brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
  brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
  brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
  brush(NULL_BRUSH, BS_NULL, 0);
  auto* dcBrush = new HBRUSH__(BS_SOLID, RGB(255, 255, 255));
  dcBrush->dcColor = true;
  RegisterStockObject(DC_BRUSH, dcBrush);
  RegisterStockObject(WHITE_PEN, new HPEN__(PS_SOLID, 1, RGB(255, 255, 255)));
  RegisterStockObject(BLACK_PEN, new HPEN__(PS_SOLID, 1, RGB(0, 0, 0)));
  RegisterStockObject(NULL_PEN, new HPEN__(PS_NULL, 1, 0));
  auto* dcPen = new HPEN__(PS_SOLID, 1, RGB(0, 0, 0));
  dcPen->dcColor = true;
  RegisterStockObject(DC_PEN, dcPen);
}

void EnsureStockObjects()
{
  static std::once_flag once;
  std::call_once(once, MakeStockObjects);
}

// The 1x1 bitmap that a new memory DC starts with.
HBITMAP__* DefaultBitmap()
{
  static std::unique_ptr<HBITMAP__> bitmap = [] {
    auto b = std::make_unique<HBITMAP__>(1, 1, false);
    b->stock = true;
    RegisterGdiObjectRaw(b.get());
    return b;
  }();
  return bitmap.get();
}

}  // namespace

void RegisterGdiObjectRaw(GdiObject* object)
{
  std::lock_guard<std::mutex> guard(TableLock());
  Table().insert(object);
}

void RegisterStockObject(int index, GdiObject* object)
{
  // Stock objects live as long as the process.
  static std::vector<std::unique_ptr<GdiObject>> owned;
  object->stock = true;
  std::lock_guard<std::mutex> guard(TableLock());
  owned.emplace_back(object);
  Table().insert(object);
  StockTable()[index] = object;
}

GdiObject* LookupGdiObject(HGDIOBJ handle, DWORD type)
{
  if (handle != nullptr) {
    auto* object = static_cast<GdiObject*>(handle);
    std::lock_guard<std::mutex> guard(TableLock());
    if (Table().count(object) && (type == 0 || object->Type() == type))
      return object;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

PixelBuffer::PixelBuffer(int w, int h) : width(w), height(h)
{
  stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  if (w <= 0 || h <= 0 || stride <= 0 || static_cast<long long>(stride) * h > (1ll << 31))
    return;
  data = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(stride) * h, 1));
  if (data == nullptr)
    return;
  surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = nullptr;
    std::free(data);
    data = nullptr;
  }
}

PixelBuffer::~PixelBuffer()
{
  if (surface != nullptr)
    cairo_surface_destroy(surface);
  std::free(data);
}

}  // namespace w32

int HBRUSH__::Describe(int size, void* out) const
{
  if (out == nullptr)
    return sizeof(LOGBRUSH);
  if (size < static_cast<int>(sizeof(LOGBRUSH)))
    return 0;
  LOGBRUSH brush{style, color, 0};
  std::memcpy(out, &brush, sizeof brush);
  return sizeof brush;
}

int HPEN__::Describe(int size, void* out) const
{
  if (out == nullptr)
    return sizeof(LOGPEN);
  if (size < static_cast<int>(sizeof(LOGPEN)))
    return 0;
  LOGPEN pen{style, POINT{width, 0}, color};
  std::memcpy(out, &pen, sizeof pen);
  return sizeof pen;
}

HBITMAP__::HBITMAP__(int width, int height, bool dib)
    : GdiObject(OBJ_BITMAP), pixels(std::make_shared<w32::PixelBuffer>(width, height)), dib(dib)
{
}

int HBITMAP__::Describe(int size, void* out) const
{
  BITMAP bm{0, pixels->width, pixels->height, pixels->stride, 1, 32, dib ? pixels->data : nullptr};
  if (out == nullptr)
    return dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
  if (dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = pixels->width;
    ds.dsBmih.biHeight = -pixels->height;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = 32;
    ds.dsBmih.biCompression = BI_RGB;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(pixels->stride * pixels->height);
    std::memcpy(out, &ds, sizeof ds);
    return sizeof ds;
  }
  if (size < static_cast<int>(sizeof(BITMAP)))
    return 0;
  std::memcpy(out, &bm, sizeof bm);
  return sizeof bm;
}

HGDIOBJ GetStockObject(int index)
{
  w32::EnsureStockObjects();
  {
    std::lock_guard<std::mutex> guard(w32::TableLock());
    auto it = w32::StockTable().find(index);
    if (it != w32::StockTable().end())
      return it->second;
  }
  if (w32::MakeStockObject == nullptr)
    return nullptr;
  static std::mutex creating;
  std::lock_guard<std::mutex> once(creating);
  {
    std::lock_guard<std::mutex> guard(w32::TableLock());
    auto it = w32::StockTable().find(index);
    if (it != w32::StockTable().end())
      return it->second;
  }
  w32::GdiObject* object = w32::MakeStockObject(index);
  if (object != nullptr)
    w32::RegisterStockObject(index, object);
  return object;
}

DWORD GetObjectType(HGDIOBJ object)
{
  if (w32::LookupDc(static_cast<HDC>(object)) != nullptr) {
    SetLastError(0);
    return static_cast<HDC>(object)->kind == HDC__::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
  }
  w32::GdiObject* o = w32::LookupGdiObject(object);
  return o == nullptr ? 0 : o->Type();
}

BOOL DeleteObject(HGDIOBJ object)
{
  w32::GdiObject* o = w32::LookupGdiObject(object);
  if (o == nullptr)
    return FALSE;
  if (o->stock)
    return TRUE;
  // An object still selected into a DC stays alive; deleting it would leave the DC dangling.
  if (o->selectCount > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> guard(w32::TableLock());
    w32::Table().erase(o);
  }
  delete o;
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out)
{
  w32::GdiObject* o = w32::LookupGdiObject(object);
  if (o == nullptr || size < 0)
    return 0;
  return o->Describe(size, out);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
  return w32::RegisterGdiObject(new HBRUSH__(BS_SOLID, color & 0xFFFFFF));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
  if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return w32::RegisterGdiObject(new HBRUSH__(brush->lbStyle, brush->lbColor & 0xFFFFFF));
}

HPEN CreatePen(int style, int width, COLORREF color)
{
  int kind = style & PS_STYLE_MASK;
  if (kind > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Styled lines are cosmetic: wider pens draw solid, as documented.
  if (width > 1 && kind >= PS_DASH && kind <= PS_DASHDOTDOT)
    kind = PS_SOLID;
  return w32::RegisterGdiObject(new HPEN__(kind, width < 1 ? 1 : width, color & 0xFFFFFF));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
  if (pen == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

namespace {

HBITMAP MakeBitmap(int width, int height, bool dib)
{
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* bitmap = new HBITMAP__(width, height, dib);
  if (!bitmap->pixels->Valid()) {
    delete bitmap;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return w32::RegisterGdiObject(bitmap);
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
  if (bits != nullptr)
    *bits = nullptr;
  // Only what the framework needs: 32-bit uncompressed pixels in memory of the layer's own.
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || info->bmiHeader.biBitCount != 32 ||
      (info->bmiHeader.biCompression != BI_RGB && info->bmiHeader.biCompression != BI_BITFIELDS) ||
      info->bmiHeader.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  HBITMAP bitmap = MakeBitmap(info->bmiHeader.biWidth, height, true);
  if (bitmap != nullptr && bits != nullptr)
    *bits = bitmap->pixels->data;
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
  return MakeBitmap(width, height, false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
{
  if (planes != 1 || bitCount != 32) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  HBITMAP bitmap = MakeBitmap(width, height, false);
  if (bitmap != nullptr && bits != nullptr) {
    w32::PixelBuffer& p = *bitmap->pixels;
    for (int y = 0; y < height; ++y)
      std::memcpy(p.Row(y), static_cast<const unsigned char*>(bits) + static_cast<size_t>(y) * width * 4,
                  static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(p.surface);
  }
  return bitmap;
}

// Device contexts -----------------------------------------------------------------------------

namespace w32 {

namespace {

std::mutex& DcLock()
{
  static std::mutex lock;
  return lock;
}

std::unordered_set<HDC__*>& DcTable()
{
  static std::unordered_set<HDC__*> table;
  return table;
}

void Select(HGDIOBJ& slot, GdiObject* object)
{
  if (auto* old = LookupGdiObject(slot))
    --old->selectCount;
  slot = object;
  ++object->selectCount;
}

template <typename T>
void Select(T*& slot, GdiObject* object)
{
  HGDIOBJ generic = slot;
  Select(generic, object);
  slot = static_cast<T*>(generic);
}

void ReleaseState(DcState& state)
{
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(state.brush), static_cast<HGDIOBJ>(state.pen),
                         static_cast<HGDIOBJ>(state.font), static_cast<HGDIOBJ>(state.bitmap)})
    if (auto* o = LookupGdiObject(object))
      --o->selectCount;
}

void RetainState(DcState& state)
{
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(state.brush), static_cast<HGDIOBJ>(state.pen),
                         static_cast<HGDIOBJ>(state.font), static_cast<HGDIOBJ>(state.bitmap)})
    if (auto* o = LookupGdiObject(object))
      ++o->selectCount;
}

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

int SaveDC(HDC dc)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return 0;
  d->saved.push_back(d->state);
  w32::RetainState(d->saved.back());
  return static_cast<int>(d->saved.size());
}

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
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SwapField(dc, &w32::DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return ReadField(dc, &w32::DcState::bkMode, 0); }

int SetStretchBltMode(HDC dc, int mode)
{
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SwapField(dc, &w32::DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return ReadField(dc, &w32::DcState::stretchMode, 0); }
