// Decoding of ICO files into icons: the directory, PNG images (stb_image) and 32-bit DIB images.
#include <cstring>

#include "platform/base/icon_object.h"
#include "platform/kernel/image_decode.h"
#include "platform/kernel/resource.h"

namespace {

// Reads a little-endian value; the top byte is widened to unsigned before shifting, so bit 31 is
// not shifted into a signed int.
uint32_t Read32(const unsigned char* p)
{
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(const unsigned char* p)
{
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Packs a pixel as premultiplied ARGB with alpha in the top byte, scaling each colour by a/255
// with rounding, e.g. r=200, a=128 gives (25600+127)/255 = 100.
uint32_t Premultiply(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

bool DecodePng(const unsigned char* data, size_t length, HICON__* icon)
{
  w32::RgbaImage image;
  if (!w32::DecodeRgba(data, length, &image))
    return false;
  const unsigned char* rgba = image.rgba.data();
  icon->width = image.width;
  icon->height = image.height;
  icon->pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < icon->pixels.size(); ++i)
    icon->pixels[i] = Premultiply(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
  return true;
}

// A 32-bit DIB as stored in ICO files: a BITMAPINFOHEADER with twice the height, bottom-up BGRA
// rows, then a 1-bit AND mask that counts only when the image has no alpha at all.
bool DecodeDib(const unsigned char* data, size_t length, HICON__* icon)
{
  if (length < 40 || Read32(data) < 40)
    return false;
  int32_t w = static_cast<int32_t>(Read32(data + 4));
  // The stored height covers both the colour rows and the mask, so a stored 64 means 32 rows.
  int32_t h = static_cast<int32_t>(Read32(data + 8)) / 2;
  uint16_t bits = Read16(data + 14);
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024 || bits != 32)
    return false;
  size_t header = Read32(data);
  size_t rowBytes = static_cast<size_t>(w) * 4;
  // Mask rows use one bit per pixel, padded to four bytes: w=20 gives (20+31)/32*4 = 4 bytes.
  size_t maskRow = ((static_cast<size_t>(w) + 31) / 32) * 4;
  if (header + rowBytes * h > length)
    return false;
  // An image cut short after its colour rows is still accepted; its mask then counts as absent,
  // and every pixel is opaque when alpha is unused.
  bool hasMask = header + rowBytes * h + maskRow * h <= length;
  const unsigned char* pixels = data + header;
  const unsigned char* mask = pixels + rowBytes * h;
  // One nonzero alpha byte anywhere means alpha is used as stored and the mask is ignored.
  bool anyAlpha = false;
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    anyAlpha |= pixels[i * 4 + 3] != 0;

  icon->width = w;
  icon->height = h;
  icon->pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Rows are stored bottom-up, so output row y reads stored row h-1-y; bytes are in B, G, R, A
    // order.
    const unsigned char* row = pixels + rowBytes * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t a = row[x * 4 + 3];
      if (!anyAlpha) {
        // The bit for column x is in byte x/8, most significant bit first; a set bit makes the
        // pixel transparent.
        bool transparent = hasMask && (mask[maskRow * (h - 1 - y) + x / 8] & (0x80 >> (x % 8)));
        a = transparent ? 0 : 255;
      }
      icon->pixels[static_cast<size_t>(y) * w + x] = Premultiply(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], a);
    }
  }
  return true;
}

