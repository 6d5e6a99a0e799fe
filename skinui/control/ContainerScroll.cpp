// Scrolling of a container: its scroll bars, scroll steps and the keys and wheel that move them.
#include "skinui/control/ContainerUI.h"

#include <algorithm>
#include <cstdlib>

#include "skinui/control/ScrollBarUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// A value of each bar as (horizontal, vertical); 0 for a missing or hidden bar.
SIZE OfVisibleBars(const CScrollBarUI* horizontal, const CScrollBarUI* vertical, int (CScrollBarUI::*value)() const)
{
  SIZE size = {0, 0};
  if (vertical != nullptr && vertical->IsVisible()) size.cy = (vertical->*value)();
  if (horizontal != nullptr && horizontal->IsVisible()) size.cx = (horizontal->*value)();
  return size;
}

}  // namespace

SIZE CContainerUI::GetScrollPos() const
{
  return OfVisibleBars(m_pHorizontalScrollBar, m_pVerticalScrollBar, &CScrollBarUI::GetScrollPos);
}

SIZE CContainerUI::GetScrollRange() const
{
  return OfVisibleBars(m_pHorizontalScrollBar, m_pVerticalScrollBar, &CScrollBarUI::GetScrollRange);
}

void CContainerUI::SetScrollPos(SIZE pos, bool notify)
{
  int dx = 0;
  int dy = 0;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    const int old = m_pVerticalScrollBar->GetScrollPos();
    m_pVerticalScrollBar->SetScrollPos(pos.cy);
    dy = m_pVerticalScrollBar->GetScrollPos() - old;
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    const int old = m_pHorizontalScrollBar->GetScrollPos();
    m_pHorizontalScrollBar->SetScrollPos(pos.cx);
    dx = m_pHorizontalScrollBar->GetScrollPos() - old;
  }
  if (dx == 0 && dy == 0) return;

  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    RECT rc = child->GetPos();
    ::OffsetRect(&rc, -dx, -dy);
    child->SetPos(rc, true);
  }
  Invalidate();

  if (notify && m_pVerticalScrollBar != nullptr && m_pManager != nullptr) {
    // The 1-based line at the top; a line size as large as an int holds must not wrap the sum.
    const long long line = std::max(1, m_pVerticalScrollBar->GetLineSize());
    const WPARAM lineNumber = static_cast<WPARAM>((m_pVerticalScrollBar->GetScrollPos() + line) / line);
    m_pManager->SendNotify(this, UINotify::Scroll, lineNumber);
  }
}

void CContainerUI::SetScrollStepSize(int size)
{
  if (size > 0) m_nScrollStepSize = size;
}

int CContainerUI::GetScrollStepSize() const
{
  return ScaleValue(m_nScrollStepSize);
}

namespace {

// Moves the scroll position along one axis by a step, keeping the other axis. Steps and pages may
// be as large as an int holds: the new position saturates instead of wrapping to the other end.
void ScrollBy(CContainerUI& container, bool vertical, long long step)
{
  SIZE pos = container.GetScrollPos();
  LONG& along = vertical ? pos.cy : pos.cx;
  along = ClampToLong(along + step);
  container.SetScrollPos(pos);
}

void ScrollTo(CContainerUI& container, bool vertical, int position)
{
  SIZE pos = container.GetScrollPos();
  (vertical ? pos.cy : pos.cx) = position;
  container.SetScrollPos(pos);
}

// A line: the step size, or by default the default font's height plus 8 vertically and 8
// horizontally.
long long LineStep(const CContainerUI& container, bool vertical)
{
  const int step = container.GetScrollStepSize();
  if (step != 0) return step;
  CPaintManagerUI* manager = container.GetManager();
  return vertical && manager != nullptr ? manager->GetDefaultFontInfo()->tm.tmHeight + 8 : 8;
}

// A page: the content's extent along the axis, less the bar that crosses it. Item and inset may be
// as large as an int holds, so the extent is taken in 64 bits.
long long PageExtent(const RECT& item, const RECT& inset, CScrollBarUI* crossingBar, bool vertical)
{
  long long page = vertical ? static_cast<long long>(item.bottom) - item.top - inset.top - inset.bottom
                            : static_cast<long long>(item.right) - item.left - inset.left - inset.right;
  if (crossingBar != nullptr && crossingBar->IsVisible())
    page -= vertical ? crossingBar->GetFixedHeight() : crossingBar->GetFixedWidth();
  return page;
}

}  // namespace

