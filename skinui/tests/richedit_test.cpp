// The rich edit field driven headlessly: typing, selecting by keyboard and mouse, the clipboard,
// undo, the read-only and limited fields, Return, Tab, the notifications, the context menu, the
// caret and placeholder as painted, and the font after a DPI change.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/control/ButtonUI.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/markup/LangPackageUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// Records each notification as "type:sender name", and a null sender is logged as "null". Window
// size, window init and focus changes are skipped, because attaching and clicking cause them in
// varying numbers. The optional onNotify hook then lets a test act from inside the notification.
class NotifyLog : public INotifyUI {
public:
  void Notify(TNotifyUI& msg) override
  {
    if (msg.type == UINotify::WindowSize || msg.type == UINotify::WindowInit || msg.type == UINotify::SetFocus ||
        msg.type == UINotify::KillFocus)
      return;
    entries.push_back(ToUtf8(msg.type) + ":" + (msg.sender ? ToUtf8(msg.sender->GetName()) : std::string("null")));
    // The hook runs after the entry is stored, so a handler that deletes the sender still leaves
    // its notification counted. The deletion test relies on this when it expects one textchanged
    // entry.
    if (onNotify) onNotify(msg);
  }
  // Counts exact matches only, so "textchanged:edit" does not also match entries from other
  // senders.
  int Count(const std::string& entry) const
  {
    int n = 0;
    // The comparison yields a bool, which adds 0 or 1 to n.
    for (const std::string& e : entries) n += e == entry;
    return n;
  }
  std::vector<std::string> entries;
  std::function<void(TNotifyUI&)> onNotify;
};

// Reads the clipboard as CF_UNICODETEXT. It returns "<no clipboard>" when the clipboard cannot be
// opened, and an empty string when no Unicode text is on it, so a failed read shows up as a plain
// mismatch in the expectation.
std::wstring ClipboardText()
{
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return L"<no clipboard>";
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (data != nullptr) {
    auto* chars = static_cast<const wchar_t*>(::GlobalLock(data));
    // The clipboard keeps the handle; the characters are copied into text before the unlock and
    // close.
    if (chars != nullptr) text = chars;
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

// Puts a known text on the clipboard so that paste tests have a fixed source and can tell whether
// a cut replaced it.
void SetClipboardText(const std::wstring& text)
{
  // ASSERT_TRUE inside a void helper returns only from this helper; the calling test goes on and
  // reports the failure.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // Room for the characters plus the terminator: "more" needs 5 wchar_t, that is 10 bytes.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(::GlobalLock(memory));
  std::copy(text.begin(), text.end(), chars);
  chars[text.size()] = L'\0';
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
}

// A 400x80 window: a 32-high row with the field (300 wide) and a button, and space below.
class RichEditTest : public ::testing::Test {
protected:
  // Builds the tree without attaching it, so a test can set attributes such as readonly or maxchar
  // before Attach initialises the field.
  RichEditTest()
  {
    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(0xFFFFFFFF);  // every paint covers what the last one left
    row = new CHorizontalLayoutUI;
    row->SetFixedHeight(32);
    edit = new CRichEditUI;
    edit->SetName(L"edit");
    edit->SetFixedWidth(300);
    edit->SetAttribute(L"textpadding", L"4,0,4,0");
    // The caret test looks for exactly this colour, 0x102030, in the painted pixels.
    edit->SetAttribute(L"textcolor", L"#FF102030");
    button = new CButtonUI;
    button->SetName(L"button");
    row->Add(edit);
    row->Add(button);
    root->Add(row);
    // An empty control takes the space below the 32-high row.
    root->Add(new CControlUI);
    // Kept so that the destructor can delete the tree when it was never handed to the manager.
    m_root = root;
  }
  ~RichEditTest() override
  {
    ::SetFocus(nullptr);
    if (!m_attached) delete m_root;  // a test that builds its own window leaves the fixture's tree
  }

  // Hands the tree to the manager, registers the log, paints, and moves the focus to the button.
  // Every test therefore starts with the field unfocused and the log empty; text typed before
  // clicking the field reaches nothing.
  void Attach()
  {
    m_attached = true;
    host.Manager().AttachDialog(m_root);
    host.Manager().AddNotifier(&log);
    host.Paint();
    host.Paint();
    host.Manager().SetFocus(button);
    // Drops the notifications produced while attaching and focusing, so that counts start at zero.
    log.entries.clear();
  }
  // A point inside the character cell of a text position.
  POINT CharPoint(long cp) const
  {
    // PosFromChar gives the top-left corner of the character cell. Moving 1 right and 3 down puts
    // the point inside that cell, so a hit test lands on this character and not on its neighbour.
    POINT pt = edit->PosFromChar(static_cast<UINT>(cp));
    return POINT{pt.x + 1, pt.y + 3};
  }
  // Sends one mouse message at a client point; passing WM_LBUTTONUP with no keys turns it into a
  // release.
  void Down(POINT pt, UINT msg = WM_LBUTTONDOWN, WPARAM keys = MK_LBUTTON)
  {
    host.Send(msg, keys, MAKELPARAM(pt.x, pt.y));
  }
  void Click(POINT pt)
  {
    Down(pt);
    Down(pt, WM_LBUTTONUP, 0);
  }
  // Clicks just after the last character, so the caret lands at the end: for "hello world" the
  // selection is (11, 11).
  void ClickIntoField() { Click(CharPoint(edit->GetTextLength())); }
  void Type(const std::wstring& text)
  {
    // Posts characters straight as WM_CHAR with a repeat count of 1, bypassing the key state. "\b"
    // arrives as a backspace character.
    for (wchar_t c : text) host.Send(WM_CHAR, static_cast<WPARAM>(c), 1);
  }
  // A key through the input queue, so that the key state and the translation are real.
  void Press(WORD key, std::initializer_list<WORD> modifiers = {}, int times = 1)
  {
    auto send = [](WORD vk, bool up) {
      INPUT in = {};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = vk;
      in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      ::SendInput(1, &in, sizeof(in));
    };
    for (WORD m : modifiers) send(m, false);
    for (int i = 0; i < times; ++i) {
      send(key, false);
      send(key, true);
    }
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) send(*m, true);
    // SendInput only queues the input; pumping delivers it to the window before the test checks
    // anything.
    HostWindow::Pump();
  }
  // Returns the selection as a pair so that it compares directly against Sel values.
  std::pair<long, long> Selection() const
  {
    long start = 0, end = 0;
    edit->GetSel(start, end);
    return {start, end};
  }

  HostWindow host{400, 80};
  NotifyLog log;
  CHorizontalLayoutUI* row = nullptr;
  CRichEditUI* edit = nullptr;
  CButtonUI* button = nullptr;

private:
  CControlUI* m_root = nullptr;
  bool m_attached = false;
};

using Sel = std::pair<long, long>;

// A field alone in a window: in a container, since the root of a tree is never initialised.
void AttachAlone(HostWindow& window, CRichEditUI* field)
{
  // The manager owns the container after AttachDialog, so callers never delete the field
  // themselves.
  auto* root = new CContainerUI;
  root->Add(field);
  window.Manager().AttachDialog(root);
}

}  // namespace

