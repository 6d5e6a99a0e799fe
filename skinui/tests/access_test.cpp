// What screen readers learn about controls (roles, names, states, actions, values, texts), the
// change events the framework raises, nodes of removed controls, and the keyboard focus cue.
#include <gtest/gtest.h>

#include <vector>

#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/access/AccessibleUI.h"
#include "skinui/control/ButtonUI.h"
#include "skinui/control/LabelUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/VerticalLayoutUI.h"

using namespace SkinUI;

namespace {

class Recorder : public IAccessObserverUI {
public:
  // Registering in the constructor and clearing in the destructor limits recording to this
  // object's lifetime within one test.
  Recorder() { CAccessUI::SetObserver(this); }
  ~Recorder() override { CAccessUI::SetObserver(nullptr); }
  void OnAccessEvent(const TAccessEventUI& event) override { events.push_back(event); }
  // A state of 0 matches any event of that kind for the control; otherwise the event must carry
  // one of the given state bits with the given on flag.
  bool Saw(AccessEventKindUI kind, CControlUI* control, UINT state = 0, bool on = true) const
  {
    for (const TAccessEventUI& e : events)
      if (e.kind == kind && e.control == control && (state == 0 || ((e.state & state) != 0 && e.on == on))) return true;
    return false;
  }
  std::vector<TAccessEventUI> events;
};

class AccessTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // page sits below root so tests can hide, or remove children from, a layer below the attached
    // root.
    root = new CVerticalLayoutUI;
    page = new CVerticalLayoutUI;
    root->Add(page);
    button = Add<CButtonUI>(L"Install");
    option = Add<COptionUI>(L"Agree");
    label = Add<CLabelUI>(L"Ready");
    edit = Add<CRichEditUI>(L"");
    progress = Add<CProgressUI>(L"");
    // Attaching and painting lay the controls out, so they have positions before each test runs.
    host.Manager().AttachDialog(root);
    host.Paint();
  }
  template <class T>
  T* Add(LPCWSTR text)
  {
    auto* control = new T;
    control->SetText(text);
    control->SetFixedHeight(20);
    page->Add(control);
    return control;
  }

  HostWindow host{300, 200};
  CVerticalLayoutUI* root = nullptr;
  CVerticalLayoutUI* page = nullptr;
  CButtonUI* button = nullptr;
  COptionUI* option = nullptr;
  CLabelUI* label = nullptr;
  CRichEditUI* edit = nullptr;
  CProgressUI* progress = nullptr;
};

}  // namespace

TEST_F(AccessTest, RolesNamesAndStatesFollowTheControls)
{
  // edit has no text, so its accessible name is expected to come from this tooltip.
  edit->SetToolTip(L"Folder");
  auto* radio = Add<COptionUI>(L"One");
  // The same option class is expected to be a check box on its own and a radio button once it has
  // a group.
  radio->SetGroup(L"choice");
  auto* image = Add<CButtonUI>(L"");
  // image has no text, so its name is the one set here.
  image->SetAccessibleName(L"Close");
  auto* bar = new CScrollBarUI;
  page->Add(bar);
  struct Case {
    CControlUI* control;
    AccessRoleUI role;
    const wchar_t* name;
  } cases[] = {
      {button, AccessRolePushButton, L"Install"}, {option, AccessRoleCheckBox, L"Agree"},
      {radio, AccessRoleRadioButton, L"One"},     {label, AccessRoleLabel, L"Ready"},
      {edit, AccessRoleEntry, L"Folder"},         {progress, AccessRoleProgressBar, L""},
      {bar, AccessRoleScrollBar, L""},            {image, AccessRolePushButton, L"Close"},
      {page, AccessRoleFiller, L""},
  };
  for (const Case& c : cases) {
    CAccessibleUI node(c.control);
    EXPECT_EQ(node.GetRole(), c.role) << c.name;
    EXPECT_EQ(node.GetName(), c.name);
  }
  CAccessibleUI window(&host.Manager());
  EXPECT_EQ(window.GetRole(), AccessRoleFrame);
  // "test" is the title HostWindow gives its window, and the attached root is the window's only
  // child.
  EXPECT_EQ(window.GetName(), L"test");
  EXPECT_EQ(window.GetChildCount(), 1);
  EXPECT_EQ(window.GetChildAt(0), root);

  CAccessibleUI check(option);
  // An unselected option is checkable but not checked.
  EXPECT_EQ(check.GetStates() & (AccessStateCheckable | AccessStateChecked), UINT(AccessStateCheckable));
  option->Selected(true);
  EXPECT_NE(check.GetStates() & AccessStateChecked, 0u);
  CAccessibleUI field(edit);
  EXPECT_NE(field.GetStates() & AccessStateEditable, 0u);
  edit->SetReadOnly(true);
  // Read-only replaces the editable state rather than adding to it.
  EXPECT_EQ(field.GetStates() & (AccessStateEditable | AccessStateReadOnly), UINT(AccessStateReadOnly));
  // A hidden page hides everything below it: visible on its own, but not showing.
  CAccessibleUI push(button);
  EXPECT_NE(push.GetStates() & AccessStateShowing, 0u);
  page->SetVisible(false);
  EXPECT_EQ(push.GetStates() & AccessStateShowing, 0u);
  button->SetEnabled(false);
  EXPECT_EQ(push.GetStates() & AccessStateEnabled, 0u);
}

