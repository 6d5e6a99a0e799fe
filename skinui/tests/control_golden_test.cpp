// Golden images of the installer's controls in each of their states at 115 %, cut out of its own
// windows: MainFrame.xml and MsgWnd.xml from skin/ with their artwork, English texts, at 110 DPI.
// The rich edit field is left out (a plain control holds its place, so the row keeps its layout).
//
// After an intended change: SKINUI_UPDATE_GOLDEN=1 build/skinui/tests/skinui_control_golden_tests,
// then look at every picture in skinui/tests/golden/control_*.png before committing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/control/ControlUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

class RichEditStandIn : public IDialogBuilderCallback {
public:
  CControlUI* CreateControl(LPCWSTR className) override
  {
    return _wcsicmp(className, L"RichEdit") == 0 ? new CControlUI : nullptr;
  }
};

// One of the installer's windows, built as the installer builds it and scaled to 115 %.
class InstallerWindow {
public:
  explicit InstallerWindow(LPCWSTR skinFile)
  {
    std::string folder = "Z:" + std::string(SKINUI_SKIN_DIR) + "/";
    for (char& c : folder)
      if (c == '/') c = '\\';
    CPaintManagerUI::SetResourcePath(FromUtf8(folder.c_str()));
    CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
    CDialogBuilder builder;
    RichEditStandIn richEdit;
    CControlUI* root = builder.Create(skinFile, nullptr, &richEdit, &m_host.Manager());
    m_built = root != nullptr;
    if (!m_built) return;
    m_host.Manager().AttachDialog(root);
    m_host.Manager().SetDPI(110);
    m_host.Paint();
  }
  ~InstallerWindow()
  {
    // The skin shares its option style between windows; it goes with the window here.
    m_host.Manager().RemoveAllStyle(true);
    CPaintManagerUI::SetResourcePath(L"");
    CLangManagerUI::SetLanguage(L"", L"");
  }

  bool Built() const { return m_built; }
  CPaintManagerUI& Manager() { return m_host.Manager(); }
  CControlUI* Find(LPCWSTR name) { return m_host.Manager().FindControl(name); }
  void Paint() { m_host.Paint(); }
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) { return m_host.Send(msg, wParam, lParam); }
  void ShowPage(LPCWSTR page)
  {
    Find(L"page_home")->SetVisible(false);
    Find(page)->SetVisible(true);
    Paint();
  }

  // The control's rectangle out of the window's pixels, compared with its reference.
  std::string Compare(CControlUI* control, const std::string& name)
  {
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_host.Hwnd(), &client);
    PixelCanvas window(client.right, client.bottom);
    if (!::PrintWindow(m_host.Hwnd(), window.Dc(), PW_CLIENTONLY)) return "the window's pixels could not be read";
    const RECT rc = control->GetPos();
    if (rc.left < 0 || rc.top < 0 || rc.right > client.right || rc.bottom > client.bottom || rc.right <= rc.left ||
        rc.bottom <= rc.top)
      return "the control lies outside the window";
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    std::vector<uint32_t> cut(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) cut[static_cast<size_t>(y) * width + x] = window.At(rc.left + x, rc.top + y);
    return CompareWithGolden(reinterpret_cast<const BYTE*>(cut.data()), width, height, name);
  }

private:
  HostWindow m_host{100, 100};
  bool m_built = false;
};

