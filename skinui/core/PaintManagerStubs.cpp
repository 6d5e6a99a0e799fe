#include "skinui/core/PaintManagerUI.h"
namespace SkinUI {
HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI*, CControlUI*, RECT, DWORD) { return nullptr; }
}  // namespace SkinUI
namespace SkinUI {
void CRenderEngine::DrawText(HDC, CPaintManagerUI*, RECT&, LPCWSTR, DWORD, int, UINT) {}
void CRenderEngine::DrawHtmlText(HDC, CPaintManagerUI*, RECT&, LPCWSTR, DWORD, RECT*, CUIString*, int& count, int, UINT) { count = 0; }
}