TEST_F(AccessTest, ActionValueAndText)
{
  int clicks = 0;
  struct Clicks : INotifyUI {
    int* count;
    // The bool adds as 0 or 1, so only "click" notifications count.
    void Notify(TNotifyUI& msg) override { *count += msg.type == L"click"; }
  } counter;
  counter.count = &clicks;
  host.Manager().AddNotifier(&counter);
  CAccessibleUI push(button);
  ASSERT_EQ(push.GetActionCount(), 1);
  EXPECT_EQ(push.GetActionName(0), L"click");
  EXPECT_TRUE(push.DoAction(0));
  EXPECT_EQ(clicks, 1);
  // Index 1 is past the single action, so the call fails.
  EXPECT_FALSE(push.DoAction(1));
  CAccessibleUI tick(option);
  EXPECT_TRUE(tick.DoAction(0));
  EXPECT_TRUE(option->IsSelected());

  progress->SetValue(45);
  double value = 0, minimum = -1, maximum = -1;
  CAccessibleUI bar(progress);
  ASSERT_TRUE(bar.GetValue(&value, &minimum, &maximum));
  // The progress bar is expected to report the value just set within a range of 0 to 100.
  EXPECT_EQ(value, 45);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 100);
  EXPECT_FALSE(bar.SetValue(10));  // a progress bar is read by readers, not set

  CAccessibleUI field(edit);
  ASSERT_EQ(field.GetTextKind(), AccessTextEditable);
  EXPECT_TRUE(field.SetTextContents(L"C:\\Apps"));
  EXPECT_EQ(field.GetText(), L"C:\\Apps");
  // "C:\Apps" becomes "C:\MyApps" after the insert at 3; deleting the first three characters then
  // leaves "MyApps".
  EXPECT_TRUE(field.InsertText(3, L"My"));
  EXPECT_TRUE(field.DeleteText(0, 3));
  EXPECT_EQ(field.GetText(), L"MyApps");
  EXPECT_TRUE(field.SetSelection(1, 3));
  int start = 0, end = 0;
  EXPECT_TRUE(field.GetSelection(&start, &end));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  // counter is a local, so it is removed before the body ends and the manager keeps no pointer to
  // it.
  host.Manager().RemoveNotifier(&counter);
}

TEST_F(AccessTest, ChangesRaiseEvents)
{
  // Each change below is made while the recorder observes, and each should raise its own event.
  Recorder recorder;
  option->Selected(true);
  button->SetEnabled(false);
  page->SetVisible(false);
  label->SetText(L"Done");
  progress->SetValue(70);
  edit->SetText(L"C:\\Apps");
  EXPECT_TRUE(recorder.Saw(AccessStateChanged, option, AccessStateChecked, true));
  EXPECT_TRUE(recorder.Saw(AccessStateChanged, button, AccessStateEnabled, false));
  EXPECT_TRUE(recorder.Saw(AccessStateChanged, page, AccessStateShowing, false));
  EXPECT_TRUE(recorder.Saw(AccessNameChanged, label));
  EXPECT_TRUE(recorder.Saw(AccessValueChanged, progress));
  EXPECT_TRUE(recorder.Saw(AccessTextChanged, edit));

  // Page and button are shown, enabled and laid out again before the focus steps.
  page->SetVisible(true);
  button->SetEnabled(true);
  host.Paint();
  recorder.events.clear();
  button->SetFocus();
  EXPECT_TRUE(recorder.Saw(AccessFocus, button));
  option->SetFocus();
  // Moving the focus to option takes the Focused state from button.
  EXPECT_TRUE(recorder.Saw(AccessStateChanged, button, AccessStateFocused, false));

  auto* added = Add<CLabelUI>(L"New");
  EXPECT_TRUE(recorder.Saw(AccessChildAdded, page));
  page->Remove(added);
  EXPECT_TRUE(recorder.Saw(AccessChildRemoved, page));
  // The Destroyed event carries the old pointer, which Saw only compares and never dereferences.
  HostWindow::Pump();  // removed children are deleted from the queue
  EXPECT_TRUE(recorder.Saw(AccessDestroyed, added));
}

