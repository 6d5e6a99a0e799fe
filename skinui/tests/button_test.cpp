// Buttons, options and check boxes driven by synthetic messages, one step at a time.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/control/ButtonUI.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// Records each notification as "type:sender name", or "type:null" when there is no sender, and
// then passes it to an optional callback. Window size, init and focus notifications are left out,
// so the expected logs hold only click, check and selection events.
class NotifyLog : public INotifyUI {
public:
  void Notify(TNotifyUI& msg) override
  {
    // A press can move the focus, so focus reports would otherwise appear between the click and
    // selection entries that the tests compare.
    if (msg.type == UINotify::WindowSize || msg.type == UINotify::WindowInit || msg.type == UINotify::SetFocus ||
        msg.type == UINotify::KillFocus)
      return;
    // The entry is appended before the callback runs. A handler that changes other controls
    // therefore never reorders the log.
    entries.push_back(ToUtf8(msg.type) + ":" + (msg.sender ? ToUtf8(msg.sender->GetName()) : std::string("null")));
    // An empty std::function is skipped, so tests that only read the log need not set a handler.
    if (onNotify) onNotify(msg);
  }
  std::vector<std::string> entries;
  std::function<void(TNotifyUI&)> onNotify;
};

using Log = std::vector<std::string>;

// A row of 100-wide controls in a 400x40 window.
class ButtonTest : public ::testing::Test {
protected:
  // Gives each control a fixed width of 100, so the n-th added control spans x from 100*(n-1) to
  // 100*n-1. For example, the second control covers 100..199, so At(150) lands on it. The row
  // takes the pointer and the test never deletes it.
  template <class T>
  T* Add(const wchar_t* name)
  {
    auto* control = new T;
    control->SetName(name);
    control->SetFixedWidth(100);
    row->Add(control);
    return control;
  }
  // Must run after every Add and attribute set-up. The paint lays the row out, so mouse
  // coordinates hit the right control. The log is cleared last because the notifier is already
  // registered while attaching and painting.
  void Attach()
  {
    host.Manager().AttachDialog(row);
    host.Manager().AddNotifier(&log);
    host.Paint();
    log.entries.clear();
  }
  // Returns the entries and leaves the log empty. Each expectation then sees only the events
  // raised since the previous Take.
  std::vector<std::string> Take()
  {
    std::vector<std::string> taken;
    taken.swap(log.entries);
    return taken;
  }
  // MAKELPARAM packs x into the low word and y into the high word. The default y of 10 lies inside
  // the 40-pixel row.
  static LPARAM At(int x, int y = 10) { return MAKELPARAM(x, y); }

