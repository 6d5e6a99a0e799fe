#pragma once
// Internal: a cairo context over a DC's pixels for one text or GDI+ operation, in the DC's logical
// coordinates (window and viewport origins applied) and clipped to what the DC may touch.
#include <cairo.h>

#include "platform/gdi/dc_object.h"

namespace w32 {

class DcCanvas {
public:
  explicit DcCanvas(HDC dc);
  ~DcCanvas();
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  // False for an invalid DC (ERROR_INVALID_HANDLE is set).
  bool ValidDc() const { return m_dc != nullptr; }
  // Null when the DC has nothing to draw on at the moment (no pixels or an empty clip).
  cairo_t* Cairo() const { return m_cr; }
  HDC__* Dc() const { return m_dc; }

private:
  HDC__* m_dc;
  DrawTarget m_target;
  cairo_t* m_cr = nullptr;
};

}  // namespace w32
