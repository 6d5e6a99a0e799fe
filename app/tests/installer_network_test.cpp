// Network faults against the local services: each ends as the worker's outcome says (page and usage
// event), within the installer's limits, and leaves no thread behind that touches the installer.
// This program also runs under ThreadSanitizer (see .ci/run).
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/HttpTransfer.h"
#include "app/UsageReporter.h"
#include "skinui/utils/TextConvert.h"
#include "InstallerTestEnvironment.h"

using namespace Velmora;
using namespace VelmoraTest;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A loopback port on which nothing listens: bound once to find a free number, then released, so a
// connection to it is refused.
std::string RefusedAddress()
{
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

long long FileSize(const char* path)
{
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<long long>(size);
}

const std::wstring kFinished = L"page_install>page_finished";
const std::wstring kFailed = L"page_install>page_fail";

}  // namespace

class NetworkFaultTest : public InstallerTest {
protected:
  // A self-signed certificate for 127.0.0.1, made now by openssl; false when openssl is missing.
  bool MakeSelfSignedCertificate(std::string& cert, std::string& key)
  {
    cert = m_root + "/cert.pem";
    key = m_root + "/key.pem";
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                          "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // The sample setup as a plain file at <root>/<relative>, as a file:// address would name it.
  std::string WriteSetupFile(const std::string& relative)
  {
    std::string path = m_root + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ifstream in(SAMPLE_SETUP_PATH, std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf() << "\n#velmora-sample-setup-mode=ok\n";
    return path;
  }
};

// Every way the package download can fail ends on the failure page with the download-failure
// event, quickly, with nothing installed. The addresses of the lookup answer are followed only over
// HTTP and HTTPS, and HTTPS only to a certificate that verifies.
TEST_F(NetworkFaultTest, DownloadFaultsShowTheFailurePage)
{
  const long long packageSize = FileSize(SAMPLE_SETUP_PATH);
  ASSERT_GT(packageSize, 1024);

  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  std::vector<Case> cases = {
      {"refused connection", {"--package-url", RefusedAddress()}},
      {"404 with a body", {"--status404"}},
      {"dropped half way", {"--drop-after", std::to_string(packageSize / 2)}},
      {"dropped half way without a length", {"--drop-after", std::to_string(packageSize / 2), "--no-length"}},
      {"another scheme: ftp", {"--package-url", "ftp://127.0.0.1:21"}},
      {"another scheme: a local file", {}},  // the address is set below, once the root exists
      {"another host over https that does not verify", {}},
  };
  for (Case& c : cases) {
    TearDown();
    SetUp();
    std::unique_ptr<Services> other;
    if (std::string(c.what) == "another scheme: a local file") {
      // A working package at the place the address names: it must not be fetched and run.
      WriteSetupFile("files/down/down");
      c.options = {"--package-url", "file://" + m_root + "/files"};
    } else if (std::string(c.what) == "another host over https that does not verify") {
      std::string cert, key;
      ASSERT_TRUE(MakeSelfSignedCertificate(cert, key));
      other = std::make_unique<Services>(std::vector<std::string>{"--tls", cert, key});
      ASSERT_TRUE(other->Running());
      c.options = {"--package-url", "https://localhost:" + other->Url().substr(other->Url().rfind(':') + 1)};
    }
    StartServices(c.options);
    FakeWindow window;
    auto started = Clock::now();
    RunInstall(window);
    EXPECT_LT(SecondsSince(started), 15.0) << c.what;
    EXPECT_EQ(window.Pages(), std::vector<std::wstring>{kFailed}) << c.what;
    EXPECT_EQ(Events(), std::vector<std::string>{Event("INSTALL_DOWNLOADFAIL")}) << c.what;
    EXPECT_FALSE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe")) << c.what;
    EXPECT_TRUE(SetupProcesses().empty()) << c.what;
  }
}

// With no server at any of the four parties the lookup gives the defaults, the download fails at
// once and the failure page shows; the event has nowhere to go.
TEST_F(NetworkFaultTest, NoServerAtAllShowsTheFailurePage)
{
  const std::string nowhere = RefusedAddress();
  for (const char* party : {"VELMORA_SERVICE_HOST", "VELMORA_WEB_HOST", "VELMORA_DOWNLOAD_HOST", "VELMORA_IP_HOST"})
    SetParty(party, nowhere);
  FakeWindow window;
  auto started = Clock::now();
  RunInstall(window);
  EXPECT_LT(SecondsSince(started), 10.0);
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{kFailed});
  EXPECT_EQ(LanguageType(), L"<none>");
}

// A package on another host (the same services under the name "localhost") is fetched from there,
// installed and reported to the first host.
TEST_F(NetworkFaultTest, APackageOnAnotherHostIsFetchedFromThere)
{
  const std::string otherLog = m_root + "/other-requests.log";
  Services other({"--request-log", otherLog});
  ASSERT_TRUE(other.Running());
  const std::string otherUrl = "http://localhost:" + other.Url().substr(other.Url().rfind(':') + 1);
  const std::string firstLog = m_root + "/requests.log";
  StartServices({"--package-url", otherUrl, "--request-log", firstLog});
  FakeWindow window;
  RunInstall(window);
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{kFinished});
  EXPECT_EQ(Events(), std::vector<std::string>{Event("INSTALL")});
  EXPECT_TRUE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"));
  const std::vector<std::string> packageRequests = Lines(otherLog);
  ASSERT_EQ(packageRequests.size(), 1u);
  EXPECT_EQ(packageRequests[0].rfind("GET /down/down?path=velmora_online.exe -> 200, ", 0), 0u) << packageRequests[0];
  for (const std::string& line : Lines(firstLog))
    EXPECT_EQ(line.find("/down/down"), std::string::npos) << line;
}

