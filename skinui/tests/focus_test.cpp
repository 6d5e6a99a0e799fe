// Focus and tab order, Alt shortcuts, control timers and lookups.
#include <gtest/gtest.h>

#include <vector>

#include "HostWindow.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/VerticalLayoutUI.h"

using namespace SkinUI;

namespace {

// A control that takes part in the tab order, like a button.
class TabStop : public CControlUI {
public:
  UINT GetControlFlags() const override { return IsKeyboardEnabled() ? static_cast<UINT>(FlagTabStop) : 0u; }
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
  LPCWSTR GetClass() const override { return L"LabelUI"; }
};

class TimerProbe : public CControlUI {
public:
  void DoEvent(TEventUI& event) override
  {
    if (event.kind == EventTimer) ticks.push_back(static_cast<UINT>(event.wParam));
  }
  std::vector<UINT> ticks;
};

class FocusTest : public ::testing::Test {
protected:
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
  EXPECT_EQ(Focus(), nullptr);
  host.Paint();  // lays out, then asks for another paint that moves the focus
  host.Paint();
  EXPECT_EQ(Focus(), stops[0]);
}

TEST_F(FocusTest, TabAndShiftTabWrapAndSkipWhatCannotTakeFocus)
{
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
  stops[3]->SetVisible(false);
  EXPECT_EQ(Focus(), nullptr);
  host.Paint();
  Tab(true);  // without a focus both directions start at the first tab stop
  EXPECT_EQ(Focus(), stops[0]);
}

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
  root->AddAt(label, 2);
  auto* target = stops[2];
  host.Paint();
  MSG msg = {host.Hwnd(), WM_SYSCHAR, L'N', 0, 0, {0, 0}};
  EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&msg));
  EXPECT_EQ(Focus(), target);
  EXPECT_EQ(target->activated, 1);
}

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
  EXPECT_TRUE(manager.SetTimer(probe, 5, 10));  // the killed record and its native id come back
  host.Send(WM_TIMER, 17, 0);
  EXPECT_EQ(probe->ticks.back(), 5u);

  root->SetDelayedDestroy(false);
  root->Remove(probe);
  host.Send(WM_TIMER, 17, 0);  // reaches no deleted control
  host.Send(WM_TIMER, 18, 0);
  EXPECT_TRUE(manager.SetTimer(stops[0], 1, 10));  // a fresh timer takes the next id
  host.Send(WM_TIMER, 19, 0);
}

TEST_F(FocusTest, LookupsByNamePointAndClass)
{
  stops[1]->SetName(L"second");
  host.Manager().InitControls(stops[1]);
  host.Paint();
  CPaintManagerUI& manager = host.Manager();
  EXPECT_EQ(manager.FindControl(L"second"), stops[1]);
  EXPECT_EQ(manager.FindSubControlByName(nullptr, L"SECOND"), stops[1]);
  EXPECT_EQ(manager.FindControl(POINT{5, 25}), stops[1]);
  EXPECT_EQ(manager.FindSubControlByClass(nullptr, L"ControlUI", 2), stops[2]);
  EXPECT_EQ(manager.FindSubControlsByClass(nullptr, L"ControlUI")->GetSize(), 4);
  EXPECT_EQ(manager.FindSubControlsByClass(nullptr, L"*")->GetSize(), 5);
}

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
