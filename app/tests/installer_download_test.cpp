// The package download against the local services: the announced SHA-256 decides whether a package
// runs, a download that broke off continues from its bytes where the server allows it, answers
// that do not fit are never spliced in, and hostile answers (a redirect loop, a long event answer)
// end within their bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/DownloadUrls.h"
#include "app/InstallerSettings.h"
#include "app/PackageDownload.h"
#include "app/UsageReporter.h"
#include "InstallerTestEnvironment.h"

using namespace Velmora;
using namespace VelmoraTest;

namespace {

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The package the services serve for a setup mode: the sample setup with its trailer.
std::string PackageBytes(const std::string& mode)
{
  return ReadFile(SAMPLE_SETUP_PATH) + "\n#velmora-sample-setup-mode=" + mode + "\n";
}

class PackageTest : public InstallerTest {
protected:
  std::string RequestLog() const { return m_root + "/requests.log"; }
  std::string PackageOnDisk() const { return ReadFile(HostPath("drive_c/Brixel/velmora_online.exe")); }
  bool RecordOnDisk() const { return Exists(L"C:\\Brixel\\velmora_online.exe.resume"); }

  // Starts the services with a request log, keeping the port of an earlier start: the resume record
  // belongs to an address, so a "restarted server" must answer at the same one.
  void Serve(std::vector<std::string> options)
  {
    m_services.reset();
    if (!m_port.empty()) {
      options.push_back("--port");
      options.push_back(m_port);
    }
    options.push_back("--request-log");
    options.push_back(RequestLog());
    StartServices(options);
    m_port = m_services->Url().substr(m_services->Url().rfind(':') + 1);
  }

  // One download of the online package as the worker makes it; the percentages it reported.
  bool Download(std::vector<int>* percents = nullptr)
  {
    DownloadUrls urls = QueryDownloadUrls();
    CPackageDownload download;
    std::vector<int> seen;
    bool ok = download.Run(urls.online, DownloadFilePath(PrepareDownloadFolder()), [&](int p) { seen.push_back(p); },
                           urls.sha256);
    if (percents)
      *percents = seen;
    return ok;
  }

  // The package requests in the log, and the body bytes they sent together.
  std::vector<std::string> PackageRequests(long long* bytes = nullptr) const
  {
    std::vector<std::string> requests;
    long long sum = 0;
    for (const std::string& line : Lines(RequestLog())) {
      if (line.find("/down/down") == std::string::npos)
        continue;
      requests.push_back(line);
      size_t comma = line.rfind(", ");
      if (comma != std::string::npos)
        sum += std::atoll(line.c_str() + comma + 2);
    }
    if (bytes)
      *bytes = sum;
    return requests;
  }

  std::string m_port;
};

}  // namespace

// The lookup names the package's hash: a match runs it, a lie is a failed download whose file is
// deleted and never run, and without a hash the package runs as before.
TEST_F(PackageTest, TheAnnouncedHashDecidesWhetherThePackageRuns)
{
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool installed;
  } cases[] = {
      {"hash announced and matching", {}, true},
      {"hash announced but wrong", {"--wrong-sha256"}, false},
      {"no hash", {"--no-announce-sha256"}, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StartServices(c.options);
    FakeWindow window;
    RunInstall(window);
    EXPECT_EQ(window.Pages(), std::vector<std::wstring>{c.installed ? L"page_install>page_finished" : L"page_install>page_fail"})
        << c.what;
    EXPECT_EQ(Events(), std::vector<std::string>{Event(c.installed ? "INSTALL" : "INSTALL_DOWNLOADFAIL")}) << c.what;
    EXPECT_EQ(Exists(L"C:\\Brixel\\velmora_online.exe"), c.installed) << c.what;
    EXPECT_EQ(Exists(L"C:\\Program Files (x86)\\Brixel\\Velmora\\Pexlite.exe"), c.installed) << c.what;
    EXPECT_TRUE(SetupProcesses().empty()) << c.what;
  }
}

TEST(LookupHash, OnlySixtyFourHexDigitsCount)
{
  const std::string hex = "9ECDC85471F37C4C406527F21DD4CC8BC03F36E5D6986EF29D0229209B150423";
  struct Case {
    std::string member;  // the JSON text of "sha256", or "" for none
    std::string expected;
  } cases[] = {
      {"\"" + hex + "\"", "9ecdc85471f37c4c406527f21dd4cc8bc03f36e5d6986ef29d0229209b150423"},
      {"", ""},
      {"\"" + hex.substr(1) + "\"", ""},         // 63 digits
      {"\"" + hex + "0\"", ""},                  // 65 digits
      {"\"" + hex.substr(1) + "g\"", ""},        // not hex
      {"64", ""},                                // not a string
      {"null", ""},
  };
  for (const Case& c : cases) {
    std::string answer = "{\"state\":0,\"data\":{\"onlineUrl\":\"https://d.example/a\",\"offlineUrl\":\"https://d.example/b\"";
    if (!c.member.empty())
      answer += ",\"sha256\":" + c.member;
    answer += "}}";
    DownloadUrls urls;
    ASSERT_TRUE(ParseLookupAnswer(answer, urls)) << c.member;
    EXPECT_EQ(urls.sha256, c.expected) << c.member;
  }
}

