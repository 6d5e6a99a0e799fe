/*
 * Assembles rendered images into one captioned PNG sheet of fixed width. LayOut first walks the
 * items to assign each a position and to find the total height. A canvas of that height is then
 * painted with the background colour. Each caption is written at its item's position with the
 * image beneath it, and the places vector is indexed in step with items.
 */
#include "ContactSheet.h"

#include "Palette.h"

#include <algorithm>

namespace skinart {
namespace {

constexpr int kSheetWidth = 2046;
constexpr int kMargin = 24;
constexpr int kGap = 24;
constexpr int kCaptionHeight = 22;

struct Placement {
    int x;
    int y;
};

// Places the items in rows; returns the sheet height.
int LayOut(const std::vector<SheetItem>& items, std::vector<Placement>& places)
{
    // Items flow left to right in rows that start at the margin.
    int x = kMargin, y = kMargin, rowHeight = 0;
    for (const SheetItem& item : items) {
        // Room for the caption too: about 7 pixels per character at this font size.
        const int w = std::max<int>(item.image->Width(), item.caption.size() * 7 + 8);
        // A row wraps only if it already holds an item, so an item wider than the sheet still gets
        // a row of its own.
        if (x > kMargin && x + w > kSheetWidth - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        // A row is as tall as its tallest caption band plus image.
        rowHeight = std::max(rowHeight, kCaptionHeight + item.image->Height());
    }
    return y + rowHeight + kMargin;
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<SheetItem>& items, std::string& error)
{
    std::vector<Placement> places;
    const int height = LayOut(items, places);
    ArtCanvas sheet(kSheetWidth, height);
    if (!sheet.IsValid()) {
        error = path + ": cannot allocate the sheet";
        return false;
    }
    cairo_t* cr = sheet.Cr();
    sheet.SetColour(Rgb(palette::kSheetBackground));
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    for (size_t i = 0; i < items.size(); ++i) {
        const Placement& at = places[i];
        sheet.SetColour(Rgb(palette::kSheetText));
        // The text baseline sits 13 pixels into the 22-pixel caption band.
        cairo_move_to(cr, at.x, at.y + 13);
        cairo_show_text(cr, items[i].caption.c_str());
        // The image is painted at its natural size directly below its caption.
        cairo_set_source_surface(cr, items[i].image->Surface(), at.x, at.y + kCaptionHeight);
        cairo_paint(cr);
    }
    return sheet.WritePng(path, error);
}

}  // namespace skinart
