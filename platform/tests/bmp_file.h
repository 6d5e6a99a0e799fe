#pragma once
// BMP files made in tests: 24 or 32 bits per pixel, rows stored bottom-up (a positive height) or
// top-down (a negative one). Shared with the framework's image tests.
#include <cstdint>
#include <string>
#include <vector>

namespace testutil {

// `pixels` are 0xAARRGGBB, top-down rows of the picture; 24-bit files drop the alpha.
inline std::string BmpFile(const std::vector<uint32_t>& pixels, int width, int height, bool bottomUp, int bits)
{
  const int bytes = bits / 8, rowBytes = (width * bytes + 3) & ~3;
  std::string file(54 + static_cast<size_t>(rowBytes) * height, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(bottomUp ? height : -height));
  file[26] = 1;
  file[28] = static_cast<char>(bits);
  for (int scan = 0; scan < height; ++scan) {
    const int row = bottomUp ? height - 1 - scan : scan;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(row) * width + x];
      const size_t at = 54 + static_cast<size_t>(scan) * rowBytes + static_cast<size_t>(x) * bytes;
      for (int i = 0; i < bytes; ++i)
        file[at + i] = static_cast<char>((p >> (8 * i)) & 0xFF);
    }
  }
  return file;
}

}  // namespace testutil
