#pragma once
#include "app/Installer.h"
#include "app/InstallerWindowBridge.h"
#include "skinui/core/UIFrameWnd.h"

namespace Velmora {

// The installer's main window: four pages built from "MainFrame.xml", the buttons, the folder
// choice, the progress of the worker, and the confirmation before the user leaves. The worker's
// state lives in the installer object it owns; the worker reaches the window's controls through the
// bridge, on the UI thread.
class CMainFrame : public SkinUI::CUIFrameWnd, public IInstallerWindow {
public:
  // Initialises libcurl, writes the "Platform" entry and looks the download addresses up.
  CMainFrame();
  ~CMainFrame() override;

  int GetInstallState() const { return m_installer.GetInstallState(); }
  void SetInstallState(int code) { m_installer.SetInstallState(code); }
  CInstaller& Installer() { return m_installer; }

  void Notify(SkinUI::TNotifyUI& msg) override;

  // IInstallerWindow, called on the UI thread (the bridge carries the worker's calls there).
  void ShowProgress(int percent) override;
  bool ReadInstallDirText(SkinUI::CUIString& text) override;
  void SwitchPage(LPCWSTR hide, LPCWSTR show) override;

protected:
  LPCWSTR GetWindowClassName() const override { return L"MainFrame"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;
  SkinUI::CUIString GetSkinFile() override { return L"MainFrame.xml"; }
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  void InitWindow() override;
  void OnNotifyClick(SkinUI::TNotifyUI& msg) override;

  virtual SkinUI::CUIString GetSkinSubfolder() { return SkinUI::CUIString(); }
  virtual UINT GetResourceID() { return 130; }
  virtual int GetResourceType() { return SkinUI::UILIB_ZIPRESOURCE; }

private:
  // Shows the install page with the bar at 0 and starts the worker.
  void StartInstall(LPCWSTR hidePage);
  void ChooseInstallFolder();
  // The user confirmed leaving: the download stops and the user-abort event goes out (blocking).
  void ReportUserAbort();

  LPBYTE m_lpResourceZIPBuffer = nullptr;
  // The bridge is declared before the installer, so it outlives it.
  CInstallerWindowBridge m_bridge;
  CInstaller m_installer;
};

}  // namespace Velmora
