#include "InstallerTestEnvironment.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/HttpTransfer.h"
#include "app/UsageReporter.h"

namespace VelmoraTest {

Services::Services(const std::vector<std::string>& options)
{
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return;
  std::vector<std::string> args = {VELMORA_SERVICES_PATH, "--package", SAMPLE_SETUP_PATH};
  args.insert(args.end(), options.begin(), options.end());
  m_pid = fork();
  if (m_pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  // The first line is "listening on <url>".
  FILE* out = fdopen(pipeFds[0], "r");
  char line[256] = {0};
  if (out && fgets(line, sizeof line, out)) {
    std::string text(line);
    const std::string prefix = "listening on ";
    if (text.rfind(prefix, 0) == 0)
      m_url = text.substr(prefix.size(), text.find_last_not_of("\r\n") + 1 - prefix.size());
  }
  if (out)
    fclose(out);
}

Services::~Services()
{
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
}

void FakeWindow::ShowProgress(int percent)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_progress.push_back(percent);
}

bool FakeWindow::ReadInstallDirText(SkinUI::CUIString& text)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  text = m_field.c_str();
  return m_hasField;
}

void FakeWindow::SwitchPage(LPCWSTR hide, LPCWSTR show)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pages.push_back(std::wstring(hide) + L">" + show);
}

void FakeWindow::SetInstallDirField(const wchar_t* text)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_hasField = text != nullptr;
  m_field = text ? text : L"";
}

std::vector<int> FakeWindow::Progress()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_progress;
}

std::vector<std::wstring> FakeWindow::Pages()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pages;
}

void InstallerTest::SetUp()
{
  char pattern[] = "/tmp/velmora-test-XXXXXX";
  m_root = mkdtemp(pattern);
  m_eventLog = m_root + "/events.log";
  setenv("W32_ROOT", (m_root + "/drive_c").c_str(), 1);
  for (const char* variable : {"VELMORA_SERVICE_HOST", "VELMORA_WEB_HOST", "VELMORA_DOWNLOAD_HOST", "VELMORA_IP_HOST"})
    unsetenv(variable);
}

void InstallerTest::TearDown()
{
  Velmora::WaitForUsageReports(10000);
  m_services.reset();
  unsetenv("W32_ROOT");
  std::filesystem::remove_all(m_root);
}

void InstallerTest::StartServices(std::vector<std::string> options)
{
  options.push_back("--event-log");
  options.push_back(m_eventLog);
  m_services = std::make_unique<Services>(options);
  ASSERT_TRUE(m_services->Running());
  for (const char* variable : {"VELMORA_SERVICE_HOST", "VELMORA_WEB_HOST", "VELMORA_DOWNLOAD_HOST", "VELMORA_IP_HOST"})
    SetParty(variable, m_services->Url());
}

void InstallerTest::SetParty(const char* variable, const std::string& url)
{
  setenv(variable, url.c_str(), 1);
}

std::vector<std::string> InstallerTest::Events() const
{
  std::vector<std::string> events;
  std::ifstream in(m_eventLog);
  for (std::string line; std::getline(in, line);)
    events.push_back(line);
  return events;
}

}  // namespace VelmoraTest

namespace {

// libcurl's global state lives for the whole test program, as it does for the installer's process.
class CurlEnvironment : public ::testing::Environment {
public:
  void SetUp() override { Velmora::CCurlGlobal::Init(); }
  void TearDown() override { Velmora::CCurlGlobal::Cleanup(); }
};

const ::testing::Environment* const g_curl = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

}  // namespace
