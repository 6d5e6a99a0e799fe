// Focus and tab order, Alt shortcuts, control timers and lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HostWindow.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/control/VerticalLayoutUI.h"

using namespace SkinUI;

namespace {

// A control that takes part in the tab order, like a button.
class TabStop : public CControlUI {
public:
  // Reports the tab-stop flag only while keyboard input is enabled.
  UINT GetControlFlags() const override { return IsKeyboardEnabled() ? static_cast<UINT>(FlagTabStop) : 0u; }
  // Counts only activations the base class lets through.
  bool Activate() override
  {
    if (!CControlUI::Activate()) return false;
    ++activated;
    return true;
  }
  int activated = 0;
};

// A label: never chosen by a shortcut, but its shortcut chooses the next control.
class FakeLabel : public CControlUI {
public:
  // The class name alone makes the manager treat this control as a label in the shortcut test.
  LPCWSTR GetClass() const override { return L"LabelUI"; }
};

class TimerProbe : public CControlUI {
public:
  // Logs the id of each timer event in the order it arrives and ignores every other event.
  void DoEvent(TEventUI& event) override
  {
    if (event.kind == EventTimer) ticks.push_back(static_cast<UINT>(event.wParam));
  }
  std::vector<UINT> ticks;
};

// Counts the notifications whose type equals the one given at construction.
class NotifyCount : public INotifyUI {
public:
  explicit NotifyCount(LPCWSTR type) : m_type(type) {}
  void Notify(TNotifyUI& msg) override
  {
    if (msg.type == m_type) ++count;
  }
  int count = 0;

private:
  CUIString m_type;
};

class FocusTest : public ::testing::Test {
protected:
  // Four tab stops, 20 pixels high, stacked in the root, so stop i covers y from 20·i to 20·i +
  // 20; the point (5, 25) in the lookup test therefore falls in stops[1].
  void SetUp() override
  {
    root = new CVerticalLayoutUI;
    for (int i = 0; i < 4; ++i) {
      stops[i] = new TabStop;
      stops[i]->SetFixedHeight(20);
      root->Add(stops[i]);
    }
    host.Manager().AttachDialog(root);
  }
  CControlUI* Focus() { return host.Manager().GetFocus(); }
  // Presses Tab (with Shift) through the system's input, as a user would.
  void Tab(bool shift = false)
  {
    ::SetForegroundWindow(host.Hwnd());
    ::SetFocus(host.Hwnd());
    // SendInput goes to the foreground window, hence the window is brought forward and focused
    // first; the Shift press wraps the Tab press and release, and Pump delivers the queued input.
    std::vector<INPUT> keys;
    auto key = [&keys](WORD vk, bool up) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = vk;
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      keys.push_back(input);
    };
    if (shift) key(VK_SHIFT, false);
    key(VK_TAB, false);
    key(VK_TAB, true);
    if (shift) key(VK_SHIFT, true);
    ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    HostWindow::Pump();
  }

  HostWindow host{200, 100};
  CVerticalLayoutUI* root = nullptr;
  TabStop* stops[4] = {};
};

}  // namespace

TEST_F(FocusTest, TheFirstPaintFocusesTheFirstTabStop)
{
  NotifyCount setFocus(L"setfocus");
  host.Manager().AddNotifier(&setFocus);
  EXPECT_EQ(Focus(), nullptr);
  ::UpdateWindow(host.Hwnd());  // the first paint of the shown window, and nothing else
  HostWindow::Pump();
  EXPECT_EQ(Focus(), stops[0]);
  EXPECT_EQ(setFocus.count, 1);
  host.Paint();  // later paints leave the focus alone
  EXPECT_EQ(Focus(), stops[0]);
  EXPECT_EQ(setFocus.count, 1);
  host.Manager().RemoveNotifier(&setFocus);
}

