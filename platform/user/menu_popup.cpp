// TrackPopupMenu: the popup window of a menu and the modal loop that runs it.
//
// The loop's states: open (nothing highlighted, or an item highlighted by the keyboard or the
// pointer), then closed with a choice (Return, an access key, a click on an enabled item) or
// without one (Escape, Alt, a click outside, EndMenu, the owner or the popup going away, WM_QUIT).
// A button released over an item chooses it only once the pointer has moved over the menu or a
// button went down on it, so that the release of the click that opened the menu chooses nothing.
#include <algorithm>
#include <cwctype>

#include "platform/base/cursor.h"
#include "platform/base/error.h"
#include "platform/base/rect.h"
#include "platform/driver/display_driver.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/user/input.h"
#include "platform/user/menu_object.h"
#include "platform/user/monitor.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace w32 {

namespace {

constexpr wchar_t kClassName[] = L"#32768";  // the menu class's name on Windows
// Pixel metrics shared by Layout and Paint; the border matches the one-pixel frame Paint draws.
constexpr int kBorder = 1;
constexpr int kPadding = 3;
constexpr int kTextLeft = 28;   // room for a check mark
constexpr int kTextRight = 24;
constexpr int kShortcutGap = 32;
constexpr int kSeparatorHeight = 9;
constexpr int kMinWidth = 120;

// State of one open menu, on TrackPopupMenuEx's stack for the whole call, reached from the popup
// through GWLP_USERDATA and from EndMenu through t_open.
struct PopupMenu {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;
  UINT flags = 0;
  bool notify = true;
  // Copied after WM_INITMENUPOPUP; later changes to the menu are not seen.
  std::vector<MenuItem> items;
  // One rectangle per item, same index, separators included.
  std::vector<RECT> rects;  // client coordinates
  HFONT font = nullptr;
  int highlighted = -1;
  bool armed = false;
  // Screen position of the cursor at opening; a move reported at this spot does not arm the menu.
  POINT openedAt{0, 0};
  bool done = false;
  // Kept apart from choice, since an item's id may be 0.
  bool chosen = false;
  UINT_PTR choice = 0;
};

// Innermost menu open on this thread; a nested TPM_RECURSE call saves and restores it.
thread_local PopupMenu* t_open = nullptr;

// The label before a tab, and the shortcut text after it.
std::wstring LabelOf(const MenuItem& item)
{
  return item.text.substr(0, item.text.find(L'\t'));
}

std::wstring ShortcutOf(const MenuItem& item)
{
  size_t tab = item.text.find(L'\t');
  return tab == std::wstring::npos ? std::wstring() : item.text.substr(tab + 1);
}

// The character after a single "&" in the label, upper-cased; 0 when there is none.
wchar_t AccessKeyOf(const MenuItem& item)
{
  std::wstring label = LabelOf(item);
  // A trailing & gives no key: &File gives F, Save &&As gives 0, a&b gives B.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != L'&')
      continue;
    if (label[i + 1] != L'&')
      return static_cast<wchar_t>(std::towupper(label[i + 1]));
    ++i;  // "&&" is a literal "&"
  }
  return 0;
}

