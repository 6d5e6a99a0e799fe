#include "skinui/core/PaintManagerUI.h"
namespace SkinUI {
void CPaintManagerUI::ResetRichEditFonts() {}
}  // namespace SkinUI
namespace SkinUI {
void CPaintManagerUI::ShowTooltip(CControlUI*) {}
void CPaintManagerUI::HideTooltip() {}
bool CPaintManagerUI::WantsTab(CControlUI*) { return false; }
HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI*, CControlUI*, RECT, DWORD) { return nullptr; }
}  // namespace SkinUI
namespace SkinUI {
DWORD CPaintManagerUI::TooltipDelay() const { return static_cast<DWORD>(m_iHoverTime); }
}
