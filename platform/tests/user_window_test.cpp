/*
 * Checks the window manager by using the recording class from testutil: each test creates windows
 * with Make, drives them with messages or injected keys, and compares the logged message order
 * from MessagesOf and Find with an expected order. Reset runs before and after every test, so Log
 * and Handlers hold only that test's windows. The tests cover creation and refusal, destruction
 * order and stale handles, class registration, window longs and subclassing, default system
 * commands, geometry, focus and activation order, z-order, and the metrics of the 1920 by 1080
 * headless screen.
 */
#include <gtest/gtest.h>

#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
};

// MessagesOf keeps log order, not the order of this list, so the list is only the set of messages
// to look for.
const std::vector<UINT> kLifecycle = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                                      WM_MOVE,          WM_SHOWWINDOW, WM_DESTROY,  WM_NCDESTROY};

TEST_F(WindowTest, CreationSendsTheDocumentedSequence)
{
  // Only windows with a sizing border and overlapped windows ask for their size limits.
  struct Case {
    DWORD style;
    bool asksMinMax;
  };
  // WS_OVERLAPPED is zero, so the third case is a top-level window with neither WS_POPUP nor
  // WS_CHILD. It still asks for its size limits, while a plain popup does not.
  for (Case c : {Case{WS_POPUP, false}, Case{WS_POPUP | WS_THICKFRAME, true}, Case{WS_OVERLAPPED, true}}) {
    Reset();
    HWND hwnd = Make(c.style | WS_VISIBLE, {10, 20, 310, 270});
    ASSERT_TRUE(IsWindow(hwnd));
    std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
    if (c.asksMinMax)
      expected.insert(expected.begin(), WM_GETMINMAXINFO);
    EXPECT_EQ(MessagesOf(hwnd, kLifecycle), expected) << std::hex << c.style;
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // Creating a visible top-level window activates it and gives it the focus.
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
  }
  Reset();
  // This popup has no frame, so its 100 by 50 window is also its client size. The rectangle 10,
  // 20, 110, 70 gives exactly one WM_SIZE with MAKELPARAM(100, 50).
  HWND popup = Make(WS_POPUP, {10, 20, 110, 70});
  auto sizes = Find(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes.front().hwnd, popup);
  EXPECT_EQ(sizes.front().lParam, MAKELPARAM(100, 50));
}

TEST_F(WindowTest, CreationParameterAndRefusals)
{
  int marker = 7;
  struct Case {
    UINT refused;
    LRESULT answer;
  };
  // A procedure refuses by returning FALSE from WM_NCCREATE or -1 from WM_CREATE. Either way
  // CreateWindowExW returns null, and the half-made window still gets WM_NCDESTROY as its last
  // message.
  for (Case c : {Case{WM_NCCREATE, FALSE}, Case{WM_CREATE, -1}}) {
    Log().clear();
    // current is static because only a lambda without captures converts to a WNDPROC. The second
    // pass's RegisterClassExW fails because the class already exists, but the registered procedure
    // is the same one and reads the updated current.
    static Case current;
    current = c;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpszClassName = L"Refusing";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      Log().push_back(Logged{h, m, w, l});
      if (m == current.refused)
        return current.answer;
      if (m == WM_NCCREATE || m == WM_CREATE) {
        // lpCreateParams carries the pointer to marker in both creation messages.
        EXPECT_EQ(*static_cast<int*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams), 7);
      }
      return DefWindowProcW(h, m, w, l);
    };
    RegisterClassExW(&wc);
    HWND refused = CreateWindowExW(0, L"Refusing", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, &marker);
    EXPECT_EQ(refused, nullptr) << c.refused;
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().message, static_cast<UINT>(WM_NCDESTROY)) << c.refused;
    EXPECT_FALSE(IsWindow(Log().back().hwnd));
  }
}

TEST_F(WindowTest, DestructionOrderAndStaleHandles)
{
  HWND owner = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, owner);
  HWND grandchild = Make(WS_CHILD | WS_VISIBLE, {1, 1, 5, 5}, child);
  HWND owned = Make(WS_POPUP | WS_VISIBLE, {50, 50, 100, 100}, owner);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(child), owner);
  EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), owner);
  Log().clear();

  ASSERT_TRUE(DestroyWindow(owner));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Logged& e : Log())
    if (e.message == WM_DESTROY || e.message == WM_NCDESTROY)
      order.emplace_back(e.hwnd, e.message);
  // Owned windows are destroyed completely first. The owner then gets WM_DESTROY, its children get
  // theirs parent first, and WM_NCDESTROY follows from the deepest child back up to the owner.
  std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY},   {owned, WM_NCDESTROY},      {owner, WM_DESTROY},      {child, WM_DESTROY},
      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {owner, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);

  // Every call on a stale handle fails cleanly.
  for (HWND stale : {owner, child, grandchild, owned}) {
    RECT r;
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(GetWindowRect(stale, &r));
    EXPECT_EQ(SendMessageW(stale, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(stale, WM_USER, 0, 0));
    // The error code is read right after PostMessageW, so it is the one that call set.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SetWindowLongPtrW(stale, GWLP_USERDATA, 1), 0);
    EXPECT_FALSE(DestroyWindow(stale));
  }
  // A new window never reuses a handle value that is still around.
  HWND fresh = Make(WS_POPUP, {0, 0, 1, 1});
  EXPECT_NE(fresh, owner);
  EXPECT_NE(fresh, owned);
}