// A download dropped at 40 % continues from its bytes: one Range request, the bytes of both answers
// add up to the package once, the progress starts at the resumed share, and the result is the
// package (its hash was checked).
TEST_F(PackageTest, ADroppedDownloadResumesFromItsBytes)
{
  const std::string package = PackageBytes("ok");
  const std::string drop = std::to_string(package.size() * 4 / 10);
  Serve({"--drop-after", drop, "--drop-times", "1", "--rate", "4000000"});
  EXPECT_FALSE(Download());
  EXPECT_TRUE(RecordOnDisk());
  std::vector<int> percents;
  ASSERT_TRUE(Download(&percents));
  long long bytes = 0;
  const std::vector<std::string> requests = PackageRequests(&bytes);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1], "GET /down/down?path=velmora_online.exe (Range: bytes=" + drop + "-) -> 206, " +
                             std::to_string(package.size() - std::stoull(drop)) + " bytes");
  EXPECT_EQ(bytes, static_cast<long long>(package.size()));
  ASSERT_FALSE(percents.empty());
  EXPECT_GE(percents.front(), 36);  // 40 % of the download phase's 90
  EXPECT_EQ(percents.back(), 90);
  EXPECT_TRUE(PackageOnDisk() == package) << "the file is not the package";
  EXPECT_FALSE(RecordOnDisk());
}

// Whenever the rest cannot be had for the same package, the download starts over and the result is
// still exactly the package the server now serves.
TEST_F(PackageTest, WithoutAMatchingRangeTheDownloadStartsOver)
{
  struct Case {
    const char* what;
    std::vector<std::string> first;  // the server's options for the download that breaks off
    std::vector<std::string> then;   // and for the retry
    std::string mode;                // the package the retry gets
    std::vector<std::string> answers;  // the status of each package answer of the retry
  } cases[] = {
      {"the package changed", {}, {}, "chatty", {"200"}},
      {"no ranges", {"--no-ranges"}, {"--no-ranges"}, "ok", {"200"}},
      {"a validator by date resumes", {"--validator", "date"}, {"--validator", "date"}, "ok", {"206"}},
      {"no validator", {"--validator", "none"}, {"--validator", "none"}, "ok", {"200"}},
      {"a range that starts elsewhere", {}, {"--bad-range", "wrong-start"}, "ok", {"206", "200"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    m_port.clear();
    std::vector<std::string> first = c.first;
    first.insert(first.end(), {"--drop-after", "500000", "--drop-times", "1"});
    Serve(first);
    EXPECT_FALSE(Download()) << c.what;
    std::vector<std::string> then = c.then;
    then.insert(then.end(), {"--setup-mode", c.mode});
    Serve(then);
    EXPECT_TRUE(Download()) << c.what;
    const std::vector<std::string> requests = PackageRequests();
    std::vector<std::string> statuses;
    for (size_t i = 1; i < requests.size(); ++i)
      statuses.push_back(requests[i].substr(requests[i].find("-> ") + 3, 3));
    // The server logs an answer when it ends: a refused range answer, whose connection the installer
    // drops, may be logged after the answer that replaced it.
    std::sort(statuses.begin(), statuses.end());
    std::vector<std::string> answers = c.answers;
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(statuses, answers) << c.what;
    EXPECT_TRUE(PackageOnDisk() == PackageBytes(c.mode)) << c.what << ": the file is not the package";
  }
}

// A range answer whose body ends early leaves a file that is still a prefix of the package, never
// a splice; a later download completes it.
TEST_F(PackageTest, AShortRangeAnswerNeverSplices)
{
  const std::string package = PackageBytes("ok");
  Serve({"--drop-after", "400000", "--drop-times", "1"});
  EXPECT_FALSE(Download());
  Serve({"--bad-range", "short"});
  EXPECT_FALSE(Download());
  const std::string partial = PackageOnDisk();
  EXPECT_GT(partial.size(), 400000u);
  EXPECT_TRUE(partial == package.substr(0, partial.size())) << "the partial file is not a prefix of the package";
  Serve({});
  EXPECT_TRUE(Download());
  EXPECT_TRUE(PackageOnDisk() == package) << "the file is not the package";
}

// A server that redirects the package to itself ends on the failure page at the redirect limit, in
// a moment, not after thousands of requests.
TEST_F(PackageTest, ARedirectLoopEndsAtTheLimit)
{
  Serve({"--redirect-loop"});
  FakeWindow window;
  const auto started = std::chrono::steady_clock::now();
  RunInstall(window);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 10.0);
  EXPECT_EQ(window.Pages(), std::vector<std::wstring>{L"page_install>page_fail"});
  EXPECT_LE(PackageRequests().size(), 11u);
  EXPECT_EQ(Events(), std::vector<std::string>{Event("INSTALL_DOWNLOADFAIL")});
}

// The event server's answer goes nowhere: a long answer full of terminal escapes never reaches the
// installer's standard output.
TEST_F(PackageTest, TheEventAnswerNeverReachesStandardOutput)
{
  StartServices({"--event-answer-bytes", "200000"});
  const std::string captured = HostPath("stdout.txt");
  std::fflush(stdout);
  const int saved = dup(1);
  FILE* sink = std::fopen(captured.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  dup2(fileno(sink), 1);
  ReportUsageEvent(INSTALL_STATE_START);
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(sink);
  EXPECT_EQ(Events(), std::vector<std::string>{Event("INSTALL_START")});
  EXPECT_EQ(ReadFile(captured), "");
}
