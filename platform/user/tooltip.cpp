// The tooltip window class "tooltips_class32".
#include "platform/user/tooltip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/cursor.h"
#include "platform/base/rect.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/user/input.h"
#include "platform/user/monitor.h"
#include "platform/user/paint.h"

namespace w32 {

namespace {

// Border and padding inside the bubble, in pixels. BubbleSize, Paint and TTM_ADJUSTRECT use the
// same sums, so the measured size and the drawn layout agree.
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
constexpr int kBorder = 1;
// GiveInfo therefore writes at most 79 characters plus a terminator.
constexpr size_t kTextCopyLimit = 80;  // what TTM_GETTOOLINFO copies into a buffer of unknown size

// One registered tool, keyed by the pair of hwnd and id.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{0, 0, 0, 0};
  HINSTANCE instance = nullptr;
  bool callback = false;  // LPSTR_TEXTCALLBACKW: the text is asked for when the tip shows
  std::wstring text;
  LPARAM lParam = 0;
};

// Per-window state, allocated at WM_NCCREATE, stored in the window's extra bytes and freed at
// WM_NCDESTROY. current is an index into tools or -1, shown tells whether the tip window is
// visible, and shownText is what Paint draws.
struct Tooltip {
  HWND hwnd = nullptr;
  std::vector<Tool> tools;
  int current = -1;
  bool active = true;
  bool shown = false;
  bool tracking = false;
  POINT trackPosition{0, 0};
  int maxWidth = -1;
  // WM_NCCREATE replaces these start values with ones derived from the double-click time.
  UINT delays[4] = {0, 100, 5000, 500};  // indexed by TTDT_: reshow, autopop, initial
  COLORREF background = 0;
  COLORREF foreground = 0;
  RECT margin{0, 0, 0, 0};
  HFONT font = nullptr;
  std::wstring title;
  std::wstring shownText;
};

// Reads the pointer that TooltipProc stores in the window's first extra slot.
Tooltip* StateOf(HWND hwnd)
{
  return reinterpret_cast<Tooltip*>(GetWindowLongPtrW(hwnd, 0));
}

// Records smaller than the first-version size are rejected. Larger ones are accepted, but lParam
// is used only from the second-version size up.
bool ValidInfo(const TTTOOLINFOW* info)
{
  return info != nullptr && info->cbSize >= TTTOOLINFOW_V1_SIZE;
}

// Linear search on the pair of hwnd and uId; -1 for an invalid record or no match.
int FindTool(const Tooltip& t, const TTTOOLINFOW* info)
{
  if (!ValidInfo(info))
    return -1;
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (t.tools[i].hwnd == info->hwnd && t.tools[i].id == info->uId)
      return static_cast<int>(i);
  return -1;
}

// Text given in a tool record: a string, the callback marker, or a resource number (whose text
// the layer has no string table for: it shows as nothing).
void TakeText(Tool& tool, LPCWSTR text)
{
  tool.callback = text == LPSTR_TEXTCALLBACKW;
  tool.text = tool.callback || text == nullptr || IS_INTRESOURCE(text) ? std::wstring() : std::wstring(text);
}

// When the caller's record is too small to hold lParam, the tool keeps its previous lParam.
void TakeInfo(Tool& tool, const TTTOOLINFOW& info)
{
  tool.flags = info.uFlags;
  tool.hwnd = info.hwnd;
  tool.id = info.uId;
  tool.rect = info.rect;
  tool.instance = info.hinst;
  TakeText(tool, info.lpszText);
  if (info.cbSize >= TTTOOLINFOW_V2_SIZE)
    tool.lParam = info.lParam;
}

// Text is copied only when the caller's pointer is a real string, and at most kTextCopyLimit - 1
// characters: a 100-character text yields 79 characters and a terminator.
void GiveInfo(const Tool& tool, TTTOOLINFOW* info)
{
  info->uFlags = tool.flags;
  info->hwnd = tool.hwnd;
  info->uId = tool.id;
  info->rect = tool.rect;
  info->hinst = tool.instance;
  if (info->cbSize >= TTTOOLINFOW_V2_SIZE)
    info->lParam = tool.lParam;
  if (tool.callback) {
    info->lpszText = LPSTR_TEXTCALLBACKW;
  } else if (info->lpszText != nullptr && info->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info->lpszText)) {
    size_t count = std::min(tool.text.size(), kTextCopyLimit - 1);
    std::copy_n(tool.text.data(), count, info->lpszText);
    info->lpszText[count] = 0;
  }
}

