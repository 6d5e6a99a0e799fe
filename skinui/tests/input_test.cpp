// Window messages turned into control events and notifications, step by step: each step is one
// synthetic message and the state after it is checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HostWindow.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// Records the events it receives by name and answers a click like a push button: pressed on
// button-down, "click" on a button-up inside itself.
class ProbeControl : public CControlUI {
public:
  explicit ProbeControl(std::vector<std::string>* log) : m_log(log) {}
  UINT GetControlFlags() const override { return FlagTabStop | FlagSetCursor; }
  // Every event is logged before it is acted on, then passed to CControlUI::DoEvent so the default
  // handling still runs. A click needs both a button-down first and a button-up inside m_rcItem.
  // The pressed state is cleared on every button-up. For example, down at (10,10) on "a" and up at
  // (150,10) falls outside a's 0..100 rectangle, so no click is sent.
  void DoEvent(TEventUI& event) override
  {
    m_log->push_back(ToUtf8(GetName()) + ":" + KindName(event.kind));
    if (event.kind == EventButtonDown) m_pressed = true;
    if (event.kind == EventButtonUp) {
      const bool inside = ::PtInRect(&m_rcItem, event.mousePoint) != FALSE;
      // SendNotify is called from inside DoEvent, so a notifier runs while the event is still
      // being handled; the last two tests rely on this when their handlers delete a parent or the
      // window.
      if (m_pressed && inside && m_pManager != nullptr) m_pManager->SendNotify(this, UINotify::Click);
      m_pressed = false;
    }
    // The raw wParam is kept so the wheel test can read the low word that reaches the control.
    if (event.kind == EventScrollWheel) lastWheel = event.wParam;
    CControlUI::DoEvent(event);
  }
  // Kinds not listed come out as their number, so an unexpected event still shows up in a failed
  // comparison.
  static std::string KindName(int kind)
  {
    switch (kind) {
      case EventMouseMove: return "move";
      case EventMouseLeave: return "leave";
      case EventMouseEnter: return "enter";
      case EventMouseHover: return "hover";
      case EventButtonDown: return "down";
      case EventButtonUp: return "up";
      case EventDoubleClick: return "dblclick";
      case EventScrollWheel: return "wheel";
      case EventSetFocus: return "setfocus";
      case EventKillFocus: return "killfocus";
      case EventKeyDown: return "keydown";
      case EventKeyUp: return "keyup";
      case EventChar: return "char";
      case EventTimer: return "timer";
      case EventSetCursor: return "setcursor";
      case EventWindowSize: return "size";
      default: return std::to_string(kind);
    }
  }
  WPARAM lastWheel = 0;

private:
  // Not owned: it points at the fixture's events vector, which every probe made by the fixture
  // writes into.
  std::vector<std::string>* m_log;
  bool m_pressed = false;
};

// Records each notification as "type:sender", with "null" when the sender is gone. The record is
// pushed before onNotify runs, so it survives a handler that tears things down.
class NotifyLog : public INotifyUI {
public:
  void Notify(TNotifyUI& msg) override
  {
    entries.push_back(ToUtf8(msg.type) + ":" + (msg.sender ? ToUtf8(msg.sender->GetName()) : std::string("null")));
    if (onNotify) onNotify(msg);
  }
  std::vector<std::string> entries;
  std::function<void(TNotifyUI&)> onNotify;
};

// Two probes side by side: "a" at 0..100, "b" at 100..200, 50 high.
class InputTest : public ::testing::Test {
protected:
  // The layout is built, attached and painted before any message is sent, so hit tests see "a" at
  // 0..100 and "b" at 100..200. Focus and both logs are then cleared, so each test sees only what
  // its own messages cause.
  void SetUp() override
  {
    auto* root = new CHorizontalLayoutUI;
    root->SetName(L"root");
    a = new ProbeControl(&events);
    a->SetName(L"a");
    a->SetFixedWidth(100);
    b = new ProbeControl(&events);
    b->SetName(L"b");
    b->SetFixedWidth(100);
    root->Add(a);
    root->Add(b);
    root->Add(new CControlUI);  // filler at 200..
    manager().AttachDialog(root);
    manager().AddNotifier(&notes);
    host.Paint();
    manager().SetFocus(nullptr);  // the first paint focused "a"; the steps below start without focus
    events.clear();
    notes.entries.clear();
  }
  CPaintManagerUI& manager() { return host.Manager(); }
  // Mouse messages carry client coordinates with x in the low word and y in the high word.
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
  // Swapping out the log leaves it empty, so the next check sees only events from later messages.
  std::vector<std::string> TakeEvents()
  {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
  }

  HostWindow host{400, 50};
  std::vector<std::string> events;
  NotifyLog notes;
  ProbeControl* a = nullptr;
  ProbeControl* b = nullptr;
};

using Events = std::vector<std::string>;

}  // namespace

