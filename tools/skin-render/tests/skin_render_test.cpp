// The renderer's behaviour through its library: where it finds skins, its errors, the changes it
// makes to controls, the rectangles it reports, and how the picture shows the window and its shadow.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestSupport.h"
#include "skinui/tests/PixelCanvas.h"
#include "skinui/tests/TestFolder.h"

namespace {

using namespace SkinRenderTest;

RenderRequest FolderSkin(const TestFolder& folder, const std::string& file)
{
  RenderRequest request;
  request.source = folder.Host();
  request.skinFile = file;
  return request;
}

uint32_t PixelAt(const RenderResult& result, int x, int y)
{
  return result.pixels[static_cast<size_t>(y) * result.width + x];
}

// Every way a render can fail, each with its status and its one-line message.
TEST(SkinRenderErrors, EachFailureHasItsStatusAndMessage)
{
  TestFolder folder;
  folder.Write("Broken.xml", "<Window size=\"100,50\">\n  <Label text=\"a\"\n  <Button/>\n</Window>\n");
  folder.Write("Empty.xml", "<Window size=\"100,50\"><Font id=\"0\" name=\"x\"/></Window>");
  folder.Write("NoSize.xml", "<Window><Label text=\"no size\"/></Window>");
  folder.Write("Huge.xml", "<Window size=\"20000,100\"><Label/></Window>");
  folder.Write("Unknown.xml", "<Window size=\"100,50\"><VerticalLayout><Frobnicator><Label/></Frobnicator></VerticalLayout></Window>");
  const std::string host = folder.Host();

  struct Case {
    RenderRequest request;
    RenderStatus status;
    std::string error;
  };
  RenderRequest missingFolder;
  missingFolder.source = host + "/nowhere";
  missingFolder.skinFile = "MainFrame.xml";
  RenderRequest archiveWithoutFile;
  archiveWithoutFile.source = VELMORA_SKIN_ZIP;
  archiveWithoutFile.skinFile = "Missing.xml";
  RenderRequest unnamedInArchive;
  unnamedInArchive.source = VELMORA_SKIN_ZIP;
  RenderRequest strict = FolderSkin(folder, "Unknown.xml");
  strict.strict = true;
  RenderRequest tooLarge = FolderSkin(folder, "NoSize.xml");
  tooLarge.width = 8000;
  tooLarge.height = 8000;
  tooLarge.dpi = 120;
  RenderRequest noDpi = InstallerPage(Page::Home, L"", 0);
  RenderRequest unknownControl = InstallerPage(Page::Home, L"", 96);
  unknownControl.changes.push_back(Change(ControlChange::Kind::Show, L"page_nowhere"));
  RenderRequest wordForProgress = InstallerPage(Page::Install, L"", 96);
  wordForProgress.changes.push_back(Change(ControlChange::Kind::Set, L"pro_Percent", {}, L"half"));
  RenderRequest progressPastEnd = InstallerPage(Page::Install, L"", 96);
  progressPastEnd.changes.push_back(Change(ControlChange::Kind::Set, L"pro_Percent", {}, L"101"));

  const Case cases[] = {
      {RenderRequest(), RenderStatus::Usage, "no skin given: name a skin folder, a ZIP archive or a skin file"},
      {noDpi, RenderStatus::Usage, "the DPI must be a whole number from 24 to 960"},
      {missingFolder, RenderStatus::SkinNotFound, "no such skin folder, archive or file: " + host + "/nowhere"},
      {FolderSkin(folder, "Missing.xml"), RenderStatus::SkinNotFound,
       "the folder " + host + " has no skin file Missing.xml"},
      {FolderSkin(folder, ""), RenderStatus::Usage,
       "name the skin file inside the folder " + host + " (e.g. MainFrame.xml)"},
      {archiveWithoutFile, RenderStatus::SkinNotFound,
       std::string("the archive ") + VELMORA_SKIN_ZIP + " has no skin file Missing.xml"},
      {unnamedInArchive, RenderStatus::Usage,
       std::string("name the skin file inside the archive ") + VELMORA_SKIN_ZIP + " (e.g. MainFrame.xml)"},
      {FolderSkin(folder, "Broken.xml"), RenderStatus::BrokenSkin,
       host + "/Broken.xml: Error parsing start element tag at line 3, column 3"},
      {FolderSkin(folder, "Empty.xml"), RenderStatus::BrokenSkin, host + "/Empty.xml: the skin builds no control"},
      {FolderSkin(folder, "NoSize.xml"), RenderStatus::BrokenSkin,
       host + "/NoSize.xml: the skin gives no window size (no size on its Window element); use --size"},
      {FolderSkin(folder, "Huge.xml"), RenderStatus::OutputFailed,
       host + "/Huge.xml: the window would be 20000x100 pixels; skin-render draws at most 16384 on a side and 64 "
              "Mpixel in all"},
      {tooLarge, RenderStatus::OutputFailed,
       host + "/NoSize.xml: the window would be 10000x10000 pixels; skin-render draws at most 16384 on a side and 64 "
              "Mpixel in all"},
      {strict, RenderStatus::BrokenSkin, host + "/Unknown.xml: no control for the tag <Frobnicator> (--strict)"},
      {unknownControl, RenderStatus::UnknownControl, "no control named page_nowhere in " + SkinDir() + "/MainFrame.xml"},
      {wordForProgress, RenderStatus::UnknownControl,
       "pro_Percent is a progress bar: its value is a whole number from 0 to 100, not 'half'"},
      {progressPastEnd, RenderStatus::UnknownControl,
       "pro_Percent is a progress bar: its value is a whole number from 0 to 100, not '101'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const RenderResult result = RenderSkin(c.request);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.error, c.error);
    EXPECT_TRUE(result.pixels.empty());
  }
}

// A file that is not an archive, named as the skin source with a skin file inside it.
TEST(SkinRenderErrors, AnArchiveThatDoesNotOpenIsABrokenSkin)
{
  TestFolder folder;
  folder.Write("notazip.zip", "this is not an archive");
  RenderRequest request;
  request.source = folder.Host() + "/notazip.zip";
  request.skinFile = "MainFrame.xml";
  const RenderResult result = RenderSkin(request);
  EXPECT_EQ(result.status, RenderStatus::BrokenSkin);
  EXPECT_EQ(result.error, request.source + " is not a ZIP archive that can be read");
}

// A tag without a control is skipped with its children, as the installer skips it, and said once.
TEST(SkinRenderWarnings, AnUnknownTagIsSkippedAndReported)
{
  TestFolder folder;
  folder.Write("Unknown.xml",
               "<Window size=\"100,50\"><VerticalLayout bkcolor=\"#FFFFFFFF\"><Frobnicator><Label name=\"inside\"/>"
               "</Frobnicator><Label name=\"after\" height=\"20\"/></VerticalLayout></Window>");
  const RenderResult result = RenderSkin(FolderSkin(folder, "Unknown.xml"));
  ASSERT_TRUE(result.Ok()) << result.error;
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0],
            folder.Host() + "/Unknown.xml: no control for the tag <Frobnicator>; it was skipped with everything inside it");
  EXPECT_EQ(FindRect(result, L"inside"), nullptr);
  ASSERT_NE(FindRect(result, L"after"), nullptr);

