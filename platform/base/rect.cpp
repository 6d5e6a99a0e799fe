/*
 * Does rectangle arithmetic with exclusive right and bottom edges. Functions that write or compare
 * return FALSE for a null pointer, while IsRectEmpty treats null as empty. The set operations
 * build on IsRectEmpty and IntersectRect.
 */
#include "platform/base/rect.h"

#include <algorithm>

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom)
{
  if (!rc)
    return FALSE;
  *rc = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rc)
{
  return SetRect(rc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT dst, const RECT* src)
{
  if (!dst || !src)
    return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rc)
{
  return !rc || rc->right <= rc->left || rc->bottom <= rc->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
  if (!a || !b)
    return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy)
{
  if (!rc)
    return FALSE;
  rc->left += dx;
  rc->right += dx;
  rc->top += dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rc, int dx, int dy)
{
  if (!rc)
    return FALSE;
  rc->left -= dx;
  rc->right += dx;
  rc->top -= dy;
  rc->bottom += dy;
  return TRUE;
}

BOOL PtInRect(const RECT* rc, POINT pt)
{
  // With exclusive edges, {0,0,10,10} holds (9,9) but not (10,0).
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
  if (!dst || !a || !b)
    return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Rectangles that only touch, such as {0,0,10,10}
  // and {10,0,20,10}, give the empty {10,0,10,10} and so FALSE.
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
  if (!dst || !a || !b)
    return FALSE;
  bool emptyA = IsRectEmpty(a);
  bool emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    SetRectEmpty(dst);
    return FALSE;
  }
  // An empty input is dropped rather than stretching the bounds toward its coordinates.
  if (emptyA) {
    *dst = *b;
  } else if (emptyB) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
  if (!dst || !a || !b)
    return FALSE;
  RECT result = *a;
  RECT overlap;
  // For a = {0,0,10,10} and b = {0,0,10,4}, the overlap spans the full top width, leaving
  // {0,4,10,10}. A b in the middle leaves a unchanged, and a b covering all of a empties the
  // result.
  if (IntersectRect(&overlap, a, b)) {
    // Only a cut that removes a full-width or full-height band leaves a rectangle.
    if (overlap.left == a->left && overlap.right == a->right) {
      if (overlap.top == a->top)
        result.top = overlap.bottom;
      else if (overlap.bottom == a->bottom)
        result.bottom = overlap.top;
    } else if (overlap.top == a->top && overlap.bottom == a->bottom) {
      if (overlap.left == a->left)
        result.left = overlap.right;
      else if (overlap.right == a->right)
        result.right = overlap.left;
    }
  }
  if (IsRectEmpty(&result)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = result;
  return TRUE;
}
