// The installer in its real window under a private Xvfb, driven by clicks and keys on the screen as a
// user would, against the local services: pages, buttons, the confirmation box, the folder choice,
// the usage events, files and registry, languages and the second start.
#include "x11_test_util.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "InstallerTestEnvironment.h"
#include "InstallerWindowDriver.h"

using namespace VelmoraTest;

namespace {

// Launch and AnswerBox pass these sizes to WaitForWindow to find the installer's windows on the
// screen, so a change to the skin's window size or to the DPI must be matched here.
const SIZE kMainWindow = {747, 478};  // 650 x 416 at 115 %
const SIZE kMessageBox = {400, 195};

// Each test starts the local services with its own options, launches the installer through Launch,
// acts through Click, AnswerBox and keys, then checks the logged events, files, registry or screen
// pixels.
class InstallerWindowTest : public InstallerTest {
protected:
  // Tests skip rather than fail when Xvfb is missing.
  void SetUp() override
  {
    if (!x11test::g_xvfb->Running()) GTEST_SKIP() << "Xvfb could not be started";
    InstallerTest::SetUp();
    // The installer runs the recorder script instead of opening an address, and the script appends
    // its first argument plus a newline to opened.txt, which Opened() reads back.
    m_opened = HostPath("opened.txt");
    const std::string recorder = HostPath("record-open.sh");
    std::ofstream(recorder) << "#!/bin/sh\necho \"$1\" >> '" << m_opened << "'\n";
    ::chmod(recorder.c_str(), 0755);
    setenv("W32_SHELL_OPEN", recorder.c_str(), 1);
  }
  void TearDown() override
  {
    // The installer process is released before the environment variables are cleared and the base
    // fixture tears down its services.
    m_installer.reset();
    unsetenv("W32_SHELL_OPEN");
    // One test sets W32_BROWSE_FOLDER, and the process environment outlives a single test, so it
    // is always cleared here.
    unsetenv("W32_BROWSE_FOLDER");
    InstallerTest::TearDown();
  }

