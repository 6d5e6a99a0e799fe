// The tooltip class "tooltips_class32", used as a paint manager uses it for its hover tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user_test_util.h"

namespace {

class Tooltips : public ::testing::Test {
protected:
  void SetUp() override
  {
    testutil::Reset();
    // The owner is a visible popup and gets the focus here, so later checks can show that showing
    // the tip leaves activation and focus with it.
    owner = testutil::Make(WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
    SetFocus(owner);
    // The class exists without registration, as it does for programs on Windows.
    tip = CreateWindowExW(0, L"tooltips_class32", nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    // Creation messages are pumped and then dropped, so each test's Log starts empty; the tip's
    // own messages are never logged because its class procedure is not RecordingProc.
    testutil::Pump();
    testutil::Log().clear();
  }

  void TearDown() override { testutil::Reset(); }

  // The record a paint manager fills for the control under the pointer.
  TOOLINFOW Tool(const wchar_t* text, RECT rect = RECT{10, 10, 110, 40}, UINT flags = TTF_IDISHWND)
  {
    // With TTF_IDISHWND the tool is named by a window handle, so uId holds the owner's handle and
    // every tool built here without changes shares the same (hwnd, uId) pair.
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(owner);
    ti.rect = rect;
    // lpszText is a non-const LPWSTR, so the literal's constness is cast away to fill it.
    ti.lpszText = const_cast<LPWSTR>(text);
    return ti;
  }

  RECT TipRect()
  {
    RECT r{};
    // The rectangle is in screen coordinates; it stays all zeros if GetWindowRect fails.
    GetWindowRect(tip, &r);
    return r;
  }

  // The codes of the notifications the owner receives from now on (read while they are sent).
  std::vector<UINT>& RecordNotifications()
  {
    // This replaces any earlier handler for the owner in the shared map. It keeps only WM_NOTIFY
    // whose hwndFrom is the tip, and returns false, so RecordingProc still passes the message to
    // DefWindowProcW. codes is a fixture member, so the returned reference stays valid for the
    // whole test.
    testutil::Handlers()[owner] = [this](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
      if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == tip)
        codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
      return false;
    };
    return codes;
  }

  HWND owner = nullptr;
  HWND tip = nullptr;
  std::vector<UINT> codes;
};

TEST_F(Tooltips, ATrackedToolShowsItsTextBelowThePointerWithoutTakingTheFocus)
{
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), owner);
  std::vector<UINT>& notified = RecordNotifications();
  TOOLINFOW ti = Tool(L"Install Velmora into this folder");
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  // The return value is the previous maximum width; -1 there means no limit had been set.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  // Before any TTM_SETDELAYTIME, the initial delay equals the double-click time.
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), static_cast<LRESULT>(GetDoubleClickTime()));
  EXPECT_FALSE(IsWindowVisible(tip));
  // The tool has no TTF_TRACK, so the tip is placed from the cursor position: the checks below
  // expect its left edge at the cursor's x of 200 and its top below the cursor's y of 150.
  SetCursorPos(200, 150);
  testutil::Pump();
  SendMessageW(tip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  testutil::Pump();
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT r = TipRect();
  EXPECT_EQ(r.left, 200);
  EXPECT_GT(r.top, 150) << "below the pointer, not under it";
  // The tip is topmost, yet neither activation nor focus moves to it.
  EXPECT_TRUE(GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  // Exactly one notification so far: the show, with no pop.
  EXPECT_EQ(notified, (std::vector<UINT>{TTN_SHOW}));
  // The text is painted on the tip's own background.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap has the tip's window size, so every pixel of the PrintWindow image is counted once.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PrintWindow(tip, dc, 0);
  int background = 0, ink = 0;
  for (int y = 0; y < r.bottom - r.top; ++y)
    for (int x = 0; x < r.right - r.left; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // A pixel is background when it matches COLOR_INFOBK exactly, and ink when each channel is
      // below 100. For a tip of 200 by 24 pixels, more than 2400 of the 4800 pixels must be
      // background.
      background += c == GetSysColor(COLOR_INFOBK);
      ink += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  EXPECT_GT(background, (r.right - r.left) * (r.bottom - r.top) / 2);
  EXPECT_GT(ink, 100);
  // A click where the tip is goes to the window below it.
  testutil::Click(r.left + 5, r.top + 5);
  testutil::Pump();
  auto downs = testutil::Find(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, owner);
  // Deactivation hides the tip before SendMessageW returns and adds TTN_POP after TTN_SHOW.
  SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(notified, (std::vector<UINT>{TTN_SHOW, TTN_POP}));
}

TEST_F(Tooltips, LongTextWrapsToTheMaximumWidthAndLineBreaksAreKept)
{
  struct Case {
    const wchar_t* text;
    int maxWidth;
  };
  const Case cases[] = {
      {L"short", 300},
      {L"a much longer tip text that needs several lines at this width", 120},
      {L"first line\r\nsecond line", 300},
  };
  std::vector<RECT> rects;
  SetCursorPos(300, 200);
  // Each case adds a tool with the same owner id, sets its own maximum width, shows the tip and
  // records the size before hiding it again.
  for (const Case& c : cases) {
    TOOLINFOW ti = Tool(c.text);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, c.maxWidth);
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    rects.push_back(TipRect());
    SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, 0);
  }
  // The height of the one-line "short" tip is the unit that the other two cases are measured in.
  int oneLine = rects[0].bottom - rects[0].top;
  // The 12 pixels allow for the tip's border and margins around the 120-pixel text width.
  EXPECT_LE(rects[1].right - rects[1].left, 120 + 12);
  // With a one-line height of 20, the wrapped tip must be taller than 30 pixels.
  EXPECT_GT(rects[1].bottom - rects[1].top, 2 * oneLine - 10) << "several lines";
  // The CRLF must give exactly two lines: taller than one line plus 8 pixels, but shorter than
  // three lines.
  EXPECT_GT(rects[2].bottom - rects[2].top, oneLine + 8) << "two lines";
  EXPECT_LT(rects[2].bottom - rects[2].top, 3 * oneLine);
}

