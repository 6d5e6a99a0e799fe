// hello: a first SkinUI window. The skin (skin/hello.xml, beside the program) lays out a label, a
// text field, an option and a button; the button's click changes the label through the window's
// notification handler. Close it with the button at the top right, Alt+F4 or the window manager.
#include "platform/win32.h"
#include "skinui/control/ControlUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/core/UIApplication.h"
#include "skinui/core/UIFrameWnd.h"

using namespace SkinUI;

class CHelloWindow : public CUIFrameWnd {
protected:
  LPCWSTR GetWindowClassName() const override { return L"HelloWindow"; }
  CUIString GetSkinFile() override { return L"hello.xml"; }

  // Every click of the window arrives here; the sender's name tells the controls apart.
  void OnNotifyClick(TNotifyUI& msg) override
  {
    if (msg.sender->GetName() != L"greet") return;
    CUIString name = m_pm.FindControl(L"name")->GetText();
    if (name.IsEmpty()) name = L"world";
    const bool loud = static_cast<COptionUI*>(m_pm.FindControl(L"loud"))->IsSelected();
    CUIString greeting = CUIString(L"Hello, ") + name + (loud ? L"!!!" : L".");
    if (loud) greeting.MakeUpper();
    m_pm.FindControl(L"message")->SetText(greeting);
  }

  // The last message of the window ends the program's message loop.
  void OnFinalMessage(HWND window) override
  {
    CUIFrameWnd::OnFinalMessage(window);
    ::PostQuitMessage(0);
  }
};

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
  CUIApplication app;
  app.SetResType_File(L"skin");  // the skin's folder, beside the program
  if (!app.InitInstance(instance)) return 1;
  auto* window = new CHelloWindow;
  app.SetMainWnd(window);  // the application deletes it at the end
  window->Create(nullptr, L"Hello, SkinUI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 0);
  window->CenterWindow();
  app.Run();
  app.ExitInstance();
  return 0;
}
