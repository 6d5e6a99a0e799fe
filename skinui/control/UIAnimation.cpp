/*
 * Keeps the running frame animations of one owner control, each tied to a timer on the owner's
 * paint manager whose id is the animation id. StartAnimation sets the timer and adds a record.
 * OnAnimationElapse advances one record per tick: it calls OnAnimationStart at frame 0,
 * OnAnimationStep on every tick and OnAnimationStop on reaching the total, then either loops or
 * stops. After each hook it looks the record up again, because a hook may have stopped the
 * animation. StopAnimation kills timers and frees records, and the destructor frees whatever
 * records remain.
 */
#include "skinui/control/UIAnimation.h"

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

CUIAnimation::CUIAnimation(CControlUI* owner) : m_pControl(owner) {}

CUIAnimation::~CUIAnimation()
{
  for (CAnimationData* data : m_arAnimations) delete data;
}

BOOL CUIAnimation::StartAnimation(int elapse, int totalFrame, int animationId, BOOL loop)
{
  // An id already in use, a non-positive interval or frame count, or no owner is refused. The
  // record is added only after the timer is set, so a failed timer leaves no record behind.
  if (GetAnimationDataByID(animationId) != nullptr || elapse <= 0 || totalFrame <= 0 || m_pControl == nullptr)
    return FALSE;
  CPaintManagerUI* manager = m_pControl->GetManager();
  if (manager == nullptr || !manager->SetTimer(m_pControl, static_cast<UINT>(animationId), static_cast<UINT>(elapse)))
    return FALSE;
  m_arAnimations.push_back(new CAnimationData(elapse, totalFrame, animationId, loop));
  return TRUE;
}

void CUIAnimation::StopAnimation(int animationId)
{
  if (m_pControl == nullptr) return;
  CPaintManagerUI* manager = m_pControl->GetManager();
  for (auto it = m_arAnimations.begin(); it != m_arAnimations.end();) {
    CAnimationData* data = *it;
    // Id 0 means every animation: each timer is killed and each record freed. A nonzero id stops
    // after its first match; ids are unique because StartAnimation refuses duplicates.
    if (animationId != 0 && data->m_nAnimationID != animationId) {
      ++it;
      continue;
    }
    // With no manager, the records are still freed.
    if (manager != nullptr) manager->KillTimer(m_pControl, static_cast<UINT>(data->m_nAnimationID));
    delete data;
    it = m_arAnimations.erase(it);
    if (animationId != 0) return;
  }
}

BOOL CUIAnimation::IsAnimationRunning(int animationId)
{
  return GetAnimationDataByID(animationId) != nullptr;
}

int CUIAnimation::GetCurrentFrame(int animationId)
{
  CAnimationData* data = GetAnimationDataByID(animationId);
  // Returns -1 when no animation has this id.
  return data ? data->m_nCurFrame : -1;
}

BOOL CUIAnimation::SetCurrentFrame(int frame, int animationId)
{
  CAnimationData* data = GetAnimationDataByID(animationId);
  // Frames from 0 through the total frame count, inclusive, are accepted.
  if (data == nullptr || frame < 0 || frame > data->m_nTotalFrame) return FALSE;
  data->m_nCurFrame = frame;
  return TRUE;
}

void CUIAnimation::OnAnimationElapse(int animationId)
{
  if (m_pControl == nullptr) return;
  CAnimationData* data = GetAnimationDataByID(animationId);
  if (data == nullptr) return;

  if (data->m_nCurFrame == 0) {
    OnAnimationStart(animationId, data->m_bFirstLoop);
    data = GetAnimationDataByID(animationId);
    if (data == nullptr) return;
    data->m_bFirstLoop = FALSE;
  }
  OnAnimationStep(data->m_nTotalFrame, data->m_nCurFrame, animationId);
  // The step may stop the animation; look the record up again before touching it.
  data = GetAnimationDataByID(animationId);
  if (data == nullptr) return;
  // With totalFrame 3, the steps see frames 0, 1, 2 and 3. On the tick that sees 3,
  // OnAnimationStop runs and a non-looping animation is stopped and freed.
  if (data->m_nCurFrame >= data->m_nTotalFrame) {
    OnAnimationStop(animationId);
    data = GetAnimationDataByID(animationId);
    if (data == nullptr) return;
    if (!data->m_bLoop) {
      StopAnimation(animationId);
      return;
    }
    data->m_nCurFrame = 0;
  }
  data->m_nCurFrame += 1;
}

CAnimationData* CUIAnimation::GetAnimationDataByID(int animationId)
{
  for (CAnimationData* data : m_arAnimations) {
    // Returns the first record with the id, or nullptr.
    if (data->m_nAnimationID == animationId) return data;
  }
  return nullptr;
}

}  // namespace SkinUI
