// ShellExecuteW through a recording opener, the folder browser and the headless message box.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

// Fixture that points W32_SHELL_OPEN at the helper in "record" mode, so each document or address
// handed to the opener is appended as one line to opened.txt in the root.
class Shell : public KernelTest {
 protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    record = Host("opened.txt");
    // The command is the helper path, the word record, and the record file, with each path in
    // single quotes.
    Set("W32_SHELL_OPEN", ("'" + HelperPath() + "' record '" + record + "'").c_str());
  }
  void Set(const char* name, const char* value) { env_.Set(name, value); }
  // The opener runs on its own; wait (with a generous deadline) until it has written `lines` lines.
  std::string WaitForLines(const std::string& file, size_t lines)
  {
    std::string text;
    // Up to 1000 tries 10 ms apart, about 10 seconds; if the lines never appear it returns the
    // last text read, so the caller's comparison reports the failure.
    for (int i = 0; i < 1000; ++i) {
      text = ReadHostFile(file);
      size_t count = 0;
      for (char c : text)
        count += c == '\n';
      if (count >= lines)
        break;
      Sleep(10);
    }
    return text;
  }
  // ShellExecuteW returns its status as an HINSTANCE; the tests treat any value above 32 as
  // success.
  static INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

  std::string record;

 private:
  ScopedEnvironment env_;
};

TEST_F(Shell, AddressesAndDocumentsGoToTheOpenerAsOneArgument)
{
  WriteHostFile(Host("licence.html"), "<html/>");
  chmod(Host("licence.html").c_str(), 0755);  // executable bits do not make a document a program
  struct Case {
    const wchar_t* verb;
    const wchar_t* file;
    std::string opened;  // "@" stands for the root folder
  } cases[] = {
      {L"open", L"https://dl.velmora.example/down/down?path=velmora_offline.exe",
       "https://dl.velmora.example/down/down?path=velmora_offline.exe"},
      {L"open", L"www.velmora.example/cn/license-agreement.html", "http://www.velmora.example/cn/license-agreement.html"},
      {nullptr, L"127.0.0.1:8080/cn/license-agreement.html", "http://127.0.0.1:8080/cn/license-agreement.html"},
      {L"open", L"https://x.example/?a=$(touch pwned)&b=`touch pwned`;touch pwned",
       "https://x.example/?a=$(touch pwned)&b=`touch pwned`;touch pwned"},
      {L"open", L"C:\\licence.html", "@/licence.html"},
      {L"open", L"\"C:\\\"", "@"},
  };
  std::string expected;
  size_t lines = 0;
  for (const Case& c : cases) {
    // A null verb is handled the same way as "open".
    EXPECT_GT(Code(ShellExecuteW(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOW)), 32) << c.file;
    expected += (c.opened[0] == '@' ? root() + c.opened.substr(1) : c.opened) + "\n";
    // One at a time, so that the record keeps the order.
    EXPECT_EQ(WaitForLines(record, ++lines), expected);
  }
  // The shell characters in the fourth address must reach the opener as plain text; no pwned file
  // in the root or in the working folder shows that nothing ran them.
  EXPECT_FALSE(HostExists(Host("pwned")));
  EXPECT_FALSE(HostExists("pwned"));
}

TEST_F(Shell, ProgramsStartWithTheirParametersInTheirFolder)
{
  ASSERT_TRUE(MakeSureDirectoryPathExists("C:\\Program Files (x86)\\Brixel\\Velmora\\"));
  std::string folder = Host("Program Files (x86)/Brixel/Velmora");
  // A copy of the helper under a program name, made executable, so it is run rather than handed to
  // the opener.
  WriteHostFile(folder + "/Pexlite.exe", ReadHostFile(HelperPath()));
  chmod((folder + "/Pexlite.exe").c_str(), 0755);
  // The installer's form: the quoted program with a doubled backslash, elevation, the folder.
  HINSTANCE result = ShellExecuteW(nullptr, L"runas", L"\"C:\\Program Files (x86)\\Brixel\\Velmora\\\\Pexlite.exe\"",
                                   L"record started.txt \"two words\"", L"C:\\Program Files (x86)\\Brixel\\Velmora\\",
                                   SW_SHOW);
  EXPECT_GT(Code(result), 32);
  // The program runs in the given folder, so the relative started.txt lands there, and the quoted
  // "two words" arrives as one argument.
  EXPECT_EQ(WaitForLines(folder + "/started.txt", 1), "two words\n");
  EXPECT_FALSE(HostExists(record));  // a program is started, not handed to the opener
}

