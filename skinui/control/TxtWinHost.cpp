// The host of a rich edit field's text services: making them, and what the host answers them.
#include "skinui/control/TxtWinHost.h"

#include <cwchar>

#include "skinui/control/RichEditUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// {8D33F740-CF58-11CE-A89D-00AA006CADC5}; defined here because the text-services libraries do not
// all export it.
const IID kTextServicesIID = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

// Character heights are given to the text services in twips, at 1440 per inch.
constexpr LONG kTwipsPerInch = 1440;

// The text-services library of this system: the newer one from Windows 7 on.
HMODULE LoadTextServicesLibrary()
{
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 1;
  ULONGLONG condition = 0;
  condition = ::VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
  condition = ::VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
  const bool win7 = ::VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION, condition) != FALSE;
  return ::LoadLibraryW(win7 ? L"Riched20.dll" : L"Msftedit.dll");
}

// Returns the paint DC's value for the given index, or 96 when there is no manager, no DC, or the
// value is not positive.
int DeviceCaps(CPaintManagerUI* manager, int index)
{
  HDC dc = manager != nullptr ? manager->GetPaintDC() : nullptr;
  const int value = dc != nullptr ? ::GetDeviceCaps(dc, index) : 0;
  return value > 0 ? value : 96;
}

}  // namespace

CTxtWinHost::CTxtWinHost() = default;

// Releasing the services in the destructor ends their use of this host before the host's memory
// goes away.
CTxtWinHost::~CTxtWinHost()
{
  ReleaseServices();
}

void CTxtWinHost::ReleaseServices()
{
  if (m_pServices != nullptr) {
    // The services may still be inside a call that reached this host; they stop calling it once
    // its reference is gone.
    m_pServices->OnTxInPlaceDeactivate();
    // The member is cleared before Release, so a callback during Release sees no services and a
    // second ReleaseServices does nothing.
    ITextServices* services = m_pServices;
    m_pServices = nullptr;
    services->Release();
  }
}

// Formats and flags are set before the services are created, so the TxGet* answers are ready
// whenever the services ask. Each failure returns false.
bool CTxtWinHost::Init(CRichEditUI* re, const CREATESTRUCTW* pcs)
{
  m_re = re;
  m_dwStyle = pcs != nullptr ? static_cast<DWORD>(pcs->style) : 0;
  CPaintManagerUI* manager = re->GetManager();
  InitCharFormat(manager != nullptr ? manager->GetFont(re->GetFont()) : nullptr);
  InitParaFormat();

  // Word wrap is on unless horizontal auto scroll or a horizontal scroll bar is requested.
  if (!(m_dwStyle & (ES_AUTOHSCROLL | WS_HSCROLL))) m_fWordWrap = true;
  m_fRich = re->IsRich();
  m_cchTextMost = re->GetLimitText();
  if (m_dwStyle & ES_PASSWORD) m_chPasswordChar = L'*';

  m_hLibrary = LoadTextServicesLibrary();
  if (m_hLibrary == nullptr) return false;
  auto create = reinterpret_cast<PCreateTextServices>(::GetProcAddress(m_hLibrary, "CreateTextServices"));
  if (create == nullptr) return false;
  IUnknown* unknown = nullptr;
  // The services get this host as their host. The IUnknown they return is released once
  // QueryInterface has taken its own reference.
  if (FAILED(create(nullptr, this, &unknown)) || unknown == nullptr) return false;
  void* services = nullptr;
  const HRESULT hr = unknown->QueryInterface(kTextServicesIID, &services);
  unknown->Release();
  if (FAILED(hr) || services == nullptr) return false;
  m_pServices = static_cast<ITextServices*>(services);

  // Initial text is set only when a non-empty window name was given.
  if (pcs != nullptr && pcs->lpszName != nullptr && pcs->lpszName[0] != L'\0') {
    if (FAILED(m_pServices->TxSetText(pcs->lpszName))) return false;
  }
  return true;
}