TEST_F(WindowTest, ClassRegistration)
{
  RegisterClasses();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = kClass;
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  WNDCLASSEXW info{};
  // Class names are matched regardless of case, and the info reports the 16 extra bytes that
  // RegisterClasses set.
  ASSERT_TRUE(GetClassInfoExW(nullptr, L"recordingwindow", &info));
  EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
  EXPECT_EQ(info.cbWndExtra, 16);

  wc.lpszClassName = L"Temporary";
  ATOM atom = RegisterClassExW(&wc);
  ASSERT_NE(atom, 0);
  HWND byAtom = CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(IsWindow(byAtom));
  // Unregistering fails while a window of the class exists and works once it is gone; creating by
  // the old name then fails with ERROR_CANNOT_FIND_WND_CLASS.
  EXPECT_FALSE(UnregisterClassW(L"Temporary", nullptr)) << "a class with windows stays";
  DestroyWindow(byAtom);
  EXPECT_TRUE(UnregisterClassW(L"Temporary", nullptr));
  EXPECT_EQ(CreateWindowExW(0, L"Temporary", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

LRESULT CALLBACK Doubling(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The previous procedure comes from the window property "previous", which the test sets after
  // installing this one.
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"previous"));
  if (message == WM_USER)
    return 2 * CallWindowProcW(previous, hwnd, message, wParam, lParam);
  return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, LongsPropertiesAndSubclassing)
{
  HWND hwnd = Make(WS_POPUP, {0, 0, 10, 10});
  // The handler answers WM_USER with wParam + 1: 20 gives 21, Doubling makes it 42, and restoring
  // the old procedure gives 21 again.
  Handlers()[hwnd] = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_USER)
      return false;
    *r = static_cast<LRESULT>(w) + 1;
    return true;
  };
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 20, 0), 21);

  auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Doubling)));
  EXPECT_EQ(previous, &RecordingProc);
  SetPropW(hwnd, L"previous", reinterpret_cast<HANDLE>(previous));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 20, 0), 42);
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 20, 0), 21);

  int object = 0;
  // The first set returns the old user data, which starts at zero.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object)), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&object));
  // Offset 8 lies inside the 16 extra bytes that RegisterClasses asked for. A read at offset 16
  // starts at their end, so it yields 0.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, 8, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, 8), 1234);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, 16), 0) << "past the extra bytes";
  // The 32-bit forms refuse pointer slots instead of truncating them.
  EXPECT_EQ(SetWindowLongW(hwnd, GWLP_WNDPROC, 1), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));

  Log().clear();
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // The style change is announced with WM_STYLECHANGING and then WM_STYLECHANGED, in that order.
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style | WS_CLIPCHILDREN));
  EXPECT_EQ(MessagesOf(hwnd, {WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN);

  EXPECT_TRUE(SetPropW(hwnd, L"WndX", reinterpret_cast<HANDLE>(&object)));
  EXPECT_EQ(GetPropW(hwnd, L"WndX"), &object);
  EXPECT_EQ(RemovePropW(hwnd, L"WndX"), &object);
  EXPECT_EQ(GetPropW(hwnd, L"WndX"), nullptr);

  // A cursor handle serves as the icon; WM_SETICON returns the previous big icon, which is none
  // yet.
  HICON icon = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));

  SetWindowTextW(hwnd, L"Velmora");
  wchar_t text[4];
  // A 4-character buffer holds 3 characters and the terminator, so the text is cut to "Vel" and
  // the call returns 3.
  EXPECT_EQ(GetWindowTextW(hwnd, text, 4), 3);
  EXPECT_STREQ(text, L"Vel");
}

