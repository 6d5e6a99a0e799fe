/*
 * Lays a container's children out in a row and lets a separator grip on one edge resize the layout
 * itself by dragging. Arrange serves both SetPos, which moves every child and then updates the
 * scroll bars, and CalcPos, which only reports one child's rectangle. It runs an estimate pass
 * that sums the sized children and counts the stretching ones, then a placing pass over the
 * children in the same order. The grip is driven by DoEvent: a press on the thumb sets the
 * captured state and copies m_rcItem into m_rcNewPos, mouse moves resize m_rcNewPos and the fixed
 * width, and the release commits it. Outside immediate mode, DoPostPaint draws the moving thumb in
 * between.
 */
#include "skinui/control/HorizontalLayoutUI.h"

#include <algorithm>
#include <cwchar>

#include "skinui/control/ControlAttributes.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

namespace {

// Sizes, paddings and positions are summed in 64 bits: a skin may give any of them the largest int
// and many children add up. What reaches a rectangle is held in the int range.
using Span = long long;

// What the estimate pass learns about the flow children.
struct HorizontalEstimate {
  int count = 0;           // laid-out children
  int stretching = 0;      // children without a width
  Span fixedTotal = 0;     // widths and paddings of the sized children, paddings of the stretching ones
  Span neededHeight = 0;   // the tallest child with its paddings
};

}  // namespace

CControlUI* CHorizontalLayoutUI::CreateControl()
{
  return new CHorizontalLayoutUI;
}