// Characters typed before the field has focus are dropped. Once focused, each WM_CHAR inserts one
// character and sends one textchanged notification.
TEST_F(RichEditTest, TypesLatinAndChineseCharactersWhileFocused)
{
  Attach();
  Type(L"ignored");  // not focused yet
  EXPECT_EQ(edit->GetText(), L"");
  ClickIntoField();
  EXPECT_TRUE(edit->IsFocused());
  EXPECT_EQ(host.Manager().GetFocus(), edit);
  Type(L"Velmora 安装到");
  EXPECT_EQ(edit->GetText(), L"Velmora 安装到");
  // Seven Latin letters, one space and three CJK characters make 11 UTF-16 units, which is also
  // the 11 notifications.
  EXPECT_EQ(edit->GetTextLength(), 11);
  EXPECT_EQ(log.Count("textchanged:edit"), 11);
  // The backspace character removes the last character, here the final CJK one.
  Type(L"\b");
  EXPECT_EQ(edit->GetText(), L"Velmora 安装");
}

TEST_F(RichEditTest, ShiftArrowsAndTheMouseSelect)
{
  Attach();
  edit->SetText(L"hello world");
  ClickIntoField();
  EXPECT_EQ(Selection(), Sel(11, 11));
  // Starting from the caret at 11, five Shift+Left presses select (6, 11), which is "world".
  Press(VK_LEFT, {VK_SHIFT}, 5);
  EXPECT_EQ(Selection(), Sel(6, 11));
  EXPECT_EQ(edit->GetSelText(), L"world");
  // Shift+Home keeps the anchor at 11 and moves the other end to 0.
  Press(VK_HOME, {VK_SHIFT});
  EXPECT_EQ(edit->GetSelText(), L"hello world");

  // Press on "h", drag to the blank, release there.
  Down(CharPoint(0));
  // Moving with the button held extends the selection from the press point at character 0.
  host.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(CharPoint(5).x, CharPoint(5).y));
  Down(CharPoint(5), WM_LBUTTONUP, 0);
  EXPECT_EQ(Selection(), Sel(0, 5));
  EXPECT_EQ(edit->GetSelText(), L"hello");
  EXPECT_FALSE(host.Manager().IsCaptured()) << "the services let the mouse go";
}

// Home, then Shift+Right six times, selects "hello "; Ctrl+X cuts it and leaves "world". End, a
// typed space and Ctrl+V give "world hello ". One undo removes the paste; two more undo the space
// and the cut, giving "hello world". Redo then reapplies the cut.
TEST_F(RichEditTest, CutsPastesUndoesAndRedoes)
{
  Attach();
  edit->SetText(L"hello world");
  ClickIntoField();
  Press(VK_HOME);
  Press(VK_RIGHT, {VK_SHIFT}, 6);
  Press('X', {VK_CONTROL});
  EXPECT_EQ(edit->GetText(), L"world");
  EXPECT_EQ(ClipboardText(), L"hello ");
  Press(VK_END);
  Type(L" ");
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->GetText(), L"world hello ");
  EXPECT_TRUE(edit->CanUndo());
  Press('Z', {VK_CONTROL});
  EXPECT_EQ(edit->GetText(), L"world ");
  Press('Z', {VK_CONTROL}, 2);
  EXPECT_EQ(edit->GetText(), L"hello world");
  EXPECT_TRUE(edit->CanRedo());
  Press('Y', {VK_CONTROL});
  EXPECT_EQ(edit->GetText(), L"world");
}

TEST_F(RichEditTest, ReadOnlyFieldRefusesEditsButLetsTheTextBeCopied)
{
  edit->SetAttribute(L"readonly", L"true");
  Attach();
  edit->SetText(L"C:\\Program Files (x86)\\Brixel\\Velmora");
  // Clears the notification from SetText, so the count measures only the editing attempts that
  // follow.
  log.entries.clear();
  ClickIntoField();
  SetClipboardText(L"pasted");
  // A typed character and backspace, Delete, Ctrl+Backspace, paste and cut are all attempted. None
  // of them may change the text or send a notification.
  Type(L"x\b");
  Press(VK_DELETE);
  Press(VK_BACK, {VK_CONTROL});
  Press('V', {VK_CONTROL});
  Press(VK_HOME, {VK_SHIFT});
  Press('X', {VK_CONTROL});
  EXPECT_EQ(edit->GetText(), L"C:\\Program Files (x86)\\Brixel\\Velmora");
  EXPECT_EQ(log.Count("textchanged:edit"), 0);
  EXPECT_EQ(ClipboardText(), L"pasted") << "cut copies nothing from a read-only field";
  // Select-all followed by copy still works on a read-only field.
  Press('A', {VK_CONTROL});
  Press('C', {VK_CONTROL});
  EXPECT_EQ(ClipboardText(), L"C:\\Program Files (x86)\\Brixel\\Velmora");
  // A read-only field draws no caret.
  EXPECT_FALSE(edit->IsCaretVisible());
  // A program may still set the text.
  edit->SetText(L"D:\\Velmora");
  EXPECT_EQ(edit->GetText(), L"D:\\Velmora");
}