TEST_F(WindowTest, DefaultSystemCommandsAndClose)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE | WS_THICKFRAME, {100, 100, 400, 300});
  RECT normal;
  GetWindowRect(hwnd, &normal);

  Log().clear();
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT client;
  GetClientRect(hwnd, &client);
  // Maximising fills the screen: the client area is the full 1920 by 1080, and the last WM_SIZE
  // says SIZE_MAXIMIZED.
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
  auto sizes = Find(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));

  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(hwnd));
  RECT restored;
  GetWindowRect(hwnd, &restored);
  // SC_RESTORE returns the window to exactly the rectangle it had before it was maximised.
  EXPECT_TRUE(EqualRect(&restored, &normal));

  Log().clear();
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hwnd));
  sizes = Find(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hwnd));

  // Restoring a window minimised from the maximised state maximises it again.
  ShowWindow(hwnd, SW_MAXIMIZE);
  ShowWindow(hwnd, SW_MINIMIZE);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(hwnd));
  ShowWindow(hwnd, SW_SHOWNORMAL);
  GetWindowRect(hwnd, &restored);
  EXPECT_TRUE(EqualRect(&restored, &normal));

  // Screen point 200, 200 lies inside the window at 100, 100 to 400, 300, in its client area.
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(200, 200)), HTCLIENT);
  // The cursor is cleared first, so seeing the arrow afterwards shows that the default
  // WM_SETCURSOR set the class cursor from RegisterClasses.
  SetCursor(nullptr);
  EXPECT_TRUE(SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  // The default answer TRUE lets the frame show as inactive.
  EXPECT_EQ(SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0), TRUE);

  // The system close command goes through WM_CLOSE, whose default destroys the window.
  Log().clear();
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(MessagesOf(hwnd, {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, AltF4ClosesTheActiveWindow)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  ASSERT_EQ(GetFocus(), hwnd);
  // Alt is held while F4 goes down, and the keys are released in reverse order. Pump translates
  // them, and the default key handling turns the combination into SC_CLOSE.
  Key(VK_MENU);
  Key(VK_F4);
  Key(VK_F4, true);
  Key(VK_MENU, true);
  Pump();
  EXPECT_FALSE(IsWindow(hwnd));
  ASSERT_FALSE(Find(WM_SYSCOMMAND).empty());
  EXPECT_EQ(Find(WM_SYSCOMMAND).front().wParam, static_cast<WPARAM>(SC_CLOSE));
}

TEST_F(WindowTest, GeometryOfChildrenAndFrames)
{
  RECT frame{0, 0, 300, 200};
  // AdjustWindowRectEx grows the 300 by 200 client rectangle to the full frame size, so the
  // created window's client area comes out at exactly 300 by 200.
  ASSERT_TRUE(AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0));
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 50 + frame.right - frame.left, 60 + frame.bottom - frame.top});
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);

  // A child's rectangle is in its parent's client coordinates, so its client origin on the screen
  // is the parent's origin plus 10, 20.
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 20, 60, 50}, top);
  POINT origin{0, 0};
  ClientToScreen(child, &origin);
  POINT topOrigin{0, 0};
  ClientToScreen(top, &topOrigin);
  EXPECT_EQ(origin.x, topOrigin.x + 10);
  EXPECT_EQ(origin.y, topOrigin.y + 20);
  POINT back = origin;
  ScreenToClient(child, &back);
  EXPECT_EQ(back.x, 0);
  EXPECT_EQ(back.y, 0);

  Log().clear();
  ASSERT_TRUE(SetWindowPos(child, nullptr, 30, 40, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE));
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, topOrigin.x + 30);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(MessagesOf(child, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));

  // A moved-only window gets WM_MOVE but no WM_SIZE; SWP_FRAMECHANGED asks for the frame again.
  Log().clear();
  // Only x changes, from 30 to 31, and the size stays 100 by 60, so the child gets WM_MOVE with no
  // WM_SIZE and no frame recalculation.
  MoveWindow(child, 31, 40, 100, 60, TRUE);
  EXPECT_EQ(MessagesOf(child, {WM_SIZE, WM_MOVE, WM_NCCALCSIZE}), (std::vector<UINT>{WM_MOVE}));
  Log().clear();
  // SWP_FRAMECHANGED causes exactly one WM_NCCALCSIZE even though nothing moves or resizes.
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(MessagesOf(child, {WM_NCCALCSIZE}).size(), 1u);

  // WindowFromPoint finds the deepest visible window, front to back.
  HWND cover = Make(WS_POPUP | WS_VISIBLE, {topOrigin.x + 200, topOrigin.y, topOrigin.x + 260, topOrigin.y + 50});
  struct Case {
    POINT pt;
    HWND expected;
  };
  // At 35, 45 the child covers the top window, 5, 5 is the top window's own client area, 210, 10
  // belongs to the cover in front, and 1900, 1000 lies beyond every window.
  for (Case c : {Case{{topOrigin.x + 35, topOrigin.y + 45}, child}, Case{{topOrigin.x + 5, topOrigin.y + 5}, top},
                 Case{{topOrigin.x + 210, topOrigin.y + 10}, cover}, Case{{1900, 1000}, nullptr}})
    EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x << "," << c.pt.y;
  // Once hidden, the child is skipped and the point falls through to its parent.
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{topOrigin.x + 35, topOrigin.y + 45}), top);
}

