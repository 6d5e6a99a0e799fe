// The pane animation of the control base: showing and hiding by growing or shrinking the control
// along one or both axes.
#include "skinui/control/ControlUI.h"

namespace SkinUI {

namespace {

bool IsScaleKind(UIAnim kind)
{
  return kind == UIANIM_SCALE_VERTICAL || kind == UIANIM_SCALE_HORIZONTAL || kind == UIANIM_SCALE_SIZE;
}

}  // namespace

void CControlUI::SetPaneVisible(bool visible)
{
  if (m_bPaneVisible == visible || !IsScaleKind(m_animation)) return;

  // The full size is the place the pane has when shown. A pane that is not pane-visible estimates
  // its animation size, so hiding measures before the flag drops and showing after it rises.
  if (visible) m_bPaneVisible = true;
  m_szAnimationTotal = m_cxyFixed;
  RECT rc = {0, 0, 0, 0};
  if (m_pParent != nullptr && m_pParent->CalcPos(this, rc))
    m_szAnimationTotal = SIZE{rc.right - rc.left, rc.bottom - rc.top};
  m_bPaneVisible = visible;

  if (visible) {
    StopAnimation(PANE_ANIMATION_SHOW);
    switch (m_animation) {
      case UIANIM_SCALE_VERTICAL: m_szAnimationCurrent = SIZE{m_szAnimationTotal.cx, 1}; break;
      case UIANIM_SCALE_HORIZONTAL: m_szAnimationCurrent = SIZE{1, m_szAnimationTotal.cy}; break;
      default: m_szAnimationCurrent = SIZE{1, 1}; break;
    }
    StartAnimation(m_nFrameDelay, m_nFrameCount, PANE_ANIMATION_SHOW, FALSE);
  } else {
    StopAnimation(PANE_ANIMATION_HIDE);
    m_szAnimationCurrent = m_szAnimationTotal;
    StartAnimation(m_nFrameDelay, m_nFrameCount, PANE_ANIMATION_HIDE, FALSE);
  }
}

bool CControlUI::IsPaneVisible() const
{
  return m_bPaneVisible;
}

void CControlUI::SetAnimation(UIAnim animation)
{
  m_animation = animation;
}

UIAnim CControlUI::GetAnimation() const
{
  return m_animation;
}

void CControlUI::SetFrameCount(int count)
{
  m_nFrameCount = count;
}

int CControlUI::GetFrameCount() const
{
  return m_nFrameCount;
}

void CControlUI::SetFrameDelay(int delay)
{
  m_nFrameDelay = delay;
}

int CControlUI::GetFrameDelay() const
{
  return m_nFrameDelay;
}

void CControlUI::OnAnimationStart(int animationId, BOOL)
{
  if (animationId == PANE_ANIMATION_SHOW) SetVisible(true);
}

void CControlUI::OnAnimationStep(int totalFrame, int currentFrame, int animationId)
{
  if (animationId != PANE_ANIMATION_SHOW && animationId != PANE_ANIMATION_HIDE) return;
  if (totalFrame <= 0) return;
  const bool showing = animationId == PANE_ANIMATION_SHOW;
  // The step per frame is an integer division done first, as the frames are counted in whole pixels.
  auto at = [&](LONG full) -> LONG {
    LONG grown = currentFrame * (full / totalFrame);
    return showing ? grown : full - grown;
  };
  if (m_animation == UIANIM_SCALE_VERTICAL || m_animation == UIANIM_SCALE_SIZE)
    m_szAnimationCurrent.cy = at(m_szAnimationTotal.cy);
  if (m_animation == UIANIM_SCALE_HORIZONTAL || m_animation == UIANIM_SCALE_SIZE)
    m_szAnimationCurrent.cx = at(m_szAnimationTotal.cx);
  NeedUpdate();
  NeedParentUpdate();
}

void CControlUI::OnAnimationStop(int animationId)
{
  if (animationId == PANE_ANIMATION_HIDE) {
    if (m_animation == UIANIM_SCALE_VERTICAL || m_animation == UIANIM_SCALE_SIZE) m_szAnimationCurrent.cy = 1;
    if (m_animation == UIANIM_SCALE_HORIZONTAL || m_animation == UIANIM_SCALE_SIZE) m_szAnimationCurrent.cx = 1;
    SetVisible(false);
  }
  NeedParentUpdate();
}

}  // namespace SkinUI
