#include "app/Installer.h"

#include "app/InstallerSettings.h"
#include "app/UsageReporter.h"

namespace Velmora {

namespace {

void CopyCut(wchar_t* dest, size_t capacity, LPCWSTR source)
{
  wcsncpy(dest, source ? source : L"", capacity - 1);
  dest[capacity - 1] = L'\0';
}

unsigned WorkerThread(void* parameter)
{
  if (auto* installer = static_cast<CInstaller*>(parameter))
    installer->DownloadAndInstall();
  return 0;
}

// Reads what the setup wrote so far and throws it away, so that a chatty setup never blocks on a
// full pipe.
void DrainPipe(HANDLE pipe)
{
  char sink[4096];
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0)
      return;
    DWORD read = 0;
    if (!::ReadFile(pipe, sink, available < sizeof sink ? available : sizeof sink, &read, nullptr) || read == 0)
      return;
  }
}

}  // namespace

CInstaller::CInstaller(IInstallerWindow* window) : CInstaller(window, Timing()) {}

CInstaller::CInstaller(IInstallerWindow* window, const Timing& timing) : m_pWindow(window), m_timing(timing) {}

CInstaller::~CInstaller()
{
  m_bClosing.store(true);
  m_download.Abort();
  WaitForWorker();
}

void CInstaller::QueryDownloadUrls()
{
  DownloadUrls urls = Velmora::QueryDownloadUrls();
  CopyCut(m_szOnlineUrl, 520, urls.online);
  CopyCut(m_szOfflineUrl, 520, urls.offline);
}

void CInstaller::RaiseEventAsync(int code)
{
  SetInstallState(code);
  ReportUsageEventAsync(code);
}

void CInstaller::WaitForWorker()
{
  if (m_hWorker == nullptr)
    return;
  ::WaitForSingleObject(m_hWorker, INFINITE);
  ::CloseHandle(m_hWorker);
  m_hWorker = nullptr;
}

bool CInstaller::StartInstallThread()
{
  WaitForWorker();
  uintptr_t thread = _beginthreadex(nullptr, 0, WorkerThread, this, 0, nullptr);
  m_hWorker = reinterpret_cast<HANDLE>(thread);
  return thread != 0;
}

void CInstaller::Finish(int code, LPCWSTR page)
{
  if (m_bClosing.load())
    return;  // the window is going away: nothing more to show or report
  RaiseEventAsync(code);
  m_pWindow->SwitchPage(L"page_install", page);
}

void CInstaller::DownloadAndInstall()
{
  // Steps 1-3: the download folder and file; a failure from here on is a failed download.
  CopyCut(m_szDownloadFolder, 260, PrepareDownloadFolder());
  SkinUI::CUIString packageFile = DownloadFilePath(m_szDownloadFolder);
  int pending = INSTALL_STATE_DOWNLOADFAIL;

  // Step 4-5: the download; progress goes to the window as it comes.
  IInstallerWindow* window = m_pWindow;
  bool downloaded = m_download.Run(m_szOnlineUrl, packageFile, [window](int percent) { window->ShowProgress(percent); });
  if (!downloaded)
    return Finish(pending, L"page_fail");
  pending = INSTALL_STATE_DOWNLOADSUC;

  // Steps 6-8: the installation folder and the setup's command line. The folder goes into /DIR
  // without its trailing backslash, which would otherwise escape the closing quote.
  SkinUI::CUIString folderText;
  bool hasField = m_pWindow->ReadInstallDirText(folderText);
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
  WriteLanguageType();
  WriteInstallPathValue(m_szInstallFolder);
  Finish(INSTALL_STATE_INSTALLED, L"page_finished");
}

bool CInstaller::RunSetupProcess(const ProcessLaunchInfo& info)
{
  SkinUI::CUIString commandLine;
  commandLine.Format(L"%ls %ls", info.program, info.arguments);
  if (commandLine.GetLength() > 2047)
    commandLine = commandLine.Left(2047);
  wchar_t command[2048];
  CopyCut(command, 2048, commandLine);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 10240))
    return false;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = 0;  // SW_HIDE
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  BOOL started = ::CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  // The child has its own copy of the write end; without ours the pipe ends when the setup does.
  ::CloseHandle(writeEnd);
  if (!started) {
    ::CloseHandle(readEnd);
    return false;
  }
  if (info.waitLimit == 0) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(readEnd);
    return true;
  }

  // Wait for the setup while draining its output; stop waiting when the installer closes.
  bool exited = false;
  DWORD waited = 0;
  while (!exited && waited < info.waitLimit && !m_bClosing.load()) {
    exited = ::WaitForSingleObject(process.hProcess, m_timing.pollInterval) == WAIT_OBJECT_0;
    waited += m_timing.pollInterval;
    DrainPipe(readEnd);
  }
  DWORD exitCode = 1;
  if (exited) {
    ::GetExitCodeProcess(process.hProcess, &exitCode);
  } else if (!m_bClosing.load()) {
    // Still running at the limit: ended, and counted as a failure.
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, 5000);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(readEnd);
  return exited && exitCode == 0;
}

}  // namespace Velmora
