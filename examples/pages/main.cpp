// pages: a window that switches between three pages from buttons (options of one group, so the
// current page's button stays marked). Its message map sends each
// button's click to its own handler; the settings page is looked after by a virtual form attached to
// the window. The skin is a ZIP archive embedded in the program as resource "ZIPRES" 130.
#include "platform/win32.h"
#include "skinui/control/ControlUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/core/UIApplication.h"
#include "skinui/core/UIFrameWnd.h"

using namespace SkinUI;

namespace {

constexpr UINT kSkinResource = 130;
const wchar_t* const kPages[] = {L"page_home", L"page_settings", L"page_about"};

// The settings page's virtual form: it sees every notification of the window, as a window of its
// own would, and answers those of its page's controls.
class CSettingsForm : public CUIForm {
public:
  CUIString GetFormName() override { return L"settings"; }

  void OnNotifyClick(TNotifyUI& msg) override
  {
    if (!IsControl(msg, L"opt_compact")) return;
    const bool compact = static_cast<COptionUI*>(msg.sender)->IsSelected();  // already toggled by the click
    FindControl(L"lb_status")->SetText(compact ? L"Compact." : L"This window's skin is a ZIP archive embedded in the program.");
    FindControl(L"lb_setting")->SetText(compact ? L"The status line is compact." : L"The status line is long.");
  }
};

class CPagesWindow : public CUIFrameWnd {
  UI_DECLARE_MESSAGE_MAP()

public:
  CPagesWindow() { AttachVirtualForm(new CSettingsForm); }  // the window deletes its forms

  void OnHome(TNotifyUI&) { Show(L"page_home"); }
  void OnSettings(TNotifyUI&) { Show(L"page_settings"); }
  void OnAbout(TNotifyUI&) { Show(L"page_about"); }

protected:
  LPCWSTR GetWindowClassName() const override { return L"PagesWindow"; }
  CUIString GetSkinFile() override { return L"Pages.xml"; }
  void OnFinalMessage(HWND window) override
  {
    CUIFrameWnd::OnFinalMessage(window);
    ::PostQuitMessage(0);
  }

private:
  void Show(LPCWSTR page)
  {
    for (LPCWSTR name : kPages) m_pm.FindControl(name)->SetVisible(wcscmp(name, page) == 0);
  }
};

UI_BEGIN_MESSAGE_MAP(CPagesWindow, CUIFrmBase)
UI_ON_CLICK_CTRNAME(CPagesWindow, L"tab_home", OnHome)
UI_ON_CLICK_CTRNAME(CPagesWindow, L"tab_settings", OnSettings)
UI_ON_CLICK_CTRNAME(CPagesWindow, L"tab_about", OnAbout)
UI_END_MESSAGE_MAP()

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
  CUIApplication app;
  app.SetResType_ZipResource(L"", L"", kSkinResource, L"ZIPRES");  // the archive among the resources
  if (!app.InitInstance(instance)) return 1;
  auto* window = new CPagesWindow;
  app.SetMainWnd(window);
  window->Create(nullptr, L"SkinUI pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 0);
  window->CenterWindow();
  app.Run();
  app.ExitInstance();
  return 0;
}
