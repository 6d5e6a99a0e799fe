// The picture of the window shadow: a nine-grid image, or a silhouette computed from the parent's
// outline (outline, erosion, kernel, blur, fill).
#include <algorithm>
#include <cmath>
#include <vector>

#include "skinui/core/DibRows.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/core/ShadowUI.h"

namespace SkinUI {

namespace {

// The columns [start, end) of one line of the silhouette; an empty line has start >= end. The empty
// values stay empty through any number of erosions.
struct Span {
  int start = 1 << 28;
  int end = -(1 << 28);
  bool Empty() const { return start >= end; }
};

// Step 1: the first and last column inside the parent's window region on each of its lines, moved
// into shadow coordinates (right and down by the shadow size). Without a region the window is a
// full rectangle.
std::vector<Span> Outline(HWND parent, int width, int height, int size)
{
  const int cy = height + 2 * size;
  const int cx = width + 2 * size;
  std::vector<Span> spans(static_cast<size_t>(cy));
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  const bool hasRegion = parent != nullptr && region != nullptr && ::GetWindowRgn(parent, region) != ERROR;
  for (int y = 0; y < height; ++y) {
    const int row = y + size;
    if (row < 0 || row >= cy) continue;
    int first = 0;
    int last = width - 1;
    if (hasRegion) {
      while (first < width && !::PtInRegion(region, first, y)) ++first;
      if (first == width) continue;
      while (last > first && !::PtInRegion(region, last, y)) --last;
    }
    spans[row].start = std::max(0, first + size);
    spans[row].end = std::min(cx, last + 1 + size);
  }
  if (region != nullptr) ::DeleteObject(region);
  return spans;
}

// Step 2: each line shrinks to what it shares with both neighbours, one pixel further in.
void Erode(std::vector<Span>& spans, int times)
{
  const Span none;
  for (int pass = 0; pass < times; ++pass) {
    std::vector<Span> eroded(spans.size());
    for (size_t y = 0; y < spans.size(); ++y) {
      const Span& above = y > 0 ? spans[y - 1] : none;
      const Span& below = y + 1 < spans.size() ? spans[y + 1] : none;
      eroded[y].start = std::max({spans[y].start, above.start, below.start}) + 1;
      eroded[y].end = std::min({spans[y].end, above.end, below.end}) - 1;
    }
    spans.swap(eroded);
  }
}

DWORD Premultiplied(COLORREF color, int alpha)
{
  const DWORD red = ((color >> 16) & 0xFF) * alpha / 255;
  const DWORD green = ((color >> 8) & 0xFF) * alpha / 255;
  const DWORD blue = (color & 0xFF) * alpha / 255;
  return (static_cast<DWORD>(alpha) << 24) | (red << 16) | (green << 8) | blue;
}

// Step 3: a round kernel of radius k: full darkness inside the centre radius, fading to nothing
// over `sharpness` + 1 pixels beyond it.
std::vector<DWORD> Kernel(int k, int centre, int sharpness, int darkness, COLORREF color)
{
  const int side = 2 * k + 1;
  std::vector<DWORD> kernel(static_cast<size_t>(side) * side, 0);
  for (int dy = -k; dy <= k; ++dy) {
    for (int dx = -k; dx <= k; ++dx) {
      const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      int alpha = 0;
      if (d < centre) alpha = darkness;
      else if (d <= k) alpha = static_cast<int>((1.0 - (d - centre) / (sharpness + 1)) * darkness);
      kernel[static_cast<size_t>(dy + k) * side + (dx + k)] = Premultiplied(color, std::max(0, alpha));
    }
  }
  return kernel;
}

// The shadow's picture, a bottom-up bitmap: its lines are counted from the bottom of the memory.
class ShadowCanvas {
public:
  ShadowCanvas(DWORD* bits, int width, int height) : m_rows(reinterpret_cast<BYTE*>(bits), width, height) {}

  // The kernel centred on a pixel; each pixel keeps the larger value.
  void Stamp(const std::vector<DWORD>& kernel, int k, int x, int y)
  {
    const int side = 2 * k + 1;
    for (int dy = -k; dy <= k; ++dy) {
      const int row = y + dy;
      if (row < 0 || row >= Height()) continue;
      DWORD* line = m_rows.Row(row);
      for (int dx = -k; dx <= k; ++dx) {
        const int column = x + dx;
        if (column < 0 || column >= Width()) continue;
        line[column] = std::max(line[column], kernel[static_cast<size_t>(dy + k) * side + (dx + k)]);
      }
    }
  }

  void Fill(int y, int from, int to, DWORD value)
  {
    if (y < 0 || y >= Height()) return;
    from = std::max(from, 0);
    to = std::min(to, Width());
    if (from < to) std::fill(m_rows.Row(y) + from, m_rows.Row(y) + to, value);
  }

  // Clears what was drawn on a line between two columns, writing only pixels that are not clear.
  void ClearDrawn(int y, int from, int to)
  {
    if (y < 0 || y >= Height()) return;
    DWORD* line = m_rows.Row(y);
    for (int x = std::max(from, 0); x < std::min(to, Width()); ++x) {
      if (line[x] != 0) line[x] = 0;
    }
  }

