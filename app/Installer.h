#pragma once
// The installer's real work: the download-address lookup, the download of the setup package with
// progress, the silent setup run, the records of the result and the usage events. The window is
// reached only through IInstallerWindow.
#include <atomic>
#include <functional>
#include <mutex>

#include "app/DownloadUrls.h"
#include "app/HttpTransfer.h"
#include "app/PackageDownload.h"
#include "skinui/utils/UIString.h"

namespace Velmora {

// What the worker asks of the main window. The window carries each call out on its UI thread, in
// the order of the calls: no control is touched from the worker thread.
class IInstallerWindow {
public:
  virtual ~IInstallerWindow() = default;
  virtual void ShowProgress(int percent) = 0;
  // The text of the installation-folder field; false when there is no such field, and also when the
  // window has closed (IsClosed tells the two apart). Waits for the UI thread.
  virtual bool ReadInstallDirText(SkinUI::CUIString& text) = 0;
  // Hides one page and shows another ("page_install" -> "page_finished" or "page_fail").
  virtual void SwitchPage(LPCWSTR hide, LPCWSTR show) = 0;
  // Ends the carrying of calls (UI thread): a call that waits for the window gives up at once and
  // later calls do nothing. The installer calls it when it closes; a window that is called directly,
  // with nothing to wait for, has nothing to do here.
  virtual void Close() {}
  // True once the window has closed: from then on the worker starts nothing new. Any thread.
  virtual bool IsClosed() { return false; }
};

// A request to start the setup program.
struct ProcessLaunchInfo {
  wchar_t program[260] = {0};      // the package path in double quotes
  wchar_t arguments[2048] = {0};   // the silent-setup switches and the folder
  DWORD waitLimit = 180000;        // milliseconds; 0: do not wait
};

// The installer lives on the UI thread; its window (or the bridge that carries calls to it) must
// outlive it. Closing and releasing are safe in either order with respect to the bridge: Close and
// the destructor close the window's carrying themselves, so a worker waiting for the window never
// keeps the UI thread waiting in turn.
class CInstaller {
public:
  struct Timing {
    DWORD setupWaitLimit = 180000;  // milliseconds, measured by a monotonic clock
    DWORD pollInterval = 50;        // how often the wait for the setup looks whether the installer closes
  };

  explicit CInstaller(IInstallerWindow* window);
  CInstaller(IInstallerWindow* window, const Timing& timing);
  // Close, then waits for the worker: no thread uses this object afterwards.
  ~CInstaller();
  CInstaller(const CInstaller&) = delete;
  CInstaller& operator=(const CInstaller&) = delete;

  void QueryDownloadUrls();
  // The same lookup on a thread of its own, so that the caller can build its window meanwhile (the
  // first request also opens libcurl). WaitForDownloadUrls waits for it; so do WaitForWorker, the
  // start of the worker and the destructor. UI thread.
  void StartDownloadUrlLookup();
  void WaitForDownloadUrls();
  LPCWSTR GetOnlineUrl() const { return m_szOnlineUrl; }
  LPCWSTR GetOfflineUrl() const { return m_szOfflineUrl; }
  // The online package's SHA-256 that the lookup announced (64 lower-case hex digits), or "".
  const std::string& GetPackageSha256() const { return m_packageSha256; }
  LPCWSTR GetDownloadFolder() const { return m_szDownloadFolder; }
  LPCWSTR GetInstallFolder() const { return m_szInstallFolder; }

  int GetInstallState() const { return m_nInstallState.load(); }
  void SetInstallState(int code) { m_nInstallState.store(code); }
  // Stores the code and reports it on its own thread.
  void RaiseEventAsync(int code);

  // Starts the worker (after the previous one, if any, has ended). UI thread. False once closed.
  bool StartInstallThread();
  // The worker's run: download, setup, records, page switch, one usage event.
  void DownloadAndInstall();
  // Starts the setup and waits for it: true when it exited with code 0 within the limit. Its output
  // is drained as it comes; a setup still running at the limit is terminated and fails. When the
  // installer closes, the wait ends at once with false and the setup is left to finish.
  bool RunSetupProcess(const ProcessLaunchInfo& info);
  // Waits until the current worker and the address lookup, if any, have ended.
  void WaitForWorker();

  // The window is closing (UI thread; calling it again does nothing more): the download stops, the
  // window's carrying ends (IInstallerWindow::Close), so a worker waiting for the window gives up,
  // and from the moment this returns the worker starts nothing, records nothing and raises no
  // event. A setup already running is not killed. Does not wait for the worker.
  void Close();
  // True after Close, or once the window has closed.
  bool IsClosing();
  // The user leaves: Close, then the user-abort event (code 1) is stored and reported on this thread,
  // after which the worker sends nothing. UI thread; blocks until the report is out.
  void ReportUserAbort();

private:
  // Runs `step` unless the installer is closing, under the lock that Close takes: a step that starts
  // or records something happens entirely before Close returns, or not at all. False when skipped.
  bool UnlessClosing(const std::function<void()>& step);
  void Finish(int code, LPCWSTR page);

  IInstallerWindow* m_pWindow;
  Timing m_timing;
  wchar_t m_szDownloadFolder[260] = {0};
  wchar_t m_szInstallFolder[260] = {0};
  CPackageDownload m_download;
  std::atomic<int> m_nInstallState{0};
  std::mutex m_closeMutex;
  std::atomic<bool> m_bClosing{false};
  wchar_t m_szOfflineUrl[520] = {0};
  wchar_t m_szOnlineUrl[520] = {0};
  std::string m_packageSha256;
  HANDLE m_hWorker = nullptr;
  HANDLE m_hLookup = nullptr;
};

}  // namespace Velmora
