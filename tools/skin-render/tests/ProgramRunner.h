#pragma once
// Runs the skin-render program as a child process, as skin authors and scripts run it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "skinui/tests/TestFolder.h"

namespace SkinRenderTest {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when the program did not end by itself in time
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path)
{
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

// Runs the program with the arguments and extra environment entries, stdin closed, and waits at
// most 30 seconds for it.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment = {})
{
  TestFolder scratch;
  const std::string out = scratch.Host() + "/out";
  const std::string err = scratch.Host() + "/err";
  const pid_t child = fork();
  if (child == 0) {
    const int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    for (const std::string& entry : environment)
      putenv(const_cast<char*>(entry.c_str()));
    // A sanitizer build's leak checker lists the suppressions it used on standard error, which
    // would add lines to the program's own.
    const char* leakOptions = getenv("LSAN_OPTIONS");
    setenv("LSAN_OPTIONS", (std::string(leakOptions != nullptr ? leakOptions : "") + ":print_suppressions=0").c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(SKIN_RENDER_PROGRAM));
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(SKIN_RENDER_PROGRAM, argv.data());
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      run.err = ReadFile(err);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace SkinRenderTest
