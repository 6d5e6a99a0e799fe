#pragma once
// Building an installer window's skin from the archive among the program's resources, shared by the
// main window and the confirmation box.
#include "skinui/core/PaintManagerUI.h"
#include "skinui/markup/DialogBuilder.h"

namespace Velmora {

struct SkinnedWindowSource {
  SkinUI::CUIString subfolder;
  UINT resourceId;
  int resourceType;
  SkinUI::CUIString skinFile;
};

// What becomes of a window whose skin is looked for.
enum class SkinBuildResult {
  Built,        // the tree is attached to the manager
  NoResource,   // the archive resource is missing or empty: the window stays without skin
  BuildFailed,  // the skin could not be built
};

// Prepares the window (no caption, clip siblings and children), initialises the manager, copies the
// skin archive into `archiveCopy` (owned by the window) and builds and attaches the skin.
SkinBuildResult BuildSkinnedWindow(HWND hWnd, SkinUI::CPaintManagerUI& manager, SkinUI::IMessageFilterUI* filter,
                                   SkinUI::IDialogBuilderCallback* callback, const SkinnedWindowSource& source,
                                   LPBYTE& archiveCopy);

}  // namespace Velmora
