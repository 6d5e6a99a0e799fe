// Child processes: command lines, pipes, waiting, termination and exit codes.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

TEST(CommandLine, SplitsByTheRunTimeLibraryRules)
{
  // In c"d e"f the quotes open and close a region mid-word, so the space inside is kept and the
  // quotes vanish, giving "cd ef".
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"prog a b", {L"prog", L"a", L"b"}},
      {L"\"C:\\Program Files\\x.exe\"  one\ttwo ", {L"C:\\Program Files\\x.exe", L"one", L"two"}},
      {L"p \"a b\" c\"d e\"f", {L"p", L"a b", L"cd ef"}},
      {L"p a\\\\b \\\\\\\\", {L"p", L"a\\\\b", L"\\\\\\\\"}},         // backslashes alone are literal
      {L"p a\\\"b", {L"p", L"a\"b"}},                               // odd count: literal quote
      {L"p a\\\\\"b c\"", {L"p", L"a\\b c"}},                       // even count: quote toggles
      {L"p \"in \"\"quotes\"\"\"", {L"p", L"in \"quotes\""}},        // doubled quote inside quotes
      {L"p \"\"", {L"p", L""}},
      // A folder that ends with a backslash escapes the closing quote: the rest joins the argument.
      {L"\"C:\\Brixel\\velmora_online.exe\" /VERYSILENT /DIR=\"C:\\Apps\\Velmora\\\" /X",
       {L"C:\\Brixel\\velmora_online.exe", L"/VERYSILENT", L"/DIR=C:\\Apps\\Velmora\" /X"}},
      {L"\"C:\\a b\\p\"x y", {L"C:\\a b\\p", L"x", L"y"}},  // the program name ends at its quote
  };
  // Whole vectors are compared, so an extra or missing empty argument also fails the case.
  for (const Case& c : cases)
    EXPECT_EQ(w32::SplitCommandLine(c.line), c.args) << c.line;
}

// The arguments a program was started with come back unchanged through GetCommandLineW and
// CommandLineToArgvW, whatever blanks, quotes and backslashes they hold.
TEST(CommandLine, QuotedArgumentsComeBackUnchanged)
{
  // Each value is quoted with QuoteArgument and parsed back. The values cover an empty string, a
  // tab, inner quotes, trailing backslashes that could escape a closing quote, and non-ASCII text.
  const std::vector<std::wstring> arguments = {
      L"plain", L"two words", L"", L"tab\there", L"quote\"inside", L"C:\\Apps\\", L"C:\\A b\\",
      L"\\\\server\\share", L"back\\\"slash", L"\x4E2D\x6587", L"--dir=C:\\Program Files (x86)\\",
  };
  std::wstring line = L"\"Z:\\bin\\prog\"";
  for (const std::wstring& argument : arguments)
    line += L" " + w32::QuoteArgument(argument);
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(split, nullptr);
  // The count includes the program name, hence one more than the arguments.
  ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1);
  EXPECT_STREQ(split[0], L"Z:\\bin\\prog");
  for (size_t i = 0; i < arguments.size(); ++i)
    EXPECT_EQ(std::wstring(split[i + 1]), arguments[i]) << i;
  // The array is terminated by a null entry after the last argument.
  EXPECT_EQ(split[count], nullptr);
  // LocalFree returns null on success.
  EXPECT_EQ(LocalFree(split), nullptr);

  // This process's own line starts with its program in quotes.
  LPWSTR own = GetCommandLineW();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own[0], L'"');
}

class Processes : public KernelTest {
 protected:
  // Holds the CreateProcessW result together with GetLastError, which is read at once before later
  // calls can overwrite it.
  struct Run {
    BOOL started = FALSE;
    DWORD error = 0;
    PROCESS_INFORMATION info{};
  };

