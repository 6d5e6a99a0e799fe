// DIB transfers: rows of the caller's memory, laid out as a 32-bit DIB of either row order, copied
// to and from bitmaps and drawn onto DCs.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/error.h"
#include "platform/gdi/dc_object.h"

namespace {

// Caller memory read or written as a 32-bit DIB: `height` rows of `width` pixels, the bottom row of
// the picture first in memory when the DIB is bottom-up.
struct DibRows {
  int width = 0;
  int height = 0;
  bool bottomUp = false;

  // The picture row (counted from the top) of a scan line (counted in memory order).
  int PictureRow(int scan) const { return bottomUp ? height - 1 - scan : scan; }
  size_t RowBytes() const { return static_cast<size_t>(width) * 4; }
};

bool ReadLayout(const BITMAPINFO* info, UINT usage, DibRows* rows)
{
  if (info == nullptr || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
      info->bmiHeader.biBitCount != 32 ||
      (info->bmiHeader.biCompression != BI_RGB && info->bmiHeader.biCompression != BI_BITFIELDS) ||
      info->bmiHeader.biWidth <= 0 || info->bmiHeader.biWidth > 32767 || info->bmiHeader.biHeight == 0 ||
      info->bmiHeader.biHeight < -32767 || info->bmiHeader.biHeight > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  rows->width = info->bmiHeader.biWidth;
  rows->bottomUp = info->bmiHeader.biHeight > 0;
  rows->height = rows->bottomUp ? info->bmiHeader.biHeight : -info->bmiHeader.biHeight;
  return true;
}

HBITMAP__* LookupBitmap(HBITMAP bitmap)
{
  return static_cast<HBITMAP__*>(w32::LookupGdiObject(bitmap, OBJ_BITMAP));
}

// Fills the header as GetDIBits does when it is asked for the description only.
void Describe(const HBITMAP__& bitmap, BITMAPINFOHEADER* header)
{
  const w32::PixelBuffer& p = *bitmap.pixels;
  header->biWidth = p.width;
  header->biHeight = p.bottomUp || !bitmap.dib ? p.height : -p.height;
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  header->biSizeImage = static_cast<DWORD>(p.width) * static_cast<DWORD>(p.height) * 4;
}

// Visits the scan lines [start, start + lines) of the caller's rows with the bitmap's row of the same
// picture row; the layout must have the bitmap's size. Answers the number of scan lines visited.
template <typename Copy>
int ForEachScanLine(HBITMAP bitmap, UINT start, UINT lines, const BITMAPINFO* info, UINT usage, Copy copy)
{
  HBITMAP__* b = LookupBitmap(bitmap);
  DibRows rows;
  if (b == nullptr || !ReadLayout(info, usage, &rows))
    return 0;
  w32::PixelBuffer& p = *b->pixels;
  if (rows.width != p.width || rows.height != p.height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (start >= static_cast<UINT>(rows.height))
    return 0;
  const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(rows.height) - start));
  cairo_surface_flush(p.surface);
  for (int i = 0; i < count; ++i)
    copy(p.Row(rows.PictureRow(static_cast<int>(start) + i)), static_cast<size_t>(i) * rows.RowBytes(),
         rows.RowBytes());
  return count;
}

// Draws a rectangle of the picture held in DIB rows of the caller's (source top counted from the
// top of the picture) through a section of its own, so that the copy takes the path of every blit.
bool BlitRows(HDC dc, int x, int y, int width, int height, const void* bits, const DibRows& rows, int srcX,
              int srcTop, int srcWidth, int srcHeight)
{
  HBITMAP section = w32::CreateSection(rows.width, rows.height, rows.bottomUp);
  HDC source = section != nullptr ? CreateCompatibleDC(dc) : nullptr;
  bool ok = false;
  if (source != nullptr) {
    std::memcpy(section->pixels->data, bits, rows.RowBytes() * rows.height);
    cairo_surface_mark_dirty(section->pixels->surface);
    HGDIOBJ old = SelectObject(source, section);
    ok = StretchBlt(dc, x, y, width, height, source, srcX, srcTop, srcWidth, srcHeight, SRCCOPY) != FALSE;
    SelectObject(source, old);
    DeleteDC(source);
  }
  if (section != nullptr)
    DeleteObject(section);
  return ok;
}

}  // namespace

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage)
{
  if (bits == nullptr) {
    HBITMAP__* b = LookupBitmap(bitmap);
    if (b == nullptr || info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (info->bmiHeader.biBitCount == 0)
      Describe(*b, &info->bmiHeader);
    else
      info->bmiHeader.biSizeImage = static_cast<DWORD>(b->pixels->width) * static_cast<DWORD>(b->pixels->height) * 4;
    return 1;
  }
  auto* out = static_cast<unsigned char*>(bits);
  return ForEachScanLine(bitmap, start, lines, info, usage, [out](uint32_t* row, size_t offset, size_t bytes) {
    std::memcpy(out + offset, row, bytes);
  });
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
  if (bits == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto* in = static_cast<const unsigned char*>(bits);
  int count = ForEachScanLine(bitmap, start, lines, info, usage, [in](uint32_t* row, size_t offset, size_t bytes) {
    std::memcpy(row, in + offset, bytes);
  });
  if (count > 0)
    cairo_surface_mark_dirty(LookupBitmap(bitmap)->pixels->surface);
  return count;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
  if (header == nullptr || header->biHeight == INT_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP bitmap = CreateCompatibleBitmap(dc, header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight);
  if (bitmap == nullptr || !(init & CBM_INIT))
    return bitmap;
  DibRows rows;
  if (!ReadLayout(info, usage, &rows) || SetDIBits(dc, bitmap, 0, static_cast<UINT>(rows.height), bits, info, usage) == 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
  DibRows rows;
  if (bits == nullptr || !ReadLayout(info, usage, &rows))
    return 0;
  if (rop != SRCCOPY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  // The source rectangle of a bottom-up DIB stands on its lower-left corner, counted from the bottom.
  const int srcTop = rows.bottomUp ? rows.height - srcY - srcHeight : srcY;
  if (!BlitRows(dc, x, y, width, height, bits, rows, srcX, srcTop, srcWidth, srcHeight))
    return 0;
  return srcHeight < 0 ? -srcHeight : srcHeight;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage)
{
  DibRows whole;
  if (bits == nullptr || !ReadLayout(info, usage, &whole) || width > 32767 || height > 32767)
    return 0;
  if (start >= static_cast<UINT>(whole.height) || lines == 0)
    return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(whole.height) - start);
  // In memory order the source rectangle covers the scan lines [srcY, srcY + height) in both row
  // orders; only those that the given band holds are drawn.
  const long long first = std::max<long long>(srcY, start);
  const long long last = std::min<long long>(static_cast<long long>(srcY) + height, static_cast<long long>(start) + lines);
  if (first >= last)
    return static_cast<int>(lines);
  DibRows band = whole;
  band.height = static_cast<int>(lines);
  const int count = static_cast<int>(last - first);
  // Where the band's rows land: a bottom-up rectangle has its last scan line at the top.
  const long long dstTop = whole.bottomUp ? y + (static_cast<long long>(srcY) + height - last) : y + (first - srcY);
  const long long srcTop = whole.bottomUp ? static_cast<long long>(start) + lines - last : first - start;
  if (!BlitRows(dc, x, static_cast<int>(dstTop), static_cast<int>(width), count, bits, band, srcX,
                static_cast<int>(srcTop), static_cast<int>(width), count))
    return 0;
  return static_cast<int>(lines);
}