TEST_F(RichEditTest, ALimitOfTenRefusesTheEleventhCharacter)
{
  edit->SetAttribute(L"maxchar", L"10");
  Attach();
  ClickIntoField();
  // The eleventh character is refused once the limit of 10 is reached.
  Type(L"0123456789X");
  EXPECT_EQ(edit->GetText(), L"0123456789");
  SetClipboardText(L"more");
  // The field is already full, so none of the four pasted characters is inserted.
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->GetText(), L"0123456789");
  edit->SetLimitText(0);  // 0 means the default limit
  // After the reset, the default limit reads as 0x7FFF, so an eleventh character now fits.
  EXPECT_EQ(edit->GetLimitText(), 0x7FFF);
  Type(L"X");
  EXPECT_EQ(edit->GetText(), L"0123456789X");
}

TEST_F(RichEditTest, TheCaretGoesWhereTheMouseClickedAndIsDrawnThere)
{
  Attach();
  edit->SetText(L"hello world");
  Click(CharPoint(4));
  EXPECT_EQ(Selection(), Sel(4, 4));
  POINT caret = {0, 0};
  ::GetCaretPos(&caret);
  // The system caret is placed at the x of character 4 as the field reports it.
  EXPECT_EQ(caret.x, edit->PosFromChar(4).x);
  ASSERT_TRUE(edit->IsCaretVisible());

  host.Paint();
  PixelCanvas canvas(400, 80);
  // PrintWindow with flags 0 renders the window into the canvas so that its pixels can be read.
  ASSERT_TRUE(::PrintWindow(host.Hwnd(), canvas.Dc(), 0));
  // Five pixels below the top of the line lies inside the caret's height.
  const int midY = edit->PosFromChar(4).y + 5;
  // The caret is drawn in the text colour; the mask drops the alpha byte.
  EXPECT_EQ(canvas.At(caret.x, midY) & 0xFFFFFF, 0x102030u);

  // The blink timer hides it and shows it again.
  TEventUI tick;
  // A timer event is built by hand and given straight to the field, so the blink sequence does not
  // depend on a real timer firing.
  tick.kind = EventTimer;
  tick.wParam = CRichEditUI::CaretTimerId;
  edit->Event(tick);  // the first tick after a move keeps it on
  edit->Event(tick);
  EXPECT_FALSE(edit->IsCaretVisible());
  edit->Event(tick);
  EXPECT_TRUE(edit->IsCaretVisible());
  // Without the focus there is no caret.
  host.Manager().SetFocus(button);
  // Moving the focus to the button removes the field's caret.
  EXPECT_FALSE(edit->IsCaretVisible());
}

TEST_F(RichEditTest, TheCaretIsDrawnOnALayeredWindowToo)
{
  HostWindow window(300, 40);
  auto* field = new CRichEditUI;
  field->SetAttribute(L"textcolor", L"#FF102030");
  field->SetAttribute(L"bkcolor", L"#FFFFFFFF");
  AttachAlone(window, field);
  window.Manager().SetLayered(true);
  window.Paint();
  field->SetText(L"layered");
  const POINT at = field->PosFromChar(3);
  window.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x + 1, at.y + 3));
  window.Send(WM_LBUTTONUP, 0, MAKELPARAM(at.x + 1, at.y + 3));
  ASSERT_TRUE(field->IsCaretVisible());
  window.Paint();
  PixelCanvas canvas(300, 40);
  // PW_CLIENTONLY makes canvas coordinates match the client coordinates that PosFromChar returns.
  ASSERT_TRUE(::PrintWindow(window.Hwnd(), canvas.Dc(), PW_CLIENTONLY));
  EXPECT_EQ(canvas.At(at.x, at.y + 5), 0xFF102030u);
}

TEST_F(RichEditTest, ReturnNotifiesInsteadOfInsertingUnlessTheFieldWantsIt)
{
  // returns is the number of return notifications expected, and text is the field's text
  // afterwards. Only a multi-line field that wants Return inserts "\r"; with Ctrl held it notifies
  // instead.
  struct Case {
    const char* what;
    bool multiLine;
    bool wantReturn;
    std::initializer_list<WORD> modifiers;
    int returns;
    std::wstring text;
  } cases[] = {
      {"single line", false, false, {}, 1, L"ab"},
      {"single line wanting Return still has one line", false, true, {}, 0, L"ab"},
      {"multi-line", true, false, {}, 1, L"ab"},
      {"multi-line wanting Return", true, true, {}, 0, L"ab\r"},
      {"Ctrl+Return without want ctrl return", true, true, {VK_CONTROL}, 1, L"ab"},
  };
  for (const Case& c : cases) {
    HostWindow window(300, 40);
    auto* field = new CRichEditUI;
    field->SetName(L"field");
    field->SetMultiLine(c.multiLine);
    field->SetWantReturn(c.wantReturn);
    NotifyLog notes;
    AttachAlone(window, field);
    window.Manager().AddNotifier(&notes);
    window.Paint();
    window.Manager().SetFocus(field);
    ::SetFocus(window.Hwnd());
    for (wchar_t ch : std::wstring(L"ab")) window.Send(WM_CHAR, ch, 1);
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    for (WORD m : c.modifiers) {
      in.ki.wVk = m;
      ::SendInput(1, &in, sizeof(in));
    }
    in.ki.wVk = VK_RETURN;
    ::SendInput(1, &in, sizeof(in));
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
    for (WORD m : c.modifiers) {
      in.ki.wVk = m;
      ::SendInput(1, &in, sizeof(in));
    }
    HostWindow::Pump();
    EXPECT_EQ(notes.Count("return:field"), c.returns) << c.what;
    EXPECT_EQ(field->GetText(), c.text.c_str()) << c.what;
    // The field leaves Return to the default key handling exactly when it does not want Return
    // itself.
    EXPECT_EQ(field->OnEnableResponseDefaultKeyEvent(VK_RETURN), !c.wantReturn) << c.what;
  }
}

