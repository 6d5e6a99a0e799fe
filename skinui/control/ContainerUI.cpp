// The container: ownership of children, the plain overlapping layout, float placement, hit testing
// and painting of children.
#include "skinui/control/ContainerUI.h"

#include "skinui/access/AccessEvents.h"

#include <algorithm>
#include <cwchar>

#include "skinui/control/ControlAttributes.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderClip.h"

namespace SkinUI {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI()
{
  // A container being destroyed deletes its children at once.
  m_bDelayedDestroy = false;
  // Delayed destroy is cleared first, so the DestroyChild calls inside RemoveAll delete each child
  // at once rather than passing it to the manager's delayed cleanup. Children are deleted only
  // when auto-destroy is set; otherwise they outlive the container.
  RemoveAll();
  // The scroll bars are not in m_items, so RemoveAll never reaches them. They are deleted here,
  // having been created with new by EnableOneScrollBar.
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

CControlUI* CContainerUI::CreateControl()
{
  // Each call returns a new heap object.
  return new CContainerUI;
}

LPCWSTR CContainerUI::GetClass() const
{
  return L"ContainerUI";
}

LPVOID CContainerUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr) {
    // Interface names are compared case-sensitively. A null name, or any other name, falls through
    // to the base control's lookup.
    if (wcscmp(name, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (wcscmp(name, L"Container") == 0) return static_cast<CContainerUI*>(this);
  }
  return CControlUI::GetInterface(name);
}

// --- Children ---

CControlUI* CContainerUI::GetItemAt(int index) const
{
  // A negative or too-large index gives null rather than reading outside the list, which lets
  // RemoveAt treat a bad index as a failed removal.
  if (index < 0 || index >= m_items.GetSize()) return nullptr;
  return static_cast<CControlUI*>(m_items[index]);
}

int CContainerUI::GetItemIndex(CControlUI* control) const
{
  return m_items.Find(control);
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index)
{
  const int current = m_items.Find(control);
  if (current < 0) return false;
  NeedUpdate();
  // The control is removed before it is inserted, so the index counts positions in the list
  // without it. For example, moving B to 3 in [A,B,C,D,E] gives [A,C,D,E] and then [A,C,D,B,E].
  m_items.Remove(current);
  return m_items.InsertAt(index, control);
}

int CContainerUI::GetCount() const
{
  return m_items.GetSize();
}

bool CContainerUI::Add(CControlUI* control)
{
  // A null control is refused before anything is initialised or laid out.
  if (control == nullptr) return false;
  // With a manager present, the control is initialised with this container as its parent before it
  // joins the list.
  if (m_pManager != nullptr) m_pManager->InitControls(control, this);
  if (IsVisible()) NeedUpdate();
  // A child moved here from a hidden container is shown again, and one moved into a hidden one hides.
  control->SetInternVisible(IsVisible());
  if (!m_items.Add(control)) return false;
  // Accessibility is told of the new child at its final index, which is the last slot.
  CAccessUI::RaiseChild(this, control, m_items.GetSize() - 1, true);
  return true;
}

bool CContainerUI::AddAt(CControlUI* control, int index)
{
  if (control == nullptr) return false;
  if (m_pManager != nullptr) m_pManager->InitControls(control, this);
  if (IsVisible()) NeedUpdate();
  // A child moved here from a hidden container is shown again, and one moved into a hidden one hides.
  control->SetInternVisible(IsVisible());
  if (!m_items.InsertAt(index, control)) return false;
  // Accessibility receives the index passed in, the same one given to InsertAt.
  CAccessUI::RaiseChild(this, control, index, true);
  return true;
}

bool CContainerUI::AddAt(CControlUI* control, CControlUI* before)
{
  const int index = m_items.Find(before);
  // Fails when `before` is null or not a child. Otherwise the new control takes `before`'s index
  // and pushes `before` one place later.
  if (before == nullptr || index < 0) return false;
  return AddAt(control, index);
}

void CContainerUI::DestroyChild(CControlUI* control)
{
  // With delayed destroy and a manager, the child is handed to the manager's delayed cleanup and
  // outlives the current call. Without a manager it is deleted at once, even if delayed destroy is
  // set.
  if (m_bDelayedDestroy && m_pManager != nullptr) m_pManager->AddDelayedCleanup(control);
  else delete control;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy)
{
  const int index = m_items.Find(control);
  // Null or a control that is not a child returns false, and nothing is relaid out or destroyed.
  if (control == nullptr || index < 0) return false;
  NeedUpdate();
  // Out of the list first: deleting the child must not find it among the children.
  m_items.Remove(index);
  // Accessibility is told of the removal with the index the child had before it left the list.
  CAccessUI::RaiseChild(this, control, index, false);
  // doNotDestroy hands the child back to the caller alive. Otherwise only an auto-destroy
  // container destroys it.
  if (!doNotDestroy && m_bAutoDestroy) DestroyChild(control);
  return true;
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy)
{
  CControlUI* control = GetItemAt(index);
  return control != nullptr && Remove(control, doNotDestroy);
}

void CContainerUI::RemoveAll()
{
  // The list is copied and then emptied before any child is destroyed, so a child being deleted
  // finds an already empty container.
  CStdPtrArray children(m_items);
  m_items.Empty();
  // Removals are announced from the last index down to 0. This matches removing children one at a
  // time from the end, where each announced index is still valid.
  for (int i = children.GetSize() - 1; i >= 0; --i)
    CAccessUI::RaiseChild(this, static_cast<CControlUI*>(children[i]), i, false);
  if (m_bAutoDestroy) {
    // Destruction runs in the original order, after every accessibility event has been raised.
    for (int i = 0; i < children.GetSize(); ++i) DestroyChild(static_cast<CControlUI*>(children[i]));
  }
  NeedUpdate();
}

// --- Settings ---

RECT CContainerUI::GetInset() const
{
  // m_rcInset holds the unscaled value and is scaled on every read. Layout code that reads
  // m_rcInset directly uses the raw value.
  return ScaleValue(m_rcInset);
}

void CContainerUI::SetInset(RECT inset)
{
  // Stored as given, unscaled. A relayout is requested so the content rectangle follows.
  m_rcInset = inset;
  NeedUpdate();
}

int CContainerUI::GetChildPadding() const
{
  // m_iChildPadding is also kept unscaled and scaled only on read.
  return ScaleValue(m_iChildPadding);
}

void CContainerUI::SetChildPadding(int padding)
{
  m_iChildPadding = padding;
  NeedUpdate();
}

UINT CContainerUI::GetChildAlign() const
{
  // Holds a DT_ horizontal flag set here or by the childalign attribute.
  return m_iChildAlign;
}

void CContainerUI::SetChildAlign(UINT align)
{
  m_iChildAlign = align;
  NeedUpdate();
}

UINT CContainerUI::GetChildVAlign() const
{
  return m_iChildVAlign;
}

void CContainerUI::SetChildVAlign(UINT align)
{
  m_iChildVAlign = align;
  NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const
{
  return m_bAutoDestroy;
}

void CContainerUI::SetAutoDestroy(bool autoDestroy)
{
  // Only read when children are removed, so no relayout is needed. It takes effect at the next
  // Remove or RemoveAll.
  m_bAutoDestroy = autoDestroy;
}

bool CContainerUI::IsDelayedDestroy() const
{
  return m_bDelayedDestroy;
}

void CContainerUI::SetDelayedDestroy(bool delayed)
{
  // Read by DestroyChild at later removals. The destructor clears it, so children are always
  // deleted directly there.
  m_bDelayedDestroy = delayed;
}

bool CContainerUI::IsMouseChildEnabled() const
{
  return m_bMouseChildEnabled;
}

void CContainerUI::SetMouseChildEnabled(bool enable)
{
  // Read by FindControl. When false, hit tests never descend into the children, but non-hit-test
  // searches still do.
  m_bMouseChildEnabled = enable;
}

int CContainerUI::FindSelectable(int, bool) const
{
  // Only list items are selectable, and this framework has no lists.
  return -1;
}

// --- State spread to the children ---

void CContainerUI::SetVisible(bool visible)
{
  // An unchanged state returns early, so the children are not told again.
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  // Each child is given the container's IsVisible() result rather than the argument, so children
  // follow whatever the base control decided.
  for (int i = 0; i < m_items.GetSize(); ++i) static_cast<CControlUI*>(m_items[i])->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible)
{
  // Unlike SetVisible there is no early return: each call is passed down to every child.
  CControlUI::SetInternVisible(visible);
  for (int i = 0; i < m_items.GetSize(); ++i) static_cast<CControlUI*>(m_items[i])->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enable)
{
  if (m_bEnabled == enable) return;
  // The flag is set directly and then pushed to every child. Enabling a container therefore also
  // enables children that were disabled on their own.
  m_bEnabled = enable;
  for (int i = 0; i < m_items.GetSize(); ++i) static_cast<CControlUI*>(m_items[i])->SetEnabled(enable);
  // Only a repaint follows, because enablement does not change the layout.
  Invalidate();
}

void CContainerUI::SetMouseEnabled(bool enable)
{
  // The scroll bars follow the container's mouse enablement; the children keep their own.
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetMouseEnabled(enable);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetMouseEnabled(enable);
  CControlUI::SetMouseEnabled(enable);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
  // Children and scroll bars get this container as their parent. Only the container itself takes
  // the parent passed in.
  for (int i = 0; i < m_items.GetSize(); ++i) static_cast<CControlUI*>(m_items[i])->SetManager(manager, this, init);
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetManager(manager, this, init);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

// --- Geometry ---

RECT CContainerUI::ContentRect() const
{
  // Insets and positions may be as large as an int holds: the sums saturate.
  using Span = long long;
  // Starts from the item rectangle less the raw, unscaled inset. With a vertical bar, the
  // rectangle grows to the full scrolled extent. For example, with an inner area 0..100 tall,
  // range 50 and position 20, top becomes -20 and bottom becomes 130, a height of 150 = 100 + 50.
  RECT rc = DeflatedRect(m_rcItem, m_rcInset);
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    const Span position = m_pVerticalScrollBar->GetScrollPos();
    rc.top = ClampToLong(rc.top - position);
    rc.bottom = ClampToLong(rc.bottom - position + m_pVerticalScrollBar->GetScrollRange());
    // The bar's width is taken from the right edge, so content never sits under the vertical bar.
    rc.right = ClampToLong(Span{rc.right} - m_pVerticalScrollBar->GetFixedWidth());
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    const Span position = m_pHorizontalScrollBar->GetScrollPos();
    rc.left = ClampToLong(rc.left - position);
    rc.right = ClampToLong(rc.right - position + m_pHorizontalScrollBar->GetScrollRange());
    rc.bottom = ClampToLong(Span{rc.bottom} - m_pHorizontalScrollBar->GetFixedHeight());
  }
  return rc;
}

RECT CContainerUI::InnerRect(bool scaledInset) const
{
  // Unlike ContentRect, this gives the visible area inside the inset and bars, unshifted by
  // scrolling. Painting asks for the scaled inset and hit testing for the raw one.
  RECT inset = scaledInset ? GetInset() : m_rcInset;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
    inset.right = ClampToLong(static_cast<long long>(inset.right) + m_pVerticalScrollBar->GetFixedWidth());
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
    inset.bottom = ClampToLong(static_cast<long long>(inset.bottom) + m_pHorizontalScrollBar->GetFixedHeight());
  return DeflatedRect(m_rcItem, inset);
}

RECT CContainerUI::GetClientPos() const
{
  // Reports the full scrolled content rectangle, not only its visible part.
  return ContentRect();
}

namespace {

// A child of a plain container: at the content's top-left corner, the content's size held to the
// child's limits. The content may span more than an int: the extents saturate.
RECT PlacedInContent(const RECT& content, CControlUI* child)
{
  using Span = long long;
  Span width = Span{content.right} - content.left;
  // The width is held to [min, max], with max applied last, so max wins if min exceeds it. For
  // example, content 300 wide with a max of 200 gives 200.
  width = std::min<Span>(std::max<Span>(width, child->GetMinWidth()), child->GetMaxWidth());
  Span height = Span{content.bottom} - content.top;
  height = std::min<Span>(std::max<Span>(height, child->GetMinHeight()), child->GetMaxHeight());
  // Every non-float child gets the same top-left corner, so children of a plain container overlap.
  return RECT{content.left, content.top, ClampToLong(content.left + width), ClampToLong(content.top + height)};
}

}  // namespace

void CContainerUI::SetPos(RECT rc, bool needInvalidate)
{
  // The base SetPos runs first so that m_rcItem is current before ContentRect and the float
  // placement read it.
  CControlUI::SetPos(rc, needInvalidate);
  if (m_items.IsEmpty()) return;

  const RECT content = ContentRect();
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    // Hidden children keep their old position until they are shown and laid out again.
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      // Float children are placed against the item rectangle, not the content, so scrolling does
      // not move them here.
      SetFloatPos(i);
      continue;
    }
    // Children are placed without invalidating themselves.
    child->SetPos(PlacedInContent(content, child), false);
  }
}

void CContainerUI::Move(SIZE offset, bool needInvalidate)
{
  // Hidden children and hidden bars are not moved. They are only repositioned by the next SetPos.
  CControlUI::Move(offset, needInvalidate);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (child->IsVisible()) child->Move(offset, false);
  }
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->Move(offset, false);
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
    m_pHorizontalScrollBar->Move(offset, false);
}