// Pass 1 measures the items, pass 2 stacks them; returns the client size.
SIZE Layout(PopupMenu& m)
{
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m.font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // A 16-pixel font gives 24-pixel rows; small fonts still get 22.
  const int itemHeight = std::max<int>(22, metrics.tmHeight + 8);
  int labels = 0, shortcuts = 0;
  for (const MenuItem& item : m.items) {
    if (item.Separator())
      continue;
    RECT label{0, 0, 0, 0}, shortcut{0, 0, 0, 0};
    std::wstring text = LabelOf(item), keys = ShortcutOf(item);
    // Measured with the same prefix flags Paint draws with, so an & adds no width; DT_CALCRECT
    // leaves the width in right.
    DrawTextW(dc, text.c_str(), -1, &label, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(dc, keys.c_str(), -1, &shortcut, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    labels = std::max<int>(labels, label.right);
    shortcuts = std::max<int>(shortcuts, shortcut.right);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Label 60 and shortcut 40 give 2+28+60+32+40+24 = 186; the same label without shortcuts gives
  // 114, raised to 120.
  const int width =
      std::max(kMinWidth, kBorder * 2 + kTextLeft + labels + (shortcuts > 0 ? kShortcutGap + shortcuts : 0) + kTextRight);
  // Rows stack down from inside border and padding, spanning the client width less both borders.
  int y = kBorder + kPadding;
  m.rects.clear();
  for (const MenuItem& item : m.items) {
    int height = item.Separator() ? kSeparatorHeight : itemHeight;
    m.rects.push_back(RECT{kBorder, y, width - kBorder, y + height});
    y += height;
  }
  // Two 22-pixel items and a separator end y at 4+22+22+9 = 57, so the client is 61 high.
  return SIZE{width, y + kPadding + kBorder};
}

// Where the menu goes: aligned to the point as the flags ask, flipped or pushed to stay inside the
// work area of the monitor under the point.
POINT Place(POINT at, SIZE size, UINT flags)
{
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT work;
  // Falls back to the system work area if the monitor cannot be queried.
  if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info))
    work = info.rcWork;
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = at.x, y = at.y;
  if (flags & TPM_CENTERALIGN)
    x -= size.cx / 2;
  else if (flags & TPM_RIGHTALIGN)
    x -= size.cx;
  if (flags & TPM_VCENTERALIGN)
    y -= size.cy / 2;
  else if (flags & TPM_BOTTOMALIGN)
    y -= size.cy;
  // A left-aligned menu running past the right edge flips to end at the point; centred or
  // right-aligned ones are pushed back inside. Work area to 1920, point 1900, width 186: x becomes
  // 1714.
  if (x + size.cx > work.right)
    x = (flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN)) ? work.right - size.cx : at.x - size.cx;
  if (y + size.cy > work.bottom)
    y = (flags & (TPM_VCENTERALIGN | TPM_BOTTOMALIGN)) ? work.bottom - size.cy : at.y - size.cy;
  // Clamped last, so a menu larger than the work area keeps its top-left corner visible.
  x = std::max<int>(x, work.left);
  y = std::max<int>(y, work.top);
  return POINT{x, y};
}

