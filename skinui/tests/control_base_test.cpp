// The control base: texts by resource id, visibility and focus, invalidation through the parents,
// delegates and animations.
#include <gtest/gtest.h>

#include <vector>

#include "TestFolder.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"
#include "skinui/markup/LangManagerUI.h"

using namespace SkinUI;

namespace {

// Fixture that gives each test a manager able to resolve resource-id texts: SetUp writes a
// one-file English language package, points the static resource path and language at it and
// registers the package under the skin file name MainFrame.xml; TearDown resets both static
// settings so later tests load nothing from this folder.
class ControlTextTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Id 1 has both a text and a tooltip, id 3 has only a tooltip, and ids 9 and 0 are absent,
    // which gives the four cases the table below walks through.
    m_folder.Write("Lang/English/MainFrame.lng",
                   "<Language><Text id=\"1\" text=\"Install now\" tooltip=\"Starts it\"/>"
                   "<Text id=\"3\" tooltip=\"only a tooltip\"/></Language>");
    CPaintManagerUI::SetResourcePath(m_folder.Windows());
    CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
    m_manager.GetLangManager()->AddPackage(L"MainFrame.xml");
  }
  void TearDown() override
  {
    CLangManagerUI::SetLanguage(L"", L"");
    CPaintManagerUI::SetResourcePath(L"");
  }

  TestFolder m_folder;
  CPaintManagerUI m_manager;
};

}  // namespace

TEST_F(ControlTextTest, ResourceIdTextsComeFromTheLanguagePackage)
{
  // Each case holds the id, the text set on the control, and the text and tooltip expected back:
  // id 1 replaces both, id 3 replaces only the tooltip, and ids 9 and 0 keep the control's own
  // strings.
  struct Case {
    int id;
    const wchar_t* own;
    const wchar_t* text;
    const wchar_t* tooltip;
  } cases[] = {
      {1, L"立即安装", L"Install now", L"Starts it"},
      {3, L"own text", L"own text", L"only a tooltip"},  // no text for the id: the skin's text
      {9, L"own text", L"own text", L"own tip"},
      {0, L"own text", L"own text", L"own tip"},
  };
  for (const Case& c : cases) {
    // A fresh control for each case, so no id, skin file or text carries over from the previous
    // one.
    CControlUI control;
    control.SetManager(&m_manager, nullptr, false);
    control.SetSkinFile(L"MainFrame.xml");
    control.SetResourceID(c.id);
    control.SetText(c.own);
    control.SetToolTip(L"own tip");
    EXPECT_EQ(control.GetText(), c.text) << c.id;
    EXPECT_EQ(control.GetToolTip(), c.tooltip) << c.id;
  }
  // Without a skin file the id is not looked up, so the own text stays even though the package has
  // a text for id 1.
  CControlUI noSkinFile;
  noSkinFile.SetManager(&m_manager, nullptr, false);
  noSkinFile.SetResourceID(1);
  noSkinFile.SetText(L"kept");
  EXPECT_EQ(noSkinFile.GetText(), L"kept");
}

// The text marker {\n} becomes a bare line feed and the tooltip marker <n> becomes CR LF; SetTextN
// stores the number as text and GetTextN parses it back; SetTextV formats printf-style, so %%
// yields one percent sign.
TEST(ControlText, LineBreakMarkersAndNumbers)
{
  CControlUI control;
  control.SetText(L"two{\\n}lines");
  EXPECT_EQ(control.GetText(), L"two\nlines");
  control.SetToolTip(L"a<n>b");
  EXPECT_EQ(control.GetToolTip(), L"a\r\nb");
  control.SetTextN(-45);
  EXPECT_EQ(control.GetText(), L"-45");
  EXPECT_EQ(control.GetTextN(), -45);
  control.SetTextV(L"%d%%", 45);
  EXPECT_EQ(control.GetText(), L"45%");
  CUIString longText;
  for (int i = 0; i < 500; ++i) longText += L"abcdefghij";
  control.SetTextV(L"%ls", longText.GetData());
  // 500 copies of a 10-character piece make 5000 characters, so a formatted result of that length
  // must come back whole.
  EXPECT_EQ(control.GetText().GetLength(), 5000);
}

TEST(ControlState, HidingTheFocusedControlClearsTheFocus)
{
  CPaintManagerUI manager;
  auto* root = new CContainerUI;
  auto* child = new CControlUI;
  root->Add(child);
  manager.AttachDialog(root);
  manager.SetFocus(child);
  ASSERT_EQ(manager.GetFocus(), child);
  EXPECT_TRUE(child->IsFocused());
  // Hiding the focused control clears both the manager's focus and the control's own focused
  // state.
  child->SetVisible(false);
  EXPECT_EQ(manager.GetFocus(), nullptr);
  EXPECT_FALSE(child->IsFocused());

  manager.SetFocus(child);  // invisible controls never take the focus
  EXPECT_EQ(manager.GetFocus(), nullptr);
  child->SetVisible(true);
  // A disabled control is refused the focus just as an invisible one is.
  child->SetEnabled(false);
  manager.SetFocus(child);
  EXPECT_EQ(manager.GetFocus(), nullptr);

  // A hidden parent hides its children without touching their own flag.
  child->SetEnabled(true);
  root->SetVisible(false);
  // IsVisible combines the control's own flag with its parent's, so the child reads as hidden
  // while the root is hidden.
  EXPECT_FALSE(child->IsVisible());
  child->SetVisible(true);
  // Setting the child's own flag cannot make it visible under a hidden parent.
  EXPECT_FALSE(child->IsVisible());
  root->SetVisible(true);
  EXPECT_TRUE(child->IsVisible());
}

