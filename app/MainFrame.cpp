#include "app/MainFrame.h"

#include "app/HttpTransfer.h"
#include "app/InstallerIdentity.h"
#include "app/InstallerSettings.h"
#include "app/MsgWnd.h"
#include "app/ReaderNames.h"
#include "app/RemoteServices.h"
#include "app/SkinnedWindowCreate.h"
#include "app/UsageReporter.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/markup/LangManagerUI.h"

namespace Velmora {

using namespace SkinUI;

CMainFrame::CMainFrame() : m_bridge(this), m_installer(&m_bridge)
{
  WritePlatformEntry();
  // The lookup (and the opening of libcurl) runs while the window is built, and ends before it
  // shows (OnCreate).
  m_installer.StartDownloadUrlLookup();
}

CMainFrame::~CMainFrame()
{
  // The installer (a member) stops and waits for its worker before the bridge and the window go.
  m_installer.Close();
  m_installer.WaitForWorker();
  delete[] m_lpResourceZIPBuffer;
  m_lpResourceZIPBuffer = nullptr;
  CCurlGlobal::Cleanup();
}

// --- Window ---

LRESULT CMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  // A double click on the caption area never maximises the window.
  if (uMsg == WM_NCLBUTTONDBLCLK) return 0;
  // The frame's own handling (the activation of a second start among it) is left out on purpose.
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMainFrame::OnFinalMessage(HWND hWnd)
{
  CUIFrameWnd::OnFinalMessage(hWnd);
  ::PostQuitMessage(0);
}

LRESULT CMainFrame::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
  const SkinnedWindowSource source = {GetSkinSubfolder(), GetResourceID(), GetResourceType(), GetSkinFile()};
  const SkinBuildResult built = BuildSkinnedWindow(m_hWnd, m_pm, this, this, source, m_lpResourceZIPBuffer);
  m_installer.WaitForDownloadUrls();
  switch (built) {
    case SkinBuildResult::NoResource:
      return 0;
    case SkinBuildResult::BuildFailed:
      ::MessageBoxW(nullptr, L"加载资源文件失败", L"SkinUI", MB_OK | MB_ICONERROR);
      ::ExitProcess(1);
      return -1;
    case SkinBuildResult::Built:
      break;
  }
  m_pm.AddNotifier(this);
  auto* licence = static_cast<COptionUI*>(m_pm.FindControl(L"opt_User"));
  if (licence != nullptr) licence->Selected(true, true);
  NameControlsForReaders(m_pm);
  __InitWindow();
  return 0;
}

void CMainFrame::InitWindow()
{
  m_pm.GetDPIObj()->SetDPIAwareness(PROCESS_PER_MONITOR_DPI_AWARE);
  SetIcon(kWindowIconId);
  auto* progress = static_cast<CProgressUI*>(m_pm.FindControl(L"pro_Percent"));
  if (progress != nullptr) progress->SetValue(0);
  m_installer.RaiseEventAsync(INSTALL_STATE_START);
  m_pm.SetDPI(110);
  // The keyboard starts on the install button, as a dialog's default button: Return installs (the
  // first control in the skin's order is the close button).
  if (CControlUI* install = m_pm.FindControl(L"btn_Install")) m_pm.SetFocusNeeded(install);
}

LRESULT CMainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
  if ((wParam & 0xFFF0) != SC_CLOSE) return CUIFrameWnd::OnSysCommand(uMsg, wParam, lParam, handled);
  if (GetInstallState() != INSTALL_STATE_INSTALLED) {
    const UINT answer = ShowMessageBox(m_hWnd, L"", L"");
    if (answer != 1 || GetInstallState() == INSTALL_STATE_INSTALLED) return 0;
    ReportUserAbort();
  }
  ::PostQuitMessage(0);
  return 0;
}

void CMainFrame::ReportUserAbort()
{
  // The download stops before the event goes out, and the worker sends nothing afterwards.
  m_installer.ReportUserAbort();
}

// --- Buttons ---

void CMainFrame::Notify(TNotifyUI& msg)
{
  CUIFrameWnd::Notify(msg);
}

