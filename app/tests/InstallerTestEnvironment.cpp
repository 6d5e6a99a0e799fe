/*
 * Test fixtures for the installer. Services runs the fake services program as a child and learns
 * its URL from its first line of output. FakeWindow stands in for the installer's window: under
 * one mutex it records progress and page switches, serves the folder field, and can hold a read
 * until Close. InstallerTest makes a temporary root that serves as drive C and points the service
 * host variables at Services. In TearDown it kills setup children, waits for usage reports and
 * stops the services. The free functions read back what an install left in the registry, the ini
 * file and the event log.
 */
#include "InstallerTestEnvironment.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/HttpTransfer.h"
#include "app/InstallerSettings.h"
#include "app/UsageReporter.h"

namespace VelmoraTest {

Services::Services(const std::vector<std::string>& options)
{
  int pipeFds[2];
  // If no pipe can be made, no child starts and m_url stays empty.
  if (pipe(pipeFds) != 0)
    return;
  std::vector<std::string> args = {"--package", SAMPLE_SETUP_PATH};
  args.insert(args.end(), options.begin(), options.end());
  m_pid = fork();
  if (m_pid == 0) {
    // In the child, stdout becomes the pipe's write end and both original descriptors are closed
    // before exec.
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ExecProgram(VELMORA_SERVICES_PATH, args);
  }
  // The parent drops its write end, so fgets sees end of file if the child exits without printing.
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
    // Asks the services to end and reaps them, so no child outlives the test.
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
}

void FakeWindow::ShowProgress(int percent)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  // Progress that arrives after Close is dropped.
  if (!m_closed)
    m_progress.push_back(percent);
}

bool FakeWindow::ReadInstallDirText(SkinUI::CUIString& text)
{
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_closed)
    return false;
  // The field's state is read before any hold, so a held read still reports what was there when it
  // began.
  bool found = m_hasField;
  text = m_field.c_str();
  m_reading = true;
  m_changed.notify_all();
  if (m_hold != ReadHold::None)
    m_changed.wait(lock, [this] { return m_closed; });
  m_reading = false;
  // With ReadHold::UntilClosed the read reports failure once released. Any other hold returns
  // whether a field was set.
  return m_hold == ReadHold::UntilClosed ? false : found;
}

void FakeWindow::SwitchPage(LPCWSTR hide, LPCWSTR show)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  // Each switch is recorded as "hide>show".
  if (!m_closed)
    m_pages.push_back(std::wstring(hide) + L">" + show);
}

void FakeWindow::Close()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closed = true;
  m_changed.notify_all();
}

bool FakeWindow::IsClosed()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_closed;
}

void FakeWindow::HoldReads(ReadHold hold)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_hold = hold;
}

bool FakeWindow::WaitUntilReading(int milliseconds)
{
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_reading; });
}

void FakeWindow::SetInstallDirField(const wchar_t* text)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  // nullptr stands for a window without the field: reads then give empty text and false.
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
  // W32_ROOT maps drive C to drive_c inside the temporary root, which is why WritePackage's
  // C:\Brixel path finds the file.
  m_root = mkdtemp(pattern);
  m_eventLog = m_root + "/events.log";
  setenv("W32_ROOT", (m_root + "/drive_c").c_str(), 1);
  // Removes any host variables inherited from the environment.
  for (const char* variable : {"VELMORA_SERVICE_HOST", "VELMORA_WEB_HOST", "VELMORA_DOWNLOAD_HOST", "VELMORA_IP_HOST"})
    unsetenv(variable);
}

void InstallerTest::TearDown()
{
  // Setup children are killed before waiting for reports and before the services go away. The
  // wait's result is not checked.
  KillSetupProcesses();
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
  // On failure ASSERT_TRUE returns from this function, and no host variable is set.
  ASSERT_TRUE(m_services->Running());
  // All four hosts point at the same fake server.
  for (const char* variable : {"VELMORA_SERVICE_HOST", "VELMORA_WEB_HOST", "VELMORA_DOWNLOAD_HOST", "VELMORA_IP_HOST"})
    SetParty(variable, m_services->Url());
}

void InstallerTest::SetParty(const char* variable, const std::string& url)
{
  setenv(variable, url.c_str(), 1);
}

