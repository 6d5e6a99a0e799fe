// Drawing images: placement of a described image inside a control and the nine-grid blit with its
// tiling, hole and fade.
#include <algorithm>

#include "skinui/core/ImageBlend.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/core/SystemEntries.h"

namespace SkinUI {

namespace {

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// Coordinates far past any bitmap (the largest is 32767 pixels) are brought to this bound, so that
// sums of skin values that saturated at the 32-bit range cannot overflow.
constexpr LONG kCoordinateLimit = 1 << 24;

LONG Bounded(LONG value)
{
  return std::clamp<LONG>(value, -kCoordinateLimit, kCoordinateLimit);
}

RECT Bounded(const RECT& rc)
{
  return RECT{Bounded(rc.left), Bounded(rc.top), Bounded(rc.right), Bounded(rc.bottom)};
}

bool Intersects(const RECT& a, const RECT& b)
{
  RECT overlap;
  return ::IntersectRect(&overlap, &a, &b) != FALSE;
}

// Copies or blends one cell of the image: the source rectangle of the bitmap onto the destination
// rectangle, stretched when the sizes differ. Empty or inverted rectangles draw nothing (a
// negative size would mirror).
class CellPainter {
public:
  CellPainter(HDC target, HDC source, bool blend, BYTE fade)
      : m_target(target), m_source(source), m_blend(blend), m_fade(fade), m_alphaBlend(SystemEntries::AlphaBlend())
  {
  }

