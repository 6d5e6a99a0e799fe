/*
 * Lays out a container's children in a column and lets the user resize the container by dragging a
 * separator strip on its bottom or top edge. Arrange runs two passes. The first estimates each
 * flow child to learn the fixed height total, the number of children without a height, and the
 * widest child. The second places the children, giving each stretching child an equal share of
 * what is left and the last one the remainder, then sizes the scroll bars. CalcPos reuses Arrange
 * to compute one child's rectangle without moving anything, and DoEvent with DoPostPaint handles
 * the separator drag.
 */
#include "skinui/control/VerticalLayoutUI.h"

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
struct VerticalEstimate {
  int count = 0;          // laid-out children
  int stretching = 0;     // children without a height
  Span fixedTotal = 0;    // heights and paddings of the sized children, paddings of the stretching ones
  Span neededWidth = 0;   // the widest child with its paddings
};

}  // namespace

CControlUI* CVerticalLayoutUI::CreateControl()
{
  return new CVerticalLayoutUI;
}

LPCWSTR CVerticalLayoutUI::GetClass() const
{
  return L"VerticalLayoutUI";
}

LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"VerticalLayout") == 0) return static_cast<CVerticalLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

UINT CVerticalLayoutUI::GetControlFlags() const
{
  // Set-cursor events are requested only while enabled and with a separator, so DoEvent can change
  // the cursor over the strip.
  return (IsEnabled() && m_iSepHeight != 0) ? static_cast<UINT>(FlagSetCursor) : 0u;
}

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
  CControlUI::SetPos(rc, needInvalidate);
  // Arrange lays out within m_rcItem, so it runs after the base call.
  Arrange(nullptr, nullptr);
}

bool CVerticalLayoutUI::CalcPos(CControlUI* child, RECT& rc)
{
  // Returns false when the child is floating or not found.
  return Arrange(child, &rc);
}