TEST_F(RichEditTest, TabGoesIntoTheFieldOnlyWhenItWantsTab)
{
  Attach();
  ClickIntoField();
  // With Tab wanted by default here, Tab inserts a tab character and the focus stays in the field.
  Press(VK_TAB);
  EXPECT_EQ(edit->GetText(), L"\t");
  EXPECT_EQ(host.Manager().GetFocus(), edit);

  // Once Tab is not wanted, Tab moves the focus to the next control, the button, and leaves the
  // text unchanged.
  edit->SetAttribute(L"wanttab", L"false");
  Press(VK_TAB);
  EXPECT_EQ(edit->GetText(), L"\t");
  EXPECT_EQ(host.Manager().GetFocus(), button);
}

TEST_F(RichEditTest, SetTextReplacesEverythingAndNotifies)
{
  Attach();
  edit->SetText(L"C:\\Program Files (x86)\\Brixel\\Velmora");
  // Each SetText sends exactly one textchanged notification.
  EXPECT_EQ(log.Count("textchanged:edit"), 1);
  edit->SetText(L"D:\\Apps");
  EXPECT_EQ(edit->GetText(), L"D:\\Apps");
  EXPECT_EQ(log.Count("textchanged:edit"), 2);
  EXPECT_FALSE(edit->CanUndo()) << "SetText is not undoable";
  edit->AppendText(L"\\Velmora");
  EXPECT_EQ(edit->GetText(), L"D:\\Apps\\Velmora");
  // InsertText at position 0 puts "[" before "D:", so the first three characters read "[D:".
  edit->InsertText(0, L"[");
  EXPECT_EQ(edit->GetTextRange(0, 3), L"[D:");
}

TEST_F(RichEditTest, ClickInsideTheTextAreaNotifiesAndOutsideDoesNot)
{
  Attach();
  ClickIntoField();
  EXPECT_EQ(log.Count("click:edit"), 1);
  // The padding left of the text area belongs to the field but not to the text.
  const RECT item = edit->GetPos();
  // item.left + 1 falls in the 4-pixel left padding, outside the text area, so the click sends no
  // click notification.
  Click(POINT{item.left + 1, (item.top + item.bottom) / 2});
  EXPECT_EQ(log.Count("click:edit"), 1);
  // A click elsewhere reaches the other control.
  const RECT other = button->GetPos();
  Click(POINT{(other.left + other.right) / 2, (other.top + other.bottom) / 2});
  EXPECT_EQ(log.Count("click:button"), 1);
  EXPECT_EQ(host.Manager().GetFocus(), button);
}

TEST_F(RichEditTest, AListenerMayDeleteTheFieldFromItsNotifications)
{
  // Without delayed destruction, Remove deletes the field immediately, while its own notification
  // is still being sent.
  row->SetDelayedDestroy(false);
  Attach();
  ClickIntoField();
  log.onNotify = [&](TNotifyUI& msg) {
    if (msg.sender == edit && (msg.type == UINotify::TextChanged || msg.type == UINotify::Return)) {
      row->Remove(edit);
      // The test pointer is cleared so that neither the test nor the handler touches the deleted
      // field again.
      edit = nullptr;
    }
  };
  Type(L"a");
  EXPECT_EQ(edit, nullptr);
  EXPECT_EQ(log.Count("textchanged:edit"), 1);
  Type(L"b");  // goes nowhere
  // Pumping and painting afterwards show that the manager copes with the removed field.
  HostWindow::Pump();
  host.Paint();
}

TEST_F(RichEditTest, AListenerMayCloseTheWholeWindowOnReturn)
{
  // Allocated on the heap so that the listener can delete it inside the Return notification.
  auto* window = new HostWindow(300, 40);
  auto* field = new CRichEditUI;
  field->SetName(L"field");
  AttachAlone(*window, field);
  window->Paint();
  window->Manager().SetFocus(field);
  NotifyLog notes;
  notes.onNotify = [&](TNotifyUI& msg) {
    if (msg.type == UINotify::Return) {
      delete window;
      window = nullptr;
    }
  };
  window->Manager().AddNotifier(&notes);
  HWND hwnd = window->Hwnd();
  ::SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(window, nullptr);
  // The window handle is gone once the call returns.
  EXPECT_FALSE(::IsWindow(hwnd));
  HostWindow::Pump();
}

TEST_F(RichEditTest, SystemKeysStayWithTheWindowWhileTheFieldHasTheFocus)
{
  Attach();
  ClickIntoField();
  ASSERT_EQ(host.Manager().GetFocus(), edit);
  // Bit 29 of lParam is the context code that marks Alt as held. The window closing shows that the
  // focused field passed the system key on to the window.
  host.Send(WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));  // Alt+F4
  EXPECT_FALSE(::IsWindow(host.Hwnd()));
}

TEST_F(RichEditTest, DisabledFieldTakesNoInput)
{
  Attach();
  edit->SetText(L"abc");
  edit->SetEnabled(false);
  // A disabled field reports no control flags.
  EXPECT_EQ(edit->GetControlFlags(), 0u);
  Click(CharPoint(1));
  Type(L"x");
  EXPECT_EQ(edit->GetText(), L"abc");
  EXPECT_NE(host.Manager().GetFocus(), edit);
}

