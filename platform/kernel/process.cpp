/*
 * Starts host processes for Windows-style CreateProcessW calls and hands back handles that can be
 * waited on and queried. CreateProcessW resolves the program with FindProgram and checks its
 * content with MakeRunnable. It then fills a SpawnRequest for Spawn, which uses posix_spawn, and
 * gives the pid to TrackProcess, which starts one detached reaper thread per child. The reaper and
 * the process and thread handles share one ProcessState: its lock orders reaping against
 * TerminateProcess, and its condition variable wakes waiters. Pipes are host pipes held as
 * FileObject handles, and PeekNamedPipe copies their content without consuming it.
 */
#include "platform/kernel/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/kernel/command_line.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/spawn.h"
#include "platform/kernel/text.h"

// The host's own environment, handed to the child when the caller passes no environment block.
extern char** environ;

using namespace w32;

namespace {

// What the layer knows about one child. The reaper thread first learns that the child has ended
// without reaping it (WNOWAIT), marks it ended under the lock, and only then reaps it: so
// TerminateProcess, which checks the mark under the same lock, can never signal a reused pid.
struct ProcessState {
  // Guards every field below; changed is notified once, when Reap sets ended.
  std::mutex lock;
  std::condition_variable changed;
  // Set by TrackProcess before the reaper thread starts and never changed afterwards.
  int pid = 0;
  bool ended = false;
  // Set only by TerminateProcess, so that Reap reports the caller's code instead of 128 plus
  // SIGKILL's number.
  bool terminated = false;
  DWORD terminateCode = 0;
  // Stays STILL_ACTIVE until Reap stores the real code, in the same locked step that sets ended.
  DWORD exitCode = STILL_ACTIVE;
};

class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(std::shared_ptr<ProcessState> state) : state(std::move(state)) {}
  // The predicate form rechecks ended after spurious wakeups and returns at once for a child that
  // has already ended; a finite wait that runs out with ended still false gives WAIT_TIMEOUT.
  DWORD Wait(DWORD milliseconds) override
  {
    std::unique_lock<std::mutex> lock(state->lock);
    auto ended = [&] { return state->ended; };
    if (milliseconds == INFINITE)
      state->changed.wait(lock, ended);
    else if (!state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ended))
      return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
  }
  // Shared with the reaper thread and with the thread handle, so the state outlives whichever
  // handle is closed first.
  std::shared_ptr<ProcessState> state;
};

// The handle of a child's main thread: signalled together with the process.
class ChildThreadObject : public ProcessObject {
 public:
  using ProcessObject::ProcessObject;
};

// The calling process: never signalled while anyone can wait on it.
class SelfProcessObject : public KernelObject {
 public:
  // An infinite wait never returns, because pause is looped; a finite wait sleeps its full time
  // and always times out.
  DWORD Wait(DWORD milliseconds) override
  {
    if (milliseconds == INFINITE)
      for (;;)
        pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return WAIT_TIMEOUT;
  }
};

// Runs once per child, on its reaper thread. EINTR is retried in both waits. The waitid with
// WNOWAIT blocks until exit but leaves a zombie, so the pid stays reserved until waitpid runs
// under the lock. Example codes: exit(3) gives 3, SIGTERM (15) gives 143, and after
// TerminateProcess the caller's code wins.
void Reap(std::shared_ptr<ProcessState> state)
{
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(state->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(state->lock);
  int status = 0;
  while (waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (state->terminated)
    state->exitCode = state->terminateCode;
  else if (WIFEXITED(status))
    state->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
  else
    state->exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));  // as a shell reports a signal
  state->ended = true;
  state->changed.notify_all();
}

// Checks only for a regular file; callers test execute permission separately (access in the PATH
// search, MakeRunnable in CreateProcessW).
bool IsExecutableFile(const std::string& host)
{
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Null, invalid and non-file handles all become kNull, which Spawn turns into /dev/null.
int FdOf(HANDLE handle)
{
  if (!handle || handle == INVALID_HANDLE_VALUE)
    return SpawnRequest::kNull;
  auto file = std::dynamic_pointer_cast<FileObject>(FindHandle(handle));
  return file ? file->fd() : SpawnRequest::kNull;
}

// The "NAME=value" strings of an environment block.
std::vector<std::string> ReadEnvironment(LPVOID block, bool wide)
{
  std::vector<std::string> out;
  if (wide) {
    // Stops at the first empty string, the block's double terminator; wide entries are converted
    // to UTF-8.
    for (auto* p = static_cast<const wchar_t*>(block); *p; p += wcslen(p) + 1)
      out.push_back(ToUtf8(p));
  } else {
    for (auto* p = static_cast<const char*>(block); *p; p += strlen(p) + 1)
      out.emplace_back(p);
  }
  return out;
}

}  // namespace

