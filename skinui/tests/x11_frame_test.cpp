// A skinned frame window as a real X window: its caption drags it, a button inside the caption
// clicks instead, and its round-corner region shapes the X window.
#include "x11_test_util.h"

#include "TestFrame.h"

using namespace SkinUI;

namespace {

class X11FrameTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!x11test::g_xvfb->Running()) GTEST_SKIP() << "Xvfb could not be started";
    frame = new TestFrame(kFrameSkin);
    ASSERT_NE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 100, 100, 400, 200), nullptr);
    ::SetWindowPos(frame->GetHWND(), nullptr, 100, 100, 400, 200, SWP_NOZORDER | SWP_SHOWWINDOW);
    x11test::PumpFor(300);
  }
  void TearDown() override
  {
    if (frame != nullptr && ::IsWindow(frame->GetHWND())) ::DestroyWindow(frame->GetHWND());
    delete frame;
    x11test::PumpFor(100);
  }
  RECT WindowRect()
  {
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(frame->GetHWND(), &rc);
    return rc;
  }

  TestFrame* frame = nullptr;
};

}  // namespace

TEST_F(X11FrameTest, DraggingTheCaptionMovesTheWindow)
{
  ASSERT_TRUE(x11test::Shell("xdotool mousemove 200 120 mousedown 1 mousemove 250 170 mousemove 300 220 mouseup 1"));
  x11test::PumpFor(400);
  const RECT rc = WindowRect();
  EXPECT_EQ(rc.left, 200);
  EXPECT_EQ(rc.top, 200);
  EXPECT_TRUE(frame->clicks.empty());
}

TEST_F(X11FrameTest, AButtonInsideTheCaptionClicksInsteadOfDragging)
{
  ASSERT_TRUE(x11test::Shell("xdotool mousemove 480 120 click 1"));  // windowclosebtn at 370..390 x 10..30
  x11test::PumpFor(400);
  EXPECT_EQ(frame->clicks, std::vector<std::string>{"windowclosebtn"});
  EXPECT_FALSE(::IsWindow(frame->GetHWND()));
}

TEST_F(X11FrameTest, TheRoundCornerRegionShapesTheXWindow)
{
  x11test::Screenshot shot;
  ASSERT_TRUE(shot.Valid());
  // The frame is white; its cut-off corner shows the (black) root window instead.
  EXPECT_NE(shot.At(100, 100), shot.At(200, 150));
  EXPECT_EQ(shot.At(104, 150), shot.At(200, 150));
}