// Lays the children out top to bottom. With a target it only computes: children hidden by their
// pane animation count as well, nothing moves, and the answer is the target's rectangle.
bool CVerticalLayoutUI::Arrange(CControlUI* target, RECT* targetPos)
{
  const bool calcOnly = targetPos != nullptr;
  auto takesPart = [calcOnly](CControlUI* child) {
    return calcOnly ? (child->IsVisible() || child->IsPaneVisible()) : child->IsVisible();
  };

  // The content rectangle: the item less the inset and the visible scroll bars.
  RECT rc = m_rcItem;
  const RECT inset = GetInset();
  // Each side is computed in 64 bits and clamped, so a huge inset cannot wrap around.
  rc.left = ClampToLong(Span{rc.left} + inset.left);
  rc.top = ClampToLong(Span{rc.top} + inset.top);
  rc.right = ClampToLong(Span{rc.right} - inset.right);
  rc.bottom = ClampToLong(Span{rc.bottom} - inset.bottom);
  CScrollBarUI* vbar = (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) ? m_pVerticalScrollBar : nullptr;
  CScrollBarUI* hbar =
      (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) ? m_pHorizontalScrollBar : nullptr;
  if (vbar != nullptr) rc.right = ClampToLong(Span{rc.right} - vbar->GetFixedWidth());
  if (hbar != nullptr) rc.bottom = ClampToLong(Span{rc.bottom} - hbar->GetFixedHeight());

  if (m_items.IsEmpty()) {
    // With no children the scroll bars are told of zero content, and CalcPos gets false.
    if (!calcOnly) ProcessScrollBar(rc, 0, 0);
    return false;
  }

  // The space to share; scrolled content may be larger than the visible rectangle.
  const Span availableWidth = Span{rc.right} - rc.left + (hbar ? hbar->GetScrollRange() : 0);
  // For example, a 300-pixel visible height with a vertical scroll range of 200 gives 500 to
  // share.
  const Span availableHeight = Span{rc.bottom} - rc.top + (vbar ? vbar->GetScrollRange() : 0);

  // Pass 1: estimate every flow child, counting the ones that stretch.
  VerticalEstimate estimate;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!takesPart(child) || child->IsFloat()) continue;
    const RECT padding = child->GetPadding();
    // A fixed size below 1 means none, so the maximum becomes the limit.
    const int limitWidth = child->GetFixedWidth() < 1 ? child->GetMaxWidth() : child->GetFixedWidth();
    const int limitHeight = child->GetFixedHeight() < 1 ? child->GetMaxHeight() : child->GetFixedHeight();
    SIZE size = child->EstimateSize(
        SIZE{ClampToLong(std::min<Span>(limitWidth, availableWidth - padding.left - padding.right)),
             ClampToLong(std::min<Span>(limitHeight, availableHeight))});
    if (size.cy == 0 && child->GetFixedHeightPercent() >= 1)
      size.cy = ClampToLong(availableHeight * child->GetFixedHeightPercent() / 100);
    // A child still without a height here stretches; its paddings are still counted in fixedTotal.
    if (size.cy == 0) {
      estimate.stretching++;
    } else {
      size.cy = std::max<LONG>(size.cy, child->GetMinHeight());
      size.cy = std::min<LONG>(size.cy, child->GetMaxHeight());
    }
    estimate.fixedTotal += Span{size.cy} + padding.top + padding.bottom;
    size.cx = std::max<LONG>(size.cx, 0);
    size.cx = std::max<LONG>(size.cx, child->GetMinWidth());
    size.cx = std::min<LONG>(size.cx, child->GetMaxWidth());
    estimate.neededWidth = std::max<Span>(estimate.neededWidth, Span{size.cx} + padding.left + padding.right);
    estimate.count++;
  }
  // The child padding is used as stored, unscaled.
  estimate.fixedTotal += Span{m_iChildPadding} * (estimate.count - 1);
  // For example, 500 available, 200 fixed and 2 stretching children give 150 each. A negative
  // remainder is floored at 0.
  const Span share =
      estimate.stretching > 0 ? std::max<Span>(0, (availableHeight - estimate.fixedTotal) / estimate.stretching) : 0;

  // Where the block starts: scrolled, or aligned when nothing stretches.
  Span y = rc.top;
  if (vbar != nullptr) {
    y -= vbar->GetScrollPos();
  } else if (estimate.stretching == 0) {
    // Centring 200 fixed pixels in 500 starts the block 150 below the top; DT_BOTTOM starts it 300
    // below.
    if (m_iChildVAlign == DT_VCENTER) y = rc.top + (availableHeight - estimate.fixedTotal) / 2;
    else if (m_iChildVAlign == DT_BOTTOM) y = rc.top + availableHeight - estimate.fixedTotal;
  }

  // Pass 2: place the children; the last stretching child takes what the others left.
  Span remaining = availableHeight;
  int placed = 0;
  int stretchIndex = 0;
  Span fixedLeft = estimate.fixedTotal;
  Span usedHeight = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    // A floating target has no place in the flow, so CalcPos answers false.
    if (calcOnly && child == target && child->IsFloat()) return false;
    if (!takesPart(child)) continue;
    if (child->IsFloat()) {
      if (!calcOnly) SetFloatPos(i);
      continue;
    }
    placed++;
    const RECT padding = child->GetPadding();
    remaining -= padding.top;
    // fixedLeft is what the children after this one still need. It loses this child's paddings and
    // the gap before it.
    fixedLeft -= Span{padding.top} + padding.bottom;
    if (placed > 1) fixedLeft -= m_iChildPadding;

    int limitWidth = child->GetFixedWidth() < 1 ? child->GetMaxWidth() : child->GetFixedWidth();
    int limitHeight = child->GetFixedHeight() < 1 ? child->GetMaxHeight() : child->GetFixedHeight();
    limitWidth = ClampToLong(std::min<Span>(limitWidth, availableWidth - padding.right - padding.left));
    limitHeight = ClampToLong(std::min<Span>(limitHeight, remaining));
    SIZE size = child->EstimateSize(SIZE{limitWidth, limitHeight});

    // Height: sized, a percentage, or a share of what is left.
    if (size.cy == 0 && child->GetFixedHeightPercent() >= 1)
      size.cy = ClampToLong(child->GetFixedHeightPercent() * availableHeight / 100);
    if (size.cy == 0) {
      stretchIndex++;
      size.cy = ClampToLong(share);
      // The last stretching child takes the remainder, so rounding is absorbed there. With 501
      // available and two stretchers, the first gets 250 and the last gets 251.
      if (stretchIndex == estimate.stretching)
        size.cy = ClampToLong(std::max<Span>(0, remaining - padding.bottom - fixedLeft));
      size.cy = std::max<LONG>(size.cy, child->GetMinHeight());
      size.cy = std::min<LONG>(size.cy, child->GetMaxHeight());
    } else {
      size.cy = std::max<LONG>(size.cy, child->GetMinHeight());
      size.cy = std::min<LONG>(size.cy, child->GetMaxHeight());
      // The height taken is removed from fixedLeft so the last stretching child does not reserve
      // it again.
      fixedLeft -= size.cy;
    }

    // Width: estimated, a percentage, or across the whole row.
    if (size.cx <= 0) {
      size.cx = 0;
      if (child->GetFixedWidth() == 0 && child->GetFixedWidthPercent() >= 1)
        size.cx = ClampToLong(child->GetFixedWidthPercent() * availableWidth / 100);
      if (size.cx == 0) size.cx = ClampToLong(availableWidth - padding.right - padding.left);
    }
    size.cx = std::min<LONG>(limitWidth, size.cx);
    size.cx = std::max<LONG>(size.cx, child->GetMinWidth());

    // Horizontal place by the child alignment.
    Span left = 0;
    Span right = 0;
    if (m_iChildAlign == DT_CENTER) {
      Span x = (Span{rc.left} + rc.right) / 2;
      if (hbar != nullptr) x += hbar->GetScrollRange() / 2 - hbar->GetScrollPos();
      // Between 0 and 200, a child 101 wide gets left 50 and right 151; the odd pixel goes to the
      // right.
      left = x - size.cx / 2;
      right = x + size.cx - size.cx / 2;
    } else if (m_iChildAlign == DT_RIGHT) {
      Span x = rc.right;
      if (hbar != nullptr) x += Span{hbar->GetScrollRange()} - hbar->GetScrollPos();
      // Right alignment measures from the right edge, shifted by the unscrolled part of the scroll
      // range.
      left = x - size.cx - padding.right;
      right = x - padding.right;
    } else {
      Span x = rc.left;
      if (hbar != nullptr) x -= hbar->GetScrollPos();
      left = x + padding.left;
      right = x + padding.left + size.cx;
    }
    const RECT pos = {ClampToLong(left), ClampToLong(y + padding.top), ClampToLong(right),
                      ClampToLong(y + padding.top + size.cy)};
    if (calcOnly) {
      if (child == target) {
        *targetPos = pos;
        return true;
      }
    } else {
      child->SetPos(pos, false);
    }

    // y advances past the child, its paddings and the gap. remaining lost the top padding earlier,
    // so it now loses the rest.
    y += Span{size.cy} + m_iChildPadding + padding.top + padding.bottom;
    usedHeight += Span{size.cy} + padding.top + padding.bottom;
    remaining -= Span{size.cy} + m_iChildPadding + padding.bottom;
  }
  if (calcOnly) return false;
  // Gaps are added once here, and the content size goes to the scroll bars.
  usedHeight += Span{m_iChildPadding} * (estimate.count - 1);
  ProcessScrollBar(rc, ClampToLong(estimate.neededWidth), ClampToLong(usedHeight));
  return true;
}