LPCWSTR CHorizontalLayoutUI::GetClass() const
{
  return L"HorizontalLayoutUI";
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR name)
{
  // A null name goes straight to the container's lookup.
  if (name != nullptr && wcscmp(name, L"HorizontalLayout") == 0) return static_cast<CHorizontalLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

UINT CHorizontalLayoutUI::GetControlFlags() const
{
  // The layout asks for cursor events only while it is enabled and has a grip (a non-zero
  // separator width of either sign), so DoEvent can set the resize cursor.
  return (IsEnabled() && m_iSepWidth != 0) ? static_cast<UINT>(FlagSetCursor) : 0u;
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
  // The rectangle must be stored first, because Arrange reads m_rcItem to find the content area.
  CControlUI::SetPos(rc, needInvalidate);
  Arrange(nullptr, nullptr);
}

bool CHorizontalLayoutUI::CalcPos(CControlUI* child, RECT& rc)
{
  // Passing the out rectangle switches Arrange to compute-only mode. The result is false when the
  // child is floating, hidden or not found.
  return Arrange(child, &rc);
}

// Lays the children out left to right. With a target it only computes: children hidden by their
// pane animation count as well, nothing moves, and the answer is the target's rectangle.
bool CHorizontalLayoutUI::Arrange(CControlUI* target, RECT* targetPos)
{
  const bool calcOnly = targetPos != nullptr;
  // In compute-only mode a child counts if it or its pane is visible, so a hidden child can still
  // be asked where it would go.
  auto takesPart = [calcOnly](CControlUI* child) {
    return calcOnly ? (child->IsVisible() || child->IsPaneVisible()) : child->IsVisible();
  };

  // The content rectangle: the item less the inset and the visible scroll bars.
  RECT rc = m_rcItem;
  const RECT inset = GetInset();
  rc.left = ClampToLong(Span{rc.left} + inset.left);
  rc.top = ClampToLong(Span{rc.top} + inset.top);
  rc.right = ClampToLong(Span{rc.right} - inset.right);
  rc.bottom = ClampToLong(Span{rc.bottom} - inset.bottom);
  // A scroll bar takes space only while it is visible.
  CScrollBarUI* vbar = (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) ? m_pVerticalScrollBar : nullptr;
  CScrollBarUI* hbar =
      (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) ? m_pHorizontalScrollBar : nullptr;
  if (vbar != nullptr) rc.right = ClampToLong(Span{rc.right} - vbar->GetFixedWidth());
  if (hbar != nullptr) rc.bottom = ClampToLong(Span{rc.bottom} - hbar->GetFixedHeight());

  // With no children the scroll bars get a zero content size, and a compute-only call finds
  // nothing.
  if (m_items.IsEmpty()) {
    if (!calcOnly) ProcessScrollBar(rc, 0, 0);
    return false;
  }

  // The space to share. Unlike the vertical layout, the horizontal scroll range is not added.
  const Span availableWidth = Span{rc.right} - rc.left;
  // The vertical scroll range is added, so a row inside vertically scrolled content may be as tall
  // as the whole scrolled area.
  const Span availableHeight = Span{rc.bottom} - rc.top + (vbar ? vbar->GetScrollRange() : 0);

  // Pass 1: estimate every flow child, counting the ones that stretch.
  HorizontalEstimate estimate;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!takesPart(child) || child->IsFloat()) continue;
    const RECT padding = child->GetPadding();
    // A child with no fixed width (below 1) is asked with its maximum as the limit, and never with
    // more than the room.
    const int limitWidth = child->GetFixedWidth() < 1 ? child->GetMaxWidth() : child->GetFixedWidth();
    const int limitHeight = child->GetFixedHeight() < 1 ? child->GetMaxHeight() : child->GetFixedHeight();
    SIZE size = child->EstimateSize(
        SIZE{ClampToLong(std::min<Span>(limitWidth, availableWidth)),
             ClampToLong(std::min<Span>(limitHeight, availableHeight - padding.top - padding.bottom))});
    // A zero estimate with a width percentage becomes that part of the room: 25 percent of 400
    // gives 100.
    if (size.cx == 0 && child->GetFixedWidthPercent() >= 1)
      size.cx = ClampToLong(availableWidth * child->GetFixedWidthPercent() / 100);
    // A child still at zero width stretches. Its width adds 0 to fixedTotal, so only its paddings
    // count.
    if (size.cx == 0) {
      estimate.stretching++;
    } else {
      size.cx = std::max<LONG>(size.cx, child->GetMinWidth());
      size.cx = std::min<LONG>(size.cx, child->GetMaxWidth());
    }
    estimate.fixedTotal += Span{size.cx} + padding.left + padding.right;
    // Negative heights become 0 before the min and max clamps. The max clamp comes last, so a
    // maximum below the minimum wins.
    size.cy = std::max<LONG>(size.cy, 0);
    size.cy = std::max<LONG>(size.cy, child->GetMinHeight());
    size.cy = std::min<LONG>(size.cy, child->GetMaxHeight());
    estimate.neededHeight = std::max<Span>(estimate.neededHeight, Span{size.cy} + padding.top + padding.bottom);
    estimate.count++;
  }
  // The child padding is used as stored, unscaled.
  estimate.fixedTotal += Span{m_iChildPadding} * (estimate.count - 1);
  // Example: room 500, child padding 10, children of width 100, 80 and one stretching child:
  // fixedTotal = 180 + 2*10 = 200, so share = 300. An overfull row gives a share of 0.
  const Span share =
      estimate.stretching > 0 ? std::max<Span>(0, (availableWidth - estimate.fixedTotal) / estimate.stretching) : 0;

  // Where the row starts: scrolled, or aligned when nothing stretches.
  Span x = rc.left;
  // With a visible horizontal bar, the row is shifted by the scroll position and alignment is
  // ignored. Alignment also does nothing when a child stretches, because the row then fills the
  // width.
  if (hbar != nullptr) {
    x -= hbar->GetScrollPos();
  } else if (estimate.stretching == 0) {
    // Example: room 500 and fixedTotal 200 give x = left + 150 when centred and left + 300 when
    // right-aligned. An overfull row starts left of rc.left.
    if (m_iChildAlign == DT_CENTER) x = rc.left + (availableWidth - estimate.fixedTotal) / 2;
    else if (m_iChildAlign == DT_RIGHT) x = rc.left + availableWidth - estimate.fixedTotal;
  }

  // Pass 2: place the children; the last stretching child takes what the others left.
  Span remaining = availableWidth;
  int placed = 0;
  int stretchIndex = 0;
  // fixedLeft counts down what the children not yet placed still need, so the last stretching
  // child can take exactly the rest.
  Span fixedLeft = estimate.fixedTotal;
  Span usedWidth = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    // A floating target has no flow rectangle, so the compute-only call stops with false.
    if (calcOnly && child == target && child->IsFloat()) return false;
    if (!takesPart(child)) continue;
    if (child->IsFloat()) {
      // Floating children are placed by SetFloatPos and take no room in the row.
      if (!calcOnly) SetFloatPos(i);
      continue;
    }
    placed++;
    const RECT padding = child->GetPadding();
    // Taking this child's own paddings, and the gap before it from the second child on, leaves
    // fixedLeft covering only the children after this one.
    remaining -= padding.left;
    fixedLeft -= Span{padding.left} + padding.right;
    if (placed > 1) fixedLeft -= m_iChildPadding;

    int limitWidth = child->GetFixedWidth() < 1 ? child->GetMaxWidth() : child->GetFixedWidth();
    int limitHeight = child->GetFixedHeight() < 1 ? child->GetMaxHeight() : child->GetFixedHeight();
    // The limit is now the room still left, not the whole width, so later children are estimated
    // with less space than in pass 1.
    limitWidth = ClampToLong(std::min<Span>(limitWidth, remaining));
    limitHeight = ClampToLong(std::min<Span>(limitHeight, availableHeight - padding.bottom - padding.top));
    SIZE size = child->EstimateSize(SIZE{limitWidth, limitHeight});

    // Width: sized, a percentage, or a share of what is left.
    if (size.cx == 0 && child->GetFixedWidthPercent() >= 1)
      size.cx = ClampToLong(child->GetFixedWidthPercent() * availableWidth / 100);
    if (size.cx == 0) {
      stretchIndex++;
      size.cx = ClampToLong(share);
      // The last stretching child takes the remainder instead of the share, which absorbs the
      // rounding of the division. With room 301 and two stretching children, the share is 150 and
      // the last child gets 151.
      if (stretchIndex == estimate.stretching)
        size.cx = ClampToLong(std::max<Span>(0, remaining - padding.right - fixedLeft));
      size.cx = std::max<LONG>(size.cx, child->GetMinWidth());
      size.cx = std::min<LONG>(size.cx, child->GetMaxWidth());
    } else {
      size.cx = std::max<LONG>(size.cx, child->GetMinWidth());
      size.cx = std::min<LONG>(size.cx, child->GetMaxWidth());
      // Only sized children reduce fixedLeft by their width. Stretching ones were counted as 0 in
      // fixedTotal.
      fixedLeft -= size.cx;
    }

    // Height: estimated, a percentage, or the whole column.
    if (size.cy == 0) {
      // The percentage applies only when no fixed height is set. Otherwise the child fills the
      // column less its vertical paddings.
      if (child->GetFixedHeight() == 0 && child->GetFixedHeightPercent() >= 1)
        size.cy = ClampToLong(child->GetFixedHeightPercent() * availableHeight / 100);
      if (size.cy == 0) size.cy = ClampToLong(availableHeight - padding.bottom - padding.top);
    }
    if (size.cy < 0) size.cy = 0;
    // The height is capped by the limit, not the maximum. The minimum comes last, so it wins over
    // the limit.
    size.cy = std::min<LONG>(limitHeight, size.cy);
    size.cy = std::max<LONG>(size.cy, child->GetMinHeight());

    // Vertical place by the child alignment.
    Span top = 0;
    Span bottom = 0;
    if (m_iChildVAlign == DT_VCENTER) {
      // A centred child ignores its vertical paddings. Odd heights put the extra pixel below:
      // height 5 at middle 50 spans 48 to 53.
      Span y = (Span{rc.top} + rc.bottom) / 2;
      if (vbar != nullptr) y += vbar->GetScrollRange() / 2 - vbar->GetScrollPos();
      top = y - size.cy / 2;
      bottom = y + size.cy - size.cy / 2;
    } else if (m_iChildVAlign == DT_BOTTOM) {
      Span y = rc.bottom;
      if (vbar != nullptr) y += Span{vbar->GetScrollRange()} - vbar->GetScrollPos();
      // Bottom alignment measures from the end of the scrolled content, less the child's bottom
      // padding.
      top = y - size.cy - padding.bottom;
      bottom = y - padding.bottom;
    } else {
      Span y = rc.top;
      if (vbar != nullptr) y -= vbar->GetScrollPos();
      top = y + padding.top;
      bottom = y + padding.top + size.cy;
    }
    // Positions are summed in 64 bits and clamped only here, where they become rectangle fields.
    const RECT pos = {ClampToLong(x + padding.left), ClampToLong(top), ClampToLong(x + padding.left + size.cx),
                      ClampToLong(bottom)};
    if (calcOnly) {
      if (child == target) {
        *targetPos = pos;
        return true;
      }
    } else {
      child->SetPos(pos, false);
    }

    // x moves past the child, both paddings and the gap. The left padding was already taken from
    // remaining, so that step takes only the width, the right padding and the gap.
    x += Span{size.cx} + m_iChildPadding + padding.left + padding.right;
    // usedWidth leaves out the gaps until the end, where count-1 of them are added.
    usedWidth += Span{size.cx} + padding.left + padding.right;
    remaining -= Span{size.cx} + m_iChildPadding + padding.right;
  }
  // A compute-only call reaches this point when the target is hidden or is not a child.
  if (calcOnly) return false;
  usedWidth += Span{m_iChildPadding} * (estimate.count - 1);
  // The scroll bars get the row's total width and the tallest child as the content size.
  ProcessScrollBar(rc, ClampToLong(usedWidth), ClampToLong(estimate.neededHeight));
  return true;
}

