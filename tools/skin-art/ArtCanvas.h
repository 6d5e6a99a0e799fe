#pragma once

#include <cairo.h>

#include <string>

namespace skinart {

// An RGB colour with an opacity, each 0..1, as cairo takes them.
struct Colour {
    double r, g, b, a;
};

// Makes a colour from 0xRRGGBB and an opacity.
Colour Rgb(unsigned rgb, double alpha = 1.0);

// One image being drawn: an ARGB32 cairo surface of a fixed size and a context on it.
// The surface starts fully transparent.
class ArtCanvas {
public:
    ArtCanvas(int width, int height);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    cairo_t* Cr() const { return m_cr; }
    cairo_surface_t* Surface() const { return m_surface; }
    bool IsValid() const;

    void SetColour(const Colour& c);
    // Adds a rounded rectangle to the current path.
    void RoundedRect(double x, double y, double w, double h, double radius);
    // Fills a rounded rectangle with a vertical gradient from top to bottom.
    void FillRoundedGradient(double x, double y, double w, double h, double radius, const Colour& top,
                             const Colour& bottom);
    // Strokes a 1-pixel rounded outline that sits exactly inside the given pixel box.
    void OutlineRounded(double x, double y, double w, double h, double radius, const Colour& c);

    // Writes the surface as an 8-bit RGBA PNG; false with a reason in error on failure.
    bool WritePng(const std::string& path, std::string& error) const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

}  // namespace skinart
