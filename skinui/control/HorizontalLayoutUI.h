#pragma once
#include "skinui/control/ContainerUI.h"

namespace SkinUI {

// Places its children left to right: children with a width keep it, the others share what is left.
class CHorizontalLayoutUI : public CContainerUI {
public:
  CHorizontalLayoutUI() = default;

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  void SetSepWidth(int width);
  int GetSepWidth() const;
  void SetSepImmMode(bool immediately);
  bool IsSepImmMode() const;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoEvent(TEventUI& event) override;

  void SetPos(RECT rc, bool needInvalidate = true) override;
  bool CalcPos(CControlUI* child, RECT& rc) override;
  void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

  RECT GetThumbRect(bool useNew = false) const;

protected:
  bool Arrange(CControlUI* target, RECT* targetPos);

  int m_iSepWidth = 0;
  UINT m_uButtonState = 0;
  POINT m_ptLastMouse = {0, 0};
  RECT m_rcNewPos = {0, 0, 0, 0};
  bool m_bImmMode = false;
};

}  // namespace SkinUI
