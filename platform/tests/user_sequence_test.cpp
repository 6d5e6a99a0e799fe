// The order of the messages around destroying, showing, enabling and sizing windows, and around
// child windows (WM_PARENTNOTIFY), checked against tables of expected sequences.
#include <gtest/gtest.h>

#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

using Sequence = std::vector<std::pair<HWND, UINT>>;

// Reset runs both before and after each test, so whatever testutil's Reset clears does not carry
// from one test into the next.
class SequenceTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // The logged messages among `interesting`, with the window each went to.
  static Sequence Seen(const std::vector<UINT>& interesting)
  {
    // Walks the log in the order it was recorded and keeps the entries whose message is listed.
    // The result follows the log's order, not the order of `interesting`. For example, a log of {A
    // WM_SIZE, B WM_MOVE, A WM_PAINT} filtered by {WM_PAINT, WM_SIZE} gives {A WM_SIZE}, {A
    // WM_PAINT}. A message listed twice in `interesting` would appear twice.
    Sequence out;
    for (const Logged& e : Log())
      for (UINT m : interesting)
        if (e.message == m)
          out.emplace_back(e.hwnd, m);
    return out;
  }
};

// What WM_WINDOWPOSCHANGED said, kept while the WINDOWPOS still exists.
std::vector<UINT>& ChangedFlags()
{
  // The vector is function-local static so the captureless handler lambdas can reach it. Entries
  // pile up across calls, so tests clear it before each step they measure.
  static std::vector<UINT> flags;
  return flags;
}

void RecordPosFlags(HWND hwnd)
{
  // This replaces any handler already set for hwnd. The lambda captures nothing, so it can only
  // record into the static vector. It returns false for every message, including the one it
  // records.
  Handlers()[hwnd] = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_WINDOWPOSCHANGED)
      ChangedFlags().push_back(reinterpret_cast<WINDOWPOS*>(l)->flags);
    return false;
  };
}

// Destroying the top window must drop everything queued for it and for its child, including the
// message posted from its own WM_DESTROY. The other window's posted message must be left.
TEST_F(SequenceTest, DestroyedWindowsTakeTheirQueuedMessagesAlong)
{
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, top);
  HWND other = Make(WS_POPUP, {200, 0, 300, 100});
  // Pump first so that messages from creation are no longer queued and do not show up in `left`.
  Pump();
  // A message the window posts to itself while it is being destroyed goes too.
  Handlers()[top] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_DESTROY)
      PostMessageW(h, WM_USER + 51, 0, 0);
    return false;
  };
  PostMessageW(top, WM_USER + 50, 0, 0);
  PostMessageW(child, WM_USER + 50, 0, 0);
  PostMessageW(other, WM_USER + 50, 0, 0);
  // The point 20,20 lies inside the child, which covers 10..50 of a top window placed at 0,0.
  Click(20, 20);  // queued input for the child
  ASSERT_TRUE(DestroyWindow(top));
  Log().clear();
  std::vector<std::pair<HWND, UINT>> left;
  MSG msg;
  // PM_REMOVE with a null window takes every remaining message of the thread without dispatching
  // it. So `left` is exactly what was still queued.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    left.emplace_back(msg.hwnd, msg.message);
  EXPECT_EQ(left, (Sequence{{other, WM_USER + 50}}));
}