TEST_F(Tooltips, TrackingToolsGoWhereTheyAreTold)
{
  // TTF_TRACK with TTF_ABSOLUTE makes the track position the tip's top-left corner exactly, so the
  // tool rectangle does not matter.
  TOOLINFOW ti = Tool(L"tracked", RECT{0, 0, 0, 0}, TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE);
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  // MAKELPARAM packs x into the low word and y into the high word.
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(321, 123));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(TipRect().left, 321);
  EXPECT_EQ(TipRect().top, 123);
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(400, 300));
  EXPECT_EQ(TipRect().left, 400) << "a visible tracking tip follows";
  // Without TTF_ABSOLUTE the tip is kept on the screen.
  ti.uFlags = TTF_IDISHWND | TTF_TRACK;
  SendMessageW(tip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti));
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // On the 1920 by 1080 headless screen this asks for 1917, 1077, which would push the tip off the
  // screen unless it is moved back.
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(width - 3, height - 3));
  RECT r = TipRect();
  EXPECT_LE(r.right, width);
  EXPECT_LE(r.bottom, height);
}

TEST_F(Tooltips, ToolsAreKeptFoundAndRemoved)
{
  // Text from the tool's window when the tip is about to show.
  testutil::Handlers()[owner] = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOW)
      wcscpy(reinterpret_cast<NMTTDISPINFOW*>(lParam)->szText, L"asked for");
    return false;
  };
  TOOLINFOW callback = Tool(LPSTR_TEXTCALLBACKW);
  TOOLINFOW other = Tool(L"other");
  // Without TTF_IDISHWND this tool is named by the pair of owner and 7, and its rectangle in the
  // owner's client area is what TTM_HITTESTW matches at point 20, 20.
  other.uId = 7;
  other.uFlags = 0;
  TOOLINFOW tooSmall = Tool(L"x");
  // A cbSize of 8 is too small for a TOOLINFOW, so this add fails, as does a null lParam; the
  // count then covers only the two valid tools.
  tooSmall.cbSize = 8;
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tooSmall)));
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, 0));
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&callback)));
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&other)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&callback));
  EXPECT_TRUE(IsWindowVisible(tip));
  TOOLINFOW current{};
  current.cbSize = sizeof current;
  EXPECT_TRUE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)));
  EXPECT_EQ(current.uId, callback.uId);
  // Removing the shown tool hides the tip.
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&callback));
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // TTM_GETTOOLINFOW looks the tool up by hwnd and uId and copies its text into the caller's
  // 80-character buffer.
  wchar_t text[80] = {};
  TOOLINFOW query{};
  query.cbSize = sizeof query;
  query.hwnd = owner;
  query.uId = 7;
  query.lpszText = text;
  EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&query)));
  EXPECT_STREQ(text, L"other");
  TTHITTESTINFOW hit{};
  hit.hwnd = owner;
  hit.pt = POINT{20, 20};
  hit.ti.cbSize = sizeof hit.ti;
  EXPECT_TRUE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(hit.ti.uId, 7u);
  // A deactivated tooltip shows nothing; an empty text shows no tip either.
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&other));
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
  other.lpszText = const_cast<LPWSTR>(L"");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&other));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&other));
  EXPECT_FALSE(IsWindowVisible(tip));
  // Delay times: one at a time, or all from the initial one, and back to the defaults with -1.
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 800);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 800);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 300);
  // TTDT_AUTOMATIC sets all three delays from one value: 300 gives an autopop of ten times that,
  // 3000, and a reshow of a fifth, 60.
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 3000);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 60);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(-1, 0));
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), static_cast<LRESULT>(GetDoubleClickTime()));
  // The tooltip goes with its owner.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(tip));
}

}  // namespace