// --- Separator ---

void CVerticalLayoutUI::SetSepHeight(int height)
{
  // Stored unscaled; GetSepHeight scales it. A positive value puts the strip on the bottom edge, a
  // negative one on the top edge.
  m_iSepHeight = height;
}

int CVerticalLayoutUI::GetSepHeight() const
{
  return ScaleValue(m_iSepHeight);
}

void CVerticalLayoutUI::SetSepImmMode(bool immediately)
{
  if (m_bImmMode == immediately) return;
  // Switching from preview to immediate mid-drag takes the control off the post-paint list, so the
  // preview stops.
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && !m_bImmMode && m_pManager != nullptr)
    m_pManager->RemovePostPaint(this);
  m_bImmMode = immediately;
}

bool CVerticalLayoutUI::IsSepImmMode() const
{
  return m_bImmMode;
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  if (name != nullptr && _wcsicmp(name, L"sepheight") == 0) SetSepHeight(AttributeValue::ToInt(value));
  else if (name != nullptr && _wcsicmp(name, L"sepimm") == 0) SetSepImmMode(AttributeValue::ToBool(value));
  else CContainerUI::SetAttribute(name, value);
}

RECT CVerticalLayoutUI::GetThumbRect(bool useNew) const
{
  const int sep = GetSepHeight();
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && useNew) {
    // With item bottom 100 and sep 6, the strip is 94 to 100. max keeps it inside an item shorter
    // than sep. During a drag with useNew, the dragged rectangle is used.
    if (sep >= 0) return RECT{m_rcNewPos.left, std::max(m_rcNewPos.bottom - sep, m_rcNewPos.top), m_rcNewPos.right,
                              m_rcNewPos.bottom};
    return RECT{m_rcNewPos.left, m_rcNewPos.top, m_rcNewPos.right, std::min(m_rcNewPos.top - sep, m_rcNewPos.bottom)};
  }
  if (sep >= 0)
    return RECT{m_rcItem.left, std::max(m_rcItem.bottom - sep, m_rcItem.top), m_rcItem.right, m_rcItem.bottom};
  return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.right, std::min(m_rcItem.top - sep, m_rcItem.bottom)};
}