TEST_F(WindowTest, FocusAndActivationMessages)
{
  HWND first = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND edit = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, first);
  HWND second = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  ASSERT_EQ(GetActiveWindow(), second);

  Log().clear();
  // Focusing a child of an inactive window first activates its top-level window. The returned
  // value is the earlier focus holder, the window created last.
  EXPECT_EQ(SetFocus(edit), second);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), edit);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Logged& e : Log())
    if (e.message == WM_ACTIVATE || e.message == WM_SETFOCUS || e.message == WM_KILLFOCUS || e.message == WM_NCACTIVATE)
      order.emplace_back(e.hwnd, e.message);
  std::vector<std::pair<HWND, UINT>> expected = {{second, WM_NCACTIVATE}, {second, WM_ACTIVATE}, {first, WM_NCACTIVATE},
                                                 {first, WM_ACTIVATE},    {second, WM_KILLFOCUS}, {first, WM_SETFOCUS},
                                                 {first, WM_KILLFOCUS},   {edit, WM_SETFOCUS}};
  EXPECT_EQ(order, expected);
  auto setFocus = Find(WM_SETFOCUS);
  // wParam of WM_SETFOCUS names the window that lost the focus: first, which held it briefly
  // before edit.
  EXPECT_EQ(setFocus.back().wParam, reinterpret_cast<WPARAM>(first));

  // Destroying the active window hands activation to another window.
  DestroyWindow(first);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetFocus(), second);

  std::vector<HWND> listed;
  EnumWindows([](HWND h, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&listed));
  EXPECT_EQ(listed, std::vector<HWND>{second});
}

TEST_F(WindowTest, ZOrderFollowsSetWindowPosAndActivation)
{
  HWND a = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  HWND b = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  HWND shadow = Make(WS_POPUP, {0, 0, 10, 10}, b, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  // order walks the top-level windows from front to back.
  auto order = [] {
    std::vector<HWND> list;
    for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT))
      list.push_back(h);
    return list;
  };
  // A window placed after another goes directly behind it, without activation; but an owned window
  // never goes behind its owner: put there, it lies directly in front of it.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, shadow, b}));
  SetWindowPos(shadow, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  EXPECT_EQ(order(), (std::vector<HWND>{a, shadow, b}));
  // Placing a after b moves it behind b, and the owned shadow stays in front of b, so activation
  // stays with b.
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{shadow, b, a}));
  EXPECT_EQ(GetActiveWindow(), b);

  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetActiveWindow(b);
  // Activating b does not raise it above the topmost a.
  EXPECT_EQ(order().front(), a) << "topmost windows stay in front of activated ones";
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // a first loses topmost and then goes to the very bottom.
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order().back(), a);
  // The click-through window is never where the input goes.
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), b);
}

TEST_F(WindowTest, MonitorsAndMetrics)
{
  HWND hwnd = Make(WS_POPUP, {0, 0, 10, 10});
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), reinterpret_cast<MONITORINFO*>(&info)));
  // The one monitor is the whole screen, and its work area reaches the bottom edge, so nothing is
  // kept back from it.
  EXPECT_EQ(info.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(info.rcWork.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920) << "the headless screen's default size";
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);

  // Overlapped windows get a default place and size; popups get zeros.
  HWND overlapped = CreateWindowExW(0, kClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  RECT r;
  GetWindowRect(overlapped, &r);
  // CW_USEDEFAULT gives an overlapped window three quarters of the screen: 1440 by 810 pixels.
  EXPECT_EQ(r.right - r.left, 1920 * 3 / 4);
  EXPECT_EQ(r.bottom - r.top, 1080 * 3 / 4);
  EXPECT_TRUE(PtInRect(&info.rcWork, POINT{r.left, r.top}));
  HWND popup = CreateWindowExW(0, kClass, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               nullptr, nullptr, nullptr, nullptr);
  GetWindowRect(popup, &r);
  // For a popup, CW_USEDEFAULT gives zero position and size, so its rectangle is empty.
  EXPECT_TRUE(IsRectEmpty(&r));
  // A point 5000 pixels left of the screen has no monitor, and MONITOR_DEFAULTTONULL returns null
  // rather than the nearest one.
  EXPECT_EQ(MonitorFromPoint(POINT{-5000, 0}, MONITOR_DEFAULTTONULL), nullptr);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  ReleaseDC(nullptr, screen);
}

}  // namespace