void CTxtWinHost::InitCharFormat(HFONT hFont)
{
  LOGFONTW lf = {};
  // Falls back to the default GUI font when there is no font or its LOGFONT cannot be read.
  if (hFont == nullptr || ::GetObjectW(hFont, sizeof(lf), &lf) == 0)
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  // lfHeight can be negative; only its size is used. For example, 16 px at 96 dpi gives 16 * 1440
  // / 96 = 240 twips.
  const LONG height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;

  m_cf = CHARFORMAT2W{};
  m_cf.cbSize = sizeof(m_cf);
  m_cf.yHeight = height * kTwipsPerInch / DeviceCaps(m_re->GetManager(), LOGPIXELSY);
  m_cf.yOffset = 0;
  m_cf.dwEffects = 0;
  if (lf.lfWeight >= FW_BOLD) m_cf.dwEffects |= CFE_BOLD;
  if (lf.lfItalic) m_cf.dwEffects |= CFE_ITALIC;
  if (lf.lfUnderline) m_cf.dwEffects |= CFE_UNDERLINE;
  m_cf.bCharSet = lf.lfCharSet;
  m_cf.bPitchAndFamily = lf.lfPitchAndFamily;
  ::wcsncpy(m_cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
  m_cf.szFaceName[LF_FACESIZE - 1] = L'\0';
  // The mask names color even though the color is filled in afterwards by SetColor with the
  // control's text color.
  m_cf.dwMask = CFM_SIZE | CFM_OFFSET | CFM_FACE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  SetColor(m_re->GetTextColor());
}

void CTxtWinHost::InitParaFormat()
{
  m_pf = PARAFORMAT2{};
  m_pf.cbSize = sizeof(m_pf);
  m_pf.dwMask = PFM_ALIGNMENT | PFM_TABSTOPS;
  m_pf.wAlignment = PFA_LEFT;
  // One tab stop at lDefaultTab is set. ES_CENTER is checked before ES_RIGHT, so it wins when both
  // are set.
  m_pf.cTabCount = 1;
  m_pf.rgxTabs[0] = lDefaultTab;
  if (m_dwStyle & ES_CENTER) m_pf.wAlignment = PFA_CENTER;
  else if (m_dwStyle & ES_RIGHT) m_pf.wAlignment = PFA_RIGHT;
}

// --- IUnknown ---

HRESULT STDMETHODCALLTYPE CTxtWinHost::QueryInterface(REFIID riid, void** ppvObject)
{
  if (ppvObject == nullptr) return E_POINTER;
  // Only IUnknown is answered. Every other interface gives E_NOINTERFACE with a null output.
  if (riid == IID_IUnknown) {
    *ppvObject = static_cast<ITextHost*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::AddRef()
{
  return ++m_cRefs;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::Release()
{
  const ULONG left = --m_cRefs;
  // After the delete, only the local count is returned; no member is read.
  if (left == 0) delete this;
  return left;
}

// --- ITextHost: device context, scroll bars and invalidation ---

HDC CTxtWinHost::TxGetDC()
{
  return m_re->GetManager() != nullptr ? m_re->GetManager()->GetPaintDC() : nullptr;
}

// The DC handed out is the manager's paint DC, so nothing is released here and 1 is always
// returned.
INT CTxtWinHost::TxReleaseDC(HDC)
{
  return 1;
}

// SB_BOTH changes both bars. Bars that do not exist are skipped, and TRUE is returned either way.
BOOL CTxtWinHost::TxShowScrollBar(INT fnBar, BOOL fShow)
{
  CScrollBarUI* vertical = m_re->GetVerticalScrollBar();
  CScrollBarUI* horizontal = m_re->GetHorizontalScrollBar();
  if (vertical != nullptr && (fnBar == SB_VERT || fnBar == SB_BOTH)) vertical->SetVisible(fShow != FALSE);
  if (horizontal != nullptr && (fnBar == SB_HORZ || fnBar == SB_BOTH)) horizontal->SetVisible(fShow != FALSE);
  return TRUE;
}

// ESB_DISABLE_BOTH hides the requested bar; any other arrow flag shows it.
BOOL CTxtWinHost::TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags)
{
  const bool wantVertical = fuSBFlags == SB_VERT || fuSBFlags == SB_BOTH;
  const bool wantHorizontal = fuSBFlags == SB_HORZ || fuSBFlags == SB_BOTH;
  // Asking for one bar keeps the other one that exists.
  m_re->EnableScrollBar(wantVertical || m_re->GetVerticalScrollBar() != nullptr,
                        wantHorizontal || m_re->GetHorizontalScrollBar() != nullptr);
  const bool show = fuArrowflags != ESB_DISABLE_BOTH;
  if (wantVertical && m_re->GetVerticalScrollBar() != nullptr) m_re->GetVerticalScrollBar()->SetVisible(show);
  if (wantHorizontal && m_re->GetHorizontalScrollBar() != nullptr) m_re->GetHorizontalScrollBar()->SetVisible(show);
  return TRUE;
}

BOOL CTxtWinHost::TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL)
{
  CScrollBarUI* bar = nullptr;
  LONG view = 0;
  if (fnBar == SB_VERT) {
    bar = m_re->GetVerticalScrollBar();
    view = m_rcClient.bottom - m_rcClient.top;
  } else if (fnBar == SB_HORZ) {
    bar = m_re->GetHorizontalScrollBar();
    view = m_rcClient.right - m_rcClient.left;
  }
  if (bar == nullptr) return TRUE;
  // The bar's range is how far the content overflows the view. For example, max 500, min 0 and a
  // view of 200 give 300.
  const LONG range = static_cast<LONG>(nMaxPos) - nMinPos - view;
  // If the content fits, the bar is hidden and its range set to 0 so no stale range stays.
  if (range <= 0) {
    bar->SetVisible(false);
    bar->SetScrollRange(0);
  } else {
    bar->SetScrollRange(static_cast<int>(range));
  }
  return TRUE;
}

BOOL CTxtWinHost::TxSetScrollPos(INT fnBar, INT nPos, BOOL)
{
  // Bars other than SB_VERT and SB_HORZ, or bars that do not exist, are ignored.
  CScrollBarUI* bar = fnBar == SB_VERT ? m_re->GetVerticalScrollBar()
                      : fnBar == SB_HORZ ? m_re->GetHorizontalScrollBar()
                                         : nullptr;
  if (bar != nullptr) bar->SetScrollPos(nPos);
  return TRUE;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT prc, BOOL)
{
  CPaintManagerUI* manager = m_re->GetManager();
  if (manager == nullptr) return;
  // A null rectangle means the whole client area.
  RECT rc = prc != nullptr ? *prc : m_rcClient;
  manager->Invalidate(rc);
}

void CTxtWinHost::TxViewChange(BOOL)
{
  // The control is repainted only when it reports that the view change needs it.
  if (m_re->OnTxViewChanged()) m_re->Invalidate();
}

// --- ITextHost: caret, timers, capture, focus and cursor ---

void CTxtWinHost::InvalidateCaret()
{
  CPaintManagerUI* manager = m_re->GetManager();
  if (manager == nullptr) return;
  RECT rc = GetCaretRect();
  // A zero-width or zero-height caret rectangle is not invalidated.
  if (rc.right > rc.left && rc.bottom > rc.top) manager->Invalidate(rc);
}

RECT CTxtWinHost::GetCaretRect() const
{
  return RECT{m_ptCaret.x, m_ptCaret.y, m_ptCaret.x + m_szCaret.cx, m_ptCaret.y + m_szCaret.cy};
}

BOOL CTxtWinHost::TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight)
{
  // The area under the old caret is invalidated at its old size before the size is replaced. The
  // old size is kept in m_szOldCaret.
  InvalidateCaret();
  m_szOldCaret = m_szCaret;
  m_szCaret = SIZE{xWidth, yHeight};
  HWND hwnd = m_re->GetManager() != nullptr ? m_re->GetManager()->GetPaintWindow() : nullptr;
  return ::CreateCaret(hwnd, hbmp, xWidth, yHeight);
}

BOOL CTxtWinHost::TxShowCaret(BOOL fShow)
{
  // A read-only field shows no caret: nothing typed would appear there.
  const bool show = fShow != FALSE && !GetReadOnly();
  // The caret area is invalidated only when visibility actually changes; the system caret call
  // runs every time.
  if (show != m_fShowCaret) {
    m_fShowCaret = show;
    InvalidateCaret();
  }
  HWND hwnd = m_re->GetManager() != nullptr ? m_re->GetManager()->GetPaintWindow() : nullptr;
  return show ? ::ShowCaret(hwnd) : ::HideCaret(hwnd);
}

BOOL CTxtWinHost::TxSetCaretPos(INT x, INT y)
{
  // Both the old and the new caret areas are invalidated so neither leaves a stale caret behind.
  if (x != m_ptCaret.x || y != m_ptCaret.y) {
    InvalidateCaret();
    m_ptCaret = POINT{x, y};
    InvalidateCaret();
    m_fNeedFreshCaret = true;
  }
  return ::SetCaretPos(x, y);
}

BOOL CTxtWinHost::TxSetTimer(UINT idTimer, UINT uTimeout)
{
  m_fTimer = true;
  // The timer is registered on the rich edit control, so its ticks reach that control. The flag is
  // set even when there is no manager, and then FALSE is returned.
  return m_re->GetManager() != nullptr && m_re->GetManager()->SetTimer(m_re, idTimer, uTimeout);
}

void CTxtWinHost::TxKillTimer(UINT idTimer)
{
  if (m_re->GetManager() != nullptr) m_re->GetManager()->KillTimer(m_re, idTimer);
  m_fTimer = false;
}

// Scroll requests are ignored; nothing on screen is moved here.
void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(BOOL fCapture)
{
  CPaintManagerUI* manager = m_re->GetManager();
  if (manager != nullptr) {
    if (fCapture) manager->SetCapture();
    else manager->ReleaseCapture();
  }
  // The capture flag is recorded even when there is no manager to take the capture.
  m_fCaptured = fCapture != FALSE;
}

void CTxtWinHost::TxSetFocus()
{
  m_re->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR hcur, BOOL)
{
  ::SetCursor(hcur);
}

// Returns FALSE when there is no point or no manager window to convert against.
BOOL CTxtWinHost::TxScreenToClient(LPPOINT lppt)
{
  if (lppt == nullptr || m_re->GetManager() == nullptr) return FALSE;
  return ::ScreenToClient(m_re->GetManager()->GetPaintWindow(), lppt);
}

BOOL CTxtWinHost::TxClientToScreen(LPPOINT lppt)
{
  if (lppt == nullptr || m_re->GetManager() == nullptr) return FALSE;
  return ::ClientToScreen(m_re->GetManager()->GetPaintWindow(), lppt);
}

// Activation and deactivation only report success.
HRESULT CTxtWinHost::TxActivate(LONG*)
{
  return S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG)
{
  return S_OK;
}

// --- ITextHost: what the services read ---

HRESULT CTxtWinHost::TxGetClientRect(LPRECT prc)
{
  if (prc == nullptr) return E_INVALIDARG;
  *prc = m_rcClient;
  return S_OK;
}

// A zero inset lets the text fill the whole client rectangle.
HRESULT CTxtWinHost::TxGetViewInset(LPRECT prc)
{
  if (prc == nullptr) return E_INVALIDARG;
  *prc = RECT{0, 0, 0, 0};
  return S_OK;
}

// The services get pointers into this host's own format members, which stay valid for the host's
// lifetime.
HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** ppCF)
{
  if (ppCF == nullptr) return E_INVALIDARG;
  *ppCF = &m_cf;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** ppPF)
{
  if (ppPF == nullptr) return E_INVALIDARG;
  *ppPF = &m_pf;
  return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int nIndex)
{
  return ::GetSysColor(nIndex);
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* pstyle)
{
  if (pstyle == nullptr) return E_INVALIDARG;
  *pstyle = m_fTransparent ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
  return S_OK;
}

