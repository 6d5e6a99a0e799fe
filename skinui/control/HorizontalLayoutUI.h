#pragma once
#include <cwchar>

#include "skinui/control/LinearLayoutUI.h"

namespace SkinUI {

// Places its children left to right: children with a width keep it, the others share what is left.
class CHorizontalLayoutUI : public CLinearLayoutUI {
public:
  CHorizontalLayoutUI() : CLinearLayoutUI(LayoutAxis::Horizontal) {}
  static CControlUI* CreateControl() { return new CHorizontalLayoutUI; }

  LPCWSTR GetClass() const override { return L"HorizontalLayoutUI"; }
  LPVOID GetInterface(LPCWSTR name) override
  {
    if (name != nullptr && wcscmp(name, L"HorizontalLayout") == 0) return this;
    return CLinearLayoutUI::GetInterface(name);
  }

  // The grip's width: "sepwidth".
  void SetSepWidth(int width) { SetSepSize(width); }
  int GetSepWidth() const { return GetSepSize(); }
};

}  // namespace SkinUI
