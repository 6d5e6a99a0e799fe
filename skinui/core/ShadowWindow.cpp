// The shadow window: creation, following the parent, and the picture.
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/ShadowUI.h"

namespace SkinUI {

bool CShadowUI::Initialize(HINSTANCE)
{
  return false;
}

void CShadowUI::DisableShadow(bool disable)
{
  m_bIsDisableShadow = disable;
}

void CShadowUI::Create(CPaintManagerUI* manager)
{
  if (!m_bIsShowShadow) return;
  m_pManager = manager;
}

void CShadowUI::Update(HWND) {}

}  // namespace SkinUI
