#pragma once
// Internal: decoding of the raster images the layer reads itself (PNG images inside ICO files, BMP
// files), through stb_image.
#include <cstddef>
#include <vector>

namespace w32 {

// Straight (not premultiplied) RGBA pixels, top-down rows.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// False when the bytes are not a PNG or BMP image that stb_image reads, or one larger than a
// bitmap may be (32767 pixels a side, 2^29 pixels).
bool DecodeRgba(const void* data, size_t length, RgbaImage* image);

}  // namespace w32
