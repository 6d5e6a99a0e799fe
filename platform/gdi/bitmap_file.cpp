// BMP files as bitmaps (LoadImageW with IMAGE_BITMAP). stb_image decodes them into upright rows
// whatever the file's row order; a DIB section made from a file keeps the file's row order, as the
// documented call does, so its bits read the same as the file's.
#include <cstring>

#include "platform/base/error.h"
#include "platform/gdi/dc_object.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/image_decode.h"
#include "platform/kernel/resource.h"

namespace {

int32_t Read32(const unsigned char* p)
{
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Rows stored bottom-up: every file with a core header (12 bytes), else a positive height.
bool FileIsBottomUp(const unsigned char* file)
{
  return Read32(file + 14) == 12 || Read32(file + 22) > 0;
}

HBITMAP MakeBitmap(int width, int height, bool section, bool bottomUp)
{
  return section ? w32::CreateSection(width, height, bottomUp) : CreateCompatibleBitmap(nullptr, width, height);
}

// The file's pixels as they are (alpha 255 where the file has none), row by row of the picture.
void Fill(HBITMAP bitmap, const w32::RgbaImage& image)
{
  w32::PixelBuffer& p = *bitmap->pixels;
  const unsigned char* in = image.rgba.data();
  for (int y = 0; y < image.height; ++y) {
    uint32_t* row = p.Row(y);
    for (int x = 0; x < image.width; ++x, in += 4)
      row[x] = (static_cast<uint32_t>(in[3]) << 24) | (in[0] << 16) | (in[1] << 8) | in[2];
  }
  cairo_surface_mark_dirty(p.surface);
}

// Stretches the picture to the size asked for, smoothly.
bool Scale(HBITMAP from, int width, int height, HBITMAP to, int toWidth, int toHeight)
{
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  bool ok = false;
  if (source != nullptr && target != nullptr) {
    HGDIOBJ oldSource = SelectObject(source, from);
    HGDIOBJ oldTarget = SelectObject(target, to);
    SetStretchBltMode(target, HALFTONE);
    ok = StretchBlt(target, 0, 0, toWidth, toHeight, source, 0, 0, width, height, SRCCOPY) != FALSE;
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
  }
  if (source != nullptr)
    DeleteDC(source);
  if (target != nullptr)
    DeleteDC(target);
  return ok;
}

}  // namespace

namespace w32 {

HBITMAP BitmapFromBmpFile(const void* data, size_t length, int cx, int cy, UINT flags)
{
  auto* file = static_cast<const unsigned char*>(data);
  RgbaImage image;
  if (file == nullptr || length < 26 || std::memcmp(file, "BM", 2) != 0 || !DecodeRgba(file, length, &image)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const bool section = (flags & LR_CREATEDIBSECTION) != 0;
  const bool bottomUp = FileIsBottomUp(file);
  const int width = cx > 0 ? cx : image.width;
  const int height = cy > 0 ? cy : image.height;
  HBITMAP bitmap = MakeBitmap(width, height, section, bottomUp);
  if (bitmap == nullptr)
    return nullptr;
  if (width == image.width && height == image.height) {
    Fill(bitmap, image);
    return bitmap;
  }
  HBITMAP original = MakeBitmap(image.width, image.height, false, false);
  bool ok = original != nullptr;
  if (ok) {
    Fill(original, image);
    ok = Scale(original, image.width, image.height, bitmap, width, height);
    DeleteObject(original);
  }
  if (!ok) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace w32
