// Text services: life cycle, the host's properties, layout, scrolling, the caret and notifications.
#include "platform/textservices/text_services.h"

#include <algorithm>
#include <cwchar>

#include "platform/user/input.h"
#include "platform/user/monitor.h"

namespace w32 {

namespace {

// The property bits kept in m_properties. Both the host's answer and OnTxPropertyBitsChange are
// masked with these, so no other bit is stored.
constexpr DWORD kStateBits = TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_READONLY | TXTBIT_SHOWACCELERATOR |
                             TXTBIT_USEPASSWORD | TXTBIT_HIDESELECTION | TXTBIT_SAVESELECTION | TXTBIT_AUTOWORDSEL |
                             TXTBIT_VERTICAL | TXTBIT_WORDWRAP | TXTBIT_ALLOWBEEP | TXTBIT_DISABLEDRAG;
// The constructor refetches every one of these. TXTBIT_USEPASSWORD is included so that a password
// change also refetches the password character.
constexpr DWORD kAllChanges = TXTBIT_VIEWINSETCHANGE | TXTBIT_BACKSTYLECHANGE | TXTBIT_MAXLENGTHCHANGE |
                              TXTBIT_SCROLLBARCHANGE | TXTBIT_CHARFORMATCHANGE | TXTBIT_PARAFORMATCHANGE |
                              TXTBIT_CLIENTRECTCHANGE | TXTBIT_USEPASSWORD;

// The character format of a field whose host gives none: the layer's UI font in automatic colour.
CHARFORMAT2W DefaultCharFormat()
{
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_ALL | CFM_WEIGHT;
  format.dwEffects = CFE_AUTOCOLOR;
  LOGFONTW lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // Converts a pixel height at 96 per inch to twips (1440 per inch). A 13-pixel font gives
  // MulDiv(13, 1440, 96) = 195. A non-negative lfHeight falls back to 12.
  format.yHeight = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : 12, 1440, 96);
  format.wWeight = FW_NORMAL;
  format.bCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied, and the zeroed format keeps the last one as the
  // terminator.
  std::wcsncpy(format.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
  return format;
}

PARAFORMAT2 DefaultParaFormat()
{
  PARAFORMAT2 format{};
  format.cbSize = sizeof format;
  format.dwMask = PFM_ALIGNMENT | PFM_TABSTOPS;
  format.wAlignment = PFA_LEFT;
  return format;
}

}  // namespace

// Wraps each call from outside. It holds a reference for the call and counts that reference in
// m_selfHolds, so Release can tell the host's references from the services' own. The outermost
// call records the selection so its end can tell whether the selection moved.
TextServices::CallScope::CallScope(TextServices& services) : m_services(services)
{
  services.AddRef();
  ++services.m_selfHolds;
  if (services.m_calls++ == 0) {
    services.m_anchorAtCall = services.m_document.Anchor();
    services.m_caretAtCall = services.m_document.Caret();
  }
}

TextServices::CallScope::~CallScope()
{
  TextServices& s = m_services;
  // Only the outermost call brings things up to date. Nested calls from host callbacks just count
  // down.
  if (s.m_calls == 1) {
    // The end of a call from outside: bring scroll bars, caret and notifications up to date while
    // the services are still held, then let the host hear about it.
    if (s.HostAlive()) {
      s.EnsureLayout();
      s.UpdateScrollBars();
      s.UpdateCaret();
      if (s.m_needsPaint) {
        s.m_needsPaint = false;
        s.m_host->TxInvalidateRect(nullptr, TRUE);
      }
      if (s.m_textChanged) {
        s.m_textChanged = false;
        s.m_host->TxViewChange(TRUE);
      }
      if ((s.m_eventMask & ENM_SELCHANGE) &&
          (s.m_document.Anchor() != s.m_anchorAtCall || s.m_document.Caret() != s.m_caretAtCall)) {
        Notification n;
        n.code = EN_SELCHANGE;
        n.selection.nmhdr.code = EN_SELCHANGE;
        n.selection.chrg = CHARRANGE{s.m_document.SelectionStart(), s.m_document.SelectionEnd()};
        n.selection.seltyp = s.m_document.HasSelection() ? SEL_TEXT : SEL_EMPTY;
        s.m_pending.push_back(n);
      }
      s.RequestResizeIfNeeded();
    }
    s.m_anchorAtCall = s.m_document.Anchor();
    s.m_caretAtCall = s.m_document.Caret();
    // Delivered with the call count at 0, so that a host that calls back starts calls of its own.
    s.m_calls = 0;
    s.FlushNotifications();
  } else {
    --s.m_calls;
  }
  // Release comes last because it may delete the services, and nothing touches s after it.
  --s.m_selfHolds;
  s.Release();
}

TextServices::TextServices(ITextHost* host) : m_host(host)
{
  m_charFormat = DefaultCharFormat();
  m_paraFormat = DefaultParaFormat();
  ReadHostProperties(kAllChanges);
  RebuildFont();
}

TextServices::~TextServices() = default;

HRESULT TextServices::QueryInterface(REFIID riid, void** ppvObject)
{
  if (ppvObject == nullptr)
    return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ITextServices) {
    *ppvObject = static_cast<ITextServices*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG TextServices::AddRef()
{
  return ++m_references;
}

ULONG TextServices::Release()
{
  // With one call running (m_selfHolds 1), the host's last Release leaves 1, which marks the host
  // gone. The call's own Release then reaches 0 and deletes.
  ULONG left = --m_references;
  if (left == 0) {
    delete this;
    return 0;
  }
  // Only the services' own calls in progress hold them now: the host has let go and is leaving.
  if (left <= static_cast<ULONG>(m_selfHolds))
    m_hostGone = true;
  return left;
}

// ---- Host properties --------------------------------------------------------------------------

void TextServices::ReadHostProperties(DWORD changes)
{
  if (!HostAlive())
    return;
  DWORD bits = 0;
  // On failure the old bits stay.
  if (SUCCEEDED(m_host->TxGetPropertyBits(kStateBits, &bits)))
    m_properties = bits & kStateBits;
  if (changes & TXTBIT_SCROLLBARCHANGE) {
    DWORD bars = 0;
    if (SUCCEEDED(m_host->TxGetScrollBars(&bars)))
      m_scrollBars = bars;
  }
  if (changes & TXTBIT_MAXLENGTHCHANGE) {
    DWORD length = 0;
    if (SUCCEEDED(m_host->TxGetMaxLength(&length)))
      m_maxLength = length;
  }
  if (changes & TXTBIT_USEPASSWORD) {
    TCHAR c = 0;
    if (SUCCEEDED(m_host->TxGetPasswordChar(&c)))
      m_passwordChar = c;
  }
  if (changes & TXTBIT_BACKSTYLECHANGE) {
    TXTBACKSTYLE style = TXTBACK_OPAQUE;
    if (SUCCEEDED(m_host->TxGetBackStyle(&style)))
      m_backStyle = style;
  }
  if (changes & TXTBIT_CHARFORMATCHANGE)
    ReadCharFormat();
  if (changes & TXTBIT_PARAFORMATCHANGE)
    ReadParaFormat();
  if (changes & TXTBIT_VIEWINSETCHANGE) {
    // The inset comes in HIMETRIC (hundredths of a millimetre).
    RECT inset{0, 0, 0, 0};
    if (SUCCEEDED(m_host->TxGetViewInset(&inset))) {
      int dpi = Dpi();
      // HIMETRIC has 2540 units per inch. At 96 DPI an inset of 254 is 9.6 pixels, which MulDiv
      // rounds to 10.
      m_inset = RECT{MulDiv(inset.left, dpi, 2540), MulDiv(inset.top, dpi, 2540), MulDiv(inset.right, dpi, 2540),
                     MulDiv(inset.bottom, dpi, 2540)};
    }
  }
  // The client rect is read after the inset, so the view uses the new inset.
  if (changes & (TXTBIT_CLIENTRECTCHANGE | TXTBIT_VIEWINSETCHANGE))
    ReadClientRect();
}

void TextServices::ReadCharFormat()
{
  const CHARFORMATW* format = nullptr;
  if (!HostAlive() || FAILED(m_host->TxGetCharFormat(&format)) || format == nullptr)
    return;
  CHARFORMAT2W merged = DefaultCharFormat();
  // A CHARFORMATW overwrites only the leading members. The CHARFORMAT2W extras keep their default
  // values. Any other size leaves the current format untouched.
  if (format->cbSize == sizeof(CHARFORMAT2W))
    merged = *static_cast<const CHARFORMAT2W*>(format);
  else if (format->cbSize == sizeof(CHARFORMATW))
    static_cast<CHARFORMATW&>(merged) = *format;
  else
    return;
  merged.cbSize = sizeof(CHARFORMAT2W);
  // The face name is terminated whatever the host filled in.
  merged.szFaceName[LF_FACESIZE - 1] = 0;
  m_charFormat = merged;
}

void TextServices::ReadParaFormat()
{
  const PARAFORMAT* format = nullptr;
  if (!HostAlive() || FAILED(m_host->TxGetParaFormat(&format)) || format == nullptr)
    return;
  PARAFORMAT2 merged = DefaultParaFormat();
  if (format->cbSize == sizeof(PARAFORMAT2))
    merged = *static_cast<const PARAFORMAT2*>(format);
  else if (format->cbSize == sizeof(PARAFORMAT))
    static_cast<PARAFORMAT&>(merged) = *format;
  else
    return;
  merged.cbSize = sizeof(PARAFORMAT2);
  // An alignment that is not masked, or is out of range, falls back to left.
  if (!(merged.dwMask & PFM_ALIGNMENT) || merged.wAlignment < PFA_LEFT || merged.wAlignment > PFA_JUSTIFY)
    merged.wAlignment = PFA_LEFT;
  m_paraFormat = merged;
}

void TextServices::ReadClientRect()
{
  RECT client{0, 0, 0, 0};
  if (HostAlive() && SUCCEEDED(m_host->TxGetClientRect(&client)))
    SetClientRect(client);
}

void TextServices::SetClientRect(const RECT& client)
{
  RECT view{client.left + m_inset.left, client.top + m_inset.top, client.right - m_inset.right,
            client.bottom - m_inset.bottom};
  view.right = std::max(view.right, view.left);
  view.bottom = std::max(view.bottom, view.top);
  bool moved = view.left != m_view.left || view.top != m_view.top || view.right != m_view.right ||
               view.bottom != m_view.bottom;
  // The view is relaid out only when wrapping, because only wrapping depends on its width. A move
  // re-clamps the scroll position and repaints.
  bool resized = view.right - view.left != ViewWidth() || view.bottom - view.top != ViewHeight();
  m_client = client;
  m_view = view;
  if (resized && WrapsWords())
    Relayout();
  if (moved) {
    ScrollTo(m_scrollX, m_scrollY);
    m_needsPaint = true;
  }
}

int TextServices::Dpi()
{
  // The DPI is asked for once and then cached. If there is no DC or no positive value, 96 is used.
  if (m_dpi == 0) {
    HDC dc = HostAlive() ? m_host->TxGetDC() : nullptr;
    m_dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc != nullptr)
      m_host->TxReleaseDC(dc);
    if (m_dpi <= 0)
      m_dpi = 96;
  }
  return m_dpi;
}

void TextServices::RebuildFont()
{
  // Advances depend on the font, so the layout is invalidated as well.
  m_font.Set(m_charFormat, m_paraFormat, Dpi(), m_zoomNumerator, m_zoomDenominator);
  Relayout();
}

bool TextServices::WrapsWords() const
{
  return !SingleLine() && (m_properties & TXTBIT_WORDWRAP) && !m_noWrap;
}

std::wstring TextServices::ShownText() const
{
  if (!Password())
    return m_document.Text();
  std::wstring shown = m_document.Text();
  // Every character except "\r" is masked, so the masked text breaks into the same paragraphs.
  for (wchar_t& c : shown)
    if (c != L'\r')
      c = m_passwordChar;
  return shown;
}

// ---- Layout, scrolling and the caret ----------------------------------------------------------

void TextServices::Relayout()
{
  // Only marks the layout stale. EnsureLayout rebuilds it when it is next needed, so several
  // changes in one call cost one build.
  m_layoutValid = false;
  m_needsPaint = true;
}

void TextServices::EnsureLayout()
{
  if (m_layoutValid)
    return;
  m_layoutValid = true;
  // A wrap of 0 means no wrapping, and that also covers a view with no width.
  int wrap = WrapsWords() && ViewWidth() > 0 ? ViewWidth() : 0;
  m_lines.Build(ShownText(), wrap, m_font);
}

int TextServices::AlignOffset(const TextLine& line) const
{
  // Only centre and right alignment shift a line. A line as wide as the view or wider starts at
  // the left.
  int free = ViewWidth() - line.width;
  if (free <= 0)
    return 0;
  switch (m_paraFormat.wAlignment) {
  case PFA_CENTER: return free / 2;
  case PFA_RIGHT: return free;
  }
  return 0;
}

POINT TextServices::CaretPoint(LONG cp, bool preferEnd) const
{
  int line = m_lines.LineOf(cp, preferEnd);
  // The caret's x is the view's left minus the scroll, plus the alignment offset, plus the
  // character edge. Its y is the line index times the line height.
  return POINT{m_view.left - m_scrollX + AlignOffset(m_lines[line]) + m_lines.XOf(line, cp),
               m_view.top - m_scrollY + line * m_font.LineHeight()};
}

LONG TextServices::PositionFromPoint(POINT pt, bool* atLineEnd) const
{
  int relative = pt.y - (m_view.top - m_scrollY);
  int line = relative < 0 ? 0 : std::min(relative / m_font.LineHeight(), m_lines.Count() - 1);
  const TextLine& l = m_lines[line];
  LONG cp = m_lines.HitTest(line, pt.x - (m_view.left - m_scrollX + AlignOffset(l)));
  if (atLineEnd != nullptr)
    *atLineEnd = cp == l.end && l.next == l.end && line + 1 < m_lines.Count();
  return cp;
}

int TextServices::ContentHeight() const
{
  return m_lines.Count() * m_font.LineHeight();
}

void TextServices::ScrollToCaret()
{
  EnsureLayout();
  LONG cp = m_document.Caret();
  int line = m_lines.LineOf(cp, m_caretAtLineEnd);
  int x = AlignOffset(m_lines[line]) + m_lines.XOf(line, cp);
  int y = line * m_font.LineHeight();
  int scrollX = m_scrollX, scrollY = m_scrollY;
  // Without wrapping the view follows the caret sideways, a third of its width at a time.
  if (!WrapsWords() && ViewWidth() > 0) {
    if (x < scrollX)
      scrollX = x - ViewWidth() / 3;
    else if (x >= scrollX + ViewWidth())
      scrollX = x - ViewWidth() + ViewWidth() / 3;
  }
  if (!SingleLine()) {
    // Vertical scrolling moves only as far as needed to show the whole caret line.
    if (y < scrollY)
      scrollY = y;
    else if (y + m_font.LineHeight() > scrollY + ViewHeight())
      scrollY = y + m_font.LineHeight() - ViewHeight();
  }
  ScrollTo(scrollX, scrollY);
}

void TextServices::ScrollTo(int x, int y)
{
  EnsureLayout();
  // One pixel more than the widest line leaves room for the caret after the last character.
  int maxX = WrapsWords() ? 0 : std::max(0, m_lines.MaxWidth() + 1 - ViewWidth());
  // A single-line field never scrolls vertically, and a wrapping one never scrolls sideways.
  int maxY = SingleLine() ? 0 : std::max(0, ContentHeight() - ViewHeight());
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  // An unchanged position causes no repaint.
  if (x == m_scrollX && y == m_scrollY)
    return;
  m_scrollX = x;
  m_scrollY = y;
  m_needsPaint = true;
}

void TextServices::UpdateScrollBars()
{
  if (!HostAlive())
    return;
  for (int vertical = 0; vertical < 2; ++vertical) {
    if (!(m_scrollBars & (vertical ? WS_VSCROLL : WS_HSCROLL)))
      continue;
    const int bar = vertical ? SB_VERT : SB_HORZ;
    // The horizontal range includes the caret pixel that ScrollTo allows for.
    const int content = vertical ? ContentHeight() : m_lines.MaxWidth() + 1;
    const int view = vertical ? ViewHeight() : ViewWidth();
    const int position = vertical ? m_scrollY : m_scrollX;
    // The last values sent are cached, so the host hears only about changes.
    if (content != m_barRange[vertical]) {
      m_barRange[vertical] = content;
      m_host->TxSetScrollRange(bar, 0, content, TRUE);
    }
    if (position != m_barPosition[vertical]) {
      m_barPosition[vertical] = position;
      m_host->TxSetScrollPos(bar, position, TRUE);
    }
    bool needed = content > view;
    if (needed == m_scrollBarShown[vertical])
      continue;
    m_scrollBarShown[vertical] = needed;
    if (needed) {
      m_host->TxShowScrollBar(bar, TRUE);
      m_host->TxEnableScrollBar(bar, ESB_ENABLE_BOTH);
    } else if (m_scrollBars & ES_DISABLENOSCROLL) {
      m_host->TxEnableScrollBar(bar, ESB_DISABLE_BOTH);
    } else {
      m_host->TxShowScrollBar(bar, FALSE);
    }
  }
}

void TextServices::UpdateCaret()
{
  if (!HostAlive())
    return;
  // The caret shows only with focus and an empty selection.
  bool wanted = m_focused && !m_document.HasSelection();
  if (wanted) {
    EnsureLayout();
    // The caret is recreated when the line height changes, or when creating it failed before.
    if (!m_caretCreated || m_caretHeight != m_font.LineHeight()) {
      m_caretHeight = m_font.LineHeight();
      m_caretCreated = m_host->TxCreateCaret(nullptr, 1, m_caretHeight) != FALSE;
      m_caretShown = false;
    }
    POINT at = CaretPoint(m_document.Caret(), m_caretAtLineEnd);
    m_host->TxSetCaretPos(at.x, at.y);
    if (!m_caretShown && m_caretCreated) {
      m_host->TxShowCaret(TRUE);
      m_caretShown = true;
    }
  } else if (m_caretShown) {
    m_host->TxShowCaret(FALSE);
    m_caretShown = false;
  }
}

void TextServices::Invalidate()
{
  m_needsPaint = true;
}

void TextServices::RequestResizeIfNeeded()
{
  if (!(m_eventMask & ENM_REQUESTRESIZE))
    return;
  // The requested height is the content height plus the vertical insets. It is queued only when it
  // differs from the last request.
  int height = ContentHeight() + m_inset.top + m_inset.bottom;
  if (height == m_requestedHeight)
    return;
  m_requestedHeight = height;
  Notification n;
  n.code = EN_REQUESTRESIZE;
  n.resize.nmhdr.code = EN_REQUESTRESIZE;
  n.resize.rc = RECT{m_client.left, m_client.top, m_client.right, m_client.top + height};
  m_pending.push_back(n);
}

// ---- Notifications ----------------------------------------------------------------------------

void TextServices::Notify(DWORD code)
{
  Notification n;
  n.code = code;
  m_pending.push_back(n);
}

void TextServices::NotifyChange()
{
  if (!(m_eventMask & ENM_CHANGE))
    return;
  // At most one EN_CHANGE is pending between flushes.
  for (const Notification& n : m_pending)
    if (n.code == EN_CHANGE)
      return;
  Notification n;
  n.code = EN_CHANGE;
  n.change.dwChangeType = CN_TEXTCHANGED;
  m_pending.push_back(n);
}

void TextServices::FlushNotifications()
{
  // The queue is swapped out first, so notifications queued by host callbacks during delivery wait
  // for the end of a later call.
  std::vector<Notification> pending;
  pending.swap(m_pending);
  for (Notification& n : pending) {
    // Once the host is gone, the rest of the queue is dropped.
    if (!HostAlive())
      return;
    void* data = nullptr;
    switch (n.code) {
    case EN_CHANGE: data = &n.change; break;
    case EN_SELCHANGE: data = &n.selection; break;
    case EN_REQUESTRESIZE: data = &n.resize; break;
    }
    m_host->TxNotify(n.code, data);
  }
}

// ---- ITextServices ----------------------------------------------------------------------------

HRESULT TextServices::TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult)
{
  CallScope scope(*this);
  // Each message first picks up the host's current client rect and a valid layout.
  ReadClientRect();
  EnsureLayout();
  LRESULT result = 0;
  bool handled = false;
  switch (msg) {
  case WM_KEYDOWN: handled = OnKeyDown(wparam); break;
  case WM_CHAR:
  case WM_IME_CHAR: handled = OnChar(static_cast<wchar_t>(wparam)); break;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_LBUTTONUP:
  case WM_MOUSEMOVE:
  case WM_RBUTTONDOWN: handled = OnMouse(msg, wparam, lparam); break;
  case WM_SETCURSOR: {
    POINT pt;
    GetCursorPos(&pt);
    if (HostAlive() && m_host->TxScreenToClient(&pt)) {
      ShowIBeam(pt);
      handled = PtInRect(&m_view, pt) != FALSE;
      result = handled;
    }
    break;
  }
  case WM_MOUSEWHEEL: handled = OnWheel(wparam); break;
  case WM_VSCROLL:
  case WM_HSCROLL: handled = OnScroll(msg, wparam); break;
  case WM_SETFOCUS: SetFocused(true); handled = true; break;
  case WM_KILLFOCUS: SetFocused(false); handled = true; break;
  default:
    // The handlers are tried in order, and the first one that handles the message ends the chain.
    handled = HandleTextMessage(msg, wparam, lparam, &result) || HandleFormatMessage(msg, wparam, lparam, &result) ||
              HandleLineMessage(msg, wparam, lparam, &result) || HandleStreamMessage(msg, wparam, lparam, &result);
  }
  if (plresult != nullptr)
    *plresult = result;
  // S_FALSE tells the host the message was not handled.
  return handled ? S_OK : S_FALSE;
}

