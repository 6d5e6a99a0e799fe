/*
 * Narrows a DC's clip to a rectangle, or to a rectangle cut by a rounded one, intersected with the
 * clip box already in force. Both Generate functions convert logical coordinates to device units
 * before building regions. They keep two regions in the object: the old clip box as a plain
 * rectangle, and the new combined clip. UseOldClipBegin and UseOldClipEnd switch between the two.
 * The destructor selects the old rectangle back and deletes both regions.
 */
#include "skinui/core/RenderClip.h"

namespace SkinUI {

namespace {

// Clip regions are in device units while rectangles and the clip box are logical: they differ once
// a window origin is set (a control painted into a bitmap of its own).
RECT ToDevice(HDC hDC, RECT rc)
{
  POINT window = {0, 0};
  POINT viewport = {0, 0};
  ::GetWindowOrgEx(hDC, &window);
  ::GetViewportOrgEx(hDC, &viewport);
  ::OffsetRect(&rc, viewport.x - window.x, viewport.y - window.y);
  return rc;
}

}  // namespace

CRenderClip::~CRenderClip()
{
  // An object never passed to a Generate call has no DC, so destroying it does nothing.
  if (hDC == nullptr) return;
  ::SelectClipRgn(hDC, hOldRgn);
  if (hOldRgn != nullptr) ::DeleteObject(hOldRgn);
  if (hRgn != nullptr) ::DeleteObject(hRgn);
}

void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip)
{
  RECT box = {0, 0, 0, 0};
  ::GetClipBox(hDC, &box);
  box = ToDevice(hDC, box);
  const RECT device = ToDevice(hDC, rc);
  // The previous clip is kept only as its bounding box, and that rectangle is what the destructor
  // and UseOldClipBegin select back.
  clip.hOldRgn = ::CreateRectRgnIndirect(&box);
  clip.hRgn = ::CreateRectRgnIndirect(&device);
  ::CombineRgn(clip.hRgn, clip.hRgn, clip.hOldRgn, RGN_AND);
  ::SelectClipRgn(hDC, clip.hRgn);
  clip.hDC = hDC;
  clip.rcItem = rc;
}

void CRenderClip::GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height, CRenderClip& clip)
{
  RECT box = {0, 0, 0, 0};
  ::GetClipBox(hDC, &box);
  box = ToDevice(hDC, box);
  const RECT device = ToDevice(hDC, rc);
  const RECT item = ToDevice(hDC, rcItem);
  clip.hOldRgn = ::CreateRectRgnIndirect(&box);
  clip.hRgn = ::CreateRectRgnIndirect(&device);
  HRGN round = ::CreateRoundRectRgn(item.left, item.top, item.right + 1, item.bottom + 1, width, height);
  ::CombineRgn(clip.hRgn, clip.hRgn, round, RGN_AND);
  ::CombineRgn(clip.hRgn, clip.hRgn, clip.hOldRgn, RGN_AND);
  ::SelectClipRgn(hDC, clip.hRgn);
  ::DeleteObject(round);
  clip.hDC = hDC;
  clip.rcItem = rc;
}

void CRenderClip::UseOldClipBegin(HDC hDC, CRenderClip& clip)
{
  ::SelectClipRgn(hDC, clip.hOldRgn);
}

void CRenderClip::UseOldClipEnd(HDC hDC, CRenderClip& clip)
{
  ::SelectClipRgn(hDC, clip.hRgn);
}

}  // namespace SkinUI
