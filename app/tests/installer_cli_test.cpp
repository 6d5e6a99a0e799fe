// The installer's command line, run as a user or a script would run it: help and version, bad
// arguments, no display, and unattended installs against the local services with their outcomes as
// exit codes, the progress on standard output and an interrupt in the middle.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "InstallerTestEnvironment.h"

using namespace VelmoraTest;

namespace {

struct SetupRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs velmora-setup with `arguments` and without any display, collecting both outputs. `onOutput`
// sees standard output as it grows and may return a signal to send (0: none).
SetupRun RunSetup(const std::vector<std::string>& arguments, const std::function<int(const std::string&)>& onOutput = {})
{
  int out[2], err[2];
  SetupRun run;
  if (pipe(out) != 0 || pipe(err) != 0)
    return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    unsetenv("DISPLAY");
    unsetenv("W32_DISPLAY");
    ExecProgram(VELMORA_SETUP_PATH, arguments);
  }
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  bool signalled = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((fds[0].fd >= 0 || fds[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0)
      continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
        continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
      if (i == 0 && onOutput && !signalled) {
        if (int signal = onOutput(run.out)) {
          kill(pid, signal);
          signalled = true;
        }
      }
    }
  }
  for (pollfd& fd : fds)
    if (fd.fd >= 0)
      close(fd.fd);
  int status = 0;
  if (std::chrono::steady_clock::now() >= deadline)
    kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::vector<std::string> OutputLines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

using CommandLineTest = InstallerTest;

}  // namespace

// What the command line answers without installing anything: never a window, and an exit code that
// tells a script what happened.
TEST_F(CommandLineTest, HelpVersionAndBadArguments)
{
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* out;  // a text standard output must hold ("" : must be empty)
    const char* err;  // a text standard error must hold ("" : must be empty)
  } cases[] = {
      {{"--help"}, 0, "Usage: velmora-setup", ""},
      {{"--version"}, 0, "velmora-setup 1.1.0", ""},
      {{"--bogus"}, 2, "", "unknown option --bogus"},
      {{"install"}, 2, "", "Usage: velmora-setup"},
      {{"--lang", "fr"}, 2, "", "--lang needs en or zh"},
      {{"--silent", "--dir"}, 2, "", "--dir needs a folder"},
      {{"--silent", "--dir", "C:\\" + std::string(300, 'a')}, 2, "", "longer than"},
      {{"--silent", "--dir", "C:\\\xff\xfe"}, 2, "", "not valid text"},
      {{"--silent", "--dir", "D:\\Apps"}, 2, "", "cannot install into D:\\Apps\\Velmora\\"},
      {{"--silent", "--dir", "relative"}, 2, "", "full path"},
      {{}, 1, "", "no display"},
      {{"--lang", "en"}, 1, "", "no display"},
  };
  for (const Case& c : cases) {
    const SetupRun run = RunSetup(c.arguments);
    const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
    EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err;
    if (*c.out)
      EXPECT_NE(run.out.find(c.out), std::string::npos) << what << ": " << run.out;
    else
      EXPECT_EQ(run.out, "") << what;
    if (*c.err)
      EXPECT_NE(run.err.find(c.err), std::string::npos) << what << ": " << run.err;
    else
      EXPECT_EQ(run.err, "") << what;
  }
  EXPECT_FALSE(Exists(L"C:\\Brixel\\velmora_online.exe"));  // nothing was downloaded
}

// An unattended install does what a press of the install button does: the same requests, files,
// registry value and events; whole percentages rising to 100 on standard output.
TEST_F(CommandLineTest, ASilentInstallRecordsEverythingAndReportsProgress)
{
  StartServices({"--rate", "2000000"});
  CreateProductKey();
  const SetupRun run = RunSetup({"--silent", "--dir", "C:\\Apps\\"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Exists(L"C:\\Apps\\Velmora\\Pexlite.exe"));
  EXPECT_EQ(RegistryPath(), L"C:\\Apps\\Velmora\\");
  EXPECT_EQ(LanguageType(), L"1");
  EXPECT_EQ(Sorted(Events()), Sorted({Event("INSTALL_START"), Event("INSTALL")}));
  const std::vector<std::string> lines = OutputLines(run.out);
  ASSERT_GE(lines.size(), 3u) << run.out;
  int previous = -1;
  for (const std::string& line : lines) {
    ASSERT_EQ(line.back(), '%') << line;
    const int percent = std::stoi(line);
    EXPECT_GT(percent, previous) << run.out;  // one line per change, rising
    previous = percent;
  }
  EXPECT_EQ(lines.back(), "100%");
}

TEST_F(CommandLineTest, TheExitCodeTellsTheOutcome)
{
  struct Case {
    const char* what;
    std::vector<std::string> services;
    int exitCode;
    const char* event;
  } cases[] = {
      {"download failed", {"--status404"}, 1, "INSTALL_DOWNLOADFAIL"},
      {"package not what was announced", {"--wrong-sha256"}, 1, "INSTALL_DOWNLOADFAIL"},
      {"setup failed", {"--setup-mode", "fail"}, 3, "INSTALL_DOWNLOADSUC"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartServices(c.services);
    const SetupRun run = RunSetup({"--silent"});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_EQ(Sorted(Events()), Sorted({Event("INSTALL_START"), Event(c.event)})) << c.what;
    EXPECT_FALSE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe")) << c.what;
    EXPECT_EQ(LanguageType(), L"<none>") << c.what;
  }
}

// SIGTERM (or Ctrl+C) in the middle of the download: it stops, nothing is recorded, the abort is
// reported, and the exit code says "interrupted". A second run continues the download.
TEST_F(CommandLineTest, AnInterruptStopsTheDownloadAndTheNextRunContinuesIt)
{
  StartServices({"--rate", "300000", "--request-log", HostPath("requests.log")});
  CreateProductKey();
  const auto started = std::chrono::steady_clock::now();
  const SetupRun run = RunSetup({"--silent"}, [](const std::string& out) { return out.find("20%") != std::string::npos ? SIGTERM : 0; });
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 15.0);
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_EQ(Sorted(Events()), Sorted({Event("INSTALL_START"), Event("INSTALL_USERABORT")}));
  EXPECT_FALSE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"));
  EXPECT_EQ(RegistryPath(), L"<no value>");
  EXPECT_EQ(LanguageType(), L"<none>");

  const SetupRun again = RunSetup({"--silent"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"));
  std::ifstream log(HostPath("requests.log"));
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("(Range: bytes="), std::string::npos) << text;
}