// Fields are 30 high, so the click at y = 15 + 30 × clicked lands in the middle of field 0 (y 15)
// or field 1 (y 45); SetWantTab(false) lets Tab move the focus out of a field.
TEST_F(FocusTest, AClickIntoEitherOfTwoEditFieldsKeepsTheFocusThereAndTabMovesOn)
{
  for (int clicked : {0, 1}) {
    SCOPED_TRACE(clicked == 0 ? "the first field" : "the second field");
    auto* form = new CVerticalLayoutUI;
    CRichEditUI* fields[2] = {};
    for (CRichEditUI*& field : fields) {
      field = new CRichEditUI;
      field->SetFixedHeight(30);
      field->SetWantTab(false);
      form->Add(field);
    }
    auto* after = new TabStop;
    after->SetFixedHeight(20);
    form->Add(after);
    host.Manager().AttachDialog(form);
    host.Paint();
    ASSERT_EQ(Focus(), fields[0]);

    const LPARAM inside = MAKELPARAM(50, 15 + 30 * clicked);
    host.Send(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    host.Send(WM_LBUTTONUP, 0, inside);
    host.Paint();  // an unrelated paint
    EXPECT_EQ(Focus(), fields[clicked]);
    Tab();
    // Tab goes from field 0 to field 1, and from field 1 to the tab stop after it.
    EXPECT_EQ(Focus(), clicked == 0 ? static_cast<CControlUI*>(fields[1]) : after);
  }
}

TEST_F(FocusTest, TabAndShiftTabWrapAndSkipWhatCannotTakeFocus)
{
  // The first paint gives stops[0] the focus, as the first test shows; the second leaves it there.
  host.Paint();
  host.Paint();
  stops[2]->SetEnabled(false);
  Tab();
  EXPECT_EQ(Focus(), stops[1]);
  Tab();
  EXPECT_EQ(Focus(), stops[3]);  // the disabled one is skipped
  Tab();
  EXPECT_EQ(Focus(), stops[0]);  // wraps to the first
  Tab(true);
  EXPECT_EQ(Focus(), stops[3]);  // and back to the last
  // Hiding the focused control clears the focus.
  stops[3]->SetVisible(false);
  EXPECT_EQ(Focus(), nullptr);
  host.Paint();
  Tab(true);  // without a focus both directions start at the first tab stop
  EXPECT_EQ(Focus(), stops[0]);
}

// The control belongs to a second window's manager, so this manager's SetFocus ignores it.
TEST_F(FocusTest, ControlsOfAnotherManagerNeverTakeTheFocus)
{
  HostWindow other(100, 100);
  auto* foreign = new TabStop;
  other.Manager().AttachDialog(foreign);
  host.Manager().SetFocus(foreign);
  EXPECT_EQ(Focus(), nullptr);
}

TEST_F(FocusTest, AltShortcutOfALabelActivatesTheNextControl)
{
  auto* label = new FakeLabel;
  label->SetShortcut(L'n');
  // Inserted at index 2, the label sits just before stops[2], the control its shortcut activates.
  root->AddAt(label, 2);
  auto* target = stops[2];
  host.Paint();
  // WM_SYSCHAR carries Alt+N in upper case while the shortcut was set in lower case, so the match
  // ignores case; TranslateMessage returning true means the message was consumed.
  MSG msg = {host.Hwnd(), WM_SYSCHAR, L'N', 0, 0, {0, 0}};
  EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&msg));
  EXPECT_EQ(Focus(), target);
  EXPECT_EQ(target->activated, 1);
}

// The first timer set gets native id 17 and the next 18; the same control and id cannot run twice
// at once.
TEST_F(FocusTest, TimersReuseTheirNativeIdsAndEndWithTheirControl)
{
  auto* probe = new TimerProbe;
  root->Add(probe);
  CPaintManagerUI& manager = host.Manager();
  EXPECT_TRUE(manager.SetTimer(probe, 5, 10));
  EXPECT_FALSE(manager.SetTimer(probe, 5, 20));  // already running
  EXPECT_TRUE(manager.SetTimer(probe, 6, 10));
  host.Send(WM_TIMER, 17, 0);  // the first native id
  host.Send(WM_TIMER, 18, 0);
  EXPECT_EQ(probe->ticks, (std::vector<UINT>{5, 6}));

  EXPECT_TRUE(manager.KillTimer(probe, 5));
  EXPECT_FALSE(manager.KillTimer(probe, 5));
  host.Send(WM_TIMER, 17, 0);  // killed: nothing arrives
  EXPECT_EQ(probe->ticks.size(), 2u);
  // Setting the killed control and id again brings back native id 17, which delivers id 5 once
  // more.
  EXPECT_TRUE(manager.SetTimer(probe, 5, 10));  // the killed record and its native id come back
  host.Send(WM_TIMER, 17, 0);
  EXPECT_EQ(probe->ticks.back(), 5u);

  root->SetDelayedDestroy(false);
  // Removal deletes the probe at once, so the timer messages below for 17 and 18 must reach no
  // deleted control.
  root->Remove(probe);
  host.Send(WM_TIMER, 17, 0);  // reaches no deleted control
  host.Send(WM_TIMER, 18, 0);
  EXPECT_TRUE(manager.SetTimer(stops[0], 1, 10));  // a fresh timer takes the next id
  host.Send(WM_TIMER, 19, 0);
}

