#include "app/Installer.h"

#include <chrono>

#include "app/InstallerSettings.h"
#include "app/UsageReporter.h"

namespace Velmora {

namespace {

void CopyCut(wchar_t* dest, size_t capacity, LPCWSTR source)
{
  wcsncpy(dest, source ? source : L"", capacity - 1);
  dest[capacity - 1] = L'\0';
}

unsigned LookupThread(void* parameter)
{
  static_cast<CInstaller*>(parameter)->QueryDownloadUrls();
  return 0;
}

// Waits for a thread of the installer and lets its handle go.
void Join(HANDLE& thread)
{
  if (thread == nullptr)
    return;
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
  thread = nullptr;
}

unsigned WorkerThread(void* parameter)
{
  if (auto* installer = static_cast<CInstaller*>(parameter))
    installer->DownloadAndInstall();
  return 0;
}

// Reads what the setup writes and throws it away, blocking on the pipe, until every writer has gone:
// the setup never waits on a full pipe, however much it prints. The thread owns the read end.
unsigned DrainThread(void* parameter)
{
  HANDLE pipe = parameter;
  char sink[16384];
  DWORD read = 0;
  while (::ReadFile(pipe, sink, sizeof sink, &read, nullptr) && read > 0) {
  }
  ::CloseHandle(pipe);
  return 0;
}

// Starts the drain of a pipe's read end, which passes to the drain's thread. The thread is not
// waited for: a process that the setup started may hold the pipe open after the setup has ended.
bool StartOutputDrain(HANDLE readEnd)
{
  uintptr_t thread = _beginthreadex(nullptr, 0, DrainThread, readEnd, 0, nullptr);
  if (thread == 0)
    return false;
  ::CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

}  // namespace

CInstaller::CInstaller(IInstallerWindow* window) : CInstaller(window, Timing()) {}

CInstaller::CInstaller(IInstallerWindow* window, const Timing& timing) : m_pWindow(window), m_timing(timing) {}

CInstaller::~CInstaller()
{
  Close();
  WaitForWorker();
}

void CInstaller::Close()
{
  {
    std::lock_guard<std::mutex> lock(m_closeMutex);
    m_bClosing.store(true);
  }
  m_download.Abort();
  m_pWindow->Close();
}

bool CInstaller::IsClosing()
{
  return m_bClosing.load() || m_pWindow->IsClosed();
}

bool CInstaller::UnlessClosing(const std::function<void()>& step)
{
  std::lock_guard<std::mutex> lock(m_closeMutex);
  if (IsClosing())
    return false;
  step();
  return true;
}

void CInstaller::ReportUserAbort()
{
  Close();
  SetInstallState(INSTALL_STATE_USERABORT);
  ReportUsageEvent(INSTALL_STATE_USERABORT);
}

void CInstaller::QueryDownloadUrls()
{
  DownloadUrls urls = Velmora::QueryDownloadUrls();
  CopyCut(m_szOnlineUrl, 520, urls.online);
  CopyCut(m_szOfflineUrl, 520, urls.offline);
  m_packageSha256 = urls.sha256;
}

void CInstaller::StartDownloadUrlLookup()
{
  WaitForDownloadUrls();
  m_hLookup = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, LookupThread, this, 0, nullptr));
  if (m_hLookup == nullptr)
    QueryDownloadUrls();
}

void CInstaller::WaitForDownloadUrls()
{
  Join(m_hLookup);
}

void CInstaller::RaiseEventAsync(int code)
{
  SetInstallState(code);
  ReportUsageEventAsync(code);
}

void CInstaller::WaitForWorker()
{
  // The worker downloads from the addresses the lookup finds.
  WaitForDownloadUrls();
  Join(m_hWorker);
}

bool CInstaller::StartInstallThread()
{
  WaitForWorker();
  if (IsClosing())
    return false;
  uintptr_t thread = _beginthreadex(nullptr, 0, WorkerThread, this, 0, nullptr);
  m_hWorker = reinterpret_cast<HANDLE>(thread);
  return thread != 0;
}

// The end of a run: one usage event and the page, unless the window has closed meanwhile.
void CInstaller::Finish(int code, LPCWSTR page)
{
  UnlessClosing([&] {
    RaiseEventAsync(code);
    m_pWindow->SwitchPage(L"page_install", page);
  });
}

