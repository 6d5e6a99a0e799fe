// The linear layout, written once over an axis: the two-pass placement of the children, and the
// separator grip that drags the layout's own extent.
#include "skinui/control/LinearLayoutUI.h"

#include <algorithm>
#include <cwchar>
#include <type_traits>

#include "skinui/control/ControlAttributes.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

namespace {

// Sizes, paddings and positions are summed in 64 bits: a skin may give any of them the largest int
// and many children add up. What reaches a rectangle is held in the int range.
using Span = long long;

// Where the children sit within a span.
enum class Placement { Start, Centre, End };

// The container's alignment words: childalign places along x, childvalign along y.
Placement AlongX(UINT align)
{
  return align == DT_CENTER ? Placement::Centre : align == DT_RIGHT ? Placement::End : Placement::Start;
}

Placement AlongY(UINT valign)
{
  return valign == DT_VCENTER ? Placement::Centre : valign == DT_BOTTOM ? Placement::End : Placement::Start;
}

// Reads rectangles, sizes, points and a child's settings along the layout's axis ("main") or across
// it ("cross"). This is the only place that knows whether a row or a column is being laid out. The
// layout passes know the axis at compile time (std::true_type for a row), so they are built once
// for rows and once for columns without asking at every step; the separator asks at run time.
template <class Horizontal>
class AxisOf {
public:
  explicit AxisOf(Horizontal horizontal) : m_horizontal(horizontal) {}
  bool IsHorizontal() const { return m_horizontal; }

  LONG MainStart(const RECT& rc) const { return m_horizontal ? rc.left : rc.top; }
  LONG MainEnd(const RECT& rc) const { return m_horizontal ? rc.right : rc.bottom; }
  LONG CrossStart(const RECT& rc) const { return m_horizontal ? rc.top : rc.left; }
  LONG CrossEnd(const RECT& rc) const { return m_horizontal ? rc.bottom : rc.right; }
  LONG& MainStart(RECT& rc) const { return m_horizontal ? rc.left : rc.top; }
  LONG& MainEnd(RECT& rc) const { return m_horizontal ? rc.right : rc.bottom; }
  RECT Rect(LONG mainStart, LONG crossStart, LONG mainEnd, LONG crossEnd) const
  {
    return m_horizontal ? RECT{mainStart, crossStart, mainEnd, crossEnd}
                        : RECT{crossStart, mainStart, crossEnd, mainEnd};
  }

  LONG& Main(SIZE& size) const { return m_horizontal ? size.cx : size.cy; }
  LONG& Cross(SIZE& size) const { return m_horizontal ? size.cy : size.cx; }
  SIZE Size(LONG main, LONG cross) const { return m_horizontal ? SIZE{main, cross} : SIZE{cross, main}; }
  LONG Main(const POINT& pt) const { return m_horizontal ? pt.x : pt.y; }

  int MainFixed(const CControlUI& c) const { return m_horizontal ? c.GetFixedWidth() : c.GetFixedHeight(); }
  int CrossFixed(const CControlUI& c) const { return m_horizontal ? c.GetFixedHeight() : c.GetFixedWidth(); }
  int MainMin(const CControlUI& c) const { return m_horizontal ? c.GetMinWidth() : c.GetMinHeight(); }
  int CrossMin(const CControlUI& c) const { return m_horizontal ? c.GetMinHeight() : c.GetMinWidth(); }
  int MainMax(const CControlUI& c) const { return m_horizontal ? c.GetMaxWidth() : c.GetMaxHeight(); }
  int CrossMax(const CControlUI& c) const { return m_horizontal ? c.GetMaxHeight() : c.GetMaxWidth(); }
  int MainPercent(const CControlUI& c) const
  {
    return m_horizontal ? c.GetFixedWidthPercent() : c.GetFixedHeightPercent();
  }
  int CrossPercent(const CControlUI& c) const
  {
    return m_horizontal ? c.GetFixedHeightPercent() : c.GetFixedWidthPercent();
  }
  // What a child may ask for: its fixed size, or its maximum when it has none.
  int MainLimit(const CControlUI& c) const { return MainFixed(c) < 1 ? MainMax(c) : MainFixed(c); }
  int CrossLimit(const CControlUI& c) const { return CrossFixed(c) < 1 ? CrossMax(c) : CrossFixed(c); }

