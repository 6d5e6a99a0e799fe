/*
 * Drives simulated mouse and keyboard input through the testutil helpers and checks, from the
 * shared message log, which window got each message, in what order and with what coordinates and
 * flags: hit testing, capture, move coalescing, hover and leave tracking, activation, double
 * clicks, focus and key translation, caption dragging and the caret. InputTest calls Reset around
 * each test and parks the pointer before every test. A test builds windows with Make, injects
 * input, runs Pump to deliver the queue, then filters Log by window and message. Handlers() lets a
 * test replace a window's reply to a message.
 */
#include <gtest/gtest.h>

#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

class InputTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Reset();
    // The point lies outside every window the tests create, so no test starts with the pointer
    // over one; the Pump and the clear drop the messages this move causes.
    MoveTo(1900, 1070);
    Pump();
    Log().clear();
  }
  void TearDown() override { Reset(); }

  // Keeps, in logged order, one window's messages in the mouse range plus hover and leave.
  std::vector<Logged> MouseMessages(HWND hwnd)
  {
    std::vector<Logged> out;
    for (const Logged& e : Log())
      if (e.hwnd == hwnd && ((e.message >= WM_MOUSEFIRST && e.message <= WM_MOUSELAST) || e.message == WM_MOUSEHOVER ||
                             e.message == WM_MOUSELEAVE))
        out.push_back(e);
    return out;
  }
};

TEST_F(InputTest, ClicksReachTheWindowUnderThePointInClientCoordinates)
{
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {50, 40, 150, 90}, top);
  HWND disabled = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, {200, 40, 250, 90}, top);
  HWND above = Make(WS_POPUP | WS_VISIBLE, {350, 250, 450, 350});
  struct Case {
    POINT screen;
    HWND target;
    POINT client;
  };
  // Worked example: the child sits at client (50,40) of top, so screen (160,150) is child (10,10);
  // the disabled child spans screen x 300..350, so (310,150) reaches top at (210,50).
  const Case cases[] = {
      {{360, 260}, above, {10, 10}},   // the window in front wins where they overlap
      {{160, 150}, child, {10, 10}},   // inside the child
      {{110, 110}, top, {10, 10}},     // the parent's own area
      {{310, 150}, top, {210, 50}},    // a disabled child passes input to its parent
      {{360, 260}, top, {260, 160}},   // clicking the parent brought it to the front
      {{1000, 900}, nullptr, {0, 0}},  // no window at all
  };
  // The order of the cases matters: the click on the child activates top and raises it over above,
  // so the last click at (360,260) lands on top at (260,160).
  for (const Case& c : cases) {
    Log().clear();
    Click(c.screen.x, c.screen.y);
    Pump();
    auto downs = Find(WM_LBUTTONDOWN);
    if (c.target == nullptr) {
      EXPECT_TRUE(downs.empty());
      continue;
    }
    ASSERT_EQ(downs.size(), 1u) << c.screen.x << "," << c.screen.y;
    EXPECT_EQ(downs[0].hwnd, c.target);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), c.client.x);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), c.client.y);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
  }
  EXPECT_TRUE(MouseMessages(disabled).empty());
}

TEST_F(InputTest, CaptureKeepsTheMouseWhileTheButtonIsDown)
{
  HWND a = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND b = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  // The handler returns false, so default handling and logging still happen.
  Handlers()[a] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_LBUTTONDOWN)
      SetCapture(h);
    if (m == WM_LBUTTONUP)
      ReleaseCapture();
    return false;
  };
  Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, 50, 50);
  Pump();
  EXPECT_EQ(GetCapture(), a);
  Log().clear();
  // While captured, the move over b still goes to a; a sits at the origin, so its client x is the
  // screen x, 250.
  MoveTo(250, 60);
  Mouse(MOUSEEVENTF_LEFTUP, 250, 60);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(MessagesOf(a, {WM_CAPTURECHANGED}).size(), 1u);
  auto moves = MouseMessages(a);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 250) << "outside the window, still in its client coordinates";
  EXPECT_EQ(moves[1].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_TRUE(MouseMessages(b).empty());
  MoveTo(251, 60);
  Pump();
  // After release the move reaches b at 251 - 200 = 51.
  ASSERT_EQ(MouseMessages(b).size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(MouseMessages(b)[0].lParam), 51);
}

TEST_F(InputTest, MouseMovesCoalesce)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // Ten moves queued before one Pump give a single WM_MOUSEMOVE at the last x, 19.
  for (int x = 10; x < 20; ++x)
    MoveTo(x, 10);
  Pump();
  auto moves = MouseMessages(hwnd);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 19);
}

