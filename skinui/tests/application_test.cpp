// The application object: single instance across processes of one root, the profile store, and
// resource settings.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TestFolder.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/UIApplication.h"
#include "skinui/utils/TextConvert.h"
#include "skinui/utils/XmlDocumentUI.h"

extern char** environ;

using namespace SkinUI;

namespace {

// A child process of single_instance_child with its own W32_ROOT.
pid_t Spawn(const std::string& root, std::vector<std::string> arguments, int* stdoutPipe = nullptr)
{
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "W32_ROOT=", 9) != 0) environment.emplace_back(*e);
  }
  environment.push_back("W32_ROOT=" + root);
  environment.push_back("W32_DISPLAY=headless");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  arguments.insert(arguments.begin(), SKINUI_SINGLE_INSTANCE_CHILD);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (stdoutPipe != nullptr && pipe(fds) == 0) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
  }
  pid_t pid = -1;
  posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (stdoutPipe != nullptr) {
    close(fds[1]);
    *stdoutPipe = fds[0];
  }
  return pid;
}

int ExitCode(pid_t pid)
{
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadLine(int fd)
{
  std::string line;
  char ch = 0;
  while (read(fd, &ch, 1) == 1 && ch != '\n') line += ch;
  return line;
}

}  // namespace

TEST(SingleInstance, TwentyProcessesStartedAtOnceLeaveExactlyOneRunning)
{
  TestFolder root;
  std::vector<pid_t> children;
  for (int i = 0; i < 20; ++i) children.push_back(Spawn(root.Host(), {"hold", "3000"}));
  int running = 0;
  int refused = 0;
  for (pid_t child : children) {
    const int code = ExitCode(child);
    running += code == 0;
    refused += code == 3;
  }
  EXPECT_EQ(running, 1);
  EXPECT_EQ(refused, 19);
}

TEST(SingleInstance, ASecondStartActivatesTheFirstAndOtherRootsAreNotAffected)
{
  TestFolder root;
  TestFolder otherRoot;
  int output = -1;
  pid_t first = Spawn(root.Host(), {"frame"}, &output);
  ASSERT_EQ(ReadLine(output), "ready");

  // Another machine (root) runs its own instance; the first one stays minimised.
  EXPECT_EQ(ExitCode(Spawn(otherRoot.Host(), {"hold", "10"})), 0);
  // The same root: refused, and the first instance's frame is restored by the broadcast.
  EXPECT_EQ(ExitCode(Spawn(root.Host(), {"hold", "10"})), 3);
  EXPECT_EQ(ReadLine(output), "restored");
  EXPECT_EQ(ExitCode(first), 0);
  close(output);
}

TEST(Application, SingleApplicationNeedsAName)
{
  CUIApplication app;
  EXPECT_FALSE(app.SetSingleApplication(true, L""));
  EXPECT_FALSE(app.SetSingleApplication(true, nullptr));
  EXPECT_TRUE(app.SetSingleApplication(true, L"name"));
  EXPECT_EQ(UIGetApp(), &app);
}

// A ZIP file skin is found by its name below the program's folder (the test program's, here), both
// when the package is kept open and when it is opened for each read.
TEST(Application, AZipFileIsNamedRelativeToTheProgramsFolder)
{
  for (bool cached : {true, false}) {
    CUIApplication app;
    app.SetResType_ZIP(L"skin", L"zip-fixtures\\deflated.zip", cached, L"");
    ASSERT_TRUE(app.InitInstance(::GetModuleHandleW(nullptr)));
    EXPECT_EQ(CPaintManagerUI::GetResourceZipPath(), app.GetAppPath() + L"zip-fixtures\\deflated.zip");
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle() != nullptr, cached);
    CXmlDocumentUI skin;
    EXPECT_TRUE(skin.load_file(L"MainFrame.xml")) << cached << ": " << ToUtf8(skin.GetError());
    app.ExitInstance();
  }
}

TEST(ProfileStore, RegistryAndFileModesRoundTripValues)
{
  TestFolder root;
  const char* previous = std::getenv("W32_ROOT");
  const std::string kept = previous ? previous : "";
  setenv("W32_ROOT", root.Host().c_str(), 1);

  // A fresh root: the layer's registry has the user's software key, as Windows always does.
  BYTE blob[] = {0x12, 0xAB, 0x00, 0xFF};
  const CUIString profile = root.Windows() + L"settings.ini";
  for (bool registry : {true, false}) {
    CUIAppRegistryKey store;
    if (registry) store.SetRegistryKey(L"Brixel Test", L"Profile");
    else store.SetRegistryKey(nullptr, profile);
    EXPECT_TRUE(store.WriteInt(L"numbers", L"answer", 42));
    EXPECT_EQ(store.ReadInt(L"numbers", L"answer", 7), 42u);
    EXPECT_EQ(store.ReadInt(L"numbers", L"missing", 7), 7u);
    EXPECT_TRUE(store.WriteString(L"texts", L"path", L"C:\\Program Files (x86)\\Velmora"));
    EXPECT_EQ(store.ReadString(L"texts", L"path", L"none"), L"C:\\Program Files (x86)\\Velmora");
    EXPECT_EQ(store.ReadString(L"texts", L"missing", L"none"), L"none");
    EXPECT_TRUE(store.WriteBinary(L"blobs", L"data", blob, sizeof(blob)));
    LPBYTE read = nullptr;
    UINT size = 0;
    ASSERT_TRUE(store.ReadBinary(L"blobs", L"data", &read, &size));
    ASSERT_EQ(size, sizeof(blob));
    EXPECT_EQ(std::memcmp(read, blob, sizeof(blob)), 0);
    delete[] read;
  }
  // The file form of a binary value: two letters per byte, low nibble first.
  wchar_t text[64] = {0};
  ::GetPrivateProfileStringW(L"blobs", L"data", L"", text, 64, profile);
  EXPECT_EQ(CUIString(text).Left(4), L"CBLK");

  if (previous) setenv("W32_ROOT", kept.c_str(), 1);
  else unsetenv("W32_ROOT");
}
