// Which window the mouse reaches: owned windows in front of their owners, layered windows that
// let input through where they show nothing, and windows that answer HTTRANSPARENT.
#include <gtest/gtest.h>

#include "platform/tests/gdi_test_util.h"
#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

class StackingTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // Lists the top-level windows from front to back, starting at the top of the Z order.
  static std::vector<HWND> Order()
  {
    std::vector<HWND> list;
    for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT))
      list.push_back(h);
    return list;
  }

  // The window that got the press of a click at a screen point, or null.
  static HWND Clicked(POINT pt)
  {
    Log().clear();
    Click(pt.x, pt.y);
    Pump();
    auto downs = Find(WM_LBUTTONDOWN);
    // back() takes the last press in case more than one was logged.
    return downs.empty() ? nullptr : downs.back().hwnd;
  }

  static void Answer(HWND hwnd, LRESULT hit)
  {
    // Only WM_NCHITTEST is answered, with `hit`. Every other message returns false. This replaces
    // any handler already set.
    Handlers()[hwnd] = [hit](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_NCHITTEST)
        return false;
      *r = hit;
      return true;
    };
  }
};

TEST_F(StackingTest, OwnedWindowsStayInFrontOfTheirOwners)
{
  HWND owner = Make(WS_POPUP | WS_VISIBLE, {0, 0, 400, 300});
  HWND box = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 200}, owner);
  HWND tip = Make(WS_POPUP | WS_VISIBLE, {120, 120, 200, 140}, box, WS_EX_NOACTIVATE);
  HWND other = Make(WS_POPUP | WS_VISIBLE, {50, 50, 350, 250});
  // `other` is created last and so is in front. Each owned window sits directly in front of its
  // owner.
  ASSERT_EQ(Order(), (std::vector<HWND>{other, tip, box, owner}));

  // Each way of bringing the owner forward brings what it owns (and what that owns) along, in order.
  struct Step {
    const char* what;
    void (*run)(HWND owner, HWND box);
  };
  const Step steps[] = {
      {"SetActiveWindow", [](HWND o, HWND) { SetActiveWindow(o); }},
      {"HWND_TOP", [](HWND o, HWND) { SetWindowPos(o, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"BringWindowToTop", [](HWND o, HWND) { BringWindowToTop(o); }},
      {"click", [](HWND, HWND) { Click(10, 10); }},
      {"box behind owner", [](HWND o, HWND b) {
         SetWindowPos(b, o, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
       }},
  };
  for (const Step& step : steps) {
    // `other` is raised without SWP_NOACTIVATE before every step, so each step starts from the
    // same order.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_EQ(Order().front(), other);
    step.run(owner, box);
    if (std::string(step.what) == "box behind owner")
      SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(Order(), (std::vector<HWND>{tip, box, owner, other})) << step.what;
    // The point 150,150 is inside the box but below the tip's 120..140 rows. The point 130,125 is
    // inside the tip.
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), box) << step.what;
    EXPECT_EQ(WindowFromPoint(POINT{130, 125}), tip) << step.what;
  }
  EXPECT_EQ(Clicked(POINT{150, 150}), box);

  // Sent to the back, the owner keeps what it owns in front of it.
  SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto order = Order();
  // Gives a window's index in the front-to-back list.
  auto at = [&](HWND h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
  EXPECT_LT(at(tip), at(box));
  EXPECT_LT(at(box), at(owner));
  EXPECT_EQ(order.back(), owner);
}

TEST_F(StackingTest, WindowsOwnedByATopmostWindowAreTopmost)
{
  HWND owner = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, nullptr, WS_EX_TOPMOST);
  HWND normal = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND owned = Make(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, owner);
  // The owned window comes in front of its topmost owner, and both come in front of the normal
  // window created between them.
  EXPECT_EQ(Order(), (std::vector<HWND>{owned, owner, normal}));
  EXPECT_TRUE(GetWindowLongW(owned, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// A layered window drawn by UpdateLayeredWindow: left half opaque, right half fully transparent.
HWND MakeHalfTransparent(RECT rect, DWORD ulwFlags)
{
  HWND layered = Make(WS_POPUP | WS_VISIBLE, rect, nullptr, WS_EX_LAYERED);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Only columns with x below width/2 are written. The right half keeps the Dib's initial
  // contents.
  Dib content(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x)
      content.At(x, y) = 0xFF00C000u;
  POINT at{rect.left, rect.top}, from{0, 0};
  SIZE size{width, height};
  // A source constant alpha of 255 together with AC_SRC_ALPHA leaves the per-pixel alpha of
  // `content` to decide.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, content.Dc(), &from, 0, &blend, ulwFlags));
  return layered;
}

TEST_F(StackingTest, LayeredWindowsLetInputThroughWhereTheyShowNothing)
{
  HWND below = Make(WS_POPUP | WS_VISIBLE, {0, 0, 400, 400});
  struct Case {
    const char* what;
    HWND (*make)();
    HWND expectedLeft;   // who gets a click on the left half (null: the layered window)
    HWND expectedRight;  // and on the right half
  };
  static HWND s_below;
  s_below = below;
  const Case cases[] = {
      {"per-pixel alpha", [] { return MakeHalfTransparent({100, 100, 300, 200}, ULW_ALPHA); }, nullptr, s_below},
      {"opaque", [] { return MakeHalfTransparent({100, 100, 300, 200}, ULW_OPAQUE); }, nullptr, nullptr},
      {"colour key",
       [] {
         // Painted normally; the right half shows the key colour.
         HWND h = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 200}, nullptr, WS_EX_LAYERED);
         SetLayeredWindowAttributes(h, RGB(255, 0, 255), 0, LWA_COLORKEY);
         HDC dc = GetDC(h);
         RECT left{0, 0, 100, 100}, right{100, 0, 200, 100};
         HBRUSH green = CreateSolidBrush(RGB(0, 192, 0)), key = CreateSolidBrush(RGB(255, 0, 255));
         FillRect(dc, &left, green);
         FillRect(dc, &right, key);
         DeleteObject(green);
         DeleteObject(key);
         ReleaseDC(h, dc);
         return h;
       },
       nullptr, s_below},
      {"constant alpha only",
       [] {
         HWND h = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 200}, nullptr, WS_EX_LAYERED);
         SetLayeredWindowAttributes(h, 0, 128, LWA_ALPHA);
         return h;
       },
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    HWND layered = c.make();
    Pump();
    // A null expected value stands for the layered window itself, whose handle exists only after
    // `make` runs.
    HWND left = c.expectedLeft ? c.expectedLeft : layered;
    HWND right = c.expectedRight ? c.expectedRight : layered;
    // The point 150,150 falls in the window's left half (x 100..200) and 250,150 in its right
    // half.
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), left) << c.what;
    EXPECT_EQ(WindowFromPoint(POINT{250, 150}), right) << c.what;
    EXPECT_EQ(Clicked(POINT{150, 150}), left) << c.what;
    EXPECT_EQ(Clicked(POINT{250, 150}), right) << c.what;
    // Destroying each layered window leaves only `below` under the next case.
    DestroyWindow(layered);
  }
}