// Set-and-kill cycles for ids 100 to 399 use up native ids; the new timer 7 must still get a
// native id that the running steady timer does not hold.
TEST_F(FocusTest, NativeTimerIdsWrapPastTheIdsStillInUse)
{
  auto* steady = new TimerProbe;
  auto* busy = new TimerProbe;
  root->Add(steady);
  root->Add(busy);
  CPaintManagerUI& manager = host.Manager();
  ASSERT_TRUE(manager.SetTimer(steady, 1, 10));
  // More short-lived timers than there are native ids; each killed record keeps its id.
  for (UINT id = 100; id < 400; ++id) {
    ASSERT_TRUE(manager.SetTimer(busy, id, 1000));
    ASSERT_TRUE(manager.KillTimer(busy, id));
  }
  ASSERT_TRUE(manager.SetTimer(busy, 7, 10));
  // Clears both tick logs, then pumps real timer messages for roughly the given number of
  // milliseconds in 5 ms steps.
  auto runFor = [&](int milliseconds) {
    steady->ticks.clear();
    busy->ticks.clear();
    for (int waited = 0; waited < milliseconds; waited += 5) {
      ::Sleep(5);
      HostWindow::Pump();
    }
  };
  runFor(150);
  EXPECT_FALSE(steady->ticks.empty());
  EXPECT_NE(std::count(busy->ticks.begin(), busy->ticks.end(), 7u), 0) << "the new timer never fires";
  ASSERT_TRUE(manager.KillTimer(busy, 7));
  runFor(100);
  // If the two timers shared a native id, killing busy's timer would silence steady's as well.
  EXPECT_FALSE(steady->ticks.empty()) << "killing the new timer stopped the other control's";
  EXPECT_TRUE(busy->ticks.empty());
}

TEST_F(FocusTest, LookupsByNamePointAndClass)
{
  stops[1]->SetName(L"second");
  // The name is set after the dialog was attached; InitControls runs again so the name lookup sees
  // it.
  host.Manager().InitControls(stops[1]);
  host.Paint();
  CPaintManagerUI& manager = host.Manager();
  EXPECT_EQ(manager.FindControl(L"second"), stops[1]);
  // Name lookup ignores case.
  EXPECT_EQ(manager.FindSubControlByName(nullptr, L"SECOND"), stops[1]);
  EXPECT_EQ(manager.FindControl(POINT{5, 25}), stops[1]);
  // TabStop keeps the ControlUI class, so the four stops are the class matches and index 2 is
  // stops[2]; "*" also counts the layout root, giving 5.
  EXPECT_EQ(manager.FindSubControlByClass(nullptr, L"ControlUI", 2), stops[2]);
  EXPECT_EQ(manager.FindSubControlsByClass(nullptr, L"ControlUI")->GetSize(), 4);
  EXPECT_EQ(manager.FindSubControlsByClass(nullptr, L"*")->GetSize(), 5);
}

// Adding a control to a group twice fails, and the group disappears once its last member is
// removed.
TEST_F(FocusTest, OptionGroups)
{
  CPaintManagerUI& manager = host.Manager();
  EXPECT_TRUE(manager.AddOptionGroup(L"g", stops[0]));
  EXPECT_FALSE(manager.AddOptionGroup(L"g", stops[0]));
  EXPECT_TRUE(manager.AddOptionGroup(L"g", stops[1]));
  EXPECT_EQ(manager.GetOptionGroup(L"g")->GetSize(), 2);
  manager.RemoveOptionGroup(L"g", stops[0]);
  manager.RemoveOptionGroup(L"g", stops[1]);
  EXPECT_EQ(manager.GetOptionGroup(L"g"), nullptr);
}