  Placement MainPlacement(UINT align, UINT valign) const { return m_horizontal ? AlongX(align) : AlongY(valign); }
  Placement CrossPlacement(UINT align, UINT valign) const { return m_horizontal ? AlongY(valign) : AlongX(align); }

private:
  Horizontal m_horizontal;
};

using RowAxis = AxisOf<std::true_type>;
using ColumnAxis = AxisOf<std::false_type>;
using Axis = AxisOf<bool>;

// The space of one layout pass.
struct Frame {
  RECT rc;                  // the item less the inset and the visible scroll bars
  CScrollBarUI* mainBar;    // the visible bar that scrolls along the axis, or null
  CScrollBarUI* crossBar;   // the visible bar that scrolls across it, or null
  Span mainRoom;            // the room to share along the axis
  Span crossRoom;           // the room across it
};

bool TakesPart(CControlUI* child, bool calcOnly)
{
  return calcOnly ? (child->IsVisible() || child->IsPaneVisible()) : child->IsVisible();
}

// The flow of the children that are neither hidden nor floating. Pass 1 (Estimate, once per child)
// sizes each and counts the ones without a size along the axis; Start shares the rest among those;
// pass 2 (Place, once per child in the same order) gives each its rectangle.
template <class Axis>
class Flow {
public:
  Flow(const Axis& axis, const Frame& frame, int childPadding, UINT align, UINT valign)
      : m_axis(axis), m_frame(frame), m_childPadding(childPadding), m_mainPlacement(axis.MainPlacement(align, valign)),
        m_crossPlacement(axis.CrossPlacement(align, valign))
  {
  }

  void Estimate(CControlUI& child);
  void Start();
  RECT Place(CControlUI& child);
  // The extent of the placed children along the axis, and the largest one across it.
  Span UsedMain() const { return m_used + Span{m_childPadding} * (m_count - 1); }
  Span NeededCross() const { return m_neededCross; }

private:
  LONG MainSize(CControlUI& child, LONG estimated, LONG paddingEnd);
  LONG CrossSize(CControlUI& child, LONG estimated, int limit, LONG paddingStart, LONG paddingEnd) const;
  void CrossSpan(LONG size, LONG paddingStart, LONG paddingEnd, Span& start, Span& end) const;

  const Axis m_axis;
  const Frame& m_frame;
  // The child padding is used as stored, unscaled.
  const int m_childPadding;
  const Placement m_mainPlacement;
  const Placement m_crossPlacement;