  // A later failure keeps the warning, so the program still says what it skipped.
  RenderRequest request = FolderSkin(folder, "Unknown.xml");
  request.changes.push_back(Change(ControlChange::Kind::Show, L"inside"));
  const RenderResult failed = RenderSkin(request);
  EXPECT_EQ(failed.status, RenderStatus::UnknownControl);
  EXPECT_EQ(failed.warnings, result.warnings);
}

TEST(SkinRenderWarnings, AMissingLanguagePackageShowsTheSkinTexts)
{
  const RenderResult result = RenderSkin(InstallerPage(Page::ConfirmationBox, L"Lang\\Klingon", 96));
  ASSERT_TRUE(result.Ok()) << result.error;
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0],
            "no language package Lang\\Klingon\\MsgWnd.lng (Error opening file); the skin's own texts are shown");
}

// The rectangles are those of visible named controls in window pixels, scaled with the window.
TEST(SkinRenderRects, NameTheVisibleControlsInWindowPixels)
{
  const RenderResult home = RenderSkin(InstallerPage(Page::Home, L"Lang\\English", 110));
  ASSERT_TRUE(home.Ok()) << home.error;
  ASSERT_FALSE(home.rects.empty());
  EXPECT_EQ(home.rects.front().name, L"page_home");
  const RECT page = home.rects.front().rect;
  EXPECT_EQ(page.right - page.left, 747);
  EXPECT_EQ(page.bottom - page.top, 478);
  const ControlRect* close = FindRect(home, L"btn_Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->rect.right - close->rect.left, 16);  // 14 at 115 %
  EXPECT_EQ(close->rect.right, 747 - 23);               // the row's right inset of 20, scaled
  EXPECT_EQ(FindRect(home, L"btn_Offline"), nullptr);   // on the hidden install page
  for (const ControlRect& control : home.rects) {
    SCOPED_TRACE(SkinUI::ToUtf8(control.name.c_str()));
    EXPECT_GE(control.rect.left, 0);
    EXPECT_GE(control.rect.top, 0);
    EXPECT_LE(control.rect.right, 747);
    EXPECT_LE(control.rect.bottom, 478);
  }

  const RenderResult install = RenderSkin(InstallerPage(Page::Install, L"Lang\\English", 110));
  ASSERT_TRUE(install.Ok()) << install.error;
  EXPECT_NE(FindRect(install, L"btn_Offline"), nullptr);
  EXPECT_EQ(FindRect(install, L"btn_Install"), nullptr);
}

// --set gives a label its text even where the language package has one (autocalcwidth makes the
// label as wide as the text); a later change of the same control wins.
TEST(SkinRenderChanges, SetTextReplacesThePackageTextAndLaterChangesWin)
{
  RenderRequest request = InstallerPage(Page::Home, L"Lang\\English", 96);
  const RenderResult plain = RenderSkin(request);
  request.changes.push_back(Change(ControlChange::Kind::Set, L"lb_AppName", {}, L"Velmora with a longer name"));
  request.changes.push_back(Change(ControlChange::Kind::Hide, L"btn_Install"));
  request.changes.push_back(Change(ControlChange::Kind::Show, L"btn_Install"));
  request.changes.push_back(Change(ControlChange::Kind::Attribute, L"btn_Alter", L"visible", L"false"));
  const RenderResult changed = RenderSkin(request);
  ASSERT_TRUE(plain.Ok() && changed.Ok()) << plain.error << changed.error;
  const ControlRect* before = FindRect(plain, L"lb_AppName");
  const ControlRect* after = FindRect(changed, L"lb_AppName");
  ASSERT_TRUE(before != nullptr && after != nullptr);
  EXPECT_GT(after->rect.right - after->rect.left, 2 * (before->rect.right - before->rect.left));
  EXPECT_NE(FindRect(changed, L"btn_Install"), nullptr);
  EXPECT_EQ(FindRect(changed, L"btn_Alter"), nullptr);
}

// The shadow grows the picture by its size on each side; without it the picture is the window.
// What the window leaves transparent shows black, as on a screen; round corners cut the window.
TEST(SkinRenderPicture, ShowsTheWindowAsTheScreenDoes)
{
  TestFolder folder;
  folder.Write("Plain.xml", "<Window size=\"60,40\"><VerticalLayout/></Window>");
  folder.Write("Round.xml",
               "<Window size=\"60,40\" roundcorner=\"20,20\" showshadow=\"true\" shadowsize=\"6\" shadowcolor=\"0x000000\""
               " shadowdarkness=\"200\"><VerticalLayout bkcolor=\"#FF2040C0\"/></Window>");

  const RenderResult plain = RenderSkin(FolderSkin(folder, "Plain.xml"));
  ASSERT_TRUE(plain.Ok()) << plain.error;
  ASSERT_EQ(plain.width, 60);
  ASSERT_EQ(plain.height, 40);
  EXPECT_EQ(PixelAt(plain, 30, 20), 0xFF000000u);

  RenderRequest request = FolderSkin(folder, "Round.xml");
  const RenderResult round = RenderSkin(request);
  ASSERT_TRUE(round.Ok()) << round.error;
  ASSERT_EQ(round.width, 72);
  ASSERT_EQ(round.height, 52);
  EXPECT_EQ(round.window.left, 6);
  EXPECT_EQ(round.window.top, 6);
  EXPECT_EQ(PixelAt(round, 36, 26), 0xFF2040C0u);       // inside the window
  EXPECT_GT(AlphaOf(PixelAt(round, 36, 3)), 0);         // the shadow above the window
  EXPECT_LT(AlphaOf(PixelAt(round, 36, 3)), 255);
  EXPECT_EQ(PixelAt(round, 0, 0), 0u);                  // beyond the shadow
  EXPECT_LT(AlphaOf(PixelAt(round, 6, 6)), 255);        // the window's cut corner lets the shadow through

  request.shadow = ShadowMode::Off;
  const RenderResult noShadow = RenderSkin(request);
  ASSERT_TRUE(noShadow.Ok()) << noShadow.error;
  EXPECT_EQ(noShadow.width, 60);
  EXPECT_EQ(noShadow.height, 40);
  EXPECT_EQ(PixelAt(noShadow, 0, 0), 0u);               // outside the round corner
  EXPECT_EQ(PixelAt(noShadow, 30, 20), 0xFF2040C0u);

  RenderRequest sized = FolderSkin(folder, "Plain.xml");
  sized.width = 30;
  sized.height = 10;
  sized.dpi = 144;
  const RenderResult scaled = RenderSkin(sized);
  ASSERT_TRUE(scaled.Ok()) << scaled.error;
  EXPECT_EQ(scaled.width, 45);
  EXPECT_EQ(scaled.height, 15);
}

// A layered window keeps its per-pixel alpha; a window's constant opacity applies to all of it.
TEST(SkinRenderPicture, KeepsTheTransparencyOfLayeredWindows)
{
  TestFolder folder;
  folder.Write("Layered.xml", "<Window size=\"120,60\" layered=\"true\"><VerticalLayout bkcolor=\"#802040C0\" "
                              "inset=\"20,20,20,20\"><Label bkcolor=\"#FFFFFFFF\"/></VerticalLayout></Window>");
  folder.Write("Opacity.xml", "<Window size=\"120,60\" opacity=\"128\"><VerticalLayout bkcolor=\"#FF2040C0\"/></Window>");
  const RenderResult layered = RenderSkin(FolderSkin(folder, "Layered.xml"));
  ASSERT_TRUE(layered.Ok()) << layered.error;
  EXPECT_NEAR(AlphaOf(PixelAt(layered, 5, 5)), 128, 1);
  EXPECT_NEAR(BlueOf(PixelAt(layered, 5, 5)), 0xC0 * 128 / 255, 1);
  EXPECT_EQ(PixelAt(layered, 60, 30), 0xFFFFFFFFu);

  const RenderResult translucent = RenderSkin(FolderSkin(folder, "Opacity.xml"));
  ASSERT_TRUE(translucent.Ok()) << translucent.error;
  for (POINT at : {POINT{0, 0}, POINT{60, 30}, POINT{119, 59}}) {
    EXPECT_NEAR(AlphaOf(PixelAt(translucent, at.x, at.y)), 128, 1);
    EXPECT_NEAR(BlueOf(PixelAt(translucent, at.x, at.y)), 0xC0 * 128 / 255, 1);
  }
}

// The archive and the folder give the same picture, and a render leaves nothing behind that would
// change the next one in the same process.
TEST(SkinRenderSources, TheArchiveAndTheFolderGiveTheSamePicture)
{
  const RenderRequest fromFolder = InstallerPage(Page::Install, L"Lang\\ChineseSimplified", 110);
  RenderRequest fromArchive = fromFolder;
  fromArchive.source = VELMORA_SKIN_ZIP;
  const RenderResult first = RenderSkin(fromArchive);
  const RenderResult second = RenderSkin(fromFolder);
  const RenderResult third = RenderSkin(fromArchive);
  ASSERT_TRUE(first.Ok() && second.Ok() && third.Ok()) << first.error << second.error << third.error;
  EXPECT_TRUE(first.pixels == second.pixels);
  EXPECT_TRUE(first.pixels == third.pixels);

  // A skin file named by its own path: its folder is the skin folder.
  RenderRequest byPath;
  byPath.source = SkinDir() + "/MainFrame.xml";
  byPath.language = fromFolder.language;
  byPath.dpi = fromFolder.dpi;
  byPath.changes = fromFolder.changes;
  const RenderResult fourth = RenderSkin(byPath);
  ASSERT_TRUE(fourth.Ok()) << fourth.error;
  EXPECT_TRUE(first.pixels == fourth.pixels);
}

}  // namespace