  int Width() const { return m_rows.Width(); }
  int Height() const { return m_rows.Height(); }

private:
  CDibRows m_rows;
};

// Step 4: the kernel is stamped along the edges of the silhouette only: on each line, from its
// start to where the neighbouring lines begin, and from where they end to its end.
void Blur(ShadowCanvas& canvas, const std::vector<Span>& spans, const std::vector<DWORD>& kernel, int k)
{
  const Span none;
  const int lines = static_cast<int>(spans.size());
  for (int y = k; y <= lines - k - 1; ++y) {
    const Span& span = spans[static_cast<size_t>(y)];
    if (span.Empty()) continue;
    const Span& above = y > 0 ? spans[static_cast<size_t>(y - 1)] : none;
    const Span& below = y + 1 < lines ? spans[static_cast<size_t>(y + 1)] : none;
    const int leftEnd = std::min(std::max(above.start, below.start) + 1, span.end);
    for (int x = span.start; x < leftEnd; ++x) canvas.Stamp(kernel, k, x, y);
    const int rightStart = std::max(leftEnd, std::min(above.end, below.end) - 1);
    for (int x = rightStart; x < span.end; ++x) canvas.Stamp(kernel, k, x, y);
  }
}

}  // namespace

HBITMAP CShadowUI::RenderShadow(HWND parent, const RECT& rcParent, BYTE** bits)
{
  if (bits != nullptr) *bits = nullptr;
  if (m_bIsImageMode ? m_sShadowImage.IsEmpty() : m_nSize == 0) return nullptr;
  const int width = rcParent.right - rcParent.left + 2 * m_nSize;
  const int height = rcParent.bottom - rcParent.top + 2 * m_nSize;
  if (width <= 0 || height <= 0) return nullptr;
  BYTE* pixels = nullptr;
  HBITMAP bitmap = CRenderEngine::CreateARGB32Bitmap(nullptr, width, height, &pixels);
  if (bitmap == nullptr || pixels == nullptr) {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    return nullptr;
  }
  // A new DIB section's memory is zeroed: what is not drawn below stays transparent.

  if (m_bIsImageMode) {
    // The image as a nine-grid over the whole picture, its centre left out.
    bool drawn = false;
    HDC memory = ::CreateCompatibleDC(nullptr);
    if (memory != nullptr && m_pManager != nullptr) {
      HGDIOBJ old = ::SelectObject(memory, bitmap);
      const RECT all = {0, 0, width, height};
      CUIString modify;
      modify.Format(L"corner='%ld,%ld,%ld,%ld' hole='true'", static_cast<long>(m_rcShadowCorner.left),
                    static_cast<long>(m_rcShadowCorner.top), static_cast<long>(m_rcShadowCorner.right),
                    static_cast<long>(m_rcShadowCorner.bottom));
      drawn = CRenderEngine::DrawImageString(memory, m_pManager, all, all, m_sShadowImage, modify);
      ::SelectObject(memory, old);
    }
    if (memory != nullptr) ::DeleteDC(memory);
    if (!drawn) {
      ::DeleteObject(bitmap);
      return nullptr;
    }
  } else {
    MakeShadow(reinterpret_cast<DWORD*>(pixels), parent, rcParent);
  }
  if (bits != nullptr) *bits = pixels;
  return bitmap;
}

void CShadowUI::MakeShadow(DWORD* shadowBits, HWND parent, const RECT& rcParent)
{
  const int size = m_nSize;
  const int sharpness = m_nSharpness;
  const int parentWidth = rcParent.right - rcParent.left;
  const int parentHeight = rcParent.bottom - rcParent.top;
  ShadowCanvas canvas(shadowBits, parentWidth + 2 * size, parentHeight + 2 * size);

  std::vector<Span> spans = Outline(parent, parentWidth, parentHeight, size);
  Erode(spans, sharpness - size);
  const int k = std::max(size, sharpness);
  const int centre = size > sharpness ? size - sharpness : 0;
  Blur(canvas, spans, Kernel(k, centre, sharpness, m_nDarkness, m_Color), k);

  // Step 5: the inside of the silhouette is filled with the full colour, except where the window
  // itself lies: that stays clear, as the shadow window lies in front of its owner in z-order and
  // must never darken it. The picture starts out clear, so the window's part is left untouched
  // (those pages of a large picture are never even written) but for what the kernel reached.
  const DWORD full = Premultiplied(m_Color, m_nDarkness);
  const int lines = canvas.Height();
  const int windowLeft = size - m_nxOffset;
  const int windowRight = windowLeft + parentWidth;
  const int windowTop = size - m_nyOffset;
  const int windowBottom = windowTop + parentHeight;
  const int fillFrom = std::max(0, std::min(k, std::max(size - m_nyOffset, 0)));
  const int fillTo = std::min(lines, std::max(lines - k, std::min(parentHeight + size - m_nyOffset, lines)));
  for (int y = fillFrom; y < fillTo; ++y) {
    const Span& span = spans[static_cast<size_t>(y)];
    if (span.Empty()) continue;
    if (y < windowTop || y >= windowBottom) {
      canvas.Fill(y, span.start, span.end, full);
      continue;
    }
    canvas.Fill(y, span.start, std::min(span.end, windowLeft), full);
    canvas.Fill(y, std::max(span.start, windowRight), span.end, full);
  }
  for (int y = windowTop; y < windowBottom; ++y) canvas.ClearDrawn(y, windowLeft, windowRight);
}

}  // namespace SkinUI
