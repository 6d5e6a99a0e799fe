// Buttons, options and check boxes driven by synthetic messages, one step at a time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HostWindow.h"
#include "skinui/control/ButtonUI.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

class NotifyLog : public INotifyUI {
public:
  void Notify(TNotifyUI& msg) override
  {
    if (msg.type == UINotify::WindowSize || msg.type == UINotify::WindowInit || msg.type == UINotify::SetFocus ||
        msg.type == UINotify::KillFocus)
      return;
    entries.push_back(ToUtf8(msg.type) + ":" + (msg.sender ? ToUtf8(msg.sender->GetName()) : std::string("null")));
    if (onNotify) onNotify(msg);
  }
  std::vector<std::string> entries;
  std::function<void(TNotifyUI&)> onNotify;
};

using Log = std::vector<std::string>;

// A row of 100-wide controls in a 400x40 window.
class ButtonTest : public ::testing::Test {
protected:
  template <class T>
  T* Add(const wchar_t* name)
  {
    auto* control = new T;
    control->SetName(name);
    control->SetFixedWidth(100);
    row->Add(control);
    return control;
  }
  void Attach()
  {
    host.Manager().AttachDialog(row);
    host.Manager().AddNotifier(&log);
    host.Paint();
    log.entries.clear();
  }
  std::vector<std::string> Take()
  {
    std::vector<std::string> taken;
    taken.swap(log.entries);
    return taken;
  }
  static LPARAM At(int x, int y = 10) { return MAKELPARAM(x, y); }

  HostWindow host{400, 40};
  CHorizontalLayoutUI* row = new CHorizontalLayoutUI;
  NotifyLog log;
};

}  // namespace

TEST_F(ButtonTest, PressStatesAndOneClickInside)
{
  CButtonUI* button = Add<CButtonUI>(L"btn");
  Attach();
  struct Step {
    UINT message;
    WPARAM wParam;
    int x;
    UINT state;  // hot 8, pushed 0x10, captured 0x40
    Log notes;
  } steps[] = {
      {WM_MOUSEMOVE, 0, 50, UISTATE_HOT, {}},
      {WM_LBUTTONDOWN, MK_LBUTTON, 50, UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED, {}},
      {WM_MOUSEMOVE, MK_LBUTTON, 150, UISTATE_HOT | UISTATE_CAPTURED, {}},  // off: no longer pushed
      {WM_MOUSEMOVE, MK_LBUTTON, 60, UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED, {}},
      {WM_LBUTTONUP, 0, 60, UISTATE_HOT, {"click:btn"}},
      {WM_LBUTTONDOWN, MK_LBUTTON, 60, UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED, {}},
      {WM_MOUSEMOVE, MK_LBUTTON, 250, UISTATE_HOT | UISTATE_CAPTURED, {}},
      {WM_LBUTTONUP, 0, 250, UISTATE_HOT, {}},  // released outside: no click
      {WM_MOUSEMOVE, 0, 251, 0, {}},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, 10, UISTATE_PUSHED | UISTATE_CAPTURED, {}},  // a new press (not hovered)
      {WM_LBUTTONUP, 0, 10, 0, {"click:btn"}},
  };
  int index = 0;
  for (const Step& step : steps) {
    host.Send(step.message, step.wParam, At(step.x));
    EXPECT_EQ(button->GetButtonState() & ~UISTATE_FOCUSED, step.state) << "step " << index;
    EXPECT_EQ(Take(), step.notes) << "step " << index;
    ++index;
  }
}

