// The installer's work against velmora-services on loopback, each test in a fresh W32_ROOT.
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

namespace {

std::string Event(const char* operation)
{
  return std::string("{\"softType\":\"VELMORA\",\"operateType\":\"") + operation + "\",\"ip\":\"127.0.0.1\"}";
}

// Runs one install from the lookup to the end of the worker and of its usage event.
void RunInstall(FakeWindow& window, DWORD setupLimit = 20000)
{
  CInstaller::Timing timing;
  timing.setupWaitLimit = setupLimit;
  timing.pollInterval = 20;
  CInstaller installer(&window, timing);
  installer.QueryDownloadUrls();
  ASSERT_TRUE(installer.StartInstallThread());
  installer.WaitForWorker();
  ASSERT_TRUE(WaitForUsageReports(20000));
}

std::wstring RegistryPath()
{
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return L"<no key>";
  wchar_t value[260] = {0};
  DWORD size = sizeof value;
  DWORD type = 0;
  LSTATUS status = RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(value) : L"<no value>";
}

std::wstring LanguageType()
{
  wchar_t value[16] = {0};
  GetPrivateProfileStringW(L"Language", L"LanguageType", L"<none>", value, 16, GetConfigFilePath());
  return value;
}

bool Exists(const std::wstring& path)
{
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

LONGLONG PackageSize()
{
  HANDLE file = CreateFileW(L"C:\\Brixel\\velmora_online.exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return 0;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  return (static_cast<LONGLONG>(high) << 32) | low;
}

void CreateProductKey()
{
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace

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

TEST_F(LookupTest, NoServerGivesTheDefaults)
{
  SetParty("VELMORA_SERVICE_HOST", "http://127.0.0.1:9");
  FakeWindow window;
  CInstaller installer(&window);
  installer.QueryDownloadUrls();
  EXPECT_STREQ(installer.GetOnlineUrl(), L"https://download.brixel.example/down/down?path=velmora_online.exe");
  EXPECT_STREQ(installer.GetOfflineUrl(), L"https://download.brixel.example/down/down?path=velmora_offline.exe");
}

class InstallRunTest : public InstallerTest {};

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
  EXPECT_EQ(Events(), (std::vector<std::string>{Event("INSTALL_START"), Event("INSTALL")}));
  // The last report covers the whole package: 90, or 89 for sizes where the division in floating
  // point falls just short.
  std::vector<int> progress = window.Progress();
  ASSERT_FALSE(progress.empty());
  double size = static_cast<double>(PackageSize());
  EXPECT_EQ(progress.back(), DownloadPercent(size, size));
  EXPECT_GE(progress.back(), 89);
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
  EXPECT_TRUE(window.Progress().empty());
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
