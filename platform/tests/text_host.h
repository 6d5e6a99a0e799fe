/*
 * Hosts the text services for tests: a headless popup window whose procedure paints through TxDraw
 * and forwards keyboard, mouse, focus and cursor messages, while the ITextHost methods answer from
 * public fields and record scroll-bar, capture, cursor and notification requests for the tests to
 * inspect. Tests set fields such as style, client and the formats before Create, which builds the
 * services with this host and activates them in place. Later field changes reach the services only
 * through SetBits. Destroy releases the services before the window, and Proc passes everything to
 * the default procedure while no services exist.
 */
#pragma once
// A small text host for the text services tests: a headless top-level window whose procedure hands
// keyboard, mouse and focus messages to the services and paints them with TxDraw, the way a
// framework's host does. It records what the services ask of it.
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace texthost {

inline const wchar_t* kClass = L"TextHostWindow";

class TestHost : public ITextHost {
public:
  // Where the text goes inside the window (client coordinates).
  RECT client{10, 10, 210, 40};
  DWORD style = 0;  // ES_ and WS_ bits as a framework keeps them
  DWORD maxLength = 32767;
  // Reported by TxGetPasswordChar; TXTBIT_USEPASSWORD is only reported while style carries
  // ES_PASSWORD.
  wchar_t password = L'*';
  CHARFORMAT2W charFormat{};
  PARAFORMAT2 paraFormat{};
  TXTBACKSTYLE backStyle = TXTBACK_OPAQUE;
  // Reported as TXTBIT_WORDWRAP regardless of style.
  bool wordWrap = true;

  HWND hwnd = nullptr;
  ITextServices* services = nullptr;
  // Every TxNotify code in arrival order; tests clear it between phases and tally it with Count.
  std::vector<DWORD> notifications;
  // Called after the code is recorded, so it may release the services from inside a notification.
  std::function<void(DWORD)> onNotify;
  // Counts capture requests only, never releases; captured holds the latest state.
  int capturedCount = 0;
  bool captured = false;
  std::vector<std::pair<int, int>> scrollRanges;  // (bar, max)
  // (bar, show) pairs in the order TxShowScrollBar was called.
  std::vector<std::pair<int, BOOL>> scrollShows;
  HCURSOR lastCursor = nullptr;

  TestHost()
  {
    charFormat.cbSize = sizeof charFormat;
    // The mask also claims bold, italic and underline while dwEffects stays zero, so the default
    // format states them as off rather than leaving them unset.
    charFormat.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_CHARSET;
    // Heights are in twips, 20 per point.
    charFormat.yHeight = 9 * 20;  // 9 points
    charFormat.crTextColor = RGB(0x20, 0x40, 0x80);
    charFormat.bCharSet = DEFAULT_CHARSET;
    wcscpy(charFormat.szFaceName, L"Segoe UI");
    paraFormat.cbSize = sizeof paraFormat;
    paraFormat.dwMask = PFM_ALIGNMENT;
    paraFormat.wAlignment = PFA_LEFT;
  }

  // Makes the window and the services (through the module, as a program would).
  bool Create(RECT window = RECT{100, 100, 400, 300})
  {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS makes the window receive double-click messages, which the procedure forwards; the
    // word-picking test needs them.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    // The result is ignored: a second Create in the same process fails to register, but the class
    // from the first call remains.
    RegisterClassExW(&wc);
    // WS_VISIBLE can give the window the focus before the services exist, which the end of Create
    // makes up for.
    hwnd = CreateWindowExW(0, kClass, L"host", WS_POPUP | WS_VISIBLE, window.left, window.top,
                           window.right - window.left, window.bottom - window.top, nullptr, nullptr, nullptr, nullptr);
    if (hwnd == nullptr)
      return false;
    // Proc finds the host through the user data; before this line it falls back to DefWindowProc.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    HMODULE module = LoadLibraryW(L"Riched20.dll");
    auto create = reinterpret_cast<PCreateTextServices>(GetProcAddress(module, "CreateTextServices"));
    IUnknown* unknown = nullptr;
    // A null module makes GetProcAddress fail, so both a missing library and a failed creation
    // return false; the window is left for Destroy.
    if (create == nullptr || FAILED(create(nullptr, this, &unknown)))
      return false;
    HRESULT hr = unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&services));
    // The IUnknown reference is dropped either way; on success services holds its own reference
    // from QueryInterface.
    unknown->Release();
    if (FAILED(hr))
      return false;
    // The same client rectangle is the bounds Proc later gives TxDraw, so layout and painting
    // agree.
    services->OnTxInPlaceActivate(&client);
    // The window took the focus when it was shown, before the services existed.
    if (GetFocus() == hwnd)
      Send(WM_SETFOCUS);
    return true;
  }

  void Destroy()
  {
    if (services != nullptr) {
      // services is cleared before Release, so any message arriving during the release meets the
      // default procedure instead.
      ITextServices* s = services;
      services = nullptr;
      s->Release();
    }
    if (hwnd != nullptr && IsWindow(hwnd))
      DestroyWindow(hwnd);
    hwnd = nullptr;
  }

  ~TestHost() { Destroy(); }

  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0)
  {
    LRESULT result = 0;
    // Precondition: services is non-null. The HRESULT is dropped and only the message's result is
    // returned.
    services->TxSendMessage(msg, w, l, &result);
    return result;
  }

  void SetBits(DWORD mask, DWORD bits) { services->OnTxPropertyBitsChange(mask, bits); }

  std::wstring Text()
  {
    // Code page 1200 is UTF-16, so the count is in wchar_t units.
    GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
    LRESULT count = Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length));
    std::wstring text(static_cast<size_t>(count) + 1, L'\0');
    // cb is in bytes and includes the terminator: 11 characters give (11 + 1) * 2 = 24.
    GETTEXTEX get{static_cast<DWORD>((count + 1) * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    LRESULT got = Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
    // The returned count excludes the terminator, so resize drops it.
    text.resize(static_cast<size_t>(got));
    return text;
  }

  CHARRANGE Selection()
  {
    CHARRANGE range{};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
  }

  void Select(LONG from, LONG to)
  {
    CHARRANGE range{from, to};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }

  // Where the services put character `cp`, in the window's client coordinates.
  POINT PositionOf(LONG cp)
  {
    POINTL pt{};
    // The rich edit form of EM_POSFROMCHAR takes a POINTL pointer in wParam and the character
    // position in lParam.
    Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), cp);
    return POINT{pt.x, pt.y};
  }

  // IUnknown: the test owns the host.
  HRESULT QueryInterface(REFIID, void** object) override
  {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Reference counting does nothing, so the services must be released before the TestHost object
  // goes away, as Destroy does.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  // ITextHost
  HDC TxGetDC() override { return GetDC(hwnd); }
  INT TxReleaseDC(HDC dc) override { return ReleaseDC(hwnd, dc); }
  BOOL TxShowScrollBar(INT bar, BOOL show) override
  {
    scrollShows.emplace_back(bar, show);
    return TRUE;
  }
  BOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
  BOOL TxSetScrollRange(INT bar, LONG, INT maximum, BOOL) override
  {
    scrollRanges.emplace_back(bar, maximum);
    return TRUE;
  }
  BOOL TxSetScrollPos(INT, INT, BOOL) override { return TRUE; }
  // A null rectangle means the whole view; erasing is never requested so the background is not
  // wiped before the services paint.
  void TxInvalidateRect(LPCRECT rect, BOOL) override { InvalidateRect(hwnd, rect != nullptr ? rect : &client, FALSE); }
  void TxViewChange(BOOL) override {}
  BOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override { return CreateCaret(hwnd, bitmap, width, height); }
  BOOL TxShowCaret(BOOL show) override { return show ? ShowCaret(hwnd) : HideCaret(hwnd); }
  BOOL TxSetCaretPos(INT x, INT y) override { return SetCaretPos(x, y); }
  // WM_TIMER is not in the procedure's forwarded set, so the timers fire into DefWindowProc.
  BOOL TxSetTimer(UINT id, UINT timeout) override { return SetTimer(hwnd, id, timeout, nullptr) != 0; }
  void TxKillTimer(UINT id) override { KillTimer(hwnd, id); }
  void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
  void TxSetCapture(BOOL capture) override
  {
    captured = capture != FALSE;
    capturedCount += capture ? 1 : 0;
    if (capture)
      SetCapture(hwnd);
    else if (GetCapture() == hwnd)
      ReleaseCapture();
  }
  void TxSetFocus() override { SetFocus(hwnd); }
  void TxSetCursor(HCURSOR cursor, BOOL) override
  {
    lastCursor = cursor;
    SetCursor(cursor);
  }
  BOOL TxScreenToClient(LPPOINT pt) override { return ScreenToClient(hwnd, pt); }
  BOOL TxClientToScreen(LPPOINT pt) override { return ClientToScreen(hwnd, pt); }
  HRESULT TxActivate(LONG*) override { return S_OK; }
  HRESULT TxDeactivate(LONG) override { return S_OK; }
  HRESULT TxGetClientRect(LPRECT rect) override
  {
    *rect = client;
    return S_OK;
  }
  HRESULT TxGetViewInset(LPRECT rect) override
  {
    *rect = RECT{0, 0, 0, 0};
    return S_OK;
  }
  // A pointer to the member is handed out; the drawing test edits charFormat and then announces
  // TXTBIT_CHARFORMATCHANGE.
  HRESULT TxGetCharFormat(const CHARFORMATW** format) override
  {
    *format = &charFormat;
    return S_OK;
  }
  HRESULT TxGetParaFormat(const PARAFORMAT** format) override
  {
    *format = &paraFormat;
    return S_OK;
  }
  COLORREF TxGetSysColor(int index) override { return GetSysColor(index); }
  HRESULT TxGetBackStyle(TXTBACKSTYLE* out) override
  {
    *out = backStyle;
    return S_OK;
  }
  HRESULT TxGetMaxLength(DWORD* length) override
  {
    *length = maxLength;
    return S_OK;
  }
  HRESULT TxGetScrollBars(DWORD* bars) override
  {
    *bars = style & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL);
    return S_OK;
  }
  HRESULT TxGetPasswordChar(TCHAR* c) override
  {
    *c = password;
    return S_OK;
  }
  HRESULT TxGetAcceleratorPos(LONG* cp) override
  {
    *cp = -1;
    return S_OK;
  }
  HRESULT TxGetExtent(LPSIZEL) override { return E_NOTIMPL; }
  HRESULT OnTxCharFormatChange(const CHARFORMATW*) override { return S_OK; }
  HRESULT OnTxParaFormatChange(const PARAFORMAT*) override { return S_OK; }
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override
  {
    DWORD b = 0;
    if (style & ES_MULTILINE)
      b |= TXTBIT_MULTILINE;
    if (style & ES_READONLY)
      b |= TXTBIT_READONLY;
    if (style & ES_PASSWORD)
      b |= TXTBIT_USEPASSWORD;
    // Without ES_NOHIDESEL the selection is hidden when the focus leaves; the drawing test depends
    // on this after WM_KILLFOCUS.
    if (!(style & ES_NOHIDESEL))
      b |= TXTBIT_HIDESELECTION;
    if (wordWrap)
      b |= TXTBIT_WORDWRAP;
    *bits = b & mask;
    return S_OK;
  }
  HRESULT TxNotify(DWORD code, void*) override
  {
    notifications.push_back(code);
    if (onNotify)
      onNotify(code);
    return S_OK;
  }
  HIMC TxImmGetContext() override { return nullptr; }
  void TxImmReleaseContext(HIMC) override {}
  HRESULT TxGetSelectionBarWidth(LONG* width) override
  {
    *width = 0;
    return S_OK;
  }

  int Count(DWORD code) const
  {
    int n = 0;
    for (DWORD c : notifications)
      n += c == code;
    return n;
  }

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
  {
    auto* host = reinterpret_cast<TestHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages during window creation, and after Destroy clears services, go to the default
    // procedure.
    if (host == nullptr || host->services == nullptr)
      return DefWindowProcW(hwnd, msg, w, l);
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECTL bounds{host->client.left, host->client.top, host->client.right, host->client.bottom};
      // Only ps.rcPaint is updated, and the bounds are the client rectangle that TxGetClientRect
      // also reports.
      host->services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &ps.rcPaint,
                             nullptr, 0, TXTVIEW_ACTIVE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The key range includes WM_CHAR, so committed characters reach the services; forwarding
    // WM_SETCURSOR lets them pick the cursor through TxSetCursor.
    bool forwarded = (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
                     msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_SETCURSOR;
    LRESULT result = 0;
    // Any HRESULT other than S_OK sends the message on to DefWindowProc.
    if (forwarded && host->services->TxSendMessage(msg, w, l, &result) == S_OK)
      return result;
    return DefWindowProcW(hwnd, msg, w, l);
  }
};

}  // namespace texthost
