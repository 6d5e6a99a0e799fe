// The installer's work against velmora-services on loopback, each test in a fresh W32_ROOT.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/HttpTransfer.h"
#include "app/InstallerSettings.h"
#include "app/UsageReporter.h"
#include "skinui/utils/TextConvert.h"
#include "InstallerTestEnvironment.h"

using namespace Velmora;
using namespace VelmoraTest;

class LookupTest : public InstallerTest {};

TEST_F(LookupTest, AnswersGiveTheServiceUrlsOrTheDefaults)
{
  struct Case {
    const char* mode;
    bool fromService;
  } cases[] = {{"string", true}, {"object", true}, {"state1", false}, {"invalid", false}, {"noanswer", false}};
  for (const Case& c : cases) {
    StartServices({"--lookup", c.mode});
    // The default addresses name another host, so that they cannot be mistaken for the service's.
    SetParty("VELMORA_DOWNLOAD_HOST", "http://127.0.0.1:9");
    FakeWindow window;
    CInstaller installer(&window);
    installer.QueryDownloadUrls();
    std::wstring expected = c.fromService ? SkinUI::FromUtf8(m_services->Url().c_str()).GetData() : L"http://127.0.0.1:9";
    EXPECT_EQ(std::wstring(installer.GetOnlineUrl()), expected + L"/down/down?path=velmora_online.exe") << c.mode;
    EXPECT_EQ(std::wstring(installer.GetOfflineUrl()), expected + L"/down/down?path=velmora_offline.exe") << c.mode;
  }
}

// The window's start looks up on a thread while it builds; whoever waits for the installer's threads
// (the window before it shows, the worker's start) finds the answer in place.
TEST_F(LookupTest, ALookupOnItsThreadIsInPlaceWhenWaitedFor)
{
  StartServices({"--lookup", "string"});
  const std::wstring expected = SkinUI::FromUtf8(m_services->Url().c_str()).GetData();
  FakeWindow window;
  CInstaller installer(&window);
  installer.StartDownloadUrlLookup();
  installer.WaitForWorker();
  EXPECT_EQ(std::wstring(installer.GetOnlineUrl()), expected + L"/down/down?path=velmora_online.exe");
  installer.StartDownloadUrlLookup();
  installer.WaitForDownloadUrls();
  EXPECT_EQ(std::wstring(installer.GetOfflineUrl()), expected + L"/down/down?path=velmora_offline.exe");
}

TEST_F(LookupTest, NoServerGivesTheDefaults)
{
  SetParty("VELMORA_SERVICE_HOST", "http://127.0.0.1:9");
  FakeWindow window;
  CInstaller installer(&window);
  installer.QueryDownloadUrls();
  EXPECT_STREQ(installer.GetOnlineUrl(), L"https://download.brixel.example/down/down?path=velmora_online.exe");
  EXPECT_STREQ(installer.GetOfflineUrl(), L"https://download.brixel.example/down/down?path=velmora_offline.exe");
}

// Answers that used to end the process with an exception before any window showed, each through
// the real services. The installer falls back to the default addresses and goes on to report its
// start.
TEST_F(LookupTest, HostileAnswersGiveTheDefaultsAndTheInstallerGoesOn)
{
  struct Case {
    std::vector<std::string> options;
    bool fromService;
  } cases[] = {
      {{"--lookup-state", "2147483648"}, false},
      {{"--lookup-state", "4294967295"}, false},
      {{"--lookup-state", "18446744073709551616"}, false},
      {{"--lookup-state", "-2147483649"}, false},
      {{"--lookup-state", "0.5"}, false},
      {{"--lookup-state", "\"0\""}, false},
      {{"--lookup-state", "[0]"}, false},
      {{"--lookup-state", "true"}, false},
      {{"--lookup-state", "0.0"}, true},
      {{"--lookup", "deep", "--depth", "100"}, true},
      {{"--lookup", "deep", "--depth", "1500"}, false},
      {{"--lookup", "deep", "--depth", "200000"}, false},
      {{"--lookup", "deep-data", "--depth", "100"}, true},
      {{"--lookup", "deep-data", "--depth", "1500"}, false},
      {{"--lookup", "deep-data", "--depth", "200000"}, false},
  };
  for (const Case& c : cases) {
    std::string what = c.options[0] + " " + c.options[1] + (c.options.size() > 2 ? " " + c.options[3] : "");
    TearDown();
    SetUp();
    StartServices(c.options);
    SetParty("VELMORA_DOWNLOAD_HOST", "http://127.0.0.1:9");
    FakeWindow window;
    CInstaller installer(&window);
    installer.QueryDownloadUrls();
    std::wstring expected = c.fromService ? SkinUI::FromUtf8(m_services->Url().c_str()).GetData() : L"http://127.0.0.1:9";
    EXPECT_EQ(std::wstring(installer.GetOnlineUrl()), expected + L"/down/down?path=velmora_online.exe") << what;
    installer.RaiseEventAsync(INSTALL_STATE_START);
    ASSERT_TRUE(WaitForUsageReports(20000));
    EXPECT_EQ(Events(), std::vector<std::string>{Event("INSTALL_START")}) << what;
  }
}

