// Popup menus: the item functions, and TrackPopupMenu driven by injected keys and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/menu_object.h"
#include "user_test_util.h"

namespace {

using testutil::Log;

class Menus : public ::testing::Test {
protected:
  void SetUp() override
  {
    testutil::Reset();
    owner = testutil::Make(WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
    SetFocus(owner);
    testutil::Pump();
    Log().clear();
  }

  void TearDown() override
  {
    if (menu != nullptr)
      DestroyMenu(menu);
    testutil::Reset();
  }

  // The rich edit field's context menu: undo and redo greyed, as in a field without history.
  HMENU ContextMenu()
  {
    menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 101, L"撤销(&U)");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 107, L"重做(&R)");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 102, L"剪切(&X)");
    AppendMenuW(menu, MF_STRING, 103, L"复制(&C)");
    AppendMenuW(menu, MF_STRING, 104, L"粘帖(&V)");
    AppendMenuW(menu, MF_STRING, 105, L"清空(&L)");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 106, L"全选(&A)\tCtrl+A");
    return menu;
  }

  static void Keys(const std::vector<WORD>& keys)
  {
    for (WORD k : keys)
      testutil::Type(k);
  }

  HWND owner = nullptr;
  HMENU menu = nullptr;
};

TEST_F(Menus, ItemsAreFoundByCommandOrPosition)
{
  HMENU m = ContextMenu();
  EXPECT_EQ(GetMenuItemCount(m), 9);
  EXPECT_EQ(GetMenuItemID(m, 3), 102u);
  EXPECT_EQ(GetMenuItemID(m, 2), static_cast<UINT>(-1)) << "a separator has no id";
  EXPECT_EQ(GetMenuState(m, 101, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(m, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  // EnableMenuItem answers the previous state, or -1 for an item that is not there.
  EXPECT_EQ(EnableMenuItem(m, 101, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 101, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m, 3, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(m, 102, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(m, 999, MF_BYCOMMAND | MF_GRAYED), -1);
  EXPECT_EQ(CheckMenuItem(m, 103, MF_CHECKED), 0u);
  EXPECT_EQ(CheckMenuItem(m, 103, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  wchar_t text[32];
  EXPECT_EQ(GetMenuStringW(m, 106, text, 32, MF_BYCOMMAND), 13);
  EXPECT_STREQ(text, L"全选(&A)\tCtrl+A");
  EXPECT_EQ(GetMenuStringW(m, 106, text, 3, MF_BYCOMMAND), 2) << "cut to the buffer";
  // Insertion before a command or a position, changes and removal.
  EXPECT_TRUE(InsertMenuW(m, 102, MF_BYCOMMAND | MF_STRING, 200, L"first"));
  EXPECT_EQ(GetMenuItemID(m, 3), 200u);
  EXPECT_TRUE(InsertMenuW(m, 0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 201, L"last"));
  EXPECT_EQ(GetMenuItemID(m, GetMenuItemCount(m) - 1), 201u);
  EXPECT_TRUE(ModifyMenuW(m, 201, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 202, L"changed"));
  EXPECT_EQ(GetMenuState(m, 202, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_TRUE(RemoveMenu(m, 202, MF_BYCOMMAND));
  EXPECT_TRUE(DeleteMenu(m, 200, MF_BYCOMMAND));
  EXPECT_FALSE(RemoveMenu(m, 202, MF_BYCOMMAND));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
  EXPECT_EQ(GetMenuItemCount(m), 9);
  // Kinds of items the layer does not have are refused rather than shown wrongly.
  EXPECT_FALSE(AppendMenuW(m, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"sub"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(AppendMenuW(m, MF_OWNERDRAW, 1, nullptr));
  // A destroyed menu is no menu.
  EXPECT_TRUE(DestroyMenu(m));
  menu = nullptr;
  EXPECT_FALSE(IsMenu(m));
  EXPECT_FALSE(AppendMenuW(m, MF_STRING, 1, L"x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(DestroyMenu(m));
}

TEST_F(Menus, TheKeyboardChoosesEnabledItemsOnly)
{
  struct Case {
    const char* what;
    std::vector<WORD> keys;
    BOOL chosen;
  };
  const Case cases[] = {
      {"Down starts at the first enabled item", {VK_DOWN, VK_RETURN}, 102},
      {"Up starts at the last one", {VK_UP, VK_RETURN}, 106},
      {"Down skips separators", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 106},
      {"Down wraps around", {VK_UP, VK_DOWN, VK_RETURN}, 102},
      {"End and Up", {VK_END, VK_UP, VK_RETURN}, 105},
      {"an access key chooses at once", {'A'}, 106},
      {"Return with nothing highlighted chooses nothing", {VK_RETURN, 'C'}, 103},
      {"a greyed item's access key does nothing", {'U', VK_ESCAPE}, 0},
      {"Escape", {VK_DOWN, VK_ESCAPE}, 0},
      {"Alt closes the menu", {VK_DOWN, VK_MENU}, 0},
  };
  ContextMenu();
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 150, 150, 0, owner, nullptr), c.chosen) << c.what;
    testutil::Pump();
  }
  EXPECT_TRUE(testutil::Find(WM_COMMAND).empty()) << "TPM_RETURNCMD posts nothing";
  EXPECT_TRUE(testutil::Find(WM_INITMENUPOPUP).empty()) << "TPM_NONOTIFY sends nothing";
  EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr) << "the popup is gone";
}

TEST_F(Menus, TheOwnerIsToldAndReceivesTheChoiceAsACommand)
{
  ContextMenu();
  // The owner enables undo when the menu is about to show, as a field with history would.
  testutil::Handlers()[owner] = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message == WM_INITMENUPOPUP)
      EnableMenuItem(reinterpret_cast<HMENU>(wParam), 101, MF_BYCOMMAND | MF_ENABLED);
    return false;
  };
  Keys({'U'});
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 150, 150, 0, owner, nullptr));
  testutil::Pump();
  std::vector<UINT> told = testutil::MessagesOf(owner, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT,
                                                        WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND});
  EXPECT_EQ(told, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_UNINITMENUPOPUP,
                                     WM_EXITMENULOOP, WM_COMMAND}));
  auto commands = testutil::Find(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(101, 0));
  EXPECT_EQ(commands[0].lParam, 0);
  // A menu closed without a choice posts nothing.
  Log().clear();
  Keys({VK_ESCAPE});
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 150, 150, 0, owner, nullptr));
  testutil::Pump();
  EXPECT_TRUE(testutil::Find(WM_COMMAND).empty());
}

