#pragma once
#include <string>
#include <vector>

#include "platform/win32.h"

namespace SkinUI {

class CDPI;

// Rasterises SVG documents for the image decoder: the drawing's size, the requested or DPI-scaled
// raster size and the fill colour that replaces solid fills. The pixels are premultiplied BGRA in the
// layout of a top-down 32-bit DIB.
class CSvgRasterizer {
public:
  // Rasters larger than this on a side, or in all, are refused before anything is allocated.
  static constexpr int kMaxSide = 16384;
  static constexpr long long kMaxPixels = 64LL * 1024 * 1024;
  // An SVG picture is drawn, and its filters run, over every pixel of its raster, with several
  // surfaces of that size at once: its raster is held to a quarter of the image bound (a blurred
  // 8000x8000 drawing took 2 GB and 17 s).
  static constexpr long long kMaxSvgPixels = kMaxPixels / 4;

  // `requestWidth` and `requestHeight` choose the raster width when both are positive; otherwise the
  // drawing's own size is scaled by `dpi` (when given). A non-zero `fillColor` replaces the colour of
  // every shape filled with a solid colour by its red, green and blue, fully opaque. False for bytes
  // that are not an SVG document, a drawing without width or height, or an absurd raster size.
  static bool Rasterize(const BYTE* data, size_t size, int requestWidth, int requestHeight, DWORD fillColor,
                        CDPI* dpi, std::vector<DWORD>& pixels, int& width, int& height);

  // The document with the fill colour applied (UTF-8 text), or empty when it is not XML.
  static std::string RecolourFills(const BYTE* data, size_t size, DWORD fillColor);
};

}  // namespace SkinUI