HRESULT TextServices::TxGetHScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled)
{
  CallScope scope(*this);
  EnsureLayout();
  if (plMin) *plMin = 0;
  if (plMax) *plMax = m_lines.MaxWidth() + 1;
  if (plPos) *plPos = m_scrollX;
  if (plPage) *plPage = ViewWidth();
  if (pfEnabled) *pfEnabled = m_lines.MaxWidth() + 1 > ViewWidth() && !WrapsWords();
  return S_OK;
}

HRESULT TextServices::TxGetVScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled)
{
  CallScope scope(*this);
  EnsureLayout();
  if (plMin) *plMin = 0;
  if (plMax) *plMax = ContentHeight();
  if (plPos) *plPos = m_scrollY;
  if (plPage) *plPage = ViewHeight();
  if (pfEnabled) *pfEnabled = !SingleLine() && ContentHeight() > ViewHeight();
  return S_OK;
}

HRESULT TextServices::OnTxSetCursor(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECT lprcClient, INT x, INT y)
{
  CallScope scope(*this);
  if (lprcClient != nullptr)
    SetClientRect(*lprcClient);
  ShowIBeam(POINT{x, y});
  return S_OK;
}

HRESULT TextServices::TxQueryHitPoint(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECT lprcClient, INT x, INT y,
                                      DWORD* pHitResult)
{
  if (pHitResult == nullptr)
    return E_INVALIDARG;
  // Without a rect from the caller, the last client rect is used.
  RECT client = lprcClient != nullptr ? *lprcClient : m_client;
  POINT pt{x, y};
  *pHitResult = PtInRect(&client, pt) ? TXTHITRESULT_HIT : TXTHITRESULT_NOHIT;
  return S_OK;
}