class UsageEventTest : public InstallerTest {};

// The IP service's answer in every form, each through the real services, which accept only event
// bodies that are JSON objects.
TEST_F(UsageEventTest, IpAnswersInEveryFormGiveValidBodies)
{
  struct Case {
    const char* answer;
    const char* ip;
  } cases[] = {
      {"{\"ip\":\"198.51.100.4\",\"pro\":\"\",\"city\":\"x\"}", "\"198.51.100.4\""},
      {"{\"country\":\"x\",\"ip\":\"198.51.100.4\"}", "\"198.51.100.4\""},
      {"{\"ip\": \"198.51.100.4\", \"x\": 1}", "\"198.51.100.4\""},
      {"{\"ip\":\"198.51.100.4\"\n,\"x\":1}", "\"198.51.100.4\""},
      {"{\"ip\":\n  \"2001:db8::1\"\n}", "\"2001:db8::1\""},
      {"{\"ip\" : \"198.51.100.4\"}", "\"192.168.2.1\""},
      {"{\"ip\":\"1.2.3.4\\\"},{\\\"x\\\":1}", "\"192.168.2.1\""},
      {"{\"ip\":12345}", "\"192.168.2.1\""},
      {"{\"ip\":\"198.51.100.4", "\"192.168.2.1\""},
      {"<html>no address here</html>", "\"192.168.2.1\""},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartServices({"--ip-answer", c.answer});
    ReportUsageEvent(INSTALL_STATE_INSTALLED);
    std::string body = std::string("{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL\",\"ip\":") + c.ip + "}";
    EXPECT_EQ(Events(), std::vector<std::string>{body}) << c.answer;
  }
}

// A server that accepts and never answers holds a text request only for its time limit.
TEST_F(UsageEventTest, TextRequestsGiveUpOnASilentServer)
{
  Services silent({"--silent"});
  ASSERT_TRUE(silent.Running());
  for (bool post : {false, true}) {
    auto started = std::chrono::steady_clock::now();
    std::string answer;
    int result = post ? PostJson((silent.Url() + "/client/userOperating").c_str(), "{}", 1)
                      : RequestText((silent.Url() + "/ipJson.jsp?json=true").c_str(), "http", answer, 1);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(result, CURLE_OPERATION_TIMEDOUT) << (post ? "post" : "get");
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 3.0);
  }
}

class SetupRunTest : public InstallerTest {};

// A setup still running at the limit is ended at the limit, by the clock, however busy its output
// keeps the installer.
TEST_F(SetupRunTest, TheLimitIsMeasuredByTheClock)
{
  for (const char* mode : {"hang", "flood"}) {
    FakeWindow window;
    CInstaller installer(&window);
    ProcessLaunchInfo info;
    wcscpy(info.program, WritePackage(mode).c_str());
    wcscpy(info.arguments, L"/VERYSILENT /SP- /NORESTART /DIR=\"C:\\Limit\"");
    info.waitLimit = 2000;
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(installer.RunSetupProcess(info)) << mode;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(seconds, 2.0) << mode;
    EXPECT_LT(seconds, 3.5) << mode;  // the limit, not the output, ends the wait; room for a loaded machine
    EXPECT_TRUE(SetupProcesses().empty()) << mode;
  }
}

class InstallRunTest : public InstallerTest {};

// Output is drained as it comes: a setup printing 64 MiB is not held back by a full pipe.
TEST_F(InstallRunTest, ASetupPrinting64MiBFinishesAndInstalls)
{
  StartServices({"--setup-mode", "chatty:67108864"});
  FakeWindow window;
  auto started = std::chrono::steady_clock::now();
  RunInstall(window, 60000);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{L"page_install>page_finished"});
  EXPECT_TRUE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"));
  EXPECT_LT(seconds, 20.0);
}

