// The text services behind ITextServices, driven the way a framework drives them: a host window
// whose procedure passes keyboard, mouse and focus messages on, with real injected input.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "text_host.h"
#include "user_test_util.h"

namespace {

using texthost::TestHost;

class TextServicesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    testutil::Reset();
    // Configure runs before Create because the services read the host's fields as they are made.
    Configure();
    ASSERT_TRUE(host.Create());
    // Injected input goes to the focus window; pumping delivers WM_SETFOCUS before the test
    // starts.
    SetFocus(host.hwnd);
    testutil::Pump();
  }

  void TearDown() override
  {
    host.Destroy();
    testutil::Reset();
  }

  // Fixtures change the host before the services are made.
  virtual void Configure() {}

  // Modifiers go down in order and come up in reverse, and pumping afterwards delivers every
  // queued message before the test checks.
  void Press(WORD key, std::initializer_list<WORD> modifiers = {})
  {
    for (WORD m : modifiers)
      testutil::Key(m);
    testutil::Type(key);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
      testutil::Key(*m, true);
    testutil::Pump();
  }

  void Press(WORD key, int times, std::initializer_list<WORD> modifiers = {})
  {
    for (int i = 0; i < times; ++i)
      Press(key, modifiers);
  }

  // Characters as an input method commits them: keystrokes that carry the character itself.
  void TypeText(const std::wstring& text)
  {
    // KEYEVENTF_UNICODE with the character in wScan bypasses the keyboard layout and delivers the
    // character itself, so ideographs can be typed without an input method.
    for (wchar_t c : text) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = static_cast<WORD>(c);
      in.ki.dwFlags = KEYEVENTF_UNICODE;
      SendInput(1, &in, sizeof in);
      in.ki.dwFlags |= KEYEVENTF_KEYUP;
      SendInput(1, &in, sizeof in);
    }
    testutil::Pump();
  }

  POINT ScreenPointOf(LONG cp, int dy = 0)
  {
    POINT pt = host.PositionOf(cp);
    // One pixel right of and three below the character's top-left corner lies inside its cell, so
    // the point resolves to cp.
    pt.x += 1;
    pt.y += 3 + dy;
    ClientToScreen(host.hwnd, &pt);
    return pt;
  }

  std::wstring Selected()
  {
    CHARRANGE range = host.Selection();
    return host.Text().substr(range.cpMin, range.cpMax - range.cpMin);
  }

  TestHost host;
};

// One scripted step: an action, then the text and selection expected after it.
struct Step {
  const char* what;
  std::function<void()> act;
  std::wstring text;
  LONG selectionStart;
  LONG selectionEnd;
};

void RunSteps(TestHost& host, const std::vector<Step>& steps)
{
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(host.Text(), step.text) << step.what;
    CHARRANGE range = host.Selection();
    EXPECT_EQ(range.cpMin, step.selectionStart) << step.what;
    EXPECT_EQ(range.cpMax, step.selectionEnd) << step.what;
  }
}

TEST_F(TextServicesTest, KeyboardEditingStepByStep)
{
  // The steps share state, each starting from the text, selection and undo history the previous
  // one left. E.g. Shift+Left five times from 11 moves the active end to 6, selecting "world"; the
  // two Backspaces undo as one unit, while the Delete undoes alone.
  RunSteps(host, {
      {"typing", [&] { TypeText(L"hello world"); }, L"hello world", 11, 11},
      {"Shift+Left five times selects the last word", [&] { Press(VK_LEFT, 5, {VK_SHIFT}); }, L"hello world", 6, 11},
      {"typing replaces the selection", [&] { TypeText(L"there"); }, L"hello there", 11, 11},
      {"Ctrl+Left goes to the word's start", [&] { Press(VK_LEFT, {VK_CONTROL}); }, L"hello there", 6, 6},
      {"Ctrl+Shift+Right selects the word", [&] { Press(VK_RIGHT, {VK_CONTROL, VK_SHIFT}); }, L"hello there", 6, 11},
      {"Left collapses to the selection's start", [&] { Press(VK_LEFT); }, L"hello there", 6, 6},
      {"Home", [&] { Press(VK_HOME); }, L"hello there", 0, 0},
      {"Shift+End selects the line", [&] { Press(VK_END, {VK_SHIFT}); }, L"hello there", 0, 11},
      {"Chinese text replaces it", [&] { TypeText(L"中文输入"); }, L"中文输入", 4, 4},
      {"Backspace twice", [&] { Press(VK_BACK, 2); }, L"中文", 2, 2},
      {"Home, then Delete", [&] { Press(VK_HOME); Press(VK_DELETE); }, L"文", 0, 0},
      {"Ctrl+Z undoes the deletion", [&] { Press('Z', {VK_CONTROL}); }, L"中文", 0, 0},
      {"Ctrl+Z undoes both backspaces at once", [&] { Press('Z', {VK_CONTROL}); }, L"中文输入", 4, 4},
      {"Ctrl+Y redoes them", [&] { Press('Y', {VK_CONTROL}); }, L"中文", 2, 2},
      {"Ctrl+A selects everything", [&] { Press('A', {VK_CONTROL}); }, L"中文", 0, 2},
      {"Ctrl+Backspace removes the word before the caret", [&] { TypeText(L" ab"); Press(VK_BACK, {VK_CONTROL}); },
       L" ", 1, 1},
  });
}