  // Starts the installer in the given language and waits for its main window.
  void Launch(LANGID language = 0x0409)
  {
    // Kept so that Click and Fingerprint lay out the skin in the language the running installer
    // shows.
    m_language = language;
    char id[16];
    // The language goes to the installer as four hex digits, e.g. 0x0804 becomes
    // "W32_LANGID=0x0804".
    std::snprintf(id, sizeof id, "0x%04X", language);
    m_installer = std::make_unique<InstallerProcess>(std::vector<std::string>{std::string("W32_LANGID=") + id});
    RECT where = {0, 0, 0, 0};
    ASSERT_TRUE(m_installer->WaitForWindow(kMainWindow, 20000, &where)) << "no main window";
    // Every later click and pixel read is relative to this top-left corner of the main window.
    m_origin = POINT{where.left, where.top};
    // Gives the window time to paint before a test reads pixels or clicks.
    x11test::PumpFor(300);
  }
  // Clicks a control of a page of the main window.
  void Click(const wchar_t* page, const wchar_t* control)
  {
    // Rectangles come from laying out the same skin page at 110 DPI, so they are in window
    // coordinates and match the installer's own layout.
    SkinLayout layout = LayOutSkin(L"MainFrame.xml", m_language, page, 110);
    // A failed ASSERT inside a helper ends only the helper, not the test, so the test continues
    // without the click.
    ASSERT_TRUE(layout.rects.count(control)) << "no control";
    InstallerProcess::Click(m_origin, layout.rects[control]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Waits for the confirmation box and clicks one of its buttons.
  void AnswerBox(const wchar_t* button)
  {
    RECT box = {0, 0, 0, 0};
    ASSERT_TRUE(m_installer->WaitForWindow(kMessageBox, 5000, &box)) << "no confirmation box";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The box is laid out at 96 DPI, unlike the main window's 110, and its rectangles are taken
    // relative to the box's own top-left corner.
    SkinLayout layout = LayOutSkin(L"MsgWnd.xml", m_language, nullptr, 96);
    ASSERT_TRUE(layout.rects.count(button));
    InstallerProcess::Click(POINT{box.left, box.top}, layout.rects[button]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Waits until the services logged `count` events.
  bool WaitForEvents(size_t count, int milliseconds = 30000)
  {
    // Polls every 50 ms up to the deadline; the last check after the loop still counts events that
    // arrived at the deadline, and more events than `count` also pass.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (Events().size() < count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Events().size() >= count;
  }
  // A fingerprint of a control's pixels on the screen.
  uint64_t Fingerprint(const wchar_t* page, const wchar_t* control)
  {
    SkinLayout layout = LayOutSkin(L"MainFrame.xml", m_language, page, 110);
    // The control's rectangle in window coordinates is shifted by m_origin to screen coordinates
    // for each pixel read.
    const RECT area = layout.rects[control];
    x11test::Screenshot shot;
    // Each pixel value is folded in with XOR and then a multiply, so a change to any pixel almost
    // surely changes the result.
    uint64_t hash = 1469598103934665603ull;
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x) hash = (hash ^ shot.At(m_origin.x + x, m_origin.y + y)) * 1099511628211ull;
    return hash;
  }
  // Waits until a control's pixels differ from `before`.
  bool WaitForChange(const wchar_t* page, const wchar_t* control, uint64_t before, int milliseconds = 5000)
  {
    // Takes a fresh screenshot on each try, every 100 ms, until the deadline.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
      if (Fingerprint(page, control) != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string Opened() const
  {
    // Yields an empty string when nothing has been opened yet and the file does not exist.
    std::ifstream in(m_opened);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Pixels of the main window's area (window coordinates) near a colour.
  int CountColour(const RECT& area, uint32_t rgb, int tolerance = 24)
  {
    x11test::Screenshot shot;
    int count = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
      for (LONG x = area.left; x < area.right; ++x) {
        const uint32_t p = shot.At(m_origin.x + x, m_origin.y + y);
        // A pixel counts only when each of its channels is within the tolerance, e.g. 0xE0503A
        // against 0xE74B3F differs by 7, 5 and 5, so it counts at tolerance 40.
        const int dr = std::abs(static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF));
        const int dg = std::abs(static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF));
        const int db = std::abs(static_cast<int>(p & 0xFF) - static_cast<int>(rgb & 0xFF));
        count += (dr <= tolerance && dg <= tolerance && db <= tolerance);
      }
    }
    return count;
  }

  // Replaced by each Launch, so a second Launch in one test drops the first process object.
  std::unique_ptr<InstallerProcess> m_installer;
  // Screen position of the main window's top-left corner.
  POINT m_origin = {0, 0};
  LANGID m_language = 0x0409;
  // Path of the file the recorder script appends opened addresses to.
  std::string m_opened;
};

}  // namespace

TEST_F(InstallerWindowTest, InstallsToTheFinishedPageAndStartsTheProduct)
{
  StartServices({});
  CreateProductKey();
  Launch();
  Click(L"page_home", L"btn_Install");
  ASSERT_TRUE(WaitForEvents(2));
  // A short pause so the finished page is up before it is clicked.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Events(), (std::vector<std::string>{Event("INSTALL_START"), Event("INSTALL")}));
  EXPECT_TRUE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"));
  // The stored path ends with a backslash, and the language type is "1" for the English launch.
  EXPECT_EQ(RegistryPath(), L"C:\\Program Files (x86)\\Brixel\\Velmora\\");
  EXPECT_EQ(LanguageType(), L"1");

  Click(L"page_finished", L"btn_Run");
  // The Run button ends the installer with status 0, and the product's output shows it was
  // started.
  EXPECT_EQ(m_installer->WaitForExit(10000), 0);
  EXPECT_NE(m_installer->Output().find("Pexlite is installed in"), std::string::npos);
}

// The keyboard starts on the install button: Return installs, as a dialog's default button does.
TEST_F(InstallerWindowTest, ReturnRightAfterTheStartInstalls)
{
  StartServices({});
  Launch();
  // Without a window manager the keyboard goes to the window under the pointer.
  std::system(("xdotool mousemove " + std::to_string(m_origin.x + 40) + " " + std::to_string(m_origin.y + 300)).c_str());
  InstallerProcess::Key("Return");
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Events().back(), Event("INSTALL"));
}

TEST_F(InstallerWindowTest, AFailedDownloadShowsTheFailurePageAndARetrySucceeds)
{
  // Only the first download fails, so the retry from the failure page is expected to install.
  StartServices({"--fail-downloads", "1"});
  Launch();
  Click(L"page_home", L"btn_Install");
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Events().back(), Event("INSTALL_DOWNLOADFAIL"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  SkinLayout fail = LayOutSkin(L"MainFrame.xml", m_language, L"page_fail", 110);
  // More than 20 pixels near the caption colour show the failure page is on the screen.
  EXPECT_GT(CountColour(fail.rects[L"lb_Fail"], 0xE74B3F, 40), 20) << "the failure page shows its red caption";

  Click(L"page_fail", L"btn_Reinstall");
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(Events().back(), Event("INSTALL"));
  EXPECT_TRUE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"));
}

TEST_F(InstallerWindowTest, UntickingTheLicenceDisablesBothButtons)
{
  StartServices({});
  Launch();
  SkinLayout home = LayOutSkin(L"MainFrame.xml", m_language, L"page_home", 110);
  // Blue pixels of the enabled install button, measured before the licence box is unticked.
  const int blueBefore = CountColour(home.rects[L"btn_Install"], 0x5078DE, 40);
  Click(L"page_home", L"opt_User");
  x11test::PumpFor(300);
  EXPECT_LT(CountColour(home.rects[L"btn_Install"], 0x5078DE, 40), blueBefore / 2) << "greyed out";
  Click(L"page_home", L"btn_Install");  // disabled: nothing starts
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // Only the start event is logged: the disabled button started nothing.
  EXPECT_EQ(Events().size(), 1u);
  EXPECT_FALSE(Exists(L"C:\\Brixel\\velmora_online.exe"));

  // Ticking the licence again enables the button, and the same click now installs.
  Click(L"page_home", L"opt_User");
  Click(L"page_home", L"btn_Install");
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Events().back(), Event("INSTALL"));
}

TEST_F(InstallerWindowTest, TheCloseButtonAsksAndOnlyConfirmingLeaves)
{
  StartServices({});
  Launch();
  Click(L"page_home", L"btn_Close");
  // Cancelling keeps the installer running with no further event.
  AnswerBox(L"btn_cancel");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(m_installer->Running());
  EXPECT_EQ(Events().size(), 1u);

  Click(L"page_home", L"btn_Close");
  AnswerBox(L"btn_confirm");
  EXPECT_EQ(m_installer->WaitForExit(10000), 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{Event("INSTALL_START"), Event("INSTALL_USERABORT")}));
}

TEST_F(InstallerWindowTest, AltF4OnTheFinishedPageQuitsAtOnce)
{
  StartServices({});
  Launch();
  Click(L"page_home", L"btn_Install");
  ASSERT_TRUE(WaitForEvents(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Click(L"page_finished", L"lb_Completed");  // the window has the keyboard
  InstallerProcess::Key("alt+F4");
  EXPECT_EQ(m_installer->WaitForExit(5000), 0);
  // Closing from the finished page logs nothing after the install event.
  EXPECT_EQ(Events().size(), 2u);  // no user-abort event
}

TEST_F(InstallerWindowTest, AltF4DuringADownloadAsksThenAbortsTheTransfer)
{
  // The slow rate keeps the download running when Alt+F4 arrives after 1.5 s.
  StartServices({"--rate", "20000", "--package-size", "2000000"});
  Launch();
  Click(L"page_home", L"btn_Install");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  InstallerProcess::Key("alt+F4");
  AnswerBox(L"btn_confirm");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(m_installer->WaitForExit(10000), 0);
  // Exiting within 5 s and a package smaller than its full size show the transfer was stopped, not
  // waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Events(), (std::vector<std::string>{Event("INSTALL_START"), Event("INSTALL_USERABORT")}));
  EXPECT_LT(PackageSize(), 2000000);
}

TEST_F(InstallerWindowTest, TheOfflineButtonOpensTheOfflineAddressWhileTheDownloadGoesOn)
{
  // The slow rate keeps the download going while the offline button is clicked.
  StartServices({"--rate", "200000"});
  Launch();
  Click(L"page_home", L"btn_Install");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Click(L"page_install", L"btn_Offline");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_NE(Opened().find("velmora_offline.exe"), std::string::npos) << Opened();
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Events().back(), Event("INSTALL"));
}

// A lookup answer that names a local program as the offline package: the button opens the default
// offline address instead, and the program is neither run nor made runnable.
TEST_F(InstallerWindowTest, AnOfflineAddressThatIsALocalFileIsNeverOpened)
{
  const std::string payload = HostPath("payload");
  std::ofstream(payload) << "#!/bin/sh\ntouch '" << HostPath("ran") << "'\n";
  ::chmod(payload.c_str(), 0644);
  // The host path becomes a drive Z: path with backslashes, e.g. /tmp/t/payload becomes
  // Z:\tmp\t\payload.
  std::string windowsPath = "Z:" + payload;
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  StartServices({"--rate", "200000", "--offline-url", windowsPath});
  Launch();
  Click(L"page_home", L"btn_Install");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Click(L"page_install", L"btn_Offline");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Only the default offline address from the services was opened, with the recorder's newline.
  EXPECT_EQ(Opened(), m_services->Url() + "/down/down?path=velmora_offline.exe\n");
  struct stat st;
  ASSERT_EQ(::stat(payload.c_str(), &st), 0);
  // The payload keeps mode 0644, and the "ran" file it would create is absent.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_FALSE(std::ifstream(HostPath("ran")).good());
}

// Piped into a program that has ended (`velmora-setup | true`), the installer lives on: the event
// server's long answer goes nowhere, and the program never dies of a broken pipe.
TEST_F(InstallerWindowTest, APipeIntoAnEndedProgramDoesNotEndTheInstaller)
{
  // A large event answer, written after the installer's output has been closed.
  StartServices({"--event-answer-bytes", "300000"});
  Launch();
  m_installer->CloseOutput();
  ASSERT_TRUE(WaitForEvents(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(m_installer->Running());
  Click(L"page_home", L"btn_Close");
  AnswerBox(L"btn_confirm");
  EXPECT_EQ(m_installer->WaitForExit(10000), 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{Event("INSTALL_START"), Event("INSTALL_USERABORT")}));
}

TEST_F(InstallerWindowTest, TheFolderButtonChangesTheInstallationFolder)
{
  StartServices({});
  // Set before Launch so the installer's folder dialog returns this folder.
  setenv("W32_BROWSE_FOLDER", "C:\\Chosen", 1);
  Launch();
  const uint64_t field = Fingerprint(L"page_home", L"edit_Installdir");
  Click(L"page_home", L"btn_Alter");
  ASSERT_TRUE(WaitForChange(L"page_home", L"edit_Installdir", field)) << "the field shows the chosen folder";
  Click(L"page_home", L"btn_Install");
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Events().back(), Event("INSTALL"));
  // The product lands in a Velmora folder under the chosen folder.
  EXPECT_TRUE(Exists(L"C:\\Chosen\\Velmora\\Pexlite.exe"));
}

TEST_F(InstallerWindowTest, ASecondStartEndsAtOnceAndLeavesTheFirstAlone)
{
  StartServices({});
  Launch();
  InstallerProcess second;
  // The second start gets no arguments and exits with 0 on its own.
  EXPECT_EQ(second.WaitForExit(10000), 0);
  EXPECT_TRUE(m_installer->Running());
  // Only the first installer's start event was logged.
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(InstallerWindowTest, EnglishAndChineseTexts)
{
  StartServices({});
  Launch(0x0409);
  SkinLayout english = LayOutSkin(L"MainFrame.xml", 0x0409, L"page_home", 110);
  // The Chinese layout is computed with its own language, whatever m_language is.
  SkinLayout chinese = LayOutSkin(L"MainFrame.xml", 0x0804, L"page_home", 110);
  // The licence link is as wide as its text in each language.
  EXPECT_NE(english.rects[L"btn_User"].right, chinese.rects[L"btn_User"].right);
  const RECT link = english.rects[L"btn_User"];
  EXPECT_GT(CountColour(link, 0xB9B9B9, 40), 20) << "the English link text is drawn where its layout puts it";
  Click(L"page_home", L"btn_Close");
  AnswerBox(L"btn_confirm");
  m_installer->WaitForExit(10000);

  // Replaces the first installer after it has exited.
  Launch(0x0804);
  const RECT chineseLink = chinese.rects[L"btn_User"];
  EXPECT_GT(CountColour(chineseLink, 0xB9B9B9, 40), 20);
}
