/*
 * Maps Windows paths onto host paths: drive Z: is the host file system as it stands, and drive C:
 * is a folder chosen by RootFolder. FullWindowsPath resolves any accepted path into an absolute
 * "C:\..." or "Z:\..." form against the process's current directory, which is kept as a Windows
 * path in g_current. ToHostPath then turns separators into '/' and puts the root in front for C:.
 * SetCurrentDirectoryW changes the host working directory and g_current together. ErrorFromErrno
 * turns errno values from host calls into Windows error codes.
 */
#include "platform/kernel/path_map.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <vector>

#include "platform/base/error.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"

namespace w32 {
namespace {

std::mutex g_currentLock;
// Read and written only under g_currentLock.
std::wstring g_current;  // empty until first used: then taken from the host's working directory

std::wstring CurrentDirectory()
{
  std::lock_guard<std::mutex> guard(g_currentLock);
  if (g_current.empty()) {
    char buffer[4096];
    // When getcwd fails, e.g. on a path longer than the buffer, the current directory becomes
    // "Z:\".
    g_current = getcwd(buffer, sizeof buffer) ? FromHostPath(buffer) : L"Z:\\";
  }
  return g_current;
}

bool IsSeparator(wchar_t c)
{
  return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c)
{
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Splits the part after "X:" into components, resolving "." and "..": ".." never climbs above
// the drive's root, as on Windows.
void AppendComponents(const std::wstring& rest, std::vector<std::wstring>* parts)
{
  size_t i = 0;
  // Using <= makes the text after the last separator a component too; separators in a row give
  // empty parts, which are dropped. "\a\.\b\..\c" yields a, c.
  while (i <= rest.size()) {
    size_t end = i;
    while (end < rest.size() && !IsSeparator(rest[end]))
      ++end;
    std::wstring part = rest.substr(i, end - i);
    if (part == L"..") {
      if (!parts->empty())
        parts->pop_back();
    } else if (!part.empty() && part != L".") {
      parts->push_back(part);
    }
    i = end + 1;
  }
}

}  // namespace

std::string RootFolder()
{
  std::string root;
  // The order is W32_ROOT, then XDG_DATA_HOME, then HOME, then the password entry's home folder,
  // then "/tmp".
  if (const char* env = getenv("W32_ROOT"); env && *env) {
    root = env;
  } else if (const char* data = getenv("XDG_DATA_HOME"); data && *data) {
    root = std::string(data) + "/skinui-w32/drive_c";
  } else {
    const char* home = getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    root = std::string(home) + "/.local/share/skinui-w32/drive_c";
  }
  if (root[0] != '/') {
    // A relative root is taken against the working directory in which it was first seen, so that
    // SetCurrentDirectoryW does not move drive C: afterwards.
    static std::mutex lock;
    static std::string lastRelative, lastAbsolute;
    std::lock_guard<std::mutex> guard(lock);
    // The first absolute form is kept while W32_ROOT holds the same text; a different relative
    // value is resolved again against the directory current at that call.
    if (root != lastRelative) {
      char buffer[4096];
      lastRelative = root;
      lastAbsolute = getcwd(buffer, sizeof buffer) ? std::string(buffer) + "/" + root : "/" + root;
    }
    root = lastAbsolute;
  }
  // Trailing slashes are removed, but a root of "/" stays as it is.
  while (root.size() > 1 && root.back() == '/')
    root.pop_back();
  // Created on every call, so drive C: exists before any file is used; a failure is not reported
  // here.
  MakeHostDirectories(root);
  return root;
}

std::string StateFolder(const char* name)
{
  std::string folder = RootFolder() + "/.w32/" + name;
  MakeHostDirectories(folder);
  return folder;
}

std::string UserName()
{
  // A USER value that contains '/' is not used.
  if (const char* user = getenv("USER"); user && *user && !strchr(user, '/'))
    return user;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_name ? pw->pw_name : "user";
}

bool MakeHostDirectories(const std::string& host)
{
  if (host.empty())
    return false;
  // Makes each prefix that ends before a '/', then the whole path: "/a/b" tries "/a" and "/a/b",
  // and levels that exist are passed over. The final stat decides the result, so a file of that
  // name gives false.
  for (size_t i = 1; i <= host.size(); ++i) {
    if (i != host.size() && host[i] != '/')
      continue;
    std::string level = host.substr(0, i);
    if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FullWindowsPath(const std::wstring& path, std::wstring* full)
{
  std::wstring p = path;
  if (p.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // The long-path prefix "\\?\" changes nothing here.
  if (p.size() >= 4 && IsSeparator(p[0]) && IsSeparator(p[1]) && p[2] == L'?' && IsSeparator(p[3]))
    p = p.substr(4);
  // Once the prefix is removed, a leading double separator is a network path and is refused.
  if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    SetLastError(ERROR_BAD_NETPATH);
    return false;
  }

  std::wstring current = CurrentDirectory();
  wchar_t drive;
  std::vector<std::wstring> parts;
  if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == L':') {
    drive = static_cast<wchar_t>(towupper(p[0]));
    // "C:name" is relative to the current directory when that is on the same drive.
    if ((p.size() == 2 || !IsSeparator(p[2])) && static_cast<wchar_t>(towupper(current[0])) == drive)
      AppendComponents(current.substr(2), &parts);
    AppendComponents(p.substr(2), &parts);
  } else if (IsSeparator(p[0])) {
    // A rooted path such as "\x" takes the current directory's drive.
    drive = current[0];
    AppendComponents(p, &parts);
  } else {
    drive = current[0];
    AppendComponents(current.substr(2), &parts);
    AppendComponents(p, &parts);
  }
  // Only C: and Z: exist; any other drive fails after resolution.
  if (drive != L'C' && drive != L'Z') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::wstring out(1, drive);
  out += L":";
  for (const std::wstring& part : parts)
    out += L"\\" + part;
  // A drive root is written "C:\" with a separator; any other path ends without one.
  if (parts.empty())
    out += L"\\";
  *full = out;
  return true;
}

bool ToHostPath(const std::wstring& path, std::string* host)
{
  std::wstring full;
  if (!FullWindowsPath(path, &full))
    return false;
  // The full path starts with "X:", so "Z:\etc" becomes "/etc", "C:\a" becomes the root plus "/a",
  // and "C:\" becomes the root itself.
  std::string rest = ToUtf8(full.substr(2));
  for (char& c : rest)
    if (c == '\\')
      c = '/';
  if (full[0] == L'Z')
    *host = rest;
  else
    *host = rest == "/" ? RootFolder() : RootFolder() + rest;
  return true;
}

bool ToHostPath(LPCWSTR path, std::string* host)
{
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return ToHostPath(std::wstring(path), host);
}

std::wstring FromHostPath(const std::string& host)
{
  std::wstring wide = FromUtf8(host);
  for (wchar_t& c : wide)
    if (c == L'/')
      c = L'\\';
  // A relative host path still gets a leading separator, so "a/b" becomes "Z:\a\b".
  if (wide.empty() || wide[0] != L'\\')
    wide = L"\\" + wide;
  return L"Z:" + wide;
}

DWORD ErrorFromErrno(int error, const std::string& host)
{
  switch (error) {
    case ENOENT: {
      // A missing parent folder is a path error; a missing last component a file error.
      size_t slash = host.find_last_of('/');
      if (slash != std::string::npos && slash > 0) {
        struct stat st;
        if (stat(host.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
          return ERROR_PATH_NOT_FOUND;
      }
      return ERROR_FILE_NOT_FOUND;
    }
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace w32

using namespace w32;

namespace {

DWORD ReturnPath(const std::wstring& text, DWORD bufferLength, LPWSTR buffer)
{
  // A missing or short buffer gets the size needed including the terminator, and a copy returns
  // the length without it: "C:\" with a buffer of 3 returns 4, and with 4 it copies and returns 3.
  if (!buffer || bufferLength <= text.size())
    return static_cast<DWORD>(text.size() + 1);
  CopyToBuffer(text, buffer, bufferLength);
  return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer)
{
  return ReturnPath(CurrentDirectory(), bufferLength, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR path)
{
  std::wstring full;
  std::string host;
  if (!path || !FullWindowsPath(path, &full) || !ToHostPath(full, &host)) {
    if (!path)
      SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    // Every stat failure other than a missing last component, access denied included, is reported
    // as ERROR_PATH_NOT_FOUND.
    SetLastError(ErrorFromErrno(errno, host) == ERROR_FILE_NOT_FOUND ? ERROR_FILE_NOT_FOUND
                                                                       : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // g_current changes only after chdir succeeds, so it stays in step with the host's working
  // directory.
  if (chdir(host.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno, host));
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(g_currentLock);
  g_current = full;
  return TRUE;
}

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart)
{
  std::wstring full;
  if (!fileName || !FullWindowsPath(fileName, &full))
    return 0;
  // A trailing separator in the request is kept, as on Windows.
  std::wstring name(fileName);
  // "C:\a\" resolves to "C:\a" and gets its separator back; a drive root already ends with one.
  if (!name.empty() && (name.back() == L'\\' || name.back() == L'/') && full.back() != L'\\')
    full += L'\\';
  DWORD result = ReturnPath(full, bufferLength, buffer);
  // filePart points into the caller's buffer at the last component, or is null when the path ends
  // in a separator.
  if (filePart && buffer && result < bufferLength) {
    size_t slash = full.find_last_of(L'\\');
    *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
  }
  return result;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
  // The host folder is created under the root, while the answer is always the fixed
  // "C:\windows\temp\".
  std::string temp = RootFolder() + "/windows/temp";
  MakeHostDirectories(temp);
  return ReturnPath(L"C:\\windows\\temp\\", bufferLength, buffer);
}