// The first move gives "a" the hover. The button-down focuses "a" before it gets the down event
// and starts the capture. The up at (12,10) is still inside 0..100, so exactly one click follows
// the setfocus notification.
TEST_F(InputTest, ClickIsDownCaptureUpAndOneClick)
{
  host.Send(WM_MOUSEMOVE, 0, At(10, 10));
  EXPECT_EQ(TakeEvents(), (Events{"a:enter", "a:move"}));
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  EXPECT_EQ(TakeEvents(), (Events{"a:setfocus", "a:down"}));
  EXPECT_TRUE(manager().IsCaptured());
  EXPECT_EQ(manager().GetFocus(), a);
  host.Send(WM_LBUTTONUP, 0, At(12, 10));
  EXPECT_EQ(TakeEvents(), (Events{"a:up"}));
  EXPECT_FALSE(manager().IsCaptured());
  EXPECT_EQ(notes.entries, (Events{"setfocus:a", "click:a"}));
}

TEST_F(InputTest, PressMoveOffAndReleaseElsewhereGivesNoClick)
{
  host.Send(WM_MOUSEMOVE, 0, At(10, 10));
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  TakeEvents();
  host.Send(WM_MOUSEMOVE, MK_LBUTTON, At(150, 10));  // captured: no hover change, moves go to "a"
  EXPECT_EQ(TakeEvents(), (Events{"a:move"}));
  host.Send(WM_LBUTTONUP, 0, At(150, 10));
  EXPECT_EQ(TakeEvents(), (Events{"a:up"}));
  host.Send(WM_MOUSEMOVE, 0, At(151, 10));  // released: hover catches up
  EXPECT_EQ(TakeEvents(), (Events{"a:leave", "b:enter", "b:move"}));
  // The release at x=150 is outside "a", so only the focus notification was sent.
  EXPECT_EQ(notes.entries, (Events{"setfocus:a"}));
}

// "b" is on the mouse-leave-needed list, so it gets a leave first even though it was never
// hovered. Then "a", the hovered control, gets its leave, and only after both does "b" receive
// enter and move.
TEST_F(InputTest, HoverLeaveReachesTheMouseLeaveNeededListFirst)
{
  manager().AddMouseLeaveNeeded(b);
  host.Send(WM_MOUSEMOVE, 0, At(10, 10));
  TakeEvents();
  host.Send(WM_MOUSEMOVE, 0, At(120, 10));
  EXPECT_EQ(TakeEvents(), (Events{"b:leave", "a:leave", "b:enter", "b:move"}));
  host.Send(WM_MOUSEMOVE, 0, At(120, 10));  // not moved: only the move event
  EXPECT_EQ(TakeEvents(), (Events{"b:move"}));
}

TEST_F(InputTest, LeavingTheWindowEndsTheHover)
{
  host.Send(WM_MOUSEMOVE, 0, At(10, 10));
  TakeEvents();
  ::SetCursorPos(1000, 1000);  // the pointer is elsewhere now
  host.Send(WM_MOUSELEAVE);
  EXPECT_EQ(TakeEvents(), (Events{"a:leave"}));
}

// The wheel message carries screen coordinates, hence ClientToScreen. A negative delta reaches the
// control with low word 1 and a positive one with low word 0. The wheel event is delivered before
// the hover catches up with enter and move.
TEST_F(InputTest, WheelLowWordTellsTheDirectionAndHoverFollows)
{
  POINT screen = {10, 10};
  ::ClientToScreen(host.Hwnd(), &screen);
  host.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(a->lastWheel, MAKEWPARAM(1, static_cast<WORD>(-WHEEL_DELTA)));
  EXPECT_EQ(TakeEvents(), (Events{"a:wheel", "a:enter", "a:move"}));
  host.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(LOWORD(a->lastWheel), 0);
}

// There is no move before the press, so no hover exists. The second move at x=150 is over "b", yet
// both moves go to the pressed, drag-enabled "a".
TEST_F(InputTest, ADragEnabledControlGetsItsMovesWhilePressed)
{
  a->SetDragEnable(true);
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  TakeEvents();
  host.Send(WM_MOUSEMOVE, MK_LBUTTON, At(30, 12));
  host.Send(WM_MOUSEMOVE, MK_LBUTTON, At(150, 12));
  EXPECT_EQ(TakeEvents(), (Events{"a:move", "a:move"}));
  host.Send(WM_LBUTTONUP, 0, At(150, 12));
  EXPECT_EQ(TakeEvents(), (Events{"a:up"}));
}

// A double click starts the capture like a button-down, but focus stays null as SetUp left it.
TEST_F(InputTest, DoubleClickCapturesWithoutFocus)
{
  host.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(110, 10));
  EXPECT_EQ(TakeEvents(), (Events{"b:dblclick"}));
  EXPECT_TRUE(manager().IsCaptured());
  EXPECT_EQ(manager().GetFocus(), nullptr);
  host.Send(WM_LBUTTONUP, 0, At(110, 10));
  EXPECT_EQ(TakeEvents(), (Events{"b:up"}));
}

