// A handler may close its window or remove its control from inside any kind of event or
// notification. Each case runs twice against a frame window that deletes itself once its native
// window is gone (as the installer's dialogs do): once the handler destroys the window, once it
// removes a control. Run under AddressSanitizer, a touch of freed memory fails the whole program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HostWindow.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/core/UIFrameWnd.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// 400x200: buttons "one" (0..80) and "two" (80..160), options "opt1" and "opt2" of one group,
// a rich edit "edit" (280..380), the window's minimise button, and a scrolling list (y 40..120)
// whose vertical bar sits at the right edge.
const wchar_t kSkin[] =
    L"<Window size=\"400,200\">"
    L"<VerticalLayout>"
    L"<HorizontalLayout height=\"40\">"
    L"<Button name=\"one\" width=\"80\"/><Button name=\"two\" width=\"80\"/>"
    L"<Option name=\"opt1\" group=\"g\" width=\"60\"/><Option name=\"opt2\" group=\"g\" width=\"60\" selected=\"true\"/>"
    L"<RichEdit name=\"edit\" width=\"100\" multiline=\"false\"/>"
    L"<Button name=\"windowminbtn\" width=\"20\"/>"
    L"</HorizontalLayout>"
    L"<VerticalLayout name=\"list\" height=\"80\" vscrollbar=\"true\"><Control name=\"tall\" height=\"400\"/></VerticalLayout>"
    L"<Control/>"
    L"</VerticalLayout></Window>";

// The two ways a handler ends things. The test runs every case with both actions, except that
// RemoveControl is skipped when the case names no target.
enum class Action { DestroyWindow, RemoveControl };

// Where the handler sits: a notification (type and sender name, an empty sender for any), an event
// hook on a control, or one of the window's own overridables.
struct Trigger {
  // The kind picks which override calls Act. The type and sender strings are matched only for
  // Notify. For Event, the sender names the control whose OnEvent gets the hook, and the event is
  // compared with the TEventUI kind.
  enum Kind { Notify, Event, InitWindow, DefaultKey, MinimizedSize, CreateFails } kind;
  const char* type = "";
  const char* sender = "";
  int event = 0;
};

// Builds a Notify trigger. An empty sender matches a notification from any control, or one with no
// sender.
Trigger OnNotify(const char* type, const char* sender) { return Trigger{Trigger::Notify, type, sender, 0}; }
// Builds an Event trigger. The control name is stored in the sender field, where InitWindow looks
// it up.
Trigger OnEventOf(const char* control, int event) { return Trigger{Trigger::Event, "", control, event}; }
Trigger On(Trigger::Kind kind) { return Trigger{kind, "", "", 0}; }

// Globals rather than members, because the frame deletes itself and the test still reads the
// counts after that. The test resets both before each run. g_fired counts Act firings, plus one
// for a failed create.
int g_fired = 0;
// Counts destructor runs. After each run the test expects exactly 1, so a leak or a double delete
// both show.
int g_deleted = 0;

