/*
 * Gives empty bodies for two paint-manager methods: ResetRichEditFonts does nothing, and WantsTab
 * answers false for every control.
 */
#include "skinui/core/PaintManagerUI.h"
namespace SkinUI {
void CPaintManagerUI::ResetRichEditFonts() {}
}  // namespace SkinUI
namespace SkinUI {
bool CPaintManagerUI::WantsTab(CControlUI*) { return false; }
}  // namespace SkinUI
namespace SkinUI {
}
