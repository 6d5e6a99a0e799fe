// Decoding of image bytes into a 32-bit premultiplied DIB: raster formats through stb_image, SVG
// through librsvg, then the mask colour.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/core/SvgRasterizer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace SkinUI {

namespace {

struct FreeDecoderBuffer {
  void operator()(void* buffer) const { stbi_image_free(buffer); }
};

// Decoded pixels: premultiplied 0xAARRGGBB, top-down rows. A raster image is converted in the
// decoder's own buffer, an SVG drawing is rastered into a vector; either way only one copy of the
// pixels exists besides the bitmap they end in.
struct DecodedImage {
  std::unique_ptr<stbi_uc, FreeDecoderBuffer> raster;
  std::vector<DWORD> rastered;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;

  DWORD* Pixels() { return raster ? reinterpret_cast<DWORD*>(raster.get()) : rastered.data(); }
  size_t Count() const { return static_cast<size_t>(width) * height; }
};

// A header may claim any size; images past these bounds are refused before anything is allocated.
bool SizeAllowed(int width, int height)
{
  return width > 0 && height > 0 && width <= CSvgRasterizer::kMaxSide && height <= CSvgRasterizer::kMaxSide &&
         static_cast<long long>(width) * height <= CSvgRasterizer::kMaxPixels;
}

// Opaque pixels are copied; the others are premultiplied (truncating) and mark the image as having
// alpha. In place: each pixel is read whole before it is written.
void FromStraightRgba(DecodedImage& image)
{
  const size_t count = image.Count();
  const stbi_uc* rgba = image.raster.get();
  DWORD* pixels = image.Pixels();
  for (size_t i = 0; i < count; ++i, rgba += 4) {
    const DWORD a = rgba[3];
    DWORD r = rgba[0], g = rgba[1], b = rgba[2];
    if (a != 255) {
      r = r * a / 255;
      g = g * a / 255;
      b = b * a / 255;
      image.hasAlpha = true;
    }
    pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

// The JPEG decoder builds each Huffman table of a DHT segment without checking that its code counts
// add up to at most 256, and writes the excess past the table into the rest of its state; a file
// with such a table is refused before the decoder sees it (found by the image fuzzer).
//
// The segments before the first scan are walked as the decoder walks them, so that the payload of an
// Exif block, a colour profile or a comment is never taken for a marker. From the first scan on, and
// wherever the walk meets something unusual, every FF C4 (after any FF fill bytes) is checked as a
// DHT segment: the decoder's own scanning of image data and padding may stop at any of them.
bool DhtTablesFit(const BYTE* data, size_t size, size_t at)
{
  auto byte = [&](size_t i) -> int { return i < size ? data[i] : 0; };  // the decoder reads 0 past the end
  long left = ((byte(at) << 8) | byte(at + 1)) - 2;
  size_t p = at + 2;
  while (left > 0) {
    const int q = byte(p++);
    if ((q >> 4) > 1 || (q & 15) > 3) return true;  // the decoder refuses this segment itself
    int codes = 0;
    for (int i = 0; i < 16; ++i) codes += byte(p++);
    if (codes > 256) return false;
    p += static_cast<size_t>(codes);
    left -= 17 + codes;
  }
  return true;
}

bool JpegHuffmanTablesFit(const BYTE* data, size_t size)
{
  if (size < 2 || data[0] != 0xFF) return true;  // not a JPEG
  size_t p = 0;
  // Markers before the first scan: FF (fill FFs) marker, then a big-endian length for all but SOI
  // and the restart markers.
  while (p + 1 < size && data[p] == 0xFF) {
    while (p < size && data[p] == 0xFF) ++p;
    if (p >= size) return true;
    const BYTE marker = data[p++];
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (marker == 0xDA || marker == 0xD9) break;
    if (marker == 0xC4 && !DhtTablesFit(data, size, p)) return false;
    if (p + 1 >= size) return true;
    const size_t length = (static_cast<size_t>(data[p]) << 8) | data[p + 1];
    if (length < 2) break;
    p += length;
  }
  for (; p < size; ++p) {
    if (data[p] != 0xFF) continue;
    size_t marker = p + 1;
    while (marker < size && data[marker] == 0xFF) ++marker;
    if (marker < size && data[marker] == 0xC4 && !DhtTablesFit(data, size, marker + 1)) return false;
    p = marker - 1;
  }
  return true;
}

bool DecodeRaster(const BYTE* data, DWORD size, DecodedImage& image)
{
  if (size > static_cast<DWORD>(INT_MAX)) return false;
  if (!JpegHuffmanTablesFit(data, size)) return false;
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) return false;
  // The header of a top-down BMP is reported as it is stored: with a negative height.
  if (height < 0 && height != INT_MIN) height = -height;
  if (!SizeAllowed(width, height)) return false;
  // stb_image converts a 16-bit PNM to four channels as if its samples were bytes and then reads
  // past the converted buffer; such files are refused (skins use PNG, JPEG, BMP, GIF or SVG).
  if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6') &&
      stbi_is_16_bit_from_memory(data, static_cast<int>(size)))
    return false;
  image.raster.reset(stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4));
  if (!image.raster) return false;
  image.width = width;
  image.height = height;
  FromStraightRgba(image);
  return true;
}

bool DecodeSvg(const BYTE* data, DWORD size, int width, int height, DWORD fillColor, CPaintManagerUI* manager,
               DecodedImage& image)
{
  CDPI* dpi = manager != nullptr ? manager->GetDPIObj() : nullptr;
  if (!CSvgRasterizer::Rasterize(data, size, width, height, fillColor, dpi, image.rastered, image.width, image.height))
    return false;
  for (DWORD pixel : image.rastered) {
    if ((pixel >> 24) != 255) {
      image.hasAlpha = true;
      break;
    }
  }
  return true;
}

// The mask compares whole premultiplied pixels, alpha included: #FFFF00FF removes opaque magenta,
// #FF00FF (alpha 0) matches no pixel that has a colour.
void ApplyMask(DecodedImage& image, DWORD mask)
{
  DWORD* pixels = image.Pixels();
  for (size_t i = 0, count = image.Count(); i < count; ++i) {
    if (pixels[i] == mask) {
      pixels[i] = 0;
      image.hasAlpha = true;
    }
  }
}

HBITMAP CreateTopDownBitmap(int width, int height, BYTE** bits)
{
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<BYTE*>(pixels);
  return bitmap;
}

}  // namespace

TImageInfo* CRenderEngine::LoadImageFromMemory(const LPBYTE data, DWORD size, DWORD mask, int width, int height,
                                               DWORD fillColor, CPaintManagerUI* manager)
{
  if (data == nullptr || size == 0) return nullptr;
  DecodedImage image;
  if (!DecodeRaster(data, size, image) && !DecodeSvg(data, size, width, height, fillColor, manager, image))
    return nullptr;
  ApplyMask(image, mask);

  BYTE* bits = nullptr;
  HBITMAP bitmap = CreateTopDownBitmap(image.width, image.height, &bits);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    return nullptr;
  }
  std::memcpy(bits, image.Pixels(), image.Count() * sizeof(DWORD));

  auto* info = new TImageInfo;
  info->hBitmap = bitmap;
  info->nX = image.width;
  info->nY = image.height;
  info->bAlpha = image.hasAlpha;
  info->dwMask = mask;
  return info;
}

}  // namespace SkinUI
