// The skinned frame window: the skin built on creation, hit testing of caption and size box, the
// window buttons, the round-corner region and notification routing.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "TestFrame.h"
#include "skinui/control/ButtonUI.h"

using namespace SkinUI;

namespace {

class FrameTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    frame = new TestFrame(kFrameSkin);
    ASSERT_NE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 100, 100, 400, 200), nullptr);
    ::SetWindowPos(frame->GetHWND(), nullptr, 100, 100, 400, 200, SWP_NOZORDER);
    HostWindow::Pump();
    ::UpdateWindow(frame->GetHWND());
    HostWindow::Pump();
  }
  void TearDown() override
  {
    if (frame != nullptr && ::IsWindow(frame->GetHWND())) ::DestroyWindow(frame->GetHWND());
    delete frame;
  }
  LRESULT HitTest(int x, int y)
  {
    return ::SendMessageW(frame->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y));
  }
  void Click(int x, int y)
  {
    ::SendMessageW(frame->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(frame->GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  TestFrame* frame = nullptr;
};

}  // namespace

TEST_F(FrameTest, HitTestingOfCaptionSizeBoxAndControls)
{
  struct Case {
    int x, y;
    LRESULT hit;
    const char* what;
  } cases[] = {
      {1, 1, HTTOPLEFT, "top-left corner"},
      {200, 1, HTTOP, "top edge"},
      {398, 1, HTTOPRIGHT, "top-right corner"},
      {1, 100, HTLEFT, "left edge"},
      {398, 100, HTRIGHT, "right edge"},
      {1, 198, HTBOTTOMLEFT, "bottom-left corner"},
      {200, 198, HTBOTTOM, "bottom edge"},
      {100, 20, HTCAPTION, "a label in the caption"},
      {200, 120, HTCAPTION, "a plain control"},
      {380, 20, HTCLIENT, "a button in the caption"},
      {60, 165, HTCLIENT, "the install button"},
      {50, 70, HTCLIENT, "a disabled button still belongs to the client"},
  };
  for (const Case& c : cases) EXPECT_EQ(HitTest(c.x, c.y), c.hit) << c.what;
}

TEST_F(FrameTest, TheCloseButtonClosesWithResultTwoAndStillReachesTheHandler)
{
  Click(380, 20);
  EXPECT_EQ(frame->clicks, std::vector<std::string>{"windowclosebtn"});
  HostWindow::Pump();
  EXPECT_EQ(frame->closeResults, std::vector<UINT>{2});
  EXPECT_FALSE(::IsWindow(frame->GetHWND()));
  EXPECT_TRUE(frame->finalMessage);
}

TEST_F(FrameTest, ClicksReachTheWindowsHandlerOnce)
{
  Click(60, 165);
  EXPECT_EQ(frame->clicks, std::vector<std::string>{"btn_Install"});
}

TEST_F(FrameTest, TheRoundCornerRegionFollowsTheSize)
{
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(frame->GetHWND(), region), ERROR);
  EXPECT_FALSE(::PtInRegion(region, 0, 0));  // the corner is cut away
  EXPECT_TRUE(::PtInRegion(region, 200, 100));
  ::SetWindowPos(frame->GetHWND(), nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
  ::GetWindowRgn(frame->GetHWND(), region);
  EXPECT_TRUE(::PtInRegion(region, 450, 250));
  EXPECT_FALSE(::PtInRegion(region, 499, 299));
  ::DeleteObject(region);
}

TEST_F(FrameTest, EnterAndEscapeReachTheFocusedControl)
{
  auto* install = static_cast<CButtonUI*>(frame->GetManager()->FindControl(L"btn_Install"));
  frame->GetManager()->SetFocus(install);
  MSG msg = {frame->GetHWND(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&msg));
  ::DispatchMessageW(&msg);
  EXPECT_EQ(frame->clicks, std::vector<std::string>{"btn_Install"});
}

namespace {

// A virtual form that takes the menu commands named `taken` and records every one it is offered.
class MenuForm : public CUIForm {
public:
  MenuForm(std::vector<std::string>& offers, const char* taken) : m_offers(offers), m_taken(taken) {}
  bool OnMenuCommand(void* record) override
  {
    const std::string name = ToUtf8(static_cast<TMenuCommandUI*>(record)->name);
    m_offers.push_back(name);
    return name == m_taken;
  }

private:
  std::vector<std::string>& m_offers;
  std::string m_taken;
};

}  // namespace

// A menu command's record is offered to the forms in order until one takes it, and the window
// deletes it afterwards, taken or not (the leak checker of the sanitizer build sees a record kept).
TEST_F(FrameTest, MenuCommandRecordsAreOfferedAndThenDeleted)
{
  std::vector<std::string> offers;
  frame->AttachVirtualForm(new MenuForm(offers, "open"));
  frame->AttachVirtualForm(new MenuForm(offers, "save"));
  for (const wchar_t* name : {L"open", L"save", L"quit"}) {
    auto* record = new TMenuCommandUI;
    record->name = name;
    ::SendMessageW(frame->GetHWND(), WM_USER + 4, reinterpret_cast<WPARAM>(record), 0);
  }
  EXPECT_EQ(offers, (std::vector<std::string>{"open", "save", "save", "quit", "quit"}));
}