namespace w32 {

// For "tool" it tries "tool" and then "tool.exe" against the current directory, then both in each
// PATH folder. The extension test looks only after the last separator, so "dir.v2\tool" counts as
// having none. A name containing a separator or drive is never looked up in PATH.
std::string FindProgram(const std::wstring& name)
{
  if (name.empty())
    return std::string();
  size_t lastSeparator = name.find_last_of(L"\\/:");
  bool hasExtension = name.find(L'.', lastSeparator == std::wstring::npos ? 0 : lastSeparator) != std::wstring::npos;
  std::vector<std::wstring> candidates = {name};
  if (!hasExtension)
    candidates.push_back(name + L".exe");
  for (const std::wstring& candidate : candidates) {
    std::string host;
    if (ToHostPath(candidate, &host) && IsExecutableFile(host))
      return host;
  }
  if (lastSeparator == std::wstring::npos) {
    const char* path = getenv("PATH");
    // Empty entries, as in "a::b", are skipped rather than meaning the current folder.
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an entry after the last ':' be read; start then passes the end and the loop
    // stops.
    while (start <= folders.size()) {
      size_t end = folders.find(':', start);
      if (end == std::string::npos)
        end = folders.size();
      std::string folder = folders.substr(start, end - start);
      start = end + 1;
      if (folder.empty())
        continue;
      for (const std::wstring& candidate : candidates) {
        std::string host = folder + "/" + ToUtf8(candidate);
        if (IsExecutableFile(host) && access(host.c_str(), X_OK) == 0)
          return host;
      }
    }
  }
  return std::string();
}

// fstat runs on the opened descriptor, so the type check is about the same file whose first bytes
// were read; directories and short files fail.
bool IsProgramFile(const std::string& host)
{
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  char head[4] = {};
  ssize_t n = read(fd, head, sizeof head);
  struct stat st;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular && ((n == 4 && memcmp(head, "\x7F" "ELF", 4) == 0) || (n >= 2 && head[0] == '#' && head[1] == '!'));
}

// Adds an execute bit for each class that may read, and only when the caller cannot already
// execute the file: 0644 becomes 0755. Fails when chmod is refused.
bool MakeRunnable(const std::string& host)
{
  if (!IsProgramFile(host))
    return false;
  if (access(host.c_str(), X_OK) == 0)
    return true;
  struct stat st;
  if (stat(host.c_str(), &st) != 0)
    return false;
  mode_t execute = ((st.st_mode & S_IRUSR) ? S_IXUSR : 0) | ((st.st_mode & S_IRGRP) ? S_IXGRP : 0) |
                   ((st.st_mode & S_IROTH) ? S_IXOTH : 0);
  return chmod(host.c_str(), st.st_mode | execute) == 0 && access(host.c_str(), X_OK) == 0;
}

// A stream set to kNull reads or writes /dev/null, a non-negative descriptor is duplicated onto
// it, and any other negative value leaves the stream inherited. Returns the pid, or -1 with the
// last error set.
int Spawn(const SpawnRequest& request)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int streams[3] = {request.stdIn, request.stdOut, request.stdErr};
  for (int target = 0; target < 3; ++target) {
    if (streams[target] == SpawnRequest::kNull)
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    else if (streams[target] >= 0)
      posix_spawn_file_actions_adddup2(&actions, streams[target], target);
  }
  if (!request.workingFolder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());

  // The child starts with no blocked signals and default handlers, whatever this process uses.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // posix_spawn takes non-const char pointers, so the strings are copied; the copies must live
  // until posix_spawn returns.
  std::vector<std::string> args = request.args;
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  std::vector<char*> envp;
  if (request.environment) {
    env = *request.environment;
    for (std::string& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
  }

  pid_t pid = -1;
  int error = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(),
                          request.environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // ENOENT is read as a missing working folder only when that folder really is absent; otherwise
  // it is mapped against the program path.
  if (error != 0) {
    SetLastError(error == ENOEXEC ? ERROR_BAD_EXE_FORMAT
                 : error == ENOENT && !request.workingFolder.empty() && access(request.workingFolder.c_str(), F_OK) != 0
                     ? ERROR_DIRECTORY
                     : ErrorFromErrno(error, request.program));
    return -1;
  }
  return pid;
}

// The reaper holds its own reference to state. If the thread cannot be started, Reap runs inline,
// which blocks until the child ends.
HANDLE TrackProcess(int pid)
{
  auto state = std::make_shared<ProcessState>();
  state->pid = pid;
  try {
    std::thread(Reap, state).detach();
  } catch (...) {
    // Without a reaper thread the child is waited for here, so that it cannot linger.
    Reap(state);
  }
  return AddHandle(std::make_shared<ProcessObject>(state));
}

}  // namespace w32

