// Draws the installer skin's artwork: every PNG of the skin package, logo.ico and, optionally, a
// contact sheet of all of them. The output depends only on this program and the cairo version,
// so the committed files can be regenerated at any time.
//
// usage: skin-art <skin folder> [<contact sheet png>]

#include "ArtCanvas.h"
#include "ContactSheet.h"
#include "IconFile.h"
#include "SkinArtwork.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace skinart;

// The icon group's images, largest first.
constexpr int kIconSizes[] = {128, 64, 48, 32, 24, 16};

int Fail(const std::string& error)
{
    std::fprintf(stderr, "skin-art: %s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: skin-art <skin folder> [<contact sheet png>]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    std::string error;

    std::vector<std::unique_ptr<ArtCanvas>> drawn;
    std::vector<SheetItem> sheet;
    for (const SkinImage& image : SkinImages()) {
        auto canvas = std::make_unique<ArtCanvas>(image.width, image.height);
        if (!canvas->IsValid())
            return Fail(std::string(image.file) + ": cannot allocate the image");
        image.draw(*canvas);
        if (!canvas->WritePng(folder + image.file, error))
            return Fail(error);
        sheet.push_back({image.file, canvas.get()});
        drawn.push_back(std::move(canvas));
    }

    std::vector<const ArtCanvas*> icons;
    for (int size : kIconSizes) {
        auto canvas = std::make_unique<ArtCanvas>(size, size);
        if (!canvas->IsValid())
            return Fail("logo.ico: cannot allocate the image");
        DrawLogoMark(*canvas, 0, 0, size);
        icons.push_back(canvas.get());
        sheet.push_back({"logo.ico " + std::to_string(size), canvas.get()});
        drawn.push_back(std::move(canvas));
    }
    if (!WriteIconFile(folder + "logo.ico", icons, error))
        return Fail(error);

    // The sheet shows the page backgrounds first, then the strips and icons, then the bars and
    // the icon's sizes.
    auto group = [](const SheetItem& item) {
        if (item.image->Height() == 416)
            return 0;
        if (item.caption.rfind("logo.ico", 0) == 0)
            return 3;
        return item.image->Height() <= 10 ? 2 : 1;
    };
    std::stable_sort(sheet.begin(), sheet.end(),
                     [&](const SheetItem& a, const SheetItem& b) { return group(a) < group(b); });
    if (argc == 3 && !WriteContactSheet(argv[2], sheet, error))
        return Fail(error);
    return 0;
}
