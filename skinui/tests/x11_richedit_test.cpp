// The rich edit field's context menu as a real popup under a private Xvfb: a right click on the
// field opens it with the items the field's state allows, and clicking "全选(&A)" selects the text.
#include "x11_test_util.h"

#include <string>
#include <vector>

#include "HostWindow.h"
#include "platform/user/menu_object.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/RichEditUI.h"

using namespace SkinUI;

namespace {

constexpr UINT_PTR kStepTimer = 0x5A5A;
// With SKINUI_X11_SHOTS naming a folder, the steps leave screenshots there for a person to look at.
void KeepScreenshot(const char* name)
{
  const char* folder = std::getenv("SKINUI_X11_SHOTS");
  if (folder != nullptr) x11test::Shell(std::string("import -window root ") + folder + "/" + name + ".png 2>/dev/null");
}

constexpr int kSelectAllIndex = 8;  // after undo, redo, a separator, cut, copy, paste, clear, a separator

// Watches the host window: records the items the menu opens with, then, inside the menu's own
// loop, points at "全选" and clicks it with xdotool.
struct MenuDriver {
  static MenuDriver*& Current()
  {
    static MenuDriver* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    MenuDriver* d = Current();
    if (msg == WM_INITMENUPOPUP) {
      auto menu = reinterpret_cast<HMENU>(wParam);
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (!(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) d->enabled.push_back(::GetMenuItemID(menu, i));
      }
      ::SetTimer(hwnd, kStepTimer, 300, nullptr);
    } else if (msg == WM_TIMER && wParam == kStepTimer) {
      ::KillTimer(hwnd, kStepTimer);
      HWND popup = ::FindWindowW(L"#32768", nullptr);
      RECT item = {0, 0, 0, 0};
      if (popup != nullptr && w32::PopupMenuItemRect(popup, kSelectAllIndex, &item)) {
        ::GetWindowRect(popup, &d->menuRect);
        KeepScreenshot("x11-richedit-menu");
        x11test::Shell("xdotool mousemove " + std::to_string(item.left + 20) + " " +
                       std::to_string((item.top + item.bottom) / 2) + " click 1");
      } else {
        ::EndMenu();
      }
      return 0;
    }
    return ::CallWindowProcW(d->original, hwnd, msg, wParam, lParam);
  }
  explicit MenuDriver(HWND hwnd) : hwnd(hwnd)
  {
    Current() = this;
    original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuDriver::Proc)));
  }
  ~MenuDriver()
  {
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    Current() = nullptr;
  }
  HWND hwnd;
  WNDPROC original = nullptr;
  std::vector<UINT> enabled;
  RECT menuRect = {0, 0, 0, 0};
};

}  // namespace

TEST(X11RichEdit, RightClickOpensTheMenuAndSelectAllSelectsEverything)
{
  if (!x11test::g_xvfb->Running()) GTEST_SKIP() << "Xvfb could not be started";
  HostWindow host(360, 40);
  ::SetWindowPos(host.Hwnd(), nullptr, 100, 100, 360, 40, SWP_NOZORDER | SWP_SHOWWINDOW);
  auto* row = new CHorizontalLayoutUI;
  row->SetBkColor(0xFFFFFFFF);
  auto* field = new CRichEditUI;
  field->SetName(L"edit");
  field->SetAttribute(L"textpadding", L"6,0,6,0");
  field->SetAttribute(L"valign", L"center");
  field->SetAttribute(L"bordercolor", L"#FFD1D1D1");
  field->SetAttribute(L"bordersize", L"1");
  field->SetAttribute(L"readonly", L"true");
  row->Add(field);
  host.Manager().AttachDialog(row);
  host.Paint();
  field->SetText(L"C:\\Program Files (x86)\\Brixel\\Velmora");
  host.Paint();
  x11test::PumpFor(300);

  MenuDriver driver(host.Hwnd());
  const POINT at = field->PosFromChar(3);
  ASSERT_TRUE(x11test::Shell("xdotool mousemove " + std::to_string(100 + at.x + 2) + " " +
                             std::to_string(100 + at.y + 5) + " click 3"));
  x11test::PumpFor(1500);

  // Read-only, nothing selected, nothing to undo: only "全选" is enabled.
  EXPECT_EQ(driver.enabled, std::vector<UINT>{CRichEditUI::MenuSelectAll});
  EXPECT_GT(driver.menuRect.right - driver.menuRect.left, 40) << "the menu was shown";
  EXPECT_EQ(driver.menuRect.left, 100 + at.x + 2) << "at the pointer";
  EXPECT_EQ(::FindWindowW(L"#32768", nullptr), nullptr) << "gone after the choice";
  long start = -1, end = -1;
  field->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, field->GetTextLength());
  EXPECT_EQ(host.Manager().GetFocus(), field);

  // The selection shows in the window as the highlight colour.
  host.Paint();
  x11test::PumpFor(200);
  KeepScreenshot("x11-richedit-selected");
  x11test::Screenshot shot;
  ASSERT_TRUE(shot.Valid());
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t rgb = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
  int highlighted = 0;
  for (int x = 110; x < 300; ++x) highlighted += shot.At(x, 100 + at.y + 3) == rgb;
  EXPECT_GT(highlighted, 50);
}

TEST(X11RichEdit, TypedKeysArriveAsCharactersAndTheCaretShows)
{
  if (!x11test::g_xvfb->Running()) GTEST_SKIP() << "Xvfb could not be started";
  HostWindow host(360, 40);
  ::SetWindowPos(host.Hwnd(), nullptr, 100, 200, 360, 40, SWP_NOZORDER | SWP_SHOWWINDOW);
  auto* row = new CHorizontalLayoutUI;
  row->SetBkColor(0xFFFFFFFF);
  auto* field = new CRichEditUI;
  field->SetAttribute(L"textpadding", L"6,0,6,0");
  field->SetAttribute(L"valign", L"center");
  field->SetAttribute(L"textcolor", L"#FF102030");
  row->Add(field);
  host.Manager().AttachDialog(row);
  host.Paint();
  x11test::PumpFor(300);

  ASSERT_TRUE(x11test::Shell("xdotool mousemove 150 220 click 1"));
  x11test::PumpFor(300);
  ASSERT_EQ(host.Manager().GetFocus(), field);
  ASSERT_TRUE(x11test::Shell("xdotool type --delay 20 'Velmora 2'"));
  ASSERT_TRUE(x11test::Shell("xdotool key BackSpace key Home key shift+Right"));
  x11test::PumpFor(500);
  EXPECT_EQ(field->GetText(), L"Velmora ");
  long start = -1, end = -1;
  field->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);

  // With the selection gone the caret is drawn after the first letter.
  ASSERT_TRUE(x11test::Shell("xdotool key Right"));
  x11test::PumpFor(200);
  ASSERT_TRUE(field->IsCaretVisible());
  host.Paint();
  x11test::PumpFor(200);
  KeepScreenshot("x11-richedit-typed");
  x11test::Screenshot shot;
  ASSERT_TRUE(shot.Valid());
  const POINT caret = field->PosFromChar(1);
  EXPECT_EQ(shot.At(100 + caret.x, 200 + caret.y + 5), 0x102030u);
}