TEST_F(SequenceTest, DestroyingAVisibleWindowHidesItFirst)
{
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, top, 0);
  // Setting the ID after creation is what puts 7 into the high word of the WM_PARENTNOTIFY wParam
  // checked below.
  SetWindowLongPtrW(child, GWLP_ID, 7);
  RecordPosFlags(child);
  Log().clear();
  ChangedFlags().clear();
  ASSERT_TRUE(DestroyWindow(child));
  const std::vector<UINT> interesting = {WM_PARENTNOTIFY, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                         WM_DESTROY, WM_NCDESTROY};
  // A child tells its parent first and hears WM_SHOWWINDOW; a top-level window only hides.
  EXPECT_EQ(Seen(interesting), (Sequence{{top, WM_PARENTNOTIFY},
                                         {child, WM_SHOWWINDOW},
                                         {child, WM_WINDOWPOSCHANGING},
                                         {child, WM_WINDOWPOSCHANGED},
                                         {child, WM_DESTROY},
                                         {child, WM_NCDESTROY}}));
  auto notify = Find(WM_PARENTNOTIFY);
  ASSERT_EQ(notify.size(), 1u);
  // MAKEWPARAM puts WM_DESTROY in the low word and the child's ID, 7, in the high word. The lParam
  // carries the child's handle.
  EXPECT_EQ(notify[0].wParam, MAKEWPARAM(WM_DESTROY, 7));
  EXPECT_EQ(notify[0].lParam, reinterpret_cast<LPARAM>(child));
  ASSERT_EQ(ChangedFlags().size(), 1u);
  EXPECT_TRUE(ChangedFlags()[0] & SWP_HIDEWINDOW);

  // The child is gone now, so destroying the top window expects no WM_PARENTNOTIFY and no
  // WM_SHOWWINDOW, only the hide and the two destroy messages.
  RecordPosFlags(top);
  Log().clear();
  ChangedFlags().clear();
  ASSERT_TRUE(DestroyWindow(top));
  EXPECT_EQ(Seen(interesting), (Sequence{{top, WM_WINDOWPOSCHANGING},
                                         {top, WM_WINDOWPOSCHANGED},
                                         {top, WM_DESTROY},
                                         {top, WM_NCDESTROY}}));
  ASSERT_EQ(ChangedFlags().size(), 1u);
  EXPECT_TRUE(ChangedFlags()[0] & SWP_HIDEWINDOW);

  // A hidden window is destroyed without being hidden again.
  HWND hidden = Make(WS_POPUP, {0, 0, 10, 10});
  Log().clear();
  DestroyWindow(hidden);
  EXPECT_EQ(Seen(interesting), (Sequence{{hidden, WM_DESTROY}, {hidden, WM_NCDESTROY}}));
}

TEST_F(SequenceTest, ShowingAPopupActivatesItInsideTheShow)
{
  HWND popup = Make(WS_POPUP, {0, 0, 100, 100});
  RecordPosFlags(popup);
  Log().clear();
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(Seen({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED}),
            (Sequence{{popup, WM_SHOWWINDOW},
                      {popup, WM_WINDOWPOSCHANGING},
                      {popup, WM_NCACTIVATE},
                      {popup, WM_ACTIVATE},
                      {popup, WM_SETFOCUS},
                      {popup, WM_WINDOWPOSCHANGED}}));
  ASSERT_FALSE(ChangedFlags().empty());
  // back() is used because more than one WM_WINDOWPOSCHANGED may come. The last one is the one
  // that must report the show.
  EXPECT_TRUE(ChangedFlags().back() & SWP_SHOWWINDOW);

  // Shown without activation, it stays inactive.
  HWND quiet = Make(WS_POPUP, {200, 0, 300, 100});
  Log().clear();
  ShowWindow(quiet, SW_SHOWNA);
  EXPECT_TRUE(Seen({WM_ACTIVATE, WM_SETFOCUS}).empty());
  // The popup was activated by the earlier SW_SHOW. SW_SHOWNA must leave it active.
  EXPECT_EQ(GetActiveWindow(), popup);
}

TEST_F(SequenceTest, DisablingCancelsModeBeforeWmEnable)
{
  struct Case {
    BOOL enable;
    bool capturedAndFocused;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {FALSE, true, {WM_CANCELMODE, WM_CAPTURECHANGED, WM_KILLFOCUS, WM_ENABLE}},
      {FALSE, false, {WM_CANCELMODE, WM_ENABLE}},
      {TRUE, false, {WM_ENABLE}},
  };
  for (const Case& c : cases) {
    Reset();
    // For the enabling case the window starts disabled, so EnableWindow(TRUE) is a real change
    // that sends WM_ENABLE.
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE | (c.enable ? WS_DISABLED : 0), {0, 0, 100, 100});
    HWND other = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
    if (c.capturedAndFocused) {
      SetFocus(hwnd);
      SetCapture(hwnd);
    } else {
      // Focus goes to the other window here, so hwnd has no focus and no capture to lose; only
      // WM_CANCELMODE precedes WM_ENABLE.
      SetFocus(other);
    }
    Log().clear();
    EnableWindow(hwnd, c.enable);
    EXPECT_EQ(MessagesOf(hwnd, {WM_CANCELMODE, WM_CAPTURECHANGED, WM_KILLFOCUS, WM_ENABLE}), c.expected)
        << c.enable << c.capturedAndFocused;
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(IsWindowEnabled(hwnd), c.enable);
  }
}

