// Geometry of the control base: position, sizes and their limits, float placement settings.
#include "skinui/control/ControlUI.h"

#include <algorithm>
#include <cmath>

#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

RECT CControlUI::GetRelativePos() const
{
  // Without a parent the result is the empty rectangle, not the item rectangle.
  if (m_pParent == nullptr) return RECT{0, 0, 0, 0};
  RECT parent = m_pParent->GetPos();
  // An item at {110,50,160,70} in a parent at {100,40,...} gives {10,10,60,30}.
  RECT rc = m_rcItem;
  ::OffsetRect(&rc, -parent.left, -parent.top);
  return rc;
}

RECT CControlUI::GetClientPos() const
{
  return m_rcItem;
}

const RECT& CControlUI::GetPos() const
{
  return m_rcItem;
}

void CControlUI::SetPos(RECT rc, bool needInvalidate)
{
  // An inverted rectangle collapses to zero extent: right 5 with left 10 becomes right 10.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;

  RECT invalid = m_rcItem;
  // The area to repaint starts from the old place, or from the new one when the control had none
  // yet.
  if (::IsRectEmpty(&invalid)) invalid = rc;

  m_rcItem = rc;
  if (m_pManager == nullptr) return;

  // m_bSetPos keeps a size hook that calls SetPos again from running the hooks a second time; a
  // script that reports it handled the size ends the call before any repaint.
  if (!m_bSetPos) {
    m_bSetPos = true;
    bool handled = m_pScriptHooks[ScriptOnSize] != nullptr && RunScript(ScriptOnSize, nullptr);
    if (!handled && OnSize) OnSize(this);
    m_bSetPos = false;
    if (handled) return;
  }

  m_bUpdateNeeded = false;

  if (needInvalidate && IsVisible()) {
    ::UnionRect(&invalid, &invalid, &m_rcItem);
    // Walking up, an invisible ancestor or an empty overlap ends the call without invalidating.
    // Old {0,0,50,20} and new {10,0,60,20} unite to {0,0,60,20}, which a parent at {0,0,55,100}
    // cuts to {0,0,55,20}.
    for (CControlUI* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
      if (!parent->IsVisible()) return;
      RECT parentPos = parent->GetPos();
      if (!::IntersectRect(&invalid, &invalid, &parentPos)) return;
    }
    m_pManager->Invalidate(invalid);
  }
}

void CControlUI::Move(SIZE offset, bool)
{
  // Only the stored fixed position moves; the item rectangle waits for the parent's next layout,
  // and needInvalidate is not read.
  m_cXY.cx += offset.cx;
  m_cXY.cy += offset.cy;
  NeedParentUpdate();
}

bool CControlUI::CalcPos(CControlUI*, RECT&)
{
  // The base control places no children, so it never computes a position.
  return false;
}

int CControlUI::GetWidth() const
{
  return m_rcItem.right - m_rcItem.left;
}

int CControlUI::GetHeight() const
{
  return m_rcItem.bottom - m_rcItem.top;
}

int CControlUI::GetX() const
{
  return m_rcItem.left;
}

int CControlUI::GetY() const
{
  return m_rcItem.top;
}

RECT CControlUI::GetPadding() const
{
  // Stored values are kept unscaled; each getter passes them through ScaleValue.
  return ScaleValue(m_rcPadding);
}

void CControlUI::SetPadding(RECT padding)
{
  m_rcPadding = padding;
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const
{
  return ScaleValue(m_cXY);
}

void CControlUI::SetFixedXY(SIZE xy)
{
  m_cXY = xy;
  NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const
{
  return ScaleValue(m_cxyFixed.cx);
}

void CControlUI::SetFixedWidth(int cx)
{
  // A negative size is ignored and the previous fixed width stays.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const
{
  return ScaleValue(m_cxyFixed.cy);
}

void CControlUI::SetFixedHeight(int cy)
{
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetFixedWidthPercent() const
{
  return m_nFixedWidthPercent;
}

void CControlUI::SetFixedWidthPercent(int percent)
{
  // Only 0 to 100 is accepted.
  if (percent < 0 || percent > 100) return;
  m_nFixedWidthPercent = percent;
  NeedParentUpdate();
}

int CControlUI::GetFixedHeightPercent() const
{
  return m_nFixedHeightPercent;
}

void CControlUI::SetFixedHeightPercent(int percent)
{
  if (percent < 0 || percent > 100) return;
  m_nFixedHeightPercent = percent;
  NeedParentUpdate();
}

int CControlUI::GetMinWidth() const
{
  return ScaleValue(m_cxyMin.cx);
}

void CControlUI::SetMinWidth(int cx)
{
  // An unchanged value skips the parent update, and a negative one is ignored.
  if (m_cxyMin.cx == cx || cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetMaxWidth() const
{
  return ScaleValue(m_cxyMax.cx);
}

void CControlUI::SetMaxWidth(int cx)
{
  if (m_cxyMax.cx == cx || cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetMinHeight() const
{
  return ScaleValue(m_cxyMin.cy);
}

void CControlUI::SetMinHeight(int cy)
{
  if (m_cxyMin.cy == cy || cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetMaxHeight() const
{
  return ScaleValue(m_cxyMax.cy);
}

void CControlUI::SetMaxHeight(int cy)
{
  if (m_cxyMax.cy == cy || cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

TPercentInfo CControlUI::GetFloatPercent() const
{
  return m_piFloatPercent;
}

void CControlUI::SetFloatPercent(TPercentInfo percent)
{
  // Fractions of the parent's extent: a value that is no number reads as 0, and the others are held
  // within one extent either way, so that placing never converts a number past what a coordinate holds.
  for (double* part : {&percent.left, &percent.top, &percent.right, &percent.bottom})
    *part = std::isfinite(*part) ? std::clamp(*part, -1.0, 1.0) : 0.0;
  // 1.5 is stored as 1.0, -2 as -1.0 and NaN as 0.
  m_piFloatPercent = percent;
  NeedParentUpdate();
}

void CControlUI::SetFloatAlign(UINT align)
{
  m_uFloatAlign = align;
  NeedParentUpdate();
}

UINT CControlUI::GetFloatAlign() const
{
  return m_uFloatAlign;
}

void CControlUI::SetFloatPosition(POINT pt)
{
  m_ptFloatPosition = pt;
  NeedParentUpdate();
}

POINT CControlUI::GetFloatPosition() const
{
  return m_ptFloatPosition;
}

bool CControlUI::IsAutoCalcWidth() const
{
  return m_bAutoCalcWidth;
}

void CControlUI::SetAutoCalcWidth(bool autoCalc)
{
  // Changing auto calculation requests no layout.
  m_bAutoCalcWidth = autoCalc;
}

bool CControlUI::IsAutoCalcHeight() const
{
  return m_bAutoCalcHeight;
}

void CControlUI::SetAutoCalcHeight(bool autoCalc)
{
  m_bAutoCalcHeight = autoCalc;
}

SIZE CControlUI::EstimateSize(SIZE)
{
  // While a pane animation runs, or once the pane is hidden, the size comes from the animation
  // rather than from the fixed size; the available size is never read.
  if (IsAnimationRunning(PANE_ANIMATION_SHOW) || IsAnimationRunning(PANE_ANIMATION_HIDE) || !m_bPaneVisible)
    return m_szAnimationCurrent;
  return ScaleValue(m_cxyFixed);
}

}  // namespace SkinUI
