/*
 * Builds the installer's fixed paths from the drives of the system folder and the desktop, and
 * writes the settings file, the download folder and the registry record of the installation
 * folder. Paths are cut to 259 units, so each fits a 260-unit buffer with its terminating zero.
 * CheckFolderCanBeMade tries a folder by creating its missing levels and then removing them again.
 */
#include "app/InstallerSettings.h"

#include <cwctype>
#include <vector>

#include "app/HttpTransfer.h"
#include "app/InstallerIdentity.h"

namespace Velmora {

namespace {

// Path buffer size in wide units; texts are cut to one less to leave room for the terminating
// zero.
constexpr int kPathUnits = 260;

// The first character of a folder path: normally its drive letter.
SkinUI::CUIString DriveOf(const wchar_t* path)
{
  // An empty path, such as a zeroed buffer a failed folder call leaves, gives an empty string
  // instead of a read past the end.
  return SkinUI::CUIString(path, path[0] == L'\0' ? 0 : 1);
}

SkinUI::CUIString DesktopDrive()
{
  wchar_t desktop[MAX_PATH] = {0};
  ::SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
  return DriveOf(desktop);
}

SkinUI::CUIString CutTo(const SkinUI::CUIString& text, int length)
{
  return text.GetLength() > length ? text.Left(length) : text;
}

}  // namespace

SkinUI::CUIString GetConfigFilePath()
{
  wchar_t system[MAX_PATH] = {0};
  ::GetSystemDirectoryW(system, MAX_PATH);
  SkinUI::CUIString folder;
  // With the system folder on C:, this is "C:\Brixel\Velmora\"; the trailing backslash makes
  // MakeSureDirectoryPathExists create the last level too.
  folder.Format(L"%ls:\\Brixel\\Velmora\\", DriveOf(system).GetData());
  char utf8[MAX_PATH];
  ::MakeSureDirectoryPathExists(WideToUtf8(utf8, folder, sizeof utf8));
  SkinUI::CUIString file;
  file.Format(L"%lsConfigures.ini", folder.GetData());
  return CutTo(file, kPathUnits - 1);
}

void WritePlatformEntry()
{
  ::WritePrivateProfileStringW(L"Platform", L"Platform", L"", GetConfigFilePath());
}

void WriteLanguageType()
{
  ::WritePrivateProfileStringW(L"Language", L"LanguageType", L"1", GetConfigFilePath());
}

SkinUI::CUIString PrepareDownloadFolder()
{
  SkinUI::CUIString folder = DesktopDrive() + L":\\Brixel";
  DWORD attributes = ::GetFileAttributesW(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    ::CreateDirectoryW(folder, nullptr);
  return folder;
}

SkinUI::CUIString DownloadFilePath(const SkinUI::CUIString& downloadFolder)
{
  return downloadFolder + L"\\" + kOnlinePackageFileName;
}

SkinUI::CUIString InstallFolderFor(const wchar_t* folderText)
{
  SkinUI::CUIString folder;
  // Without a field, the default folder goes on the desktop's drive. With the text "D:\Tools" the
  // result is "D:\Tools\Velmora\"; with "D:\Velmora" it is "D:\Velmora\".
  if (folderText == nullptr)
    folder.Format(L"%ls%ls", DesktopDrive().GetData(), L":\\Program Files (x86)\\Brixel\\Velmora\\");
  else if (SkinUI::CUIString(folderText).Find(kProductName) >= 0)
    folder.Format(L"%ls\\", folderText);
  else
    folder.Format(L"%ls\\%ls\\", folderText, kProductName);
  return CutTo(folder, kPathUnits - 1);
}

bool CheckFolderCanBeMade(const SkinUI::CUIString& folder, std::string& problem)
{
  const std::wstring path(folder.GetData());
  // Only drive-letter paths pass, so the loop can start searching after the root at index 3.
  if (path.size() < 3 || !iswalpha(path[0]) || path[1] != L':' || path[2] != L'\\') {
    problem = "the folder must be a full path such as C:\\Apps";
    return false;
  }
  std::vector<std::wstring> made;
  bool ok = true;
  // For "C:\Apps\Velmora\" the levels tried are "C:\Apps" and then "C:\Apps\Velmora"; the loop
  // stops at the first level that fails.
  for (size_t end = path.find(L'\\', 3); ok && end != std::wstring::npos; end = path.find(L'\\', end + 1)) {
    const std::wstring level = path.substr(0, end);
    const DWORD attributes = ::GetFileAttributesW(level.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      ok = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (!ok)
        problem = "a file stands where a folder of the path should be";
    } else if (::CreateDirectoryW(level.c_str(), nullptr)) {
      made.push_back(level);
    } else {
      ok = false;
      problem = "the folder cannot be created";
    }
  }
  // The root itself is never among the levels tried, so it is checked here.
  if (ok && ::GetFileAttributesW(path.substr(0, 3).c_str()) == INVALID_FILE_ATTRIBUTES) {
    ok = false;
    problem = "the drive does not exist";
  }
  // Removes the deepest level first, because a folder can only be removed once it is empty; this
  // runs whether or not the check passed.
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    ::RemoveDirectoryW(it->c_str());
  return ok;
}

bool WriteInstallPathValue(const SkinUI::CUIString& installFolder)
{
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return false;
  // The value is the fixed 260-unit field: the text followed by zero units.
  wchar_t field[kPathUnits] = {0};
  // At most 259 units are copied, so the last unit of the zeroed field stays zero; all 520 bytes
  // are stored whatever the text's length.
  wcsncpy(field, installFolder, kPathUnits - 1);
  LSTATUS status = ::RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(field), sizeof field);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace Velmora
