#pragma once
#include "platform/win32.h"

namespace SkinUI {

// The pixels of a 32-bit DIB section seen as rows of its picture, counted from the top. `height` is
// the biHeight the section was made with: positive for a bottom-up section (the bitmaps of
// CRenderEngine::CreateARGB32Bitmap), whose top row is the last one in memory; negative for a
// top-down one (decoded images).
class CDibRows {
public:
  CDibRows(BYTE* bits, int width, int height)
      : m_bits(reinterpret_cast<DWORD*>(bits)), m_width(width), m_height(height < 0 ? -height : height),
        m_bottomUp(height > 0)
  {
  }

  DWORD* Row(int y) const
  {
    const int stored = m_bottomUp ? m_height - 1 - y : y;
    return m_bits + static_cast<size_t>(stored) * static_cast<size_t>(m_width);
  }
  DWORD& At(int x, int y) const { return Row(y)[x]; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Visits the pixels of a rectangle of the picture (inside the section) as fn(pixel, x, y).
  template <typename Fn>
  void ForEach(const RECT& rc, Fn fn) const
  {
    for (LONG y = rc.top; y < rc.bottom; ++y) {
      DWORD* row = Row(y);
      for (LONG x = rc.left; x < rc.right; ++x) fn(row[x], x, y);
    }
  }

private:
  DWORD* m_bits;
  int m_width;
  int m_height;
  bool m_bottomUp;
};

}  // namespace SkinUI
