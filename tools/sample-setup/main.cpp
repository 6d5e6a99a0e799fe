// sample-setup: the "online setup package" the local services hand out. It accepts the silent-setup
// switches and /DIR="<folder>", installs Pexlite.exe into the folder through the platform layer's
// paths and exits 0. The services append a trailer "#velmora-sample-setup-mode=<mode>" to the file
// they serve; the program reads it from its own file and behaves accordingly:
//   ok        install and exit 0
//   fail      exit 1 without installing
//   hang      do not finish (it gives up after ten minutes, so a setup whose installer stopped
//             waiting for it does not stay forever)
//   chatty    write 1 MiB to its output, then install and exit 0
//   chatty:N  the same with N bytes of output
//   flood     write to its output without end
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/path_map.h"
#include "platform/win32.h"
#include "skinui/utils/TextConvert.h"

namespace {

const char kProgram[] =
    "#!/bin/sh\n"
    "# Pexlite, installed by the Velmora sample setup.\n"
    "echo \"Pexlite is installed in $(dirname \"$0\")\"\n";

std::string ModeOfThisFile()
{
  std::ifstream self("/proc/self/exe", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
  const std::string marker = "#velmora-sample-setup-mode=";
  size_t at = bytes.rfind(marker);
  if (at == std::string::npos)
    return "ok";
  size_t start = at + marker.size();
  size_t end = bytes.find('\n', start);
  return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void WriteOutput(size_t bytes)
{
  std::string line(1023, 'x');
  line += '\n';
  for (size_t written = 0; bytes == 0 || written < bytes; written += line.size())
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size())
      return;
  std::fflush(stdout);
}

bool Install(const std::string& folder)
{
  SkinUI::CUIString wideFolder = SkinUI::FromUtf8(folder.c_str());
  std::string withSeparator = folder;
  if (withSeparator.empty() || withSeparator.back() != '\\')
    withSeparator += '\\';
  if (!MakeSureDirectoryPathExists(withSeparator.c_str()))
    return false;
  SkinUI::CUIString file = SkinUI::FromUtf8((withSeparator + "Pexlite.exe").c_str());
  HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  bool ok = WriteFile(handle, kProgram, sizeof kProgram - 1, &written, nullptr) && written == sizeof kProgram - 1;
  CloseHandle(handle);
  // A real setup on this platform installs its programs executable; the shell runs nothing else.
  std::string host;
  return ok && w32::ToHostPath(file.GetData(), &host) && chmod(host.c_str(), 0755) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
  std::string folder;
  bool silent = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("/DIR=", 0) == 0)
      folder = arg.substr(5);
    else if (arg == "/VERYSILENT" || arg == "/SILENT")
      silent = true;
  }
  if (!silent || folder.empty()) {
    std::fprintf(stderr, "sample-setup: usage: sample-setup /VERYSILENT /SP- /NORESTART /DIR=\"<folder>\"\n");
    return 2;
  }

  const std::string mode = ModeOfThisFile();
  if (mode == "fail")
    return 1;
  if (mode == "hang") {
    sleep(600);
    return 1;
  }
  if (mode == "flood")
    WriteOutput(0);
  if (mode == "chatty")
    WriteOutput(1024 * 1024);
  if (mode.rfind("chatty:", 0) == 0) {
    size_t bytes = std::strtoull(mode.c_str() + 7, nullptr, 10);
    if (bytes > 0)
      WriteOutput(bytes);
  }
  std::printf("sample-setup: installing into %s\n", folder.c_str());
  return Install(folder) ? 0 : 1;
}