// A file that only looks like a program (a download named by a server) is never run and never
// made runnable: it goes to the opener with its mode unchanged.
TEST_F(Shell, AProgramFileWithoutExecutableBitsIsOpenedNotRun)
{
  // A shell script whose mode is 0644, so it has no executable bits.
  WriteHostFile(Host("payload"), "#!/bin/sh\ntouch '" + Host("ran") + "'\n");
  chmod(Host("payload").c_str(), 0644);
  for (const wchar_t* verb : {L"open", L"runas"}) {
    EXPECT_GT(Code(ShellExecuteW(nullptr, verb, L"C:\\payload", nullptr, nullptr, SW_SHOW)), 32);
  }
  // Both verbs, runas included, hand the file to the opener.
  EXPECT_EQ(WaitForLines(record, 2), root() + "/payload\n" + root() + "/payload\n");
  struct stat st;
  ASSERT_EQ(stat(Host("payload").c_str(), &st), 0);
  // The mode is still 0644, and the script never ran.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_FALSE(HostExists(Host("ran")));
}

TEST_F(Shell, FailuresFollowTheWin32Codes)
{
  struct Case {
    const wchar_t* verb;
    const wchar_t* file;
    INT_PTR code;
  } cases[] = {
      {L"open", L"C:\\missing.exe", SE_ERR_FNF},
      {L"open", L"C:\\no\\folder\\x.exe", SE_ERR_PNF},
      {L"open", L"", SE_ERR_FNF},
      {L"print", L"https://x.example/", SE_ERR_NOASSOC},
  };
  // Each failure returns its SE_ERR code instead of a value above 32.
  for (const Case& c : cases)
    EXPECT_EQ(Code(ShellExecuteW(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOW)), c.code) << c.file;
}

TEST_F(Shell, TheFolderBrowserAnswersFromTheEnvironment)
{
  struct Case {
    const char* answer;
    std::optional<std::wstring> path;
    std::wstring displayName;
  } cases[] = {
      {"D:\\Apps\\", std::nullopt, L""},  // no such drive: nothing to return
      {"C:\\Apps\\\xE5\xAE\x89\xE8\xA3\x85\\", L"C:\\Apps\\\x5B89\x88C5", L"\x5B89\x88C5"},
      {"/opt/tools/", L"Z:\\opt\\tools", L"tools"},
      {"c:/", L"C:\\", L"C:\\"},
      {"", std::nullopt, L""},
      {nullptr, std::nullopt, L""},  // headless without an answer: cancelled
  };
  // In headless mode SHBrowseForFolderW takes its answer from W32_BROWSE_FOLDER instead of asking.
  Set("W32_DISPLAY", "headless");
  for (const Case& c : cases) {
    Set("W32_BROWSE_FOLDER", c.answer);
    wchar_t display[MAX_PATH] = L"";
    BROWSEINFOW info = {};
    info.pszDisplayName = display;
    info.lpszTitle = L"Select the folder directory from below:";
    info.ulFlags = BIF_RETURNFSANCESTORS;
    // A Windows path on a drive with no mapping gives nothing, a host path maps under Z:, a
    // lower-case drive with a slash becomes C:\, and the display name is the last folder, or the
    // drive itself for a root.
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    EXPECT_EQ(list != nullptr, c.path.has_value()) << (c.answer ? c.answer : "(unset)");
    if (!list)
      continue;
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(std::wstring(path), *c.path);
    EXPECT_EQ(std::wstring(display), c.displayName);
    CoTaskMemFree(list);
  }
  wchar_t path[MAX_PATH];
  // A null list gives false.
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
}

TEST_F(Shell, MessageBoxesWriteToStandardErrorAndAnswerFromTheEnvironment)
{
  struct Case {
    const char* answer;
    UINT type;
    int expected;
  } cases[] = {
      {nullptr, MB_OK | MB_ICONERROR, IDOK},
      {nullptr, MB_YESNO, IDYES},
      {"IDCANCEL", MB_OKCANCEL, IDCANCEL},
      {"no", MB_YESNO, IDNO},
      {"6", MB_YESNO, IDYES},
      {"whatever", MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) {
    Set("W32_MESSAGEBOX", c.answer);
    testing::internal::CaptureStderr();
    // The caption and text go to standard error as "caption: text" followed by a newline.
    int answer = MessageBoxW(nullptr, L"\x52A0\x8F7D\x8D44\x6E90\x6587\x4EF6\x5931\x8D25", L"SkinUI", c.type);
    std::string printed = testing::internal::GetCapturedStderr();
    // With no answer set, the first button wins; names such as IDCANCEL or "no" and the number 6
    // (IDYES) pick that button; an unrecognised answer also falls back to the first button,
    // IDRETRY.
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(printed, "SkinUI: \xE5\x8A\xA0\xE8\xBD\xBD\xE8\xB5\x84\xE6\xBA\x90\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB1\xE8\xB4\xA5\n");
  }

  // A display driver can take over.
  auto previous = w32::SetMessageBoxHandler([](HWND, LPCWSTR, LPCWSTR, UINT) { return IDNO; });
  EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_YESNO), IDNO);
  // SetMessageBoxHandler returned the earlier handler, and it is put back so later message boxes
  // use it again.
  w32::SetMessageBoxHandler(previous);
}

}  // namespace
