/*
 * Implements ShellExecuteW and the folder browser on the host by mapping Windows paths to host
 * paths and starting host programs. ShellExecuteW trims and unquotes the target, then sends
 * anything with a URL scheme, or a host-like address, to Open. It runs an existing executable
 * program through StartProgram and sends every other existing file or folder to Open.
 * SHBrowseForFolderW gets a folder from W32_BROWSE_FOLDER or from zenity and packs its Windows
 * path into a CoTaskMemAlloc block marked with kIdListMagic. SHGetPathFromIDListW reads the path
 * back only from blocks that carry that marker, and ILFree releases them.
 */
#include "platform/kernel/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/base/crt.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/process.h"
#include "platform/kernel/spawn.h"
#include "platform/kernel/system_info.h"
#include "platform/kernel/text.h"

using namespace w32;

// What a folder browser result points to: a marker and the folder's Windows path.
struct _ITEMIDLIST {
  // Set by MakeIdList and checked by SHGetPathFromIDListW before the path is read.
  unsigned magic;
  // Declared with one element; MakeIdList allocates path.size() more characters, so the element
  // counted here holds the terminating null.
  wchar_t path[1];
};

namespace {

const unsigned kIdListMagic = 0x57334944;  // "W3ID"

// Shell results travel as an HINSTANCE holding the integer code; values above 32 mean success,
// smaller ones are SE_ERR_ codes.
HINSTANCE Result(int code)
{
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code));
}

// Strips spaces and tabs at both ends; text made only of them gives an empty string, which
// ShellExecuteW reports as SE_ERR_FNF.
std::wstring Trim(const std::wstring& text)
{
  size_t begin = text.find_first_not_of(L" \t");
  if (begin == std::wstring::npos)
    return std::wstring();
  size_t end = text.find_last_not_of(L" \t");
  return text.substr(begin, end - begin + 1);
}

// "https://...", "mailto:..." and the like: a scheme of two or more letters and a colon. "host:8080/x"
// is a host with a port, not a scheme.
bool HasScheme(const std::wstring& text)
{
  size_t colon = text.find(L':');
  if (colon == std::wstring::npos || colon < 2 || !iswalpha(text[0]))
    return false;
  for (size_t i = 0; i < colon; ++i)
    if (!iswalnum(text[i]) && text[i] != L'+' && text[i] != L'-' && text[i] != L'.')
      return false;
  size_t afterPort = text.find_first_not_of(L"0123456789", colon + 1);
  bool port = afterPort != colon + 1 && (afterPort == std::wstring::npos || text[afterPort] == L'/');
  return !port;
}

// "www.example.com/x" or "localhost:8080/x": a host name first, no backslash anywhere.
bool LooksLikeHostAddress(const std::wstring& text)
{
  // A backslash marks a Windows path and an address has no space; the host part is everything
  // before the first slash and needs a dot or a port colon.
  if (text.find(L'\\') != std::wstring::npos || text.find(L' ') != std::wstring::npos)
    return false;
  std::wstring host = text.substr(0, text.find(L'/'));
  return host.find(L'.') != std::wstring::npos || host.find(L':') != std::wstring::npos;
}

// Hands `target` to the opener: W32_SHELL_OPEN through the shell with the target as "$1" (never
// as part of the command text), or xdg-open.
int Open(const std::string& target)
{
  SpawnRequest request;
  request.stdIn = SpawnRequest::kNull;
  // The command text stays fixed and the target is passed as a positional parameter, so quotes or
  // shell characters in it are never parsed as commands.
  if (const char* command = getenv("W32_SHELL_OPEN"); command && *command) {
    request.program = "/bin/sh";
    request.args = {"sh", "-c", std::string(command) + " \"$1\"", "sh", target};
  } else {
    request.program = FindProgram(L"xdg-open");
    if (request.program.empty())
      return SE_ERR_NOASSOC;
    request.args = {"xdg-open", target};
  }
  // Success means only that the opener started; its exit status is never seen, and 42 is returned
  // as a value above 32.
  int pid = Spawn(request);
  if (pid < 0)
    return SE_ERR_NOASSOC;
  CloseHandle(TrackProcess(pid));  // reaped in the background
  return 42;
}

