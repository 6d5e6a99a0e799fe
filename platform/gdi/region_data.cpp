/*
 * Implements the banded Region: building it from a rectangle or a rounded shape, boolean
 * combination, and queries over the rectangle list. Combine, RoundRect and Ellipse emit their
 * result through AppendBand one row band at a time, top to bottom, and AppendBand merges a band
 * into the one above when they touch and carry the same spans. That keeps the list in the
 * canonical form that operator== relies on. Combine cuts both operands at every distinct top and
 * bottom, and each band at every distinct span edge, so each piece lies wholly inside or outside
 * each operand. Queries scan the list linearly.
 */
#include "platform/gdi/region_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace w32 {

namespace {

using Span = std::pair<int, int>;

// The spans of `rects` (banded form) that cover the row band [top, bottom).
std::vector<Span> SpansInBand(const std::vector<RECT>& rects, int top, int bottom)
{
  std::vector<Span> spans;
  for (const RECT& r : rects) {
    // The list is sorted by top, so scanning stops at the first rectangle starting below `top`.
    // Because Combine cuts at every top and bottom, a rectangle that meets the band covers all of
    // it.
    if (r.top > top)
      break;
    if (r.top <= top && r.bottom >= bottom)
      spans.emplace_back(r.left, r.right);
  }
  return spans;
}

bool Inside(const std::vector<Span>& spans, int x)
{
  // Spans are half-open, so an x equal to a span's right edge is outside.
  for (const Span& s : spans)
    if (x >= s.first && x < s.second)
      return true;
  return false;
}

bool Apply(Region::Op op, bool a, bool b)
{
  switch (op) {
  case Region::Op::And: return a && b;
  case Region::Op::Or: return a || b;
  case Region::Op::Xor: return a != b;
  case Region::Op::Diff: return a && !b;
  }
  return false;
}

}  // namespace

Region::Region(const RECT& rect)
{
  // A rectangle with no area gives the empty region, so callers need not check for inverted input.
  if (rect.right > rect.left && rect.bottom > rect.top)
    m_rects.push_back(rect);
}

void Region::AppendBand(int top, int bottom, const std::vector<Span>& spans)
{
  // A band with no spans adds nothing, so it leaves a gap instead of a zero-width rectangle.
  if (spans.empty() || bottom <= top)
    return;
  // Extend the previous band when it touches this one and has the same spans.
  size_t count = spans.size();
  // The last `count` rectangles form one whole band only if the first starts a band (the one
  // before it has a different top) and all share that top and end at `top`. Example: band [0, 5)
  // with span (0, 10) followed by [5, 8) with (0, 10) becomes {0, 0, 10, 8}.
  if (m_rects.size() >= count) {
    size_t first = m_rects.size() - count;
    bool same = m_rects[first].bottom == top && (first == 0 || m_rects[first - 1].top != m_rects[first].top);
    for (size_t i = 0; same && i < count; ++i) {
      const RECT& r = m_rects[first + i];
      same = r.top == m_rects[first].top && r.bottom == top && r.left == spans[i].first && r.right == spans[i].second;
    }
    if (same) {
      for (size_t i = 0; i < count; ++i)
        m_rects[first + i].bottom = bottom;
      return;
    }
  }
  for (const Span& s : spans)
    m_rects.push_back(RECT{s.first, top, s.second, bottom});
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
  // Between two consecutive collected edges neither operand changes, so each such interval becomes
  // one band of the result.
  std::vector<int> ys;
  for (const auto* region : {&a, &b})
    for (const RECT& r : region->m_rects) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region result;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    int top = ys[j], bottom = ys[j + 1];
    std::vector<Span> spansA = SpansInBand(a.m_rects, top, bottom);
    std::vector<Span> spansB = SpansInBand(b.m_rects, top, bottom);
    std::vector<int> xs;
    for (const auto* spans : {&spansA, &spansB})
      for (const Span& s : *spans) {
        xs.push_back(s.first);
        xs.push_back(s.second);
      }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    std::vector<Span> spans;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // Every span edge is in `xs`, so the piece [xs[i], xs[i+1]) is wholly inside or outside each
      // operand, and testing its left edge decides it.
      if (!Apply(op, Inside(spansA, xs[i]), Inside(spansB, xs[i])))
        continue;
      // Neighbouring pieces that both pass are joined, so the spans stay disjoint and as wide as
      // possible.
      if (!spans.empty() && spans.back().second == xs[i])
        spans.back().second = xs[i + 1];
      else
        spans.emplace_back(xs[i], xs[i + 1]);
    }
    result.AppendBand(top, bottom, spans);
  }
  return result;
}

