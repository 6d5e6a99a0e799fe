#pragma once
// Internal: starting host programs and keeping track of them until they end.
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace w32 {

struct SpawnRequest {
  std::string program;            // host path of the executable
  std::vector<std::string> args;  // argv, argv[0] included
  std::string workingFolder;      // host path; empty: the caller's
  const std::vector<std::string>* environment = nullptr;  // "NAME=value"; null: the caller's
  // Standard streams of the child: a descriptor to pass on, kInherit or kNull (/dev/null).
  static constexpr int kInherit = -2;
  static constexpr int kNull = -1;
  int stdIn = kInherit;
  int stdOut = kInherit;
  int stdErr = kInherit;
};

// Starts the program; returns its pid, or -1 with the last error set.
int Spawn(const SpawnRequest& request);
// A process handle for a started child, reaped in the background when it ends.
HANDLE TrackProcess(int pid);

// The host path of an executable named by a Windows path or a bare name: the path mapping first,
// with ".exe" added when the name has no extension; a bare name is also looked up in PATH. Empty
// when nothing is found.
std::string FindProgram(const std::wstring& name);

// An ELF image or a script ("#!"): what this platform can run as a program.
bool IsProgramFile(const std::string& host);
// CreateProcessW runs a file by its content, whatever its permissions, as Windows does: a program
// file that lacks the executable bits (a downloaded or copied file) gets them where it is readable.
// False for anything else. The shell never does this (see ShellExecuteW).
bool MakeRunnable(const std::string& host);

}  // namespace w32