  // Pass 1.
  int m_count = 0;          // laid-out children
  int m_stretching = 0;     // children without a size along the axis
  Span m_fixedTotal = 0;    // sizes and paddings of the sized children, paddings of the stretching ones
  Span m_neededCross = 0;   // the largest child across the axis, with its paddings
  // Pass 2.
  Span m_share = 0;         // the size of a stretching child
  Span m_position = 0;      // where the next child starts along the axis
  Span m_remaining = 0;     // the room left along the axis
  Span m_fixedLeft = 0;     // what the sized children not yet placed still take
  Span m_used = 0;          // the placed children along the axis, with their paddings
  int m_placed = 0;
  int m_stretchIndex = 0;
};

template <class Axis>
void Flow<Axis>::Estimate(CControlUI& child)
{
  const RECT padding = child.GetPadding();
  const Span crossPadding = Span{m_axis.CrossStart(padding)} + m_axis.CrossEnd(padding);
  const LONG mainLimit = ClampToLong(std::min<Span>(m_axis.MainLimit(child), m_frame.mainRoom));
  const LONG crossLimit = ClampToLong(std::min<Span>(m_axis.CrossLimit(child), m_frame.crossRoom - crossPadding));
  SIZE size = child.EstimateSize(m_axis.Size(mainLimit, crossLimit));
  LONG& main = m_axis.Main(size);
  LONG& cross = m_axis.Cross(size);
  if (main == 0 && m_axis.MainPercent(child) >= 1)
    main = ClampToLong(m_frame.mainRoom * m_axis.MainPercent(child) / 100);
  if (main == 0) {
    m_stretching++;
  } else {
    main = std::max<LONG>(main, m_axis.MainMin(child));
    main = std::min<LONG>(main, m_axis.MainMax(child));
  }
  m_fixedTotal += Span{main} + m_axis.MainStart(padding) + m_axis.MainEnd(padding);
  cross = std::max<LONG>(cross, 0);
  cross = std::max<LONG>(cross, m_axis.CrossMin(child));
  cross = std::min<LONG>(cross, m_axis.CrossMax(child));
  m_neededCross = std::max<Span>(m_neededCross, cross + crossPadding);
  m_count++;
}

// Shares what the sized children leave, and finds where the first child goes: scrolled, or placed by
// the alignment when nothing stretches.
template <class Axis>
void Flow<Axis>::Start()
{
  m_fixedTotal += Span{m_childPadding} * (m_count - 1);
  m_share = m_stretching > 0 ? std::max<Span>(0, (m_frame.mainRoom - m_fixedTotal) / m_stretching) : 0;
  const LONG start = m_axis.MainStart(m_frame.rc);
  m_position = start;
  if (m_frame.mainBar != nullptr) {
    m_position -= m_frame.mainBar->GetScrollPos();
  } else if (m_stretching == 0) {
    if (m_mainPlacement == Placement::Centre) m_position = start + (m_frame.mainRoom - m_fixedTotal) / 2;
    else if (m_mainPlacement == Placement::End) m_position = start + m_frame.mainRoom - m_fixedTotal;
  }
  m_remaining = m_frame.mainRoom;
  m_fixedLeft = m_fixedTotal;
}

template <class Axis>
RECT Flow<Axis>::Place(CControlUI& child)
{
  m_placed++;
  const RECT padding = child.GetPadding();
  const LONG mainPaddingStart = m_axis.MainStart(padding);
  const LONG mainPaddingEnd = m_axis.MainEnd(padding);
  const LONG crossPaddingStart = m_axis.CrossStart(padding);
  const LONG crossPaddingEnd = m_axis.CrossEnd(padding);
  m_remaining -= mainPaddingStart;
  m_fixedLeft -= Span{mainPaddingStart} + mainPaddingEnd;
  if (m_placed > 1) m_fixedLeft -= m_childPadding;

  const int mainLimit = ClampToLong(std::min<Span>(m_axis.MainLimit(child), m_remaining));
  const int crossLimit = ClampToLong(
      std::min<Span>(m_axis.CrossLimit(child), m_frame.crossRoom - crossPaddingEnd - crossPaddingStart));
  SIZE size = child.EstimateSize(m_axis.Size(mainLimit, crossLimit));
  const LONG main = MainSize(child, m_axis.Main(size), mainPaddingEnd);
  const LONG cross = CrossSize(child, m_axis.Cross(size), crossLimit, crossPaddingStart, crossPaddingEnd);

  Span crossStart = 0;
  Span crossEnd = 0;
  CrossSpan(cross, crossPaddingStart, crossPaddingEnd, crossStart, crossEnd);
  const RECT pos = m_axis.Rect(ClampToLong(m_position + mainPaddingStart), ClampToLong(crossStart),
                               ClampToLong(m_position + mainPaddingStart + main), ClampToLong(crossEnd));

  m_position += Span{main} + m_childPadding + mainPaddingStart + mainPaddingEnd;
  m_used += Span{main} + mainPaddingStart + mainPaddingEnd;
  m_remaining -= Span{main} + m_childPadding + mainPaddingEnd;
  return pos;
}

// Along the axis: the estimate, a percentage of the room, or a share of what is left; the last
// stretching child takes what the others left.
template <class Axis>
LONG Flow<Axis>::MainSize(CControlUI& child, LONG estimated, LONG paddingEnd)
{
  LONG size = estimated;
  if (size == 0 && m_axis.MainPercent(child) >= 1)
    size = ClampToLong(m_axis.MainPercent(child) * m_frame.mainRoom / 100);
  if (size == 0) {
    m_stretchIndex++;
    size = ClampToLong(m_share);
    if (m_stretchIndex == m_stretching) size = ClampToLong(std::max<Span>(0, m_remaining - paddingEnd - m_fixedLeft));
    size = std::max<LONG>(size, m_axis.MainMin(child));
    size = std::min<LONG>(size, m_axis.MainMax(child));
  } else {
    size = std::max<LONG>(size, m_axis.MainMin(child));
    size = std::min<LONG>(size, m_axis.MainMax(child));
    m_fixedLeft -= size;
  }
  return size;
}

// Across the axis: the estimate, a percentage of the room, or the whole room. A column fills for a
// width estimate below 1 and may end with a negative width; a row fills only for a height estimate
// of 0 and takes anything below 0 as 0.
template <class Axis>
LONG Flow<Axis>::CrossSize(CControlUI& child, LONG estimated, int limit, LONG paddingStart, LONG paddingEnd) const
{
  const bool row = m_axis.IsHorizontal();
  LONG size = estimated;
  if (row ? size == 0 : size <= 0) {
    size = 0;
    if (m_axis.CrossFixed(child) == 0 && m_axis.CrossPercent(child) >= 1)
      size = ClampToLong(m_axis.CrossPercent(child) * m_frame.crossRoom / 100);
    if (size == 0) size = ClampToLong(m_frame.crossRoom - paddingEnd - paddingStart);
  }
  if (row && size < 0) size = 0;
  size = std::min<LONG>(limit, size);
  return std::max<LONG>(size, m_axis.CrossMin(child));
}

// Where the child lies across the axis, by the alignment of that direction. A centred child ignores
// its paddings across.
template <class Axis>
void Flow<Axis>::CrossSpan(LONG size, LONG paddingStart, LONG paddingEnd, Span& start, Span& end) const
{
  const CScrollBarUI* bar = m_frame.crossBar;
  if (m_crossPlacement == Placement::Centre) {
    Span middle = (Span{m_axis.CrossStart(m_frame.rc)} + m_axis.CrossEnd(m_frame.rc)) / 2;
    if (bar != nullptr) middle += bar->GetScrollRange() / 2 - bar->GetScrollPos();
    start = middle - size / 2;
    end = middle + size - size / 2;
  } else if (m_crossPlacement == Placement::End) {
    Span edge = m_axis.CrossEnd(m_frame.rc);
    if (bar != nullptr) edge += Span{bar->GetScrollRange()} - bar->GetScrollPos();
    start = edge - size - paddingEnd;
    end = edge - paddingEnd;
  } else {
    Span edge = m_axis.CrossStart(m_frame.rc);
    if (bar != nullptr) edge -= bar->GetScrollPos();
    start = edge + paddingStart;
    end = edge + paddingStart + size;
  }
}

}  // namespace

