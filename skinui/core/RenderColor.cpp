// Colours, gradients, lines and rectangles of the render engine.
#include <algorithm>
#include <cmath>

#include "skinui/core/SystemEntries.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

namespace {

// Channels of a 0xAARRGGBB colour.
BYTE Alpha(DWORD argb) { return static_cast<BYTE>(argb >> 24); }
BYTE Red(DWORD argb) { return static_cast<BYTE>(argb >> 16); }
BYTE Green(DWORD argb) { return static_cast<BYTE>(argb >> 8); }
BYTE Blue(DWORD argb) { return static_cast<BYTE>(argb); }

// Drops the alpha byte, so GDI pens built from it are always opaque.
COLORREF ToColorRef(DWORD argb)
{
  return RGB(Red(argb), Green(argb), Blue(argb));
}

// Band gradient used when GradientFill is not available.
void DrawBands(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps)
{
  // Picks the band count, the largest power of two not above steps, limited to 2..64. For example,
  // steps 20 gives shift 4 and 16 bands, and any steps below 4, zero or negative included, gives 2
  // bands.
  int shift = 1;
  if (steps >= 64) shift = 6;
  else if (steps >= 32) shift = 5;
  else if (steps >= 16) shift = 4;
  else if (steps >= 8) shift = 3;
  else if (steps >= 4) shift = 2;
  const int bands = 1 << shift;
  const int extent = vertical ? rc.bottom - rc.top : rc.right - rc.left;
  for (int i = 0; i < bands; ++i) {
    // Channel values mix first * i / n + second * (n - i) / n, counted from the bottom or the right.
    auto mix = [&](BYTE a, BYTE b) { return static_cast<BYTE>((a * i + b * (bands - i)) >> shift); };
    const COLORREF color =
        RGB(mix(Red(first), Red(second)), mix(Green(first), Green(second)), mix(Blue(first), Blue(second)));
    RECT band = rc;
    if (vertical) {
      // Bands are laid from the bottom (or right) edge, and integer division spreads the
      // remainder. For example, extent 10 with 4 bands gives heights 2, 3, 2, 3. Band 0 is pure
      // second colour, and the last band only approaches first.
      band.bottom = rc.bottom - extent * i / bands;
      band.top = rc.bottom - extent * (i + 1) / bands;
    } else {
      band.right = rc.right - extent * i / bands;
      band.left = rc.right - extent * (i + 1) / bands;
    }
    // When the extent is smaller than the band count some bands come out empty and are skipped.
    // Neighbouring bands still share edges, so no gap is left.
    if (band.right - band.left < 1 || band.bottom - band.top < 1) continue;
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(hDC, &band, brush);
    ::DeleteObject(brush);
  }
}

void FillGradient(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps)
{
  // GradientFill is looked up at run time; without it the band approximation is drawn instead.
  SystemEntries::GradientFillFn gradientFill = SystemEntries::GradientFill();
  if (gradientFill == nullptr) {
    DrawBands(hDC, rc, first, second, vertical, steps);
    return;
  }
  TRIVERTEX corners[2] = {};
  corners[0].x = rc.left;
  corners[0].y = rc.top;
  // TRIVERTEX channels are 16-bit, so each 8-bit value goes into the high byte (0xFF becomes
  // 0xFF00). Alpha stays 0 from the zero initialiser.
  corners[0].Red = static_cast<COLOR16>(Red(first) << 8);
  corners[0].Green = static_cast<COLOR16>(Green(first) << 8);
  corners[0].Blue = static_cast<COLOR16>(Blue(first) << 8);
  corners[1].x = rc.right;
  corners[1].y = rc.bottom;
  corners[1].Red = static_cast<COLOR16>(Red(second) << 8);
  corners[1].Green = static_cast<COLOR16>(Green(second) << 8);
  corners[1].Blue = static_cast<COLOR16>(Blue(second) << 8);
  // A single rectangle runs from vertex 0 (top-left, first colour) to vertex 1 (bottom-right,
  // second colour). The mode decides whether colour changes top to bottom or left to right.
  GRADIENT_RECT mesh = {0, 1};
  gradientFill(hDC, corners, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

}  // namespace

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color)
{
  // Every colour with alpha 0 is at most 0x00FFFFFF, so it returns before GDI+ is used. For
  // example, 0x00FF0000 draws nothing, while 0x01FF0000 fills almost transparently.
  if (color <= 0x00FFFFFF) return;
  Gdiplus::Graphics graphics(hDC);
  Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<Gdiplus::ARGB>(color)));
  graphics.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                         static_cast<INT>(rc.right - rc.left), static_cast<INT>(rc.bottom - rc.top));
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps)
{
  // The average of the two alphas, rounded down: 0xFF and 0x80 give (255 + 128) >> 1 = 191.
  const BYTE opacity = static_cast<BYTE>((Alpha(first) + Alpha(second)) >> 1);
  if (opacity == 0) return;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return;
  if (opacity == 255) {
    FillGradient(hDC, rc, first, second, vertical, steps);
    return;
  }
  // A translucent gradient is drawn opaque into a bitmap of its own and blended on with the
  // average opacity of its two colours.
  HDC memory = ::CreateCompatibleDC(hDC);
  BYTE* bits = nullptr;
  HBITMAP bitmap = CreateARGB32Bitmap(hDC, width, height, &bits);
  if (memory == nullptr || bitmap == nullptr) {
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    return;
  }
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  FillGradient(memory, RECT{0, 0, width, height}, first, second, vertical, steps);
  // The constant alpha is the averaged opacity, and AlphaFormat is 0, so the bitmap's own alpha
  // bytes are ignored and the whole gradient blends uniformly.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, opacity, 0};
  SystemEntries::AlphaBlendFn alphaBlend = SystemEntries::AlphaBlend();
  // When AlphaBlend cannot be found, a translucent gradient is not drawn at all.
  if (alphaBlend != nullptr) alphaBlend(hDC, rc.left, rc.top, width, height, memory, 0, 0, width, height, blend);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int size, DWORD penColor, int style)
{
  // LOGPEN carries the pen width in the point's x; y is not read. The colour's alpha is dropped.
  LOGPEN description = {static_cast<UINT>(style), POINT{size, 0}, ToColorRef(penColor)};
  HPEN pen = ::CreatePenIndirect(&description);
  HGDIOBJ old = ::SelectObject(hDC, pen);
  POINT previous;
  ::MoveToEx(hDC, rc.left, rc.top, &previous);
  ::LineTo(hDC, rc.right, rc.bottom);
  ::SelectObject(hDC, old);
  ::DeleteObject(pen);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int size, DWORD penColor, int)
{
  Gdiplus::Graphics graphics(hDC);
  Gdiplus::Pen pen(Gdiplus::Color(static_cast<Gdiplus::ARGB>(penColor)), static_cast<Gdiplus::REAL>(size));
  // Inset alignment keeps the stroke inside the rectangle. Width and height are reduced by one so
  // the outline ends on the last pixel inside rc: rc 0,0,10,10 outlines 0..9.
  pen.SetAlignment(Gdiplus::PenAlignmentInset);
  graphics.DrawRectangle(&pen, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                         static_cast<INT>(rc.right - rc.left - 1), static_cast<INT>(rc.bottom - rc.top - 1));
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int size, int width, int height, DWORD penColor, int style)
{
  HPEN pen = ::CreatePen(style, size, ToColorRef(penColor));
  HGDIOBJ oldPen = ::SelectObject(hDC, pen);
  // The null brush leaves the inside unfilled, so only the outline is drawn. Both objects are
  // selected back before the pen is deleted.
  HGDIOBJ oldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
  ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
  ::SelectObject(hDC, oldBrush);
  ::SelectObject(hDC, oldPen);
  ::DeleteObject(pen);
}

