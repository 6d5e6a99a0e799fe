#pragma once
// Internal: the point set behind an HRGN, a window's update region and a DC's clip.
// Stored in the usual banded form: rectangles sorted by top then left, each band of rows holds
// disjoint spans, and two vertically touching bands never carry the same spans. That form is
// canonical, so two regions are equal exactly when their rectangle lists are equal.
#include <vector>

#include "platform/base/types.h"

namespace w32 {

class Region {
public:
  Region() = default;
  explicit Region(const RECT& rect);

  static Region RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  static Region Ellipse(int left, int top, int right, int bottom);

  enum class Op { And, Or, Xor, Diff };
  static Region Combine(const Region& a, const Region& b, Op op);

  Region Intersect(const Region& other) const { return Combine(*this, other, Op::And); }
  Region Union(const Region& other) const { return Combine(*this, other, Op::Or); }
  Region Subtract(const Region& other) const { return Combine(*this, other, Op::Diff); }

  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Overlaps(const RECT& rect) const;
  bool IsEmpty() const { return m_rects.empty(); }
  RECT Bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  const std::vector<RECT>& Rects() const { return m_rects; }
  bool operator==(const Region& other) const;

private:
  // Builds the banded form from per-row-band spans that may not yet be merged vertically.
  void AppendBand(int top, int bottom, const std::vector<std::pair<int, int>>& spans);
  std::vector<RECT> m_rects;
};

}  // namespace w32
