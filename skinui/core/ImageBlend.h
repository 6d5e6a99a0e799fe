#pragma once
#include "platform/win32.h"

namespace SkinUI {

// Blending by hand, for systems without the AlphaBlend entry: the source part (premultiplied
// pixels) is stretched to the destination's size and laid over the destination with a constant
// opacity, as AlphaBlend does with per-pixel alpha.
namespace ImageBlend {
// `destination` and `source` are rectangles of the two DCs (right and bottom exclusive). False when
// either is empty or a buffer cannot be made.
bool Blend(HDC target, const RECT& destination, HDC sourceDc, const RECT& source, BYTE opacity);
}  // namespace ImageBlend

}  // namespace SkinUI
