#include "skinui/core/PaintManagerUI.h"
namespace SkinUI {
void CPaintManagerUI::ResetRichEditFonts() {}
}  // namespace SkinUI
namespace SkinUI {
void CPaintManagerUI::ShowTooltip(CControlUI*) {}
void CPaintManagerUI::HideTooltip() {}
bool CPaintManagerUI::WantsTab(CControlUI*) { return false; }
}  // namespace SkinUI
namespace SkinUI {
DWORD CPaintManagerUI::TooltipDelay() const { return static_cast<DWORD>(m_iHoverTime); }
}
namespace SkinUI {
void CRenderEngine::DrawText(HDC, CPaintManagerUI*, RECT&, LPCWSTR, DWORD, int, UINT) {}
void CRenderEngine::DrawHtmlText(HDC, CPaintManagerUI*, RECT&, LPCWSTR, DWORD, RECT*, CUIString*, int& count, int, UINT) { count = 0; }
}
