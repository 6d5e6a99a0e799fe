#include "app/SilentInstall.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "app/HttpTransfer.h"
#include "app/Installer.h"
#include "app/InstallerIdentity.h"
#include "app/InstallerLog.h"
#include "app/InstallerSettings.h"
#include "app/UsageReporter.h"

namespace Velmora {

namespace {

// The skin's default text of the folder field, which a window would start with.
constexpr const wchar_t* kDefaultFolderText = L"C:\\Program Files (x86)\\Brixel\\Velmora";

// Stands where the window would: progress lines on standard output, the folder from the command
// line, and the page the worker ends on as the outcome. Called on the worker's thread.
class CConsoleWindow : public IInstallerWindow {
public:
  explicit CConsoleWindow(const std::wstring& folder) : m_folder(folder.empty() ? kDefaultFolderText : folder) {}

  void ShowProgress(int percent) override { Print(percent); }
  bool ReadInstallDirText(SkinUI::CUIString& text) override
  {
    text = m_folder.c_str();
    return !IsClosed();
  }
  void SwitchPage(LPCWSTR, LPCWSTR show) override
  {
    const bool finished = wcscmp(show, L"page_finished") == 0;
    if (finished)
      Print(100);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outcome = finished ? Outcome::Finished : Outcome::Failed;
  }
  void Close() override { m_closed.store(true); }
  bool IsClosed() override { return m_closed.load(); }

  enum class Outcome { None, Finished, Failed };
  Outcome GetOutcome()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outcome;
  }

private:
  // Whole percentages, one line each, only when the value changes.
  void Print(int percent)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (percent == m_lastPercent)
      return;
    m_lastPercent = percent;
    std::printf("%d%%\n", percent);
    std::fflush(stdout);
  }

  const std::wstring m_folder;
  std::mutex m_mutex;
  int m_lastPercent = -1;
  Outcome m_outcome = Outcome::None;
  std::atomic<bool> m_closed{false};
};

// The run that an interrupt stops. Set while the worker may run.
std::atomic<CInstaller*> g_running{nullptr};
std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnInterrupt(DWORD)
{
  // A second interrupt while the abort is being reported ends the program at once.
  if (g_interrupted.exchange(true))
    ::ExitProcess(EXIT_INTERRUPTED);
  if (CInstaller* installer = g_running.load())
    installer->Close();
  return TRUE;
}

// How long the end of the program waits for usage reports still on their way: each makes at most
// two requests, each bounded by the text request limit.
constexpr unsigned kReportWaitMilliseconds = 2 * kTextRequestTimeoutSeconds * 1000;

int ExitCodeFor(CConsoleWindow::Outcome outcome, int state)
{
  if (outcome == CConsoleWindow::Outcome::Finished)
    return EXIT_INSTALLED;
  return state == INSTALL_STATE_DOWNLOADSUC ? EXIT_SETUP_FAILED : EXIT_DOWNLOAD_FAILED;
}

}  // namespace

int RunSilentInstall(const InstallerOptions& options)
{
  // Checked before anything is downloaded: a folder that cannot be made ends here.
  const std::wstring folderText = options.folder.empty() ? kDefaultFolderText : options.folder;
  std::string problem;
  if (!CheckFolderCanBeMade(InstallFolderFor(folderText.c_str()), problem)) {
    LogLine("cannot install into %ls: %s", InstallFolderFor(folderText.c_str()).GetData(), problem.c_str());
    return EXIT_USAGE;
  }
  // One installer at a time, window or not: both would write the same package file.
  HANDLE instance = ::CreateMutexW(nullptr, FALSE, kSingleInstanceName);
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    LogLine("another Velmora installer is running");
    if (instance != nullptr)
      ::CloseHandle(instance);
    return EXIT_ALREADY_RUNNING;
  }

  CCurlGlobal::Init();
  WritePlatformEntry();
  int code = EXIT_DOWNLOAD_FAILED;
  {
    CConsoleWindow window(folderText);
    CInstaller installer(&window);
    g_running.store(&installer);
    ::SetConsoleCtrlHandler(OnInterrupt, TRUE);
    installer.QueryDownloadUrls();
    installer.RaiseEventAsync(INSTALL_STATE_START);
    installer.StartInstallThread();
    installer.WaitForWorker();
    g_running.store(nullptr);

    const CConsoleWindow::Outcome outcome = window.GetOutcome();
    if (outcome == CConsoleWindow::Outcome::None && g_interrupted.load()) {
      installer.ReportUserAbort();
      code = EXIT_INTERRUPTED;
    } else {
      code = ExitCodeFor(outcome, installer.GetInstallState());
    }
  }
  WaitForUsageReports(kReportWaitMilliseconds);
  CCurlGlobal::Cleanup();
  if (instance != nullptr)
    ::CloseHandle(instance);
  return code;
}

}  // namespace Velmora