TEST_F(ButtonTest, DisabledButtonsIgnoreEverything)
{
  CButtonUI* button = Add<CButtonUI>(L"btn");
  Attach();
  button->SetEnabled(false);
  host.Send(WM_MOUSEMOVE, 0, At(50));
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  host.Manager().SetFocus(button);
  host.Send(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(button->GetButtonState(), 0u);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(button->Activate());
}

TEST_F(ButtonTest, SpaceAndReturnOnTheFocusedButton)
{
  CButtonUI* button = Add<CButtonUI>(L"btn");
  Attach();
  host.Manager().SetFocus(button);
  host.Send(WM_KEYDOWN, VK_SPACE, 0);
  host.Send(WM_KEYDOWN, VK_RETURN, 0);
  host.Send(WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(Take(), (Log{"click:btn", "click:btn"}));
  button->SetKeyboardEnabled(false);
  host.Send(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonTest, AnUngroupedOptionTogglesWithSelectChangedBeforeClick)
{
  COptionUI* option = Add<COptionUI>(L"opt");
  Attach();
  EXPECT_FALSE(option->IsSelected());
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  EXPECT_TRUE(option->IsSelected());
  EXPECT_EQ(Take(), (Log{"selectchanged:opt", "click:opt"}));
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  EXPECT_FALSE(option->IsSelected());
  EXPECT_EQ(Take(), (Log{"selectchanged:opt", "click:opt"}));
}

TEST_F(ButtonTest, SelectingOneGroupedOptionClearsTheOther)
{
  COptionUI* first = Add<COptionUI>(L"first");
  COptionUI* second = Add<COptionUI>(L"second");
  first->SetAttribute(L"group", L"g");
  second->SetAttribute(L"group", L"g");
  Attach();
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  EXPECT_TRUE(first->IsSelected());
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(150));
  host.Send(WM_LBUTTONUP, 0, At(150));
  EXPECT_TRUE(second->IsSelected());
  EXPECT_FALSE(first->IsSelected());
  // No notification for the deselected one; a selected member stays selected on a second press.
  EXPECT_EQ(Take(), (Log{"selectchanged:first", "click:first", "selectchanged:second", "click:second"}));
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(150));
  host.Send(WM_LBUTTONUP, 0, At(150));
  EXPECT_TRUE(second->IsSelected());
  EXPECT_EQ(Take(), (Log{"click:second"}));
}

TEST_F(ButtonTest, ALicenceCheckboxEnablesAndDisablesTwoButtons)
{
  COptionUI* licence = Add<COptionUI>(L"opt_User");
  CButtonUI* install = Add<CButtonUI>(L"btn_Install");
  CButtonUI* alter = Add<CButtonUI>(L"btn_Alter");
  licence->SetAttribute(L"selected", L"true");
  Attach();
  log.onNotify = [&](TNotifyUI& msg) {
    if (msg.type != UINotify::SelectChanged || msg.sender != licence) return;
    install->SetEnabled(licence->IsSelected());
    alter->SetEnabled(licence->IsSelected());
  };
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  EXPECT_FALSE(install->IsEnabled());
  EXPECT_FALSE(alter->IsEnabled());
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(150));  // a disabled button does nothing
  host.Send(WM_LBUTTONUP, 0, At(150));
  EXPECT_EQ(Take(), (Log{"selectchanged:opt_User", "click:opt_User"}));
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  EXPECT_TRUE(install->IsEnabled());
  EXPECT_TRUE(alter->IsEnabled());
}

TEST_F(ButtonTest, ACheckBoxWithAutoCheckTogglesOnPress)
{
  CCheckBoxUI* box = Add<CCheckBoxUI>(L"box");
  box->SetAttribute(L"EnableAutoCheck", L"true");
  Attach();
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  EXPECT_TRUE(box->GetCheck());
  EXPECT_EQ(Take(), (Log{"selectchanged:box", "checkclick:box"}));
  EXPECT_STREQ(box->GetCustomAttribute(L"EnableAutoCheck"), L"true");
}

TEST_F(ButtonTest, AClickHandlerMayCloseTheWindowOrDeleteTheButton)
{
  CButtonUI* button = Add<CButtonUI>(L"btn");
  button->SetAttribute(L"switchpanevisible", L"btn");
  Attach();
  log.onNotify = [this](TNotifyUI& msg) {
    if (msg.type == UINotify::Click) ::DestroyWindow(host.Hwnd());
  };
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  EXPECT_FALSE(::IsWindow(host.Hwnd()));
}

TEST(ButtonAttributes, ColoursStatesAndUnknownNames)
{
  CButtonUI button;
  button.SetAttribute(L"hottextcolor", L"0x5078DEF");
  button.SetAttribute(L"pushedtextcolor", L"0x5078DE");
  button.SetAttribute(L"normaltextcolor", L"#ff666666");
  button.SetAttribute(L"corser", L"hand");
  button.SetAttribute(L"focuedfont", L"3");
  button.SetAttribute(L"bindtabindex", L"-2");
  button.SetAttribute(L"bindtabindex", L"4");
  EXPECT_EQ(button.GetHotTextColor(), 0x05078DEFu);
  EXPECT_EQ(button.GetPushedTextColor(), 0x005078DEu);
  EXPECT_EQ(button.GetFocusedFont(), 3);
  EXPECT_EQ(button.GetBindTabLayoutIndex(), 4);
  EXPECT_STREQ(button.GetCustomAttribute(L"normaltextcolor"), L"#ff666666");
  EXPECT_EQ(button.GetCursor(), 0);
  EXPECT_EQ(button.GetTextStyle(), static_cast<UINT>(DT_SINGLELINE | DT_VCENTER | DT_CENTER));
}

TEST(ProgressValues, OutOfRangeIsIgnoredAndTheTextFollows)
{
  CProgressUI progress;
  EXPECT_EQ(progress.GetFixedHeight(), 12);
  progress.SetValue(33);
  progress.SetValue(101);
  progress.SetValue(-1);
  EXPECT_EQ(progress.GetValue(), 33);
  progress.SetAttribute(L"vaule", L"50");
  EXPECT_EQ(progress.GetValue(), 33);
  progress.SetShowText(true);
  progress.SetMaxValue(200);
  progress.SetValue(50);
  EXPECT_EQ(progress.GetText(), L"25%");
  progress.SetShowText(false);
  EXPECT_EQ(progress.GetText(), L"");
}