LPCWSTR CLinearLayoutUI::GetClass() const
{
  return m_axis == LayoutAxis::Horizontal ? L"HorizontalLayoutUI" : L"VerticalLayoutUI";
}

LPVOID CLinearLayoutUI::GetInterface(LPCWSTR name)
{
  const wchar_t* own = m_axis == LayoutAxis::Horizontal ? L"HorizontalLayout" : L"VerticalLayout";
  if (name != nullptr && wcscmp(name, own) == 0) return this;
  return CContainerUI::GetInterface(name);
}

UINT CLinearLayoutUI::GetControlFlags() const
{
  return (IsEnabled() && m_iSepSize != 0) ? static_cast<UINT>(FlagSetCursor) : 0u;
}

void CLinearLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
  CControlUI::SetPos(rc, needInvalidate);
  Arrange(nullptr, nullptr);
}

bool CLinearLayoutUI::CalcPos(CControlUI* child, RECT& rc)
{
  return Arrange(child, &rc);
}

bool CLinearLayoutUI::Arrange(CControlUI* target, RECT* targetPos)
{
  if (m_axis == LayoutAxis::Horizontal) return ArrangeAlong(RowAxis(std::true_type()), target, targetPos);
  return ArrangeAlong(ColumnAxis(std::false_type()), target, targetPos);
}