POINT CentreOf(CControlUI* control)
{
  const RECT rc = control->GetPos();
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// The states a button is put in, as the user and the installer put it there.
struct ButtonState {
  const char* name;
  std::function<void(InstallerWindow&, CControlUI*)> enter;
};

const ButtonState kButtonStates[] = {
    {"normal", [](InstallerWindow&, CControlUI*) {}},
    {"hot",
     [](InstallerWindow& window, CControlUI* button) {
       const POINT at = CentreOf(button);
       window.Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
     }},
    {"pushed",
     [](InstallerWindow& window, CControlUI* button) {
       const POINT at = CentreOf(button);
       window.Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
       window.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
     }},
    {"disabled", [](InstallerWindow&, CControlUI* button) { button->SetEnabled(false); }},
    {"focused", [](InstallerWindow& window, CControlUI* button) { window.Manager().SetFocus(button); }},
};

struct ButtonCase {
  const char* golden;   // control_<golden>_<state>
  const wchar_t* skin;
  const wchar_t* page;  // shown instead of the home page; null for the home page or the box
  const wchar_t* name;
};

const ButtonCase kButtons[] = {
    {"btn_install", L"MainFrame.xml", nullptr, L"btn_Install"},  // btn_startrun.png
    {"btn_alter", L"MainFrame.xml", nullptr, L"btn_Alter"},      // btn_alter.png
    {"btn_close", L"MainFrame.xml", nullptr, L"btn_Close"},      // btn_close.png (normal and hot frames)
    {"btn_user", L"MainFrame.xml", nullptr, L"btn_User"},        // a link: text colours only
    {"btn_offline", L"MainFrame.xml", L"page_install", L"btn_Offline"},  // an HTML link
    {"btn_confirm", L"MsgWnd.xml", nullptr, L"btn_confirm"},     // btn_dlgyes.png
    {"btn_cancel", L"MsgWnd.xml", nullptr, L"btn_cancel"},       // btn_dlgno.png
    {"btn_dlgclose", L"MsgWnd.xml", nullptr, L"btn_Close"},      // btn_dlgclose.png
};

class ControlGolden : public ::testing::Test {};

TEST_F(ControlGolden, ButtonsInEachState)
{
  for (const ButtonCase& button : kButtons) {
    for (const ButtonState& state : kButtonStates) {
      const std::string name = std::string("control_") + button.golden + "_" + state.name;
      SCOPED_TRACE(name);
      InstallerWindow window(button.skin);
      ASSERT_TRUE(window.Built());
      if (button.page != nullptr) window.ShowPage(button.page);
      CControlUI* control = window.Find(button.name);
      ASSERT_NE(control, nullptr);
      state.enter(window, control);
      window.Paint();
      EXPECT_EQ(window.Compare(control, name), "");
    }
  }
}

// The licence option of the home page: selected (as the installer starts), not selected, and under
// the pointer in both.
TEST_F(ControlGolden, LicenceOptionSelectedNotSelectedAndHot)
{
  struct Case {
    const char* golden;
    bool selected;
    bool hot;
  } cases[] = {
      {"control_opt_user_selected", true, false},
      {"control_opt_user_unselected", false, false},
      {"control_opt_user_selected_hot", true, true},
      {"control_opt_user_unselected_hot", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    InstallerWindow window(L"MainFrame.xml");
    ASSERT_TRUE(window.Built());
    auto* option = static_cast<COptionUI*>(window.Find(L"opt_User"));
    ASSERT_NE(option, nullptr);
    option->Selected(c.selected, false);
    if (c.hot) {
      const POINT at = CentreOf(option);
      window.Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
      ASSERT_NE(option->GetButtonState() & UISTATE_HOT, 0u);
    }
    window.Paint();
    EXPECT_EQ(window.Compare(option, c.golden), "");
  }
}

// The install page's bar as the installer moves it: the fill is cut at the value, not stretched.
TEST_F(ControlGolden, ProgressBarAtZeroHalfAndFull)
{
  for (int value : {0, 45, 100}) {
    const std::string name = "control_pro_percent_" + std::to_string(value);
    SCOPED_TRACE(name);
    InstallerWindow window(L"MainFrame.xml");
    ASSERT_TRUE(window.Built());
    window.ShowPage(L"page_install");
    auto* progress = static_cast<CProgressUI*>(window.Find(L"pro_Percent"));
    ASSERT_NE(progress, nullptr);
    progress->SetStretchForeImage(false);
    progress->SetValue(value);
    window.Paint();
    EXPECT_EQ(window.Compare(progress, name), "");
  }
}

TEST_F(ControlGolden, Labels)
{
  struct Case {
    const char* golden;
    const wchar_t* page;
    const wchar_t* name;
    const wchar_t* text;  // set as the installer sets it, or null
  } cases[] = {
      {"control_lb_appname", nullptr, L"lb_AppName", nullptr},
      {"control_lb_percent_45", L"page_install", L"lb_Percent", L"45%"},
      {"control_lb_fail", L"page_fail", L"lb_Fail", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    InstallerWindow window(L"MainFrame.xml");
    ASSERT_TRUE(window.Built());
    if (c.page != nullptr) window.ShowPage(c.page);
    CControlUI* label = window.Find(c.name);
    ASSERT_NE(label, nullptr);
    if (c.text != nullptr) label->SetText(c.text);
    window.Paint();
    EXPECT_EQ(window.Compare(label, c.golden), "");
  }
}

}  // namespace