TEST_F(TextServicesTest, ClipboardCutCopyAndPaste)
{
  TypeText(L"copy me");
  // Two Shift+Left from the end at 7 select "me"; pasting at 0 then gives "mecopy me".
  Press(VK_LEFT, 2, {VK_SHIFT});
  Press('C', {VK_CONTROL});
  Press(VK_HOME);
  Press('V', {VK_CONTROL});
  EXPECT_EQ(host.Text(), L"mecopy me");
  host.Select(0, 4);
  // Cutting 0 to 4 removes "meco", leaving "py me"; Shift+Insert at the end appends it.
  Press('X', {VK_CONTROL});
  EXPECT_EQ(host.Text(), L"py me");
  Press(VK_END);
  Press(VK_INSERT, {VK_SHIFT});
  EXPECT_EQ(host.Text(), L"py memeco");
  // Nonzero while the clipboard holds text the field can take.
  EXPECT_TRUE(host.Send(EM_CANPASTE));
  // The clipboard holds the cut text for other readers too, also as UTF-8.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE utf8 = GetClipboardData(CF_TEXT);
  ASSERT_NE(utf8, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(utf8)), "meco");
  GlobalUnlock(utf8);
  CloseClipboard();
  // Undo takes back the paste, then the cut.
  Press('Z', {VK_CONTROL});
  EXPECT_EQ(host.Text(), L"py me");
  Press('Z', {VK_CONTROL});
  EXPECT_EQ(host.Text(), L"mecopy me");
}

TEST_F(TextServicesTest, ReadOnlyRefusesEditsButAllowsSelectingAndCopying)
{
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\Program Files\\Velmora"));
  host.style |= ES_READONLY;
  // The host reports style only on request, so the services learn of read-only through this bit.
  host.SetBits(TXTBIT_READONLY, TXTBIT_READONLY);
  TypeText(L"x");
  Press(VK_BACK);
  Press(VK_DELETE);
  // Characters 3 to 10 are "Program", which the copy must carry.
  host.Select(3, 10);
  Press('X', {VK_CONTROL});
  Press('V', {VK_CONTROL});
  EXPECT_EQ(host.Text(), L"C:\\Program Files\\Velmora");
  Press('C', {VK_CONTROL});
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE text = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(text))), L"Program");
  GlobalUnlock(text);
  CloseClipboard();
  EXPECT_FALSE(host.Send(EM_CANPASTE));
  // Every edit was refused, so there is nothing to undo.
  EXPECT_FALSE(host.Send(EM_CANUNDO));
  // A program still sets the text of a read-only field.
  host.Send(EM_SETSEL, 0, -1);
  host.Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"D:\\Games"));
  EXPECT_EQ(host.Text(), L"D:\\Games");
}

TEST_F(TextServicesTest, TheLimitRefusesTheEleventhCharacterAndCutsPastedText)
{
  host.Send(EM_SETEVENTMASK, 0, ENM_CHANGE);
  // EM_EXLIMITTEXT takes the limit in lParam.
  host.Send(EM_EXLIMITTEXT, 0, 10);
  TypeText(L"0123456789");
  host.notifications.clear();
  TypeText(L"A");
  EXPECT_EQ(host.Text(), L"0123456789");
  EXPECT_EQ(host.Count(EN_MAXTEXT), 1);
  EXPECT_EQ(host.Count(EN_CHANGE), 0);
  // A selection makes room for what replaces it, and no more.
  host.Select(0, 2);
  // Two selected characters free two places, so only "ab" of "abcdef" goes in: "0123456789"
  // becomes "ab23456789".
  host.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"abcdef"));
  EXPECT_EQ(host.Text(), L"ab23456789");
  EXPECT_EQ(host.Count(EN_CHANGE), 1);
  // Text set as a whole is not cut.
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"twelve chars"));
  EXPECT_EQ(host.Text(), L"twelve chars");
}

