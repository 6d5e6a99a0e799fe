#pragma once
// Internal: what an HDC points to, and the seam through which a window DC finds its pixels.
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/gdi_object.h"

namespace w32 {

// Where a DC draws at this moment: a pixel buffer, the position of the DC's device origin in it
// and the part of the buffer the DC may touch (in buffer coordinates).
struct DrawTarget {
  std::shared_ptr<PixelBuffer> pixels;
  POINT origin{0, 0};
  Region visible;
};

// Implemented by the window manager: resolves a window DC to the window's backing pixels. False
// when the window is gone or has no pixels.
bool ResolveWindowTarget(HWND hwnd, bool clientArea, DrawTarget* target);
// Implemented by the window manager: tells the display driver that a window's pixels changed.
void NoteWindowPixelsChanged(HWND hwnd);

struct DcState {
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  POINT position{0, 0};
  // Device coordinates relative to the DC's origin; no value means no clip region.
  std::optional<Region> clip;
};

}  // namespace w32

struct HDC__ {
  enum class Kind { Memory, Window, Screen };
  Kind kind = Kind::Memory;
  HWND hwnd = nullptr;
  bool clientArea = true;
  // A DC from BeginPaint is additionally limited to the update region (client coordinates).
  std::optional<w32::Region> paintRegion;
  w32::DcState state;
  std::vector<w32::DcState> saved;

  // The target at this moment, with the clip region applied; false when there is nothing to draw on.
  bool Resolve(w32::DrawTarget* target) const;
  // Logical to buffer coordinates.
  int X(const w32::DrawTarget& t, int x) const { return x - state.windowOrg.x + state.viewportOrg.x + t.origin.x; }
  int Y(const w32::DrawTarget& t, int y) const { return y - state.windowOrg.y + state.viewportOrg.y + t.origin.y; }
};

namespace w32 {
// The live DC behind a handle, or null (ERROR_INVALID_HANDLE).
HDC__* LookupDc(HDC dc);
// Creates a DC for a window (GetDC, GetWindowDC, BeginPaint) and releases it again.
HDC CreateWindowDc(HWND hwnd, bool clientArea);
HDC CreateScreenDc();
bool DestroyDc(HDC dc);
// The selected bitmap's pixels of a memory DC (null otherwise); used by UpdateLayeredWindow.
std::shared_ptr<PixelBuffer> MemoryDcPixels(HDC dc);
}  // namespace w32

namespace w32 {

// A DC resolved for one drawing operation: the pixels, the visible region and the coordinate
// mapping, plus the bookkeeping around direct pixel access (cairo is told about changed memory,
// the window manager about changed window pixels). Drawing code of every kind (shapes, blits, text)
// goes through one of these.
class Canvas {
public:
  explicit Canvas(HDC dc);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // False: not a DC. Drawable false: a DC with nothing visible to draw on (not an error).
  bool Valid() const { return m_dc != nullptr; }
  bool Drawable() const { return m_ok; }
  HDC__* Dc() const { return m_dc; }
  DrawTarget& Get() { return m_target; }

  // Logical coordinates to buffer coordinates.
  RECT ToBuffer(const RECT& r) const;
  // Sets the pixels of a buffer rectangle that are visible.
  void Fill(const RECT& bufferRect, uint32_t pixel);
  void Plot(int x, int y, uint32_t pixel);
  // A cairo context clipped to the visible region, in buffer coordinates, without antialiasing;
  // the caller destroys it.
  cairo_t* Cairo();

private:
  HDC__* m_dc;
  DrawTarget m_target;
  bool m_ok = false;
  bool m_touched = false;
};

}  // namespace w32