TEST_F(RichEditTest, SingleLineTextIsCentredByTheHeightOfA)
{
  struct Case {
    const wchar_t* valign;
    bool multiLine;
  } cases[] = {{L"center", false}, {L"bottom", false}, {L"top", false}, {L"center", true}};
  for (const Case& c : cases) {
    HostWindow window(300, 32);
    auto* field = new CRichEditUI;
    field->SetAttribute(L"valign", c.valign);
    field->SetMultiLine(c.multiLine);
    field->SetAttribute(L"textpadding", L"9,0,9,0");
    AttachAlone(window, field);
    window.Paint();
    // Measures "A" in the default font (-1) on the paint DC; the expected text area is derived
    // from this height.
    HDC dc = window.Manager().GetPaintDC();
    HGDIOBJ old = ::SelectObject(dc, window.Manager().GetFont(-1));
    SIZE a = {0, 0};
    ::GetTextExtentPoint32W(dc, L"A", 1, &a);
    ::SelectObject(dc, old);
    // The default is the width minus padding 9 on each side, at full height; top alignment and
    // multi-line fields keep it.
    RECT expected = {9, 0, 291, 32};
    if (!c.multiLine && wcscmp(c.valign, L"center") == 0) {
      // Centred: if a.cy is 16, top = (32-16)/2 = 8 and bottom = 32 - (32-16-8)/2 = 28.
      expected.top = (32 - a.cy) / 2;
      expected.bottom = 32 - (32 - a.cy - expected.top) / 2;
    } else if (!c.multiLine && wcscmp(c.valign, L"bottom") == 0) {
      // Bottom alignment starts the area one "A" height above the bottom.
      expected.top = 32 - a.cy;
    }
    const RECT area = field->GetTextArea();
    EXPECT_EQ(area.left, expected.left) << ToUtf8(c.valign);
    EXPECT_EQ(area.top, expected.top) << ToUtf8(c.valign);
    EXPECT_EQ(area.right, expected.right) << ToUtf8(c.valign);
    EXPECT_EQ(area.bottom, expected.bottom) << ToUtf8(c.valign);
  }
}

TEST_F(RichEditTest, AMultiLineFieldScrollsItsTextWithItsScrollBar)
{
  HostWindow window(300, 120);
  auto* field = new CRichEditUI;
  field->SetAttribute(L"multiline", L"true");
  field->SetAttribute(L"vscrollbar", L"true");
  field->SetAttribute(L"autovscroll", L"true");
  field->SetAttribute(L"hscrollbar", L"true");
  field->SetFixedHeight(60);
  auto* column = new CVerticalLayoutUI;
  column->Add(field);
  column->Add(new CControlUI);
  window.Manager().AttachDialog(column);
  window.Paint();
  // Ten lines separated by "\r" overflow the 60-pixel height, which gives the bar a scroll range.
  field->SetText(L"1\r2\r3\r4\r5\r6\r7\r8\r9\r10");
  window.Paint();
  CScrollBarUI* bar = field->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_GT(bar->GetScrollRange(), 0);
  // The bar's width comes off the text area.
  EXPECT_EQ(field->GetTextArea().right, field->GetPos().right - bar->GetFixedWidth());

  // Asks the text services for the first visible line.
  auto firstLine = [&] {
    LRESULT line = 0;
    field->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &line);
    return static_cast<int>(line);
  };
  EXPECT_GT(firstLine(), 0) << "the text was set with the caret at its end, in view";
  // HomeUp scrolls to the top; LineDown then moves exactly one line down.
  field->HomeUp();
  EXPECT_EQ(firstLine(), 0);
  field->LineDown();
  EXPECT_EQ(firstLine(), 1);
  EXPECT_GT(bar->GetScrollPos(), 0) << "the services moved the thumb";
  field->EndDown();
  const int last = firstLine();
  EXPECT_GT(last, 1);
  field->HomeUp();
  EXPECT_EQ(firstLine(), 0);
  // The plain wheel over the field scrolls through the container's steps.
  const RECT pos = field->GetPos();
  POINT screen = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
  ::ClientToScreen(window.Hwnd(), &screen);
  // The wheel message carries screen coordinates, hence ClientToScreen. A negative delta scrolls
  // down.
  window.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
  EXPECT_GT(firstLine(), 0);
  // Enabling the vertical bar kept the horizontal one, which the short lines leave hidden.
  ASSERT_NE(field->GetHorizontalScrollBar(), nullptr);
  EXPECT_FALSE(field->GetHorizontalScrollBar()->IsVisible());
}