int StartProgram(const std::string& program, const std::wstring& file, LPCWSTR parameters, LPCWSTR directory)
{
  // The file is quoted as the first word so that SplitCommandLine yields it whole as argv[0] even
  // when it holds spaces. The parameters follow, split by the same rules.
  std::wstring line = L"\"" + file + L"\" " + (parameters ? parameters : L"");
  SpawnRequest request;
  request.program = program;
  for (const std::wstring& arg : SplitCommandLine(line))
    request.args.push_back(ToUtf8(arg));
  // A working folder that cannot be mapped to a host path fails as SE_ERR_PNF before anything is
  // started.
  if (directory && *directory && !ToHostPath(directory, &request.workingFolder))
    return SE_ERR_PNF;
  request.stdIn = SpawnRequest::kNull;
  int pid = Spawn(request);
  if (pid < 0) {
    DWORD error = GetLastError();
    // Spawn's last error picks the shell code: access denied stays access denied, a bad working
    // folder becomes path not found, and anything else becomes file not found.
    return error == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : error == ERROR_DIRECTORY ? SE_ERR_PNF : SE_ERR_FNF;
  }
  CloseHandle(TrackProcess(pid));
  return 42;
}

bool DisplayInUse()
{
  // W32_DISPLAY=headless turns zenity off even when DISPLAY is set; x11 turns it on even when
  // DISPLAY is empty.
  const char* driver = getenv("W32_DISPLAY");
  if (driver && strcmp(driver, "headless") == 0)
    return false;
  const char* display = getenv("DISPLAY");
  return (driver && strcmp(driver, "x11") == 0) || (display && *display);
}

// Runs zenity's folder chooser and returns the chosen host folder, or false when cancelled.
bool AskZenity(LPCWSTR title, std::string* folder)
{
  std::string zenity = FindProgram(L"zenity");
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of other children; only the write end is handed to zenity,
  // as its standard output.
  if (zenity.empty() || pipe2(fds, O_CLOEXEC) != 0)
    return false;
  SpawnRequest request;
  request.program = zenity;
  request.args = {"zenity", "--file-selection", "--directory"};
  if (title && *title)
    request.args.push_back("--title=" + ToUtf8(title));
  request.stdIn = SpawnRequest::kNull;
  request.stdOut = fds[1];
  int pid = Spawn(request);
  // The parent's copy of the write end must be closed, or the read loop below would never see end
  // of file after zenity exits.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  HANDLE process = TrackProcess(pid);
  std::string output;
  char buffer[4096];
  ssize_t n;
  // Reads until end of file, retrying reads interrupted by a signal; output is drained before
  // waiting, so a full pipe cannot stall zenity.
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0)
      output.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  WaitForSingleObject(process, INFINITE);
  // Starts at 1 so that a failed GetExitCodeProcess counts as cancelled.
  DWORD code = 1;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.pop_back();
  // A non-zero exit, such as a cancelled dialog, or anything that is not an absolute host path
  // counts as no choice.
  if (code != 0 || output.empty() || output[0] != '/')
    return false;
  *folder = output;
  return true;
}

