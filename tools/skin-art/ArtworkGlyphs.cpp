/*
 * Draws the small glyph images of the skin: close-button strips, a check-box strip, two round
 * badge icons and a logo mark, each onto a canvas the caller sizes. The strips stack 14-pixel
 * frames downwards, one per button state. The context is translated inside save and restore, so
 * each frame draws as if at the origin. DrawBadge paints the round backdrop and leaves a white
 * source and round caps set. The icon functions therefore draw their white sign directly after
 * calling it.
 */
#include "Palette.h"
#include "SkinArtwork.h"

#include <cmath>

namespace skinart {
namespace {

using namespace palette;

constexpr int kGlyphFrame = 14;  // close buttons and check boxes use 14-pixel frames

// Colours of one frame of a glyph button: an optional round backdrop and the glyph itself.
struct GlyphLook {
    // A backdrop with zero opacity means no backdrop; DrawCloseStrip skips it.
    Colour backdrop;
    Colour glyph;
};

// The two diagonals run from 4 to 10 on each axis, leaving a 4-pixel margin inside the 14-pixel
// frame.
void DrawCross(cairo_t* cr, const Colour& c, double width)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, 10, 10);
    cairo_move_to(cr, 10, 4);
    cairo_line_to(cr, 4, 10);
    cairo_stroke(cr);
}

