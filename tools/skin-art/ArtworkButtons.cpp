#include "Palette.h"
#include "SkinArtwork.h"

namespace skinart {
namespace {

using namespace palette;

constexpr double kButtonRadius = 5.0;  // matches the 5-pixel nine-grid corners of the layouts

// Fill and border of one frame of a bordered (secondary) button.
struct OutlineLook {
    unsigned fillTop;
    unsigned fillBottom;
    unsigned border;
};

// Draws a strip of four frames, one per state, each frameHeight high and stacked downwards.
template <typename DrawFrame>
void DrawStrip(ArtCanvas& canvas, int frameHeight, DrawFrame drawFrame)
{
    int top = 0;
    for (ButtonState state : kButtonStates) {
        cairo_save(canvas.Cr());
        cairo_translate(canvas.Cr(), 0, top);
        drawFrame(canvas, state, canvas.Width(), frameHeight);
        cairo_restore(canvas.Cr());
        top += frameHeight;
    }
}

// The filled accent button: the one clear primary action of a page.
void DrawPrimaryFrame(ArtCanvas& canvas, ButtonState state, int w, int h)
{
    switch (state) {
    case ButtonState::Normal:
        canvas.FillRoundedGradient(0, 0, w, h, kButtonRadius, Rgb(kAccentLight), Rgb(kAccent));
        break;
    case ButtonState::Hot:
        canvas.FillRoundedGradient(0, 0, w, h, kButtonRadius, Rgb(kAccentLighter), Rgb(kAccentLight));
        break;
    case ButtonState::Pushed:
        canvas.FillRoundedGradient(0, 0, w, h, kButtonRadius, Rgb(kAccentDarker), Rgb(kAccentDark));
        return;
    case ButtonState::Disabled:
        canvas.FillRoundedGradient(0, 0, w, h, kButtonRadius, Rgb(kAccentMuted), Rgb(kAccentMuted));
        return;
    }
    // A faint light edge along the top gives the raised states a little depth.
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    canvas.RoundedRect(0, 0, w, h, kButtonRadius);
    cairo_clip(cr);
    canvas.SetColour(Rgb(kWhite, 0.22));
    cairo_rectangle(cr, kButtonRadius, 0, w - 2 * kButtonRadius, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawOutlineFrame(ArtCanvas& canvas, int w, int h, const OutlineLook& look)
{
    canvas.FillRoundedGradient(0, 0, w, h, kButtonRadius, Rgb(look.fillTop), Rgb(look.fillBottom));
    canvas.OutlineRounded(0, 0, w, h, kButtonRadius, Rgb(look.border));
}

// The neutral bordered button beside the installation folder field.
void DrawNeutralFrame(ArtCanvas& canvas, ButtonState state, int w, int h)
{
    static const OutlineLook looks[] = {
        {kWhite, kTintFaint, kBorder},
        {kTint, kTint, kAccent},
        {kTintStrong, kTintStrong, kAccentDark},
        {kDisabledFill, kDisabledFill, kDisabledBorder},
    };
    DrawOutlineFrame(canvas, w, h, looks[static_cast<int>(state)]);
}

// The accent-bordered button: the secondary choice of the confirmation box.
void DrawSecondaryFrame(ArtCanvas& canvas, ButtonState state, int w, int h)
{
    static const OutlineLook looks[] = {
        {kWhite, kWhite, kAccent},
        {kTint, kTint, kAccent},
        {kTintStrong, kTintStrong, kAccentDark},
        {kDisabledFill, kDisabledFill, kAccentMuted},
    };
    DrawOutlineFrame(canvas, w, h, looks[static_cast<int>(state)]);
}

// A closed folder outline, centred in a w x h box.
void DrawFolderGlyph(ArtCanvas& canvas, int w, int h, const Colour& colour)
{
    cairo_t* cr = canvas.Cr();
    const double left = w / 2.0 - 8, top = h / 2.0 - 6;
    cairo_new_path(cr);
    cairo_move_to(cr, left + 0.5, top + 1.5);
    cairo_line_to(cr, left + 6, top + 1.5);
    cairo_line_to(cr, left + 8, top + 3.5);
    cairo_line_to(cr, left + 15.5, top + 3.5);
    cairo_line_to(cr, left + 15.5, top + 12.5);
    cairo_line_to(cr, left + 0.5, top + 12.5);
    cairo_close_path(cr);
    canvas.SetColour(colour);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, left + 0.5, top + 5.5);
    cairo_line_to(cr, left + 15.5, top + 5.5);
    cairo_stroke(cr);
}

}  // namespace

void DrawStartRunButton(ArtCanvas& canvas)
{
    DrawStrip(canvas, 40, DrawPrimaryFrame);
}

void DrawDialogNoButton(ArtCanvas& canvas)
{
    DrawStrip(canvas, 32, DrawPrimaryFrame);
}

void DrawDialogYesButton(ArtCanvas& canvas)
{
    DrawStrip(canvas, 32, DrawSecondaryFrame);
}

void DrawAlterButton(ArtCanvas& canvas)
{
    DrawStrip(canvas, 32, DrawNeutralFrame);
}

void DrawBrowseButton(ArtCanvas& canvas)
{
    DrawStrip(canvas, 32, [](ArtCanvas& c, ButtonState state, int w, int h) {
        DrawNeutralFrame(c, state, w, h);
        static const unsigned glyphs[] = {kGlyph, kAccent, kAccentDark, kGlyphDisabled};
        DrawFolderGlyph(c, w, h, Rgb(glyphs[static_cast<int>(state)]));
    });
}

void DrawProgressTrack(ArtCanvas& canvas)
{
    canvas.RoundedRect(0, 0, canvas.Width(), canvas.Height(), canvas.Height() / 2.0);
    canvas.SetColour(Rgb(kTrack));
    cairo_fill(canvas.Cr());
}

void DrawProgressFill(ArtCanvas& canvas)
{
    // The bar shows the left part of this image unscaled, so the gradient deepens as it grows.
    cairo_t* cr = canvas.Cr();
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, canvas.Width(), 0);
    const Colour from = Rgb(kAccentLighter), to = Rgb(kAccent);
    cairo_pattern_add_color_stop_rgb(pattern, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, to.r, to.g, to.b);
    canvas.RoundedRect(0, 0, canvas.Width(), canvas.Height(), canvas.Height() / 2.0);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    canvas.SetColour(Rgb(kWhite, 0.18));
    cairo_rectangle(cr, 5, 1, canvas.Width() - 10, 2);
    cairo_fill(cr);
}

}  // namespace skinart