template <class Axis>
bool CLinearLayoutUI::ArrangeAlong(const Axis& axis, CControlUI* target, RECT* targetPos)
{
  const bool calcOnly = targetPos != nullptr;

  // The content rectangle: the item less the inset and the visible scroll bars.
  Frame frame = {};
  frame.rc = DeflatedRect(m_rcItem, GetInset());
  CScrollBarUI* vbar = (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) ? m_pVerticalScrollBar : nullptr;
  CScrollBarUI* hbar =
      (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) ? m_pHorizontalScrollBar : nullptr;
  if (vbar != nullptr) frame.rc.right = ClampToLong(Span{frame.rc.right} - vbar->GetFixedWidth());
  if (hbar != nullptr) frame.rc.bottom = ClampToLong(Span{frame.rc.bottom} - hbar->GetFixedHeight());

  if (m_items.IsEmpty()) {
    if (!calcOnly) ProcessScrollBar(frame.rc, 0, 0);
    return false;
  }

  // The room to share: scrolled content may be larger than the visible rectangle, except along a
  // row, whose own scroll range is not added.
  frame.mainBar = axis.IsHorizontal() ? hbar : vbar;
  frame.crossBar = axis.IsHorizontal() ? vbar : hbar;
  frame.mainRoom = Span{axis.MainEnd(frame.rc)} - axis.MainStart(frame.rc);
  if (!axis.IsHorizontal() && frame.mainBar != nullptr) frame.mainRoom += frame.mainBar->GetScrollRange();
  frame.crossRoom = Span{axis.CrossEnd(frame.rc)} - axis.CrossStart(frame.rc);
  if (frame.crossBar != nullptr) frame.crossRoom += frame.crossBar->GetScrollRange();

  Flow<Axis> flow(axis, frame, m_iChildPadding, m_iChildAlign, m_iChildVAlign);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (TakesPart(child, calcOnly) && !child->IsFloat()) flow.Estimate(*child);
  }
  flow.Start();
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (calcOnly && child == target && child->IsFloat()) return false;
    if (!TakesPart(child, calcOnly)) continue;
    if (child->IsFloat()) {
      if (!calcOnly) SetFloatPos(i);
      continue;
    }
    const RECT pos = flow.Place(*child);
    if (!calcOnly) {
      child->SetPos(pos, false);
    } else if (child == target) {
      *targetPos = pos;
      return true;
    }
  }
  if (calcOnly) return false;
  const LONG used = ClampToLong(flow.UsedMain());
  const LONG needed = ClampToLong(flow.NeededCross());
  if (axis.IsHorizontal()) ProcessScrollBar(frame.rc, used, needed);
  else ProcessScrollBar(frame.rc, needed, used);
  return true;
}

// --- Separator ---

void CLinearLayoutUI::SetSepSize(int size)
{
  m_iSepSize = size;
}

int CLinearLayoutUI::GetSepSize() const
{
  return ScaleValue(m_iSepSize);
}

void CLinearLayoutUI::SetSepImmMode(bool immediately)
{
  if (m_bImmMode == immediately) return;
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && !m_bImmMode && m_pManager != nullptr)
    m_pManager->RemovePostPaint(this);
  m_bImmMode = immediately;
}

bool CLinearLayoutUI::IsSepImmMode() const
{
  return m_bImmMode;
}

void CLinearLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  const LPCWSTR sepName = m_axis == LayoutAxis::Horizontal ? L"sepwidth" : L"sepheight";
  if (name != nullptr && _wcsicmp(name, sepName) == 0) SetSepSize(AttributeValue::ToInt(value));
  else if (name != nullptr && _wcsicmp(name, L"sepimm") == 0) SetSepImmMode(AttributeValue::ToBool(value));
  else CContainerUI::SetAttribute(name, value);
}