// Every party behind TLS with a certificate that does not verify: no request gets through (the
// lookup, the package, the IP lookup and the event post all stop at the handshake), the lookup
// falls back to the defaults, and the worker ends on the failure page.
TEST_F(NetworkFaultTest, ACertificateThatDoesNotVerifyStopsEveryRequest)
{
  std::string cert, key;
  ASSERT_TRUE(MakeSelfSignedCertificate(cert, key));
  const std::string requestLog = m_root + "/requests.log";
  StartServices({"--tls", cert, key, "--request-log", requestLog});
  ASSERT_EQ(m_services->Url().rfind("https://", 0), 0u);

  FakeWindow window;
  auto started = Clock::now();
  {
    CInstaller installer(&window);
    installer.QueryDownloadUrls();
    // The defaults name the download host, which is the TLS server here.
    EXPECT_EQ(std::wstring(installer.GetOnlineUrl()),
              std::wstring(SkinUI::FromUtf8(m_services->Url().c_str()).GetData()) + L"/down/down?path=velmora_online.exe");
    ASSERT_TRUE(installer.StartInstallThread());
    installer.WaitForWorker();
  }
  ASSERT_TRUE(WaitForUsageReports(20000));
  EXPECT_LT(SecondsSince(started), 15.0);
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{kFailed});
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Lines(requestLog).empty());
  EXPECT_FALSE(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"));
}

// A download whose server stalls before the status line is a slow transfer, which is never cut off;
// closing the window stops it at once, and nothing is recorded or reported afterwards.
TEST_F(NetworkFaultTest, ClosingEndsADownloadStalledBeforeTheHeader)
{
  StartServices({"--stall", "/down/down:120"});
  FakeWindow window;
  Clock::time_point closing;
  {
    CInstaller installer(&window);
    installer.QueryDownloadUrls();
    ASSERT_TRUE(installer.StartInstallThread());
    Sleep(2000);
    EXPECT_TRUE(window.Pages().empty());  // still waiting for the header
    closing = Clock::now();
  }  // the destructor aborts the transfer and waits for the worker
  EXPECT_LT(SecondsSince(closing), 3.0);
  ASSERT_TRUE(WaitForUsageReports(20000));
  EXPECT_TRUE(window.Pages().empty());
  EXPECT_TRUE(Events().empty());
}

