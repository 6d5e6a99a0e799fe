#pragma once
#include "skinui/control/LinearLayoutUI.h"

namespace SkinUI {

// Places its children left to right: children with a width keep it, the others share what is left.
class CHorizontalLayoutUI : public CLinearLayoutUI {
public:
  CHorizontalLayoutUI() : CLinearLayoutUI(LayoutAxis::Horizontal) {}
  static CControlUI* CreateControl() { return new CHorizontalLayoutUI; }


  // The grip's width: "sepwidth".
  void SetSepWidth(int width) { SetSepSize(width); }
  int GetSepWidth() const { return GetSepSize(); }
};

}  // namespace SkinUI
