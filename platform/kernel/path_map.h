#pragma once
// Internal: Windows paths over the host file system. Drive C: is the root folder of this "machine"
// (W32_ROOT), drive Z: is the host's "/". Both separators are accepted; relative paths are taken
// against the process's current directory. Case is kept as given: the host decides.
#include <string>

#include "platform/base/types.h"

namespace w32 {

// The host folder of drive C:, created on first use.
std::string RootFolder();
// A folder inside the root for the layer's own bookkeeping (locks, named objects), created.
std::string StateFolder(const char* name);

// The canonical absolute Windows form of `path` ("C:\a\b", "Z:\" for the host root), with "." and
// ".." resolved. False (and the last error set) when the path is empty, names an unknown drive or
// a network share.
bool FullWindowsPath(const std::wstring& path, std::wstring* full);
// The host path (UTF-8) that a Windows path names. Same failures as FullWindowsPath.
bool ToHostPath(const std::wstring& path, std::string* host);
bool ToHostPath(LPCWSTR path, std::string* host);
// The Windows form of an absolute host path: "Z:\..." (".." and "." are kept as they are).
std::wstring FromHostPath(const std::string& host);

// Maps a host errno value of a failed file operation to a Win32 error code. `host` is the path
// that was used, to tell a missing file from a missing folder.
DWORD ErrorFromErrno(int error, const std::string& host = std::string());

// The user name of the folders below C:\users.
std::string UserName();

// Creates `host` and all missing parents. False when a level cannot be created.
bool MakeHostDirectories(const std::string& host);

}  // namespace w32