TEST_F(RichEditTest, AttributesSetTheStyleAndUnknownOnesStayCustom)
{
  auto* field = new CRichEditUI;
  // The field never joins a manager, so owner deletes it at the end of the test.
  std::unique_ptr<CRichEditUI> owner(field);
  EXPECT_EQ(field->GetWinStyle(), 0x400000);
  field->SetAttribute(L"readonly", L"yes");  // only "true" counts
  EXPECT_FALSE(field->IsReadOnly());
  field->SetAttribute(L"readonly", L"true");
  EXPECT_TRUE(field->IsReadOnly());
  field->SetAttribute(L"password", L"true");
  field->SetAttribute(L"autohscroll", L"true");
  field->SetAttribute(L"align", L"right");
  EXPECT_EQ(field->GetWinStyle(), 0x400000 | ES_READONLY | ES_PASSWORD | ES_AUTOHSCROLL | ES_RIGHT);
  field->SetAttribute(L"align", L"center");
  EXPECT_EQ(field->GetWinStyle() & (ES_CENTER | ES_RIGHT), ES_CENTER);
  // Attribute names match regardless of case, and multiline accepts "TRUE", while readonly refuses
  // "yes" and wanttab refuses "True".
  field->SetAttribute(L"MultiLine", L"TRUE");
  EXPECT_TRUE(field->IsMultiLine());
  field->SetAttribute(L"valign", L"bottom");
  EXPECT_EQ(field->GetVAlign(), 0x8u);
  field->SetAttribute(L"valign", L"top");
  EXPECT_EQ(field->GetVAlign(), 0u);
  // A negative limit falls back to the default, just as 0 does.
  field->SetAttribute(L"MAXCHAR", L"-5");
  EXPECT_EQ(field->GetLimitText(), 0x7FFF);
  // Leading spaces before the colour are skipped.
  field->SetAttribute(L"textcolor", L"  #FF444444");
  EXPECT_EQ(field->GetTextColor(), 0xFF444444u);
  field->SetAttribute(L"TipValueColor", L"#FF112233");
  EXPECT_EQ(field->GetTipValueColor(), 0xFF112233u);
  field->SetAttribute(L"tipvaluealign", L"right");
  EXPECT_EQ(field->GetTipValueAlign(), 0x22u);
  field->SetAttribute(L"wanttab", L"True");  // flags want exactly "true"
  EXPECT_FALSE(field->IsWantTab());
  field->SetAttribute(L"wantreturn", L"true");
  EXPECT_TRUE(field->IsWantReturn());
  field->SetAttribute(L"vscrollbar", L"true");
  EXPECT_NE(field->GetVerticalScrollBar(), nullptr);
  // Enabling the vertical bar adds both WS_VSCROLL and ES_DISABLENOSCROLL to the style.
  EXPECT_EQ(field->GetWinStyle() & (WS_VSCROLL | ES_DISABLENOSCROLL), WS_VSCROLL | ES_DISABLENOSCROLL);

  // The installer's skin writes these; they are no settings of a rich edit field.
  for (const wchar_t* name : {L"wantreturnmsg", L"normaltextcolor", L"margin"}) {
    const LONG style = field->GetWinStyle();
    field->SetAttribute(name, L"10,0,10,0");
    EXPECT_STREQ(field->GetCustomAttribute(name), L"10,0,10,0");
    EXPECT_EQ(field->GetWinStyle(), style);
    EXPECT_EQ(field->GetTextColor(), 0xFF444444u);
  }
  EXPECT_STREQ(field->GetClass(), L"RichEditUI");
  // Interface names are case-sensitive: "richedit" yields null. The field also answers as a
  // Container.
  EXPECT_EQ(field->GetInterface(L"RichEdit"), field);
  EXPECT_EQ(field->GetInterface(L"richedit"), nullptr);
  EXPECT_NE(field->GetInterface(L"Container"), nullptr);
}

TEST_F(RichEditTest, TheTipValueComesFromTheLanguagePackageByResourceId)
{
  Attach();
  // The package is registered under the skin file name; the field finds it through SetSkinFile
  // together with a nonzero resource id.
  CLangPackageUI* package = host.Manager().GetLangManager()->AddPackage(L"richedit.xml");
  ASSERT_NE(package, nullptr);
  package->AddTipValue(5, L"请选择安装目录");
  package->AddTipValue(6, L"");
  edit->SetTipValue(L"Choose a folder");
  edit->SetSkinFile(L"richedit.xml");
  EXPECT_EQ(edit->GetTipValue(), L"Choose a folder") << "resource id 0 never asks the package";
  edit->SetResourceID(5);
  EXPECT_EQ(edit->GetTipValue(), L"请选择安装目录");
  edit->SetResourceID(6);
  EXPECT_EQ(edit->GetTipValue(), L"Choose a folder") << "an empty translation keeps the skin's text";
}

TEST_F(RichEditTest, WithoutTheServicesTheFieldKeepsItsText)
{
  // A field that never joins a manager has no services: its operations do nothing.
  CRichEditUI field;
  field.SetText(L"kept");
  EXPECT_EQ(field.GetText(), L"kept");
  // The length comes from the text services, so it is 0 even though GetText returns the stored
  // text.
  EXPECT_EQ(field.GetTextLength(), 0);
  EXPECT_FALSE(field.Undo());
  field.SetSelAll();
  EXPECT_EQ(field.GetSelText(), L"");
  EXPECT_EQ(field.TxSendMessage(WM_CHAR, L'x', 0, nullptr), S_FALSE);
}

TEST_F(RichEditTest, TheFontIsSetAgainAfterSetDPI)
{
  Attach();
  edit->SetText(L"Velmora");
  // The width of the seven characters in pixels.
  const long before = edit->PosFromChar(7).x - edit->PosFromChar(0).x;
  CHARFORMAT2W format = {};
  edit->GetDefaultCharFormat(format);
  const LONG heightBefore = format.yHeight;
  host.Manager().SetDPI(144);  // 150 %
  host.Paint();
  edit->GetDefaultCharFormat(format);
  EXPECT_GT(format.yHeight, heightBefore);
  const long after = edit->PosFromChar(7).x - edit->PosFromChar(0).x;
  // A 150% scale must widen the text by more than a quarter: if before is 40, after must exceed
  // 50.
  EXPECT_GT(after, before + before / 4);
}

// --- The context menu, headless: WM_INITMENUPOPUP shows what is enabled, a key picks an item ---