bool CContainerUI::CalcPos(CControlUI* child, RECT& rc)
{
  const RECT content = ContentRect();
  // Returns false for a control that is not a child or that floats. Otherwise rc gets the same
  // rectangle SetPos would give.
  if (m_items.Find(child) < 0 || child->IsFloat()) return false;
  rc = PlacedInContent(content, child);
  return true;
}

void CContainerUI::SetFloatPos(int index)
{
  auto* child = GetItemAt(index);
  // Only a visible float child is placed; any other index is ignored.
  if (child == nullptr || !child->IsVisible() || !child->IsFloat()) return;

  // Positions and sizes may each be as large as an int holds: the sums are taken in 64 bits and the
  // rectangle saturates.
  using Span = long long;
  const Span W = Span{m_rcItem.right} - m_rcItem.left;
  const Span H = Span{m_rcItem.bottom} - m_rcItem.top;
  const SIZE xy = child->GetFixedXY();
  const Span w = child->GetFixedWidth();
  const Span h = child->GetFixedHeight();
  const UINT align = child->GetFloatAlign();
  const TPercentInfo percent = child->GetFloatPercent();
  Span left = 0, top = 0, right = 0, bottom = 0;

  // There are three modes, tried in order: alignment flags, then percentages, then fixed position.
  // Alignment wins whenever any flag is set.
  if (align != 0) {
    // Aligned: centre or right (bottom) ignore the fixed position.
    const Span dx = (align & DT_CENTER) ? (W - w) / 2 : (align & DT_RIGHT) ? W - w : xy.cx;
    const Span dy = (align & DT_VCENTER) ? (H - h) / 2 : (align & DT_BOTTOM) ? H - h : xy.cy;
    left = m_rcItem.left + dx;
    top = m_rcItem.top + dy;
    right = left + w;
    bottom = top + h;
  } else if (percent.left != 0 || percent.top != 0 || percent.right != 0 || percent.bottom != 0) {
    // Each edge is a fraction of the container's size plus the fixed offset, truncated toward
    // zero. For example, W=200, left 0.25 and cx 10 give left = item.left + 60. The right and
    // bottom edges also add the fixed size.
    left = m_rcItem.left + static_cast<Span>(W * percent.left) + xy.cx;
    top = m_rcItem.top + static_cast<Span>(H * percent.top) + xy.cy;
    right = m_rcItem.left + static_cast<Span>(W * percent.right) + w + xy.cx;
    bottom = m_rcItem.top + static_cast<Span>(H * percent.bottom) + h + xy.cy;
  } else {
    left = m_rcItem.left + Span{xy.cx};
    top = m_rcItem.top + Span{xy.cy};
    right = left + w;
    bottom = top + h;
    const POINT position = child->GetFloatPosition();
    // A float position is a percentage of the container and applies only when the fixed x is 0.
    // For example, x=50 with W=200 puts left at item.left + 100.
    if (position.x != 0 && xy.cx == 0) {
      left = m_rcItem.left + position.x * W / 100;
      right = left + w;
    }
    if (position.y != 0 && xy.cy == 0) {
      top = m_rcItem.top + position.y * H / 100;
      bottom = top + h;
    }
    // Percentage sizes apply only when the fixed size is 0, and are measured from the edge already
    // chosen.
    if (child->GetFixedWidthPercent() != 0 && w == 0) right = left + child->GetFixedWidthPercent() * W / 100;
    if (child->GetFixedHeightPercent() != 0 && h == 0) bottom = top + child->GetFixedHeightPercent() * H / 100;
  }
  // Each edge saturates to a LONG, and the child is placed without invalidating itself.
  child->SetPos(RECT{ClampToLong(left), ClampToLong(top), ClampToLong(right), ClampToLong(bottom)}, false);
}

