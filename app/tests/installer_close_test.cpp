// Closing the installer at each step of its worker: nothing new starts, nothing is recorded and no
// event follows the user's abort; and closing is safe whether the bridge or the installer goes first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/InstallerWindowBridge.h"
#include "app/UsageReporter.h"
#include "InstallerTestEnvironment.h"

using namespace Velmora;
using namespace VelmoraTest;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Polls `done` for up to `seconds`.
template <class Done>
bool WaitFor(Done done, double seconds)
{
  auto start = Clock::now();
  while (!done()) {
    if (SecondsSince(start) > seconds)
      return false;
    Sleep(10);
  }
  return true;
}

const wchar_t kChosenFolder[] = L"C:\\Chosen";
const wchar_t kChosenProgram[] = L"C:\\Chosen\\Velmora\\Pexlite.exe";
const wchar_t kDefaultProgram[] = L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe";

}  // namespace

class CloseTest : public InstallerTest {};

TEST_F(CloseTest, AtEachStepOfTheWorkerNothingFollowsTheUsersAbort)
{
  enum class Step { DownloadRunning, FolderRead, FolderAnswered, SetupRunning };
  struct Case {
    const char* what;
    Step step;
    std::vector<std::string> options;
    bool silentDownload;  // the package comes from a server that never answers
    int setupsLeftRunning;  // started before the close; a setup is not killed
  } cases[] = {
      {"before the download ends", Step::DownloadRunning, {"--lookup", "state1"}, true, 0},
      {"during the folder read", Step::FolderRead, {}, false, 0},
      {"after the folder read, before the setup starts", Step::FolderAnswered, {}, false, 0},
      {"during the setup", Step::SetupRunning, {"--setup-mode", "hang"}, false, 1},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartServices(c.options);
    std::unique_ptr<Services> silent;
    if (c.silentDownload) {
      silent = std::make_unique<Services>(std::vector<std::string>{"--silent"});
      ASSERT_TRUE(silent->Running());
      SetParty("VELMORA_DOWNLOAD_HOST", silent->Url());
    }
    CreateProductKey();
    FakeWindow window;
    window.SetInstallDirField(kChosenFolder);
    if (c.step == Step::FolderRead)
      window.HoldReads(FakeWindow::ReadHold::UntilClosed);
    if (c.step == Step::FolderAnswered)
      window.HoldReads(FakeWindow::ReadHold::AnsweredThenClosed);

    CInstaller installer(&window);
    installer.QueryDownloadUrls();
    ASSERT_TRUE(installer.StartInstallThread());
    switch (c.step) {
    case Step::DownloadRunning:
      Sleep(300);  // connected, waiting for an answer that never comes
      break;
    case Step::FolderRead:
    case Step::FolderAnswered:
      ASSERT_TRUE(window.WaitUntilReading(10000)) << c.what;
      break;
    case Step::SetupRunning:
      ASSERT_TRUE(WaitFor([] { return !SetupProcesses().empty(); }, 10)) << c.what;
      break;
    }

    // The window's close path: the abort event goes out, then the worker is waited for.
    auto closed = Clock::now();
    installer.ReportUserAbort();
    installer.WaitForWorker();
    EXPECT_LT(SecondsSince(closed), 3.0) << c.what;
    ASSERT_TRUE(WaitForUsageReports(10000));

    EXPECT_EQ(Events(), std::vector<std::string>{Event("INSTALL_USERABORT")}) << c.what;
    EXPECT_TRUE(window.Pages().empty()) << c.what;
    EXPECT_FALSE(Exists(kChosenProgram)) << c.what;
    EXPECT_FALSE(Exists(kDefaultProgram)) << c.what;
    EXPECT_EQ(RegistryPath(), L"<no value>") << c.what;
    EXPECT_EQ(LanguageType(), L"<none>") << c.what;
    EXPECT_EQ(static_cast<int>(SetupProcesses().size()), c.setupsLeftRunning) << c.what;
  }
}