TEST_F(TextServicesTest, ChangesAreNotifiedOncePerChangeAndOnlyWhenAskedFor)
{
  TypeText(L"a");
  EXPECT_EQ(host.Count(EN_CHANGE), 0) << "the event mask starts empty";
  host.Send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
  TypeText(L"bc");
  // Each typed character is one text change and one caret move, so two of each for "bc".
  EXPECT_EQ(host.Count(EN_CHANGE), 2);
  EXPECT_EQ(host.Count(EN_SELCHANGE), 2);
  host.notifications.clear();
  // Setting the whole text (as a framework's SetText does) is a change; moving the caret is not.
  host.Send(EM_SETSEL, 0, -1);
  host.Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"new text"));
  Press(VK_LEFT);
  EXPECT_EQ(host.Count(EN_CHANGE), 1);
  // Three selection changes: the select-all, the caret moving to the end of the replacement, and
  // Left.
  EXPECT_EQ(host.Count(EN_SELCHANGE), 3);
  host.notifications.clear();
  host.Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  EXPECT_EQ(host.Count(EN_CHANGE), 0) << "replacing nothing with nothing changes nothing";
}

TEST_F(TextServicesTest, AHostThatReleasesTheServicesWhileNotifiedIsNotCalledAgain)
{
  host.Send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
  int calls = 0;
  // The first notification is the text change, and the callback releases the services at that
  // point.
  host.onNotify = [&](DWORD) {
    ++calls;
    if (host.services != nullptr) {
      ITextServices* services = host.services;
      host.services = nullptr;
      services->Release();  // the control goes away inside its own notification
    }
  };
  // Kept locally because the callback clears host.services; calling TxSendMessage directly avoids
  // Send, which reads host.services.
  ITextServices* services = host.services;
  LRESULT result = 0;
  services->TxSendMessage(WM_CHAR, L'x', 0, &result);
  EXPECT_EQ(calls, 1) << "the selection change after the text change is not delivered to a host that left";
}

TEST_F(TextServicesTest, TheMousePlacesTheCaretSelectsAndPicksWords)
{
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"alpha beta gamma"));
  // Character 6 is the first of "beta"; clicking inside its cell puts the caret before it.
  POINT at = ScreenPointOf(6);
  testutil::Click(at.x, at.y);
  testutil::Pump();
  EXPECT_EQ(host.Selection().cpMin, 6);
  EXPECT_EQ(host.Selection().cpMax, 6);
  w32::CaretState caret;
  ASSERT_TRUE(w32::GetCaretState(&caret));
  EXPECT_EQ(caret.hwnd, host.hwnd);
  // The system caret sits at the services' own position for character 6, in client coordinates.
  EXPECT_EQ(caret.position.x, host.PositionOf(6).x);
  EXPECT_EQ(caret.hideCount, 0);
  // A drag selects, with the mouse captured while the button is down.
  POINT from = ScreenPointOf(0), to = ScreenPointOf(5);
  testutil::Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, from.x, from.y, 1000);
  testutil::Pump();
  EXPECT_EQ(GetCapture(), host.hwnd);
  testutil::Mouse(MOUSEEVENTF_MOVE, to.x, to.y, 1010);
  testutil::Mouse(MOUSEEVENTF_LEFTUP, to.x, to.y, 1020);
  testutil::Pump();
  EXPECT_EQ(Selected(), L"alpha");
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_TRUE(w32::GetCaretState(&caret));
  EXPECT_GT(caret.hideCount, 0) << "no caret while something is selected";
  // Shift+click extends; a double click picks the word under the pointer.
  POINT end = ScreenPointOf(10);
  // Shift held across the click extends from the anchor at 0 to 10, giving "alpha beta".
  testutil::Key(VK_SHIFT);
  testutil::Click(end.x, end.y, 2000);
  testutil::Key(VK_SHIFT, true);
  testutil::Pump();
  EXPECT_EQ(Selected(), L"alpha beta");
  POINT word = ScreenPointOf(13);
  // Two clicks on the same point form a double click; position 13 lies inside "gamma", which spans
  // 11 to 16.
  testutil::Click(word.x, word.y, 3000);
  testutil::Click(word.x, word.y, 3100);
  testutil::Pump();
  EXPECT_EQ(Selected(), L"gamma");
}