// Clicks and moves injected from inside the menu's loop, through a message the loop dispatches.
TEST_F(Menus, TheMouseHighlightsAndChoosesAndAClickOutsideCloses)
{
  ContextMenu();
  HWND popup = nullptr;
  std::vector<WPARAM> highlighted;
  testutil::Handlers()[owner] = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message == WM_MENUSELECT && LOWORD(wParam) != 0)
      highlighted.push_back(LOWORD(wParam));
    if (message == WM_APP) {
      popup = FindWindowW(L"#32768", nullptr);
      RECT item{};
      if (popup != nullptr && w32::PopupMenuItemRect(popup, static_cast<int>(wParam), &item)) {
        testutil::MoveTo(item.left + 10, item.top + 5);
        testutil::Click(item.left + 20, item.top + 5);
      }
    }
    if (message == WM_APP + 1)
      testutil::Click(10, 10);
    return false;
  };
  PostMessageW(owner, WM_APP, 0, 0);  // greyed "undo": the click chooses nothing...
  PostMessageW(owner, WM_APP, 8, 0);  // ..."select all" it is
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner, nullptr), 106);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(highlighted, (std::vector<WPARAM>{106}));
  EXPECT_EQ(GetCapture(), nullptr);
  PostMessageW(owner, WM_APP + 1, 0, 0);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner, nullptr), 0);
}

TEST_F(Menus, TheMenuStaysOnTheScreenAndPaintsItsItems)
{
  ContextMenu();
  RECT placed{};
  int highlightPixels = -1, grayPixels = -1;
  testutil::Handlers()[owner] = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_APP) {
      testutil::Type(VK_DOWN);
      SetTimer(owner, 7, 1, nullptr);  // timers come after input: the key is handled by then
    }
    if (message == WM_TIMER) {
      KillTimer(owner, 7);
      HWND popup = FindWindowW(L"#32768", nullptr);
      GetWindowRect(popup, &placed);
      HDC screen = GetDC(nullptr);
      HDC dc = CreateCompatibleDC(screen);
      HBITMAP bitmap = CreateCompatibleBitmap(screen, placed.right - placed.left, placed.bottom - placed.top);
      HGDIOBJ old = SelectObject(dc, bitmap);
      PrintWindow(popup, dc, 0);
      highlightPixels = grayPixels = 0;
      for (int y = 0; y < placed.bottom - placed.top; ++y)
        for (int x = 0; x < placed.right - placed.left; ++x) {
          COLORREF c = GetPixel(dc, x, y);
          highlightPixels += c == GetSysColor(COLOR_HIGHLIGHT);
          grayPixels += c == GetSysColor(COLOR_GRAYTEXT);
        }
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
      ReleaseDC(nullptr, screen);
      testutil::Type(VK_ESCAPE);
    }
    return false;
  };
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  PostMessageW(owner, WM_APP, 0, 0);
  // Opened at the bottom right corner, the menu flips to the left of and above the point.
  TrackPopupMenu(menu, 0, width - 2, height - 2, 0, owner, nullptr);
  EXPECT_LE(placed.right, width - 2);
  EXPECT_LE(placed.bottom, height - 2);
  EXPECT_GT(placed.right - placed.left, 100);
  EXPECT_GT(highlightPixels, 200) << "the highlighted item";
  EXPECT_GT(grayPixels, 5) << "the greyed items' text";
}

TEST_F(Menus, BadArgumentsAndAQuitMessageEndTheMenu)
{
  EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, owner, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  ContextMenu();
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, reinterpret_cast<HWND>(0x1234), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  HMENU empty = CreatePopupMenu();
  EXPECT_EQ(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  DestroyMenu(empty);
  // WM_QUIT closes the menu and stays for the program's own loop.
  PostQuitMessage(3);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner, nullptr), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  // EndMenu from a handler closes the open menu.
  testutil::Handlers()[owner] = [](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_APP)
      EndMenu();
    return false;
  };
  PostMessageW(owner, WM_APP, 0, 0);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner, nullptr), 0);
  EXPECT_FALSE(EndMenu()) << "no menu is open now";
}

}  // namespace
