/*
 * Blends a source rectangle onto a target DC in software. The source is stretched with halftone
 * into one 32-bit buffer, the target's current pixels are copied into a second, each pair of
 * pixels is combined by Over, and the second buffer is copied back onto the target. Buffer owns
 * its bitmap and memory DC and gives them back in its destructor, so both buffers are released on
 * every return path of Blend.
 */
#include "skinui/core/ImageBlend.h"

#include "skinui/core/RenderEngine.h"

namespace SkinUI {
namespace ImageBlend {

namespace {

// A 32-bit bitmap selected into a memory DC for the life of the object.
class Buffer {
public:
  Buffer(HDC compatible, int width, int height) : m_width(width), m_height(height)
  {
    m_bitmap = CRenderEngine::CreateARGB32Bitmap(compatible, width, height, &m_bits);
    // Each step runs only when the one before it succeeded, so a failed bitmap or DC leaves the
    // later members null and Valid false.
    if (m_bitmap != nullptr) m_dc = ::CreateCompatibleDC(compatible);
    if (m_dc != nullptr) m_old = ::SelectObject(m_dc, m_bitmap);
  }
  ~Buffer()
  {
    // The first bitmap is selected back before DeleteDC, so the bitmap is no longer selected when
    // it is deleted below.
    if (m_dc != nullptr) {
      ::SelectObject(m_dc, m_old);
      ::DeleteDC(m_dc);
    }
    if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  bool Valid() const { return m_dc != nullptr && m_bits != nullptr; }
  HDC Dc() const { return m_dc; }
  DWORD* Pixels() const { return reinterpret_cast<DWORD*>(m_bits); }
  // The product is taken in size_t, so large buffers do not overflow int.
  size_t Count() const { return static_cast<size_t>(m_width) * m_height; }

private:
  int m_width;
  int m_height;
  HBITMAP m_bitmap = nullptr;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
  BYTE* m_bits = nullptr;
};

// Source over destination, both premultiplied: each channel becomes s × o + d × (1 − a × o), with o
// the constant opacity and a the source's alpha.
DWORD Over(DWORD source, DWORD destination, DWORD opacity)
{
  // With full source alpha and opacity (255, 255), keep is 0 and the result is the source channel
  // alone. With alpha 200 and opacity 128, keep is 65025 − 25600 = 39425, and a channel s = 200
  // over d = 100 gives (6528000 + 3942500 + 32512) / 65025 = 161.
  const DWORD keep = 255 * 255 - (source >> 24) * opacity;
  DWORD result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const DWORD s = (source >> shift) & 0xFF;
    const DWORD d = (destination >> shift) & 0xFF;
    // The alpha byte goes through the same formula as the colour bytes. Adding half of 255 × 255
    // rounds to nearest, and the largest product, 255³, fits in a DWORD.
    const DWORD value = (s * opacity * 255 + d * keep + 255 * 255 / 2) / (255 * 255);
    result |= (value > 255 ? 255 : value) << shift;
  }
  return result;
}

}  // namespace

bool Blend(HDC target, const RECT& destination, HDC sourceDc, const RECT& source, BYTE opacity)
{
  const int width = destination.right - destination.left;
  const int height = destination.bottom - destination.top;
  const int sourceWidth = source.right - source.left;
  const int sourceHeight = source.bottom - source.top;
  // An empty or inverted rectangle on either side draws nothing.
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;

  Buffer over(target, width, height);
  Buffer under(target, width, height);
  if (!over.Valid() || !under.Valid()) return false;
  ::SetStretchBltMode(over.Dc(), HALFTONE);
  ::StretchBlt(over.Dc(), 0, 0, width, height, sourceDc, source.left, source.top, sourceWidth, sourceHeight, SRCCOPY);
  ::BitBlt(under.Dc(), 0, 0, width, height, target, destination.left, destination.top, SRCCOPY);
  DWORD* top = over.Pixels();
  DWORD* bottom = under.Pixels();
  // The result is written into the under buffer, which holds the target's own pixels, and is then
  // copied back.
  for (size_t i = 0; i < under.Count(); ++i) bottom[i] = Over(top[i], bottom[i], opacity);
  ::BitBlt(target, destination.left, destination.top, width, height, under.Dc(), 0, 0, SRCCOPY);
  return true;
}

}  // namespace ImageBlend
}  // namespace SkinUI
