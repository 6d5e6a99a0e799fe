// The process entry of GUI programs written for wWinMain: the host's main hands over the module,
// the command line after the program name, and the default show command.
#include <string>

#include "platform/win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

int main(int argc, char** argv)
{
  std::wstring line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += L' ';
    wchar_t converted[4096] = {0};
    ::MultiByteToWideChar(CP_UTF8, 0, argv[i], -1, converted, 4096);
    line += converted;
  }
  return wWinMain(::GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
}
