#pragma once
// Where a skin lives, seen from the host and from the framework: a folder of loose files or a ZIP
// archive (the framework's resource path, and the archive's name in it), and the skin file inside.
#include <string>

#include "RenderRequest.h"
#include "SkinRenderer.h"
#include "skinui/utils/UIString.h"

namespace SkinRender {

struct SkinLocation {
  SkinUI::CUIString folder;    // Windows path of the skin folder (or of the archive's folder), ending in "\"
  SkinUI::CUIString archive;   // the archive's file name inside `folder`; empty for loose files
  SkinUI::CUIString skinFile;  // the skin file inside the folder or the archive, "\" between folders
  std::string display;         // how messages name the skin, e.g. "skin/MainFrame.xml" or "skin.zip:MainFrame.xml"
};

// Finds the skin on the host before anything is built, so that a missing folder, archive or skin
// file is reported as such. Returns Ok, Usage (the skin file is not named where one is needed),
// SkinNotFound or BrokenSkin (an archive that does not open), with a one-line error.
RenderStatus LocateSkin(const RenderRequest& request, SkinLocation& location, std::string& error);

// A host path as the platform layer sees it: "Z:" and the absolute path with "\" separators.
SkinUI::CUIString WindowsPathOf(const std::string& hostPath);
// The same for a folder, ending in "\".
SkinUI::CUIString FolderPathOf(const std::string& hostPath);

}  // namespace SkinRender
