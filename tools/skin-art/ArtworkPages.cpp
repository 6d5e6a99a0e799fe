#include "Palette.h"
#include "SkinArtwork.h"

#include <cmath>

namespace skinart {
namespace {

using namespace palette;

// The window's corners are rounded by 5 pixels, like its shadow's corners and the nine-grid
// corners the layouts give for the page backgrounds.
constexpr double kWindowRadius = 5.0;
// Height of the tinted band behind the product name on the install and finished pages; the
// name's row ends at y 46, the first tip row starts at y 100.
constexpr int kHeaderHeight = 66;

void FillVerticalGradient(cairo_t* cr, double top, double bottom, unsigned fromRgb, unsigned toRgb,
                          double width)
{
    const Colour from = Rgb(fromRgb), to = Rgb(toRgb);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(pattern, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, to.r, to.g, to.b);
    cairo_rectangle(cr, 0, top, width, bottom - top);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void SoftCircle(ArtCanvas& canvas, double cx, double cy, double r, double alpha)
{
    canvas.SetColour(Rgb(kAccent, alpha));
    cairo_arc(canvas.Cr(), cx, cy, r, 0, 2 * M_PI);
    cairo_fill(canvas.Cr());
}

// White window body clipped to the rounded window shape; the clip stays on for the caller.
void BeginPage(ArtCanvas& canvas)
{
    canvas.RoundedRect(0, 0, canvas.Width(), canvas.Height(), kWindowRadius);
    cairo_clip(canvas.Cr());
    canvas.SetColour(Rgb(kWhite));
    cairo_paint(canvas.Cr());
}

// The tinted band with the small mark left of the product name (the name starts at x 56).
void DrawHeader(ArtCanvas& canvas)
{
    cairo_t* cr = canvas.Cr();
    FillVerticalGradient(cr, 0, kHeaderHeight, kTint, kTintFaint, canvas.Width());
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, canvas.Width(), kHeaderHeight);
    cairo_clip(cr);
    SoftCircle(canvas, 610, -36, 96, 0.06);
    SoftCircle(canvas, 520, 70, 44, 0.04);
    cairo_restore(cr);
    canvas.SetColour(Rgb(kBorderSoft));
    cairo_rectangle(cr, 0, kHeaderHeight, canvas.Width(), 1);
    cairo_fill(cr);
    DrawLogoMark(canvas, 20, 20, 26);
}

}  // namespace

void DrawHomePage(ArtCanvas& canvas)
{
    // Shared by the home and failure pages: the name sits at y 140 on both, so the mark above it
    // and the soft light at the top fit either page.
    BeginPage(canvas);
    cairo_t* cr = canvas.Cr();
    FillVerticalGradient(cr, 0, 300, 0xE6EEFD, kWhite, canvas.Width());
    SoftCircle(canvas, 70, -50, 180, 0.06);
    SoftCircle(canvas, 600, 40, 120, 0.05);
    SoftCircle(canvas, 640, 250, 70, 0.025);
    DrawLogoMark(canvas, 297, 64, 56);
}

void DrawInstallPage(ArtCanvas& canvas)
{
    BeginPage(canvas);
    DrawHeader(canvas);
    // A small accent dot left of each of the three feature tips (rows at y 100, 157 and 214,
    // 21 pixels high, text starting at x 26).
    for (double rowTop : {100.0, 157.0, 214.0}) {
        canvas.SetColour(Rgb(kAccent, 0.85));
        cairo_arc(canvas.Cr(), 15.5, rowTop + 10.5, 3, 0, 2 * M_PI);
        cairo_fill(canvas.Cr());
    }
}

void DrawFinishedPage(ArtCanvas& canvas)
{
    BeginPage(canvas);
    DrawHeader(canvas);
    // A success badge centred above "Installation Complete" (which starts at y 190).
    cairo_t* cr = canvas.Cr();
    const double cx = 325, cy = 122;
    SoftCircle(canvas, cx, cy, 48, 0.08);
    SoftCircle(canvas, cx, cy, 41, 0.10);
    const Colour top = Rgb(kAccentLighter), bottom = Rgb(kAccentDark);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, cy - 34, 0, cy + 34);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_arc(cr, cx, cy, 34, 0, 2 * M_PI);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    canvas.SetColour(Rgb(kWhite));
    cairo_set_line_width(cr, 5.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - 14, cy + 1);
    cairo_line_to(cr, cx - 4, cy + 11);
    cairo_line_to(cr, cx + 15, cy - 10);
    cairo_stroke(cr);
}

}  // namespace skinart
