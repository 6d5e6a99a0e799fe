#include "kernel_fixture.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/win32.h"

namespace {

int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
  return remove(path);
}

}  // namespace

void KernelTest::SetUp()
{
  char cwd[4096];
  savedCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  if (const char* old = getenv("W32_ROOT")) {
    hadRoot_ = true;
    savedRoot_ = old;
  }
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/w32root-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  setenv("W32_ROOT", root_.c_str(), 1);
  // Every test starts on drive C:, as a freshly started program on the machine would.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
}

void KernelTest::TearDown()
{
  std::wstring back = L"Z:" + std::wstring(savedCwd_.begin(), savedCwd_.end());
  chdir(savedCwd_.c_str());
  SetCurrentDirectoryW(back.c_str());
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
  std::string path(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.find_last_of('/'));
}
