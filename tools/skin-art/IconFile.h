#pragma once

#include "ArtCanvas.h"

#include <string>
#include <vector>

namespace skinart {

// Writes square canvases as one icon file, each as a 32-bit bottom-up DIB with its AND mask,
// in the given order. Sizes up to 255 pixels. False with a reason in error on failure.
bool WriteIconFile(const std::string& path, const std::vector<const ArtCanvas*>& images, std::string& error);

}  // namespace skinart
