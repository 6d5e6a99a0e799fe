#pragma once
#include "skinui/control/ContainerUI.h"

namespace SkinUI {

// The direction a linear layout places its children in.
enum class LayoutAxis { Horizontal, Vertical };

// Places its children one after the other along an axis: children with a size along it keep that
// size, the others share what is left. An optional separator grip along the far (positive size) or
// near (negative size) edge lets the user drag the layout's own extent. Rows and columns are this
// one layout; CHorizontalLayoutUI and CVerticalLayoutUI only choose the axis.
class CLinearLayoutUI : public CContainerUI {
public:
  // "HorizontalLayoutUI" or "VerticalLayoutUI", and the interface of the same name without "UI".
  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  void SetSepImmMode(bool immediately);
  bool IsSepImmMode() const;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoEvent(TEventUI& event) override;

  void SetPos(RECT rc, bool needInvalidate = true) override;
  bool CalcPos(CControlUI* child, RECT& rc) override;
  void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

  RECT GetThumbRect(bool useNew = false) const;

protected:
  explicit CLinearLayoutUI(LayoutAxis axis) : m_axis(axis) {}

  // The separator's size as stored (skin pixels) and as used (scaled for the manager's DPI).
  void SetSepSize(int size);
  int GetSepSize() const;

  // Lays the children out. With a target it only computes: children hidden by their pane animation
  // count as well, nothing moves, and the answer is the target's rectangle.
  bool Arrange(CControlUI* target, RECT* targetPos);
  template <class Axis>
  bool ArrangeAlong(const Axis& axis, CControlUI* target, RECT* targetPos);
  void DragSeparator(POINT mouse);

  const LayoutAxis m_axis;
  int m_iSepSize = 0;
  UINT m_uButtonState = 0;
  POINT m_ptLastMouse = {0, 0};
  RECT m_rcNewPos = {0, 0, 0, 0};
  bool m_bImmMode = false;
};

}  // namespace SkinUI
