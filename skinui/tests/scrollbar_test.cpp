// Scroll bars: their geometry, and a container whose content overflows scrolling by wheel and thumb.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/VerticalLayoutUI.h"

using namespace SkinUI;

TEST(ScrollBar, GeometryOfButtonsTrackAndThumb)
{
  CPaintManagerUI manager;
  CScrollBarUI bar;
  bar.SetManager(&manager, nullptr, false);
  bar.SetScrollRange(100);
  bar.SetPos(RECT{0, 0, 16, 200});
  EXPECT_EQ(bar.GetButton1Rect().bottom, 16);
  EXPECT_EQ(bar.GetButton2Rect().top, 184);
  // Track 168; thumb max(16, 168 * 200 / 300) = 112 at the top of the track.
  EXPECT_EQ(bar.GetThumbRect().top, 16);
  EXPECT_EQ(bar.GetThumbRect().bottom, 128);
  bar.SetScrollPos(100);
  EXPECT_EQ(bar.GetThumbRect().bottom, 184);
  bar.SetScrollPos(500);  // clamped to the range
  EXPECT_EQ(bar.GetScrollPos(), 100);

  bar.SetScrollRange(0);  // nothing to scroll: the thumb fills the track, positions stay 0
  EXPECT_EQ(bar.GetThumbRect().top, 16);
  EXPECT_EQ(bar.GetThumbRect().bottom, 184);
  bar.SetScrollPos(10);
  EXPECT_EQ(bar.GetScrollPos(), 0);

  bar.SetPos(RECT{0, 0, 16, 24});  // shorter than two buttons: shrunken buttons, no thumb
  EXPECT_EQ(bar.GetButton1Rect().bottom, 12);
  EXPECT_EQ(bar.GetButton2Rect().top, 12);
  const RECT thumb = bar.GetThumbRect();
  EXPECT_TRUE(::IsRectEmpty(&thumb));
}

TEST(ScrollBar, WithoutImagesPartsAreOutlined)
{
  PixelCanvas canvas(16, 100);
  canvas.Clear(0xFFFFFFFF);
  CScrollBarUI bar;
  bar.SetScrollRange(100);
  bar.SetPos(RECT{0, 0, 16, 100});
  bar.Paint(canvas.Dc(), RECT{0, 0, 16, 100});
  EXPECT_EQ(canvas.At(0, 0), 0xFF85E4FFu);
  EXPECT_EQ(canvas.At(8, 8), 0xFFFFFFFFu);  // outline only
}

namespace {

// A 100-high window with a vertical layout holding ten 30-high rows: 300 of content.
class OverflowTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    list = new CVerticalLayoutUI;
    list->SetAttribute(L"vscrollbar", L"true");
    list->SetAttribute(L"scrollstepsize", L"10");
    for (auto*& row : rows) {
      row = new CControlUI;
      row->SetFixedHeight(30);
      list->Add(row);
    }
    host.Manager().AttachDialog(list);
    host.Paint();
  }
  HostWindow host{200, 100};
  CVerticalLayoutUI* list = nullptr;
  CControlUI* rows[10] = {};
};

}  // namespace

TEST_F(OverflowTest, TheBarAppearsWithARangeAndAThumbForTheVisibleShare)
{
  CScrollBarUI* bar = list->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetScrollRange(), 200);
  EXPECT_EQ(bar->GetPos().left, 184);
  EXPECT_EQ(rows[0]->GetPos().right, 184);  // the rows leave room for the bar
  const int thumb = bar->GetThumbRect().bottom - bar->GetThumbRect().top;
  EXPECT_EQ(thumb, 68 * 100 / 300);  // track 68, a third of the content is visible

  for (int i = 5; i < 10; ++i) rows[i]->SetVisible(false);  // 150 of content: a larger thumb
  host.Paint();
  EXPECT_EQ(bar->GetScrollRange(), 50);
  EXPECT_GT(bar->GetThumbRect().bottom - bar->GetThumbRect().top, thumb);
  for (int i = 3; i < 10; ++i) rows[i]->SetVisible(false);  // 90 fits: the bar goes
  host.Paint();
  EXPECT_FALSE(bar->IsVisible());
}

