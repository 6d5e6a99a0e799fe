// The process entry of GUI programs written for wWinMain: the host's main hands over the module,
// the command line after the program name (each argument quoted as the C run-time's rules need, so
// that CommandLineToArgvW gives the arguments back), and the default show command.
#include <csignal>
#include <string>

#include "platform/kernel/command_line.h"
#include "platform/win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

int main(int argc, char** argv)
{
  // A Windows program has no SIGPIPE: writing to a closed pipe fails and the program goes on.
  std::signal(SIGPIPE, SIG_IGN);
  w32::SetCommandLine(argc, argv);
  std::wstring arguments = w32::CommandLineArguments();
  return wWinMain(::GetModuleHandleW(nullptr), nullptr, arguments.data(), SW_SHOWDEFAULT);
}
