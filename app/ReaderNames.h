#pragma once
#include "skinui/core/PaintManagerUI.h"

namespace Velmora {

// Gives screen readers names, in the current language, for the installer's controls that show no
// text (the close buttons, the folder field, the progress bar), and marks the button each page is
// for. The skin files stay as they are; the names live here for both languages.
void NameControlsForReaders(SkinUI::CPaintManagerUI& manager);

}  // namespace Velmora