TEST_F(InputTest, HoverAndLeaveTracking)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  MoveTo(30, 40);
  Pump();
  // Ask for hover after 20 ms and for the leave.
  TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, hwnd, 20};
  ASSERT_TRUE(TrackMouseEvent(&track));
  Log().clear();
  MSG msg;
  // Blocks in GetMessage until the hover arrives; its lParam is the client point (30,40), the same
  // as screen since the window is at the origin.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageW(&msg);
    if (msg.message == WM_MOUSEHOVER)
      break;
  }
  auto hovers = Find(WM_MOUSEHOVER);
  ASSERT_EQ(hovers.size(), 1u);
  EXPECT_EQ(hovers[0].lParam, MAKELPARAM(30, 40));
  // Hover is reported once; leave is still tracked.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  MoveTo(500, 500);
  Pump();
  EXPECT_EQ(Find(WM_MOUSELEAVE).size(), 1u);
  // Re-entering does not restart leave tracking, so the second exit adds no leave.
  MoveTo(30, 40);
  MoveTo(500, 500);
  Pump();
  EXPECT_EQ(Find(WM_MOUSELEAVE).size(), 1u) << "leave tracking ends with the leave";

  // Asking for leave tracking while the pointer is already outside reports the leave at once.
  TrackMouseEvent(&track);
  Pump();
  EXPECT_EQ(Find(WM_MOUSELEAVE).size(), 2u);
}

TEST_F(InputTest, HoverIsOnlyForAPointerThatStaysOverTheWindow)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND other = Make(WS_POPUP | WS_VISIBLE, {300, 0, 400, 100});
  struct Case {
    const char* what;
    DWORD flags;
    void (*before)(HWND hwnd);  // before asking for tracking
    void (*after)(HWND hwnd);   // after asking, before the hover time has passed
    size_t leaves;
  };
  const Case cases[] = {
      {"asked while outside", TME_HOVER, [](HWND) { MoveTo(500, 500); }, [](HWND) {}, 0},
      {"asked while outside, with leave", TME_HOVER | TME_LEAVE, [](HWND) { MoveTo(500, 500); }, [](HWND) {}, 1},
      {"left before the time", TME_HOVER, [](HWND) { MoveTo(30, 40); }, [](HWND) { MoveTo(500, 500); }, 0},
      {"moved onto another window", TME_HOVER, [](HWND) { MoveTo(30, 40); }, [](HWND) { MoveTo(350, 50); }, 0},
      {"window moved away", TME_HOVER | TME_LEAVE, [](HWND) { MoveTo(30, 40); },
       [](HWND h) { SetWindowPos(h, nullptr, 600, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }, 1},
  };
  for (const Case& c : cases) {
    // Each case first puts the window back at the origin, since the last case moves it away.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    c.before(hwnd);
    Pump();
    Log().clear();
    TRACKMOUSEEVENT track{sizeof track, c.flags, hwnd, 20};
    ASSERT_TRUE(TrackMouseEvent(&track)) << c.what;
    c.after(hwnd);
    // Several hover times pass with the message loop running.
    for (int i = 0; i < 4; ++i) {
      // Four 20 ms waits give four hover times for a hover to appear.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      Pump();
    }
    EXPECT_TRUE(Find(WM_MOUSEHOVER).empty()) << c.what;
    EXPECT_EQ(MessagesOf(hwnd, {WM_MOUSELEAVE}).size(), c.leaves) << c.what;
    // TME_QUERY reports the current tracking; in every case hover tracking has ended.
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.dwFlags & TME_HOVER, 0u) << c.what;
  }
  EXPECT_TRUE(MessagesOf(other, {WM_MOUSEHOVER, WM_MOUSELEAVE}).empty());
}

TEST_F(InputTest, AClickThatActivatesSaysSo)
{
  HWND first = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND second = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  // Collects the low word of each WM_ACTIVATE wParam sent to one window.
  auto states = [](HWND h) {
    std::vector<WORD> out;
    for (const Logged& e : Find(WM_ACTIVATE))
      if (e.hwnd == h)
        out.push_back(LOWORD(e.wParam));
    return out;
  };
  Log().clear();
  Click(50, 50);
  Pump();
  // A click gives WA_CLICKACTIVE; second, created last and so active before the click, gets
  // WA_INACTIVE.
  EXPECT_EQ(states(first), std::vector<WORD>{WA_CLICKACTIVE});
  EXPECT_EQ(states(second), std::vector<WORD>{WA_INACTIVE});
  Log().clear();
  SetActiveWindow(second);
  // No Pump: SetActiveWindow reports WA_ACTIVE before it returns.
  EXPECT_EQ(states(second), std::vector<WORD>{WA_ACTIVE});
}