class MultiLineTextServicesTest : public TextServicesTest {
protected:
  void Configure() override
  {
    // Set before Create, so the services start multi-line with a vertical bar, in a field only 50
    // pixels tall.
    host.style = ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL;
    host.client = RECT{10, 10, 130, 60};
  }
};

TEST_F(MultiLineTextServicesTest, ReturnUpDownWrappingAndScrolling)
{
  TypeText(L"first");
  Press(VK_RETURN);
  TypeText(L"second line");
  // Return stores a single \r between the lines.
  EXPECT_EQ(host.Text(), L"first\rsecond line");
  // Up keeps the column as well as the shorter line allows; Down comes back to it.
  Press(VK_UP);
  // From 17, the end of "second line" at column 11, Up lands at 5, the end of the shorter "first";
  // Down returns to column 11, 6 + 11 = 17.
  EXPECT_EQ(host.Selection().cpMin, 5);
  Press(VK_DOWN);
  EXPECT_EQ(host.Selection().cpMin, 17);
  EXPECT_EQ(host.Send(EM_LINEFROMCHAR, 8), 1);
  EXPECT_EQ(host.Send(EM_LINEINDEX, 1), 6);
  // Text wider than the field wraps at spaces.
  host.scrollRanges.clear();
  host.Send(WM_SETTEXT, 0,
            reinterpret_cast<LPARAM>(L"one two three four five six seven eight nine ten eleven twelve thirteen "
                                     L"fourteen fifteen sixteen"));
  LRESULT lines = host.Send(EM_GETLINECOUNT);
  EXPECT_GT(lines, 2);
  for (LRESULT line = 1; line < lines; ++line) {
    LRESULT start = host.Send(EM_LINEINDEX, line);
    // Every wrapped line begins right after a space, so breaks fall on blanks and never inside
    // words.
    EXPECT_EQ(host.Text()[start - 1], L' ') << "line " << line << " starts after a space";
  }
  // More lines than fit: the caret at the end scrolls the view, and the host's bar learns the height.
  Press(VK_END, {VK_CONTROL});
  EXPECT_GT(host.Send(EM_GETFIRSTVISIBLELINE), 0);
  ASSERT_FALSE(host.scrollRanges.empty());
  EXPECT_EQ(host.scrollRanges.back().first, SB_VERT);
  // The recorded vertical range exceeds the 50-pixel field, so the bar covers the whole document.
  EXPECT_GT(host.scrollRanges.back().second, host.client.bottom - host.client.top);
  w32::CaretState caret;
  ASSERT_TRUE(w32::GetCaretState(&caret));
  // The caret's bottom edge may reach the field's bottom but not pass it.
  EXPECT_LT(caret.position.y + caret.size.cy, host.client.bottom + 1) << "the caret stays inside the field";
  Press(VK_HOME, {VK_CONTROL});
  EXPECT_EQ(host.Send(EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(TextServicesTest, ASingleLineFieldKeepsOneLine)
{
  // A single-line field keeps only the text before the first line break.
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"first\r\nsecond"));
  EXPECT_EQ(host.Text(), L"first");
  Press(VK_RETURN);
  EXPECT_EQ(host.Text(), L"first");
  Press(VK_END);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // sizeof on the literal counts the terminator: four wide characters.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(L"a\nb"));
  wcscpy(static_cast<wchar_t*>(GlobalLock(block)), L"a\nb");
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  Press('V', {VK_CONTROL});
  // Pasted text is also cut at its line break, so only "a" is added at the end.
  EXPECT_EQ(host.Text(), L"firsta");
  EXPECT_EQ(host.Send(EM_GETLINECOUNT), 1);
}

TEST_F(TextServicesTest, TextMessagesReadTheTextInEveryForm)
{
  host.style |= ES_MULTILINE;
  host.SetBits(TXTBIT_MULTILINE, TXTBIT_MULTILINE);
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ab\r\ncd中"));
  EXPECT_EQ(host.Text(), L"ab\rcd中") << "line breaks are kept as a single \\r";
  GETTEXTLENGTHEX crlf{GTL_USECRLF, 1200};
  // With CRLF the single \r counts as two: 6 + 1 = 7.
  EXPECT_EQ(host.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&crlf)), 7);
  GETTEXTLENGTHEX utf8{GTL_NUMBYTES, CP_UTF8};
  // In UTF-8 the ideograph takes three bytes, so 5 + 3 = 8.
  EXPECT_EQ(host.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&utf8)), 8);
  char bytes[16] = {};
  GETTEXTEX asUtf8{sizeof bytes, GT_USECRLF, CP_UTF8, nullptr, nullptr};
  // With CRLF in UTF-8 the count is 9, not including the terminator.
  EXPECT_EQ(host.Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&asUtf8), reinterpret_cast<LPARAM>(bytes)), 9);
  EXPECT_STREQ(bytes, "ab\r\ncd\xE4\xB8\xAD");
  wchar_t small[4] = {};
  GETTEXTEX cut{sizeof small, GT_DEFAULT, 1200, nullptr, nullptr};
  // A four-unit buffer holds three characters and the terminator, so the copy stops at 3.
  EXPECT_EQ(host.Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&cut), reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_STREQ(small, L"ab\r");
  wchar_t range[8] = {};
  TEXTRANGEW tr{{1, 4}, range};
  // The range [1, 4) is three characters starting at "b".
  EXPECT_EQ(host.Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 3);
  EXPECT_STREQ(range, L"b\rc");
  wchar_t line[8] = {};
  line[0] = 8;  // the first word holds the buffer's size
  // EM_GETLINE writes no terminator, hence the three-character comparison.
  EXPECT_EQ(host.Send(EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
  EXPECT_EQ(std::wstring(line, 3), L"cd中");
  EXPECT_EQ(host.Send(EM_LINELENGTH, 4), 3);
  EXPECT_EQ(host.Send(EM_LINEINDEX, 5), -1);
  // Positions and points map onto each other.
  for (LONG cp : {0, 2, 4, 6}) {
    // A point just inside each character maps back to that character.
    POINTL pt{host.PositionOf(cp).x + 1, host.PositionOf(cp).y + 2};
    EXPECT_EQ(host.Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&pt)), cp);
  }
  // Selection edges: -1 only deselects; (0, -1) selects everything.
  host.Send(EM_SETSEL, 1, 3);
  // A start of -1 removes the selection and keeps the caret.
  host.Send(EM_SETSEL, -1, 0);
  EXPECT_EQ(host.Selection().cpMin, host.Selection().cpMax);
  host.Send(EM_SETSEL, 0, -1);
  // The stored text has six characters, so selecting everything ends at 6.
  EXPECT_EQ(host.Selection().cpMax, 6);
  EXPECT_EQ(host.Send(EM_SELECTIONTYPE), SEL_TEXT | SEL_MULTICHAR);
}

