#pragma once
// The installer's real work: the download-address lookup, the download of the setup package with
// progress, the silent setup run, the records of the result and the usage events. The window is
// reached only through IInstallerWindow.
#include <atomic>

#include "app/DownloadUrls.h"
#include "app/HttpTransfer.h"
#include "skinui/utils/UIString.h"

namespace Velmora {

// What the worker asks of the main window. The window carries each call out on its UI thread, in
// the order of the calls: no control is touched from the worker thread.
class IInstallerWindow {
public:
  virtual ~IInstallerWindow() = default;
  virtual void ShowProgress(int percent) = 0;
  // The text of the installation-folder field; false when there is no such field. Waits for the
  // UI thread.
  virtual bool ReadInstallDirText(SkinUI::CUIString& text) = 0;
  // Hides one page and shows another ("page_install" -> "page_finished" or "page_fail").
  virtual void SwitchPage(LPCWSTR hide, LPCWSTR show) = 0;
};

// A request to start the setup program.
struct ProcessLaunchInfo {
  wchar_t program[260] = {0};      // the package path in double quotes
  wchar_t arguments[2048] = {0};   // the silent-setup switches and the folder
  DWORD waitLimit = 180000;        // milliseconds; 0: do not wait
};

class CInstaller {
public:
  // The setup run's wait limit and how often the wait looks at the setup's output.
  struct Timing {
    DWORD setupWaitLimit = 180000;
    DWORD pollInterval = 50;
  };

  explicit CInstaller(IInstallerWindow* window);
  CInstaller(IInstallerWindow* window, const Timing& timing);
  // Stops a running download and waits for the worker: no thread uses this object afterwards.
  ~CInstaller();
  CInstaller(const CInstaller&) = delete;
  CInstaller& operator=(const CInstaller&) = delete;

  void QueryDownloadUrls();
  LPCWSTR GetOnlineUrl() const { return m_szOnlineUrl; }
  LPCWSTR GetOfflineUrl() const { return m_szOfflineUrl; }
  LPCWSTR GetDownloadFolder() const { return m_szDownloadFolder; }
  LPCWSTR GetInstallFolder() const { return m_szInstallFolder; }

  int GetInstallState() const { return m_nInstallState.load(); }
  void SetInstallState(int code) { m_nInstallState.store(code); }
  // Stores the code and reports it on its own thread.
  void RaiseEventAsync(int code);

  // Starts the worker (after the previous one, if any, has ended). UI thread.
  bool StartInstallThread();
  // The worker's run: download, setup, records, page switch, one usage event.
  void DownloadAndInstall();
  // Starts the setup and waits for it: true when it exited with code 0 within the limit. Its output
  // is drained as it comes; a setup still running at the limit is terminated and fails.
  bool RunSetupProcess(const ProcessLaunchInfo& info);
  // Waits until the current worker, if any, has ended.
  void WaitForWorker();

private:
  void Finish(int code, LPCWSTR page);

  IInstallerWindow* m_pWindow;
  Timing m_timing;
  wchar_t m_szDownloadFolder[260] = {0};
  wchar_t m_szInstallFolder[260] = {0};
  CPackageDownload m_download;
  std::atomic<int> m_nInstallState{0};
  std::atomic<bool> m_bClosing{false};
  wchar_t m_szOfflineUrl[520] = {0};
  wchar_t m_szOnlineUrl[520] = {0};
  HANDLE m_hWorker = nullptr;
};

}  // namespace Velmora
