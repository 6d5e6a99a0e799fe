#pragma once

#include "ArtCanvas.h"

#include <string>
#include <vector>

namespace skinart {

// One image on the contact sheet with the caption written above it.
struct SheetItem {
    std::string caption;
    const ArtCanvas* image;
};

// Lays the images out left to right at 1x on a neutral background, wrapping into rows, and
// writes the sheet as a PNG. False with a reason in error on failure.
bool WriteContactSheet(const std::string& path, const std::vector<SheetItem>& items, std::string& error);

}  // namespace skinart
