/*
 * Wraps one cairo ARGB32 image surface together with a drawing context created on it. The
 * constructor makes the surface and then the context, and the destructor frees them in reverse
 * order. cairo reports allocation failure through an error status rather than a null pointer, so
 * callers test IsValid after constructing. The drawing helpers add a rounded-rectangle path and
 * then fill it with a vertical gradient or stroke it as a pixel-aligned outline. WritePng writes
 * the image to a side file and renames it over the target.
 */
#include "ArtCanvas.h"

#include <cmath>
#include <cstdio>

namespace skinart {

Colour Rgb(unsigned rgb, double alpha)
{
    // Each byte is scaled to 0..1. For example, 0x3366CC becomes r 51/255 = 0.2, g 102/255 = 0.4
    // and b 204/255 = 0.8.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

ArtCanvas::ArtCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface))
{
}

ArtCanvas::~ArtCanvas()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

bool ArtCanvas::IsValid() const
{
    return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS && cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

void ArtCanvas::SetColour(const Colour& c)
{
    cairo_set_source_rgba(m_cr, c.r, c.g, c.b, c.a);
}

void ArtCanvas::RoundedRect(double x, double y, double w, double h, double radius)
{
    // The radius is clamped to half the shorter side. For example, w 40, h 14 and radius 10 give r
    // 7, so the end arcs meet and form a pill.
    const double r = std::fmin(radius, std::fmin(w, h) / 2.0);
    // Starting a new sub-path keeps the first arc from being joined to any earlier current point
    // by a straight line.
    cairo_new_sub_path(m_cr);
    // In cairo's y-down space angles grow clockwise, so the four arcs trace the corners in order:
    // top-right, bottom-right, bottom-left, top-left.
    cairo_arc(m_cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(m_cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(m_cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(m_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cr);
}

void ArtCanvas::FillRoundedGradient(double x, double y, double w, double h, double radius, const Colour& top,
                                    const Colour& bottom)
{
    // The gradient varies only along y, from the box's top edge to its bottom edge.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    RoundedRect(x, y, w, h, radius);
    cairo_set_source(m_cr, pattern);
    cairo_fill(m_cr);
    // The pattern can be released here because cairo_set_source took its own reference.
    cairo_pattern_destroy(pattern);
}

void ArtCanvas::OutlineRounded(double x, double y, double w, double h, double radius, const Colour& c)
{
    // A 1-pixel line centred half a pixel inside the box covers whole pixels, so it stays crisp.
    RoundedRect(x + 0.5, y + 0.5, w - 1, h - 1, radius - 0.5);
    SetColour(c);
    cairo_set_line_width(m_cr, 1.0);
    cairo_stroke(m_cr);
}

bool ArtCanvas::WritePng(const std::string& path, std::string& error) const
{
    // Written beside the target and renamed, so a failed run never leaves a truncated image.
    cairo_surface_flush(m_surface);
    const std::string partial = path + ".part";
    const cairo_status_t status = cairo_surface_write_to_png(m_surface, partial.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::remove(partial.c_str());
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    // Only after a complete PNG exists does it replace the target. A failed rename also removes
    // the side file.
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        error = path + ": cannot be replaced";
        return false;
    }
    return true;
}

}  // namespace skinart