Region Region::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
  // The documented call leaves out the last column and row of the rectangle.
  right -= 1;
  bottom -= 1;
  Region result;
  if (right <= left || bottom <= top)
    return result;
  // The differences are taken in 64 bits so extreme coordinates cannot overflow them.
  long long width = static_cast<long long>(right) - left, height = static_cast<long long>(bottom) - top;
  // Corners larger than any window are not needed and would only cost rows.
  constexpr long long kMaxRadius = 16384;
  // Each radius is half the ellipse size, taken as a magnitude and clamped to the box and to
  // kMaxRadius; below one pixel the result is the plain rectangle.
  double rx = static_cast<double>(std::min({std::llabs(ellipseWidth), width, 2 * kMaxRadius})) / 2.0;
  double ry = static_cast<double>(std::min({std::llabs(ellipseHeight), height, 2 * kMaxRadius})) / 2.0;
  if (rx < 1.0 || ry < 1.0)
    return Region(RECT{left, top, right, bottom});
  // Rows inside a corner band are narrowed to the ellipse's width at the row's centre line; the
  // rows between the corner bands keep the full width.
  auto row = [&](int y) {
    double centre = y + 0.5;
    // Example: RoundRect(0, 0, 11, 11, 4, 4) gives box 0..10 and rx = ry = 2. Row 0 has centre
    // 0.5, dy 1.5, dx about 1.32, inset 1 and span [1, 9). Row 1 has dy 0.5, inset 0 and span [0,
    // 10), which AppendBand merges with the full-width middle band.
    double dy = centre < top + ry ? top + ry - centre : (centre > bottom - ry ? centre - (bottom - ry) : 0.0);
    double dx = rx * std::sqrt(std::max(0.0, 1.0 - (dy / ry) * (dy / ry)));
    int inset = static_cast<int>(std::lround(rx - dx));
    if (left + inset < right - inset)
      result.AppendBand(y, y + 1, {{left + inset, right - inset}});
  };
  // Corner bands are ceil(ry) rows; upperEnd and lowerStart are clamped so the two bands cannot
  // overlap when the box is shorter than two radii.
  int band = static_cast<int>(std::ceil(ry));
  int upperEnd = std::min(bottom, top + band);
  int lowerStart = std::max(upperEnd, bottom - band);
  for (int y = top; y < upperEnd; ++y)
    row(y);
  if (lowerStart > upperEnd)
    result.AppendBand(upperEnd, lowerStart, {{left, right}});
  for (int y = lowerStart; y < bottom; ++y)
    row(y);
  return result;
}

Region Region::Ellipse(int left, int top, int right, int bottom)
{
  // The full box size makes both radii half the box, so the corners meet in the middle.
  return RoundRect(left, top, right, bottom, right - left, bottom - top);
}

void Region::Offset(int dx, int dy)
{
  // Every rectangle moves by the same amount, so the banded order holds without a rebuild.
  for (RECT& r : m_rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool Region::Contains(int x, int y) const
{
  for (const RECT& r : m_rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
      return true;
  return false;
}

bool Region::Overlaps(const RECT& rect) const
{
  for (const RECT& r : m_rects)
    if (std::max(r.left, rect.left) < std::min(r.right, rect.right) &&
        std::max(r.top, rect.top) < std::min(r.bottom, rect.bottom))
      return true;
  return false;
}

RECT Region::Bounds() const
{
  if (m_rects.empty())
    return RECT{0, 0, 0, 0};
  RECT box = m_rects.front();
  for (const RECT& r : m_rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

int Region::Complexity() const
{
  // A single rectangle is simple; two or more count as complex, even within one band.
  return m_rects.empty() ? 1 : (m_rects.size() == 1 ? 2 : 3);
}

bool Region::operator==(const Region& other) const
{
  // Comparing element by element is enough because the banded form is canonical.
  if (m_rects.size() != other.m_rects.size())
    return false;
  for (size_t i = 0; i < m_rects.size(); ++i) {
    const RECT& a = m_rects[i];
    const RECT& b = other.m_rects[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
      return false;
  }
  return true;
}

}  // namespace w32
