/*
 * Shows a modal message box as a popup window of its own class. The answer state lives in a Box on
 * WindowMessageBox's stack, which the window reaches through GWLP_USERDATA. Layout sizes the text
 * and buttons before the window exists, Paint draws everything including the title band, and
 * BoxProc turns clicks and keys into an answer. WindowMessageBox runs a nested loop until the Box
 * is done or the window disappears, then re-enables the owner and destroys the window.
 */
#include "platform/driver/message_box_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/cursor.h"
#include "platform/base/rect.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/messagebox.h"
#include "platform/text/text.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/monitor.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace w32 {

namespace {

// Sizes in pixels: title band height, margin around text and buttons, each button's size, the gap
// between buttons, and the widest the text may wrap to.
constexpr int kTitleHeight = 32;
constexpr int kMargin = 20;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 10;
constexpr int kMaxTextWidth = 420;
constexpr COLORREF kAccent = RGB(0x50, 0x78, 0xDE);
const wchar_t kClassName[] = L"W32MessageBoxWindow";

// rect is filled in by Layout. The label's first character also serves as the button's keyboard
// letter.
struct Button {
  int id;
  const wchar_t* label;
  RECT rect;
};

// Lives on WindowMessageBox's stack for the whole modal loop; done and result are what that loop
// waits for.
struct Box {
  std::wstring caption;
  std::wstring text;
  std::vector<Button> buttons;
  RECT textRect{};
  HFONT font = nullptr;
  int result = 0;
  bool done = false;
};

std::vector<Button> ButtonsFor(UINT type)
{
  // Only the low four bits pick the set. MB_OK and any value without a case give one OK button.
  // The first button in each list is the default for Return and is drawn filled.
  switch (type & 0xF) {
  case MB_OKCANCEL: return {{IDOK, L"OK", {}}, {IDCANCEL, L"Cancel", {}}};
  case MB_ABORTRETRYIGNORE: return {{IDABORT, L"Abort", {}}, {IDRETRY, L"Retry", {}}, {IDIGNORE, L"Ignore", {}}};
  case MB_YESNOCANCEL: return {{IDYES, L"Yes", {}}, {IDNO, L"No", {}}, {IDCANCEL, L"Cancel", {}}};
  case MB_YESNO: return {{IDYES, L"Yes", {}}, {IDNO, L"No", {}}};
  case MB_RETRYCANCEL: return {{IDRETRY, L"Retry", {}}, {IDCANCEL, L"Cancel", {}}};
  }
  return {{IDOK, L"OK", {}}};
}

Box* BoxOf(HWND hwnd)
{
  return reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Only records the answer; the loop in WindowMessageBox sees done and ends. Once the pointer has
// been cleared this does nothing.
void Finish(HWND hwnd, int result)
{
  if (Box* box = BoxOf(hwnd)) {
    box->result = result;
    box->done = true;
  }
}

// Escape and the close button answer Cancel where there is one, else the only button.
int CancelAnswer(const Box& box)
{
  for (const Button& b : box.buttons)
    if (b.id == IDCANCEL)
      return IDCANCEL;
  // Gives 0 when there is neither Cancel nor a single button, as with Yes/No or
  // Abort/Retry/Ignore; Escape and close are then ignored.
  return box.buttons.size() == 1 ? box.buttons[0].id : 0;
}

void Paint(HWND hwnd, Box& box)
{
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // Every brush and pen made here is deleted before returning, after the previously selected
  // objects are put back.
  HBRUSH background = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
  FillRect(dc, &client, background);
  DeleteObject(background);
  // The box draws its own title band and border: it has no caption of the window system's.
  RECT title{0, 0, client.right, kTitleHeight};
  HBRUSH accent = CreateSolidBrush(kAccent);
  FillRect(dc, &title, accent);
  // Left, right and bottom edges one pixel wide; the title band covers the top.
  RECT edges[] = {{0, 0, 1, client.bottom}, {client.right - 1, 0, client.right, client.bottom},
                  {0, client.bottom - 1, client.right, client.bottom}};
  for (const RECT& edge : edges)
    FillRect(dc, &edge, accent);
  DeleteObject(accent);
  HGDIOBJ oldFont = SelectObject(dc, box.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  RECT titleText{12, 0, client.right - 12, kTitleHeight};
  DrawTextW(dc, box.caption.c_str(), -1, &titleText, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(dc, RGB(0x33, 0x33, 0x33));
  RECT text = box.textRect;
  // Uses the same flags as Layout's measurement, so the text wraps inside the rectangle it was
  // measured for.
  DrawTextW(dc, box.text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    const Button& b = box.buttons[i];
    // The first button, the Return default, is filled with the accent and has a white label; the
    // others are white with an accent label.
    bool primary = i == 0;
    HBRUSH fill = CreateSolidBrush(primary ? kAccent : RGB(0xFF, 0xFF, 0xFF));
    HPEN pen = CreatePen(PS_SOLID, 1, kAccent);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    RoundRect(dc, b.rect.left, b.rect.top, b.rect.right, b.rect.bottom, 6, 6);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    SetTextColor(dc, primary ? RGB(0xFF, 0xFF, 0xFF) : kAccent);
    RECT label = b.rect;
    DrawTextW(dc, b.label, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  Box* box = BoxOf(hwnd);
  switch (message) {
  case WM_PAINT:
    if (box != nullptr) {
      Paint(hwnd, *box);
      return 0;
    }
    break;
  case WM_LBUTTONUP:
    if (box != nullptr) {
      // Only the release is checked, so pressing elsewhere and releasing over a button still
      // answers it.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (const Button& b : box->buttons)
        if (PtInRect(&b.rect, pt))
          Finish(hwnd, b.id);
    }
    return 0;
  case WM_KEYDOWN:
  case WM_CHAR:
    if (box == nullptr)
      break;
    // Return answers with the first button, for example Yes for MB_YESNO.
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
      Finish(hwnd, box->buttons.front().id);
    } else if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
      if (int cancel = CancelAnswer(*box))
        Finish(hwnd, cancel);
    } else if (message == WM_CHAR) {
      // A button's first letter chooses it, as on the system's own boxes.
      wchar_t typed = static_cast<wchar_t>(wParam);
      for (const Button& b : box->buttons)
        if (typed == b.label[0] || typed == b.label[0] - L'A' + L'a')
          Finish(hwnd, b.id);
    }
    return 0;
  // Close never destroys the window here. It answers like Escape, and is ignored when CancelAnswer
  // gives 0.
  case WM_CLOSE:
    if (box != nullptr)
      if (int cancel = CancelAnswer(*box))
        Finish(hwnd, cancel);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterBoxClass()
{
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BoxProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // a second registration fails harmlessly
}

// Lays the box out: the text as wide as it wants up to a limit, the buttons right-aligned below.
SIZE Layout(Box& box)
{
  // DT_CALCRECT with DT_WORDBREAK keeps the text within kMaxTextWidth and sets right and bottom to
  // the size it needs, using the box's font on the screen DC.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, box.font);
  RECT measured{0, 0, kMaxTextWidth, 0};
  DrawTextW(dc, box.text.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Three buttons give 3*(88+10)-10 = 284. With text measured 200 wide, the box is max(200, 284) +
  // 40 = 324 wide.
  const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int width = std::max<int>(measured.right, buttonsWidth) + 2 * kMargin;
  // At least 16 pixels, so an empty text still leaves a line of space.
  const int textHeight = std::max<int>(measured.bottom, 16);
  box.textRect = RECT{kMargin, kTitleHeight + kMargin, width - kMargin, kTitleHeight + kMargin + textHeight};
  const int top = box.textRect.bottom + kMargin;
  // The row ends at the right margin: for the 324-wide box the first button starts at 324-20-284 =
  // 20.
  int left = width - kMargin - buttonsWidth;
  for (Button& b : box.buttons) {
    b.rect = RECT{left, top, left + kButtonWidth, top + kButtonHeight};
    left += kButtonWidth + kButtonGap;
  }
  // Client height is title, margin, text, margin, button row, margin.
  return SIZE{width, top + kButtonHeight + kMargin};
}

}  // namespace

int WindowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
  // Registered on every call; the class from the first call stays in place.
  RegisterBoxClass();
  Box box;
  box.caption = caption ? caption : L"Error";
  box.text = text ? text : L"";
  box.buttons = ButtonsFor(type);
  // The font belongs to this call and is deleted on every return path.
  box.font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI");
  SIZE client = Layout(box);

  const DWORD style = WS_POPUP;
  RECT frame{0, 0, client.cx, client.cy};
  RECT around;
  // The box is centered over the owner's window, or over the work area when there is no owner or
  // its rectangle cannot be read.
  if (owner == nullptr || !GetWindowRect(owner, &around))
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // A 324x152 box over a work area of 0,0-1920,1040 lands at ((1920-324)/2, (1040-152)/2) = (798,
  // 444).
  const int x = (around.left + around.right - width) / 2, y = (around.top + around.bottom - height) / 2;
  HWND hwnd = CreateWindowExW((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0, kClassName,
                              caption ? caption : L"Error", style, x, y, width, height, owner, nullptr, nullptr, nullptr);
  // When no window can be made, the headless message box answers instead.
  if (hwnd == nullptr) {
    DeleteObject(box.font);
    return HeadlessMessageBox(owner, text, caption, type);
  }
  // The pointer is set only after creation, so messages sent during CreateWindowExW see a null Box
  // and are passed on or ignored.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
  // Only an owner that was enabled is disabled and later re-enabled, so an owner already disabled
  // by an outer dialog stays disabled.
  bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled)
    EnableWindow(owner, FALSE);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  SetFocus(hwnd);

  // The box's own loop: it ends with an answer, or when the box disappears some other way.
  MSG msg;
  while (!box.done && IsWindow(hwnd)) {
    // An error or WM_QUIT ends the box without an answer; a quit is posted again so it is not
    // lost.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      if (msg.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the caller's own loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (ownerWasEnabled)
    EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) {
    // The pointer is cleared before destroying, so messages during destruction never reach the
    // stack Box.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
  // Activation returns to the owner if it still exists.
  if (owner != nullptr && IsWindow(owner))
    SetActiveWindow(owner);
  DeleteObject(box.font);
  // Without an answer the result is what Escape would give, which can be 0.
  return box.done ? box.result : CancelAnswer(box);
}

}  // namespace w32
