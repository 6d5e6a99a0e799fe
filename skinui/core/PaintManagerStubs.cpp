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