// --- Separator ---

void CHorizontalLayoutUI::SetSepWidth(int height)
{
  m_iSepWidth = height;
}

int CHorizontalLayoutUI::GetSepWidth() const
{
  // The width is stored in skin pixels and scaled on each read. The sign picks the edge: a
  // positive width puts the grip on the right, a negative one on the left.
  return ScaleValue(m_iSepWidth);
}

void CHorizontalLayoutUI::SetSepImmMode(bool immediately)
{
  if (m_bImmMode == immediately) return;
  // Switching to immediate mode during a deferred drag drops the post-paint registration made at
  // button-down, so the thumb preview stops.
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && !m_bImmMode && m_pManager != nullptr)
    m_pManager->RemovePostPaint(this);
  m_bImmMode = immediately;
}

bool CHorizontalLayoutUI::IsSepImmMode() const
{
  return m_bImmMode;
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  // Attribute names match case-insensitively; any other name goes to the container.
  if (name != nullptr && _wcsicmp(name, L"sepwidth") == 0) SetSepWidth(AttributeValue::ToInt(value));
  else if (name != nullptr && _wcsicmp(name, L"sepimm") == 0) SetSepImmMode(AttributeValue::ToBool(value));
  else CContainerUI::SetAttribute(name, value);
}

// The thumb is a strip |sep| pixels wide, never wider than the rectangle. During a drag, useNew
// measures it on m_rcNewPos. Example: an item from 100 to 300 gives 292..300 for sep 8 and
// 100..108 for sep -8.
RECT CHorizontalLayoutUI::GetThumbRect(bool useNew) const
{
  const int sep = GetSepWidth();
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && useNew) {
    if (sep >= 0) return RECT{std::max(m_rcNewPos.right - sep, m_rcNewPos.left), m_rcNewPos.top, m_rcNewPos.right,
                              m_rcNewPos.bottom};
    return RECT{m_rcNewPos.left, m_rcNewPos.top, std::min(m_rcNewPos.left - sep, m_rcNewPos.right), m_rcNewPos.bottom};
  }
  if (sep >= 0)
    return RECT{std::max(m_rcItem.right - sep, m_rcItem.left), m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
  return RECT{m_rcItem.left, m_rcItem.top, std::min(m_rcItem.left - sep, m_rcItem.right), m_rcItem.bottom};
}

