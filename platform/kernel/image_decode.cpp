#include "platform/kernel/image_decode.h"

#include <climits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace w32 {

bool DecodeRgba(const void* data, size_t length, RgbaImage* image)
{
  if (data == nullptr || length == 0 || length > INT_MAX)
    return false;
  int w = 0, h = 0, channels = 0;
  // A header may claim any size: nothing larger than a bitmap can hold is decoded. A top-down BMP
  // reports its height as stored, negative.
  if (!stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(length), &w, &h, &channels))
    return false;
  if (h < 0 && h != INT_MIN)
    h = -h;
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767 || static_cast<long long>(w) * h > (1ll << 29))
    return false;
  stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(length), &w, &h,
                                        &channels, 4);
  if (rgba == nullptr)
    return false;
  image->width = w;
  image->height = h;
  image->rgba.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
  stbi_image_free(rgba);
  return true;
}

}  // namespace w32
