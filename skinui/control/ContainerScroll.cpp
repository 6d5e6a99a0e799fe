// Scrolling of a container: its scroll bars, scroll steps and the keys and wheel that move them.
#include "skinui/control/ContainerUI.h"

#include <algorithm>
#include <cstdlib>

#include "skinui/control/ScrollBarUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

SIZE CContainerUI::GetScrollPos() const
{
  SIZE pos = {0, 0};
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
    pos.cy = m_pVerticalScrollBar->GetScrollPos();
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
    pos.cx = m_pHorizontalScrollBar->GetScrollPos();
  return pos;
}

SIZE CContainerUI::GetScrollRange() const
{
  SIZE range = {0, 0};
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
    range.cy = m_pVerticalScrollBar->GetScrollRange();
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
    range.cx = m_pHorizontalScrollBar->GetScrollRange();
  return range;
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
    const int line = std::max(1, m_pVerticalScrollBar->GetLineSize());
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

int DefaultLineStep(CPaintManagerUI* manager)
{
  return manager ? manager->GetDefaultFontInfo()->tm.tmHeight + 8 : 8;
}

}  // namespace

void CContainerUI::LineUp()
{
  int step = GetScrollStepSize();
  if (step == 0) step = DefaultLineStep(m_pManager);
  SIZE pos = GetScrollPos();
  pos.cy -= step;
  SetScrollPos(pos);
}

void CContainerUI::LineDown()
{
  int step = GetScrollStepSize();
  if (step == 0) step = DefaultLineStep(m_pManager);
  SIZE pos = GetScrollPos();
  pos.cy += step;
  SetScrollPos(pos);
}

namespace {

// What a page scrolls: the content's extent along the axis, less the bar that crosses it. Item and
// inset may be as large as an int holds, so the extent is taken in 64 bits.
long long PageExtent(const RECT& item, const RECT& inset, CScrollBarUI* crossingBar, bool vertical)
{
  long long page = vertical ? static_cast<long long>(item.bottom) - item.top - inset.top - inset.bottom
                            : static_cast<long long>(item.right) - item.left - inset.left - inset.right;
  if (crossingBar != nullptr && crossingBar->IsVisible())
    page -= vertical ? crossingBar->GetFixedHeight() : crossingBar->GetFixedWidth();
  return page;
}

}  // namespace

void CContainerUI::PageUp()
{
  SIZE pos = GetScrollPos();
  pos.cy = ClampToLong(pos.cy - PageExtent(m_rcItem, m_rcInset, m_pHorizontalScrollBar, true));
  SetScrollPos(pos);
}

void CContainerUI::PageDown()
{
  SIZE pos = GetScrollPos();
  pos.cy = ClampToLong(pos.cy + PageExtent(m_rcItem, m_rcInset, m_pHorizontalScrollBar, true));
  SetScrollPos(pos);
}

void CContainerUI::HomeUp()
{
  SIZE pos = GetScrollPos();
  pos.cy = 0;
  SetScrollPos(pos);
}

void CContainerUI::EndDown()
{
  SIZE pos = GetScrollPos();
  pos.cy = GetScrollRange().cy;
  SetScrollPos(pos);
}

void CContainerUI::LineLeft()
{
  const int step = GetScrollStepSize() != 0 ? GetScrollStepSize() : 8;
  SIZE pos = GetScrollPos();
  pos.cx -= step;
  SetScrollPos(pos);
}

void CContainerUI::LineRight()
{
  const int step = GetScrollStepSize() != 0 ? GetScrollStepSize() : 8;
  SIZE pos = GetScrollPos();
  pos.cx += step;
  SetScrollPos(pos);
}

void CContainerUI::PageLeft()
{
  SIZE pos = GetScrollPos();
  pos.cx = ClampToLong(pos.cx - PageExtent(m_rcItem, m_rcInset, m_pVerticalScrollBar, false));
  SetScrollPos(pos);
}

void CContainerUI::PageRight()
{
  SIZE pos = GetScrollPos();
  pos.cx = ClampToLong(pos.cx + PageExtent(m_rcItem, m_rcInset, m_pVerticalScrollBar, false));
  SetScrollPos(pos);
}

void CContainerUI::HomeLeft()
{
  SIZE pos = GetScrollPos();
  pos.cx = 0;
  SetScrollPos(pos);
}

void CContainerUI::EndRight()
{
  SIZE pos = GetScrollPos();
  pos.cx = GetScrollRange().cx;
  SetScrollPos(pos);
}

