// skin-render: draws a skin file of a skin folder or ZIP archive to a PNG picture headlessly, for
// skin authors and the installer's golden-image tests. See HelpText.cpp (or --help).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "SkinRenderer.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinRender;

namespace {

int Fail(RenderStatus status, const std::string& error)
{
  std::fprintf(stderr, "skin-render: %s\n", error.c_str());
  return static_cast<int>(status);
}

void PrintRects(const RenderResult& result)
{
  for (const ControlRect& control : result.rects)
    std::printf("%s %ld %ld %ld %ld\n", SkinUI::ToUtf8(control.name.c_str()).c_str(),
                static_cast<long>(control.rect.left), static_cast<long>(control.rect.top),
                static_cast<long>(control.rect.right), static_cast<long>(control.rect.bottom));
}

int Run(const CommandLine& line)
{
  const RenderResult result = RenderSkin(line.request);
  for (const std::string& warning : result.warnings)
    std::fprintf(stderr, "skin-render: warning: %s\n", warning.c_str());
  if (!result.Ok())
    return Fail(result.status, result.error);
  if (!line.output.empty()) {
    std::string error;
    if (!WritePicture(result, line.output, error))
      return Fail(RenderStatus::OutputFailed, error);
  }
  if (line.printRects)
    PrintRects(result);
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  // The renderer never opens a window on a display, and never waits for a message box.
  setenv("W32_DISPLAY", "headless", 1);

  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, line, error))
    return Fail(RenderStatus::Usage, error);
  if (line.help) {
    std::fputs(HelpText(), stdout);
    return 0;
  }
  const int status = Run(line);
  std::fflush(stdout);
  SkinUI::CPaintManagerUI::Term();
  return status;
}
