// The Velmora online installer: one skinned window over the framework, a single running instance,
// the skin in the program's resources and the language of the system.
#include "app/InstallerIdentity.h"
#include "app/MainFrame.h"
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

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
  g_app.SetSingleApplication(true, kSingleInstanceName);
  g_app.SetResType_ZipResource(kSkinFolder, kSkinPassword, kSkinResourceId, kSkinResourceType);
  if (!g_app.InitInstance(instance)) return 0;

  if (::GetSystemDefaultLangID() == kChineseLangId) CLangManagerUI::SetLanguage(kChineseLangFolder, kChineseLangName);
  else CLangManagerUI::SetLanguage(kEnglishLangFolder, kEnglishLangName);
  if (CUIFrameWnd* frame = g_app.GetMainWnd()) {
    frame->GetManager()->GetLangManager()->ReloadLanguage();
    ::InvalidateRect(frame->GetHWND(), nullptr, TRUE);
  }
  g_app.Run();
  g_app.ExitInstance();
  return 0;
}