void CHorizontalLayoutUI::DoEvent(TEventUI& event)
{
  // A zero separator width turns off all grip handling, and every event goes to the container.
  if (m_iSepWidth != 0) {
    if (event.kind == EventButtonDown && IsEnabled()) {
      RECT thumb = GetThumbRect(false);
      // A press on the grip starts a drag and is consumed; other presses fall through.
      if (::PtInRect(&thumb, event.mousePoint)) {
        m_uButtonState |= UISTATE_CAPTURED;
        m_ptLastMouse = event.mousePoint;
        m_rcNewPos = m_rcItem;
        // In deferred mode the manager is asked to call DoPostPaint, which draws the moving thumb.
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->AddPostPaint(this);
        return;
      }
    }
    if (event.kind == EventButtonUp) {
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~UISTATE_CAPTURED;
        // The dragged rectangle becomes the item, and the parent is asked to lay out again.
        m_rcItem = m_rcNewPos;
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
        NeedParentUpdate();
        return;
      }
    }
    if (event.kind == EventMouseMove) {
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        // Only horizontal movement counts. The last point is updated even when the move is refused
        // below.
        const LONG dx = event.mousePoint.x - m_ptLastMouse.x;
        m_ptLastMouse = event.mousePoint;
        RECT rc = m_rcNewPos;
        if (m_iSepWidth >= 0) {
          // With a right-edge grip, moving right grows the width. A move that would pass the
          // maximum or the minimum is dropped whole, not clamped.
          if (dx > 0 && rc.right - rc.left + dx > GetMaxWidth()) return;
          if (dx < 0 && rc.right - rc.left + dx < GetMinWidth()) return;
          rc.right += dx;
        } else {
          // With a left-edge grip the signs flip: moving left grows the layout.
          if (dx < 0 && rc.right - rc.left - dx > GetMaxWidth()) return;
          if (dx > 0 && rc.right - rc.left - dx < GetMinWidth()) return;
          rc.left += dx;
        }
        // The old thumb is taken before m_rcNewPos changes, so the repaint also covers where the
        // thumb was.
        RECT invalid = GetThumbRect(true);
        m_rcNewPos = rc;
        // The pixel width is scaled back through the manager's DPI object. Without a manager it is
        // stored as is.
        m_cxyFixed.cx = m_pManager ? m_pManager->GetDPIObj()->ScaleBack(static_cast<int>(rc.right - rc.left))
                                   : rc.right - rc.left;
        // Immediate mode moves the layout and asks for a new layout on every mouse move.
        if (m_bImmMode) {
          m_rcItem = m_rcNewPos;
          NeedParentUpdate();
        } else {
          // Deferred mode repaints only the union of the old, new and resting thumb strips. The
          // layout itself stays put until button-up.
          RECT thumb = GetThumbRect(true);
          ::UnionRect(&invalid, &invalid, &thumb);
          thumb = GetThumbRect(false);
          ::UnionRect(&invalid, &invalid, &thumb);
          if (m_pManager != nullptr) m_pManager->Invalidate(invalid);
        }
        return;
      }
    }
    if (event.kind == EventSetCursor) {
      RECT thumb = GetThumbRect(false);
      if (IsEnabled() && ::PtInRect(&thumb, event.mousePoint)) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32644)));
        return;
      }
    }
  }
  CContainerUI::DoEvent(event);
}

void CHorizontalLayoutUI::DoPostPaint(HDC hDC, const RECT&)
{
  // Draws the thumb at its dragged place, only between press and release in deferred mode.
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && !m_bImmMode) {
    RECT thumb = GetThumbRect(true);
    CRenderEngine::DrawColor(hDC, thumb, 0xAA000000);
  }
}

}  // namespace SkinUI