// The frame owns itself once created: OnFinalMessage deletes it. After Act has destroyed the
// window, no member may be touched.
class ClosingFrame : public CUIFrameWnd {
public:
  ClosingFrame(const Trigger& trigger, Action action, std::string target)
      : m_trigger(trigger), m_action(action), m_target(std::move(target))
  {
  }
  ~ClosingFrame() override { ++g_deleted; }

protected:
  LPCWSTR GetWindowClassName() const override { return L"SkinUIClosingFrame"; }
  CUIString GetSkinFile() override { return kSkin; }
  // The base runs first, and deleting last keeps the window object alive for the base's cleanup.
  // Each trip through here raises g_deleted by one.
  void OnFinalMessage(HWND hWnd) override
  {
    CUIFrameWnd::OnFinalMessage(hWnd);
    delete this;
  }
  // Returning -1 from WM_CREATE makes CreateWindowEx fail and destroy the window. Create then
  // yields a null HWND, and the test expects the object to have been deleted all the same.
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override
  {
    // Read before the base call, since the base may already have deleted this object.
    const bool fails = m_trigger.kind == Trigger::CreateFails;
    const LRESULT result = CUIFrameWnd::OnCreate(uMsg, wParam, lParam, handled);  // InitWindow may delete this
    // A non-zero base result is passed on untouched; only a successful create is turned into a
    // failure.
    if (!fails || result != 0) return result;
    ++g_fired;
    return -1;
  }
  // Runs during creation, so the hook is in place before any of the case's steps send input. With
  // the InitWindow trigger, the handler acts before Create has even returned.
  void InitWindow() override
  {
    if (m_trigger.kind == Trigger::Event) {
      CControlUI* control = m_pm.FindControl(FromUtf8(m_trigger.sender));
      if (control != nullptr) control->OnEvent += MakeDelegate(this, &ClosingFrame::OnControlEvent);
    }
    if (m_trigger.kind == Trigger::InitWindow) Act();
  }
  // The sender's name is computed once. A null sender gives an empty name, which only an empty
  // trigger sender matches.
  void Notify(TNotifyUI& msg) override
  {
    const std::string sender = msg.sender != nullptr ? ToUtf8(msg.sender->GetName()) : std::string();
    if (m_trigger.kind == Trigger::Notify && ToUtf8(msg.type) == m_trigger.type &&
        (m_trigger.sender[0] == '\0' || sender == m_trigger.sender)) {
      Act();  // may delete this object
      return;
    }
    // Notifications the trigger does not match go on to the base, so normal behaviour such as the
    // minimise button still works.
    CUIFrameWnd::Notify(msg);
  }
  LRESULT ResponseDefaultKeyEvent(WPARAM key) override
  {
    // The key is left to normal processing (non-zero), after the window is gone.
    if (m_trigger.kind == Trigger::DefaultKey && key == VK_ESCAPE) Act();
    return 1;
  }
  // The m_armed check makes only the first minimised resize take this branch. Later ones go to the
  // base as usual.
  LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override
  {
    if (m_trigger.kind == Trigger::MinimizedSize && wParam == SIZE_MINIMIZED && m_armed) {
      handled = false;
      Act();
      return 0;
    }
    return CUIFrameWnd::OnSize(uMsg, wParam, lParam, handled);
  }

private:
  // Hooked on OnEvent in InitWindow. It fires for just the one event kind the case names, for
  // example EventRightButtonUp on "two".
  bool OnControlEvent(void* param)
  {
    if (static_cast<TEventUI*>(param)->kind == m_trigger.event) Act();
    return true;  // the event goes on, to a control that may be gone
  }
  // Closes the window or removes the target once; afterwards this object may be deleted.
  void Act()
  {
    if (!m_armed) return;
    m_armed = false;
    ++g_fired;
    if (m_action == Action::DestroyWindow) {
      ::DestroyWindow(m_hWnd);
      return;
    }
    // Only a control whose parent offers the Container interface can be removed. Otherwise Act has
    // still counted a firing but changes nothing.
    CControlUI* control = m_pm.FindControl(FromUtf8(m_target.c_str()));
    auto* parent = control != nullptr && control->GetParent() != nullptr
                       ? static_cast<CContainerUI*>(control->GetParent()->GetInterface(L"Container"))
                       : nullptr;
    if (parent == nullptr) return;
    // Delayed destroy is switched off on the parent before the Remove call.
    parent->SetDelayedDestroy(false);
    parent->Remove(control);
  }

  Trigger m_trigger;
  Action m_action;
  std::string m_target;
  // Cleared by the first Act, so a handler that would fire again does nothing, and g_fired stays
  // at 1.
  bool m_armed = true;
};

// Synchronous: the window procedure and every handler it triggers have run by the time this
// returns.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
  return ::SendMessageW(hwnd, msg, wParam, lParam);
}

// Posted and pumped, so that keys pass the pre-translation like typed ones.
void Type(HWND hwnd, UINT msg, WPARAM key)
{
  ::PostMessageW(hwnd, msg, key, 0);
  HostWindow::Pump();
}