TEST_F(OverflowTest, TheWheelScrollsByTheStepAndNotifies)
{
  POINT screen = {50, 50};
  ::ClientToScreen(host.Hwnd(), &screen);
  host.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(list->GetScrollPos().cy, 10);
  EXPECT_EQ(rows[0]->GetPos().top, -10);
  host.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  host.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(OverflowTest, DraggingTheThumbMovesTheContentAtTheTimerTick)
{
  CScrollBarUI* bar = list->GetVerticalScrollBar();
  const RECT thumb = bar->GetThumbRect();
  const int x = (thumb.left + thumb.right) / 2;
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, thumb.top + 2));
  host.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, thumb.top + 2 + 23));
  EXPECT_EQ(list->GetScrollPos().cy, 0);  // not yet: the position follows at the next tick
  host.Send(WM_TIMER, 17, 0);              // the bar's repeat timer is the first control timer
  // Free track 68 - 22 = 46; 23 pixels of it map to half the range.
  EXPECT_EQ(list->GetScrollPos().cy, 100);
  host.Send(WM_LBUTTONUP, 0, MAKELPARAM(x, thumb.top + 25));
  EXPECT_EQ(rows[0]->GetPos().top, -100);
}

// A drag, a step or a page past the end of a range near 2^31 stops at the end: the sums are held in
// the int range instead of wrapping to the other end.
TEST(ScrollBar, MovingPastTheEndOfAHugeRangeStopsAtTheEnd)
{
  auto event = [](int kind, int y, WPARAM wParam = 0) {
    TEventUI e;
    e.kind = kind;
    e.mousePoint = POINT{8, y};
    e.wParam = wParam;
    return e;
  };
  const int range = INT_MAX - 5;
  CScrollBarUI bar;
  bar.SetPos(RECT{0, 0, 16, 200}, false);
  bar.SetScrollRange(range);
  bar.SetScrollPos(range - 10);
  const RECT thumb = bar.GetThumbRect();
  ASSERT_GT(thumb.bottom, thumb.top);

  TEventUI press = event(EventButtonDown, (thumb.top + thumb.bottom) / 2);
  bar.DoEvent(press);
  TEventUI drag = event(EventMouseMove, press.mousePoint.y + 150);
  bar.DoEvent(drag);
  TEventUI tick = event(EventTimer, 0, 10);  // the repeat timer
  bar.DoEvent(tick);
  EXPECT_EQ(bar.GetScrollPos(), range);
  TEventUI release = event(EventButtonUp, drag.mousePoint.y);
  bar.DoEvent(release);

  bar.SetLineSize(INT_MAX);
  TEventUI stepDown = event(EventButtonDown, 195);  // the lower button
  bar.DoEvent(stepDown);
  EXPECT_EQ(bar.GetScrollPos(), range);
  bar.DoEvent(release);
}

namespace {

class ScrollListener : public INotifyUI {
public:
  void Notify(TNotifyUI& msg) override
  {
    if (msg.type == UINotify::Scroll) lineNumber = msg.wParam;
  }
  WPARAM lineNumber = 0;
};

}  // namespace

// A line step or a line size as large as an int holds: the keys, the wheel and the container's own
// steps stop at the ends of the range on both axes instead of wrapping to the other end, and the
// "scroll" notification still names line 1.
TEST(ScrollBar, TheLargestLineStepStopsAtTheEnds)
{
  for (bool vertical : {true, false}) {
    CPaintManagerUI manager;
    ScrollListener listener;
    manager.AddNotifier(&listener);
    CContainerUI* list = vertical ? static_cast<CContainerUI*>(new CVerticalLayoutUI) : new CHorizontalLayoutUI;
    list->EnableScrollBar(vertical, !vertical);
    list->SetAttribute(L"scrollstepsize", L"2147483647");
    for (int i = 0; i < 10; ++i) {
      auto* row = new CControlUI;
      row->SetAttribute(vertical ? L"height" : L"width", L"30");
      list->Add(row);
    }
    manager.AttachDialog(list);
    list->SetPos(RECT{0, 0, 100, 100});
    auto along = [&](SIZE size) { return vertical ? size.cy : size.cx; };
    ASSERT_EQ(along(list->GetScrollRange()), 200) << vertical;

    list->SetScrollPos(vertical ? SIZE{0, 10} : SIZE{10, 0});
    vertical ? list->LineDown() : list->LineRight();
    EXPECT_EQ(along(list->GetScrollPos()), 200) << vertical;
    vertical ? list->LineUp() : list->LineLeft();
    EXPECT_EQ(along(list->GetScrollPos()), 0) << vertical;
    TEventUI key;
    key.kind = EventKeyDown;
    key.key = VK_DOWN;
    list->SetScrollPos(vertical ? SIZE{0, 10} : SIZE{10, 0});
    list->DoEvent(key);
    EXPECT_EQ(along(list->GetScrollPos()), 200) << vertical;

    if (vertical) {
      list->GetVerticalScrollBar()->SetLineSize(INT_MAX);
      list->SetScrollPos(SIZE{0, 10});
      EXPECT_EQ(listener.lineNumber, 1u);
    }
  }
}