  // 400 wide holds four 100-wide controls side by side.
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
  // Each step sends one message and then checks both the state and the reports raised by that
  // message alone. For example, step 3 moves to x=150, outside 0..99. This drops the pushed bit
  // but keeps the capture, so moving back to 60 restores it and the release there clicks.
  int index = 0;
  for (const Step& step : steps) {
    host.Send(step.message, step.wParam, At(step.x));
    // The focused bit is masked out because a press may focus the button, and the table does not
    // track focus.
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
  // Focus is set directly, so the space key would reach the button if it were enabled.
  host.Manager().SetFocus(button);
  host.Send(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(button->GetButtonState(), 0u);
  EXPECT_TRUE(Take().empty());
  // A disabled button also refuses Activate, the path keyboard clicks take.
  EXPECT_FALSE(button->Activate());
}

TEST_F(ButtonTest, SpaceAndReturnOnTheFocusedButton)
{
  CButtonUI* button = Add<CButtonUI>(L"btn");
  Attach();
  host.Manager().SetFocus(button);
  host.Send(WM_KEYDOWN, VK_SPACE, 0);
  host.Send(WM_KEYDOWN, VK_RETURN, 0);
  // A key other than space or return raises nothing, so two keys give exactly two clicks.
  host.Send(WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(Take(), (Log{"click:btn", "click:btn"}));
  // With keyboard input turned off, even space raises nothing.
  button->SetKeyboardEnabled(false);
  host.Send(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonTest, AnUngroupedOptionTogglesWithSelectChangedBeforeClick)
{
  COptionUI* option = Add<COptionUI>(L"opt");
  Attach();
  EXPECT_FALSE(option->IsSelected());
  // An ungrouped option flips on every full click, and it reports the selection change before the
  // click.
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
  // x=150 falls inside the second control, 100..199.
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(150));
  host.Send(WM_LBUTTONUP, 0, At(150));
  EXPECT_TRUE(second->IsSelected());
  EXPECT_FALSE(first->IsSelected());
  // No notification for the deselected one; a selected member stays selected on a second press.
  EXPECT_EQ(Take(), (Log{"selectchanged:first", "click:first", "selectchanged:second", "click:second"}));
  // Pressing the already selected member of a group leaves it selected. Only the click is
  // reported.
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
  // The handler is installed after Attach, so only the clicks below drive it.
  log.onNotify = [&](TNotifyUI& msg) {
    // Reports from other senders, and clicks, are ignored.
    if (msg.type != UINotify::SelectChanged || msg.sender != licence) return;
    // By the time SelectChanged arrives, IsSelected already holds the new state. The first click
    // below turns it from true to false, which disables both buttons.
    install->SetEnabled(licence->IsSelected());
    alter->SetEnabled(licence->IsSelected());
  };
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  EXPECT_FALSE(install->IsEnabled());
  EXPECT_FALSE(alter->IsEnabled());
  // This lands on the now disabled install button, so the log below holds only the option's two
  // entries.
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
  // With auto-check on, the state flips on the press itself, before any release. It reports
  // selectchanged and then checkclick.
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  EXPECT_TRUE(box->GetCheck());
  EXPECT_EQ(Take(), (Log{"selectchanged:box", "checkclick:box"}));
  // The attribute is also kept as a custom attribute, readable under its given name.
  EXPECT_STREQ(box->GetCustomAttribute(L"EnableAutoCheck"), L"true");
}

// Grouped options and grouped check boxes share one way of changing the selection. Selecting one
// deselects the others without a report for them; an option makes the deselected member's switch
// pane follow, a check box leaves it and reports its new state in wParam. A control in the group
// that is no option is passed over.
TEST(OptionGroups, GroupedOptionsAndCheckBoxesDeselectTheOthers)
{
  // The same scenario runs once with options and once with check boxes. The only expected
  // differences are the pane and the reported wParam.
  for (bool checkBoxes : {false, true}) {
    HostWindow host;
    auto* row = new CHorizontalLayoutUI;
    auto add = [row](CControlUI* control, const wchar_t* name) {
      control->SetName(name);
      row->Add(control);
      return control;
    };
    auto makeMember = [&](const wchar_t* name) {
      // Both kinds are used through COptionUI, so the rest of the loop body is shared.
      auto* member = static_cast<COptionUI*>(add(checkBoxes ? new CCheckBoxUI : new COptionUI, name));
      member->SetAttribute(L"group", L"g");
      return member;
    };
    COptionUI* first = makeMember(L"first");
    COptionUI* second = makeMember(L"second");
    first->SetAttribute(L"switchpanevisible", L"pane");
    CControlUI* pane = add(new CVerticalLayoutUI, L"pane");
    pane->SetAnimation(UIANIM_SCALE_VERTICAL);  // a pane without animation never hides
    CControlUI* stranger = add(new CButtonUI, L"stranger");
    host.Manager().AttachDialog(row);
    // The stranger joins the group through the manager rather than by attribute. Deselecting must
    // pass over it because it is a plain button.
    host.Manager().AddOptionGroup(L"g", stranger);
    NotifyLog log;
    std::vector<WPARAM> params;
    log.onNotify = [&](TNotifyUI& msg) {
      if (msg.type == UINotify::SelectChanged) params.push_back(msg.wParam);
    };
    host.Manager().AddNotifier(&log);

    // Selection is changed directly, without any mouse messages.
    first->Selected(true, true);
    EXPECT_TRUE(pane->IsPaneVisible()) << checkBoxes;
    second->Selected(true, true);
    EXPECT_FALSE(first->IsSelected()) << checkBoxes;
    EXPECT_TRUE(second->IsSelected()) << checkBoxes;
    // The pane stays shown only in the check box run, so its visibility equals checkBoxes.
    EXPECT_EQ(pane->IsPaneVisible(), checkBoxes) << checkBoxes;
    EXPECT_EQ(log.entries, (Log{"selectchanged:first", "selectchanged:second"})) << checkBoxes;
    // Check boxes report 1 in wParam for both selections, and options report 0.
    const WPARAM reported = checkBoxes ? 1 : 0;
    EXPECT_EQ(params, (std::vector<WPARAM>{reported, reported})) << checkBoxes;
    // Removes the group entry the test added by hand before this iteration's host and row go out
    // of scope.
    host.Manager().RemoveOptionGroup(L"g", stranger);
  }
}

TEST_F(ButtonTest, AClickHandlerMayCloseTheWindowOrDeleteTheButton)
{
  CButtonUI* button = Add<CButtonUI>(L"btn");
  // The switch pane names the button itself, so clicking it also touches its own visibility.
  button->SetAttribute(L"switchpanevisible", L"btn");
  Attach();
  log.onNotify = [this](TNotifyUI& msg) {
    if (msg.type == UINotify::Click) ::DestroyWindow(host.Hwnd());
  };
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
  host.Send(WM_LBUTTONUP, 0, At(50));
  // The test passes if the click finishes without crashing and the window is gone afterwards.
  EXPECT_FALSE(::IsWindow(host.Hwnd()));
}

TEST(ButtonAttributes, ColoursStatesAndUnknownNames)
{
  CButtonUI button;
  // "0x5078DEF" has seven digits and reads as 0x05078DEF. The next line's six digits give alpha 0,
  // that is 0x005078DE.
  button.SetAttribute(L"hottextcolor", L"0x5078DEF");
  button.SetAttribute(L"pushedtextcolor", L"0x5078DE");
  // A button does not apply this name, so it stays a custom attribute and the text colour is left
  // unchanged.
  button.SetAttribute(L"normaltextcolor", L"#ff666666");
  button.SetAttribute(L"corser", L"hand");
  button.SetAttribute(L"focuedfont", L"3");
  // The second value replaces the first, so -2 leaves no trace.
  button.SetAttribute(L"bindtabindex", L"-2");
  button.SetAttribute(L"bindtabindex", L"4");
  EXPECT_EQ(button.GetHotTextColor(), 0x05078DEFu);
  EXPECT_EQ(button.GetPushedTextColor(), 0x005078DEu);
  EXPECT_EQ(button.GetFocusedFont(), 3);
  EXPECT_EQ(button.GetBindTabLayoutIndex(), 4);
  EXPECT_STREQ(button.GetCustomAttribute(L"normaltextcolor"), L"#ff666666");
  // The misspelled "corser" does not set the cursor, which stays 0.
  EXPECT_EQ(button.GetCursor(), 0);
  EXPECT_EQ(button.GetTextStyle(), static_cast<UINT>(DT_SINGLELINE | DT_VCENTER | DT_CENTER));
}

TEST(ProgressValues, OutOfRangeIsIgnoredAndTheTextFollows)
{
  CProgressUI progress;
  // A new bar has a fixed height of 12.
  EXPECT_EQ(progress.GetFixedHeight(), 12);
  progress.SetValue(33);
  // Values outside the default 0..100 range are ignored, so 101 and -1 both leave 33.
  progress.SetValue(101);
  progress.SetValue(-1);
  EXPECT_EQ(progress.GetValue(), 33);
  // The misspelled name does not set the value.
  progress.SetAttribute(L"vaule", L"50");
  EXPECT_EQ(progress.GetValue(), 33);
  progress.SetShowText(true);
  progress.SetMaxValue(200);
  progress.SetValue(50);
  // 50 in 0..200 is a quarter, shown as "25%".
  EXPECT_EQ(progress.GetText(), L"25%");
  progress.SetShowText(false);
  // Turning the text off empties it rather than keeping the last percentage.
  EXPECT_EQ(progress.GetText(), L"");
}

// An option bound to a switch pane: the option keeps its own state and the pane follows it, shown
// while selected and hidden while not.
TEST_F(ButtonTest, AnOptionsSwitchPaneFollowsItsSelectedState)
{
  auto* option = Add<COptionUI>(L"opt");
  option->SetAttribute(L"switchpanevisible", L"pane");
  auto* pane = Add<CVerticalLayoutUI>(L"pane");
  pane->SetAnimation(UIANIM_SCALE_VERTICAL);
  Attach();
  struct Step {
    bool selected;
    bool paneVisible;
  } steps[] = {{true, true}, {false, false}, {true, true}, {false, false}};
  int index = 0;
  for (const Step& step : steps) {
    // Each loop pass is one full click at x=50 on the option. The pane, at 100..199, must follow
    // the option's new state.
    host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50));
    host.Send(WM_LBUTTONUP, 0, At(50));
    EXPECT_EQ(option->IsSelected(), step.selected) << "click " << index;
    EXPECT_EQ(pane->IsPaneVisible(), step.paneVisible) << "click " << index;
    ++index;
  }
}

// The hide animation of a pane starts from the place the pane had while shown.
TEST(PaneAnimation, HidingStartsFromTheShownSize)
{
  // The 50-pixel pane sits at the top of a 100x180 column, with a plain control below it.
  HostWindow host(100, 180);
  auto* column = new CVerticalLayoutUI;
  auto* pane = new CVerticalLayoutUI;
  pane->SetFixedHeight(50);
  pane->SetAnimation(UIANIM_SCALE_VERTICAL);
  column->Add(pane);
  column->Add(new CControlUI);
  host.Manager().AttachDialog(column);
  host.Paint();
  ASSERT_EQ(pane->GetHeight(), 50);

  pane->SetPaneVisible(false);
  // Right after hiding, the estimate still gives the shown height of 50. The shrink starts there.
  EXPECT_EQ(pane->EstimateSize(SIZE{100, 180}).cy, 50);
  pane->SetPaneVisible(true);
  EXPECT_EQ(pane->EstimateSize(SIZE{100, 180}).cy, 1);  // showing grows from one pixel
}

// The percentage text is computed in floating point: an empty range shows 0 %, a range over all of
// int shows its true share.
TEST(ProgressValues, PercentagesOfEmptyAndHugeRanges)
{
  struct Case {
    int min, max, value;
    const wchar_t* text;
  } cases[] = {
      {0, 100, 50, L"50%"},
      {5, 5, 5, L"0%"},
      {INT_MIN, INT_MAX, 0, L"50%"},
      {INT_MIN, INT_MAX, INT_MAX, L"100%"},
      {INT_MAX, INT_MAX, INT_MAX, L"0%"},
  };
  for (const Case& c : cases) {
    CProgressUI progress;
    progress.SetShowText(true);
    progress.SetMaxValue(c.max);
    progress.SetMinValue(c.min);
    // Sets a neighbouring value first so the final SetValue is a real change. For value 0 this is
    // 1, otherwise value-1. For INT_MIN..INT_MAX at 0, the text is (0-INT_MIN)/(INT_MAX-INT_MIN) =
    // 2^31/(2^32-1), which shows as "50%".
    progress.SetValue(c.value == 0 ? 1 : c.value - 1);
    progress.SetValue(c.value);
    EXPECT_EQ(progress.GetText(), c.text) << c.min << ".." << c.max << " at " << c.value;
  }
}

// Both fill layers show the value's share: a vertical bar's fore colour fills from the bottom, as
// its fore image does. The largest minimum paints without overflowing.
TEST(ProgressPaint, AVerticalBarFillsTheValuesShareFromTheBottom)
{
  struct Case {
    int min, max, value;
    int filledRows;
  } cases[] = {{0, 100, 25, 25}, {0, 100, 0, 0}, {0, 100, 100, 100}, {INT_MAX, INT_MAX, INT_MAX, 100}};
  for (const Case& c : cases) {
    PixelCanvas canvas(10, 100);
    canvas.Clear(0xFFFFFFFF);
    CProgressUI progress;
    progress.SetHorizontal(false);
    progress.SetMaxValue(c.max);
    progress.SetMinValue(c.min);
    progress.SetValue(c.value);
    progress.SetAttribute(L"forecolor", L"#FFFF0000");
    // The bar needs a position before Paint, or it would have no area to fill.
    progress.SetPos(RECT{0, 0, 10, 100}, false);
    ASSERT_TRUE(progress.Paint(canvas.Dc(), RECT{0, 0, 10, 100}));
    int filled = 0;
    // Counts the red rows down the middle column. For example, 25 in 0..100 on 100 rows gives 25
    // rows.
    for (int y = 0; y < 100; ++y) filled += canvas.At(5, y) == 0xFFFF0000u ? 1 : 0;
    EXPECT_EQ(filled, c.filledRows) << c.value;
    // A partial fill must touch the bottom row and leave the top row unfilled, which shows it
    // grows upward.
    if (c.filledRows > 0 && c.filledRows < 100) {
      EXPECT_EQ(canvas.At(5, 99), 0xFFFF0000u);
      EXPECT_NE(canvas.At(5, 0), 0xFFFF0000u);
    }
  }
}