TEST_F(SequenceTest, NcCalcSizeTellsTheOldWindowAndClientRectangles)
{
  // The variable is static so the captureless handler can write it. A nonzero wParam means lParam
  // points to NCCALCSIZE_PARAMS rather than a bare RECT.
  static NCCALCSIZE_PARAMS seen;
  auto remember = [](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    if (m == WM_NCCALCSIZE && w)
      seen = *reinterpret_cast<NCCALCSIZE_PARAMS*>(l);
    return false;
  };
  struct Case {
    bool child;
    RECT before;
    RECT after;
  };
  // Rectangles in the parent's client coordinates (the screen's for the top-level window); the
  // border is one pixel wide.
  for (Case c : {Case{false, {10, 20, 110, 70}, {30, 40, 230, 140}}, Case{true, {5, 6, 45, 36}, {8, 9, 68, 59}}}) {
    Reset();
    HWND parent = c.child ? Make(WS_POPUP | WS_VISIBLE, {300, 300, 500, 500}) : nullptr;
    HWND hwnd = Make((c.child ? WS_CHILD : WS_POPUP) | WS_VISIBLE | WS_BORDER, c.before, parent);
    Handlers()[hwnd] = remember;
    // Zeroing first means that a missing WM_NCCALCSIZE leaves empty rectangles and fails the
    // comparisons.
    seen = NCCALCSIZE_PARAMS{};
    SetWindowPos(hwnd, nullptr, c.after.left, c.after.top, c.after.right - c.after.left, c.after.bottom - c.after.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT oldClient{c.before.left + 1, c.before.top + 1, c.before.right - 1, c.before.bottom - 1};
    EXPECT_TRUE(EqualRect(&seen.rgrc[0], &c.after)) << c.child;
    EXPECT_TRUE(EqualRect(&seen.rgrc[1], &c.before)) << c.child;
    EXPECT_TRUE(EqualRect(&seen.rgrc[2], &oldClient)) << c.child;
  }
}

TEST_F(SequenceTest, ParentsHearOfChildrenComingGoingAndBeingClicked)
{
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  Log().clear();
  // CreateWindowExW is called directly so that the HMENU argument can carry the child ID 5, which
  // later appears in the high word of the notification.
  HWND child = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, top,
                               reinterpret_cast<HMENU>(5), nullptr, nullptr);
  // After the child's first WM_SIZE and WM_MOVE, before it is shown.
  EXPECT_EQ(Seen({WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY, WM_SHOWWINDOW}),
            (Sequence{{child, WM_CREATE},
                      {child, WM_SIZE},
                      {child, WM_MOVE},
                      {top, WM_PARENTNOTIFY},
                      {child, WM_SHOWWINDOW}}));
  ASSERT_EQ(Find(WM_PARENTNOTIFY).size(), 1u);
  EXPECT_EQ(Find(WM_PARENTNOTIFY)[0].wParam, MAKEWPARAM(WM_CREATE, 5));
  EXPECT_EQ(Find(WM_PARENTNOTIFY)[0].lParam, reinterpret_cast<LPARAM>(child));

  HWND grandchild = Make(WS_CHILD | WS_VISIBLE, {20, 20, 60, 60}, child);
  // Only the grandchild's creation should reach `child`. WS_EX_NOPARENTNOTIFY keeps `silent` from
  // announcing itself.
  HWND silent = Make(WS_CHILD | WS_VISIBLE, {100, 20, 140, 60}, child, WS_EX_NOPARENTNOTIFY);
  EXPECT_TRUE(MessagesOf(child, {WM_PARENTNOTIFY}).size() == 1u) << "only the grandchild announced itself";

  // A press is announced up the chain, to each in its own client coordinates, before the press
  // itself; a child with WS_EX_NOPARENTNOTIFY keeps quiet about its own presses.
  struct Case {
    POINT screen;
    HWND pressed;
    Sequence expected;
    std::vector<LPARAM> points;
  };
  // First case: the top window is at 100,100 and the child at 10,10 in it. Screen 135,135 is
  // therefore 35,35 for the top window and 25,25 for the child, nearest parent first. Second case:
  // `silent` spans screen x 210..250. Third case: 380,280 is 280,180 in the top window's client
  // area, outside the child's 10..210 by 10..160.
  const Case cases[] = {
      {{135, 135},
       grandchild,
       {{child, WM_PARENTNOTIFY}, {top, WM_PARENTNOTIFY}, {grandchild, WM_LBUTTONDOWN}},
       {MAKELPARAM(25, 25), MAKELPARAM(35, 35)}},
      {{215, 135}, silent, {{silent, WM_LBUTTONDOWN}}, {}},
      {{380, 280}, top, {{top, WM_LBUTTONDOWN}}, {}},
  };
  for (const Case& c : cases) {
    Log().clear();
    Click(c.screen.x, c.screen.y);
    Pump();
    EXPECT_EQ(Seen({WM_PARENTNOTIFY, WM_LBUTTONDOWN}), c.expected) << c.screen.x;
    std::vector<LPARAM> points;
    // Each notification's low word must name the press. Its lParam is the point, collected in
    // arrival order.
    for (const Logged& e : Find(WM_PARENTNOTIFY)) {
      EXPECT_EQ(LOWORD(e.wParam), WM_LBUTTONDOWN);
      points.push_back(e.lParam);
    }
    EXPECT_EQ(points, c.points) << c.screen.x;
  }

  Log().clear();
  DestroyWindow(silent);
  // Destroying `silent` notifies nobody. Destroying the grandchild then sends exactly one
  // WM_DESTROY notification to `child`.
  EXPECT_TRUE(Find(WM_PARENTNOTIFY).empty());
  DestroyWindow(grandchild);
  ASSERT_EQ(MessagesOf(child, {WM_PARENTNOTIFY}).size(), 1u);
  EXPECT_EQ(LOWORD(Find(WM_PARENTNOTIFY)[0].wParam), WM_DESTROY);
}