DWORD CALLBACK ReadFrom(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
  auto* source = reinterpret_cast<std::string*>(cookie);
  // Hands out at most size bytes and erases them from the source, so successive calls read on in
  // order and end with zero bytes.
  LONG n = std::min<LONG>(size, static_cast<LONG>(source->size()));
  std::copy_n(source->data(), n, reinterpret_cast<char*>(buffer));
  source->erase(0, static_cast<size_t>(n));
  *done = n;
  return 0;
}

DWORD CALLBACK WriteTo(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
  // Appends every chunk, since the services may call it more than once.
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  *done = size;
  return 0;
}

TEST_F(TextServicesTest, StreamsCarryPlainTextInAndOut)
{
  std::string in = "Velmora \xE5\xAE\x89\xE8\xA3\x85";  // "Velmora 安装"
  EDITSTREAM reader{reinterpret_cast<DWORD_PTR>(&in), 0, ReadFrom};
  // The result counts characters, not bytes: eight ASCII characters plus two ideographs.
  EXPECT_EQ(host.Send(EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&reader)), 10);
  EXPECT_EQ(host.Text(), L"Velmora 安装");
  std::string out;
  EDITSTREAM writer{reinterpret_cast<DWORD_PTR>(&out), 0, WriteTo};
  host.Send(EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&writer));
  EXPECT_EQ(out, "Velmora \xE5\xAE\x89\xE8\xA3\x85");
  out.clear();
  host.Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&writer));
  // rfind at 0 tests for a prefix.
  EXPECT_EQ(out.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(out.find("Velmora \\u23433 \\u-30523 "), std::string::npos) << out;
  // RTF cannot come in: the field keeps its text and the stream reports the refusal.
  std::string rtf = "{\\rtf1 x}";
  EDITSTREAM rtfReader{reinterpret_cast<DWORD_PTR>(&rtf), 0, ReadFrom};
  host.Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&rtfReader));
  EXPECT_NE(rtfReader.dwError, 0u);
  EXPECT_EQ(host.Text(), L"Velmora 安装");
}

