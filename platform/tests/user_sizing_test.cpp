// Size limits from WM_GETMINMAXINFO: at creation, in SetWindowPos and while the user sizes a
// window by its frame.
#include <gtest/gtest.h>

#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

const wchar_t* kLimitedClass = L"LimitedWindow";

// A window that may be between 250x180 and 400x300.
LRESULT CALLBACK LimitedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The limits are written over whatever the message arrived with. Every message, this one
  // included, then goes on to RecordingProc.
  if (message == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = POINT{250, 180};
    info->ptMaxTrackSize = POINT{400, 300};
  }
  return RecordingProc(hwnd, message, wParam, lParam);
}

HWND MakeLimited(DWORD style, RECT r)
{
  // The static initializer registers the class once per process. Every later call re-checks that
  // single result, so one failed registration fails every call.
  static bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LimitedProc;
    wc.lpszClassName = kLimitedClass;
    return RegisterClassExW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return Make(style, r, nullptr, 0, kLimitedClass);
}

SIZE SizeOf(HWND hwnd)
{
  RECT r;
  GetWindowRect(hwnd, &r);
  // The size is taken from the window rectangle, frame included, which is what the limits apply
  // to.
  return SIZE{r.right - r.left, r.bottom - r.top};
}

class SizingTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Reset();
    // Parks the pointer away from every rectangle these tests use, then pumps the messages the
    // move causes.
    MoveTo(1900, 1070);
    Pump();
  }
  void TearDown() override { Reset(); }
};

TEST_F(SizingTest, SetWindowPosKeepsWindowsWithASizingFrameWithinTheirLimits)
{
  struct Case {
    DWORD style;
    UINT flags;
    SIZE requested;
    SIZE expected;
  };
  // WS_OVERLAPPED is limited too, since `limited` below treats any style without WS_POPUP as
  // limited. With SWP_NOSENDCHANGING, WM_GETMINMAXINFO is never sent and 100x100 stands.
  const Case cases[] = {
      {WS_POPUP | WS_THICKFRAME, 0, {100, 100}, {250, 180}},
      {WS_POPUP | WS_THICKFRAME, 0, {1000, 900}, {400, 300}},
      {WS_POPUP | WS_THICKFRAME, 0, {300, 200}, {300, 200}},
      {WS_OVERLAPPED, 0, {100, 100}, {250, 180}},
      {WS_POPUP, 0, {100, 100}, {100, 100}},                                // no sizing frame: no limits
      {WS_POPUP | WS_THICKFRAME, SWP_NOSENDCHANGING, {100, 100}, {100, 100}},  // nobody asked
  };
  for (const Case& c : cases) {
    Reset();
    HWND hwnd = MakeLimited(c.style, {50, 50, 350, 250});
    Log().clear();
    SetWindowPos(hwnd, nullptr, 0, 0, c.requested.cx, c.requested.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | c.flags);
    SIZE size = SizeOf(hwnd);
    EXPECT_EQ(size.cx, c.expected.cx) << std::hex << c.style << " " << std::dec << c.requested.cx;
    EXPECT_EQ(size.cy, c.expected.cy) << std::hex << c.style << " " << std::dec << c.requested.cx;
    // Example: plain WS_POPUP gives limited false, so no WM_GETMINMAXINFO is expected.
    // WS_OVERLAPPED has no WS_POPUP bit, so it counts as limited.
    bool limited = (c.style & WS_THICKFRAME) || (c.style & WS_POPUP) == 0;
    EXPECT_EQ(Find(WM_GETMINMAXINFO).empty(), !limited || (c.flags & SWP_NOSENDCHANGING)) << std::hex << c.style;
  }

  // The limits hold from creation on.
  Reset();
  // A 50x50 request at creation comes out 250x180, with exactly one WM_GETMINMAXINFO logged during
  // the whole creation.
  HWND small = MakeLimited(WS_POPUP | WS_THICKFRAME, {10, 10, 60, 60});
  EXPECT_EQ(SizeOf(small).cx, 250);
  EXPECT_EQ(SizeOf(small).cy, 180);
  auto create = Find(WM_CREATE);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(Find(WM_GETMINMAXINFO).size(), 1u);
}

TEST_F(SizingTest, SizingByTheFrameStopsAtTheLimitsAndCountsFromThePress)
{
  // A 300x200 window at 100,100 with an 8-pixel sizing frame.
  struct Case {
    const char* edge;
    POINT press;
    POINT release;
    RECT expected;
  };
  // Offsets count from the press, not from the frame edge. Right: 396 to 196 is -200, and 300-200
  // is 100, which is clamped to 250, so right becomes 350. Left: +200 makes the width 100, which
  // is clamped to 250 with the right edge fixed, so left is 150. Bottom-right: +300,+300 is
  // clamped to 400x300. Top: -50 gives a height of 250, which is within the limits.
  const Case cases[] = {
      {"right, too narrow", {396, 200}, {196, 200}, {100, 100, 350, 300}},
      {"left, too narrow", {103, 200}, {303, 200}, {150, 100, 400, 300}},
      {"bottom-right, too big", {396, 296}, {696, 596}, {100, 100, 500, 400}},
      {"top, within", {200, 103}, {200, 53}, {100, 50, 400, 300}},
  };
  for (bool queued : {true, false}) {
    for (const Case& c : cases) {
      Reset();
      HWND hwnd = MakeLimited(WS_POPUP | WS_THICKFRAME | WS_VISIBLE, {100, 100, 400, 300});
      Pump();
      Log().clear();
      // Queued: the whole drag is in the queue before the press is processed, as with fast input.
      Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, c.press.x, c.press.y);
      if (!queued)
        Pump();
      // A midpoint move makes the drag take two steps. When not queued, each step is processed
      // before the next arrives.
      MoveTo((c.press.x + c.release.x) / 2, (c.press.y + c.release.y) / 2);
      if (!queued)
        Pump();
      MoveTo(c.release.x, c.release.y);
      Mouse(MOUSEEVENTF_LEFTUP, c.release.x, c.release.y);
      Pump();
      RECT r;
      GetWindowRect(hwnd, &r);
      EXPECT_TRUE(EqualRect(&r, &c.expected))
          << c.edge << (queued ? " (queued)" : "") << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      EXPECT_EQ(Find(WM_ENTERSIZEMOVE).size(), 1u) << c.edge;
      EXPECT_EQ(Find(WM_EXITSIZEMOVE).size(), 1u) << c.edge;
      // The move is over: the pointer no longer drags the window.
      MoveTo(900, 900);
      Pump();
      RECT after;
      GetWindowRect(hwnd, &after);
      EXPECT_TRUE(EqualRect(&after, &c.expected)) << c.edge;
    }
  }
}

}  // namespace