void CContainerUI::LineUp() { ScrollBy(*this, true, -LineStep(*this, true)); }
void CContainerUI::LineDown() { ScrollBy(*this, true, LineStep(*this, true)); }
void CContainerUI::HomeUp() { ScrollTo(*this, true, 0); }
void CContainerUI::EndDown() { ScrollTo(*this, true, GetScrollRange().cy); }
void CContainerUI::LineLeft() { ScrollBy(*this, false, -LineStep(*this, false)); }
void CContainerUI::LineRight() { ScrollBy(*this, false, LineStep(*this, false)); }
void CContainerUI::HomeLeft() { ScrollTo(*this, false, 0); }
void CContainerUI::EndRight() { ScrollTo(*this, false, GetScrollRange().cx); }

void CContainerUI::PageUp()
{
  ScrollBy(*this, true, -PageExtent(m_rcItem, m_rcInset, m_pHorizontalScrollBar, true));
}

void CContainerUI::PageDown()
{
  ScrollBy(*this, true, PageExtent(m_rcItem, m_rcInset, m_pHorizontalScrollBar, true));
}

void CContainerUI::PageLeft()
{
  ScrollBy(*this, false, -PageExtent(m_rcItem, m_rcInset, m_pVerticalScrollBar, false));
}

void CContainerUI::PageRight()
{
  ScrollBy(*this, false, PageExtent(m_rcItem, m_rcInset, m_pVerticalScrollBar, false));
}

void CContainerUI::EnableScrollBar(bool enableVertical, bool enableHorizontal)
{
  EnableOneScrollBar(m_pVerticalScrollBar, enableVertical, false);
  EnableOneScrollBar(m_pHorizontalScrollBar, enableHorizontal, true);
  NeedUpdate();
}

// Creates a missing bar owned by this container, with the manager's default attributes for its
// direction, or deletes one that is no longer wanted.
void CContainerUI::EnableOneScrollBar(CScrollBarUI*& bar, bool enable, bool horizontal)
{
  if (!enable) {
    delete bar;
    bar = nullptr;
    return;
  }
  if (bar != nullptr) return;
  bar = new CScrollBarUI;
  if (horizontal) bar->SetHorizontal(true);
  bar->SetOwner(this);
  bar->SetManager(m_pManager, nullptr, false);
  if (m_pManager != nullptr) {
    LPCWSTR defaults = m_pManager->GetDefaultAttributeList(horizontal ? L"HScrollBar" : L"VScrollBar");
    if (defaults != nullptr) bar->ApplyAttributeList(defaults);
  }
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const
{
  return m_pVerticalScrollBar;
}

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const
{
  return m_pHorizontalScrollBar;
}

void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired)
{
  // Horizontal bar first, then the vertical one in the same way.
  if (m_pHorizontalScrollBar != nullptr) {
    const int over = ClampToLong(cxRequired - (static_cast<long long>(rc.right) - rc.left));
    const LONG bottom = ClampToLong(static_cast<long long>(rc.bottom) + m_pHorizontalScrollBar->GetFixedHeight());
    FitScrollBar(m_pHorizontalScrollBar, over, RECT{rc.left, rc.bottom, rc.right, bottom});
  }
  if (m_pVerticalScrollBar != nullptr) {
    const int over = ClampToLong(cyRequired - (static_cast<long long>(rc.bottom) - rc.top));
    const LONG right = ClampToLong(static_cast<long long>(rc.right) + m_pVerticalScrollBar->GetFixedWidth());
    FitScrollBar(m_pVerticalScrollBar, over, RECT{rc.right, rc.top, right, rc.bottom});
  }
}