void CMainFrame::OnNotifyClick(TNotifyUI& msg)
{
  const CUIString name = msg.sender ? msg.sender->GetName() : CUIString();
  if (name == L"btn_Close") {
    if (ShowMessageBox(m_hWnd, L"", L"") != 1) return;
    ReportUserAbort();
    ::DestroyWindow(m_hWnd);
  } else if (name == L"btn_Install") {
    StartInstall(L"page_home");
  } else if (name == L"opt_User") {
    auto* licence = static_cast<COptionUI*>(m_pm.FindControl(L"opt_User"));
    const bool accepted = licence == nullptr || licence->IsSelected();
    for (LPCWSTR button : {L"btn_Install", L"btn_Alter"}) {
      CControlUI* control = m_pm.FindControl(button);
      if (control != nullptr) control->SetEnabled(accepted);
    }
  } else if (name == L"btn_User") {
    ::ShellExecuteW(nullptr, L"open", LicencePageAddress(), nullptr, nullptr, SW_SHOW);
  } else if (name == L"btn_Alter") {
    ChooseInstallFolder();
  } else if (name == L"btn_Reinstall") {
    StartInstall(L"page_fail");
  } else if (name == L"btn_OfflinePatch" || name == L"btn_Offline") {
    // The lookup's address is opened only when it is a web address: a server must not make the
    // installer open or run a local file.
    ::ShellExecuteW(nullptr, L"open", OfflinePackageAddress(m_installer.GetOfflineUrl()), nullptr, nullptr, SW_SHOW);
  } else if (name == L"btn_Run") {
    CUIString command;
    command.Format(L"\"%ls\\%ls\"", m_installer.GetInstallFolder(), kProductExecutable);
    ::ShellExecuteW(m_hWnd, L"runas", command, L"", m_installer.GetInstallFolder(), SW_SHOW);
    CWindowWnd::Close(1);
  } else {
    WindowImplBase::Notify(msg);
  }
}

void CMainFrame::StartInstall(LPCWSTR hidePage)
{
  CControlUI* hidden = m_pm.FindControl(hidePage);
  if (hidden != nullptr) hidden->SetVisible(false);
  CControlUI* installPage = m_pm.FindControl(L"page_install");
  if (installPage == nullptr) return;
  installPage->SetVisible(true);
  // A retry starts with the bar at 0 as the first try does; the percentage keeps its text until the
  // first progress report.
  auto* progress = static_cast<CProgressUI*>(m_pm.FindControl(L"pro_Percent"));
  if (progress != nullptr) progress->SetValue(0);
  m_installer.StartInstallThread();
}

void CMainFrame::ChooseInstallFolder()
{
  wchar_t displayName[MAX_PATH] = {0};
  const CUIString title = CLangManagerUI::GetString(1, L"从下面选文件夹目录:");
  BROWSEINFOW info = {};
  info.hwndOwner = nullptr;
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNFSANCESTORS;
  LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
  if (chosen == nullptr) return;
  wchar_t folder[MAX_PATH] = {0};
  if (::SHGetPathFromIDListW(chosen, folder)) {
    CControlUI* field = m_pm.FindControl(L"edit_Installdir");
    if (field != nullptr) field->SetText(folder);
  }
  ::CoTaskMemFree(chosen);
}

// --- The worker's calls, on the UI thread ---

void CMainFrame::ShowProgress(int percent)
{
  auto* progress = static_cast<CProgressUI*>(m_pm.FindControl(L"pro_Percent"));
  if (progress != nullptr) {
    progress->SetStretchForeImage(false);
    progress->SetValue(percent);
  }
  CControlUI* label = m_pm.FindControl(L"lb_Percent");
  if (label != nullptr) {
    CUIString text;
    text.SmallFormat(L"%d%%", percent);
    label->SetText(text);
  }
}

bool CMainFrame::ReadInstallDirText(CUIString& text)
{
  CControlUI* field = m_pm.FindControl(L"edit_Installdir");
  if (field == nullptr) return false;
  text = field->GetText();
  return true;
}

void CMainFrame::SwitchPage(LPCWSTR hide, LPCWSTR show)
{
  CControlUI* hidden = m_pm.FindControl(hide);
  if (hidden != nullptr) hidden->SetVisible(false);
  CControlUI* shown = m_pm.FindControl(show);
  if (shown != nullptr) shown->SetVisible(true);
}

}  // namespace Velmora
