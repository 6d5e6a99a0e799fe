#include "platform/kernel/folders.h"

#include <string>

#include "platform/kernel/errors.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/text.h"

using namespace w32;

namespace {

// The Windows path of a folder inside drive C:, created with its parents.
std::wstring SystemFolder(const std::wstring& path)
{
  std::string host;
  // The path is returned even when mapping or creating the folder fails.
  if (ToHostPath(path, &host))
    MakeHostDirectories(host);
  return path;
}

UINT ReturnFolder(const std::wstring& path, LPWSTR buffer, UINT size)
{
  // No room for the terminator means the buffer is too small. For example, "C:\windows" has 10
  // characters: size 10 returns 11, while size 11 copies the path and returns 10.
  if (!buffer || size <= path.size())
    return static_cast<UINT>(path.size() + 1);
  CopyToBuffer(path, buffer, size);
  return static_cast<UINT>(path.size());
}

std::wstring UserFolder()
{
  return L"C:\\users\\" + FromUtf8(UserName());
}

}  // namespace

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size)
{
  return ReturnFolder(SystemFolder(L"C:\\windows\\system32"), buffer, size);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size)
{
  return ReturnFolder(SystemFolder(L"C:\\windows"), buffer, size);
}

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL)
{
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::wstring folder;
  // CSIDL_FLAG_CREATE is masked off and the create argument is never read, because every known
  // folder is created anyway.
  switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: folder = UserFolder() + L"\\Desktop"; break;
    case CSIDL_PERSONAL: folder = UserFolder() + L"\\Documents"; break;
    case CSIDL_APPDATA: folder = UserFolder() + L"\\AppData\\Roaming"; break;
    case CSIDL_LOCAL_APPDATA: folder = UserFolder() + L"\\AppData\\Local"; break;
    case CSIDL_COMMON_APPDATA: folder = L"C:\\ProgramData"; break;
    case CSIDL_WINDOWS: folder = L"C:\\windows"; break;
    case CSIDL_SYSTEM: folder = L"C:\\windows\\system32"; break;
    case CSIDL_PROGRAM_FILES: folder = L"C:\\Program Files"; break;
    case CSIDL_PROGRAM_FILESX86: folder = L"C:\\Program Files (x86)"; break;
    default:
      // An unknown folder leaves an empty string in the buffer.
      path[0] = L'\0';
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
  }
  CopyToBuffer(SystemFolder(folder), path, MAX_PATH);
  return TRUE;
}