// Four 14x14 close frames stacked downwards; only normal and hot are used by the layouts,
// pushed and disabled are drawn so the strip is complete for other skins.
void DrawCloseStrip(ArtCanvas& canvas, const GlyphLook (&looks)[4])
{
    cairo_t* cr = canvas.Cr();
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        // Frame i starts at y i × 14, so the frames start at 0, 14, 28 and 42, and the strip is 56
        // pixels high.
        cairo_translate(cr, 0, i * kGlyphFrame);
        const GlyphLook& look = looks[i];
        if (look.backdrop.a > 0) {
            canvas.SetColour(look.backdrop);
            // The circle is centred at (7, 7) with radius 7, so it fills the whole frame.
            cairo_arc(cr, 7, 7, 7, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        DrawCross(cr, look.glyph, 1.5);
        cairo_restore(cr);
    }
}

void DrawCheckFrame(ArtCanvas& canvas, bool ticked, ButtonState state)
{
    // Each array is indexed by the state's integer value, so its order must follow ButtonState's.
    static const unsigned uncheckedFill[] = {kWhite, kWhite, kTint, kDisabledFill};
    static const unsigned uncheckedBorder[] = {0xC3C9D4, kAccent, kAccent, kDisabledBorder};
    static const unsigned checkedFill[] = {kAccent, kAccentLight, kAccentDark, kAccentMuted};
    const int s = static_cast<int>(state);
    cairo_t* cr = canvas.Cr();
    // An unticked box is a light fill with a border. A ticked box below is a solid fill with a
    // white tick and no border.
    if (!ticked) {
        canvas.RoundedRect(0, 0, kGlyphFrame, kGlyphFrame, 3);
        canvas.SetColour(Rgb(uncheckedFill[s]));
        cairo_fill(cr);
        canvas.OutlineRounded(0, 0, kGlyphFrame, kGlyphFrame, 3, Rgb(uncheckedBorder[s]));
        return;
    }
    canvas.RoundedRect(0, 0, kGlyphFrame, kGlyphFrame, 3);
    canvas.SetColour(Rgb(checkedFill[s]));
    cairo_fill(cr);
    canvas.SetColour(Rgb(kWhite));
    cairo_set_line_width(cr, 1.7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 3.6, 7.2);
    cairo_line_to(cr, 6.0, 9.6);
    cairo_line_to(cr, 10.5, 4.6);
    cairo_stroke(cr);
}

// A round accent badge filling a square canvas; the caller draws the white sign on it.
void DrawBadge(ArtCanvas& canvas)
{
    cairo_t* cr = canvas.Cr();
    // c is half the width, so the badge assumes a square canvas. The radius c − 2 leaves a 2-pixel
    // margin: a 48-pixel canvas gives centre 24 and radius 22, the centre the icon signs are
    // placed around.
    const double c = canvas.Width() / 2.0;
    // The gradient spans the badge from its top edge at y 2 to its bottom edge at height − 2.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 2, 0, canvas.Height() - 2);
    const Colour top = Rgb(kAccentLighter), bottom = Rgb(kAccentDark);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_arc(cr, c, c, c - 2, 0, 2 * M_PI);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    // These settings are deliberately left on the context, without save or restore, for the
    // caller's strokes.
    canvas.SetColour(Rgb(kWhite));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

}  // namespace

void DrawCloseButton(ArtCanvas& canvas)
{
    // Transparent white is used, so normal and disabled frames get no backdrop.
    const Colour none = Rgb(kWhite, 0.0);
    const GlyphLook looks[4] = {
        {none, Rgb(kGlyph)},
        {Rgb(kTint), Rgb(kAccent)},
        {Rgb(kTintStrong), Rgb(kAccentDark)},
        {none, Rgb(kGlyphDisabled)},
    };
    DrawCloseStrip(canvas, looks);
}

void DrawDialogCloseButton(ArtCanvas& canvas)
{
    // This one sits on the accent-coloured title bar of the confirmation box.
    const GlyphLook looks[4] = {
        {Rgb(kWhite, 0.0), Rgb(kWhite, 0.85)},
        {Rgb(kWhite, 0.22), Rgb(kWhite)},
        {Rgb(kWhite, 0.34), Rgb(kWhite)},
        {Rgb(kWhite, 0.0), Rgb(kWhite, 0.45)},
    };
    DrawCloseStrip(canvas, looks);
}

void DrawCheckBox(ArtCanvas& canvas)
{
    // There are two passes of four states, unticked first and then ticked. This gives 8 frames in
    // a strip 112 pixels high.
    int top = 0;
    for (bool ticked : {false, true}) {
        for (ButtonState state : kButtonStates) {
            cairo_save(canvas.Cr());
            cairo_translate(canvas.Cr(), 0, top);
            DrawCheckFrame(canvas, ticked, state);
            cairo_restore(canvas.Cr());
            top += kGlyphFrame;
        }
    }
}

void DrawQuestionIcon(ArtCanvas& canvas)
{
    DrawBadge(canvas);
    cairo_t* cr = canvas.Cr();
    cairo_set_line_width(cr, 3.4);
    // The arc runs from the left side over the top and a third of a turn past the right side. The
    // curve then brings the hook down to y 28.6, and the dot follows at y 35.
    cairo_arc(cr, 24, 19, 6, M_PI, 2 * M_PI + 0.33 * M_PI);
    cairo_curve_to(cr, 25.2, 25.6, 24, 26.2, 24, 28.6);
    cairo_stroke(cr);
    cairo_arc(cr, 24, 35, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
}

void DrawMessageIcon(ArtCanvas& canvas)
{
    DrawBadge(canvas);
    cairo_t* cr = canvas.Cr();
    // A dot above a vertical stem forms the information sign.
    cairo_arc(cr, 24, 14.5, 2.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3.8);
    cairo_move_to(cr, 24, 21.5);
    cairo_line_to(cr, 24, 34);
    cairo_stroke(cr);
}

void DrawLogoMark(ArtCanvas& canvas, double x, double y, double size)
{
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    // Drawing in local coordinates 0..size. The closing restore undoes the translation, source and
    // line settings.
    cairo_translate(cr, x, y);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, size, size);
    const Colour from = Rgb(kAccentLighter), to = Rgb(kAccentDark);
    cairo_pattern_add_color_stop_rgb(pattern, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, to.r, to.g, to.b);
    // The corner radius is 24% of the size; for example, size 26 gives 6.24.
    canvas.RoundedRect(0, 0, size, size, size * 0.24);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);

    canvas.SetColour(Rgb(kWhite));
    // The stroke width is 11.5% of the size but at least 1.6. Size 26 gives 2.99, and size 10
    // would give 1.15, which is raised to 1.6.
    cairo_set_line_width(cr, std::fmax(1.6, size * 0.115));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, size * 0.29, size * 0.31);
    cairo_line_to(cr, size * 0.5, size * 0.71);
    cairo_line_to(cr, size * 0.71, size * 0.31);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace skinart
