// Notification routing through message maps, their chaining and virtual windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skinui/control/ControlUI.h"
#include "skinui/core/NotifyPump.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// Records every handler of the form base that is called.
class RecordingForm : public CUIFrmBase {
public:
  // The form hands out its own manager member, so no window or outside manager is needed for
  // dispatch.
  CPaintManagerUI* GetManager() override { return &manager; }
// Each use defines an override of a base handler that appends the handler's own name, made into a
// string by the macro, to calls; the tests then compare the exact sequence of names.
#define SKINUI_RECORD(handler) \
  void handler(TNotifyUI&) override { calls.push_back(#handler); }
  SKINUI_RECORD(OnNotifyClick)
  SKINUI_RECORD(OnNotifyRClick)
  SKINUI_RECORD(OnNotifyDbClick)
  SKINUI_RECORD(OnNotifyMenu)
  SKINUI_RECORD(OnNotifyLink)
  SKINUI_RECORD(OnNotifyTimer)
  SKINUI_RECORD(OnNotifyReturn)
  SKINUI_RECORD(OnNotifyScroll)
  SKINUI_RECORD(OnNotifyPreDropDown)
  SKINUI_RECORD(OnNotifyDropDown)
  SKINUI_RECORD(OnNotifySetFocus)
  SKINUI_RECORD(OnNotifyKillFocus)
  SKINUI_RECORD(OnNotifyItemClick)
  SKINUI_RECORD(OnNotifyItemRClick)
  SKINUI_RECORD(OnNotifyTabSelect)
  SKINUI_RECORD(OnNotifyItemSelect)
  SKINUI_RECORD(OnNotifyItemExpand)
  SKINUI_RECORD(OnNotifyWindowPrepare)
  SKINUI_RECORD(OnNotifyWindowSize)
  SKINUI_RECORD(OnNotifyButtonDown)
  SKINUI_RECORD(OnNotifyMouseEnter)
  SKINUI_RECORD(OnNotifyMouseLeave)
  SKINUI_RECORD(OnNotifyTextChanged)
  SKINUI_RECORD(OnNotifyHeaderClick)
  SKINUI_RECORD(OnNotifyItemDBClick)
  SKINUI_RECORD(OnNotifyShowActivex)
  SKINUI_RECORD(OnNotifyItemCollapse)
  SKINUI_RECORD(OnNotifyItemActivate)
  SKINUI_RECORD(OnNotifyValueChanged)
  SKINUI_RECORD(OnNotifySelectChanged)
  SKINUI_RECORD(OnNotifyInitCell)
  SKINUI_RECORD(OnNotifyDrawItem)
  SKINUI_RECORD(OnNotifySortItem)
  SKINUI_RECORD(OnNotifyStartEdit)
  SKINUI_RECORD(OnNotifyEndEdit)
  SKINUI_RECORD(OnNotifyDeleteItem)
  SKINUI_RECORD(OnNotityGridStartEdit)
  SKINUI_RECORD(OnNotityGridEndEdit)
  SKINUI_RECORD(OnNotityGridStartSelChange)
  SKINUI_RECORD(OnNotityGridEndSelChange)
  SKINUI_RECORD(OnNotityGridDropDownList)
  SKINUI_RECORD(OnNotityGridGetDispInfo)
  SKINUI_RECORD(OnNotifySciNotify)
#undef SKINUI_RECORD

  CPaintManagerUI manager;
  // Handler names in call order; tests clear it between checks so each expectation sees only the
  // calls of one notification.
  std::vector<std::string> calls;
};

// A derived class with a map of its own: a named entry and a type-only entry for "click", and a
// handler taking the two parameters.
class MappedForm : public RecordingForm {
  // The declared map is searched before the base map it names at UI_BEGIN_MESSAGE_MAP.
  UI_DECLARE_MESSAGE_MAP()

public:
  void OnInstall(TNotifyUI&) { calls.push_back("OnInstall"); }
  void OnAnyClick(TNotifyUI&) { calls.push_back("OnAnyClick"); }
  // The parameters entry passes the notification's wParam and lParam instead of the message; with
  // 7 and -3 it records "OnValues 7,-3".
  void OnValues(WPARAM wParam, LPARAM lParam) { calls.push_back("OnValues " + std::to_string(wParam) + "," + std::to_string(lParam)); }
};

// The type-only "click" entry comes before the named one, yet a click from btn_Install still
// reaches only OnInstall, so the name match is chosen whatever the entry order.
UI_BEGIN_MESSAGE_MAP(MappedForm, CUIFrmBase)
UI_ON_MSGTYPE(MappedForm, L"click", OnAnyClick)
UI_ON_CLICK_CTRNAME(MappedForm, L"btn_Install", OnInstall)
UI_ON_MSGTYPE_PARAMS(MappedForm, L"valuechanged", OnValues)
UI_END_MESSAGE_MAP()

TNotifyUI Notification(LPCWSTR type, CControlUI* sender, LPCWSTR virtualWindow = L"")
{
  // Only type, sender and virtual window are set here; tests that need wParam or lParam assign
  // them on the returned copy.
  TNotifyUI msg;
  msg.type = type;
  msg.sender = sender;
  msg.virtualWindow = virtualWindow;
  return msg;
}

}  // namespace

// Each row pairs a notification type with the base handler it must reach; some pairs differ in
// spelling, such as WindowInit with OnNotifyWindowPrepare and ItemDbClick with
// OnNotifyItemDBClick.
TEST(NotifyPump, EachOfThe43TypesReachesItsOwnHandler)
{
  const struct {
    const CUIString* type;
    const char* handler;
  } table[] = {
      {&UINotify::Click, "OnNotifyClick"}, {&UINotify::RClick, "OnNotifyRClick"}, {&UINotify::DbClick, "OnNotifyDbClick"},
      {&UINotify::Menu, "OnNotifyMenu"}, {&UINotify::Link, "OnNotifyLink"}, {&UINotify::Timer, "OnNotifyTimer"},
      {&UINotify::Return, "OnNotifyReturn"}, {&UINotify::Scroll, "OnNotifyScroll"},
      {&UINotify::PreDropDown, "OnNotifyPreDropDown"}, {&UINotify::DropDown, "OnNotifyDropDown"},
      {&UINotify::SetFocus, "OnNotifySetFocus"}, {&UINotify::KillFocus, "OnNotifyKillFocus"},
      {&UINotify::ItemClick, "OnNotifyItemClick"}, {&UINotify::ItemRClick, "OnNotifyItemRClick"},
      {&UINotify::TabSelect, "OnNotifyTabSelect"}, {&UINotify::ItemSelect, "OnNotifyItemSelect"},
      {&UINotify::ItemExpand, "OnNotifyItemExpand"}, {&UINotify::WindowInit, "OnNotifyWindowPrepare"},
      {&UINotify::WindowSize, "OnNotifyWindowSize"}, {&UINotify::ButtonDown, "OnNotifyButtonDown"},
      {&UINotify::MouseEnter, "OnNotifyMouseEnter"}, {&UINotify::MouseLeave, "OnNotifyMouseLeave"},
      {&UINotify::TextChanged, "OnNotifyTextChanged"}, {&UINotify::HeaderClick, "OnNotifyHeaderClick"},
      {&UINotify::ItemDbClick, "OnNotifyItemDBClick"}, {&UINotify::ShowActiveX, "OnNotifyShowActivex"},
      {&UINotify::ItemCollapse, "OnNotifyItemCollapse"}, {&UINotify::ItemActivate, "OnNotifyItemActivate"},
      {&UINotify::ValueChanged, "OnNotifyValueChanged"}, {&UINotify::SelectChanged, "OnNotifySelectChanged"},
      {&UINotify::InitCell, "OnNotifyInitCell"}, {&UINotify::DrawItem, "OnNotifyDrawItem"},
      {&UINotify::SortItem, "OnNotifySortItem"}, {&UINotify::StartEdit, "OnNotifyStartEdit"},
      {&UINotify::EndEdit, "OnNotifyEndEdit"}, {&UINotify::DeleteItem, "OnNotifyDeleteItem"},
      {&UINotify::GridStartEdit, "OnNotityGridStartEdit"}, {&UINotify::GridEndEdit, "OnNotityGridEndEdit"},
      {&UINotify::GridStartSelChange, "OnNotityGridStartSelChange"},
      {&UINotify::GridEndSelChange, "OnNotityGridEndSelChange"},
      {&UINotify::GridDropDownList, "OnNotityGridDropDownList"},
      {&UINotify::GridGetDispInfo, "OnNotityGridGetDispInfo"}, {&UINotify::SciNotify, "OnNotifySciNotify"},
  };
  // Stops the test if a row is dropped or added, so every type stays covered.
  ASSERT_EQ(sizeof(table) / sizeof(table[0]), 43u);
  RecordingForm form;
  CControlUI sender;
  for (const auto& row : table) {
    form.calls.clear();
    TNotifyUI msg = Notification(*row.type, &sender);
    form.Notify(msg);
    // Exactly one call, the matching handler, must follow each notification; a second handler or
    // none fails here.
    EXPECT_EQ(form.calls, std::vector<std::string>{row.handler}) << ToUtf8(*row.type);
  }
  form.calls.clear();
  // A type with no entry in any map: LoopDispatch reports it unhandled and no handler runs.
  TNotifyUI unknown = Notification(L"checkclick", &sender);
  EXPECT_FALSE(form.LoopDispatch(unknown));
  EXPECT_TRUE(form.calls.empty());
}

TEST(NotifyPump, ANamedEntryBeatsATypeOnlyOneAndMapsChainToTheBase)
{
  MappedForm form;
  CControlUI install;
  install.SetName(L"btn_Install");
  CControlUI other;
  other.SetName(L"btn_Other");
  TNotifyUI first = Notification(L"click", &install);
  // btn_Install matches the named entry, so OnAnyClick is not called as well.
  form.Notify(first);
  TNotifyUI second = Notification(L"click", &other);
  // A click from any other name falls to the type-only entry.
  form.Notify(second);
  TNotifyUI values = Notification(L"valuechanged", &other);
  values.wParam = 7;
  values.lParam = -3;
  form.Notify(values);
  // MappedForm's own map lacks "timer", so the lookup reaches OnNotifyTimer through the chain to
  // the base.
  TNotifyUI inherited = Notification(L"timer", &other);  // only the base map has it
  form.Notify(inherited);
  EXPECT_EQ(form.calls, (std::vector<std::string>{"OnInstall", "OnAnyClick", "OnValues 7,-3", "OnNotifyTimer"}));
}

TEST(NotifyPump, VirtualWindowsMatchTheirNameIgnoringCaseAndFallBack)
{
  RecordingForm window;
  MappedForm pane;
  // The first registration under a name succeeds; the same name again is refused.
  EXPECT_TRUE(window.AddVirtualWnd(L"Pane", &pane));
  EXPECT_FALSE(window.AddVirtualWnd(L"Pane", &pane));
  CControlUI sender;
  TNotifyUI click = Notification(L"click", &sender, L"PANE");
  // "PANE" matches "Pane" ignoring case; the pane's map handles the click and the window records
  // nothing.
  window.Notify(click);
  EXPECT_EQ(pane.calls, std::vector<std::string>{"OnAnyClick"});
  EXPECT_TRUE(window.calls.empty());

  // A pump whose maps have no entry for it: the window's own map handles it.
  CNotifyPump empty;
  window.AddVirtualWnd(L"empty", &empty);
  TNotifyUI fallback = Notification(L"link", &sender, L"EMPTY");
  window.Notify(fallback);
  EXPECT_EQ(window.calls, std::vector<std::string>{"OnNotifyLink"});
  window.calls.clear();
  // Removing succeeds once; a second removal of the same name finds nothing.
  EXPECT_TRUE(window.RemoveVirtualWnd(L"Pane"));
  EXPECT_FALSE(window.RemoveVirtualWnd(L"Pane"));
  // With "Pane" gone, a notification naming it is handled by the window itself, reaching its base
  // click handler.
  TNotifyUI after = Notification(L"click", &sender, L"pane");
  window.Notify(after);
  EXPECT_EQ(window.calls, std::vector<std::string>{"OnNotifyClick"});
}