SIZE CContainerUI::EstimateSize(SIZE available)
{
  // While a show or hide animation runs, or the pane is hidden, the current animated size is
  // reported instead of a measured one.
  if (IsAnimationRunning(PANE_ANIMATION_SHOW) || IsAnimationRunning(PANE_ANIMATION_HIDE) || !m_bPaneVisible)
    return m_szAnimationCurrent;
  // Without auto-calculated width or height, the base control's estimate is used.
  if (!m_bAutoCalcWidth && !m_bAutoCalcHeight) return CControlUI::EstimateSize(available);

  // Sums of many sizes, paddings and insets are taken in 64 bits and saturate.
  long long totalWidth = 0;
  long long totalHeight = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    const SIZE size = child->EstimateSize(available);
    const RECT padding = child->GetPadding();
    // Both sums run over every visible child, as if children were stacked along both axes at once.
    totalWidth += static_cast<long long>(size.cx) + padding.left + padding.right;
    totalHeight += static_cast<long long>(size.cy) + padding.top + padding.bottom;
  }
  // Gaps count every child, visible or not: three children give two paddings.
  const long long gaps = m_items.GetSize() > 1 ? m_items.GetSize() - 1 : 0;
  SIZE result = {0, 0};
  if (m_bAutoCalcWidth)
    result.cx = ClampToLong(totalWidth + m_rcInset.left + m_rcInset.right + m_iChildPadding * gaps);
  if (m_bAutoCalcHeight)
    result.cy = ClampToLong(totalHeight + m_rcInset.top + m_rcInset.bottom + m_iChildPadding * gaps);
  return result;
}