// Each flag adds one test: FindHitTest needs the point inside the position and the mouse enabled,
// FindEnabled rejects a disabled control, FindVisible a hidden one.
TEST(ControlState, FindControlFlags)
{
  CControlUI control;
  control.SetPos(RECT{0, 0, 10, 10}, false);
  auto accept = [](CControlUI* c, LPVOID) -> CControlUI* { return c; };
  POINT inside = {5, 5};
  POINT outside = {15, 5};
  EXPECT_EQ(control.FindControl(accept, &inside, FindHitTest), &control);
  EXPECT_EQ(control.FindControl(accept, &outside, FindHitTest), nullptr);
  control.SetMouseEnabled(false);
  EXPECT_EQ(control.FindControl(accept, &inside, FindHitTest), nullptr);
  control.SetEnabled(false);
  EXPECT_EQ(control.FindControl(accept, &inside, FindEnabled), nullptr);
  control.SetVisible(false);
  EXPECT_EQ(control.FindControl(accept, &inside, FindVisible), nullptr);
  // FindAll applies none of those tests, so the hidden, disabled, mouse-disabled control is still
  // returned.
  EXPECT_EQ(control.FindControl(accept, &inside, FindAll), &control);
}

namespace {

// Handlers that log 1, 2 or 3 when called, for checking call order, stopping and removal during a
// call.
struct Recorder {
  std::vector<int> calls;
  // Must be set before the source is called, because RemovesItself dereferences it.
  CEventSource* source = nullptr;
  bool First(void*)
  {
    calls.push_back(1);
    return true;
  }
  // Removes its own delegate from the source while that source is calling it, then lets the event
  // continue.
  bool RemovesItself(void*)
  {
    calls.push_back(2);
    *source -= MakeDelegate(this, &Recorder::RemovesItself);
    return true;
  }
  // Returning false stops the remaining delegates and makes the source's call return false.
  bool Stops(void*)
  {
    calls.push_back(3);
    return false;
  }
};

}  // namespace

TEST(Delegates, OrderStopAndRemovalDuringACall)
{
  CEventSource source;
  // A source with no delegates converts to false.
  EXPECT_FALSE(source);
  EXPECT_TRUE(source(nullptr));  // an empty source lets the event go on
  Recorder recorder;
  recorder.source = &source;
  source += MakeDelegate(&recorder, &Recorder::First);
  source += MakeDelegate(&recorder, &Recorder::RemovesItself);
  source += MakeDelegate(&recorder, &Recorder::Stops);
  source += MakeDelegate(&recorder, &Recorder::First);
  // Delegates run in the order added; Stops ends the call, so the second First never runs.
  EXPECT_FALSE(source(nullptr));
  EXPECT_EQ(recorder.calls, (std::vector<int>{1, 2, 3}));
  recorder.calls.clear();
  // RemovesItself took itself out during the previous call, so only 1 and 3 remain.
  EXPECT_FALSE(source(nullptr));
  EXPECT_EQ(recorder.calls, (std::vector<int>{1, 3}));
  source -= MakeDelegate(&recorder, &Recorder::Stops);
  recorder.calls.clear();
  EXPECT_TRUE(source(nullptr));
  // With Stops gone, both copies of First run, so adding the same delegate twice keeps two
  // entries.
  EXPECT_EQ(recorder.calls, (std::vector<int>{1, 1}));
  source.Clear();
  EXPECT_FALSE(source);
}

TEST(ControlLifetime, DestroyDelegatesRunAndTheManagerForgetsTheControl)
{
  CPaintManagerUI manager;
  auto* root = new CContainerUI;
  auto* child = new CControlUI;
  child->SetName(L"child");
  root->Add(child);
  manager.AttachDialog(root);
  ASSERT_EQ(manager.FindControl(L"child"), child);
  // Static because the lambda captures nothing yet must reach the counter; reset in case the test
  // runs more than once.
  static int destroyed = 0;
  destroyed = 0;
  child->OnDestroy += [](void*) {
    ++destroyed;
    return true;
  };
  manager.SetFocus(child);
  // With delayed destruction off, Remove deletes the child at once, so OnDestroy has run before
  // the checks below.
  root->SetDelayedDestroy(false);
  root->Remove(child);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(manager.FindControl(L"child"), nullptr);
  // The manager drops the removed control from its name lookup and from the focus.
  EXPECT_EQ(manager.GetFocus(), nullptr);
}
