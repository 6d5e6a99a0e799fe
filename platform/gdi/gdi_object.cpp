/*
 * Keeps a registry of live GDI objects as a set of raw pointers guarded by one mutex; a handle is
 * the object's own address, and it counts as valid only while that address is in the set. Stock
 * objects are created once, marked stock so DeleteObject leaves them alone, owned for the life of
 * the process, and found by index through a separate map. GetStockObject can fall back to a
 * MakeStockObject hook for indices that are not yet registered. Bitmaps share a PixelBuffer:
 * zeroed 32-bit ARGB memory wrapped by a cairo surface, with a negative pitch for bottom-up
 * layouts. The Describe methods fill the structures that GetObjectW returns.
 */
#include "platform/gdi/gdi_object.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/error.h"
#include "platform/gdi/dc_object.h"
#include "platform/text/font_object.h"

namespace w32 {

namespace {

// Function-local statics are built on first use, so every registry helper can be called from any
// static initialiser.
std::mutex& TableLock()
{
  static std::mutex lock;
  return lock;
}

// Membership in this set is what makes a handle valid; it is read and written only under
// TableLock.
std::unordered_set<GdiObject*>& Table()
{
  static std::unordered_set<GdiObject*> table;
  return table;
}

// Maps a stock index to its object; it is filled only by RegisterStockObject.
std::unordered_map<int, GdiObject*>& StockTable()
{
  static std::unordered_map<int, GdiObject*> table;
  return table;
}

// The DC_BRUSH and DC_PEN objects are flagged dcColor, so drawing takes their colour from the DC
// state rather than from the object.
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
  MakeStockFonts();
}

}  // namespace

void EnsureStockObjects()
{
  static std::once_flag once;
  // call_once builds exactly one set of stock objects, even when several threads make their first
  // call at once.
  std::call_once(once, MakeStockObjects);
}

HBITMAP__* DefaultBitmap()
{
  // A 1-by-1 stock bitmap is built on the first call and owned by this static. It is registered as
  // a handle but kept out of StockTable, so GetStockObject never returns it.
  static std::unique_ptr<HBITMAP__> bitmap = [] {
    auto b = std::make_unique<HBITMAP__>(1, 1, false);
    b->stock = true;
    RegisterGdiObjectRaw(b.get());
    return b;
  }();
  return bitmap.get();
}

void RegisterGdiObjectRaw(GdiObject* object)
{
  std::lock_guard<std::mutex> guard(TableLock());
  Table().insert(object);
}

// The object is marked stock before it is published, so a concurrent DeleteObject never frees it.
// The vector and the table are both updated under the lock.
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

// Type 0 matches any object. The pointer is dereferenced only after the set confirms that it is
// live. A null, unknown or wrongly typed handle sets ERROR_INVALID_HANDLE.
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

PixelBuffer::PixelBuffer(int w, int h, bool up) : width(w), height(h), bottomUp(up)
{
  // Example: w = 10 gives a stride of 40 bytes. With bottomUp the pitch is -40 and h = 3 puts top
  // at data + 80, so cairo's row 0 is the last row in memory.
  stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  pitch = bottomUp ? -stride : stride;
  // Sizes above 2^31 bytes, and empty or invalid sizes, return before any memory is allocated.
  if (w <= 0 || h <= 0 || stride <= 0 || static_cast<long long>(stride) * h > (1ll << 31))
    return;
  data = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(stride) * h, 1));
  if (data == nullptr)
    return;
  top = bottomUp ? data + static_cast<size_t>(stride) * (h - 1) : data;
  surface = cairo_image_surface_create_for_data(top, CAIRO_FORMAT_ARGB32, w, h, pitch);
  // When the surface cannot be made, the memory is freed and every pointer is cleared, so the
  // buffer is left wholly empty.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = nullptr;
    std::free(data);
    data = nullptr;
    top = nullptr;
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
  // A null out asks for the size needed; a buffer that is too small gets 0 and no data.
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
  // A LOGPEN stores the width in the x field of a POINT; y stays 0.
  LOGPEN pen{style, POINT{width, 0}, color};
  std::memcpy(out, &pen, sizeof pen);
  return sizeof pen;
}

HBITMAP__::HBITMAP__(int width, int height, bool dib, bool bottomUp)
    : GdiObject(OBJ_BITMAP), pixels(std::make_shared<w32::PixelBuffer>(width, height, bottomUp)), dib(dib)
{
}

int HBITMAP__::Describe(int size, void* out) const
{
  // Only DIB sections expose their bits; the row stride is always for 32-bit pixels.
  BITMAP bm{0, pixels->width, pixels->height, pixels->stride, 1, 32, dib ? pixels->data : nullptr};
  if (out == nullptr)
    return dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
  // A DIB section with room for a DIBSECTION gets one. Otherwise it falls back to a plain BITMAP.
  if (dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = pixels->width;
    // A positive height marks a bottom-up section. A 10-by-3 bitmap reports biSizeImage = 40 * 3 =
    // 120.
    ds.dsBmih.biHeight = pixels->bottomUp ? pixels->height : -pixels->height;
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
  // The lookup is repeated under a second mutex, so two threads asking for the same missing index
  // create only one object.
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
  // DCs are checked first, since they are not in the object table; success clears the last error.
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
  // Deleting a stock object reports success but frees nothing.
  if (o->stock)
    return TRUE;
  // An object still selected into a DC stays alive; deleting it would leave the DC dangling.
  if (o->selectCount > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> guard(w32::TableLock());
    // The handle leaves the table before the object is freed, so a concurrent lookup never returns
    // freed memory.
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
  // The top byte of the COLORREF is cleared.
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
  // Flag bits outside PS_STYLE_MASK are dropped; styles above PS_INSIDEFRAME fail.
  if (kind > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Styled lines are cosmetic: wider pens draw solid, as documented.
  if (width > 1 && kind >= PS_DASH && kind <= PS_DASHDOTDOT)
    kind = PS_SOLID;
  // A width below 1 becomes 1. For example, CreatePen(PS_DASH, 3, c) makes a solid pen of width 3.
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

HBITMAP MakeBitmap(int width, int height, bool dib, bool bottomUp = false)
{
  // Each side is limited to 1..32767, and a buffer whose memory could not be set up is freed and
  // reported as ERROR_NOT_ENOUGH_MEMORY.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* bitmap = new HBITMAP__(width, height, dib, bottomUp);
  if (!bitmap->pixels->Valid()) {
    delete bitmap;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return w32::RegisterGdiObject(bitmap);
}

}  // namespace

namespace w32 {

HBITMAP CreateSection(int width, int height, bool bottomUp)
{
  return MakeBitmap(width, height, true, bottomUp);
}

}  // namespace w32

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
  // bits is cleared first, so it stays null on every failure.
  if (bits != nullptr)
    *bits = nullptr;
  // Only what the framework needs: 32-bit uncompressed pixels in memory of the layer's own.
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || info->bmiHeader.biBitCount != 32 ||
      (info->bmiHeader.biCompression != BI_RGB && info->bmiHeader.biCompression != BI_BITFIELDS) ||
      info->bmiHeader.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A positive height is a bottom-up section: its bits begin with the picture's bottom row.
  int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  HBITMAP bitmap = MakeBitmap(info->bmiHeader.biWidth, height, true, info->bmiHeader.biHeight > 0);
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
  // Only one 32-bit plane is supported; rows of bits are read as tightly packed, width * 4 bytes
  // each.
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
    // The rows were written behind cairo's back, so the surface is marked dirty before cairo reads
    // it again.
    cairo_surface_mark_dirty(p.surface);
  }
  return bitmap;
}
