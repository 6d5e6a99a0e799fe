#pragma once
// A 32-bit DIB selected into a memory DC, for painting tests: the pixels are read back directly.
// The DIB is the framework's own kind (CreateARGB32Bitmap: bottom-up), so rows are counted from the
// bottom of its memory.
#include <cstdint>
#include <vector>

#include "skinui/core/DibRows.h"
#include "skinui/core/RenderEngine.h"

class PixelCanvas {
public:
  PixelCanvas(int width, int height) : m_width(width), m_height(height)
  {
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = SkinUI::CRenderEngine::CreateARGB32Bitmap(m_dc, width, height, &m_bits);
    m_old = ::SelectObject(m_dc, m_bitmap);
    Clear(0);
  }
  ~PixelCanvas()
  {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  HDC Dc() const { return m_dc; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  BYTE* Bits() const { return m_bits; }
  SkinUI::CDibRows Rows() const { return SkinUI::CDibRows(m_bits, m_width, m_height); }
  // The picture as top-down rows (for golden images), valid until the next call.
  const BYTE* TopDown() const
  {
    m_topDown.clear();
    for (int y = 0; y < m_height; ++y) m_topDown.insert(m_topDown.end(), Rows().Row(y), Rows().Row(y) + m_width);
    return reinterpret_cast<const BYTE*>(m_topDown.data());
  }

  // Premultiplied 0xAARRGGBB of a pixel at (x, y) of the picture.
  uint32_t At(int x, int y) const { return Rows().At(x, y); }
  void Clear(uint32_t value)
  {
    auto* pixels = reinterpret_cast<uint32_t*>(m_bits);
    for (int i = 0; i < m_width * m_height; ++i) pixels[i] = value;
  }

private:
  int m_width;
  int m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  BYTE* m_bits = nullptr;
  mutable std::vector<uint32_t> m_topDown;
};

// Channels of a pixel, for readable expectations.
inline int AlphaOf(uint32_t p) { return static_cast<int>(p >> 24); }
inline int RedOf(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int GreenOf(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int BlueOf(uint32_t p) { return static_cast<int>(p & 0xFF); }