void CInstaller::DownloadAndInstall()
{
  // Once the window closes nothing new starts: each step that starts something looks first.
  if (IsClosing())
    return;

  // Steps 1-3: the download folder and file; a failure from here on is a failed download.
  CopyCut(m_szDownloadFolder, 260, PrepareDownloadFolder());
  SkinUI::CUIString packageFile = DownloadFilePath(m_szDownloadFolder);
  int pending = INSTALL_STATE_DOWNLOADFAIL;

  // Steps 4-5: the download; progress goes to the window as it comes, and a closed window stops it.
  // A package whose hash the lookup announced is run only when it matches.
  bool downloaded = m_download.Run(m_szOnlineUrl, packageFile, [this](int percent) {
    if (m_pWindow->IsClosed())
      m_download.Abort();
    else
      m_pWindow->ShowProgress(percent);
  }, m_packageSha256);
  if (!downloaded)
    return Finish(pending, L"page_fail");
  pending = INSTALL_STATE_DOWNLOADSUC;

  // Steps 6-8: the installation folder and the setup's command line. A window that closed answers
  // the read "no field"; that is the end of the run, not a reason to use the default folder. The
  // folder goes into /DIR without its trailing backslash, which would otherwise escape the closing
  // quote.
  if (IsClosing())
    return;
  SkinUI::CUIString folderText;
  bool hasField = m_pWindow->ReadInstallDirText(folderText);
  if (IsClosing())
    return;
  CopyCut(m_szInstallFolder, 260, InstallFolderFor(hasField ? folderText.GetData() : nullptr));
  SkinUI::CUIString dirArgument(m_szInstallFolder);
  if (!dirArgument.IsEmpty() && dirArgument[dirArgument.GetLength() - 1] == L'\\')
    dirArgument = dirArgument.Left(dirArgument.GetLength() - 1);
  ProcessLaunchInfo info;
  SkinUI::CUIString text;
  text.Format(L"\"%ls\"", packageFile.GetData());
  CopyCut(info.program, 260, text);
  text.Format(L"/VERYSILENT /SP- /NORESTART /DIR=\"%ls\"", dirArgument.GetData());
  CopyCut(info.arguments, 2048, text);
  info.waitLimit = m_timing.setupWaitLimit;

  // Steps 9-10: run it and record the result.
  if (!RunSetupProcess(info))
    return Finish(pending, L"page_fail");
  UnlessClosing([&] {
    WriteLanguageType();
    WriteInstallPathValue(m_szInstallFolder);
    RaiseEventAsync(INSTALL_STATE_INSTALLED);
    // The download fills the bar to 90; the finished setup completes it, so that the progress a
    // screen reader announces ends at 100 as the silent install's does.
    m_pWindow->ShowProgress(100);
    m_pWindow->SwitchPage(L"page_install", L"page_finished");
  });
}

bool CInstaller::RunSetupProcess(const ProcessLaunchInfo& info)
{
  SkinUI::CUIString commandLine;
  commandLine.Format(L"%ls %ls", info.program, info.arguments);
  wchar_t command[2048];
  CopyCut(command, 2048, commandLine);

  // The output pipe is drained from the start, on a thread that owns its read end.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 10240))
    return false;
  if (!StartOutputDrain(readEnd)) {
    ::CloseHandle(readEnd);
    ::CloseHandle(writeEnd);
    return false;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  bool started = false;
  UnlessClosing([&] {
    started = ::CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                               &process) != FALSE;
  });
  // The child has its own copy of the write end; without ours the drain ends when the setup's
  // output does.
  ::CloseHandle(writeEnd);
  if (!started)
    return false;
  if (info.waitLimit == 0) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
  }

  // The limit is measured by the clock; the wait wakes now and then only to see whether the
  // installer closes, which ends the wait and leaves the setup running.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(info.waitLimit);
  bool exited = false;
  bool abandoned = false;
  for (;;) {
    if (IsClosing()) {
      abandoned = true;
      break;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      break;
    DWORD slice = static_cast<DWORD>(left < m_timing.pollInterval ? left : m_timing.pollInterval);
    if (::WaitForSingleObject(process.hProcess, slice) == WAIT_OBJECT_0) {
      exited = true;
      break;
    }
  }
  DWORD exitCode = 1;
  if (exited) {
    ::GetExitCodeProcess(process.hProcess, &exitCode);
  } else if (!abandoned) {
    // Still running at the limit: ended, and counted as a failure.
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, 5000);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return exited && exitCode == 0;
}

}  // namespace Velmora