// Bilinear scaling of premultiplied pixels.
void Scale(HICON__* icon, int w, int h)
{
  if (w <= 0 || h <= 0 || (w == icon->width && h == icon->height))
    return;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Maps the centre of target row y into source rows; scaling 32 rows to 16 gives sy=0.5 for
    // y=0, blending rows 0 and 1 equally. Positions before the first row clamp to 0, and the last
    // row blends with itself.
    double sy = (y + 0.5) * icon->height / h - 0.5;
    int y0 = sy < 0 ? 0 : static_cast<int>(sy);
    int y1 = y0 + 1 < icon->height ? y0 + 1 : y0;
    double fy = sy < 0 ? 0 : sy - y0;
    for (int x = 0; x < w; ++x) {
      double sx = (x + 0.5) * icon->width / w - 0.5;
      int x0 = sx < 0 ? 0 : static_cast<int>(sx);
      int x1 = x0 + 1 < icon->width ? x0 + 1 : x0;
      double fx = sx < 0 ? 0 : sx - x0;
      uint32_t p[4] = {icon->pixels[static_cast<size_t>(y0) * icon->width + x0],
                       icon->pixels[static_cast<size_t>(y0) * icon->width + x1],
                       icon->pixels[static_cast<size_t>(y1) * icon->width + x0],
                       icon->pixels[static_cast<size_t>(y1) * icon->width + x1]};
      double weight[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      uint32_t result = 0;
      // Each 8-bit channel, alpha included, is blended on its own, rounded and capped at 255.
      for (int shift = 0; shift < 32; shift += 8) {
        double sum = 0;
        for (int k = 0; k < 4; ++k)
          sum += ((p[k] >> shift) & 0xFF) * weight[k];
        result |= static_cast<uint32_t>(sum + 0.5 > 255 ? 255 : sum + 0.5) << shift;
      }
      out[static_cast<size_t>(y) * w + x] = result;
    }
  }
  icon->width = w;
  icon->height = h;
  icon->pixels.swap(out);
}

}  // namespace

namespace w32 {

HICON IconFromIcoFile(const void* data, size_t length, int cx, int cy)
{
  auto* bytes = static_cast<const unsigned char*>(data);
  // The 6-byte ICO header holds a zero word, type 1 and the entry count; 16-byte directory entries
  // follow.
  if (!bytes || length < 6 || Read16(bytes) != 0 || Read16(bytes + 2) != 1)
    return nullptr;
  size_t count = Read16(bytes + 4);
  if (count == 0 || 6 + count * 16 > length)
    return nullptr;

  // The exact size, else the smallest larger one, else the largest.
  int want = cx > 0 ? cx : 0;
  int best = -1, bestSize = 0;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* entry = bytes + 6 + i * 16;
    // A width byte of 0 means 256 pixels.
    int size = entry[0] == 0 ? 256 : entry[0];
    bool better;
    // Example with want 48 and entries 16, 32, 64, 128: 16 is taken first, then 32, then 64 as the
    // first size at or above 48, and 128 is refused for not being smaller. The result is 64. With
    // want 0 the largest entry wins.
    if (best < 0)
      better = true;
    else if (want == 0)
      better = size > bestSize;
    else if (bestSize >= want)
      better = size >= want && size < bestSize;
    else
      better = size > bestSize;
    if (better) {
      best = static_cast<int>(i);
      bestSize = size;
    }
  }
  const unsigned char* entry = bytes + 6 + best * 16;
  size_t imageLength = Read32(entry + 8), offset = Read32(entry + 12);
  // Entry bytes 8 and 12 give the image's length and its offset in the file; comparing against
  // length - offset avoids overflowing the sum.
  if (offset > length || imageLength > length - offset)
    return nullptr;
  const unsigned char* image = bytes + offset;

  auto* icon = new HICON__;
  // Data that starts with the PNG signature goes to the RGBA decoder; everything else is read as a
  // 32-bit DIB.
  bool ok = imageLength >= 8 && std::memcmp(image, "\x89PNG", 4) == 0 ? DecodePng(image, imageLength, icon)
                                                                       : DecodeDib(image, imageLength, icon);
  if (!ok) {
    delete icon;
    return nullptr;
  }
  // Only cx picks the entry; the result is then scaled to cx by cy, and a non-positive dimension
  // keeps the decoded size.
  Scale(icon, cx > 0 ? cx : icon->width, cy > 0 ? cy : icon->height);
  return icon;
}

}  // namespace w32
