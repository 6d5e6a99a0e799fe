#include "skinui/core/PaintManagerUI.h"
namespace SkinUI {
void CPaintManagerUI::ResetRichEditFonts() {}
}  // namespace SkinUI
namespace SkinUI {
bool CPaintManagerUI::WantsTab(CControlUI*) { return false; }
HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI*, CControlUI*, RECT, DWORD) { return nullptr; }
}  // namespace SkinUI
namespace SkinUI {
}
namespace SkinUI {
void CRenderEngine::DrawText(HDC, CPaintManagerUI*, RECT&, LPCWSTR, DWORD, int, UINT) {}
void CRenderEngine::DrawHtmlText(HDC, CPaintManagerUI*, RECT&, LPCWSTR, DWORD, RECT*, CUIString*, int& count, int, UINT) { count = 0; }
}