TEST_F(InputTest, DoubleClicks)
{
  struct Case {
    const wchar_t* cls;
    DWORD secondTime;
    int secondX;
    UINT expected;
  };
  // The first click is at base + 1000, so 1100 is a 100 ms gap and 1700 a 700 ms gap, and x 40 is
  // 20 pixels from the first click.
  const Case cases[] = {
      {kDblClass, 1100, 20, WM_LBUTTONDBLCLK},  // quick and close
      {kDblClass, 1700, 20, WM_LBUTTONDOWN},    // too slow
      {kDblClass, 1100, 40, WM_LBUTTONDOWN},    // too far
      {kClass, 1100, 20, WM_LBUTTONDOWN},       // class without CS_DBLCLKS
  };
  DWORD base = 100000;
  for (const Case& c : cases) {
    Reset();
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, nullptr, 0, c.cls);
    // Advancing base by 10000 keeps each case's clicks far in time from the last case's.
    base += 10000;
    Click(20, 20, base + 1000);
    Click(c.secondX, 20, base + c.secondTime);
    Pump();
    auto messages = MessagesOf(hwnd, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(messages[1], c.expected) << c.secondTime << " " << c.secondX;
  }
}

TEST_F(InputTest, KeyboardGoesToTheFocusAndTranslatesToCharacters)
{
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND edit = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 20}, top);
  SetFocus(edit);
  Log().clear();
  // 'A' without Shift gives 'a'; with Shift held, 'B' and '1' give 'B' and '!', and Return gives
  // '\r'.
  Type('A');
  Key(VK_SHIFT);
  Type('B');
  Type('1');
  Key(VK_SHIFT, true);
  Type(VK_RETURN);
  INPUT unicode{};
  unicode.type = INPUT_KEYBOARD;
  // With KEYEVENTF_UNICODE the character travels in wScan and no virtual key is used.
  unicode.ki.wScan = 0x4E2D;
  unicode.ki.dwFlags = KEYEVENTF_UNICODE;
  SendInput(1, &unicode, sizeof unicode);
  Pump();
  std::wstring typed;
  for (const Logged& e : Find(WM_CHAR)) {
    EXPECT_EQ(e.hwnd, edit);
    typed += static_cast<wchar_t>(e.wParam);
  }
  EXPECT_EQ(typed, std::wstring(L"aB!\r") + wchar_t(0x4E2D));
  auto downs = Find(WM_KEYDOWN);
  ASSERT_FALSE(downs.empty());
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(downs[0].hwnd, edit);
  // Bit 31 of lParam is clear for a key going down.
  EXPECT_FALSE(downs[0].lParam & (1u << 31));

  // The key state follows the messages as they are processed.
  Key(VK_CONTROL);
  // GetAsyncKeyState follows injected input at once; GetKeyState changes only when Pump processes
  // the key message.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "not yet processed";
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  Pump();
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  Key(VK_CONTROL, true);
  Pump();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);

  // A disabled window loses the focus and gets no keys.
  EnableWindow(edit, FALSE);
  // Disabling the focused window clears the focus.
  EXPECT_EQ(GetFocus(), nullptr);
  Log().clear();
  Type('C');
  Pump();
  EXPECT_TRUE(MessagesOf(edit, {WM_KEYDOWN, WM_CHAR}).empty());
}

TEST_F(InputTest, ClickActivatesAndSetsTheCursor)
{
  HWND first = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND second = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  // The window made last is the active one.
  ASSERT_EQ(GetActiveWindow(), second);
  // The cursor is cleared first, so the arrow after the click must have been set during the click.
  SetCursor(nullptr);
  Click(50, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  auto order = MessagesOf(first, {WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN});
  EXPECT_EQ(order, (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR}));
}

TEST_F(InputTest, CaptionPressDragsTheWindow)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
  // Reporting the whole window as caption makes a left press start a move.
  Handlers()[hwnd] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_NCHITTEST)
      return false;
    *r = HTCAPTION;
    return true;
  };
  Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, 150, 120);
  Pump();
  MoveTo(180, 160);
  Mouse(MOUSEEVENTF_LEFTUP, 180, 160);
  Pump();
  RECT r;
  GetWindowRect(hwnd, &r);
  // The drag goes from (150,120) to (180,160), an offset of (30,40), so left 100 becomes 130 and
  // top 100 becomes 140, and the width stays 200.
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 140);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(Find(WM_NCLBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Find(WM_EXITSIZEMOVE).size(), 1u);
}

TEST_F(InputTest, CaretState)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  ASSERT_TRUE(CreateCaret(hwnd, nullptr, 1, 14));
  EXPECT_TRUE(SetCaretPos(5, 6));
  EXPECT_TRUE(ShowCaret(hwnd));
  w32::CaretState state;
  ASSERT_TRUE(w32::GetCaretState(&state));
  EXPECT_EQ(state.hwnd, hwnd);
  EXPECT_EQ(state.position.x, 5);
  // After one ShowCaret the hide count is zero.
  EXPECT_EQ(state.hideCount, 0);
  EXPECT_TRUE(HideCaret(hwnd));
  EXPECT_TRUE(DestroyCaret());
  // After DestroyCaret there is no caret state to read.
  EXPECT_FALSE(w32::GetCaretState(&state));
}

}  // namespace