TEST_F(SequenceTest, RedrawWindowReachesTheChildrensPartOfTheRectangle)
{
  // The variable is static for the captureless WM_PAINT handler, which reads the update rectangle
  // before the paint clears it.
  static RECT childUpdate;
  struct Case {
    DWORD parentStyle;
    UINT flags;
    bool childPaints;
  };
  const Case cases[] = {
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW, true},
      {0, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW, true},
      {0, RDW_INVALIDATE | RDW_UPDATENOW, true},  // not clipped: the parent paints over the child
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_UPDATENOW, false},
      {0, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW, false},
  };
  for (const Case& c : cases) {
    Reset();
    HWND top = Make(WS_POPUP | WS_VISIBLE | c.parentStyle, {0, 0, 200, 200});
    HWND child = Make(WS_CHILD | WS_VISIBLE, {50, 50, 150, 150}, top);
    Handlers()[child] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_PAINT)
        GetUpdateRect(h, &childUpdate, FALSE);
      return false;
    };
    // Pumping first finishes the paints from creation, so only the RedrawWindow paints are
    // counted.
    Pump();
    Log().clear();
    childUpdate = RECT{};
    RECT area{0, 0, 100, 80};
    RedrawWindow(top, &area, nullptr, c.flags);
    EXPECT_EQ(MessagesOf(top, {WM_PAINT}).size(), 1u);
    EXPECT_EQ(MessagesOf(child, {WM_PAINT}).size(), c.childPaints ? 1u : 0u) << std::hex << c.flags;
    // The child's 50,50..150,150 overlaps the area 0,0..100,80 in 50,50..100,80 of the top
    // window's client. In the child's own client coordinates that is {0,0,50,30}.
    RECT expected = c.childPaints ? RECT{0, 0, 50, 30} : RECT{};
    EXPECT_TRUE(EqualRect(&childUpdate, &expected)) << std::hex << c.flags;
  }
}

}  // namespace