void PaintCheck(HDC dc, const RECT& item, COLORREF color)
{
  // Drawn in the item's text colour, so a disabled item's tick is gray too.
  HPEN pen = CreatePen(PS_SOLID, 2, color);
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = item.left + 12, cy = (item.top + item.bottom) / 2;
  MoveToEx(dc, cx - 4, cy, nullptr);
  LineTo(dc, cx - 1, cy + 3);
  LineTo(dc, cx + 5, cy - 4);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Paint(HWND hwnd, PopupMenu& m)
{
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // This full fill is why MenuProc answers WM_ERASEBKGND without erasing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
  HGDIOBJ oldFont = SelectObject(dc, m.font);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < m.items.size(); ++i) {
    const MenuItem& item = m.items[i];
    RECT r = m.rects[i];
    if (item.Separator()) {
      RECT line{r.left + kTextLeft - 4, (r.top + r.bottom) / 2, r.right - 4, (r.top + r.bottom) / 2 + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    const bool highlighted = static_cast<int>(i) == m.highlighted;
    if (highlighted) {
      RECT band{r.left + 2, r.top, r.right - 2, r.bottom};
      FillRect(dc, &band, GetSysColorBrush(item.Enabled() ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    }
    COLORREF color = !item.Enabled() ? GetSysColor(COLOR_GRAYTEXT)
                     : highlighted   ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                     : GetSysColor(COLOR_MENUTEXT);
    SetTextColor(dc, color);
    RECT label{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
    std::wstring text = LabelOf(item), keys = ShortcutOf(item);
    // The label keeps prefix processing, underlining its access key; the shortcut is right-aligned
    // in the same rectangle.
    DrawTextW(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!keys.empty())
      DrawTextW(dc, keys.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (item.flags & MF_CHECKED)
      PaintCheck(dc, r, color);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Null before the pointer is stored and after it is cleared; WM_PAINT then goes to
  // DefWindowProcW.
  auto* m = reinterpret_cast<PopupMenu*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
  case WM_PAINT:
    if (m != nullptr) {
      Paint(hwnd, *m);
      return 0;
    }
    break;
  case WM_ERASEBKGND: return 1;
  // Clicks leave the owner the active window.
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterMenuClass()
{
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A short-lived popup: the x11 driver shows such windows unmanaged (override-redirect).
  wc.style = CS_SAVEBITS | CS_DROPSHADOW;
  wc.lpfnWndProc = MenuProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // a second registration fails harmlessly
}

bool Selectable(const PopupMenu& m, int i)
{
  return i >= 0 && static_cast<size_t>(i) < m.items.size() && m.items[static_cast<size_t>(i)].Enabled();
}

void Highlight(PopupMenu& m, int i)
{
  // Repeated moves over one item neither repaint nor resend WM_MENUSELECT.
  if (i == m.highlighted)
    return;
  for (int changed : {m.highlighted, i})
    if (changed >= 0)
      InvalidateRect(m.window, &m.rects[static_cast<size_t>(changed)], FALSE);
  m.highlighted = i;
  if (m.notify && IsWindow(m.owner)) {
    const MenuItem* item = i >= 0 ? &m.items[static_cast<size_t>(i)] : nullptr;
    // Low word the id, high word the item's gray and disabled bits with MF_HILITE; zero for both
    // when nothing is highlighted.
    WPARAM wParam = item != nullptr ? MAKEWPARAM(item->id, (item->flags & (MF_GRAYED | MF_DISABLED)) | MF_HILITE)
                                    : MAKEWPARAM(0, 0);
    SendMessageW(m.owner, WM_MENUSELECT, wParam, reinterpret_cast<LPARAM>(m.menu));
  }
}

void Choose(PopupMenu& m, int i)
{
  // Setting done ends RunLoop after the current message.
  m.choice = m.items[static_cast<size_t>(i)].id;
  m.chosen = true;
  m.done = true;
}

// The next selectable item after `from` in `step` direction, wrapping around; -1 when none.
int NextSelectable(const PopupMenu& m, int from, int step)
{
  const int count = static_cast<int>(m.items.size());
  int i = from;
  for (int tried = 0; tried < count; ++tried) {
    // From -1 this starts at the first or last item; otherwise it wraps: 5 items, from 4, step 1
    // tries 0 next. At most count tries, so no enabled item gives -1.
    i = i < 0 ? (step > 0 ? 0 : count - 1) : (i + step + count) % count;
    if (Selectable(m, i))
      return i;
  }
  return -1;
}

void OnAccessKey(PopupMenu& m, wchar_t typed)
{
  wchar_t key = static_cast<wchar_t>(std::towupper(typed));
  std::vector<int> matches;
  for (size_t i = 0; i < m.items.size(); ++i)
    if (m.items[i].Enabled() && AccessKeyOf(m.items[i]) == key)
      matches.push_back(static_cast<int>(i));
  // One match chooses at once.
  if (matches.size() == 1) {
    Choose(m, matches[0]);
  } else if (!matches.empty()) {
    // Several items share the key: each press highlights the next of them.
    auto next = std::upper_bound(matches.begin(), matches.end(), m.highlighted);
    Highlight(m, next == matches.end() ? matches.front() : *next);
  }
}

void OnKey(PopupMenu& m, MSG& msg)
{
  // Keys are never dispatched, so no window sees them while the menu is open; key-ups are ignored.
  switch (msg.message) {
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    switch (msg.wParam) {
    case VK_DOWN: Highlight(m, NextSelectable(m, m.highlighted, 1)); break;
    case VK_UP: Highlight(m, NextSelectable(m, m.highlighted, -1)); break;
    case VK_HOME: Highlight(m, NextSelectable(m, -1, 1)); break;
    case VK_END: Highlight(m, NextSelectable(m, -1, -1)); break;
    case VK_RETURN:
      if (Selectable(m, m.highlighted))
        Choose(m, m.highlighted);
      break;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_F10: m.done = true; break;
    default: TranslateMessage(&msg);  // access keys arrive as the characters that follow
    }
    break;
  case WM_CHAR:
  case WM_SYSCHAR:
    // Control characters, such as those for Tab or Backspace, are not access keys.
    if (msg.wParam >= 0x20)
      OnAccessKey(m, static_cast<wchar_t>(msg.wParam));
    break;
  }
}

int ItemAt(const PopupMenu& m, POINT client)
{
  // Separators have rectangles too; callers filter with Selectable.
  for (size_t i = 0; i < m.rects.size(); ++i)
    if (PtInRect(&m.rects[i], client))
      return static_cast<int>(i);
  return -1;
}

void OnMouse(PopupMenu& m, const MSG& msg)
{
  // The client rectangle, not the rows, decides inside, so border and padding count as the menu.
  POINT client = msg.pt;
  ScreenToClient(m.window, &client);
  RECT area;
  GetClientRect(m.window, &area);
  const bool inside = PtInRect(&area, client) != FALSE;
  const int item = inside ? ItemAt(m, client) : -1;
  const bool rightToo = (m.flags & TPM_RIGHTBUTTON) != 0;
  switch (msg.message) {
  case WM_MOUSEMOVE:
  case WM_NCMOUSEMOVE:
    // Only a move inside the menu away from the opening spot arms it.
    if (inside && (msg.pt.x != m.openedAt.x || msg.pt.y != m.openedAt.y))
      m.armed = true;
    Highlight(m, Selectable(m, item) ? item : -1);
    break;
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDBLCLK:
  case WM_NCLBUTTONDOWN:
  case WM_NCRBUTTONDOWN:
    // Any press outside closes without a choice.
    if (!inside) {
      m.done = true;
      break;
    }
    m.armed = true;
    Highlight(m, Selectable(m, item) ? item : -1);
    break;
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
    // The right button chooses only with TPM_RIGHTBUTTON; middle releases and wheel messages are
    // swallowed.
    if (msg.message == WM_RBUTTONUP && !rightToo)
      break;
    if (inside && m.armed && Selectable(m, item))
      Choose(m, item);
    break;
  }
}

bool IsKeyboardMessage(UINT message)
{
  return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool IsMouseMessage(UINT message)
{
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// The modal loop: menu input is handled here, everything else dispatched.
void RunLoop(PopupMenu& m)
{
  while (!m.done) {
    // Also ends when the popup or owner is destroyed or another window takes the capture.
    if (!IsWindow(m.window) || !IsWindow(m.owner) || GetCapture() != m.window)
      break;
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessageW consumed WM_QUIT; reposting its exit code lets the caller's loop still end.
      if (got == 0)
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the caller's own loop
      break;
    }
    if (IsKeyboardMessage(msg.message))
      OnKey(m, msg);
    else if (IsMouseMessage(msg.message))
      OnMouse(m, msg);
    else {
      // This includes the WM_NULL that EndMenu posts, after which done is checked at the top.
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

}  // namespace

bool PopupMenuItemRect(HWND popup, int index, RECT* screen)
{
  auto* m = reinterpret_cast<PopupMenu*>(GetWindowLongPtrW(popup, GWLP_USERDATA));
  // The window check turns away windows whose user data is not this popup's menu state.
  if (m == nullptr || m->window != popup || index < 0 || static_cast<size_t>(index) >= m->rects.size())
    return false;
  *screen = m->rects[static_cast<size_t>(index)];
  MapWindowPoints(popup, nullptr, reinterpret_cast<POINT*>(screen), 2);
  return true;
}

}  // namespace w32

using namespace w32;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS)
{
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only one menu per thread unless the caller asks for nesting.
  if (t_open != nullptr && !(flags & TPM_RECURSE)) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  PopupMenu m;
  m.menu = menu;
  m.owner = owner;
  m.flags = flags;
  m.notify = !(flags & TPM_NONOTIFY);
  if (m.notify) {
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  }
  // The owner may have changed the menu while it was told, or destroyed it.
  bool shown = CopyMenuItems(menu, &m.items) && !m.items.empty() && IsWindow(owner);
  // An empty menu or a gone owner skips the window but still sends the closing notifications.
  if (shown) {
    RegisterMenuClass();
    // A font for this call only, used by Layout and Paint.
    m.font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI");
    SIZE size = Layout(m);
    POINT at = Place(POINT{x, y}, size, flags);
    m.window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, L"", WS_POPUP, at.x,
                               at.y, size.cx, size.cy, owner, nullptr, nullptr, nullptr);
    shown = m.window != nullptr;
  }
  if (shown) {
    SetWindowLongPtrW(m.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m));
    ShowWindow(m.window, SW_SHOWNOACTIVATE);
    UpdateWindow(m.window);
    GetCursorPos(&m.openedAt);
    SetCapture(m.window);
    Driver().GrabInput(m.window);
    // Restored after the loop, so when a nested menu ends EndMenu reaches the outer one again.
    PopupMenu* outer = t_open;
    t_open = &m;
    RunLoop(m);
    t_open = outer;
    Driver().GrabInput(nullptr);
    if (GetCapture() == m.window)
      ReleaseCapture();
    if (IsWindow(m.window)) {
      // User data is cleared before DestroyWindow, since m dies when this function returns.
      SetWindowLongPtrW(m.window, GWLP_USERDATA, 0);
      DestroyWindow(m.window);
    }
  }
  if (m.font != nullptr)
    DeleteObject(m.font);
  if (m.notify && IsWindow(owner)) {
    // Flags 0xFFFF with no menu report the menu closed.
    SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  // A chosen item with id 0 returns the same 0 as no choice.
  if (flags & TPM_RETURNCMD)
    return m.chosen ? static_cast<BOOL>(m.choice) : 0;
  // Posted, so the owner sees it after this returns; with TPM_NONOTIFY a choice is dropped yet
  // TRUE returned.
  if (m.chosen && m.notify && IsWindow(owner))
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(m.choice, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
  // TrackPopupMenuEx also ignores its TPMPARAMS.
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu()
{
  if (t_open == nullptr)
    return FALSE;
  // The posted WM_NULL wakes a blocked GetMessageW so the loop sees done.
  t_open->done = true;
  PostMessageW(t_open->window, WM_NULL, 0, 0);
  return TRUE;
}