TEST_F(TextServicesTest, FormatsAreKeptForTheWholeField)
{
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  cf.crTextColor = RGB(1, 2, 3);
  cf.yHeight = 400;
  // With an empty selection the change applies to the whole field, which the default format then
  // reports.
  EXPECT_EQ(host.Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)), 1);
  CHARFORMATW got{};
  got.cbSize = sizeof got;
  host.Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_EQ(got.crTextColor, RGB(1, 2, 3));
  EXPECT_EQ(got.yHeight, 400);
  EXPECT_STREQ(got.szFaceName, L"Segoe UI") << "what the mask left out stays";
  CHARFORMATW wrongSize{};
  wrongSize.cbSize = 3;
  // A cbSize of 3 fits no format structure, so the call is refused with 0.
  EXPECT_EQ(host.Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&wrongSize)), 0);
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_CENTER;
  EXPECT_TRUE(host.Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
  // The smaller PARAFORMAT is filled as far as its cbSize allows.
  PARAFORMAT plain{};
  plain.cbSize = sizeof plain;
  host.Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&plain));
  EXPECT_EQ(plain.wAlignment, PFA_CENTER);
  // Centred text starts where the free space is split.
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"mid"));
  POINT start = host.PositionOf(0), end = host.PositionOf(3);
  // Within a pixel, the free space left of the text equals that on the right.
  EXPECT_NEAR(start.x - host.client.left, host.client.right - end.x, 1);
}

