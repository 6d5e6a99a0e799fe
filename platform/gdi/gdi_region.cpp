/*
 * Implements the HRGN calls and the DC clipping calls on top of w32::Region. Region handles are
 * HRGN__ objects registered in the GDI object table and resolved through LookupRegion, so a stale
 * or wrongly typed handle makes the call fail instead of touching memory. A DC's clip is an
 * optional Region in its state, kept in device units; when no clip is set, the combine modes start
 * from BaseRegion, the DC's extent as Resolve reports it. Calls that take or report rectangles
 * convert between logical and device units using only the window and viewport origins, and most
 * report their result through Region::Complexity.
 */
#include <algorithm>

#include "platform/base/error.h"
#include "platform/gdi/dc_object.h"

namespace {

// Copies `region` into a new HRGN__ and registers it, so LookupGdiObject accepts the returned
// handle from then on.
HRGN NewRegion(const w32::Region& region)
{
  auto* r = new HRGN__;
  r->region = region;
  return w32::RegisterGdiObject(r);
}

// Null for a null, deleted or non-region handle; every public call below checks this before
// touching a region.
HRGN__* LookupRegion(HRGN region)
{
  return static_cast<HRGN__*>(w32::LookupGdiObject(region, OBJ_REGION));
}

// Lets callers pass corners in either order: (10, 5, 0, 0) becomes {0, 0, 10, 5}.
RECT Ordered(int left, int top, int right, int bottom)
{
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
  // A rectangle with no width or height gives an empty region, because the Region constructor
  // drops it.
  return NewRegion(w32::Region(Ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
  // Corners are ordered before the ellipse size is applied, so a reversed rectangle gives the same
  // shape.
  RECT r = Ordered(left, top, right, bottom);
  return NewRegion(w32::Region::RoundRect(r.left, r.top, r.right, r.bottom, ellipseWidth, ellipseHeight));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
  RECT r = Ordered(left, top, right, bottom);
  return NewRegion(w32::Region::Ellipse(r.left, r.top, r.right, r.bottom));
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
  HRGN__* r = LookupRegion(region);
  if (r == nullptr)
    return FALSE;
  // The handle keeps its identity; a DC clip set from it earlier is unaffected, because selecting
  // a clip copies the region.
  r->region = w32::Region(Ordered(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
  HRGN__* d = LookupRegion(dst);
  HRGN__* ra = LookupRegion(a);
  // `b` is not looked up for RGN_COPY, so it may be null or anything there. `dst` may also be `a`
  // or `b`, since each result is built as a new Region before it is assigned.
  HRGN__* rb = mode == RGN_COPY ? nullptr : LookupRegion(b);
  if (d == nullptr || ra == nullptr || (mode != RGN_COPY && rb == nullptr))
    return ERROR;
  switch (mode) {
  case RGN_COPY: d->region = ra->region; break;
  case RGN_AND: d->region = w32::Region::Combine(ra->region, rb->region, w32::Region::Op::And); break;
  case RGN_OR: d->region = w32::Region::Combine(ra->region, rb->region, w32::Region::Op::Or); break;
  case RGN_XOR: d->region = w32::Region::Combine(ra->region, rb->region, w32::Region::Op::Xor); break;
  case RGN_DIFF: d->region = w32::Region::Combine(ra->region, rb->region, w32::Region::Op::Diff); break;
  default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  return d->region.Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy)
{
  HRGN__* r = LookupRegion(region);
  if (r == nullptr)
    return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y)
{
  HRGN__* r = LookupRegion(region);
  // Points on the right or bottom edge are outside, because Region::Contains treats rectangles as
  // half-open.
  return r != nullptr && r->region.Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
  HRGN__* r = LookupRegion(region);
  // The rectangle is normalised first, so reversed corners test the same area.
  return r != nullptr && rect != nullptr && r->region.Overlaps(Ordered(rect->left, rect->top, rect->right, rect->bottom));
}

int GetRgnBox(HRGN region, LPRECT box)
{
  // An empty region gives an all-zero box and NULLREGION.
  HRGN__* r = LookupRegion(region);
  if (r == nullptr || box == nullptr)
    return ERROR;
  *box = r->region.Bounds();
  return r->region.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
  HRGN__* ra = LookupRegion(a);
  HRGN__* rb = LookupRegion(b);
  if (ra == nullptr || rb == nullptr)
    return ERROR;
  return ra->region == rb->region;
}

// Clipping --------------------------------------------------------------------------------------

namespace {

// The region a DC draws into, in device coordinates relative to its origin.
w32::Region CurrentClip(HDC__* d)
{
  w32::DrawTarget target;
  // When the DC cannot be resolved to a drawing target the clip is empty, so the visibility tests
  // below answer false.
  if (!d->Resolve(&target))
    return w32::Region();
  // Makes the coordinates relative to the DC's origin instead of the target's.
  target.visible.Offset(-target.origin.x, -target.origin.y);
  return target.visible;
}

// The clip box is reported in logical coordinates.
int ClipResult(HDC__* d, LPRECT box)
{
  w32::Region clip = CurrentClip(d);
  if (box != nullptr) {
    RECT b = clip.Bounds();
    // Only the origins take part: with windowOrg (10, 0) and viewportOrg (0, 0), a device box
    // starting at x 0 is reported as starting at x 10.
    int dx = d->state.windowOrg.x - d->state.viewportOrg.x;
    int dy = d->state.windowOrg.y - d->state.viewportOrg.y;
    *box = RECT{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
  }
  return clip.Complexity();
}

// The DC's extent without any clip region: the base that the combine modes work on.
w32::Region BaseRegion(HDC__* d)
{
  // The clip is cleared only around the Resolve call inside CurrentClip and put back afterwards,
  // so the caller's state is unchanged; restoring it earlier would clip the base.
  auto saved = d->state.clip;
  d->state.clip.reset();
  w32::Region base = CurrentClip(d);
  d->state.clip = saved;
  return base;
}

}  // namespace

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return ERROR;
  // A null region removes the clip, which only RGN_COPY allows; any other mode with null fails.
  if (region == nullptr) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    d->state.clip.reset();
    return ClipResult(d, nullptr);
  }
  HRGN__* r = LookupRegion(region);
  if (r == nullptr)
    return ERROR;
  // With no clip set, RGN_AND gives the region cut to the DC's extent, and RGN_OR gives the whole
  // extent.
  w32::Region current = d->state.clip ? *d->state.clip : BaseRegion(d);
  switch (mode) {
  // The region is copied into the DC state, so later changes to the HRGN do not move the clip.
  case RGN_COPY: d->state.clip = r->region; break;
  case RGN_AND: d->state.clip = current.Intersect(r->region); break;
  case RGN_OR: d->state.clip = current.Union(r->region); break;
  case RGN_XOR: d->state.clip = w32::Region::Combine(current, r->region, w32::Region::Op::Xor); break;
  case RGN_DIFF: d->state.clip = current.Subtract(r->region); break;
  default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  return ClipResult(d, nullptr);
}

int SelectClipRgn(HDC dc, HRGN region)
{
  return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int GetClipBox(HDC dc, LPRECT box)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr || box == nullptr)
    return ERROR;
  return ClipResult(d, box);
}

int GetClipRgn(HDC dc, HRGN region)
{
  HDC__* d = w32::LookupDc(dc);
  HRGN__* r = LookupRegion(region);
  // -1 for a bad DC or region handle; 0 with `region` left untouched when no clip is set; 1 after
  // copying the clip, in device units.
  if (d == nullptr || r == nullptr)
    return -1;
  if (!d->state.clip)
    return 0;
  r->region = *d->state.clip;
  return 1;
}

namespace {

int ClipRect(HDC dc, int left, int top, int right, int bottom, w32::Region::Op op)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return ERROR;
  // The rectangle is logical; the clip region is in device units.
  int dx = d->state.viewportOrg.x - d->state.windowOrg.x;
  int dy = d->state.viewportOrg.y - d->state.windowOrg.y;
  // The reverse shift of ClipResult: with viewportOrg (0, 0) and windowOrg (10, 0), a logical left
  // of 10 becomes device x 0.
  w32::Region rect(Ordered(left + dx, top + dy, right + dx, bottom + dy));
  w32::Region current = d->state.clip ? *d->state.clip : BaseRegion(d);
  d->state.clip = w32::Region::Combine(current, rect, op);
  return ClipResult(d, nullptr);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
  return ClipRect(dc, left, top, right, bottom, w32::Region::Op::And);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
  return ClipRect(dc, left, top, right, bottom, w32::Region::Op::Diff);
}

BOOL PtVisible(HDC dc, int x, int y)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr)
    return FALSE;
  int dx = d->state.viewportOrg.x - d->state.windowOrg.x;
  int dy = d->state.viewportOrg.y - d->state.windowOrg.y;
  // The point is shifted into device units, the same space as the clip returned by CurrentClip.
  return CurrentClip(d).Contains(x + dx, y + dy);
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
  HDC__* d = w32::LookupDc(dc);
  if (d == nullptr || rect == nullptr)
    return FALSE;
  int dx = d->state.viewportOrg.x - d->state.windowOrg.x;
  int dy = d->state.viewportOrg.y - d->state.windowOrg.y;
  return CurrentClip(d).Overlaps(Ordered(rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy));
}
