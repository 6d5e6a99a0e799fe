#pragma once
// Carries the worker's calls to the main window onto the UI thread. The bridge lives on the UI
// thread beside the window; the worker calls it from its own thread. Every call is posted and keeps
// its order; reading the folder field also waits for its answer. Once the bridge is closed, calls
// from the worker do nothing, the read answers "no field" and IsClosed is true, which the installer
// takes as the end of its run. The installer closes the bridge itself when it closes or is released,
// so the bridge may be closed before or after the installer; it must only outlive the installer.
#include "app/Installer.h"

namespace Velmora {

class CInstallerWindowBridge : public IInstallerWindow {
public:
  // `window` is called on the thread that makes the bridge, which must run a message loop.
  explicit CInstallerWindowBridge(IInstallerWindow* window);
  ~CInstallerWindowBridge() override;
  CInstallerWindowBridge(const CInstallerWindowBridge&) = delete;
  CInstallerWindowBridge& operator=(const CInstallerWindowBridge&) = delete;

  // Ends the carrying (UI thread; again does nothing): queued calls are dropped and a waiting read
  // is answered "no field".
  void Close() override;
  bool IsClosed() override { return m_bClosed.load(); }

  void ShowProgress(int percent) override;
  bool ReadInstallDirText(SkinUI::CUIString& text) override;
  void SwitchPage(LPCWSTR hide, LPCWSTR show) override;

private:
  static LRESULT CALLBACK BridgeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  IInstallerWindow* m_pWindow;
  std::atomic<bool> m_bClosed{false};
  // Set once on the UI thread before any worker exists; a closed window's handle stays stale, and
  // the layer refuses calls on a stale handle.
  HWND m_hWnd = nullptr;
};

}  // namespace Velmora
