// Drawing operations. Exact operations (fills, copies, one-pixel lines, gradients) write the pixels
// directly so their results are predictable to the bit; scaled copies, blends and curved shapes go
// through cairo. Every operation writes only inside the DC's visible region.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/rect.h"
#include "platform/gdi/dc_object.h"

namespace {

using w32::Canvas;
using w32::DrawTarget;

// Packs a COLORREF into the buffer's 0xAARRGGBB layout with full alpha; COLORREF keeps red in its
// low byte, so RGB(1, 2, 3) becomes 0xFF010203.
uint32_t Opaque(COLORREF c)
{
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Normalises a rectangle given by two corners in any order, so Ordered(10, 0, 4, 5) gives {4, 0,
// 10, 5}.
RECT Ordered(int left, int top, int right, int bottom)
{
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}


// The brush's colour as a pixel, or false for a hollow brush.
bool BrushPixel(HDC__* dc, HBRUSH brush, uint32_t* pixel)
{
  auto* b = static_cast<HBRUSH__*>(w32::LookupGdiObject(brush, OBJ_BRUSH));
  // An unknown handle and a hollow brush both return false. Callers that must tell them apart look
  // the handle up again, as FillRect does.
  if (b == nullptr || b->style == BS_NULL)
    return false;
  *pixel = Opaque(b->dcColor ? dc->state.dcBrushColor : b->color);
  return true;
}

// Returns the DC's selected pen, with its colour in *pixel, or null when the handle is unknown or
// the pen is PS_NULL; callers treat null as drawing no line or outline.
HPEN__* CurrentPen(HDC__* dc, uint32_t* pixel)
{
  auto* p = static_cast<HPEN__*>(w32::LookupGdiObject(dc->state.pen, OBJ_PEN));
  if (p == nullptr || p->style == PS_NULL)
    return nullptr;
  *pixel = Opaque(p->dcColor ? dc->state.dcPenColor : p->color);
  return p;
}

void SetSource(cairo_t* cr, uint32_t pixel)
{
  // The alpha byte is ignored and each channel is scaled from 0..255 to 0..1.
  cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
}

// On/off run lengths of the cosmetic pen styles, in pixels.
std::vector<int> DashPattern(UINT style)
{
  switch (style) {
  case PS_DASH: return {18, 6};
  case PS_DOT: return {3, 3};
  case PS_DASHDOT: return {9, 6, 3, 6};
  case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
  }
  // Other styles give an empty pattern, which means solid: ThinLine then plots every step, and
  // cairo_set_dash with no entries turns dashing off.
  return {};
}

// Cuts a line to the rectangle [minX, maxX] x [minY, maxY] (Liang-Barsky); false when it misses.
bool ClipLine(double& x0, double& y0, double& x1, double& y1, double minX, double minY, double maxX, double maxY)
{
  // t0 and t1 bound the visible part as fractions of the segment. Each edge either raises t0 where
  // the line enters or lowers t1 where it leaves.
  double t0 = 0.0, t1 = 1.0, dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - minX, maxX - x0, y0 - minY, maxY - y0};
  for (int i = 0; i < 4; ++i) {
    // A line parallel to this edge is either wholly outside it (q < 0) or never crosses it.
    if (p[i] == 0.0) {
      if (q[i] < 0.0)
        return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1)
      return false;
  }
  // The start is saved because x0 is overwritten before x1 is computed from it. Example: (-10, 5)
  // to (10, 5) clipped to x in [-1, 8] gives t0 = 0.45 and t1 = 0.9, so the ends become x = -1 and
  // x = 8.
  double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

// A one-pixel line from (x0, y0) up to but not including (x1, y1), in buffer coordinates.
void ThinLine(Canvas& t, int x0, int y0, int x1, int y1, uint32_t pixel, UINT style)
{
  // Far-away end points are first brought next to the buffer, so the walk stays short.
  int w = t.Get().pixels->width, h = t.Get().pixels->height;
  // A one-pixel margin around the buffer counts as near, so end points just outside it skip
  // clipping. Lines that miss the box of buffer plus margin draw nothing.
  auto near = [&](int x, int y) { return x >= -1 && y >= -1 && x <= w && y <= h; };
  if (!near(x0, y0) || !near(x1, y1)) {
    double ax = x0, ay = y0, bx = x1, by = y1;
    if (!ClipLine(ax, ay, bx, by, -1, -1, w, h))
      return;
    x0 = static_cast<int>(std::lround(ax));
    y0 = static_cast<int>(std::lround(ay));
    int ex = static_cast<int>(std::lround(bx)), ey = static_cast<int>(std::lround(by));
    // The end point stays excluded only where it was the real one.
    if (ex != x1 || ey != y1) {
      // The walk stops before its target, so a clipped end is pushed one step further along each
      // moving axis, letting the walk run up to the clipped point.
      x1 = ex + (ex > x0 ? 1 : ex < x0 ? -1 : 0);
      y1 = ey + (ey > y0 ? 1 : ey < y0 ? -1 : 0);
    }
  }
  // The pattern restarts on every call, so each LineTo segment begins with a fresh drawn run.
  std::vector<int> pattern = DashPattern(style);
  size_t run = 0;
  // left counts the pixels remaining in the current run; even-numbered runs draw and odd ones
  // skip. With PS_DOT {3, 3}, pixels 0 to 2 are plotted, 3 to 5 are skipped and 6 to 8 are
  // plotted.
  int left = pattern.empty() ? 0 : pattern[0];
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // err holds the error for both axes, with dy kept negative. From (0, 0) to (4, 2), the walk
  // plots (0, 0), (1, 1), (2, 1) and (3, 2), then stops at (4, 2) without plotting it.
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    if (pattern.empty() || run % 2 == 0)
      t.Plot(x0, y0, pixel);
    if (!pattern.empty() && --left == 0) {
      run = (run + 1) % pattern.size();
      left = pattern[run];
    }
    // One step can move both axes, which gives diagonal moves.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry)
{
  // Radii are capped at half the size, so rx = 8 on w = 10 becomes 5; a zero radius gives a plain
  // rectangle.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  cairo_new_path(cr);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Each corner is a unit circle scaled to the radii inside save and restore, so the scale does
  // not change later drawing. The arcs run clockwise on screen, starting at the top-right corner.
  auto corner = [&](double cx, double cy, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
  };
  corner(x + w - rx, y + ry, -M_PI / 2, 0);
  corner(x + w - rx, y + h - ry, 0, M_PI / 2);
  corner(x + rx, y + h - ry, M_PI / 2, M_PI);
  corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Fills with the brush and outlines with the pen a shape inscribed in the logical rectangle.
BOOL DrawShape(HDC dc, int left, int top, int right, int bottom, double rx, double ry)
{
  Canvas t(dc);
  // An invalid DC fails; a DC with nothing to draw into succeeds without drawing.
  if (!t.Valid())
    return FALSE;
  if (!t.Drawable())
    return TRUE;
  RECT r = t.ToBuffer(Ordered(left, top, right, bottom));
  uint32_t penPixel = 0, brushPixel = 0;
  HPEN__* pen = CurrentPen(t.Dc(), &penPixel);
  bool fill = BrushPixel(t.Dc(), t.Dc()->state.brush, &brushPixel);
  int width = pen == nullptr ? 0 : pen->width;
  // Without a pen the filled shape is one pixel smaller, as documented for the call.
  double w = r.right - r.left - (pen == nullptr ? 1 : 0);
  double h = r.bottom - r.top - (pen == nullptr ? 1 : 0);
  // Example: Rectangle(0, 0, 10, 10) without a pen gives w = h = 9, so the fill covers pixels 0 to
  // 8. A 1-by-1 shape without a pen draws nothing.
  if (w <= 0 || h <= 0)
    return TRUE;
  bool square = rx <= 0 || ry <= 0;
  // Square shapes with no pen or a one-pixel pen are drawn to the exact pixel. With a pen,
  // Rectangle(0, 0, 10, 10) fills pixels 1 to 8 and outlines pixels 0 and 9 on each axis.
  if (square && (pen == nullptr || width == 1)) {
    if (fill)
      t.Fill(RECT{r.left + (pen ? 1 : 0), r.top + (pen ? 1 : 0), r.left + static_cast<int>(w) - (pen ? 1 : 0),
                  r.top + static_cast<int>(h) - (pen ? 1 : 0)},
             brushPixel);
    if (pen != nullptr && pen->style == PS_SOLID) {
      t.Fill(RECT{r.left, r.top, r.right, r.top + 1}, penPixel);
      t.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, penPixel);
      t.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, penPixel);
      t.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, penPixel);
    } else if (pen != nullptr) {
      // Each side stops before the next side's starting corner, so every corner is plotted once
      // and the dash pattern restarts on each side.
      ThinLine(t, r.left, r.top, r.right - 1, r.top, penPixel, pen->style);
      ThinLine(t, r.right - 1, r.top, r.right - 1, r.bottom - 1, penPixel, pen->style);
      ThinLine(t, r.right - 1, r.bottom - 1, r.left, r.bottom - 1, penPixel, pen->style);
      ThinLine(t, r.left, r.bottom - 1, r.left, r.top, penPixel, pen->style);
    }
    return TRUE;
  }
  cairo_t* cr = t.Cairo();
  // SOURCE replaces the covered pixels instead of blending with them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The outline runs through pixel centres inside the rectangle; wider pens grow inwards.
  double inset = width / 2.0;
  double x = r.left + inset, y = r.top + inset;
  double pw = w - 2 * inset, ph = h - 2 * inset;
  if (fill) {
    // Corner sizes are diameters, so they are halved into radii. Example: Ellipse(0, 0, 10, 6)
    // with a one-pixel pen gives inset 0.5 and a 9-by-5 path, and its radii of 5 and 3 are capped
    // to 4.5 and 2.5, giving a full ellipse through the edge pixels' centres.
    RoundRectPath(cr, x, y, pw, ph, rx / 2, ry / 2);
    SetSource(cr, brushPixel);
    cairo_fill(cr);
  }
  if (pen != nullptr) {
    RoundRectPath(cr, x, y, pw, ph, rx / 2, ry / 2);
    SetSource(cr, penPixel);
    // A stroke is never thinner than one pixel, even when the width is 0.
    cairo_set_line_width(cr, std::max(1, width));
    std::vector<int> pattern = DashPattern(pen->style);
    std::vector<double> dashes(pattern.begin(), pattern.end());
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_stroke(cr);
  }
  // The context returned by Cairo() belongs to the caller and is destroyed after drawing.
  cairo_destroy(cr);
  return TRUE;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
  Canvas t(dc);
  uint32_t pixel = 0;
  if (!t.Valid() || rect == nullptr)
    return FALSE;
  // A hollow brush succeeds without drawing, while an unknown handle fails; the second lookup
  // tells these two cases apart.
  if (!BrushPixel(t.Dc(), brush, &pixel))
    return w32::LookupGdiObject(brush, OBJ_BRUSH) != nullptr;
  if (t.Drawable())
    t.Fill(t.ToBuffer(*rect), pixel);
  return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
  Canvas t(dc);
  uint32_t pixel = 0;
  // Unlike FillRect, a hollow brush fails here just as an unknown one does.
  if (!t.Valid() || rect == nullptr || !BrushPixel(t.Dc(), brush, &pixel))
    return FALSE;
  if (!t.Drawable())
    return TRUE;
  RECT r = t.ToBuffer(*rect);
  // The border is one pixel wide and lies inside the rectangle; an empty or inverted rectangle
  // draws nothing.
  if (r.right <= r.left || r.bottom <= r.top)
    return TRUE;
  t.Fill(RECT{r.left, r.top, r.right, r.top + 1}, pixel);
  t.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, pixel);
  t.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, pixel);
  t.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, pixel);
  return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
  Canvas t(dc);
  auto* r = static_cast<HRGN__*>(w32::LookupGdiObject(region, OBJ_REGION));
  uint32_t pixel = 0;
  if (!t.Valid() || r == nullptr || !BrushPixel(t.Dc(), brush, &pixel))
    return FALSE;
  if (t.Drawable())
    for (const RECT& part : r->region.Rects())
      t.Fill(t.ToBuffer(part), pixel);
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
  Canvas t(dc);
  if (!t.Valid())
    return FALSE;
  uint32_t pixel = 0;
  switch (rop) {
  case BLACKNESS: pixel = 0xFF000000u; break;
  case WHITENESS: pixel = 0xFFFFFFFFu; break;
  // A hollow brush makes PATCOPY succeed without drawing.
  case PATCOPY:
    if (!BrushPixel(t.Dc(), t.Dc()->state.brush, &pixel))
      return TRUE;
    break;
  default: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
  }
  if (t.Drawable())
    t.Fill(t.ToBuffer(Ordered(x, y, x + width, y + height)), pixel);
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
  Canvas t(dc);
  if (!t.Drawable())
    return CLR_INVALID;
  int bx = t.Dc()->X(t.Get(), x), by = t.Dc()->Y(t.Get(), y);
  // Points outside the buffer or outside the visible region return CLR_INVALID; the alpha byte of
  // a stored pixel is dropped.
  if (bx < 0 || by < 0 || bx >= t.Get().pixels->width || by >= t.Get().pixels->height || !t.Get().visible.Contains(bx, by))
    return CLR_INVALID;
  uint32_t p = t.Get().pixels->Row(by)[bx];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
  Canvas t(dc);
  if (!t.Drawable())
    return CLR_INVALID;
  t.Plot(t.Dc()->X(t.Get(), x), t.Dc()->Y(t.Get(), y), Opaque(color));
  // The return value is the requested colour with its top byte cleared, not a value read back from
  // the buffer.
  return color & 0xFFFFFF;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return FALSE;
  if (previous != nullptr)
    *previous = d->state.position;
  // The position is stored in logical coordinates and is mapped only when LineTo draws.
  d->state.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr || position == nullptr)
    return FALSE;
  *position = d->state.position;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
  Canvas t(dc);
  if (!t.Valid())
    return FALSE;
  POINT from = t.Dc()->state.position;
  // The position moves before any drawing check, so it advances even when nothing can be drawn or
  // the pen is PS_NULL.
  t.Dc()->state.position = POINT{x, y};
  uint32_t pixel = 0;
  HPEN__* pen = t.Drawable() ? CurrentPen(t.Dc(), &pixel) : nullptr;
  if (pen == nullptr)
    return TRUE;
  int x0 = t.Dc()->X(t.Get(), from.x), y0 = t.Dc()->Y(t.Get(), from.y);
  int x1 = t.Dc()->X(t.Get(), x), y1 = t.Dc()->Y(t.Get(), y);
  // One-pixel pens use the exact walk, which leaves the end pixel unplotted, so joined segments do
  // not plot their shared point twice.
  if (pen->width <= 1) {
    ThinLine(t, x0, y0, x1, y1, pixel, pen->style);
    return TRUE;
  }
  cairo_t* cr = t.Cairo();
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  SetSource(cr, pixel);
  cairo_set_line_width(cr, pen->width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The half-pixel offset centres the stroke on the pixels; round caps extend each end by half the
  // width.
  cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
  cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
  return DrawShape(dc, left, top, right, bottom, 0, 0);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
  return DrawShape(dc, left, top, right, bottom, std::abs(ellipseWidth), std::abs(ellipseHeight));
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
  // The full width and height are capped in RoundRectPath to half the shape, which turns the
  // rounded rectangle into a whole ellipse.
  return DrawShape(dc, left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

// Blits ------------------------------------------------------------------------------------------

namespace {

// The source of a copy: its pixels and the buffer position of a logical point.
struct Source {
  // Shared ownership keeps the source memory alive while a copy reads it.
  std::shared_ptr<w32::PixelBuffer> pixels;
  int x;
  int y;
};

bool ResolveSource(HDC src, int srcX, int srcY, Source* out)
{
  // Fails for an unknown DC or one without a target; x and y are mapped through the source DC's
  // own transform.
  HDC__* d = w32::LookupDc(src);
  DrawTarget target;
  if (d == nullptr || !d->Resolve(&target))
    return false;
  out->pixels = target.pixels;
  out->x = d->X(target, srcX);
  out->y = d->Y(target, srcY);
  return true;
}

// A private copy of the source when it is the destination's own buffer, so overlapping copies read
// the original pixels.
cairo_surface_t* SourceSurface(const Source& source, const DrawTarget& target, cairo_format_t format)
{
  // Every path returns a surface the caller must destroy: a new reference to the buffer's own
  // surface, a view over the same memory in the requested format, or a copy when the buffer is the
  // destination's.
  w32::PixelBuffer& p = *source.pixels;
  if (format == CAIRO_FORMAT_ARGB32 && source.pixels != target.pixels)
    return cairo_surface_reference(p.surface);
  // The view reads the buffer memory directly, so the Source holding the shared pointer must
  // outlive it. RGB24 ignores the alpha byte.
  cairo_surface_t* view = cairo_image_surface_create_for_data(p.top, format, p.width, p.height, p.pitch);
  if (source.pixels != target.pixels)
    return view;
  cairo_surface_t* copy = cairo_image_surface_create(format, p.width, p.height);
  cairo_t* cr = cairo_create(copy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, view, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(view);
  return copy;
}

// Maps the destination rectangle (buffer coordinates) onto the source rectangle; negative sizes
// mirror, as the documented calls do.
void MapPattern(cairo_pattern_t* pattern, const RECT& dst, int dw, int dh, const Source& src, int sw, int sh)
{
  // Maps destination buffer points to source points as src + (d - dst) * sw / dw. Example:
  // dst.left = 100, dw = 20, src.x = 0 and sw = 10 read source x 5 at destination x 110; with dw =
  // -20 the area spans 80 to 100, and x 80 reads source x 10.
  cairo_matrix_t m;
  cairo_matrix_init_identity(&m);
  cairo_matrix_translate(&m, src.x, src.y);
  cairo_matrix_scale(&m, static_cast<double>(sw) / dw, static_cast<double>(sh) / dh);
  cairo_matrix_translate(&m, -dst.left, -dst.top);
  cairo_pattern_set_matrix(pattern, &m);
}

BOOL Blit(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
          cairo_operator_t op, cairo_format_t format, double alpha, bool smooth)
{
  Canvas t(dst);
  Source source;
  if (!t.Valid() || !ResolveSource(src, srcX, srcY, &source))
    return FALSE;
  // Zero sizes succeed without drawing, but only after both DCs have been checked.
  if (!t.Drawable() || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
    return TRUE;
  RECT dstRect{t.Dc()->X(t.Get(), x), t.Dc()->Y(t.Get(), y), 0, 0};
  cairo_surface_t* surface = SourceSurface(source, t.Get(), format);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  MapPattern(pattern, dstRect, width, height, source, srcWidth, srcHeight);
  // Only magnitudes are compared, so a pure mirror counts as unscaled and samples nearest pixels.
  bool scaled = std::abs(width) != std::abs(srcWidth) || std::abs(height) != std::abs(srcHeight);
  cairo_pattern_set_filter(pattern, scaled && smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // When scaling, PAD repeats edge pixels where samples reach past the source border.
  cairo_pattern_set_extend(pattern, scaled ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  cairo_t* cr = t.Cairo();
  RECT area = Ordered(dstRect.left, dstRect.top, dstRect.left + width, dstRect.top + height);
  cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  // The clip limits cairo_paint, which would otherwise cover the whole surface, to the destination
  // rectangle.
  cairo_clip(cr);
  cairo_set_operator(cr, op);
  cairo_set_source(cr, pattern);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  // The context, pattern and surface are all destroyed while the source buffer is still held.
  cairo_destroy(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(surface);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
  // CAPTUREBLT is stripped before the comparison. BLACKNESS, WHITENESS and PATCOPY ignore the
  // source and go to PatBlt; only SRCCOPY copies.
  rop &= ~static_cast<DWORD>(CAPTUREBLT);
  if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY)
    return PatBlt(dst, x, y, width, height, rop);
  if (rop != SRCCOPY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return Blit(dst, x, y, width, height, src, srcX, srcY, width, height, CAIRO_OPERATOR_SOURCE, CAIRO_FORMAT_ARGB32,
              1.0, false);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
  rop &= ~static_cast<DWORD>(CAPTUREBLT);
  if (rop != SRCCOPY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  HDC__* d = w32::LookupDc(dst);
  // The HALFTONE stretch mode turns on smooth filtering; other modes sample the nearest pixels.
  bool smooth = d != nullptr && d->state.stretchMode == HALFTONE;
  return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, CAIRO_OPERATOR_SOURCE,
              CAIRO_FORMAT_ARGB32, 1.0, smooth);
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend)
{
  // Negative sizes are rejected, so AlphaBlend never mirrors.
  if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The source rectangle must lie inside the source bitmap.
  Source source;
  if (!ResolveSource(src, srcX, srcY, &source))
    return FALSE;
  if (source.x < 0 || source.y < 0 || source.x + srcWidth > source.pixels->width ||
      source.y + srcHeight > source.pixels->height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Without per-pixel alpha the source counts as opaque: an RGB view of the same memory.
  cairo_format_t format = (blend.AlphaFormat & AC_SRC_ALPHA) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  // SourceConstantAlpha scales the whole copy, so 128 paints at about 0.5. Smoothing is on
  // whenever the sizes differ.
  return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, CAIRO_OPERATOR_OVER, format,
              blend.SourceConstantAlpha / 255.0, true);
}

BOOL GradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, PVOID mesh, ULONG meshCount, ULONG mode)
{
  Canvas t(dc);
  if (!t.Valid() || vertices == nullptr || mesh == nullptr ||
      (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  // Every mesh index is checked before any drawing, so an invalid mesh draws no rectangle at all.
  for (ULONG i = 0; i < meshCount; ++i)
    if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  if (!t.Drawable())
    return TRUE;
  for (ULONG i = 0; i < meshCount; ++i) {
    const TRIVERTEX& a = vertices[rects[i].UpperLeft];
    const TRIVERTEX& b = vertices[rects[i].LowerRight];
    RECT area = t.ToBuffer(Ordered(a.x, a.y, b.x, b.y));
    bool vertical = mode == GRADIENT_FILL_RECT_V;
    // Colours follow the vertex order along the axis, whichever corner comes first.
    bool reversed = vertical ? a.y > b.y : a.x > b.x;
    const TRIVERTEX& first = reversed ? b : a;
    const TRIVERTEX& last = reversed ? a : b;
    // long long keeps sizes and offsets from overflowing for rectangles near the int limits.
    long long steps = vertical ? static_cast<long long>(area.bottom) - area.top
                               : static_cast<long long>(area.right) - area.left;
    // Only the lines that fall on the buffer are computed.
    long long origin = vertical ? area.top : area.left;
    long long limit = vertical ? t.Get().pixels->height : t.Get().pixels->width;
    // Example: origin -5, steps 20 and a buffer of 10 give begin 5 and end 15, so only the 10
    // lines on the buffer are computed.
    long long begin = std::max(0LL, -origin), end = std::min(steps, limit - origin);
    for (long long s = begin; s < end; ++s) {
      auto channel = [&](COLOR16 from, COLOR16 to) {
        // Each 16-bit channel is interpolated, then keeps its high byte. From 0x0000 to 0xFF00
        // over 4 steps this gives 0x00, 0x3F, 0x7F and 0xBF; s stops at steps - 1, so the last
        // colour itself is never drawn.
        return static_cast<uint32_t>((from + (static_cast<long long>(to) - from) * s / steps) >> 8) & 0xFF;
      };
      // The vertices' alpha is not used: gradient pixels are opaque.
      uint32_t pixel = 0xFF000000u | (channel(first.Red, last.Red) << 16) | (channel(first.Green, last.Green) << 8) |
                       channel(first.Blue, last.Blue);
      LONG at = static_cast<LONG>(origin + s);
      RECT line = vertical ? RECT{area.left, at, area.right, at + 1} : RECT{at, area.top, at + 1, area.bottom};
      t.Fill(line, pixel);
    }
  }
  return TRUE;
}

BOOL GdiFlush()
{
  // Reports success without doing any work.
  return TRUE;
}
