/*
 * Builds the cairo context that DcCanvas lends out, clipped to the DC's visible rectangles and
 * moved to its logical origin, then ended and flushed on destruction.
 */
#include "platform/text/dc_canvas.h"

namespace w32 {

DcCanvas::DcCanvas(HDC dc) : m_dc(LookupDc(dc))
{
  if (m_dc == nullptr || !m_dc->Resolve(&m_target) || m_target.visible.IsEmpty())
    return;
  // Tells cairo the pixels may have been written outside cairo since it last drew.
  cairo_surface_mark_dirty(m_target.pixels->surface);
  m_cr = cairo_create(m_target.pixels->surface);
  for (const RECT& v : m_target.visible.Rects())
    cairo_rectangle(m_cr, v.left, v.top, v.right - v.left, v.bottom - v.top);
  cairo_clip(m_cr);
  cairo_translate(m_cr, m_dc->X(m_target, 0), m_dc->Y(m_target, 0));
}

DcCanvas::~DcCanvas()
{
  if (m_cr == nullptr)
    return;
  cairo_destroy(m_cr);
  cairo_surface_flush(m_target.pixels->surface);
  if (m_dc->kind == HDC__::Kind::Window)
    NoteWindowPixelsChanged(m_dc->hwnd);
}

}  // namespace w32