// The last look before a setup starts is taken under the lock that Close takes.
TEST_F(CloseTest, AClosedInstallerStartsNoSetup)
{
  FakeWindow window;
  CInstaller installer(&window);
  installer.Close();
  EXPECT_TRUE(window.IsClosed());
  EXPECT_FALSE(installer.StartInstallThread());
  ProcessLaunchInfo info;
  wcscpy(info.program, WritePackage("hang").c_str());
  wcscpy(info.arguments, L"/VERYSILENT /SP- /NORESTART /DIR=\"C:\\Chosen\"");
  EXPECT_FALSE(installer.RunSetupProcess(info));
  EXPECT_TRUE(SetupProcesses().empty());

  // The same request from an installer that is open starts the setup (without waiting for it).
  FakeWindow open;
  CInstaller running(&open);
  info.waitLimit = 0;
  EXPECT_TRUE(running.RunSetupProcess(info));
  EXPECT_TRUE(WaitFor([] { return SetupProcesses().size() == 1; }, 5));
}

namespace {

// The main window as the UI thread sees it: it answers the folder read with the chosen folder.
class UiWindow : public IInstallerWindow {
public:
  void ShowProgress(int) override {}
  bool ReadInstallDirText(SkinUI::CUIString& text) override
  {
    reads.fetch_add(1);
    text = kChosenFolder;
    return true;
  }
  void SwitchPage(LPCWSTR, LPCWSTR) override { switches.fetch_add(1); }

  std::atomic<int> reads{0};
  std::atomic<int> switches{0};
};

// Passes every call on to the bridge and tells when the worker has asked for the folder.
class WatchedBridge : public IInstallerWindow {
public:
  explicit WatchedBridge(CInstallerWindowBridge& bridge) : m_bridge(bridge) {}
  void ShowProgress(int percent) override { m_bridge.ShowProgress(percent); }
  bool ReadInstallDirText(SkinUI::CUIString& text) override
  {
    reading.store(true);
    return m_bridge.ReadInstallDirText(text);
  }
  void SwitchPage(LPCWSTR hide, LPCWSTR show) override { m_bridge.SwitchPage(hide, show); }
  void Close() override { m_bridge.Close(); }
  bool IsClosed() override { return m_bridge.IsClosed(); }

  std::atomic<bool> reading{false};

private:
  CInstallerWindowBridge& m_bridge;
};

}  // namespace

class BridgeReleaseTest : public InstallerTest {};

// The worker waits for the UI thread to answer the folder read while the UI thread closes. Closing
// the bridge first used to install into the default folder; releasing the installer first used to
// deadlock. Both now end the run at once with nothing installed.
TEST_F(BridgeReleaseTest, EitherOrderEndsAWorkerWaitingForTheWindow)
{
  for (bool bridgeFirst : {true, false}) {
    TearDown();
    SetUp();
    StartServices({});
    UiWindow ui;
    CInstallerWindowBridge bridge(&ui);  // on this thread, which does not pump while it closes
    WatchedBridge watched(bridge);
    auto installer = std::make_unique<CInstaller>(&watched);
    installer->QueryDownloadUrls();
    ASSERT_TRUE(installer->StartInstallThread());
    ASSERT_TRUE(WaitFor([&] { return watched.reading.load(); }, 10));
    Sleep(50);  // the read is queued behind the progress and waits

    auto closed = Clock::now();
    if (bridgeFirst) {
      bridge.Close();
      installer->WaitForWorker();
      installer.reset();
    } else {
      installer.reset();
      bridge.Close();
    }
    EXPECT_LT(SecondsSince(closed), 2.0) << (bridgeFirst ? "bridge first" : "installer first");
    ASSERT_TRUE(WaitForUsageReports(10000));
    EXPECT_EQ(ui.reads.load(), 0);
    EXPECT_EQ(ui.switches.load(), 0);
    EXPECT_FALSE(Exists(kChosenProgram));
    EXPECT_FALSE(Exists(kDefaultProgram)) << (bridgeFirst ? "bridge first" : "installer first");
    EXPECT_TRUE(SetupProcesses().empty());
    EXPECT_TRUE(Events().empty());
  }
}