// --- Hit testing ---

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags)
{
  if ((flags & FindVisible) != 0 && !IsVisible()) return nullptr;
  if ((flags & FindEnabled) != 0 && !IsEnabled()) return nullptr;
  const bool hitTest = (flags & FindHitTest) != 0;
  // In hit tests, data points to a POINT. A point outside the item rectangle ends the search
  // before any child is tried.
  if (hitTest && !::PtInRect(&m_rcItem, *static_cast<const POINT*>(data))) return nullptr;
  // An update test stops with null as soon as proc accepts the container itself.
  if ((flags & FindUpdateTest) != 0 && proc(this, data) != nullptr) return nullptr;

  if ((flags & FindMeFirst) != 0) {
    // MeFirst tries the container before its children. In a hit test this happens only when the
    // container takes the mouse.
    if (!hitTest || IsMouseEnabled()) {
      CControlUI* result = proc(this, data);
      if (result != nullptr) return result;
    }
  }

  if (!hitTest || IsMouseEnabled()) {
    // The scroll bars are searched before the children, so a bar wins over any child lying under
    // it.
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
      if (bar == nullptr) continue;
      CControlUI* result = bar->FindControl(proc, data, flags);
      if (result != nullptr) return result;
    }
  }

  // In hit tests, children are searched only when mouse-child is enabled.
  if (!hitTest || m_bMouseChildEnabled) {
    const RECT content = InnerRect(false);

    const int count = m_items.GetSize();
    // TopFirst walks from the last child down. DoPaint draws in list order, so the last child is
    // the one drawn on top.
    const bool topFirst = (flags & FindTopFirst) != 0;
    for (int n = 0; n < count; ++n) {
      auto* child = static_cast<CControlUI*>(m_items[topFirst ? count - 1 - n : n]);
      CControlUI* result = child->FindControl(proc, data, flags);
      if (result == nullptr) continue;
      if (!hitTest) return result;
      // A non-float hit must also fall inside the inner rectangle. Children scrolled under the
      // inset or the bars are then not hit, while floats may be hit anywhere.
      if (result->IsFloat() || ::PtInRect(&content, *static_cast<const POINT*>(data))) return result;
    }
  }

  // With MeFirst, the container was already tried above, so it is not tried again.
  if ((flags & FindMeFirst) != 0) return nullptr;
  if (hitTest && !IsMouseEnabled()) return nullptr;
  return proc(this, data);
}