TEST_F(TextServicesTest, TheServicesComeFromEitherLibraryByName)
{
  // Each name must load and export both the creator and the interface ID.
  for (const wchar_t* name : {L"Riched20.dll", L"Msftedit.dll", L"RICHED20"}) {
    HMODULE module = LoadLibraryW(name);
    ASSERT_NE(module, nullptr) << name;
    auto create = reinterpret_cast<PCreateTextServices>(GetProcAddress(module, "CreateTextServices"));
    ASSERT_NE(create, nullptr) << name;
    const IID* iid = reinterpret_cast<const IID*>(GetProcAddress(module, "IID_ITextServices"));
    ASSERT_NE(iid, nullptr);
    EXPECT_TRUE(IsEqualIID(*iid, IID_ITextServices));
    IUnknown* unknown = nullptr;
    // Creation without a host is refused, and the out pointer stays null.
    EXPECT_EQ(create(nullptr, nullptr, &unknown), E_INVALIDARG);
    EXPECT_EQ(unknown, nullptr);
  }
  const IID expected = {0x8D33F740, 0xCF58, 0x11CE, {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
  EXPECT_TRUE(IsEqualIID(IID_ITextServices, expected));
  // A non-null start shows that the failed QueryInterface clears the pointer.
  void* unknownInterface = reinterpret_cast<void*>(1);
  EXPECT_EQ(host.services->QueryInterface(IID_ITextHost, &unknownInterface), E_NOINTERFACE);
  EXPECT_EQ(unknownInterface, nullptr);
}

// ---- Drawing ------------------------------------------------------------------------------------

int CountPixels(HDC dc, RECT area, COLORREF color)
{
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      n += GetPixel(dc, x, y) == color;
  return n;
}

class TextServicesDrawing : public TextServicesTest {
protected:
  // A large font leaves pixels that the glyphs cover completely, in the exact text colour.
  void Configure() override
  {
    // 20 points in twips, 20 per point.
    host.charFormat.yHeight = 20 * 20;
    host.client = RECT{10, 10, 290, 60};
  }

  // Draws the services into a fresh white bitmap of the window's size.
  HDC Draw()
  {
    if (canvas == nullptr) {
      // Made on the first Draw and reused; each Draw first repaints it white.
      canvas = CreateCompatibleDC(nullptr);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = 300;
      // A negative height makes a top-down DIB, so y grows downward as in window coordinates.
      info.bmiHeader.biHeight = -100;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      bitmap = CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      SelectObject(canvas, bitmap);
    }
    RECT all{0, 0, 300, 100};
    FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECTL bounds{host.client.left, host.client.top, host.client.right, host.client.bottom};
    // No update rectangle is given, so the whole bounds are drawn.
    host.services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, canvas, nullptr, &bounds, nullptr, nullptr, nullptr, 0,
                          TXTVIEW_ACTIVE);
    return canvas;
  }

  void TearDown() override
  {
    if (canvas != nullptr)
      DeleteDC(canvas);
    if (bitmap != nullptr)
      DeleteObject(bitmap);
    // The canvas and bitmap go first, then the base teardown destroys the host.
    TextServicesTest::TearDown();
  }

  HDC canvas = nullptr;
  HBITMAP bitmap = nullptr;
};

TEST_F(TextServicesDrawing, TextSelectionAndBackgroundUseTheHostsColours)
{
  host.backStyle = TXTBACK_TRANSPARENT;
  // The back style reaches the services only through this bit.
  host.SetBits(TXTBIT_BACKSTYLECHANGE, TXTBIT_BACKSTYLECHANGE);
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"WWWW"));
  RECT field = host.client;
  HDC dc = Draw();
  EXPECT_GT(CountPixels(dc, field, RGB(0x20, 0x40, 0x80)), 10) << "the character format's colour";
  EXPECT_EQ(CountPixels(dc, field, GetSysColor(COLOR_HIGHLIGHT)), 0);
  RECT outside{0, 0, 300, field.top};
  // The 10 rows above the field stay white: 300 * 10 = 3000 pixels.
  EXPECT_EQ(CountPixels(dc, outside, RGB(255, 255, 255)), 300 * field.top) << "nothing outside the field";
  // A selection shows in the highlight colour while the field has the focus.
  host.Send(EM_SETSEL, 0, 2);
  dc = Draw();
  EXPECT_GT(CountPixels(dc, field, GetSysColor(COLOR_HIGHLIGHT)), 50);
  // Without ES_NOHIDESEL the lost focus hides the selection.
  host.Send(WM_KILLFOCUS);
  dc = Draw();
  EXPECT_EQ(CountPixels(dc, field, GetSysColor(COLOR_HIGHLIGHT)), 0) << "hidden without the focus";
  // An opaque field fills with the window colour; automatic colour draws in the window text colour.
  host.backStyle = TXTBACK_OPAQUE;
  host.charFormat.dwEffects |= CFE_AUTOCOLOR;
  host.SetBits(TXTBIT_BACKSTYLECHANGE | TXTBIT_CHARFORMATCHANGE, TXTBIT_BACKSTYLECHANGE | TXTBIT_CHARFORMATCHANGE);
  host.Send(EM_SETBKGNDCOLOR, 0, RGB(0xF0, 0xE0, 0xD0));
  dc = Draw();
  // More than 3000 of the field's 280 * 50 = 14000 pixels show the background.
  EXPECT_GT(CountPixels(dc, field, RGB(0xF0, 0xE0, 0xD0)), 3000);
  EXPECT_GT(CountPixels(dc, field, GetSysColor(COLOR_WINDOWTEXT)), 10);
  // CFE_AUTOCOLOR replaces the format's own colour.
  EXPECT_EQ(CountPixels(dc, field, RGB(0x20, 0x40, 0x80)), 0);
}

TEST_F(TextServicesDrawing, APasswordFieldShowsOnlyItsCharacterAndRefusesToCopy)
{
  host.style |= ES_PASSWORD;
  host.SetBits(TXTBIT_USEPASSWORD, TXTBIT_USEPASSWORD);
  TypeText(L"secret");
  HDC dc = Draw();
  // The same number of inked pixels as six password characters drawn by the layer itself.
  int inked = CountPixels(dc, host.client, RGB(0x20, 0x40, 0x80));
  // Password mode off, so the asterisks are drawn as themselves.
  host.SetBits(TXTBIT_USEPASSWORD, 0);
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"******"));
  dc = Draw();
  EXPECT_EQ(inked, CountPixels(dc, host.client, RGB(0x20, 0x40, 0x80)));
  host.SetBits(TXTBIT_USEPASSWORD, TXTBIT_USEPASSWORD);
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"secret"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Emptied first, so leftover text cannot satisfy the final check.
  EmptyClipboard();
  CloseClipboard();
  host.Send(EM_SETSEL, 0, -1);
  Press('C', {VK_CONTROL});
  // Copying from a password field puts no text on the clipboard.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

}  // namespace