  void Draw(const RECT& dst, const RECT& src) const
  {
    if (Width(dst) <= 0 || Height(dst) <= 0 || Width(src) <= 0 || Height(src) <= 0) return;
    if (!m_blend) {
      if (Width(dst) == Width(src) && Height(dst) == Height(src))
        ::BitBlt(m_target, dst.left, dst.top, Width(dst), Height(dst), m_source, src.left, src.top, SRCCOPY);
      else
        ::StretchBlt(m_target, dst.left, dst.top, Width(dst), Height(dst), m_source, src.left, src.top, Width(src),
                     Height(src), SRCCOPY);
    } else if (m_alphaBlend != nullptr) {
      BLENDFUNCTION blend = {AC_SRC_OVER, 0, m_fade, AC_SRC_ALPHA};
      m_alphaBlend(m_target, dst.left, dst.top, Width(dst), Height(dst), m_source, src.left, src.top, Width(src),
                   Height(src), blend);
    } else {
      ImageBlend::Blend(m_target, dst, m_source, src, m_fade);
    }
  }

private:
  HDC m_target;
  HDC m_source;
  bool m_blend;
  BYTE m_fade;
  SystemEntries::AlphaBlendFn m_alphaBlend;
};

// The centre cell laid as tiles from its top-left corner. Along a tiled axis each tile has the
// source's size and the last one is cut to the edge (taking the same-sized top-left part of the
// source); along an axis that is not tiled the tile spans the whole cell, stretched.
void DrawTiles(const CellPainter& painter, const RECT& cell, const RECT& source, const RECT& rcPaint, bool xtiled,
               bool ytiled)
{
  const int tileWidth = xtiled ? Width(source) : Width(cell);
  const int tileHeight = ytiled ? Height(source) : Height(cell);
  if (tileWidth <= 0 || tileHeight <= 0) return;
  for (int top = cell.top; top < cell.bottom; top += tileHeight) {
    for (int left = cell.left; left < cell.right; left += tileWidth) {
      const RECT tile = {left, top, std::min<LONG>(left + tileWidth, cell.right), std::min<LONG>(top + tileHeight, cell.bottom)};
      if (!Intersects(tile, rcPaint)) continue;
      RECT part = source;
      if (xtiled) part.right = part.left + Width(tile);
      if (ytiled) part.bottom = part.top + Height(tile);
      painter.Draw(tile, part);
    }
  }
}

// Where an image goes inside the item: the destination (relative to the item and clamped to it),
// the alignment, then the padding; right and bottom never pass the item's.
RECT PlaceImage(const TDrawInfo& info, const RECT& rcItem, CDPI* dpi)
{
  RECT rc = rcItem;
  const RECT parsed = Bounded(info.rcDest);
  // Without a destination the image fills the item, and alignment has nothing to move.
  const bool hasDest = parsed.left != 0 || parsed.top != 0 || parsed.right != 0 || parsed.bottom != 0;
  if (hasDest) {
    const RECT dest = dpi->Scale(parsed);
    rc.left = rcItem.left + dest.left;
    rc.top = rcItem.top + dest.top;
    rc.right = std::min<LONG>(rcItem.right, rcItem.left + dest.right);
    rc.bottom = std::min<LONG>(rcItem.bottom, rcItem.top + dest.bottom);
    const int width = Width(dest);
    const int height = Height(dest);
    if ((info.uAlign & DRAWINFO_ALIGN_RIGHT) != 0) {
      rc.right = rcItem.right;
      rc.left = rcItem.right - width;
    } else if ((info.uAlign & DRAWINFO_ALIGN_CENTER) != 0) {
      rc.left = rcItem.left + (Width(rcItem) - width) / 2;
      rc.right = rc.left + width;
    }
    if ((info.uAlign & DRAWINFO_ALIGN_BOTTOM) != 0) {
      rc.bottom = rcItem.bottom;
      rc.top = rcItem.bottom - height;
    } else if ((info.uAlign & DRAWINFO_ALIGN_VCENTER) != 0) {
      rc.top = rcItem.top + (Height(rcItem) - height) / 2;
      rc.bottom = rc.top + height;
    }
  }
  const RECT padding = dpi->Scale(Bounded(info.rcPadding));
  ::OffsetRect(&rc, padding.left - padding.right, padding.top - padding.bottom);
  rc.right = std::min(rc.right, rcItem.right);
  rc.bottom = std::min(rc.bottom, rcItem.bottom);
  return rc;
}

}  // namespace

void CRenderEngine::DrawImage(HDC hDC, HBITMAP bitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                              const RECT& rcCorners, bool alpha, BYTE fade, bool hole, bool xtiled, bool ytiled)
{
  if (hDC == nullptr || bitmap == nullptr) return;
  HDC memory = ::CreateCompatibleDC(hDC);
  if (memory == nullptr) return;
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  const int oldMode = ::SetStretchBltMode(hDC, HALFTONE);
  const bool blend = alpha || fade < 255;
  const CellPainter painter(hDC, memory, blend, fade);
  const RECT d = Bounded(rc);
  const RECT s = Bounded(rcBmpPart);
  const RECT corners = Bounded(rcCorners);
  const LONG l = corners.left, t = corners.top, r = corners.right, b = corners.bottom;

  const bool plain = l == 0 && t == 0 && r == 0 && b == 0 && Width(d) == Width(s) && Height(d) == Height(s);
  if (!blend && plain) {
    // A 1:1 copy: only the part inside the paint rectangle.
    RECT part;
    if (::IntersectRect(&part, &d, &rcPaint))
      ::BitBlt(hDC, part.left, part.top, Width(part), Height(part), memory, s.left + part.left - d.left,
               s.top + part.top - d.top, SRCCOPY);
  } else {
    // The centre cell, stretched or tiled.
    const RECT middle = {d.left + l, d.top + t, d.right - r, d.bottom - b};
    const RECT centre = {s.left + l, s.top + t, s.right - r, s.bottom - b};
    if (!hole && Intersects(middle, rcPaint)) {
      if (xtiled || ytiled) DrawTiles(painter, middle, centre, rcPaint, xtiled, ytiled);
      else painter.Draw(middle, centre);
    }
    // The eight border cells, each stretched from its source cell (corners keep their size).
    struct Cell {
      bool wanted;
      RECT dst;
      RECT src;
    };
    const Cell cells[] = {
        {l > 0 && t > 0, {d.left, d.top, d.left + l, d.top + t}, {s.left, s.top, s.left + l, s.top + t}},
        {t > 0, {d.left + l, d.top, d.right - r, d.top + t}, {s.left + l, s.top, s.right - r, s.top + t}},
        {r > 0 && t > 0, {d.right - r, d.top, d.right, d.top + t}, {s.right - r, s.top, s.right, s.top + t}},
        {l > 0, {d.left, d.top + t, d.left + l, d.bottom - b}, {s.left, s.top + t, s.left + l, s.bottom - b}},
        {r > 0, {d.right - r, d.top + t, d.right, d.bottom - b}, {s.right - r, s.top + t, s.right, s.bottom - b}},
        {l > 0 && b > 0, {d.left, d.bottom - b, d.left + l, d.bottom}, {s.left, s.bottom - b, s.left + l, s.bottom}},
        {b > 0, {d.left + l, d.bottom - b, d.right - r, d.bottom}, {s.left + l, s.bottom - b, s.right - r, s.bottom}},
        {r > 0 && b > 0, {d.right - r, d.bottom - b, d.right, d.bottom}, {s.right - r, s.bottom - b, s.right, s.bottom}},
    };
    for (const Cell& cell : cells)
      if (cell.wanted && Intersects(cell.dst, rcPaint)) painter.Draw(cell.dst, cell.src);
  }

  ::SetStretchBltMode(hDC, oldMode);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                                  const TDrawInfo* drawInfo, HINSTANCE instance)
{
  if (manager == nullptr || hDC == nullptr || drawInfo == nullptr) return false;
  CDPI* dpi = manager->GetDPIObj();
  const RECT dest = PlaceImage(*drawInfo, rcItem, dpi);
  if (drawInfo->sImageName.IsEmpty()) return false;

  LPCWSTR type = drawInfo->sResType.IsEmpty() ? nullptr : drawInfo->sResType.GetData();
  const TImageInfo* image = manager->GetImageEx(drawInfo->sImageName, type, drawInfo->dwMask,
                                                dpi->Scale(drawInfo->width), dpi->Scale(drawInfo->height),
                                                drawInfo->fillcolor, false, instance);
  if (image == nullptr) return false;

  RECT source = drawInfo->rcSource;
  if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0)
    source = RECT{0, 0, image->nX, image->nY};
  source.right = std::min<LONG>(source.right, image->nX);
  source.bottom = std::min<LONG>(source.bottom, image->nY);

  if (!Intersects(dest, rcItem)) return true;
  if (Intersects(dest, rcPaint)) {
    const bool alpha = manager->IsLayered() ? true : image->bAlpha;
    DrawImage(hDC, image->hBitmap, dest, rcPaint, source, drawInfo->rcCorner, alpha, drawInfo->uFade, drawInfo->bHole,
              drawInfo->bTiledX, drawInfo->bTiledY);
  }
  return true;
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCWSTR image, LPCWSTR modify, HINSTANCE instance)
{
  if (manager == nullptr || hDC == nullptr) return false;
  return DrawImageInfo(hDC, manager, rcItem, rcPaint, manager->GetDrawInfo(image, modify), instance);
}

}  // namespace SkinUI