  // Starts the helper with `arguments` and its output (and errors) in a new pipe.
  Run Start(const std::wstring& arguments, const wchar_t* folder = nullptr, DWORD pipeSize = 0)
  {
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // A pipeSize of 0 leaves the buffer size to CreatePipe.
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, pipeSize));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    // The helper's host path is turned into its Z: form and quoted, so a folder with blanks stays
    // one argument.
    std::wstring line = L"\"" + w32::FromHostPath(HelperPath()) + L"\" " + arguments;
    Run run;
    run.started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, folder,
                                 &startup, &run.info);
    run.error = GetLastError();
    CloseHandle(writeEnd);  // only the child writes now, so the read end sees the end of its output
    return run;
  }

  // Reads until ReadFile fails or returns zero bytes. Once the child has exited and no write end
  // is left open, the end is reported as ERROR_BROKEN_PIPE.
  std::string ReadAll()
  {
    std::string out;
    char buffer[4096];
    DWORD n;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0)
      out.append(buffer, n);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    return out;
  }

  static void Close(Run& run)
  {
    EXPECT_TRUE(CloseHandle(run.info.hThread));
    EXPECT_TRUE(CloseHandle(run.info.hProcess));
  }

  void TearDown() override
  {
    // Only readEnd is left to close here, since Start already closed writeEnd.
    CloseHandle(readEnd);
    KernelTest::TearDown();
  }

  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
};

