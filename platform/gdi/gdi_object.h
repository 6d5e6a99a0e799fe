#pragma once
// Internal: the object model behind HGDIOBJ. Every GDI object is one tagged GdiObject registered in
// a process-wide table, so a stale or foreign handle is recognised and refused instead of being
// dereferenced. A new kind of object (fonts come next) derives from GdiObject with its OBJ_ type,
// answers GetObjectW through Describe, and SelectObject stores it in the DC's slot for that type.
#include <cairo.h>

#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/gdi/region_data.h"

struct HBITMAP__;

namespace w32 {

class GdiObject {
public:
  explicit GdiObject(DWORD type) : m_type(type) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  DWORD Type() const { return m_type; }
  // Fills `out` (at most `size` bytes) as GetObjectW does; with a null `out`, returns the size needed.
  virtual int Describe(int size, void* out) const = 0;

  bool stock = false;
  int selectCount = 0;

private:
  DWORD m_type;
};

void RegisterGdiObjectRaw(GdiObject* object);
// Adds an object to the table and returns it as its handle type.
template <typename T>
T* RegisterGdiObject(T* object)
{
  RegisterGdiObjectRaw(object);
  return object;
}
// The live object behind a handle, or null (ERROR_INVALID_HANDLE) when it is not a live object of
// `type` (0 accepts any type).
GdiObject* LookupGdiObject(HGDIOBJ handle, DWORD type = 0);
// Makes a stock object: registered, never deleted.
void RegisterStockObject(int index, GdiObject* object);
// Makes the stock pens and brushes once.
void EnsureStockObjects();
// A 32-bit DIB section made by the layer itself, in either row order (null when it cannot be made).
HBITMAP__* CreateSection(int width, int height, bool bottomUp);
// The 1x1 bitmap that a new memory DC starts with.
HBITMAP__* DefaultBitmap();
// Stock objects that GDI itself does not make (the fonts SYSTEM_FONT and DEFAULT_GUI_FONT) come
// from this function when the program defines it: the font code does, and GetStockObject then
// registers what it returns on first request.
GdiObject* MakeStockObject(int index) __attribute__((weak));

// 32-bit premultiplied BGRA pixels with a cairo surface laid over them. Shared so that a DC keeps
// drawing safely into a buffer that its window has meanwhile replaced.
//
// A bottom-up buffer (a DIB section with a positive height) keeps its top row last in memory. Row()
// and the surface both count rows from the top whatever the order in memory: the surface starts at
// the top row and steps by a negative pitch, so cairo draws straight into the section's memory.
struct PixelBuffer {
  PixelBuffer(int width, int height, bool bottomUp = false);
  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(top + static_cast<ptrdiff_t>(y) * pitch); }
  bool Valid() const { return data != nullptr; }

  int width;
  int height;
  // Bytes per row, and the signed step from one row of the picture to the one below it.
  int stride;
  int pitch;
  bool bottomUp;
  // The memory block (what a DIB section hands out as its bits) and the picture's top row in it.
  unsigned char* data = nullptr;
  unsigned char* top = nullptr;
  cairo_surface_t* surface = nullptr;
};

}  // namespace w32

struct HBRUSH__ : w32::GdiObject {
  HBRUSH__(UINT style, COLORREF color) : GdiObject(OBJ_BRUSH), style(style), color(color) {}
  int Describe(int size, void* out) const override;
  UINT style;
  COLORREF color;
  // DC_BRUSH draws with the DC's brush colour.
  bool dcColor = false;
};

struct HPEN__ : w32::GdiObject {
  HPEN__(UINT style, int width, COLORREF color) : GdiObject(OBJ_PEN), style(style), width(width), color(color) {}
  int Describe(int size, void* out) const override;
  UINT style;
  int width;
  COLORREF color;
  bool dcColor = false;
};

struct HBITMAP__ : w32::GdiObject {
  HBITMAP__(int width, int height, bool dib, bool bottomUp = false);
  int Describe(int size, void* out) const override;
  std::shared_ptr<w32::PixelBuffer> pixels;
  bool dib;
};

struct HRGN__ : w32::GdiObject {
  HRGN__() : GdiObject(OBJ_REGION) {}
  int Describe(int, void*) const override { return 0; }
  w32::Region region;
};