TEST_F(InputTest, KeysGoToTheFocusAndKeyUpToTheKeyDownControl)
{
  manager().SetFocus(a);
  TakeEvents();
  host.Send(WM_KEYDOWN, 'X', 0);
  host.Send(WM_CHAR, 'x', 0);
  manager().SetFocus(b);
  host.Send(WM_KEYUP, 'X', 0);
  // The key-up goes to "a", which took the key-down, even though focus moved to "b" in between.
  EXPECT_EQ(TakeEvents(), (Events{"a:keydown", "a:char", "a:killfocus", "b:setfocus", "a:keyup"}));
}

// Two queued notifications post one WM_APP + 1 message to the window. The loop removes and
// dispatches only that message, counting it, and that single dispatch delivers both in the order
// they were sent.
TEST_F(InputTest, QueuedNotificationsShareOnePostedMessage)
{
  manager().SendNotify(a, L"first", 0, 0, true);
  manager().SendNotify(b, L"second", 0, 0, true);
  EXPECT_TRUE(notes.entries.empty());
  MSG msg;
  int posted = 0;
  while (::PeekMessageW(&msg, host.Hwnd(), WM_APP + 1, WM_APP + 1, PM_REMOVE)) {
    ++posted;
    ::DispatchMessageW(&msg);
  }
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(notes.entries, (Events{"first:a", "second:b"}));
}

// With delayed destroy off, Remove deletes "b" before the queue is pumped, so the queued
// notification must come out with a null sender.
TEST_F(InputTest, AQueuedNotificationOfADeletedSenderArrivesWithoutSender)
{
  manager().SendNotify(b, L"late", 0, 0, true);
  auto* root = static_cast<CContainerUI*>(manager().GetRoot()->GetInterface(L"Container"));
  root->SetDelayedDestroy(false);
  root->Remove(b);
  b = nullptr;
  HostWindow::Pump();
  ASSERT_FALSE(notes.entries.empty());
  EXPECT_EQ(notes.entries.front(), "late:null");
}

// join runs before Pump, so all 100 notifications are queued off the window thread and then
// delivered on it.
TEST_F(InputTest, NotificationsFromAnotherThreadArriveOnTheWindowThread)
{
  std::thread worker([this] {
    for (int i = 0; i < 100; ++i) manager().SendNotify(a, L"tick", static_cast<WPARAM>(i), 0, true);
  });
  worker.join();
  HostWindow::Pump();
  ASSERT_EQ(notes.entries.size(), 100u);
}

// The filler at index 2 is replaced by a panel at 200..300 holding "inner", and a paint lays it
// out. The click at x=250 hits "inner", whose handler removes the panel while the click is still
// running. The later move and paint must not reach the removed controls.
TEST_F(InputTest, AClickHandlerMayDeleteTheClickedControlsParent)
{
  auto* root = static_cast<CContainerUI*>(manager().GetRoot()->GetInterface(L"Container"));
  auto* panel = new CVerticalLayoutUI;
  panel->SetFixedWidth(100);
  auto* inner = new ProbeControl(&events);
  inner->SetName(L"inner");
  panel->Add(inner);
  root->RemoveAt(2);
  root->Add(panel);
  host.Paint();
  notes.onNotify = [root, panel](TNotifyUI& msg) {
    if (msg.type == UINotify::Click) root->Remove(panel);
  };
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(250, 10));
  host.Send(WM_LBUTTONUP, 0, At(250, 10));
  HostWindow::Pump();
  EXPECT_EQ(root->GetCount(), 2);
  host.Send(WM_MOUSEMOVE, 0, At(250, 10));
  host.Paint();
}

// The window is destroyed inside the button-up handling; the pump afterwards drains whatever is
// still queued for it.
TEST_F(InputTest, AClickHandlerMayDestroyTheWindow)
{
  notes.onNotify = [this](TNotifyUI& msg) {
    if (msg.type == UINotify::Click) ::DestroyWindow(host.Hwnd());
  };
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  host.Send(WM_LBUTTONUP, 0, At(10, 10));
  EXPECT_FALSE(::IsWindow(host.Hwnd()));
  HostWindow::Pump();
}

// The first paint sends windowinit and then windowsize; the resize and second paint send
// windowsize again but no second windowinit.
TEST_F(InputTest, FirstLayoutSendsWindowInitOnceBeforeWindowSize)
{
  HostWindow fresh(200, 100);
  NotifyLog log;
  fresh.Manager().AddNotifier(&log);
  fresh.Manager().AttachDialog(new CVerticalLayoutUI);
  fresh.Paint();
  ::SetWindowPos(fresh.Hwnd(), nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
  fresh.Paint();
  EXPECT_EQ(log.entries, (Events{"windowinit:", "windowsize:", "windowsize:"}));
}

// With the pointer over "a", a client-area WM_SETCURSOR reaches the probe and returns TRUE. A
// caption hit test sends no event to any control.
TEST_F(InputTest, SetCursorGoesToControlsThatAskForIt)
{
  POINT screen = {10, 10};
  ::ClientToScreen(host.Hwnd(), &screen);
  ::SetCursorPos(screen.x, screen.y);
  LRESULT answer = host.Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(host.Hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(answer, TRUE);
  EXPECT_EQ(TakeEvents(), (Events{"a:setcursor"}));
  host.Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(host.Hwnd()), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
  EXPECT_TRUE(TakeEvents().empty());
}