TEST_F(StackingTest, TransparentHitTestsPassTheInputToTheWindowBelow)
{
  HWND back = Make(WS_POPUP | WS_VISIBLE, {0, 0, 400, 400});
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
  HWND lower = Make(WS_CHILD | WS_VISIBLE, {10, 10, 110, 110}, top);
  // Worked example for "child to sibling below": screen 170,170 is 70,70 in the top window's
  // client area, inside both children. `upper` passes it on, so `lower` gets it at 70-10 = 60,60.
  HWND upper = Make(WS_CHILD | WS_VISIBLE, {50, 50, 150, 150}, top);  // created last: in front
  struct Case {
    const char* what;
    std::vector<HWND> transparent;
    POINT screen;
    HWND expected;
    POINT client;
  };
  const Case cases[] = {
      {"child to parent", {upper}, {230, 230}, top, {130, 130}},
      {"child to sibling below", {upper}, {170, 170}, lower, {60, 60}},
      {"through two", {upper, lower}, {160, 165}, top, {60, 65}},
      {"top-level to the window behind", {top}, {280, 120}, back, {280, 120}},
      {"nothing below", {back}, {20, 20}, nullptr, {0, 0}},
  };
  for (const Case& c : cases) {
    // Clearing all handlers removes the previous case's HTTRANSPARENT answers.
    Handlers().clear();
    for (HWND h : c.transparent)
      Answer(h, HTTRANSPARENT);
    Log().clear();
    // The pointer is moved first so the mouse moves are routed too. They must end up at the same
    // window as the press.
    MoveTo(c.screen.x, c.screen.y);
    Click(c.screen.x, c.screen.y);
    Pump();
    // Passing a hit-test on must never turn the press into a nonclient press.
    EXPECT_TRUE(Find(WM_NCLBUTTONDOWN).empty()) << c.what;
    auto downs = Find(WM_LBUTTONDOWN);
    if (c.expected == nullptr) {
      EXPECT_TRUE(downs.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(downs.size(), 1u) << c.what;
    EXPECT_EQ(downs[0].hwnd, c.expected) << c.what;
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(c.client.x, c.client.y)) << c.what;
    auto moves = Find(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty()) << c.what;
    EXPECT_EQ(moves.back().hwnd, c.expected) << c.what << ": moves go the same way";
  }
}

}  // namespace