namespace {

// Replaces the window procedure. On WM_INITMENUPOPUP it records each item's text and the IDs of
// the enabled items, then posts an access key, or Escape, so that the modal menu loop ends.
// Current gives the static Proc access to the live instance.
struct MenuSpy {
  static MenuSpy*& Current()
  {
    static MenuSpy* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    MenuSpy* spy = Current();
    if (msg == WM_INITMENUPOPUP && spy != nullptr) {
      auto menu = reinterpret_cast<HMENU>(wParam);
      spy->enabled.clear();
      spy->texts.clear();
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Separators are recorded as "-" and never appear among the enabled IDs.
        if (state & MF_SEPARATOR) {
          spy->texts.push_back(L"-");
          continue;
        }
        // Item texts are read into a 64-character buffer.
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        spy->texts.push_back(text);
        if (!(state & (MF_GRAYED | MF_DISABLED))) spy->enabled.push_back(::GetMenuItemID(menu, i));
      }
      // Counts the popups, so a test can check that exactly one menu opened.
      ++spy->opened;
      // The menu's loop takes this character as an access key.
      if (spy->key != 0) ::PostMessageW(hwnd, WM_CHAR, spy->key, 0);
      else ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return ::CallWindowProcW(spy->original, hwnd, msg, wParam, lParam);
  }
  // Saves the original procedure so that Proc can forward to it and the destructor can restore it.
  MenuSpy(HWND hwnd) : hwnd(hwnd)
  {
    Current() = this;
    original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuSpy::Proc)));
  }
  ~MenuSpy()
  {
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    Current() = nullptr;
  }
  HWND hwnd;
  WNDPROC original = nullptr;
  int opened = 0;
  wchar_t key = 0;
  std::vector<UINT> enabled;
  std::vector<std::wstring> texts;
};

}  // namespace

TEST_F(RichEditTest, ContextMenuEnablesItsItemsByTheFieldsState)
{
  struct Case {
    const char* what;
    bool readOnly;
    bool select;
    bool typed;
    // The expected IDs of the enabled items, in menu order, for each combination of read-only,
    // selection and typing.
    std::vector<UINT> enabled;
  } cases[] = {
      {"empty selection", false, false, false, {104, 105, 106}},
      {"selection", false, true, false, {102, 103, 104, 105, 106}},
      {"after typing", false, false, true, {101, 104, 105, 106}},
      {"read-only with selection", true, true, false, {103, 106}},
      {"read-only", true, false, false, {106}},
  };
  for (const Case& c : cases) {
    HostWindow window(300, 40);
    auto* field = new CRichEditUI;
    if (c.readOnly) field->SetReadOnly(true);
    AttachAlone(window, field);
    window.Paint();
    field->SetText(L"hello");
    MenuSpy spy(window.Hwnd());
    window.Manager().SetFocus(field);
    // Typing a character makes undo available, which is what the "after typing" case checks.
    if (c.typed) window.Send(WM_CHAR, L'!', 1);
    if (c.select) field->SetSel(1, 3);
    const POINT pt = field->PosFromChar(2);
    window.Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x + 1, pt.y + 3));
    window.Send(WM_RBUTTONUP, 0, MAKELPARAM(pt.x + 1, pt.y + 3));
    EXPECT_EQ(spy.opened, 1) << c.what;
    EXPECT_EQ(spy.enabled, c.enabled) << c.what;
    // Drains the posted key so that it does not reach the next case's window.
    HostWindow::Pump();
  }
}

TEST_F(RichEditTest, ContextMenuItemsAndSelectAll)
{
  Attach();
  edit->SetText(L"hello world");
  MenuSpy spy(host.Hwnd());
  // The access key that picks the select-all item when the menu opens.
  spy.key = L'a';
  const POINT pt = CharPoint(3);
  host.Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
  host.Send(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  ASSERT_EQ(spy.opened, 1);
  // The expected item labels, in order, with "-" for each separator.
  const std::vector<std::wstring> texts = {L"撤销(&U)", L"重做(&R)", L"-",       L"剪切(&X)", L"复制(&C)",
                                           L"粘帖(&V)", L"清空(&L)", L"-", L"全选(&A)"};
  EXPECT_EQ(texts, spy.texts);
  EXPECT_EQ(host.Manager().GetFocus(), edit) << "the right click focused the field";
  HostWindow::Pump();  // the posted command
  EXPECT_EQ(Selection(), Sel(0, 11));

  // "清空" empties the field, undoably.
  spy.key = L'l';
  host.Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
  host.Send(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  HostWindow::Pump();
  EXPECT_EQ(edit->GetText(), L"");
  EXPECT_TRUE(edit->CanUndo());
}

// --- Other notifications of the services reach the window as WM_NOTIFY ---

namespace {

// Subclasses the window to record every WM_NOTIFY code, along with the sender handle and id of the
// most recent one.
struct NotifySpy {
  static NotifySpy*& Current()
  {
    static NotifySpy* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    NotifySpy* spy = Current();
    if (msg == WM_NOTIFY && lParam != 0) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      spy->codes.push_back(header->code);
      spy->from = header->hwndFrom;
      spy->id = header->idFrom;
    }
    return ::CallWindowProcW(spy->original, hwnd, msg, wParam, lParam);
  }
  explicit NotifySpy(HWND hwnd) : hwnd(hwnd)
  {
    Current() = this;
    original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotifySpy::Proc)));
  }
  ~NotifySpy()
  {
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    Current() = nullptr;
  }
  HWND hwnd;
  WNDPROC original = nullptr;
  std::vector<UINT> codes;
  HWND from = nullptr;
  UINT_PTR id = 0;
};

}  // namespace

TEST_F(RichEditTest, SelectionChangesReachTheWindowAsWmNotify)
{
  Attach();
  edit->SetText(L"hello");
  ::SetWindowLongW(host.Hwnd(), GWL_ID, 42);
  NotifySpy spy(host.Hwnd());
  edit->SetSel(1, 3);
  EXPECT_TRUE(spy.codes.empty()) << "not in the event mask";
  edit->SetEventMask(edit->GetEventMask() | ENM_SELCHANGE);
  // Change, drop-files and link notifications are already in the event mask.
  EXPECT_EQ(edit->GetEventMask() & (ENM_CHANGE | ENM_DROPFILES | ENM_LINK), ENM_CHANGE | ENM_DROPFILES | ENM_LINK);
  edit->SetSel(0, 2);
  ASSERT_EQ(spy.codes, std::vector<UINT>{EN_SELCHANGE});
  EXPECT_EQ(spy.from, host.Hwnd());
  EXPECT_EQ(spy.id, 42u);
  // Refusing dropped files clears both drop-files and link from the mask.
  edit->SetDropAcceptFile(false);
  EXPECT_EQ(edit->GetEventMask() & (ENM_DROPFILES | ENM_LINK), 0u);
}