// --- Painting ---

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl)
{
  RECT rcTemp = {0, 0, 0, 0};
  // Nothing of the container lies in the paint area. Returning true lets the caller's paint walk
  // go on.
  if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;

  CRenderClip clip;
  // Painting is clipped to the part of the item rectangle being repainted, for the rest of the
  // method.
  CRenderClip::GenerateClip(hDC, rcTemp, clip);
  CControlUI::DoPaint(hDC, rcPaint, stopControl);

  if (m_items.GetSize() > 0) {
    const RECT inner = InnerRect(true);
    // When the paint area misses the inner rectangle, only floats can show there, and each must
    // also overlap the container itself.
    if (!::IntersectRect(&rcTemp, &rcPaint, &inner)) {
      // Only floating children can show outside the inner rectangle.
      for (int i = 0; i < m_items.GetSize(); ++i) {
        auto* child = static_cast<CControlUI*>(m_items[i]);
        // Reaching stopControl returns false, which stops the whole paint walk at that control.
        // Earlier children are already drawn.
        if (child == stopControl) return false;
        if (!child->IsVisible() || !child->IsFloat()) continue;
        RECT childPos = child->GetPos();
        if (!::IntersectRect(&rcTemp, &rcPaint, &childPos)) continue;
        if (!::IntersectRect(&rcTemp, &m_rcItem, &childPos)) continue;
        if (!child->Paint(hDC, rcPaint, stopControl)) return false;
      }
    } else {
      CRenderClip childClip;
      // A second clip limits non-float children to the inner rectangle within the paint area.
      CRenderClip::GenerateClip(hDC, rcTemp, childClip);
      for (int i = 0; i < m_items.GetSize(); ++i) {
        auto* child = static_cast<CControlUI*>(m_items[i]);
        if (child == stopControl) return false;
        if (!child->IsVisible()) continue;
        RECT childPos = child->GetPos();
        if (!::IntersectRect(&rcTemp, &rcPaint, &childPos)) continue;
        if (child->IsFloat()) {
          if (!::IntersectRect(&rcTemp, &m_rcItem, &childPos)) continue;
          CRenderClip::UseOldClipBegin(hDC, childClip);
          // The result is kept so that UseOldClipEnd still runs before a stop is returned.
          const bool goOn = child->Paint(hDC, rcPaint, stopControl);
          CRenderClip::UseOldClipEnd(hDC, childClip);
          if (!goOn) return false;
        } else {
          // Non-floats are painted only where they overlap the visible inner rectangle.
          if (!::IntersectRect(&rcTemp, &inner, &childPos)) continue;
          if (!child->Paint(hDC, rcPaint, stopControl)) return false;
        }
      }
    }
  }

  // The scroll bars are painted last, over the children. They too can be the stop control.
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
    if (bar == nullptr || !bar->IsVisible()) continue;
    if (bar == stopControl) return false;
    RECT barPos = bar->GetPos();
    if (!::IntersectRect(&rcTemp, &rcPaint, &barPos)) continue;
    if (!bar->Paint(hDC, rcPaint, stopControl)) return false;
  }
  return true;
}

