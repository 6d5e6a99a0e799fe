// The program as skin authors and scripts run it: its manual page, exit statuses and one-line
// errors, the picture it writes (whole or not at all), the rectangles it prints, and a skin with an
// unknown tag, which must not wait for anyone even when a display is configured.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <sstream>

#include "ProgramRunner.h"
#include "RenderTestSupport.h"

namespace {

using namespace SkinRenderTest;

TEST(SkinRenderProgram, HelpReadsLikeAManualPage)
{
  const ProgramRun run = RunProgram({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  size_t last = 0;
  for (const char* section : {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "OPTIONS\n", "EXIT STATUS\n", "EXAMPLES\n"}) {
    const size_t at = run.out.find(section);
    EXPECT_NE(at, std::string::npos) << section;
    EXPECT_GE(at, last) << section << " out of order";
    last = at == std::string::npos ? last : at;
  }
  for (const char* option : {"--output", "--lang", "--dpi", "--size", "--show", "--hide", "--set", "--attr",
                             "--shadow", "--no-shadow", "--rects", "--strict"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// Each failure is one line on standard error with its exit status, and nothing on standard output.
TEST(SkinRenderProgram, FailuresAreOneLineWithTheirStatus)
{
  TestFolder folder;
  folder.Write("Broken.xml", "<Window size=\"100,50\">\n<Label text=\"a\"></Button>\n</Window>\n");
  std::string deep = "<Window size=\"100,50\">";
  for (int i = 0; i < 100000; ++i) deep += "<Container>";
  for (int i = 0; i < 100000; ++i) deep += "</Container>";
  folder.Write("Deep.xml", deep + "</Window>");
  folder.Write("Self.xml", "<Window size=\"100,50\"><Include source=\"Self.xml\" count=\"4\"/><Control/></Window>");
  const std::string png = folder.Host() + "/x.png";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {{"--colour", "skin"}, 1, "unknown option --colour (see --help)"},
      {{"-o", png, folder.Host() + "/Nowhere.xml"}, 2,
       "no such skin folder, archive or file: " + folder.Host() + "/Nowhere.xml"},
      {{"-o", png, folder.Host(), "Broken.xml"}, 3,
       folder.Host() + "/Broken.xml: Start-end tags mismatch at line 2, column 19"},
      {{"-o", png, folder.Host(), "Deep.xml"}, 3,
       folder.Host() + "/Deep.xml: the skin nests controls more than 256 levels deep"},
      {{"-o", png, folder.Host(), "Self.xml"}, 3, folder.Host() + "/Self.xml: the skin includes more than 1024 skins"},
      {{"-o", png, "--hide", "page_nowhere", SkinDir(), "MsgWnd.xml"}, 4,
       "no control named page_nowhere in " + SkinDir() + "/MsgWnd.xml"},
      {{"-o", folder.Host(), SkinDir(), "MsgWnd.xml"}, 5, "cannot write " + folder.Host() + ": Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const ProgramRun run = RunProgram(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "skin-render: " + c.error + "\n");
    EXPECT_EQ(run.out, "");
  }
  // No picture and no temporary file is left behind by the failures.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Host()))
    EXPECT_TRUE(entry.path().filename() == "Broken.xml" || entry.path().filename() == "Deep.xml" ||
                entry.path().filename() == "Self.xml")
        << entry.path();
}

// The installer's install page from the built archive, as the README shows it, is the page's
// reference picture; the rectangles it prints are those of the render.
TEST(SkinRenderProgram, WritesTheInstallPageFromTheArchiveAndPrintsTheRectangles)
{
  TestFolder folder;
  const std::string png = folder.Host() + "/install.png";
  const ProgramRun run = RunProgram({"--lang", "Lang/English", "--dpi", "110", "--show", "page_install", "--hide",
                              "page_home", "--attr", "pro_Percent:isstretchfore=false", "--set", "pro_Percent=45",
                              "--set", "lb_Percent=45%", "--rects", "-o", png, VELMORA_SKIN_ZIP, "MainFrame.xml"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Nothing but warnings on the error output.
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("skin-render: ", 0) == 0) {
      EXPECT_EQ(line.rfind("skin-render: warning: ", 0), 0u) << line;
    }
  }

  cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  RenderResult written;
  written.width = cairo_image_surface_get_width(picture);
  written.height = cairo_image_surface_get_height(picture);
  cairo_surface_flush(picture);
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture));
  written.pixels.assign(data, data + static_cast<size_t>(written.width) * written.height);
  cairo_surface_destroy(picture);
  EXPECT_EQ(CompareWithReference(written, "install_en_115", GoldenUpdate::Never, "program"), "");

  const RenderResult rendered = RenderSkin(InstallerPage(Page::Install, L"Lang\\English", 110));
  ASSERT_TRUE(rendered.Ok()) << rendered.error;
  std::string expected;
  for (const ControlRect& control : rendered.rects)
    expected += SkinUI::ToUtf8(control.name.c_str()) + " " + std::to_string(control.rect.left) + " " +
                std::to_string(control.rect.top) + " " + std::to_string(control.rect.right) + " " +
                std::to_string(control.rect.bottom) + "\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_NE(run.out.find("\npro_Percent "), std::string::npos);
}

// The builder's message box for an unknown tag answers at once: its text goes to standard error
// (skin_render_x11_tests shows the same with a display at hand).
TEST(SkinRenderProgram, AnUnknownTagNeverWaitsForAnswer)
{
  TestFolder folder;
  folder.Write("Hello.xml", "<Window size=\"120,40\">\n<VerticalLayout bkcolor=\"#FFFFFFFF\">\n<Sparkle/>\n"
                            "<Label name=\"hello\" text=\"Hello\"/>\n</VerticalLayout>\n</Window>\n");
  const std::string png = folder.Host() + "/hello.png";
  const ProgramRun run = RunProgram({"-o", png, "--rects", folder.Host() + "/Hello.xml"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Create Control Failed: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("skin-render: warning: " + folder.Host() +
                         "/Hello.xml: no control for the tag <Sparkle>; it was skipped with everything inside it\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "hello 0 0 120 40\n");
  EXPECT_TRUE(std::filesystem::exists(png));

  const ProgramRun strict = RunProgram({"--strict", "-o", png + ".2", folder.Host() + "/Hello.xml"});
  EXPECT_EQ(strict.status, 3);
  EXPECT_FALSE(std::filesystem::exists(png + ".2"));
}

}  // namespace