// Shows the bar when the content is `over` larger than the visible extent, hides it when the content
// fits, else places it and follows a changed range. Showing or hiding a bar changes the content
// rectangle, and a lowered position moves the content, so the container lays itself out again.
void CContainerUI::FitScrollBar(CScrollBarUI* bar, int over, const RECT& place)
{
  if (over > 0 && !bar->IsVisible()) {
    bar->SetVisible(true);
    bar->SetScrollRange(over);
    bar->SetScrollPos(0);
    SetPos(m_rcItem, true);
  } else if (bar->IsVisible()) {
    if (over <= 0) {
      bar->SetVisible(false);
      bar->SetScrollPos(0);
      bar->SetScrollRange(0);
      SetPos(m_rcItem, true);
    } else {
      bar->SetPos(place, true);
      if (bar->GetScrollRange() != over) {
        const int oldPos = bar->GetScrollPos();
        bar->SetScrollRange(::abs(over));
        if (bar->GetScrollPos() < oldPos) SetPos(m_rcItem, true);
      }
    }
  }
}

namespace {

using ScrollAction = void (CContainerUI::*)();

// What the scroll keys and the wheel do along one axis: back and forward by a line or a page, to the
// start and to the end.
struct ScrollActions {
  ScrollAction lineBack;
  ScrollAction lineForward;
  ScrollAction pageBack;
  ScrollAction pageForward;
  ScrollAction home;
  ScrollAction end;
};

constexpr ScrollActions kVerticalActions = {&CContainerUI::LineUp, &CContainerUI::LineDown, &CContainerUI::PageUp,
                                            &CContainerUI::PageDown, &CContainerUI::HomeUp, &CContainerUI::EndDown};
constexpr ScrollActions kHorizontalActions = {&CContainerUI::LineLeft, &CContainerUI::LineRight,
                                              &CContainerUI::PageLeft, &CContainerUI::PageRight,
                                              &CContainerUI::HomeLeft, &CContainerUI::EndRight};

bool IsUsable(const CScrollBarUI* bar)
{
  return bar != nullptr && bar->IsVisible() && bar->IsEnabled();
}

// The action of a scroll key or a wheel step, or null for any other event.
ScrollAction ScrollActionOf(const TEventUI& event, const ScrollActions& actions)
{
  if (event.kind == EventKeyDown) {
    switch (event.key) {
      case VK_PRIOR: return actions.pageBack;
      case VK_NEXT: return actions.pageForward;
      case VK_END: return actions.end;
      case VK_HOME: return actions.home;
      case VK_UP: return actions.lineBack;
      case VK_DOWN: return actions.lineForward;
      default: return nullptr;
    }
  }
  if (event.kind == EventScrollWheel) {
    switch (LOWORD(event.wParam)) {
      case SB_LINEUP: return actions.lineBack;
      case SB_LINEDOWN: return actions.lineForward;
      default: return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

void CContainerUI::DoEvent(TEventUI& event)
{
  if (!IsMouseEnabled() && event.kind > EventMouseFirst && event.kind < EventMouseLast) {
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
    else CControlUI::DoEvent(event);
    return;
  }
  if (event.kind == EventSetFocus) {
    m_bFocused = true;
    return;
  }
  if (event.kind == EventKillFocus) {
    m_bFocused = false;
    return;
  }
  // The keys and the wheel scroll vertically when the vertical bar can, else horizontally.
  const ScrollActions* actions = IsUsable(m_pVerticalScrollBar)     ? &kVerticalActions
                                 : IsUsable(m_pHorizontalScrollBar) ? &kHorizontalActions
                                                                    : nullptr;
  if (actions != nullptr) {
    if (const ScrollAction action = ScrollActionOf(event, *actions)) {
      (this->*action)();
      return;
    }
  }
  CControlUI::DoEvent(event);
}

}  // namespace SkinUI