// --- Attributes ---

void CContainerUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  using namespace AttributeValue;
  // A null name is ignored, and a null value is treated as empty text.
  if (name == nullptr) return;
  if (value == nullptr) value = L"";
  if (_wcsicmp(name, L"inset") == 0) {
    SetInset(ToRect(value));
  } else if (_wcsicmp(name, L"mousechild") == 0) {
    SetMouseChildEnabled(ToBool(value));
  } else if (_wcsicmp(name, L"vscrollbar") == 0) {
    // Setting the vertical bar keeps the horizontal one as it is, and the reverse holds at
    // hscrollbar.
    EnableScrollBar(ToBool(value), m_pHorizontalScrollBar != nullptr);
  } else if (_wcsicmp(name, L"vscrollbarstyle") == 0) {
    // The style is stored and applied now only if the bar exists. A name known to the manager as a
    // style is expanded; otherwise the value itself is used as an attribute list.
    m_sVerticalScrollBarStyle = value;
    if (m_pVerticalScrollBar != nullptr) {
      LPCWSTR style = m_pManager ? m_pManager->GetStyle(value) : nullptr;
      m_pVerticalScrollBar->ApplyAttributeList(style ? style : value);
    }
  } else if (_wcsicmp(name, L"hscrollbar") == 0) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, ToBool(value));
  } else if (_wcsicmp(name, L"hscrollbarstyle") == 0) {
    m_sHorizontalScrollBarStyle = value;
    if (m_pHorizontalScrollBar != nullptr) {
      LPCWSTR style = m_pManager ? m_pManager->GetStyle(value) : nullptr;
      m_pHorizontalScrollBar->ApplyAttributeList(style ? style : value);
    }
  } else if (_wcsicmp(name, L"childpadding") == 0) {
    SetChildPadding(ToInt(value));
  } else if (wcscmp(name, L"childalign") == 0) {
    // Names and values of the two alignments are case-sensitive words.
    if (wcscmp(value, L"left") == 0) m_iChildAlign = DT_LEFT;
    else if (wcscmp(value, L"center") == 0) m_iChildAlign = DT_CENTER;
    else if (wcscmp(value, L"right") == 0) m_iChildAlign = DT_RIGHT;
  } else if (wcscmp(name, L"childvalign") == 0) {
    // An unknown word leaves the alignment unchanged. These branches set the field directly, so
    // unlike SetChildVAlign no relayout is requested.
    if (wcscmp(value, L"top") == 0) m_iChildVAlign = DT_TOP;
    else if (wcscmp(value, L"vcenter") == 0) m_iChildVAlign = DT_VCENTER;
    else if (wcscmp(value, L"bottom") == 0) m_iChildVAlign = DT_BOTTOM;
  } else if (_wcsicmp(name, L"scrollstepsize") == 0) {
    // A value of 0 or below is ignored by SetScrollStepSize, keeping the previous step.
    SetScrollStepSize(ToInt(value));
  } else {
    // Any other name is left to the base control's attributes.
    CControlUI::SetAttribute(name, value);
  }
}