void CVerticalLayoutUI::DoEvent(TEventUI& event)
{
  if (m_iSepHeight != 0) {
    if (event.kind == EventButtonDown && IsEnabled()) {
      RECT thumb = GetThumbRect(false);
      // A press on the strip starts the drag. The new rectangle starts as the item, and preview
      // mode registers for post-paint.
      if (::PtInRect(&thumb, event.mousePoint)) {
        m_uButtonState |= UISTATE_CAPTURED;
        m_ptLastMouse = event.mousePoint;
        m_rcNewPos = m_rcItem;
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->AddPostPaint(this);
        return;
      }
    }
    if (event.kind == EventButtonUp) {
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~UISTATE_CAPTURED;
        // Release commits the dragged rectangle and asks the parent to lay out again.
        m_rcItem = m_rcNewPos;
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
        NeedParentUpdate();
        return;
      }
    }
    if (event.kind == EventMouseMove) {
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        const LONG dy = event.mousePoint.y - m_ptLastMouse.y;
        m_ptLastMouse = event.mousePoint;
        RECT rc = m_rcNewPos;
        if (m_iSepHeight >= 0) {
          // A move that would pass the maximum or minimum height is ignored whole, though the
          // mouse position is still taken. For example, height 100, max 120 and dy +30 is ignored.
          if (dy > 0 && rc.bottom - rc.top + dy > GetMaxHeight()) return;
          if (dy < 0 && rc.bottom - rc.top + dy < GetMinHeight()) return;
          rc.bottom += dy;
        } else {
          if (dy < 0 && rc.bottom - rc.top - dy > GetMaxHeight()) return;
          if (dy > 0 && rc.bottom - rc.top - dy < GetMinHeight()) return;
          rc.top += dy;
        }
        RECT invalid = GetThumbRect(true);
        m_rcNewPos = rc;
        // The fixed height is stored unscaled, through ScaleBack, so layout at any DPI gives the
        // dragged size.
        m_cxyFixed.cy = m_pManager ? m_pManager->GetDPIObj()->ScaleBack(static_cast<int>(rc.bottom - rc.top))
                                   : rc.bottom - rc.top;
        if (m_bImmMode) {
          m_rcItem = m_rcNewPos;
          NeedParentUpdate();
        } else {
          // The old preview strip, the new one and the item's own strip are all invalidated so the
          // preview redraws cleanly.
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
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32645)));
        return;
      }
    }
  }
  CContainerUI::DoEvent(event);
}

void CVerticalLayoutUI::DoPostPaint(HDC hDC, const RECT&)
{
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && !m_bImmMode) {
    RECT thumb = GetThumbRect(true);
    // The strip is drawn at its dragged position over the painted window while a preview drag is
    // under way.
    CRenderEngine::DrawColor(hDC, thumb, 0xAA000000);
  }
}

}  // namespace SkinUI