// Client coordinates. The press carries MK_LBUTTON only for the left button; the release always
// carries no key flags.
void Click(HWND hwnd, int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP)
{
  Send(hwnd, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  Send(hwnd, up, 0, MAKELPARAM(x, y));
}

// Linear search of the global list of paint managers by window handle. Returns null once the
// window's manager is gone.
CPaintManagerUI* ManagerOf(HWND hwnd)
{
  for (int i = 0; i < CPaintManagerUI::GetPaintManagers()->GetSize(); ++i) {
    auto* manager = static_cast<CPaintManagerUI*>(CPaintManagerUI::GetPaintManagers()->GetAt(i));
    if (manager->GetPaintWindow() == hwnd) return manager;
  }
  return nullptr;
}

// Sets the focus straight through the manager, without a click, so that keys typed next go to that
// control.
void Focus(HWND hwnd, const wchar_t* name)
{
  CPaintManagerUI* manager = ManagerOf(hwnd);
  if (manager != nullptr) manager->SetFocus(manager->FindControl(name));
}

struct Case {
  const char* name;
  Trigger trigger;
  const char* target;  // the control the removing handler removes; empty: no such variant
  std::function<void(HWND)> steps;
};

// Coordinates follow kSkin. x 40 hits "one" (0..80) and x 120 hits "two" (80..160). x 190 hits
// "opt1" (160..220), x 330 the rich edit (280..380) and x 390 the minimise button (380..400).
// (100, 80) lies inside the list (y 40..120), and (395, 115) is the lower end of its vertical bar
// at the right edge.
std::vector<Case> Cases()
{
  return {
      {"click by mouse", OnNotify("click", "one"), "one", [](HWND w) { Click(w, 40, 20); }},
      {"Space", OnNotify("click", "one"), "one",
       [](HWND w) {
         Focus(w, L"one");
         Type(w, WM_KEYDOWN, VK_SPACE);
         Type(w, WM_KEYUP, VK_SPACE);
       }},
      {"Return", OnNotify("click", "one"), "one",
       [](HWND w) {
         Focus(w, L"one");
         Type(w, WM_KEYDOWN, VK_RETURN);
         Type(w, WM_KEYUP, VK_RETURN);
       }},
      {"Tab", OnNotify("setfocus", "two"), "two", [](HWND w) { Focus(w, L"one"); Type(w, WM_KEYDOWN, VK_TAB); }},
      {"setfocus", OnNotify("setfocus", "two"), "two", [](HWND w) { Click(w, 120, 20); }},
      {"killfocus, left press", OnNotify("killfocus", "one"), "two", [](HWND w) { Click(w, 120, 20); }},
      {"killfocus, right press", OnNotify("killfocus", "one"), "two",
       [](HWND w) { Click(w, 120, 20, WM_RBUTTONDOWN, WM_RBUTTONUP); }},
      {"killfocus, middle press", OnNotify("killfocus", "one"), "two",
       [](HWND w) { Click(w, 120, 20, WM_MBUTTONDOWN, WM_MBUTTONUP); }},
      {"killfocus, focus needed", OnNotify("killfocus", "one"), "two",
       [](HWND w) {
         // UpdateWindow forces a synchronous paint before the steps end; "one" has held no focus
         // set here beforehand.
         CPaintManagerUI* manager = ManagerOf(w);
         manager->SetFocusNeeded(manager->FindControl(L"two"));
         ::UpdateWindow(w);
       }},
      {"right button down", OnEventOf("two", EventRightButtonDown), "two",
       [](HWND w) { Click(w, 120, 20, WM_RBUTTONDOWN, WM_RBUTTONUP); }},
      {"right button up", OnEventOf("two", EventRightButtonUp), "two",
       [](HWND w) { Click(w, 120, 20, WM_RBUTTONDOWN, WM_RBUTTONUP); }},
      {"middle button down", OnEventOf("two", EventMiddleButtonDown), "two",
       [](HWND w) { Click(w, 120, 20, WM_MBUTTONDOWN, WM_MBUTTONUP); }},
      {"double click", OnEventOf("two", EventDoubleClick), "two",
       [](HWND w) { Click(w, 120, 20, WM_LBUTTONDBLCLK, WM_LBUTTONUP); }},
      {"key down", OnEventOf("one", EventKeyDown), "one", [](HWND w) { Focus(w, L"one"); Type(w, WM_KEYDOWN, 'A'); }},
      {"key up", OnEventOf("one", EventKeyUp), "one",
       [](HWND w) {
         Focus(w, L"one");
         Type(w, WM_KEYDOWN, 'A');
         Type(w, WM_KEYUP, 'A');
       }},
      {"wheel", OnEventOf("tall", EventScrollWheel), "tall",
       [](HWND w) { Send(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(100, 80)); }},
      {"scroll by the wheel", OnNotify("scroll", "list"), "list",
       [](HWND w) { Send(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(100, 80)); }},
      {"scroll bar button", OnNotify("scroll", "list"), "list", [](HWND w) { Click(w, 395, 115); }},
      {"mouse enter", OnEventOf("two", EventMouseEnter), "two", [](HWND w) { Send(w, WM_MOUSEMOVE, 0, MAKELPARAM(120, 20)); }},
      {"mouse leave", OnEventOf("one", EventMouseLeave), "one",
       [](HWND w) {
         Send(w, WM_MOUSEMOVE, 0, MAKELPARAM(40, 20));
         Send(w, WM_MOUSEMOVE, 0, MAKELPARAM(120, 20));
       }},
      {"hover", OnEventOf("two", EventMouseHover), "two",
       [](HWND w) {
         Send(w, WM_MOUSEMOVE, 0, MAKELPARAM(120, 20));
         Send(w, WM_MOUSEHOVER, 0, MAKELPARAM(120, 20));
       }},
      {"timer", OnNotify("timer", "one"), "one",
       [](HWND w) {
         CPaintManagerUI* manager = ManagerOf(w);
         manager->SetTimer(manager->FindControl(L"one"), 7, 10);
         // Waits at most 200 × 5 ms, about one second, for the 10 ms timer. It stops as soon as
         // the handler has fired.
         for (int i = 0; i < 200 && g_fired == 0; ++i) {
           ::Sleep(5);
           HostWindow::Pump();
         }
       }},
      {"window size event", OnEventOf("one", EventWindowSize), "one",
       [](HWND w) { ::SetWindowPos(w, nullptr, 0, 0, 420, 210, SWP_NOMOVE | SWP_NOZORDER); }},
      {"windowinit", OnNotify("windowinit", ""), "one", [](HWND) {}},
      {"windowsize", OnNotify("windowsize", ""), "one",
       [](HWND w) {
         ::SetWindowPos(w, nullptr, 0, 0, 420, 210, SWP_NOMOVE | SWP_NOZORDER);
         ::UpdateWindow(w);
         HostWindow::Pump();
       }},
      {"queued notification", OnNotify("later", "one"), "one",
       [](HWND w) {
         CPaintManagerUI* manager = ManagerOf(w);
         // The last argument queues the notification instead of delivering it at once, so it is
         // the Pump that delivers it.
         manager->SendNotify(manager->FindControl(L"one"), L"later", 0, 0, true);
         HostWindow::Pump();
       }},
      {"option of a group", OnNotify("selectchanged", "opt1"), "opt1", [](HWND w) { Click(w, 190, 20); }},
      {"rich edit click", OnNotify("click", "edit"), "edit", [](HWND w) { Click(w, 330, 20); }},
      {"rich edit text change", OnNotify("textchanged", "edit"), "edit",
       [](HWND w) {
         Click(w, 330, 20);
         Type(w, WM_CHAR, 'x');
       }},
      {"rich edit Return", OnNotify("return", "edit"), "edit",
       [](HWND w) {
         Click(w, 330, 20);
         Type(w, WM_KEYDOWN, VK_RETURN);
       }},
      {"minimise button", On(Trigger::MinimizedSize), "windowminbtn", [](HWND w) { Click(w, 390, 20); }},
      {"Escape in the pre-translation", On(Trigger::DefaultKey), "one", [](HWND w) { Type(w, WM_KEYDOWN, VK_ESCAPE); }},
      {"InitWindow", On(Trigger::InitWindow), "one", [](HWND) {}},
      {"OnCreate returning -1", On(Trigger::CreateFails), "", [](HWND) {}},
  };
}

// What a live window goes through after a control was removed: every pointer the manager kept to
// it must be gone.
void UseTheWindow(HWND w)
{
  // Moves over, hovers and clicks each column of the top row in turn, including the place where
  // the removed control was.
  for (int x : {40, 120, 190, 330, 395}) {
    Send(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, 20));
    Send(w, WM_MOUSEHOVER, 0, MAKELPARAM(x, 20));
    Click(w, x, 20);
    Click(w, x, 20, WM_MBUTTONDOWN, WM_MBUTTONUP);  // the right button opens the edit field's menu
  }
  // The same wheel turn over the list as the wheel cases use.
  Send(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(100, 80));
  Type(w, WM_KEYDOWN, VK_TAB);
  Type(w, WM_KEYDOWN, VK_SPACE);
  Type(w, WM_KEYUP, VK_SPACE);
  ::SetWindowPos(w, nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
  ::InvalidateRect(w, nullptr, FALSE);
  ::UpdateWindow(w);
  // WM_CLOSE closes the window, which deletes the frame through OnFinalMessage.
  Send(w, WM_MOUSELEAVE);
  Send(w, WM_CLOSE);
  HostWindow::Pump();
}

}  // namespace