PIDLIST_ABSOLUTE MakeIdList(const std::wstring& path)
{
  // sizeof(_ITEMIDLIST) already includes one wchar_t, which is the room for the null written after
  // the copied characters.
  auto* list = static_cast<PIDLIST_ABSOLUTE>(CoTaskMemAlloc(sizeof(_ITEMIDLIST) + path.size() * sizeof(wchar_t)));
  if (!list)
    return nullptr;
  list->magic = kIdListMagic;
  path.copy(list->path, path.size());
  list->path[path.size()] = L'\0';
  return list;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT)
{
  // A null or empty verb means open; runas and explore take the same path as open.
  if (operation && *operation && _wcsicmp(operation, L"open") != 0 && _wcsicmp(operation, L"runas") != 0 &&
      _wcsicmp(operation, L"explore") != 0)
    return Result(SE_ERR_NOASSOC);
  std::wstring target = Trim(file ? file : L"");
  // One pair of surrounding quotes is removed after trimming, so a quoted path with spaces names
  // the path itself.
  if (target.size() >= 2 && target.front() == L'"' && target.back() == L'"')
    target = target.substr(1, target.size() - 2);
  if (target.empty())
    return Result(SE_ERR_FNF);

  // A colon as second character marks a drive path such as C:\x, which goes to the file checks
  // instead of the opener.
  if (HasScheme(target) && !(target.size() >= 2 && target[1] == L':'))
    return Result(Open(ToUtf8(target)));

  std::string host;
  struct stat st;
  // host stays empty when the path cannot be mapped, which the error choice below relies on.
  bool exists = ToHostPath(target, &host) && stat(host.c_str(), &st) == 0;
  if (!exists) {
    if (LooksLikeHostAddress(target))
      return Result(Open("http://" + ToUtf8(target)));
    // For host "/tmp/a/b" the folder is "/tmp/a": if it is missing the result is SE_ERR_PNF, if it
    // exists SE_ERR_FNF. An unmapped path is SE_ERR_FNF.
    std::string folder = host.substr(0, host.find_last_of('/'));
    return Result(!host.empty() && stat(folder.c_str(), &st) != 0 ? SE_ERR_PNF : SE_ERR_FNF);
  }
  // Only a program that is already executable is run; the shell never makes a file runnable, so a
  // file that merely looks like a program (a download named by a server, say) goes to the opener.
  if (S_ISREG(st.st_mode) && IsProgramFile(host) && access(host.c_str(), X_OK) == 0)
    return Result(StartProgram(host, target, parameters, directory));
  // Folders, other files and programs without the executable bit all go to the opener by their
  // host path.
  return Result(Open(host));
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info)
{
  std::wstring folder;
  // An answer here replaces any dialog: empty cancels, an absolute host path is mapped back to a
  // Windows path, and anything else is made a full Windows path.
  if (const char* answer = getenv("W32_BROWSE_FOLDER")) {
    if (!*answer)
      return nullptr;
    if (answer[0] == '/') {
      folder = FromHostPath(answer);
    } else if (!FullWindowsPath(FromUtf8(answer), &folder)) {
      return nullptr;
    }
  } else {
    std::string host;
    if (!DisplayInUse() || !AskZenity(info ? info->lpszTitle : nullptr, &host))
      return nullptr;
    folder = FromHostPath(host);
  }
  // Drops a trailing backslash except on a root such as "C:\", whose size is 3.
  if (folder.size() > 3 && folder.back() == L'\\')
    folder.pop_back();
  if (info && info->pszDisplayName) {
    size_t slash = folder.find_last_of(L'\\');
    // The display name is the last component; for "C:\" the slash is at 2 and nothing follows it,
    // so the whole root is used.
    std::wstring name = slash + 1 < folder.size() ? folder.substr(slash + 1) : folder;
    CopyToBuffer(name, info->pszDisplayName, MAX_PATH);
  }
  return MakeIdList(folder);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE idList, LPWSTR path)
{
  // Only blocks made by MakeIdList carry the marker; anything else yields an empty path and FALSE.
  if (!idList || !path || idList->magic != kIdListMagic) {
    if (path)
      path[0] = L'\0';
    return FALSE;
  }
  std::wstring text(idList->path);
  // A path of MAX_PATH characters or more would leave no room for the null, so it is refused
  // rather than cut.
  if (text.size() >= MAX_PATH) {
    path[0] = L'\0';
    return FALSE;
  }
  CopyToBuffer(text, path, MAX_PATH);
  return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE idList)
{
  // Blocks come from CoTaskMemAlloc in MakeIdList, so the matching release is CoTaskMemFree.
  CoTaskMemFree(idList);
}
