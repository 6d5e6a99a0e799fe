/*
 * Turns the captured pixels of a window into what a screen would show, then composes that over the
 * window's shadow. ShowAsOnScreen runs first on the captured picture: it makes non-layered windows
 * opaque, applies a layered window's constant opacity, and clears pixels outside the window
 * region. WithShadow then sizes a new picture to the union of the window and shadow rectangles,
 * copies the shadow bitmap in, and blends the window over it with source-over on premultiplied
 * pixels.
 */
#include "WindowPicture.h"

#include <algorithm>

#include "skinui/core/DibRows.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/ShadowUI.h"

namespace SkinRender {

namespace {

// Each of the four byte channels, alpha included, is multiplied by alpha/255 and truncated;
// 0xFF804020 at 128 becomes 0x80402010.
uint32_t Scaled(uint32_t pixel, unsigned alpha)
{
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= (((pixel >> shift) & 0xFFu) * alpha / 255u) << shift;
  return out;
}

// Source-over of premultiplied pixels.
uint32_t Over(uint32_t top, uint32_t below)
{
  const unsigned alpha = top >> 24;
  // An opaque top pixel hides what lies below it entirely.
  if (alpha == 255)
    return top;
  const uint32_t rest = Scaled(below, 255 - alpha);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min<uint32_t>(255, ((top >> shift) & 0xFF) + ((rest >> shift) & 0xFF)) << shift;
  return out;
}

// Clears what lies outside the window region, row by row from both ends: the regions the windows
// get (rounded rectangles) are whole on every row between their first and last inside pixel.
void ClipToRegion(HWND hwnd, Picture& window)
{
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  if (region == nullptr)
    return;
  // A window without a region (ERROR) keeps every pixel.
  if (::GetWindowRgn(hwnd, region) != ERROR) {
    for (int y = 0; y < window.height; ++y) {
      uint32_t* row = window.pixels.data() + static_cast<size_t>(y) * window.width;
      int first = 0;
      while (first < window.width && !::PtInRegion(region, first, y))
        row[first++] = 0;
      int last = window.width - 1;
      // The "last > first" test stops on a row already cleared entirely from the left, and keeps a
      // single inside pixel.
      while (last > first && !::PtInRegion(region, last, y))
        row[last--] = 0;
    }
  }
  ::DeleteObject(region);
}

}  // namespace

void ShowAsOnScreen(HWND hwnd, SkinUI::CPaintManagerUI& manager, Picture& window)
{
  // Only alpha is forced to 255; colour channels stay as painted, so transparent parts show black.
  if (!manager.IsLayered()) {
    for (uint32_t& pixel : window.pixels)
      pixel |= 0xFF000000u;
  }
  BYTE opacity = 255;
  DWORD flags = 0;
  // Opacity is applied only when the LWA_ALPHA flag is set and the value is below 255.
  if (::GetLayeredWindowAttributes(hwnd, nullptr, &opacity, &flags) && (flags & LWA_ALPHA) != 0 && opacity != 255) {
    for (uint32_t& pixel : window.pixels)
      pixel = Scaled(pixel, opacity);
  }
  ClipToRegion(hwnd, window);
}

Picture WithShadow(HWND hwnd, SkinUI::CShadowUI& shadow, const Picture& window, RECT& windowAt)
{
  // Set first so the early return still reports the window at the origin.
  windowAt = RECT{0, 0, window.width, window.height};
  RECT screen = {0, 0, 0, 0};
  ::GetWindowRect(hwnd, &screen);
  BYTE* bits = nullptr;
  HBITMAP bitmap = shadow.RenderShadow(hwnd, screen, &bits);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr)
      ::DeleteObject(bitmap);
    return window;
  }

  // The shadow window stands at the window's corner less the shadow size, moved by the offsets
  // unless it is drawn from an image.
  const int size = shadow.GetSize();
  const POINT offset = shadow.IsImageMode() ? POINT{0, 0} : shadow.GetPosition();
  const int shadowWidth = window.width + 2 * size;
  const int shadowHeight = window.height + 2 * size;
  // Window 100x80, size 10, offset (2,3): shadowAt is {-8,-7,112,97}, bounds equal it, the picture
  // is 120x104, and the window lands at (8,7).
  const RECT shadowAt = {offset.x - size, offset.y - size, offset.x - size + shadowWidth,
                         offset.y - size + shadowHeight};
  RECT bounds = {0, 0, 0, 0};
  ::UnionRect(&bounds, &windowAt, &shadowAt);

  Picture picture;
  picture.width = bounds.right - bounds.left;
  picture.height = bounds.bottom - bounds.top;
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  ::GdiFlush();
  // The shadow's picture is a bottom-up bitmap.
  const SkinUI::CDibRows shadowRows(bits, shadowWidth, shadowHeight);
  // Shadow rows are placed at shadowAt shifted by the bounds' origin, so a negative shadow corner
  // maps to column and row 0.
  for (int y = 0; y < shadowHeight; ++y) {
    uint32_t* row = picture.pixels.data() + static_cast<size_t>(y + shadowAt.top - bounds.top) * picture.width;
    std::copy_n(shadowRows.Row(y), shadowWidth, row + (shadowAt.left - bounds.left));
  }
  ::DeleteObject(bitmap);

  ::OffsetRect(&windowAt, -bounds.left, -bounds.top);
  // After the offset, windowAt is in picture coordinates, and each window pixel is blended over
  // the shadow beneath it.
  for (int y = 0; y < window.height; ++y) {
    const uint32_t* from = window.pixels.data() + static_cast<size_t>(y) * window.width;
    uint32_t* to = picture.pixels.data() + static_cast<size_t>(y + windowAt.top) * picture.width + windowAt.left;
    for (int x = 0; x < window.width; ++x)
      to[x] = Over(from[x], to[x]);
  }
  return picture;
}

}  // namespace SkinRender