// The limit comes from the control's text limit, read once in Init.
HRESULT CTxtWinHost::TxGetMaxLength(DWORD* plength)
{
  if (plength == nullptr) return E_INVALIDARG;
  *plength = static_cast<DWORD>(m_cchTextMost);
  return S_OK;
}

// Only the scroll-related style bits are passed on.
HRESULT CTxtWinHost::TxGetScrollBars(DWORD* pdwScrollBar)
{
  if (pdwScrollBar == nullptr) return E_INVALIDARG;
  *pdwScrollBar = m_dwStyle & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* pch)
{
  if (pch == nullptr) return E_INVALIDARG;
  *pch = m_chPasswordChar;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pcp)
{
  if (pcp == nullptr) return E_INVALIDARG;
  *pcp = m_laccelpos;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL lpExtent)
{
  if (lpExtent == nullptr) return E_INVALIDARG;
  *lpExtent = m_sizelExtent;
  return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*)
{
  return S_OK;
}

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*)
{
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits)
{
  if (pdwBits == nullptr) return E_INVALIDARG;
  DWORD bits = 0;
  if (m_fRich) bits |= TXTBIT_RICHTEXT;
  if (m_dwStyle & ES_MULTILINE) bits |= TXTBIT_MULTILINE;
  if (m_dwStyle & ES_READONLY) bits |= TXTBIT_READONLY;
  if (m_dwStyle & ES_PASSWORD) bits |= TXTBIT_USEPASSWORD;
  // The selection is hidden when focus leaves, unless ES_NOHIDESEL is set.
  if (!(m_dwStyle & ES_NOHIDESEL)) bits |= TXTBIT_HIDESELECTION;
  if (m_fEnableAutoWordSel) bits |= TXTBIT_AUTOWORDSEL;
  if (m_fWordWrap) bits |= TXTBIT_WORDWRAP;
  if (m_fAllowBeep) bits |= TXTBIT_ALLOWBEEP;
  if (m_fSaveSelection) bits |= TXTBIT_SAVESELECTION;
  *pdwBits = bits & dwMask;
  return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD iNotify, void* pv)
{
  // A resize request keeps the client rectangle's origin and takes the requested width and height.
  // For example, client {10,20,110,70} with request {0,0,300,40} becomes {10,20,310,60}.
  if (iNotify == EN_REQUESTRESIZE) {
    if (pv != nullptr) {
      const RECT& requested = static_cast<REQRESIZE*>(pv)->rc;
      RECT rc = m_rcClient;
      rc.right = rc.left + (requested.right - requested.left);
      rc.bottom = rc.top + (requested.bottom - requested.top);
      SetClientRect(&rc);
    }
    return S_OK;
  }
  // The control may be deleted by a listener of its notification; nothing here runs after it.
  m_re->OnTxNotify(iNotify, pv);
  return S_OK;
}

// No input method context is supplied by this host.
HIMC CTxtWinHost::TxImmGetContext()
{
  return nullptr;
}

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

// Reports the stored selection bar width as it is.
HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* lSelBarWidth)
{
  if (lSelBarWidth == nullptr) return E_INVALIDARG;
  *lSelBarWidth = m_lSelBarWidth;
  return S_OK;
}

}  // namespace SkinUI
