#include "kernel_fixture.h"

#include <ftw.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/win32.h"

namespace {

// With FTW_DEPTH, contents are visited before their folder, so remove() only ever meets files,
// links or already emptied folders.
int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
  return remove(path);
}

}  // namespace

void KernelTest::SetUp()
{
  char cwd[4096];
  // If getcwd fails, the fallback "/" still gives TearDown a folder to return to.
  savedCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  if (const char* old = getenv("W32_ROOT")) {
    hadRoot_ = true;
    savedRoot_ = old;
  }
  const char* tmp = getenv("TMPDIR");
  // TMPDIR is used only when set and non-empty.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/w32root-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  // W32_ROOT must be set before the first layer call below, so that call already resolves C:
  // against the new root.
  setenv("W32_ROOT", root_.c_str(), 1);
  // Every test starts on drive C:, as a freshly started program on the machine would.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}

void KernelTest::TearDown()
{
  // The saved host folder gets a Z: prefix, so the layer's current folder also leaves the root
  // before the root is deleted.
  std::wstring back = L"Z:" + std::wstring(savedCwd_.begin(), savedCwd_.end());
  chdir(savedCwd_.c_str());
  SetCurrentDirectoryW(back.c_str());
  // FTW_PHYS keeps symbolic links from being followed, so a link placed in the root is removed
  // itself and its target is left alone.
  nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  if (hadRoot_)
    setenv("W32_ROOT", savedRoot_.c_str(), 1);
  else
    unsetenv("W32_ROOT");
}

bool KernelTest::HostExists(const std::string& host)
{
  struct stat st;
  return stat(host.c_str(), &st) == 0;
}

bool KernelTest::HostIsDirectory(const std::string& host)
{
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string KernelTest::ReadHostFile(const std::string& host)
{
  std::ifstream in(host, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void KernelTest::WriteHostFile(const std::string& host, const std::string& bytes)
{
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TestProgramFolder()
{
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // A failed readlink gives an empty path instead of using the unfilled buffer.
  std::string path(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.find_last_of('/'));
}

std::string HelperPath()
{
  return TestProgramFolder() + "/kernel_helper";
}

HelperProcess::HelperProcess(const std::vector<std::string>& args)
{
  int fds[2];
  // If the pipe cannot be made, pid_ and out_ stay -1, so started() is false and the destructor
  // does nothing.
  if (pipe2(fds, O_CLOEXEC) != 0)
    return;
  std::vector<std::string> all = {HelperPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, which must outlive posix_spawn.
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe's write end becomes the child's standard output. O_CLOEXEC keeps the original
  // descriptors out of the child, while the dup2 copy stays open in it.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end so ReadLine meets end of file once the child exits.
  close(fds[1]);
  out_ = fds[0];
}

HelperProcess::~HelperProcess()
{
  if (pid_ > 0) {
    Kill();
    Wait();
  }
  if (out_ >= 0)
    close(out_);
}

std::string HelperProcess::ReadLine()
{
  std::string line;
  char c;
  // Reading byte by byte leaves everything after the newline in the pipe for the next call.
  while (read(out_, &c, 1) == 1 && c != '\n')
    line += c;
  return line;
}

int HelperProcess::Wait()
{
  if (pid_ <= 0)
    return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // pid_ is reset so a second Wait returns -1 and the destructor skips Kill.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HelperProcess::Kill()
{
  if (pid_ > 0)
    kill(pid_, SIGKILL);
}

void ScopedEnvironment::Set(const char* name, const char* value)
{
  // Only the first Set of a name records its old value, so the destructor restores the state from
  // before any change.
  if (!saved_.count(name)) {
    const char* old = getenv(name);
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
  for (auto& [name, value] : saved_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}