// A lookup that stalls before its header: within the time limit the answer is still taken; past it
// the defaults are, once the limit is up.
TEST_F(NetworkFaultTest, LookupStalledBeforeTheHeader)
{
  struct Case {
    int stallSeconds;
    bool fromService;
    double minSeconds;
    double maxSeconds;
  } cases[] = {
      {3, true, 3.0, 10.0},
      {120, false, kTextRequestTimeoutSeconds - 0.5, kTextRequestTimeoutSeconds + 5.0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartServices({"--stall", "/Brixel/getDownUrl:" + std::to_string(c.stallSeconds)});
    const std::string elsewhere = RefusedAddress();
    SetParty("VELMORA_DOWNLOAD_HOST", elsewhere);
    FakeWindow window;
    CInstaller installer(&window);
    auto started = Clock::now();
    installer.QueryDownloadUrls();
    double seconds = SecondsSince(started);
    EXPECT_GE(seconds, c.minSeconds) << c.stallSeconds;
    EXPECT_LT(seconds, c.maxSeconds) << c.stallSeconds;
    std::string expected = c.fromService ? m_services->Url() : elsewhere;
    EXPECT_EQ(SkinUI::ToUtf8(installer.GetOnlineUrl()), expected + "/down/down?path=velmora_online.exe")
        << c.stallSeconds;
  }
}

// A lookup answer of 10 MiB is past the 1 MiB cap on text answers: it fails like a network error,
// without holding the answer, and the defaults are used.
TEST_F(NetworkFaultTest, ALookupAnswerOf10MiBGivesTheDefaults)
{
  StartServices({"--lookup-pad", std::to_string(10 * 1024 * 1024)});
  std::string answer;
  EXPECT_EQ(RequestText((m_services->Url() + "/Brixel/getDownUrl?softType=VELMORA").c_str(), "https", answer),
            CURLE_WRITE_ERROR);
  EXPECT_LE(answer.size(), kMaxTextResponse);

  const std::string elsewhere = RefusedAddress();
  SetParty("VELMORA_DOWNLOAD_HOST", elsewhere);
  FakeWindow window;
  CInstaller installer(&window);
  auto started = Clock::now();
  installer.QueryDownloadUrls();
  EXPECT_LT(SecondsSince(started), 10.0);
  EXPECT_EQ(SkinUI::ToUtf8(installer.GetOnlineUrl()), elsewhere + "/down/down?path=velmora_online.exe");
}

// IP answers that try to write members of their own into the event: the worker's outcome event
// carries the address only when it is one, the fallback otherwise, and the event service (which
// accepts only JSON objects) takes every body.
TEST_F(NetworkFaultTest, IpAnswersCarryingInjectedJsonGiveValidEvents)
{
  struct Case {
    const char* answer;
    const char* ip;
  } cases[] = {
      {"{\"ip\":\"198.51.100.4\"}],\"operateType\":\"INSTALL_USERABORT", "\"198.51.100.4\""},
      {"{\"ip\":\"\\\"},\\\"operateType\\\":\\\"INSTALL_USERABORT\"}", "\"192.168.2.1\""},
      {"{\"ip\":\"1.2.3.4\",\"operateType\":\"INSTALL_USERABORT\"}", "\"1.2.3.4\""},
      {"{\"ip\":{\"operateType\":\"INSTALL_USERABORT\"},\"x\":1}", "\"192.168.2.1\""},
      {"{\"ip\":\"1.2.3.4\\u0022,\\u0022x\\u0022:\\u00221\"}", "\"192.168.2.1\""},
      {"{\"ip\":\"1.2.3.4\n\",\"x\":1}", "\"192.168.2.1\""},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartServices({"--ip-answer", c.answer, "--status404"});
    FakeWindow window;
    RunInstall(window);
    EXPECT_EQ(window.Pages(), std::vector<std::wstring>{kFailed}) << c.answer;
    std::string body = std::string("{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL_DOWNLOADFAIL\",\"ip\":") + c.ip + "}";
    EXPECT_EQ(Events(), std::vector<std::string>{body}) << c.answer;
  }
}