RECT CLinearLayoutUI::GetThumbRect(bool useNew) const
{
  const Axis axis(m_axis == LayoutAxis::Horizontal);
  const int sep = GetSepSize();
  const RECT& rc = ((m_uButtonState & UISTATE_CAPTURED) != 0 && useNew) ? m_rcNewPos : m_rcItem;
  if (sep >= 0)
    return axis.Rect(std::max(axis.MainEnd(rc) - sep, axis.MainStart(rc)), axis.CrossStart(rc), axis.MainEnd(rc),
                     axis.CrossEnd(rc));
  return axis.Rect(axis.MainStart(rc), axis.CrossStart(rc), std::min(axis.MainStart(rc) - sep, axis.MainEnd(rc)),
                   axis.CrossEnd(rc));
}

void CLinearLayoutUI::DoEvent(TEventUI& event)
{
  if (m_iSepSize != 0) {
    const bool dragging = (m_uButtonState & UISTATE_CAPTURED) != 0;
    auto onGrip = [this](POINT pt) {
      const RECT thumb = GetThumbRect(false);
      return IsEnabled() && ::PtInRect(&thumb, pt);
    };
    switch (event.kind) {
      case EventButtonDown:
        if (!onGrip(event.mousePoint)) break;
        m_uButtonState |= UISTATE_CAPTURED;
        m_ptLastMouse = event.mousePoint;
        m_rcNewPos = m_rcItem;
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->AddPostPaint(this);
        return;
      case EventButtonUp:
        if (!dragging) break;
        m_uButtonState &= ~UISTATE_CAPTURED;
        m_rcItem = m_rcNewPos;
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
        NeedParentUpdate();
        return;
      case EventMouseMove:
        if (!dragging) break;
        DragSeparator(event.mousePoint);
        return;
      case EventSetCursor:
        if (!onGrip(event.mousePoint)) break;
        ::SetCursor(::LoadCursorW(nullptr, m_axis == LayoutAxis::Horizontal ? IDC_SIZEWE : IDC_SIZENS));
        return;
      default:
        break;
    }
  }
  CContainerUI::DoEvent(event);
}

// Moves the dragged edge with the mouse, refusing to go below the minimum or above the maximum
// extent. The new extent becomes the layout's fixed size; in immediate mode the parent lays out at
// once, otherwise only the grip moves until the button comes up.
void CLinearLayoutUI::DragSeparator(POINT mouse)
{
  const Axis axis(m_axis == LayoutAxis::Horizontal);
  const LONG delta = axis.Main(mouse) - axis.Main(m_ptLastMouse);
  m_ptLastMouse = mouse;
  RECT rc = m_rcNewPos;
  const LONG extent = axis.MainEnd(rc) - axis.MainStart(rc);
  // Moving the far edge forward grows the layout; moving the near edge forward shrinks it.
  const LONG growth = m_iSepSize >= 0 ? delta : -delta;
  if (growth > 0 && extent + growth > axis.MainMax(*this)) return;
  if (growth < 0 && extent + growth < axis.MainMin(*this)) return;
  if (m_iSepSize >= 0) axis.MainEnd(rc) += delta;
  else axis.MainStart(rc) += delta;

  RECT invalid = GetThumbRect(true);
  m_rcNewPos = rc;
  const int newExtent = axis.MainEnd(rc) - axis.MainStart(rc);
  axis.Main(m_cxyFixed) = m_pManager ? m_pManager->GetDPIObj()->ScaleBack(newExtent) : newExtent;
  if (m_bImmMode) {
    m_rcItem = m_rcNewPos;
    NeedParentUpdate();
    return;
  }
  RECT thumb = GetThumbRect(true);
  ::UnionRect(&invalid, &invalid, &thumb);
  thumb = GetThumbRect(false);
  ::UnionRect(&invalid, &invalid, &thumb);
  if (m_pManager != nullptr) m_pManager->Invalidate(invalid);
}

void CLinearLayoutUI::DoPostPaint(HDC hDC, const RECT&)
{
  if ((m_uButtonState & UISTATE_CAPTURED) != 0 && !m_bImmMode) {
    RECT thumb = GetThumbRect(true);
    CRenderEngine::DrawColor(hDC, thumb, 0xAA000000);
  }
}

}  // namespace SkinUI
