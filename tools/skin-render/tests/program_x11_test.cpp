// The program with a display at hand (a private Xvfb, with DISPLAY and W32_DISPLAY=x11 set for the
// program): it still renders headlessly, so the builder's message box for an unknown tag never
// appears on the display to wait for a click, and the picture is the one a headless run makes.
#include <gtest/gtest.h>

#include "ProgramRunner.h"
#include "skinui/tests/XvfbDisplay.h"

namespace {

using namespace SkinRenderTest;

TEST(SkinRenderProgramX11, NeverOpensAWindowOnTheDisplay)
{
  if (!xvfb::g_environment->Running())
    GTEST_SKIP() << "Xvfb could not be started";
  TestFolder folder;
  folder.Write("Hello.xml", "<Window size=\"120,40\">\n<VerticalLayout bkcolor=\"#FFFFFFFF\">\n<Sparkle/>\n"
                            "<Label name=\"hello\" text=\"Hello\"/>\n</VerticalLayout>\n</Window>\n");
  const std::string withDisplay = folder.Host() + "/display.png";
  const std::string headless = folder.Host() + "/headless.png";

  // A message box on the display would wait for its click until the runner gives up.
  const ProgramRun run = RunProgram({"-o", withDisplay, "--rects", folder.Host() + "/Hello.xml"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Create Control Failed: "), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "hello 0 0 120 40\n");

  const ProgramRun reference = RunProgram({"-o", headless, folder.Host() + "/Hello.xml"}, {"W32_DISPLAY=headless"});
  ASSERT_EQ(reference.status, 0) << reference.err;
  EXPECT_EQ(ReadFile(withDisplay), ReadFile(headless));

  // Nothing of the program's is left on the display.
  const std::string windows = folder.Host() + "/windows";
  ASSERT_EQ(std::system(("xwininfo -root -children -display \"$DISPLAY\" > " + windows + " 2>&1").c_str()), 0);
  EXPECT_NE(ReadFile(windows).find("0 children"), std::string::npos) << ReadFile(windows);
}

}  // namespace
