#pragma once
// The installer's fixed identities. Every other part of the installer uses these names.

namespace Velmora {

// Name of the single-instance mutex and of the activation message a second start broadcasts.
inline constexpr const wchar_t* kSingleInstanceName = L"Brixel Velmora";

// The skin: a ZIP archive among the program's resources, read below the "skin" folder.
inline constexpr const wchar_t* kSkinFolder = L"skin";
inline constexpr const wchar_t* kSkinPassword = L"";
inline constexpr int kSkinResourceId = 130;
inline constexpr const wchar_t* kSkinResourceType = L"ZIPRES";

// The product: its code in lookups and usage events ("softType"), its display name (which decides
// the installation folder), the executable the finished page starts, and the package's file name.
inline constexpr const wchar_t* kProductCode = L"VELMORA";
inline constexpr const wchar_t* kProductName = L"Velmora";
inline constexpr const wchar_t* kProductExecutable = L"Pexlite.exe";
inline constexpr const wchar_t* kOnlinePackageFileName = L"velmora_online.exe";

// The installer's own version, as --version prints it.
inline constexpr const wchar_t* kInstallerVersion = L"1.1.0";

// Resource id of the window icon group.
inline constexpr int kWindowIconId = 131;

// Language packages inside the skin archive, chosen by the system's default language.
inline constexpr unsigned short kChineseLangId = 0x0804;
inline constexpr const wchar_t* kChineseLangFolder = L"Lang\\ChineseSimplified";
inline constexpr const wchar_t* kChineseLangName = L"chs";
inline constexpr const wchar_t* kEnglishLangFolder = L"Lang\\English";
inline constexpr const wchar_t* kEnglishLangName = L"en";

}  // namespace Velmora
