#pragma once
// Where the installer keeps its small settings file, downloads the package and records the folder it
// installed into. The installer never reads any of these back.
#include <string>

#include "skinui/utils/UIString.h"

namespace Velmora {

// "<system drive>:\Brixel\Velmora\Configures.ini"; the folder is created with all its levels.
SkinUI::CUIString GetConfigFilePath();
// Written at every start: section "Platform", key "Platform", empty value.
void WritePlatformEntry();
// Written after a successful setup run: section "Language", key "LanguageType", value "1".
void WriteLanguageType();

// "<desktop drive>:\Brixel", created (one level) when it is not a directory.
SkinUI::CUIString PrepareDownloadFolder();
// The download folder + "\velmora_online.exe".
SkinUI::CUIString DownloadFilePath(const SkinUI::CUIString& downloadFolder);

// The installation folder for the text of the folder field (null when the field does not exist):
// the text + "\" when it contains the product name (case-sensitive), else text + "\Velmora\"; without
// a field, "<desktop drive>:\Program Files (x86)\Brixel\Velmora\". At most 259 characters; always
// ends with a backslash.
SkinUI::CUIString InstallFolderFor(const wchar_t* folderText);

// Whether the installation folder (a full path ending with a backslash) can be made: every level
// that exists is a folder and every missing one can be created. The levels made to find out are
// removed again. False with the reason in `problem`.
bool CheckFolderCanBeMade(const SkinUI::CUIString& folder, std::string& problem);

// Records the installation folder as "Path" (REG_SZ) under HKLM\Software\Brixel\Velmora. The key is
// opened, never created: false (nothing written) when it does not exist.
bool WriteInstallPathValue(const SkinUI::CUIString& installFolder);

}  // namespace Velmora