TEST(HandlerClosesWindow, EveryKindOfHandlerMayDestroyTheWindowOrRemoveTheControl)
{
  for (const Case& c : Cases()) {
    for (Action action : {Action::DestroyWindow, Action::RemoveControl}) {
      // Cases with an empty target have no removing variant.
      if (action == Action::RemoveControl && c.target[0] == '\0') continue;
      const char* what = action == Action::DestroyWindow ? "destroys the window" : "removes the control";
      SCOPED_TRACE(std::string(c.name) + ": the handler " + what);
      g_fired = 0;
      g_deleted = 0;
      // Ownership passes to the window: OnFinalMessage deletes the object, so the test never
      // deletes it.
      auto* frame = new ClosingFrame(c.trigger, action, c.target);
      HWND w = frame->Create(nullptr, L"closing", WS_POPUP | WS_VISIBLE, 0, 0, 0, 400, 200);
      // A null handle is expected only when OnCreate fails. The checks below still run and must
      // find the handler fired and the object deleted.
      if (w != nullptr) {
        ::UpdateWindow(w);
        HostWindow::Pump();
        c.steps(w);
        HostWindow::Pump();
      }
      EXPECT_EQ(g_fired, 1) << "the handler never ran";
      // With a destroyed window or a failed create, no window may be left, and the object must
      // have been deleted exactly once.
      if (action == Action::DestroyWindow || c.trigger.kind == Trigger::CreateFails) {
        EXPECT_FALSE(w != nullptr && ::IsWindow(w));
        EXPECT_EQ(g_deleted, 1) << "the window object was not deleted";
        continue;
      }
      // A removed control must leave a live window whose manager no longer finds it by name.
      ASSERT_TRUE(::IsWindow(w));
      CPaintManagerUI* manager = ManagerOf(w);
      ASSERT_NE(manager, nullptr);
      EXPECT_EQ(manager->FindControl(FromUtf8(c.target)), nullptr);
      UseTheWindow(w);
      // Destroys the window in case the WM_CLOSE in UseTheWindow did not. The pump then lets the
      // final message delete the frame.
      if (::IsWindow(w)) ::DestroyWindow(w);
      HostWindow::Pump();
      EXPECT_EQ(g_deleted, 1);
    }
  }
}