// A reader may keep asking about a control that was removed, or about a window that closed: the
// node answers defunct and empty, never from freed memory (the sanitized build checks the latter).
TEST_F(AccessTest, NodesOfRemovedControlsAndClosedWindowsAreDefunct)
{
  CAccessibleUI gone(label);
  CAccessibleUI kept(button);
  CAccessibleUI window(&host.Manager());
  page->Remove(label);
  // The node turns defunct at removal, before the deferred deletion that Pump carries out.
  EXPECT_FALSE(gone.IsAlive());  // removed, not yet deleted
  HostWindow::Pump();
  EXPECT_FALSE(gone.IsAlive());
  EXPECT_EQ(gone.GetStates(), UINT(AccessStateDefunct));
  EXPECT_EQ(gone.GetName(), L"");
  EXPECT_EQ(gone.GetChildCount(), 0);
  EXPECT_EQ(gone.GetIndexInParent(), -1);
  RECT rc;
  EXPECT_FALSE(gone.GetScreenRect(&rc));
  EXPECT_FALSE(gone.DoAction(0));
  EXPECT_EQ(gone.GetControl(), nullptr);

  CAccessibleUI pageNode(page);
  EXPECT_EQ(pageNode.GetChildAt(-1), nullptr);
  // -1 and the child count are both out of range and give null; the window has only root, so index
  // 1 is null too.
  EXPECT_EQ(pageNode.GetChildAt(pageNode.GetChildCount()), nullptr);
  EXPECT_EQ(window.GetChildAt(1), nullptr);

  ::DestroyWindow(host.Hwnd());
  // Once the window is destroyed its node answers defunct, and HostWindow's destructor then finds
  // no window to destroy.
  EXPECT_EQ(window.GetStates(), UINT(AccessStateDefunct));
  EXPECT_EQ(window.GetChildCount(), 0);
  EXPECT_EQ(window.GetName(), L"");
}

// The focus rectangle shows once the user moves the focus with the keyboard, never for the mouse,
// and never over a skin's own focused image.
TEST_F(AccessTest, FocusCueAfterKeyboardNavigationOnly)
{
  button->SetTextColor(0xFF102030);
  // Dark text on white lets the cue's dots, expected in the text colour, be counted.
  button->SetBkColor(0xFFFFFFFF);
  host.Paint();
  const RECT pos = button->GetPos();
  auto dots = [&] {
    PixelCanvas canvas(300, 200);
    ::PrintWindow(host.Hwnd(), canvas.Dc(), 0);
    int count = 0;
    // Counts text-coloured pixels, ignoring alpha, along the row just inside the button's top
    // edge, between its side edges.
    for (int x = pos.left + 1; x < pos.right - 1; ++x) count += (canvas.At(x, pos.top + 1) & 0x00FFFFFF) == 0x102030;
    return count;
  };
  button->SetFocus();
  host.Paint();
  EXPECT_FALSE(host.Manager().IsFocusCueShown());
  // Focus set by code, with no key pressed, shows no cue.
  EXPECT_EQ(dots(), 0);

  ::SetFocus(host.Hwnd());
  MSG msg = {host.Hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  // A Tab key-down passed through TranslateMessage counts as keyboard navigation.
  CPaintManagerUI::TranslateMessage(&msg);
  button->SetFocus();
  host.Paint();
  EXPECT_TRUE(host.Manager().IsFocusCueShown());
  EXPECT_EQ(::SendMessageW(host.Hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
  const int width = pos.right - pos.left - 2;
  // Dotted means between a third of the row and all but one of its pixels: for a 90-pixel row, 30
  // to 89.
  EXPECT_GE(dots(), width / 3);  // dotted: some pixels in the text colour, not all
  EXPECT_LT(dots(), width);

  button->SetFocusedImage(L"file='missing.png'");
  host.Paint();
  // A focused image suppresses the cue even when its file cannot be loaded.
  EXPECT_EQ(dots(), 0);
}
