// The Velmora online installer: one skinned window over the framework, a single running instance,
// the skin in the program's resources and the language of the system. With --silent it installs
// without a window (see CommandLine.h).
#include <cstdio>

#include "app/CommandLine.h"
#include "app/InstallerIdentity.h"
#include "app/InstallerLog.h"
#include "app/InstallerSettings.h"
#include "app/MainFrame.h"
#include "app/MsgWnd.h"
#include "app/ReaderNames.h"
#include "app/SilentInstall.h"
#include "skinui/control/ControlUI.h"
#include "skinui/core/UIApplication.h"
#include "skinui/markup/LangManagerUI.h"

namespace {

using namespace SkinUI;
using namespace Velmora;

class CApp : public CUIApplication {
public:
  bool InitInstance(HINSTANCE instance) override
  {
    if (!CUIApplication::InitInstance(instance)) return false;
    // The window is built with the Chinese texts first; the system's language follows below.
    CLangManagerUI::SetLanguage(kChineseLangFolder, kChineseLangName);
    auto* frame = new CMainFrame;
    m_pMainWnd = frame;
    if (frame->Create(nullptr, GetAppName(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr)
      return false;
    frame->CenterWindow();
    return true;
  }
  int ExitInstance() override { return CUIApplication::ExitInstance(); }
};

CApp g_app;

bool ChineseTexts(InstallerOptions::Language language)
{
  if (language == InstallerOptions::Language::System) return ::GetSystemDefaultLangID() == kChineseLangId;
  return language == InstallerOptions::Language::Chinese;
}

// A window that nobody can see would hold the single-instance lock and wait for ever.
bool DisplayCanShowWindows()
{
  USEROBJECTFLAGS flags = {};
  if (!::GetUserObjectInformationW(::GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr)) return true;
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

int RunWindow(const InstallerOptions& options)
{
  if (!options.folder.empty()) {
    std::string problem;
    const CUIString folder = InstallFolderFor(options.folder.c_str());
    if (!CheckFolderCanBeMade(folder, problem)) {
      LogLine("cannot install into %ls: %s", folder.GetData(), problem.c_str());
      return EXIT_USAGE;
    }
  }
  if (!DisplayCanShowWindows()) {
    LogLine("there is no display to show the installer on; set DISPLAY, or install without a window with --silent");
    return 1;
  }

  g_app.SetSingleApplication(true, kSingleInstanceName);
  // The window's title: what taskbars, window lists and screen readers name the installer by.
  g_app.SetAppName(kProductName);
  g_app.SetResType_ZipResource(kSkinFolder, kSkinPassword, kSkinResourceId, kSkinResourceType);
  if (!g_app.InitInstance(::GetModuleHandleW(nullptr))) return 0;

  if (ChineseTexts(options.language)) CLangManagerUI::SetLanguage(kChineseLangFolder, kChineseLangName);
  else CLangManagerUI::SetLanguage(kEnglishLangFolder, kEnglishLangName);
  if (options.language != InstallerOptions::Language::System)
    SetMessageBoxLanguage(ChineseTexts(options.language) ? kChineseLangId : 0x0409);
  if (CUIFrameWnd* frame = g_app.GetMainWnd()) {
    CPaintManagerUI* manager = frame->GetManager();
    manager->GetLangManager()->ReloadLanguage();
    NameControlsForReaders(*manager);
    CControlUI* field = options.folder.empty() ? nullptr : manager->FindControl(L"edit_Installdir");
    if (field != nullptr) field->SetText(options.folder.c_str());
    ::InvalidateRect(frame->GetHWND(), nullptr, TRUE);
  }
  g_app.Run();
  g_app.ExitInstance();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
  const InstallerOptions options = ParseCommandLine(ProcessArguments());
  switch (options.action) {
    case InstallerOptions::Action::Help:
      std::fputs(kUsageText, stdout);
      return 0;
    case InstallerOptions::Action::Version:
      std::printf("velmora-setup %ls\n", kInstallerVersion);
      return 0;
    case InstallerOptions::Action::Error:
      LogLine("%s", options.error.c_str());
      std::fputs(kUsageText, stderr);
      return EXIT_USAGE;
    case InstallerOptions::Action::Silent:
      return RunSilentInstall(options);
    case InstallerOptions::Action::Window:
      break;
  }
  return RunWindow(options);
}