TEST_F(Processes, ArgumentsArriveSplitAndOutputComesThroughThePipe)
{
  // back\\slash keeps both backslashes because no quote follows them. \"quoted\" yields literal
  // quotes. Inside "end\\", the two backslashes before the closing quote halve to one, giving
  // end\.
  Run run = Start(L"args plain \"two words\" back\\\\slash \\\"quoted\\\" \"end\\\\\" \x5B89\x88C5");
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(ReadAll(), "[plain]\n[two words]\n[back\\\\slash]\n[\"quoted\"]\n[end\\]\n[\xE5\xAE\x89\xE8\xA3\x85]\n");
  EXPECT_EQ(WaitForSingleObject(run.info.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // The thread handle is signalled as well once the child has ended.
  EXPECT_EQ(WaitForSingleObject(run.info.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  Close(run);
}

TEST_F(Processes, ExitCodesAreReported)
{
  for (int code : {0, 3, 255}) {
    Run run = Start(L"out hello " + std::to_wstring(code));
    ASSERT_TRUE(run.started);
    EXPECT_EQ(ReadAll(), "hello");
    EXPECT_EQ(WaitForSingleObject(run.info.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD exitCode = 12345;
    EXPECT_TRUE(GetExitCodeProcess(run.info.hProcess, &exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(code));
    Close(run);
    // The read end is closed each round, so the next Start's CreatePipe does not leave the
    // previous pipe open.
    CloseHandle(readEnd);
  }
}

TEST_F(Processes, AWaitTimesOutAndTerminationEndsTheChild)
{
  Run run = Start(L"sleep 60000");
  ASSERT_TRUE(run.started);
  // After 30 ms the 60-second sleeper is still running, so the wait times out.
  EXPECT_EQ(WaitForSingleObject(run.info.hProcess, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeProcess(run.info.hProcess, &exitCode));
  // A running child reports STILL_ACTIVE as its exit code.
  EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(TerminateProcess(run.info.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(run.info.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeProcess(run.info.hProcess, &exitCode));
  EXPECT_EQ(exitCode, 9u);
  // Terminating an ended process changes nothing.
  EXPECT_TRUE(TerminateProcess(run.info.hProcess, 0));
  EXPECT_TRUE(GetExitCodeProcess(run.info.hProcess, &exitCode));
  EXPECT_EQ(exitCode, 9u);
  Close(run);
}

TEST_F(Processes, PeekCountsWaitingBytesWithoutTakingThem)
{
  // A 10240-byte pipe holds all 5000 bytes, so the child can finish writing and exit before
  // anything is read.
  Run run = Start(L"spew 5000", nullptr, 10240);
  ASSERT_TRUE(run.started);
  WaitForSingleObject(run.info.hProcess, INFINITE);
  char head[8] = {};
  DWORD copied = 0, available = 0;
  // Peek copies the first 8 bytes and reports all 5000 waiting, without removing any of them.
  ASSERT_TRUE(PeekNamedPipe(readEnd, head, sizeof head, &copied, &available, nullptr));
  EXPECT_EQ(available, 5000u);
  EXPECT_EQ(copied, 8u);
  EXPECT_EQ(std::string(head, 8), "xxxxxxxx");
  EXPECT_EQ(ReadAll().size(), 5000u);
  Close(run);

  HANDLE file = CreateFileW(L"C:\\f", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A file handle is not a pipe, so peeking fails.
  EXPECT_FALSE(PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr));
  CloseHandle(file);
  EXPECT_FALSE(PeekNamedPipe(reinterpret_cast<HANDLE>(0x9990), nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Processes, TheWorkingFolderIsAWindowsPath)
{
  ASSERT_TRUE(CreateDirectoryW(L"C:\\\x5DE5\x4F5C", nullptr));  // C:\工作
  // The working folder is given as a Windows path, and the helper prints its host working folder,
  // which must be the mapped one.
  Run run = Start(L"cwd", L"C:\\\x5DE5\x4F5C");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(ReadAll(), root() + "/\xE5\xB7\xA5\xE4\xBD\x9C\n");
  WaitForSingleObject(run.info.hProcess, INFINITE);
  Close(run);
}

TEST_F(Processes, ProgramsAreFoundThroughThePathMappingOrNotAtAll)
{
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Brixel", nullptr));
  // A symbolic link named setup.exe runs the real helper.
  ASSERT_EQ(symlink(HelperPath().c_str(), Host("Brixel/setup.exe").c_str()), 0);
  WriteHostFile(Host("Brixel/broken.exe"), "this is not a program");
  // broken.exe has executable bits but is not a program, so it fails with ERROR_BAD_EXE_FORMAT.
  chmod(Host("Brixel/broken.exe").c_str(), 0755);
  WriteHostFile(Host("Brixel/plain.exe"), "not executable either");
  // A downloaded program has no executable bits; it runs all the same, as on Windows.
  WriteHostFile(Host("Brixel/downloaded.exe"), ReadHostFile(HelperPath()));
  chmod(Host("Brixel/downloaded.exe").c_str(), 0644);

  struct Case {
    const wchar_t* line;
    bool starts;
    DWORD error;
  } cases[] = {
      {L"C:\\Brixel\\setup out ok 0", true, 0},  // ".exe" is added to a name without extension
      {L"\"C:\\Brixel\\setup.exe\" out ok 0", true, 0},
      {L"C:\\Brixel\\missing.exe", false, ERROR_FILE_NOT_FOUND},
      {L"\"C:\\Brixel\\broken.exe\" /VERYSILENT", false, ERROR_BAD_EXE_FORMAT},
      {L"C:\\Brixel\\plain.exe", false, ERROR_BAD_EXE_FORMAT},
      {L"\"C:\\Brixel\\downloaded.exe\" out ok 0", true, 0},
  };
  for (const Case& c : cases) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring line = c.line;
    // The error is cleared so failing cases show the code set by CreateProcessW itself.
    SetLastError(0);
    BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                  nullptr, &startup, &info);
    EXPECT_EQ(started != FALSE, c.starts) << c.line;
    if (started) {
      EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
      CloseHandle(info.hThread);
      CloseHandle(info.hProcess);
    } else {
      EXPECT_EQ(GetLastError(), c.error) << c.line;
    }
  }
}

TEST_F(Processes, NoZombieIsLeftWhenTheHandleIsClosedEarly)
{
  Run run = Start(L"sleep 50");
  ASSERT_TRUE(run.started);
  // /proc/<pid> stays present while the ended child is unreaped, so its disappearance shows the
  // child was reaped.
  std::string proc = "/proc/" + std::to_string(run.info.dwProcessId);
  // Both handles are closed while the child is still sleeping, so no later wait in this test can
  // reap it.
  Close(run);
  // The layer reaps the child on its own; give it a generous deadline to end.
  bool gone = false;
  // Up to 500 polls of 10 ms each give 5 seconds for a child that sleeps about 50 ms.
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = !HostExists(proc);
    if (!gone)
      Sleep(10);
  }
  EXPECT_TRUE(gone) << "the ended child was not reaped";
}

}  // namespace
