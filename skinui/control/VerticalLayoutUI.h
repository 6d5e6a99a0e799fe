#pragma once
#include "skinui/control/LinearLayoutUI.h"

namespace SkinUI {

// Places its children top to bottom: children with a height keep it, the others share what is left.
class CVerticalLayoutUI : public CLinearLayoutUI {
public:
  CVerticalLayoutUI() : CLinearLayoutUI(LayoutAxis::Vertical) {}
  static CControlUI* CreateControl() { return new CVerticalLayoutUI; }


  // The grip's height: "sepheight".
  void SetSepHeight(int height) { SetSepSize(height); }
  int GetSepHeight() const { return GetSepSize(); }
};

}  // namespace SkinUI