// applicationName, when given, names the program, and an empty first argument is replaced by it.
// Every failure check runs before Spawn, so a failed call leaves no child.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation)
{
  if ((!applicationName && !commandLine) || !startupInfo || !processInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::wstring> args = SplitCommandLine(commandLine ? commandLine : L"");
  std::wstring programName = applicationName ? applicationName : args[0];
  if (args[0].empty())
    args[0] = programName;
  SpawnRequest request;
  request.program = FindProgram(programName);
  if (request.program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!MakeRunnable(request.program)) {
    // A readable file that is not a program is a bad format; an unreadable one is an access
    // problem.
    SetLastError(access(request.program.c_str(), R_OK) == 0 ? ERROR_BAD_EXE_FORMAT : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  for (const std::wstring& arg : args)
    request.args.push_back(ToUtf8(arg));
  if (currentDirectory && *currentDirectory && !ToHostPath(currentDirectory, &request.workingFolder)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // env lives in this frame, and request.environment points at it until Spawn returns.
  std::vector<std::string> env;
  if (environment) {
    env = ReadEnvironment(environment, creationFlags & CREATE_UNICODE_ENVIRONMENT);
    request.environment = &env;
  }
  if (startupInfo->dwFlags & STARTF_USESTDHANDLES) {
    request.stdIn = FdOf(startupInfo->hStdInput);
    request.stdOut = FdOf(startupInfo->hStdOutput);
    request.stdErr = FdOf(startupInfo->hStdError);
  }

  int pid = Spawn(request);
  if (pid < 0)
    return FALSE;
  HANDLE process = TrackProcess(pid);
  auto object = std::dynamic_pointer_cast<ProcessObject>(FindHandle(process));
  processInformation->hProcess = process;
  // The thread handle shares the process state, so waiting on either returns when the child ends;
  // the pid also serves as the thread id.
  processInformation->hThread = AddHandle(std::make_shared<ChildThreadObject>(object->state));
  processInformation->dwProcessId = static_cast<DWORD>(pid);
  processInformation->dwThreadId = static_cast<DWORD>(pid);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The pseudo handle ends this process. Otherwise the ended check under the lock guarantees the pid
// has not been reaped yet, because Reap reaps only while holding the same lock. A second call
// changes nothing and keeps the first code; an ended child still gives TRUE.
BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
  if (process == GetCurrentProcess())
    ExitProcess(exitCode);
  auto object = FindHandleOf<ProcessObject>(process);
  if (!object)
    return FALSE;
  std::lock_guard<std::mutex> lock(object->state->lock);
  if (!object->state->ended && !object->state->terminated) {
    object->state->terminated = true;
    object->state->terminateCode = exitCode;
    kill(object->state->pid, SIGKILL);
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // This process and every handle from OpenProcess always report STILL_ACTIVE.
  if (process == GetCurrentProcess() || std::dynamic_pointer_cast<SelfProcessObject>(FindHandle(process))) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto object = FindHandleOf<ProcessObject>(process);
  if (!object)
    return FALSE;
  std::lock_guard<std::mutex> lock(object->state->lock);
  *exitCode = object->state->exitCode;
  return TRUE;
}

HANDLE GetCurrentProcess()
{
  // Never stored in the handle table; callers compare against it before any lookup.
  return reinterpret_cast<HANDLE>(-1);
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
  if (processId != GetCurrentProcessId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Each call adds a new SelfProcessObject handle.
  return AddHandle(std::make_shared<SelfProcessObject>());
}

void ExitProcess(UINT exitCode)
{
  // Flushes C stdio streams first, because _exit skips atexit handlers and static destructors; the
  // host keeps only the low 8 bits of the code.
  fflush(nullptr);
  _exit(static_cast<int>(exitCode));
}

BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES, DWORD size)
{
  if (!readPipe || !writePipe) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Both ends are closed on exec: a child gets an end only as one of its standard streams.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  // The result is ignored, so a refused size leaves the host's default.
  if (size > 0)
    fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(size));
  *readPipe = AddHandle(std::make_shared<FileObject>(fds[0], true));
  *writePipe = AddHandle(std::make_shared<FileObject>(fds[1], true));
  return TRUE;
}

// FIONREAD counts the waiting bytes. tee duplicates up to min(bufferSize, available) into a
// scratch pipe, which is read back. With 10 bytes waiting and bufferSize 4, bytesRead is 4 and
// totalBytesAvail is 10. A scratch or tee failure still returns TRUE with nothing copied.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, LPDWORD totalBytesAvail,
                   LPDWORD bytesLeftThisMessage)
{
  auto object = FindHandleOf<FileObject>(pipe);
  if (!object)
    return FALSE;
  if (!object->isPipe()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  int available = 0;
  if (ioctl(object->fd(), FIONREAD, &available) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  DWORD copied = 0;
  if (buffer && bufferSize > 0 && available > 0) {
    // tee() copies pipe content into a scratch pipe without consuming it.
    int scratch[2];
    if (pipe2(scratch, O_CLOEXEC | O_NONBLOCK) == 0) {
      size_t want = std::min<size_t>(bufferSize, static_cast<size_t>(available));
      ssize_t teed = tee(object->fd(), scratch[1], want, SPLICE_F_NONBLOCK);
      if (teed > 0) {
        ssize_t n = read(scratch[0], buffer, static_cast<size_t>(teed));
        copied = n > 0 ? static_cast<DWORD>(n) : 0;
      }
      close(scratch[0]);
      close(scratch[1]);
    }
  }
  if (bytesRead)
    *bytesRead = copied;
  if (totalBytesAvail)
    *totalBytesAvail = static_cast<DWORD>(available);
  // Host pipes carry bytes, not messages, so nothing is ever left of a message.
  if (bytesLeftThisMessage)
    *bytesLeftThisMessage = 0;
  return TRUE;
}