void CContainerUI::EnableScrollBar(bool enableVertical, bool enableHorizontal)
{
  if (enableVertical && m_pVerticalScrollBar == nullptr) {
    m_pVerticalScrollBar = new CScrollBarUI;
    m_pVerticalScrollBar->SetOwner(this);
    m_pVerticalScrollBar->SetManager(m_pManager, nullptr, false);
    if (m_pManager != nullptr) {
      LPCWSTR defaults = m_pManager->GetDefaultAttributeList(L"VScrollBar");
      if (defaults != nullptr) m_pVerticalScrollBar->ApplyAttributeList(defaults);
    }
  } else if (!enableVertical && m_pVerticalScrollBar != nullptr) {
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }

  if (enableHorizontal && m_pHorizontalScrollBar == nullptr) {
    m_pHorizontalScrollBar = new CScrollBarUI;
    m_pHorizontalScrollBar->SetHorizontal(true);
    m_pHorizontalScrollBar->SetOwner(this);
    m_pHorizontalScrollBar->SetManager(m_pManager, nullptr, false);
    if (m_pManager != nullptr) {
      LPCWSTR defaults = m_pManager->GetDefaultAttributeList(L"HScrollBar");
      if (defaults != nullptr) m_pHorizontalScrollBar->ApplyAttributeList(defaults);
    }
  } else if (!enableHorizontal && m_pHorizontalScrollBar != nullptr) {
    delete m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
  }
  NeedUpdate();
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
  // Horizontal bar first, then the vertical one in the same way. Showing or hiding a bar changes
  // the content rectangle, so the container lays itself out again.
  if (m_pHorizontalScrollBar != nullptr) {
    const int over = ClampToLong(cxRequired - (static_cast<long long>(rc.right) - rc.left));
    if (over > 0 && !m_pHorizontalScrollBar->IsVisible()) {
      m_pHorizontalScrollBar->SetVisible(true);
      m_pHorizontalScrollBar->SetScrollRange(over);
      m_pHorizontalScrollBar->SetScrollPos(0);
      SetPos(m_rcItem, true);
    } else if (m_pHorizontalScrollBar->IsVisible()) {
      if (over <= 0) {
        m_pHorizontalScrollBar->SetVisible(false);
        m_pHorizontalScrollBar->SetScrollPos(0);
        m_pHorizontalScrollBar->SetScrollRange(0);
        SetPos(m_rcItem, true);
      } else {
        RECT bar = {rc.left, rc.bottom, rc.right, ClampToLong(static_cast<long long>(rc.bottom) + m_pHorizontalScrollBar->GetFixedHeight())};
        m_pHorizontalScrollBar->SetPos(bar, true);
        if (m_pHorizontalScrollBar->GetScrollRange() != over) {
          const int oldPos = m_pHorizontalScrollBar->GetScrollPos();
          m_pHorizontalScrollBar->SetScrollRange(::abs(over));
          if (m_pHorizontalScrollBar->GetScrollPos() < oldPos) SetPos(m_rcItem, true);
        }
      }
    }
  }

  if (m_pVerticalScrollBar != nullptr) {
    const int over = ClampToLong(cyRequired - (static_cast<long long>(rc.bottom) - rc.top));
    if (over > 0 && !m_pVerticalScrollBar->IsVisible()) {
      m_pVerticalScrollBar->SetVisible(true);
      m_pVerticalScrollBar->SetScrollRange(over);
      m_pVerticalScrollBar->SetScrollPos(0);
      SetPos(m_rcItem, true);
    } else if (m_pVerticalScrollBar->IsVisible()) {
      if (over <= 0) {
        m_pVerticalScrollBar->SetVisible(false);
        m_pVerticalScrollBar->SetScrollPos(0);
        m_pVerticalScrollBar->SetScrollRange(0);
        SetPos(m_rcItem, true);
      } else {
        RECT bar = {rc.right, rc.top, ClampToLong(static_cast<long long>(rc.right) + m_pVerticalScrollBar->GetFixedWidth()), rc.bottom};
        m_pVerticalScrollBar->SetPos(bar, true);
        if (m_pVerticalScrollBar->GetScrollRange() != over) {
          const int oldPos = m_pVerticalScrollBar->GetScrollPos();
          m_pVerticalScrollBar->SetScrollRange(::abs(over));
          if (m_pVerticalScrollBar->GetScrollPos() < oldPos) SetPos(m_rcItem, true);
        }
      }
    }
  }
}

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
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
    if (event.kind == EventKeyDown) {
      switch (event.key) {
        case VK_PRIOR: PageUp(); return;
        case VK_NEXT: PageDown(); return;
        case VK_END: EndDown(); return;
        case VK_HOME: HomeUp(); return;
        case VK_UP: LineUp(); return;
        case VK_DOWN: LineDown(); return;
        default: break;
      }
    } else if (event.kind == EventScrollWheel) {
      switch (LOWORD(event.wParam)) {
        case SB_LINEUP: LineUp(); return;
        case SB_LINEDOWN: LineDown(); return;
        default: break;
      }
    }
  } else if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible() &&
             m_pHorizontalScrollBar->IsEnabled()) {
    if (event.kind == EventKeyDown) {
      switch (event.key) {
        case VK_PRIOR: PageLeft(); return;
        case VK_NEXT: PageRight(); return;
        case VK_END: EndRight(); return;
        case VK_HOME: HomeLeft(); return;
        case VK_UP: LineLeft(); return;
        case VK_DOWN: LineRight(); return;
        default: break;
      }
    } else if (event.kind == EventScrollWheel) {
      switch (LOWORD(event.wParam)) {
        case SB_LINEUP: LineLeft(); return;
        case SB_LINEDOWN: LineRight(); return;
        default: break;
      }
    }
  }
  CControlUI::DoEvent(event);
}

}  // namespace SkinUI
