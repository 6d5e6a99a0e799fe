/*
 * Declares the frame-animation interface, the record of one running animation, and CUIAnimation,
 * which keeps those records for an owner control. A record's id is also the owner's timer id, and
 * its frame counter runs from 0 up to the total frame count. CUIAnimation's start, step and stop
 * hooks do nothing, so a derived class overrides them to react to frames.
 */
#pragma once
#include <vector>

#include <vector>

#include "platform/win32.h"

namespace SkinUI {

class CControlUI;

// Frame animations driven by the owner control's timers.
class IUIAnimation {
public:
  virtual ~IUIAnimation() = default;
  virtual BOOL StartAnimation(int elapse, int totalFrame, int animationId = 0, BOOL loop = FALSE) = 0;
  // Id 0 stops every running animation, not only the one with id 0.
  virtual void StopAnimation(int animationId = 0) = 0;
  virtual BOOL IsAnimationRunning(int animationId) = 0;
  virtual int GetCurrentFrame(int animationId = 0) = 0;
  virtual BOOL SetCurrentFrame(int frame, int animationId = 0) = 0;
  virtual void OnAnimationStep(int totalFrame, int currentFrame, int animationId) = 0;
  virtual void OnAnimationStart(int animationId, BOOL firstLoop) = 0;
  virtual void OnAnimationStop(int animationId) = 0;
  virtual void OnAnimationElapse(int animationId) = 0;
};

// One running animation; its id is also the owner's timer id.
class CAnimationData {
public:
  CAnimationData(int elapse, int totalFrame, int animationId, BOOL loop)
      : m_nAnimationID(animationId), m_nElapse(elapse), m_nTotalFrame(totalFrame), m_bLoop(loop)
  {}

  int m_nAnimationID;
  int m_nElapse;
  int m_nTotalFrame;
  // The frame the next tick reports. SetCurrentFrame accepts 0 through m_nTotalFrame.
  int m_nCurFrame = 0;
  BOOL m_bLoop;
  // TRUE until the first OnAnimationStart has run.
  BOOL m_bFirstLoop = TRUE;
};

class CUIAnimation : public IUIAnimation {
public:
  explicit CUIAnimation(CControlUI* owner);
  ~CUIAnimation() override;
  CUIAnimation(const CUIAnimation&) = delete;
  CUIAnimation& operator=(const CUIAnimation&) = delete;

  BOOL StartAnimation(int elapse, int totalFrame, int animationId = 0, BOOL loop = FALSE) override;
  void StopAnimation(int animationId = 0) override;
  BOOL IsAnimationRunning(int animationId) override;
  int GetCurrentFrame(int animationId = 0) override;
  BOOL SetCurrentFrame(int frame, int animationId = 0) override;
  void OnAnimationStep(int, int, int) override {}
  void OnAnimationStart(int, BOOL) override {}
  void OnAnimationStop(int) override {}
  void OnAnimationElapse(int animationId) override;

protected:
  CAnimationData* GetAnimationDataByID(int animationId);

private:
  // Not owned. When null, every start is refused.
  CControlUI* m_pControl;
  // Owned records, freed by StopAnimation and by the destructor.
  std::vector<CAnimationData*> m_arAnimations;
};

}  // namespace SkinUI