// --- Named controls below the container ---

CControlUI* CContainerUI::FindSubControl(LPCWSTR subControlName)
{
  // Without a manager there is nothing to search, and null is returned.
  return m_pManager ? m_pManager->FindSubControlByName(this, subControlName) : nullptr;
}

CUIString CContainerUI::GetSubControlText(LPCWSTR subControlName)
{
  CControlUI* control = FindSubControl(subControlName);
  // A missing control gives empty text.
  return control ? control->GetText() : CUIString();
}

bool CContainerUI::SetSubControlText(LPCWSTR subControlName, LPCWSTR text)
{
  CControlUI* control = FindSubControl(subControlName);
  // Returns false when no control has the name, and nothing is changed.
  if (control == nullptr) return false;
  control->SetText(text);
  return true;
}

int CContainerUI::GetSubControlFixedHeight(LPCWSTR subControlName)
{
  CControlUI* control = FindSubControl(subControlName);
  // A missing control gives -1, so it is not confused with a fixed height of 0.
  return control ? control->GetFixedHeight() : -1;
}

bool CContainerUI::SetSubControlFixedHeight(LPCWSTR subControlName, int height)
{
  CControlUI* control = FindSubControl(subControlName);
  if (control == nullptr) return false;
  control->SetFixedHeight(height);
  return true;
}

int CContainerUI::GetSubControlFixedWdith(LPCWSTR subControlName)
{
  CControlUI* control = FindSubControl(subControlName);
  // As with the height, -1 means that no control has the name.
  return control ? control->GetFixedWidth() : -1;
}

bool CContainerUI::SetSubControlFixedWdith(LPCWSTR subControlName, int width)
{
  CControlUI* control = FindSubControl(subControlName);
  if (control == nullptr) return false;
  control->SetFixedWidth(width);
  return true;
}

CUIString CContainerUI::GetSubControlUserData(LPCWSTR subControlName)
{
  CControlUI* control = FindSubControl(subControlName);
  // A missing control gives empty user data.
  return control ? control->GetUserData() : CUIString();
}

bool CContainerUI::SetSubControlUserData(LPCWSTR subControlName, LPCWSTR text)
{
  CControlUI* control = FindSubControl(subControlName);
  // Returns false, changing nothing, when the name matches no control.
  if (control == nullptr) return false;
  control->SetUserData(text);
  return true;
}

}  // namespace SkinUI
