#pragma once
// A 32-bit DIB section selected into a memory DC, with direct pixel access: top-down unless asked
// for bottom-up (a positive biHeight, the picture's bottom row first in memory).
#include <cstdint>

#include "platform/win32.h"

namespace testutil {

class Dib {
public:
  Dib(int width, int height, uint32_t fill = 0, bool bottomUp = false)
      : m_width(width), m_height(height), m_bottomUp(bottomUp)
  {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
    for (int i = 0; i < width * height; ++i)
      m_bits[i] = fill;
  }
  ~Dib()
  {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  HDC Dc() const { return m_dc; }
  HBITMAP Bitmap() const { return m_bitmap; }
  // The pixel at (x, y) of the picture, and the pixel of a row as it lies in memory.
  uint32_t& At(int x, int y) { return Stored(x, m_bottomUp ? m_height - 1 - y : y); }
  uint32_t& Stored(int x, int row) { return m_bits[row * m_width + x]; }
  uint32_t* Bits() { return m_bits; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Pixels equal to `value` inside the rectangle, and outside it.
  int Count(uint32_t value, RECT r)
  {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += At(x, y) == value;
    return n;
  }

private:
  int m_width;
  int m_height;
  bool m_bottomUp;
  HBITMAP m_bitmap;
  HDC m_dc;
  HGDIOBJ m_old;
  uint32_t* m_bits;
};

inline uint32_t Argb(BYTE a, BYTE r, BYTE g, BYTE b)
{
  return (static_cast<uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace testutil