// Alpha is kept and only the blue channel gains one: 0xFF000000 becomes 0xFF000001. Any other
// colour is left unchanged.
void CRenderEngine::CheckAlphaColor(DWORD& color)
{
  // Pure black is the transparent colour of layered windows; keep drawn black visible.
  if ((color & 0x00FFFFFF) == 0) color += 1;
}

DWORD CRenderEngine::AdjustColor(DWORD color, short H, short S, short L)
{
  // H 180, S 100 and L 100 mean no hue shift and 100% scaling, so the colour is returned exactly,
  // with no rounding through HSL.
  if (H == 180 && S == 100 && L == 100) return color;

  // RGB to HSL, hue in degrees and saturation and lightness from 0 to 1.
  const double r = Red(color) / 255.0;
  const double g = Green(color) / 255.0;
  const double b = Blue(color) / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  double hue = 0.0;
  double saturation = 0.0;
  double lightness = (high + low) / 2.0;
  const double delta = high - low;
  if (delta > 0.0) {
    saturation = lightness < 0.5 ? delta / (high + low) : delta / (2.0 - high - low);
    // fmod leaves hues of the red sector in (-6, 6); negative results are brought into 0..360
    // below.
    if (high == r) hue = std::fmod((g - b) / delta, 6.0);
    else if (high == g) hue = (b - r) / delta + 2.0;
    else hue = (r - g) / delta + 4.0;
    hue *= 60.0;
    if (hue < 0.0) hue += 360.0;
  }

  // H rotates hue by H − 180 degrees (H 240 adds 60). S and L scale by percent and are capped at
  // 1, so S 200 doubles saturation up to full.
  hue += H - 180;
  // Brings negative shifts back into range: hue 30 with H 0 becomes −150, then 210. A hue of
  // exactly 0 becomes 360, which fmod returns to 0.
  if (hue <= 0.0) hue += 360.0;
  hue = std::fmod(hue, 360.0);
  saturation = std::min(1.0, saturation * S / 100.0);
  lightness = std::min(1.0, lightness * L / 100.0);

  // And back.
  const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
  const double x = chroma * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
  const double m = lightness - chroma / 2.0;
  double rr = 0, gg = 0, bb = 0;
  if (hue < 60) rr = chroma, gg = x;
  else if (hue < 120) rr = x, gg = chroma;
  else if (hue < 180) gg = chroma, bb = x;
  else if (hue < 240) gg = x, bb = chroma;
  else if (hue < 300) rr = x, bb = chroma;
  else rr = chroma, bb = x;
  // Clamps to 0..1 and rounds to 0..255; the input's alpha byte is carried over unchanged.
  auto channel = [](double v) { return static_cast<DWORD>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return (color & 0xFF000000) | (channel(rr + m) << 16) | (channel(gg + m) << 8) | channel(bb + m);
}

}  // namespace SkinUI