TEST_F(InstallRunTest, GoodPackageInstallsAndRecordsEverything)
{
  StartServices({});
  CreateProductKey();
  {
    FakeWindow start;
    CInstaller opened(&start);
    opened.RaiseEventAsync(INSTALL_STATE_START);  // as the main window does when it opens
    ASSERT_TRUE(WaitForUsageReports(20000));
  }
  FakeWindow window;
  RunInstall(window);

  const std::wstring folder = L"C:\\Program Files (x86)\\Brixel\\Velmora\\";
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{L"page_install>page_finished"});
  EXPECT_EQ(LanguageType(), L"1");
  EXPECT_EQ(RegistryPath(), folder);
  EXPECT_TRUE(Exists(folder + L"Pexlite.exe"));
  EXPECT_EQ(Sorted(Events()), Sorted({Event("INSTALL_START"), Event("INSTALL")}));
  // The download's last report covers the whole package: 90, or 89 for sizes where the division in
  // floating point falls just short; the finished setup then completes the bar.
  std::vector<int> progress = window.Progress();
  ASSERT_GE(progress.size(), 2u);
  double size = static_cast<double>(PackageSize());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(progress[progress.size() - 2], DownloadPercent(size, size));
  EXPECT_GE(progress[progress.size() - 2], 89);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(InstallRunTest, WithoutTheRegistryKeyNoValueIsWrittenAndChineseFoldersWork)
{
  StartServices({});
  FakeWindow window;
  window.SetInstallDirField(L"C:\\\x8F6F\x4EF6");
  RunInstall(window);
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{L"page_install>page_finished"});
  EXPECT_EQ(RegistryPath(), L"<no key>");
  EXPECT_TRUE(Exists(L"C:\\\x8F6F\x4EF6\\Velmora\\Pexlite.exe"));
}

TEST_F(InstallRunTest, FailedDownloadsShowTheFailurePage)
{
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool server;
  } cases[] = {
      {"404 page", {"--status404"}, true},
      {"dropped transfer", {"--drop-after", "4096"}, true},
      {"no server", {}, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.server) {
      StartServices(c.options);
    } else {
      for (const char* party : {"VELMORA_SERVICE_HOST", "VELMORA_WEB_HOST", "VELMORA_DOWNLOAD_HOST", "VELMORA_IP_HOST"})
        SetParty(party, "http://127.0.0.1:9");
    }
    FakeWindow window;
    RunInstall(window);
    EXPECT_EQ(window.Pages(), std::vector<std::wstring>{L"page_install>page_fail"}) << c.what;
    if (c.server) {
      EXPECT_EQ(Events(), std::vector<std::string>{Event("INSTALL_DOWNLOADFAIL")}) << c.what;
    }
    EXPECT_EQ(LanguageType(), L"<none>") << c.what;
  }
}

TEST_F(InstallRunTest, SetupsThatDoNotFinishWellShowTheFailurePage)
{
  struct Case {
    const char* mode;
    bool installed;
  } cases[] = {{"fail", false}, {"hang", false}, {"flood", false}, {"chatty", true}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartServices({"--setup-mode", c.mode});
    FakeWindow window;
    auto started = std::chrono::steady_clock::now();
    RunInstall(window, 1500);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 15.0) << c.mode;  // bounded by the shortened limit, not by the setup
    EXPECT_EQ(window.Pages(), std::vector<std::wstring>{c.installed ? L"page_install>page_finished" : L"page_install>page_fail"})
        << c.mode;
    EXPECT_EQ(Events(), std::vector<std::string>{Event(c.installed ? "INSTALL" : "INSTALL_DOWNLOADSUC")}) << c.mode;
  }
}

TEST_F(InstallRunTest, NoProgressWithoutALength)
{
  StartServices({"--no-length"});
  FakeWindow window;
  RunInstall(window);
  // Nothing while the size is unknown; the finished setup completes the bar.
  EXPECT_EQ(window.Progress(), std::vector<int>{100});
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{L"page_install>page_finished"});
}

TEST_F(InstallRunTest, ClosingDuringADownloadStopsItAtOnce)
{
  StartServices({"--rate", "20000"});  // about a minute for the package
  FakeWindow window;
  auto started = std::chrono::steady_clock::now();
  {
    CInstaller installer(&window);
    installer.QueryDownloadUrls();
    ASSERT_TRUE(installer.StartInstallThread());
    while (window.Progress().empty() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
      Sleep(20);
  }  // the destructor aborts the transfer and waits for the worker
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 10.0);
  EXPECT_TRUE(window.Pages().empty());  // nothing touches the window after it closed
}
