#pragma once
#include "skinui/utils/UIString.h"

namespace SkinUI {

// A coordinate computed in 64 bits, held in the range of a RECT's LONG (the ends saturate).
inline LONG ClampToLong(long long value)
{
  return value < -2147483647LL - 1 ? -2147483647L - 1 : value > 2147483647LL ? 2147483647L : static_cast<LONG>(value);
}

// `rc` with each side moved inwards by the matching side of `by` (a text padding, an inset); the sums
// saturate like ClampToLong.
inline RECT DeflatedRect(const RECT& rc, const RECT& by)
{
  return RECT{ClampToLong(static_cast<long long>(rc.left) + by.left), ClampToLong(static_cast<long long>(rc.top) + by.top),
              ClampToLong(static_cast<long long>(rc.right) - by.right),
              ClampToLong(static_cast<long long>(rc.bottom) - by.bottom)};
}

// Rectangle, size and point types with the layouts of RECT, SIZE and POINT. Their text form is
// numbers separated by one character each ("1,2,3,4"); FromString reads a missing number as 0.
class CUIRect : public tagRECT {
public:
  CUIRect();
  CUIRect(const RECT& src);
  CUIRect(int left, int top, int right, int bottom);
  explicit CUIRect(LPCWSTR text);

  CUIString ToString() const;
  bool FromString(LPCWSTR text);

  int GetWidth() const;
  int GetHeight() const;
  void Empty();
  bool IsNull() const;
  void Join(const RECT& rc);
  void ResetOffset();
  void Normalize();
  void Offset(int cx, int cy);
  void Inflate(int cx, int cy);
  void Deflate(int cx, int cy);
  void Union(CUIRect& rc);
  // Stores the intersection of a and b here; non-zero when it is not empty.
  BOOL IntersectRect(const RECT& a, const RECT& b);
  POINT CenterPoint() const;
  // Keeps the own size and places the rectangle inside rc: centred when flags has DT_CENTER (0x1)
  // and/or DT_VCENTER (0x4), otherwise at rc's left and/or top edge.
  void AlignRect(const RECT& rc, UINT flags);
};

class CUISize : public tagSIZE {
public:
  CUISize();
  CUISize(const SIZE& src);
  CUISize(const RECT& rc);
  CUISize(int cx, int cy);
  explicit CUISize(LPCWSTR text);

  CUIString ToString() const;
  bool FromString(LPCWSTR text);
};

class CUIPoint : public tagPOINT {
public:
  CUIPoint();
  CUIPoint(const POINT& src);
  CUIPoint(int x, int y);
  // x from the low and y from the high 16 bits of a message parameter, each sign-extended.
  explicit CUIPoint(LPARAM lParam);
  explicit CUIPoint(LPCWSTR text);

  CUIString ToString() const;
  bool FromString(LPCWSTR text);
};

}  // namespace SkinUI