// The text to show now; a callback tool's window is asked for it.
std::wstring TextOf(Tooltip& t, Tool& tool)
{
  if (!tool.callback)
    return tool.text;
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = t.hwnd;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_GETDISPINFOW;
  info.uFlags = static_cast<int>(tool.flags & TTF_IDISHWND);
  info.lParam = tool.lParam;
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  std::wstring text;
  if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info.lpszText))
    text = info.lpszText;
  else
    text.assign(info.szText, std::find(info.szText, info.szText + 80, L'\0'));
  if (info.uFlags & TTF_DI_SETITEM)
    TakeText(tool, text.c_str());
  return text;
}

// The caller owns the returned font and must delete it. The given font is left unchanged.
HFONT BoldOf(HFONT font)
{
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&lf);
}

// A positive maximum width makes the text wrap within it; otherwise it stays on one line.
UINT TextFormat(const Tooltip& t)
{
  UINT format = DT_EXPANDTABS | ((GetWindowLongW(t.hwnd, GWL_STYLE) & TTS_NOPREFIX) ? DT_NOPREFIX : 0);
  return format | (t.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

// The size of the text (and title) block, without padding, margins and border.
SIZE MeasureText(const Tooltip& t, const std::wstring& text, int* titleHeight)
{
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, t.font);
  // Without a maximum width the layout rectangle is 0x7FFF wide, so single-line text is measured
  // at full length.
  RECT r{0, 0, t.maxWidth > 0 ? t.maxWidth : 0x7FFF, 0};
  DrawTextW(dc, text.c_str(), -1, &r, TextFormat(t) | DT_CALCRECT);
  *titleHeight = 0;
  if (!t.title.empty()) {
    HFONT bold = BoldOf(t.font);
    SelectObject(dc, bold);
    RECT title{0, 0, 0x7FFF, 0};
    DrawTextW(dc, t.title.c_str(), -1, &title, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    *titleHeight = title.bottom + kPaddingY;
    r.right = std::max(r.right, title.right);
    DeleteObject(bold);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right, r.bottom + *titleHeight};
}

// With text measuring 60 by 13, no title and zero margins, the bubble is 60 + 2*(1+4) = 70 wide
// and 13 + 2*(1+2) = 19 high.
SIZE BubbleSize(const Tooltip& t, const std::wstring& text)
{
  int titleHeight;
  SIZE inner = MeasureText(t, text, &titleHeight);
  return SIZE{inner.cx + 2 * (kBorder + kPaddingX) + t.margin.left + t.margin.right,
              inner.cy + 2 * (kBorder + kPaddingY) + t.margin.top + t.margin.bottom};
}

// Below the pointer for ordinary tools; at the tracked point for TTF_TRACK tools; always inside
// the work area, above the pointer when there is no room below.
POINT Placement(const Tooltip& t, const Tool& tool, SIZE size)
{
  POINT cursor;
  GetCursorPos(&cursor);
  POINT at;
  bool tracked = t.tracking && (tool.flags & TTF_TRACK);
  if (tracked) {
    at = t.trackPosition;
  } else if (tool.flags & TTF_CENTERTIP) {
    RECT r = tool.rect;
    MapWindowPoints(tool.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    at = POINT{(r.left + r.right - size.cx) / 2, r.bottom};
  } else {
    at = POINT{cursor.x, cursor.y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3};
  }
  if (tracked && (tool.flags & TTF_ABSOLUTE))
    return at;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT work;
  if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info))
    work = info.rcWork;
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  if (at.y + size.cy > work.bottom && !tracked)
    at.y = cursor.y - size.cy - 2;
  // The upper bound is never below the lower one, so a tip wider than the work area sits at its
  // left edge.
  at.x = std::clamp<LONG>(at.x, work.left, std::max<LONG>(work.left, work.right - size.cx));
  at.y = std::clamp<LONG>(at.y, work.top, std::max<LONG>(work.top, work.bottom - size.cy));
  return at;
}

// Sent synchronously. Returns 0 without sending when the tool's window is gone.
LRESULT NotifyTool(Tooltip& t, const Tool& tool, UINT code)
{
  if (!IsWindow(tool.hwnd))
    return 0;
  NMHDR header{t.hwnd, tool.id, code};
  return SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

// TTN_POP is sent only when the tip was actually visible.
void Hide(Tooltip& t)
{
  if (!t.shown)
    return;
  t.shown = false;
  ShowWindow(t.hwnd, SW_HIDE);
  if (t.current >= 0 && static_cast<size_t>(t.current) < t.tools.size())
    NotifyTool(t, t.tools[static_cast<size_t>(t.current)], TTN_POP);
}

// Gets the text, sizes the tip, lets the tool's window place it through TTN_SHOW, then shows it
// without activation. Each notification runs the tool window's procedure, which may destroy the
// tip, so the window is checked again after each one.
void Show(Tooltip& t)
{
  if (!t.active || t.current < 0 || static_cast<size_t>(t.current) >= t.tools.size()) {
    Hide(t);
    return;
  }
  Tool& tool = t.tools[static_cast<size_t>(t.current)];
  std::wstring text = TextOf(t, tool);
  if (!IsWindow(t.hwnd) || t.current < 0)
    return;
  if (text.empty()) {
    Hide(t);  // an empty text shows no tip
    return;
  }
  t.shownText = text;
  SIZE size = BubbleSize(t, text);
  SetWindowPos(t.hwnd, HWND_TOPMOST, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOACTIVATE);
  // The tool's window may place the tip itself, answering TTN_SHOW with TRUE.
  if (NotifyTool(t, tool, TTN_SHOW) == 0 && IsWindow(t.hwnd)) {
    POINT at = Placement(t, tool, size);
    SetWindowPos(t.hwnd, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (!IsWindow(t.hwnd))
    return;
  // Showing is a separate step after placing, so the tip never appears at an old position.
  SetWindowPos(t.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(t.hwnd, nullptr, TRUE);
  t.shown = true;
}

// Fills and frames the whole client area, then draws the optional bold title and the text, inset
// by border, padding and margin. The title is measured with DT_CALCRECT first so the text can
// start one padding below it.
void Paint(Tooltip& t)
{
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(t.hwnd, &ps);
  RECT client;
  GetClientRect(t.hwnd, &client);
  HBRUSH background = CreateSolidBrush(t.background);
  FillRect(dc, &client, background);
  DeleteObject(background);
  FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT text{client.left + kBorder + kPaddingX + t.margin.left, client.top + kBorder + kPaddingY + t.margin.top,
            client.right - kBorder - kPaddingX - t.margin.right, client.bottom - kBorder - kPaddingY - t.margin.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, t.foreground);
  HGDIOBJ old = SelectObject(dc, t.font);
  if (!t.title.empty()) {
    HFONT bold = BoldOf(t.font);
    SelectObject(dc, bold);
    RECT title = text;
    DrawTextW(dc, t.title.c_str(), -1, &title, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    DrawTextW(dc, t.title.c_str(), -1, &title, DT_SINGLELINE | DT_NOPREFIX);
    text.top = title.bottom + kPaddingY;
    SelectObject(dc, t.font);
    DeleteObject(bold);
  }
  DrawTextW(dc, t.shownText.c_str(), -1, &text, TextFormat(t));
  SelectObject(dc, old);
  EndPaint(t.hwnd, &ps);
}

LRESULT OnToolMessage(Tooltip& t, UINT message, WPARAM wParam, LPARAM lParam)
{
  auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
  switch (message) {
  // Adding a tool that already exists replaces its record in place and keeps its index.
  case TTM_ADDTOOLW: {
    if (!ValidInfo(info))
      return FALSE;
    int index = FindTool(t, info);
    if (index < 0) {
      t.tools.emplace_back();
      index = static_cast<int>(t.tools.size()) - 1;
    }
    TakeInfo(t.tools[static_cast<size_t>(index)], *info);
    return TRUE;
  }
  case TTM_DELTOOLW: {
    int index = FindTool(t, info);
    if (index < 0)
      return 0;
    // Deleting the shown tool hides it first. Deleting a tool before current shifts current down
    // by one, so it still names the same tool.
    if (index == t.current) {
      Hide(t);
      t.current = -1;
    } else if (index < t.current) {
      --t.current;
    }
    t.tools.erase(t.tools.begin() + index);
    return 0;
  }
  case TTM_SETTOOLINFOW:
  case TTM_NEWTOOLRECTW:
  case TTM_UPDATETIPTEXTW: {
    int index = FindTool(t, info);
    if (index < 0)
      return 0;
    Tool& tool = t.tools[static_cast<size_t>(index)];
    if (message == TTM_SETTOOLINFOW)
      TakeInfo(tool, *info);
    else if (message == TTM_NEWTOOLRECTW)
      tool.rect = info->rect;
    else
      TakeText(tool, info->lpszText);
    // A change to the visible tool shows the tip again at once with the new text or rectangle.
    if (t.shown && index == t.current)
      Show(t);
    return 0;
  }
  case TTM_GETTOOLINFOW:
  case TTM_GETTEXTW: {
    int index = FindTool(t, info);
    if (index < 0)
      return FALSE;
    const Tool& tool = t.tools[static_cast<size_t>(index)];
    if (message == TTM_GETTOOLINFOW) {
      GiveInfo(tool, info);
    } else if (info->lpszText != nullptr && !IS_INTRESOURCE(info->lpszText) && info->lpszText != LPSTR_TEXTCALLBACKW) {
      // wParam gives the buffer length in characters, and 0 falls back to kTextCopyLimit. With
      // wParam 10 and a 20-character text, 9 characters and a null are copied.
      size_t capacity = wParam > 0 ? wParam : kTextCopyLimit;
      size_t count = std::min(tool.text.size(), capacity - 1);
      std::copy_n(tool.text.data(), count, info->lpszText);
      info->lpszText[count] = 0;
    }
    return TRUE;
  }
  case TTM_ENUMTOOLSW:
    // wParam is a zero-based index into the tools; an index out of range returns FALSE.
    if (!ValidInfo(info) || wParam >= t.tools.size())
      return FALSE;
    GiveInfo(t.tools[wParam], info);
    return TRUE;
  case TTM_GETCURRENTTOOLW:
    if (t.current < 0 || !t.shown)
      return FALSE;
    if (ValidInfo(info))
      GiveInfo(t.tools[static_cast<size_t>(t.current)], info);
    return TRUE;
  case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(t.tools.size());
  case TTM_HITTESTW: {
    auto* hit = reinterpret_cast<TTHITTESTINFOW*>(lParam);
    if (hit == nullptr)
      return FALSE;
    for (const Tool& tool : t.tools) {
      // TTF_IDISHWND tools match on the window held in uId alone. Other tools need the point
      // inside their rectangle, in the tool window's coordinates. The first match in adding order
      // wins.
      bool match = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) == hit->hwnd
                                               : tool.hwnd == hit->hwnd && PtInRect(&tool.rect, hit->pt);
      if (match) {
        if (hit->ti.cbSize >= TTTOOLINFOW_V1_SIZE)
          GiveInfo(tool, &hit->ti);
        return TRUE;
      }
    }
    return FALSE;
  }
  }
  return 0;
}

LRESULT OnMessage(Tooltip& t, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  // While inactive, Show hides the tip instead of showing it.
  case TTM_ACTIVATE:
    t.active = wParam != 0;
    if (!t.active)
      Hide(t);
    return 0;
  // Makes the given tool current and shows it at trackPosition. An unknown tool leaves the state
  // unchanged.
  case TTM_TRACKACTIVATE: {
    if (!wParam) {
      t.tracking = false;
      Hide(t);
      return 0;
    }
    int index = FindTool(t, reinterpret_cast<TTTOOLINFOW*>(lParam));
    if (index < 0)
      return 0;
    t.current = index;
    t.tracking = true;
    Show(t);
    return 0;
  }
  case TTM_TRACKPOSITION:
    // The point is packed as signed 16-bit x and y. A visible tracking tip moves to it at once.
    t.trackPosition = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (t.shown && t.tracking)
      Show(t);
    return 0;
  case TTM_POP: Hide(t); return 0;
  case TTM_POPUP:
  case TTM_UPDATE:
    if (message == TTM_POPUP || t.shown)
      Show(t);
    return 0;
  case TTM_SETDELAYTIME: {
    // A negative low word selects the default derived from the double-click time. TTDT_AUTOMATIC
    // with 500 sets initial to 500, autopop to 5000 and reshow to 100.
    int value = static_cast<SHORT>(LOWORD(lParam));
    UINT initial = value < 0 ? GetDoubleClickTime() : static_cast<UINT>(value);
    switch (wParam) {
    case TTDT_AUTOMATIC:
      t.delays[TTDT_INITIAL] = initial;
      t.delays[TTDT_AUTOPOP] = initial * 10;
      t.delays[TTDT_RESHOW] = initial / 5;
      break;
    case TTDT_INITIAL: t.delays[TTDT_INITIAL] = initial; break;
    case TTDT_AUTOPOP: t.delays[TTDT_AUTOPOP] = value < 0 ? GetDoubleClickTime() * 10 : initial; break;
    case TTDT_RESHOW: t.delays[TTDT_RESHOW] = value < 0 ? GetDoubleClickTime() / 5 : initial; break;
    }
    return 0;
  }
  // Only indices up to TTDT_INITIAL are answered, and TTDT_AUTOMATIC reads the initial delay.
  case TTM_GETDELAYTIME: return wParam <= TTDT_INITIAL ? t.delays[wParam == TTDT_AUTOMATIC ? TTDT_INITIAL : wParam] : 0;
  // Returns the previous width. A value of 0 or less means no wrapping.
  case TTM_SETMAXTIPWIDTH: {
    int previous = t.maxWidth;
    t.maxWidth = static_cast<int>(lParam);
    if (t.shown)
      Show(t);
    return previous;
  }
  case TTM_GETMAXTIPWIDTH: return t.maxWidth;
  case TTM_SETTIPBKCOLOR:
    t.background = static_cast<COLORREF>(wParam);
    InvalidateRect(t.hwnd, nullptr, TRUE);
    return 0;
  case TTM_SETTIPTEXTCOLOR:
    t.foreground = static_cast<COLORREF>(wParam);
    InvalidateRect(t.hwnd, nullptr, TRUE);
    return 0;
  case TTM_GETTIPBKCOLOR: return t.background;
  case TTM_GETTIPTEXTCOLOR: return t.foreground;
  case TTM_SETMARGIN:
    if (lParam != 0)
      t.margin = *reinterpret_cast<const RECT*>(lParam);
    return 0;
  case TTM_GETMARGIN:
    if (lParam != 0)
      *reinterpret_cast<RECT*>(lParam) = t.margin;
    return 0;
  case TTM_SETTITLEW:
    t.title = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
    return TRUE;
  case TTM_GETBUBBLESIZE: {
    int index = FindTool(t, reinterpret_cast<TTTOOLINFOW*>(lParam));
    if (index < 0)
      return 0;
    // A callback tool's window is asked for its text so it can be measured. Width goes in the low
    // word and height in the high word.
    SIZE size = BubbleSize(t, TextOf(t, t.tools[static_cast<size_t>(index)]));
    return MAKELONG(size.cx, size.cy);
  }
  case TTM_ADJUSTRECT: {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr)
      return FALSE;
    // A nonzero wParam grows a text rectangle into a window rectangle; zero shrinks a window
    // rectangle to the text area. Each side changes by border, padding and margin.
    int sign = wParam ? 1 : -1;
    rect->left -= sign * (kBorder + kPaddingX + t.margin.left);
    rect->top -= sign * (kBorder + kPaddingY + t.margin.top);
    rect->right += sign * (kBorder + kPaddingX + t.margin.right);
    rect->bottom += sign * (kBorder + kPaddingY + t.margin.bottom);
    return TRUE;
  }
  case TTM_WINDOWFROMPOINT:
    return lParam != 0 ? reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<const POINT*>(lParam))) : 0;
  // Relayed mouse events are accepted and have no effect.
  case TTM_RELAYEVENT: return 0;
  }
  return OnToolMessage(t, message, wParam, lParam);
}

// The state exists from WM_NCCREATE to WM_NCDESTROY; outside that span messages go to
// DefWindowProcW. Tooltip messages are those from WM_USER up to WM_USER + 0xFF.
LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  Tooltip* t = StateOf(hwnd);
  switch (message) {
  case WM_NCCREATE: {
    t = new Tooltip;
    t->hwnd = hwnd;
    t->background = GetSysColor(COLOR_INFOBK);
    t->foreground = GetSysColor(COLOR_INFOTEXT);
    t->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    t->delays[TTDT_INITIAL] = GetDoubleClickTime();
    t->delays[TTDT_AUTOPOP] = GetDoubleClickTime() * 10;
    t->delays[TTDT_RESHOW] = GetDoubleClickTime() / 5;
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(t));
    // A tip floats above everything, never takes the activation and lets the mouse through to
    // what it covers.
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE,
                      GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE |
                          WS_EX_LAYERED | WS_EX_TRANSPARENT);
    // Alpha 255 keeps the layered tip fully opaque.
    SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
    return TRUE;
  }
  case WM_NCDESTROY:
    SetWindowLongPtrW(hwnd, 0, 0);
    delete t;
    return 0;
  }
  if (t == nullptr)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
  case WM_PAINT: Paint(*t); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  // Hit tests pass to the window beneath the tip.
  case WM_NCHITTEST: return HTTRANSPARENT;
  case WM_SETFONT:
    // A null font restores the stock GUI font, and a visible tip is shown again with the new font.
    t->font = wParam != 0 ? reinterpret_cast<HFONT>(wParam) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (t->shown)
      Show(*t);
    return 0;
  case WM_GETFONT: return reinterpret_cast<LRESULT>(t->font);
  }
  if (message >= WM_USER && message < WM_USER + 0x100)
    return OnMessage(*t, message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Registers a global class whose extra bytes hold one pointer, to the state.
void RegisterTooltipClass()
{
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A short-lived popup: the x11 driver shows such windows unmanaged (override-redirect).
  wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = TooltipProc;
  wc.cbWndExtra = sizeof(Tooltip*);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = TOOLTIPS_CLASSW;
  RegisterClassExW(&wc);  // a second registration fails harmlessly
}

}  // namespace w32

void InitCommonControls()
{
  w32::RegisterTooltipClass();
}

// Fails unless dwSize matches exactly. The requested control classes are not examined; only the
// tooltip class is registered.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
  if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
    return FALSE;
  w32::RegisterTooltipClass();
  return TRUE;
}