// --- The placeholder, as painted ---

namespace {

// Text drawing of the render engine arrives separately; until it does, nothing shows the tip.
bool RenderEngineDrawsText()
{
  // Draws "WWW" in black on white and reports whether any pixel changed.
  HostWindow window(60, 20);
  PixelCanvas canvas(60, 20);
  canvas.Clear(0xFFFFFFFF);
  RECT rc = {0, 0, 60, 20};
  CRenderEngine::DrawText(canvas.Dc(), &window.Manager(), rc, L"WWW", 0xFF000000, -1, DT_SINGLELINE);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (canvas.At(x, y) != 0xFFFFFFFF) return true;
  return false;
}

// Pixels that are clearly red: the tip's colour, also where anti-aliasing blends it with white.
int CountReddish(const PixelCanvas& canvas, const RECT& rc)
{
  // A pixel counts when its red is above 200 and exceeds both green and blue by more than 60. Pure
  // red (255, 0, 0) and a half blend with white (255, 128, 128) count; white and 0x102030 do not.
  int count = 0;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x) {
      const uint32_t p = canvas.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      count += r > 200 && r - g > 60 && r - b > 60;
    }
  return count;
}

}  // namespace

TEST_F(RichEditTest, PlaceholderShowsOnlyWhileEmptyAndUnfocused)
{
  if (!RenderEngineDrawsText()) GTEST_SKIP() << "the render engine draws no text yet";
  edit->SetAttribute(L"tipvalue", L"Choose a folder");
  edit->SetAttribute(L"tipvaluecolor", L"#FFFF0000");
  Attach();
  const RECT item = edit->GetPos();
  // Repaints, prints the window and counts the red pixels inside the field's rectangle.
  auto tipPixels = [&] {
    host.Paint();
    PixelCanvas canvas(400, 80);
    ::PrintWindow(host.Hwnd(), canvas.Dc(), 0);
    return CountReddish(canvas, item);
  };
  // More than 10 red pixels means the tip is visible.
  EXPECT_GT(tipPixels(), 10) << "empty and unfocused";
  ClickIntoField();
  EXPECT_EQ(tipPixels(), 0) << "focused";
  Type(L"x");
  host.Manager().SetFocus(button);
  EXPECT_EQ(tipPixels(), 0) << "not empty";
  // Clearing the text from the program brings the tip back, since the button still has the focus.
  edit->SetText(L"");
  EXPECT_GT(tipPixels(), 10) << "empty again";
}

// A text taller than 65,535 pixels scrolls to where the thumb is dragged: the position reaches the
// text whole, not through a 16-bit word.
TEST_F(RichEditTest, ScrollingATallTextPastSixteenBitsKeepsThePosition)
{
  HostWindow window(300, 120);
  auto* field = new CRichEditUI;
  field->SetAttribute(L"multiline", L"true");
  field->SetAttribute(L"vscrollbar", L"true");
  field->SetFixedHeight(60);
  auto* column = new CVerticalLayoutUI;
  column->Add(field);
  column->Add(new CControlUI);
  window.Manager().AttachDialog(column);
  window.Paint();
  std::wstring text;
  // 12,000 lines make the text far taller than 65,535 pixels.
  for (int i = 0; i < 12000; ++i) text += L"line\r";
  field->SetText(text.c_str());
  window.Paint();
  CScrollBarUI* bar = field->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  // The range must exceed 70,000 so that a position beyond 16 bits can be set.
  ASSERT_GT(bar->GetScrollRange(), 70000);

  // Both the text services and the bar must report the full value of 70,000.
  field->SetScrollPos(SIZE{0, 70000});
  POINT scrolled = {0, 0};
  field->TxSendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scrolled), nullptr);
  EXPECT_EQ(scrolled.y, 70000);
  EXPECT_EQ(bar->GetScrollPos(), 70000);
}

// A text range whose end lies past the text, or is -1, ends with the text.
TEST_F(RichEditTest, TextRangesEndAtTheEndOfTheText)
{
  Attach();
  edit->SetText(L"hello");
  struct Case {
    long start, end;
    const wchar_t* text;
  } cases[] = {
      {0, 5, L"hello"}, {1, 3, L"el"},    {0, -1, L"hello"}, {2, -1, L"llo"},
      {0, 2147483647, L"hello"}, {3, 1, L""}, {-1, 2, L""},  {9, -1, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(edit->GetTextRange(c.start, c.end), c.text) << c.start << ".." << c.end;
}

// Insets and text paddings at the ends of the int range: the text area is placed and handed to the
// text services without a sum leaving the int range, and the field still takes its text.
TEST_F(RichEditTest, InsetsAndPaddingsAtTheEndsOfTheRangeSaturate)
{
  // Insets at the minimum int and paddings at the maximum push every sum toward overflow.
  edit->SetAttribute(L"inset", L"-2147483648,-2147483648,-2147483648,-2147483648");
  edit->SetAttribute(L"textpadding", L"2147483647,0,2147483647,0");
  edit->SetAttribute(L"valign", L"vcenter");
  Attach();
  edit->SetText(L"still here");
  host.Paint();
  EXPECT_EQ(edit->GetText(), L"still here");
  const RECT area = edit->GetTextArea();
  // The area stays ordered, with left never past right.
  EXPECT_LE(area.left, area.right);
}