HRESULT TextServices::OnTxInPlaceActivate(LPCRECT prcClient)
{
  CallScope scope(*this);
  m_active = true;
  if (prcClient != nullptr)
    SetClientRect(*prcClient);
  else
    ReadClientRect();
  Invalidate();
  return S_OK;
}

HRESULT TextServices::OnTxInPlaceDeactivate()
{
  CallScope scope(*this);
  m_active = false;
  m_selecting = false;
  return S_OK;
}

HRESULT TextServices::OnTxUIActivate()
{
  return S_OK;
}

HRESULT TextServices::OnTxUIDeactivate()
{
  return S_OK;
}

HRESULT TextServices::TxGetText(BSTR* pbstrText)
{
  if (pbstrText == nullptr)
    return E_INVALIDARG;
  // Always a string, also for an empty text, so that callers need not tell null from "".
  const std::wstring& text = m_document.Text();
  *pbstrText = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *pbstrText != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextServices::TxSetText(LPCWSTR pszText)
{
  CallScope scope(*this);
  SetWholeText(pszText != nullptr ? std::wstring_view(pszText) : std::wstring_view());
  return S_OK;
}

HRESULT TextServices::TxGetCurTargetX(LONG* x)
{
  if (x == nullptr)
    return E_INVALIDARG;
  EnsureLayout();
  *x = m_targetX >= 0 ? m_targetX : CaretPoint(m_document.Caret(), m_caretAtLineEnd).x;
  return S_OK;
}

HRESULT TextServices::TxGetBaseLinePos(LONG* y)
{
  if (y == nullptr)
    return E_INVALIDARG;
  *y = m_view.top - m_scrollY + m_font.Ascent();
  return S_OK;
}

HRESULT TextServices::TxGetNaturalSize(DWORD, HDC, HDC, DVTARGETDEVICE*, DWORD, const SIZEL*, LONG* pwidth,
                                       LONG* pheight)
{
  if (pwidth == nullptr || pheight == nullptr)
    return E_INVALIDARG;
  // The size the text needs when given *pwidth pixels across.
  int horizontal = m_inset.left + m_inset.right;
  // The text is laid out in a separate TextLines, so the cached layout and the scroll position
  // stay as they are. The wrap width is at least 1 pixel.
  int wrap = WrapsWords() ? std::max<LONG>(1, *pwidth - horizontal) : 0;
  TextLines lines;
  lines.Build(ShownText(), wrap, m_font);
  *pwidth = lines.MaxWidth() + 1 + horizontal;
  *pheight = lines.Count() * m_font.LineHeight() + m_inset.top + m_inset.bottom;
  return S_OK;
}

HRESULT TextServices::TxGetDropTarget(IDropTarget** ppDropTarget)
{
  if (ppDropTarget != nullptr)
    *ppDropTarget = nullptr;
  return E_NOTIMPL;
}

HRESULT TextServices::OnTxPropertyBitsChange(DWORD dwMask, DWORD dwBits)
{
  CallScope scope(*this);
  const DWORD before = m_properties;
  // The call's bits are applied before refetching, so the reads that depend on them see the new
  // values. An example is SetClientRect deciding whether the text wraps.
  m_properties = (m_properties & ~(dwMask & kStateBits)) | (dwBits & dwMask & kStateBits);
  DWORD changes = dwMask & kAllChanges;
  if (changes != 0)
    ReadHostProperties(changes);
  // The bits named in the call count as the call says; the others as the host answers.
  m_properties = (m_properties & ~(dwMask & kStateBits)) | (dwBits & dwMask & kStateBits);
  if (changes & (TXTBIT_CHARFORMATCHANGE | TXTBIT_PARAFORMATCHANGE))
    RebuildFont();
  // Relayout happens when line structure changes: single or multiple lines, wrapping, or the
  // password mask and character.
  if ((before ^ m_properties) & (TXTBIT_MULTILINE | TXTBIT_WORDWRAP | TXTBIT_USEPASSWORD) ||
      (changes & TXTBIT_USEPASSWORD))
    Relayout();
  if ((before ^ m_properties) & TXTBIT_HIDESELECTION)
    Invalidate();
  if (dwMask & TXTBIT_BACKSTYLECHANGE)
    Invalidate();
  // Re-clamps the scroll position to the new layout.
  EnsureLayout();
  ScrollTo(m_scrollX, m_scrollY);
  return S_OK;
}

HRESULT TextServices::TxGetCachedSize(DWORD* pdwWidth, DWORD* pdwHeight)
{
  // An inverted client rect reports a size of 0.
  if (pdwWidth != nullptr)
    *pdwWidth = static_cast<DWORD>(std::max<LONG>(0, m_client.right - m_client.left));
  if (pdwHeight != nullptr)
    *pdwHeight = static_cast<DWORD>(std::max<LONG>(0, m_client.bottom - m_client.top));
  return S_OK;
}

}  // namespace w32
