/*
 * Rectangle, size and point helpers over the Windows RECT, SIZE and POINT structures, with most
 * rectangle operations handed to the matching Windows calls. Parsing goes through ReadNumbers and
 * UIStrToL, and formatting goes through CUIString::SmallFormat.
 */
#include "skinui/utils/UIGeometry.h"

#include "skinui/utils/UINumber.h"

namespace SkinUI {

namespace {

// Reads up to `count` numbers in base 10 into `out` (zeroed first). After each number exactly one
// character, whatever it is, is skipped as the separator; numbers missing at the end read as 0, and
// numbers past the 32-bit range saturate.
bool ReadNumbers(LPCWSTR text, LONG* out[], int count)
{
  for (int i = 0; i < count; ++i)
    *out[i] = 0;
  if (text == nullptr || text[0] == L'\0')
    return false;
  const wchar_t* p = text;
  for (int i = 0; i < count; ++i) {
    LPWSTR end = nullptr;
    *out[i] = UIStrToL(p, &end, 10);
    // The text ended after this number, so the fields not yet read keep the 0 set above. A field
    // with no digits reads 0 and ends where it started, so "1,,3,4" gives 1, 0, 3, 4.
    if (*end == L'\0')
      break;
    p = end + 1;
  }
  // True for any non-empty text, even one without a digit.
  return true;
}

}  // namespace

CUIRect::CUIRect()
{
  left = top = right = bottom = 0;
}

CUIRect::CUIRect(const RECT& src)
{
  left = src.left;
  top = src.top;
  right = src.right;
  bottom = src.bottom;
}

CUIRect::CUIRect(int l, int t, int r, int b)
{
  left = l;
  top = t;
  right = r;
  bottom = b;
}

CUIRect::CUIRect(LPCWSTR text)
{
  FromString(text);
}

CUIString CUIRect::ToString() const
{
  CUIString text;
  // SmallFormat cuts the text at the inline length of CUIString.
  text.SmallFormat(L"%ld,%ld,%ld,%ld", static_cast<long>(left), static_cast<long>(top), static_cast<long>(right),
                   static_cast<long>(bottom));
  return text;
}

bool CUIRect::FromString(LPCWSTR text)
{
  LONG* fields[] = {&left, &top, &right, &bottom};
  return ReadNumbers(text, fields, 4);
}

int CUIRect::GetWidth() const
{
  return right - left;
}

int CUIRect::GetHeight() const
{
  return bottom - top;
}

void CUIRect::Empty()
{
  left = top = right = bottom = 0;
}

bool CUIRect::IsNull() const
{
  // Only the all-zero rectangle counts; an empty one such as (5,5,5,5) does not.
  return left == 0 && top == 0 && right == 0 && bottom == 0;
}

void CUIRect::Join(const RECT& rc)
{
  // Each side only moves outward, and this rectangle counts even when empty: (0,0,0,0) joined with
  // (10,10,20,20) gives (0,0,20,20).
  if (rc.left < left) left = rc.left;
  if (rc.top < top) top = rc.top;
  if (rc.right > right) right = rc.right;
  if (rc.bottom > bottom) bottom = rc.bottom;
}

// Moves the rectangle so that its left and top are 0 and keeps its size: (5,7,15,17) becomes
// (0,0,10,10).
void CUIRect::ResetOffset()
{
  ::OffsetRect(this, -left, -top);
}

void CUIRect::Normalize()
{
  if (left > right) {
    LONG t = left;
    left = right;
    right = t;
  }
  if (top > bottom) {
    LONG t = top;
    top = bottom;
    bottom = t;
  }
}

void CUIRect::Offset(int cx, int cy)
{
  ::OffsetRect(this, cx, cy);
}

void CUIRect::Inflate(int cx, int cy)
{
  ::InflateRect(this, cx, cy);
}

void CUIRect::Deflate(int cx, int cy)
{
  ::InflateRect(this, -cx, -cy);
}

void CUIRect::Union(CUIRect& rc)
{
  // ::UnionRect writes to a local RECT, which is then copied over the RECT part of this object.
  RECT result;
  ::UnionRect(&result, this, &rc);
  *static_cast<RECT*>(this) = result;
}

BOOL CUIRect::IntersectRect(const RECT& a, const RECT& b)
{
  return ::IntersectRect(this, &a, &b);
}

POINT CUIRect::CenterPoint() const
{
  // Integer division truncates: (0 + 5) / 2 gives 2.
  return POINT{(left + right) / 2, (top + bottom) / 2};
}

void CUIRect::AlignRect(const RECT& rc, UINT flags)
{
  const int width = GetWidth();
  const int height = GetHeight();
  if (flags & 0x1) {
    int centre = (rc.left + rc.right) / 2;
    // Halving an odd width drops one: width 5 in rc 0 to 10 gives centre 5, left 3 and right 7, so
    // the width becomes 4.
    left = centre - width / 2;
    right = centre + width / 2;
  } else {
    left = rc.left;
    right = rc.left + width;
  }
  if (flags & 0x4) {
    int centre = (rc.top + rc.bottom) / 2;
    top = centre - height / 2;
    bottom = centre + height / 2;
  } else {
    top = rc.top;
    bottom = rc.top + height;
  }
}

CUISize::CUISize()
{
  cx = cy = 0;
}

CUISize::CUISize(const SIZE& src)
{
  cx = src.cx;
  cy = src.cy;
}

CUISize::CUISize(const RECT& rc)
{
  // The width and height of the rectangle, negative when it is not normalised.
  cx = rc.right - rc.left;
  cy = rc.bottom - rc.top;
}

CUISize::CUISize(int x, int y)
{
  cx = x;
  cy = y;
}

CUISize::CUISize(LPCWSTR text)
{
  FromString(text);
}

CUIString CUISize::ToString() const
{
  CUIString text;
  text.SmallFormat(L"%ld,%ld", static_cast<long>(cx), static_cast<long>(cy));
  return text;
}

bool CUISize::FromString(LPCWSTR text)
{
  // Only two numbers are read, so a text such as "1,2,3" gives 1 and 2.
  LONG* fields[] = {&cx, &cy};
  return ReadNumbers(text, fields, 2);
}

CUIPoint::CUIPoint()
{
  x = y = 0;
}

CUIPoint::CUIPoint(const POINT& src)
{
  x = src.x;
  y = src.y;
}

CUIPoint::CUIPoint(int px, int py)
{
  x = px;
  y = py;
}

CUIPoint::CUIPoint(LPARAM lParam)
{
  x = GET_X_LPARAM(lParam);
  y = GET_Y_LPARAM(lParam);
}

CUIPoint::CUIPoint(LPCWSTR text)
{
  FromString(text);
}

CUIString CUIPoint::ToString() const
{
  CUIString text;
  text.SmallFormat(L"%ld,%ld", static_cast<long>(x), static_cast<long>(y));
  return text;
}

bool CUIPoint::FromString(LPCWSTR text)
{
  LONG* fields[] = {&x, &y};
  return ReadNumbers(text, fields, 2);
}

}  // namespace SkinUI