std::wstring InstallerTest::WritePackage(const std::string& mode) const
{
  std::filesystem::create_directories(m_root + "/drive_c/Brixel");
  std::ifstream in(SAMPLE_SETUP_PATH, std::ios::binary);
  std::ofstream out(m_root + "/drive_c/Brixel/velmora_online.exe", std::ios::binary);
  // Copies the sample setup and appends a line selecting its mode. The returned quoted path names
  // this file through the drive mapping.
  out << in.rdbuf() << "\n#velmora-sample-setup-mode=" << mode << "\n";
  return L"\"C:\\Brixel\\velmora_online.exe\"";
}

std::vector<int> InstallerTest::SetupProcesses()
{
  // The layer starts the package as a child of this process; its command name is the package's
  // file name, cut to 15 characters by the kernel.
  std::vector<int> pids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat))
      continue;
    size_t open = stat.find('(');
    size_t close = stat.rfind(')');
    // A stat line reads "pid (comm) state ppid ...". close + 4 skips ") S " to the parent pid; the
    // last ')' is used because comm may hold parentheses.
    if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size())
      continue;
    std::string name = stat.substr(open + 1, close - open - 1);
    int parent = std::atoi(stat.c_str() + close + 4);
    // "velmora_online" is 14 characters, so the prefix survives the 15-character cut. Entries that
    // are not processes have no stat file and are skipped at getline.
    if (parent == getpid() && name.rfind("velmora_online", 0) == 0)
      pids.push_back(std::atoi(stat.c_str()));
  }
  return pids;
}

void InstallerTest::KillSetupProcesses()
{
  for (int pid : SetupProcesses())
    kill(pid, SIGKILL);
}

std::vector<std::string> InstallerTest::Events() const
{
  std::vector<std::string> events;
  std::ifstream in(m_eventLog);
  for (std::string line; std::getline(in, line);)
    events.push_back(line);
  return events;
}

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
  std::sort(lines.begin(), lines.end());
  return lines;
}

void ExecProgram(const std::string& program, const std::vector<std::string>& arguments)
{
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  // execv does no PATH search, so program must be a path. _exit keeps a failed child from running
  // the parent's exit handlers.
  execv(argv[0], argv.data());
  _exit(127);
}

std::vector<std::string> Lines(const std::string& path)
{
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string Event(const char* operation)
{
  // Builds the exact event line the tests compare against Events().
  return std::string("{\"softType\":\"VELMORA\",\"operateType\":\"") + operation + "\",\"ip\":\"127.0.0.1\"}";
}

// Runs one install from the lookup to the end of the worker and of its usage event.
void RunInstall(FakeWindow& window, DWORD setupLimit)
{
  Velmora::CInstaller::Timing timing;
  timing.setupWaitLimit = setupLimit;
  // A short poll interval keeps the install's waits brief in tests.
  timing.pollInterval = 20;
  Velmora::CInstaller installer(&window, timing);
  installer.QueryDownloadUrls();
  ASSERT_TRUE(installer.StartInstallThread());
  installer.WaitForWorker();
  // The install's usage event runs on its own thread, so it is waited for, up to 20 seconds.
  ASSERT_TRUE(Velmora::WaitForUsageReports(20000));
}

std::wstring RegistryPath()
{
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return L"<no key>";
  wchar_t value[260] = {0};
  // The size is given in bytes, not characters.
  DWORD size = sizeof value;
  DWORD type = 0;
  LSTATUS status = RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  // A value of any type other than REG_SZ reads as missing.
  return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(value) : L"<no value>";
}

std::wstring LanguageType()
{
  wchar_t value[16] = {0};
  GetPrivateProfileStringW(L"Language", L"LanguageType", L"<none>", value, 16, Velmora::GetConfigFilePath());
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
  // Joins the two 32-bit halves into the full file size.
  return (static_cast<LONGLONG>(high) << 32) | low;
}

void CreateProductKey()
{
  HKEY key = nullptr;
  // A failure stops the calling test at this point.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}


}  // namespace VelmoraTest

namespace {

// libcurl's global state lives for the whole test program, as it does for the installer's process.
class CurlEnvironment : public ::testing::Environment {
public:
  // libcurl's global state is set up once before the first test and released after the last.
  void SetUp() override { Velmora::CCurlGlobal::Init(); }
  void TearDown() override { Velmora::CCurlGlobal::Cleanup(); }
};

// Registration runs during static initialisation. Google Test takes ownership of the environment
// object.
const ::testing::Environment* const g_curl = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

}  // namespace
