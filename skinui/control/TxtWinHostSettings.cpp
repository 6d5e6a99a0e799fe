// The host's settings: each is stored for the services and announced to them as a property change.
#include "skinui/control/TxtWinHost.h"

#include <algorithm>

#include "skinui/control/RichEditUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

namespace {

// Extents are in HIMETRIC, hundredths of a millimetre, and 2540 of them make one inch.
constexpr LONG kHimetricPerInch = 2540;

// Reads a resolution from the manager's paint DC. With no manager, no DC or a non-positive answer
// it falls back to 96 dots per inch, so the MulDiv divisors in SetClientRect are never zero.
int DeviceCaps(CPaintManagerUI* manager, int index)
{
  HDC dc = manager != nullptr ? manager->GetPaintDC() : nullptr;
  const int value = dc != nullptr ? ::GetDeviceCaps(dc, index) : 0;
  return value > 0 ? value : 96;
}

}  // namespace

// --- Settings passed on to the services ---

void CTxtWinHost::SetWordWrap(bool wordWrap)
{
  // Before Init, or after Init failed, there are no services and the setting is only stored. The
  // same holds for every setter below.
  m_fWordWrap = wordWrap;
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_WORDWRAP, wordWrap ? TXTBIT_WORDWRAP : 0);
}

bool CTxtWinHost::GetReadOnly() const
{
  // Read-only lives in the style word rather than in a flag of its own, so SetStyle and
  // SetReadOnly change the same bit.
  return (m_dwStyle & ES_READONLY) != 0;
}

void CTxtWinHost::SetReadOnly(bool readOnly)
{
  if (readOnly) m_dwStyle |= ES_READONLY;
  else m_dwStyle &= ~static_cast<DWORD>(ES_READONLY);
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_READONLY, readOnly ? TXTBIT_READONLY : 0);
}

void CTxtWinHost::SetFont(HFONT hFont)
{
  // A null font leaves the format untouched.
  if (hFont == nullptr) return;
  // The colour is saved around InitCharFormat so that a font change keeps the current text colour.
  const DWORD color = m_cf.crTextColor;
  InitCharFormat(hFont);
  m_cf.crTextColor = color;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetColor(DWORD dwColor)
{
  CPaintManagerUI* manager = m_re->GetManager();
  // For example, ARGB 0xFF112233 (red 0x11, green 0x22, blue 0x33) becomes COLORREF 0x00332211.
  if (manager != nullptr && manager->IsLayered()) CRenderEngine::CheckAlphaColor(dwColor);
  // ARGB to a COLORREF: red and blue change places, alpha goes.
  m_cf.crTextColor = RGB(GetBValue(dwColor), GetGValue(dwColor), GetRValue(dwColor));
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetExtent(SIZEL* psizelExtent)
{
  if (psizelExtent == nullptr) return;
  // The extent is in HIMETRIC, the same unit that SetClientRect derives from the pixel size.
  m_sizelExtent = *psizelExtent;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_EXTENTCHANGE, TXTBIT_EXTENTCHANGE);
}

void CTxtWinHost::LimitText(LONG nChars)
{
  // A count of zero or less does not mean "no text" but falls back to 0x7FFF. So LimitText(0)
  // stores 0x7FFF, while LimitText(500) stores 500.
  m_cchTextMost = nChars <= 0 ? 0x7FFF : nChars;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
}

void CTxtWinHost::SetAllowBeep(bool allowBeep)
{
  m_fAllowBeep = allowBeep;
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_ALLOWBEEP, allowBeep ? TXTBIT_ALLOWBEEP : 0);
}

WORD CTxtWinHost::GetDefaultAlign() const
{
  // The alignment lives in the paragraph format, so this returns what SetDefaultAlign or
  // SetParaFormat last stored.
  return m_pf.wAlignment;
}

void CTxtWinHost::SetDefaultAlign(WORD align)
{
  m_pf.wAlignment = align;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, 0);
}

void CTxtWinHost::SetRichTextFlag(bool rich)
{
  m_fRich = rich;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, rich ? TXTBIT_RICHTEXT : 0);
}

LONG CTxtWinHost::GetDefaultLeftIndent() const
{
  return m_pf.dxOffset;
}

void CTxtWinHost::SetDefaultLeftIndent(LONG indent)
{
  m_pf.dxOffset = indent;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, 0);
}

void CTxtWinHost::SetClientRect(RECT* prc)
{
  if (prc == nullptr) return;
  // Coordinates past half a billion pixels are never shown: held to that range, the extents here
  // and in the text services stay inside an int.
  constexpr LONG kLimit = 1L << 29;
  m_rcClient = RECT{std::clamp(prc->left, -kLimit, kLimit), std::clamp(prc->top, -kLimit, kLimit),
                    std::clamp(prc->right, -kLimit, kLimit), std::clamp(prc->bottom, -kLimit, kLimit)};
  CPaintManagerUI* manager = m_re->GetManager();
  // Each side is clamped to ±2^29, so width and height stay within ±2^30 and fit a LONG.
  const LONG width = m_rcClient.right - m_rcClient.left;
  const LONG height = m_rcClient.bottom - m_rcClient.top;
  // For example, 200 pixels at 96 dpi gives MulDiv(200, 2540, 96) = 5292 HIMETRIC, rounded from
  // 5291.67.
  m_sizelExtent.cx = ::MulDiv(width, kHimetricPerInch, DeviceCaps(manager, LOGPIXELSX));
  m_sizelExtent.cy = ::MulDiv(height, kHimetricPerInch, DeviceCaps(manager, LOGPIXELSY));
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE | TXTBIT_EXTENTCHANGE, 0);
}

bool CTxtWinHost::SetSaveSelection(bool saveSelection)
{
  // The previous value is returned so the caller can restore it.
  const bool old = m_fSaveSelection;
  m_fSaveSelection = saveSelection;
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_SAVESELECTION, saveSelection ? TXTBIT_SAVESELECTION : 0);
  return old;
}

HRESULT CTxtWinHost::OnTxInPlaceDeactivate()
{
  // Without services, deactivation counts as done. The active flag drops only when the call
  // succeeds.
  HRESULT hr = m_pServices != nullptr ? m_pServices->OnTxInPlaceDeactivate() : S_OK;
  if (SUCCEEDED(hr)) m_fInplaceActive = false;
  return hr;
}

HRESULT CTxtWinHost::OnTxInPlaceActivate(LPCRECT prcClient)
{
  // The flag is set before the call and cleared again on failure or when there are no services
  // (E_FAIL). It therefore ends true only on success.
  m_fInplaceActive = true;
  HRESULT hr = m_pServices != nullptr ? m_pServices->OnTxInPlaceActivate(prcClient) : E_FAIL;
  if (FAILED(hr)) m_fInplaceActive = false;
  return hr;
}

bool CTxtWinHost::DoSetCursor(RECT* prc, POINT* pt)
{
  // A null rectangle means the host's client rectangle. The method returns false when the point is
  // missing, lies outside, or there are no services. While in-place active the services get no
  // client rectangle; otherwise they get rc.
  RECT rc = prc != nullptr ? *prc : m_rcClient;
  if (pt == nullptr || !::PtInRect(&rc, *pt) || m_pServices == nullptr) return false;
  RECT* client = m_fInplaceActive ? nullptr : &rc;
  m_pServices->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, TxGetDC(), nullptr, client, pt->x, pt->y);
  return true;
}

void CTxtWinHost::SetTransparent(bool transparent)
{
  m_fTransparent = transparent;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
}

void CTxtWinHost::GetControlRect(LPRECT prc)
{
  if (prc == nullptr) return;
  prc->top = m_rcClient.top;
  prc->bottom = m_rcClient.bottom;
  prc->left = m_rcClient.left;
  prc->right = m_rcClient.right;
}

LONG CTxtWinHost::SetAccelPos(LONG accelPos)
{
  // A negative position turns the accelerator display off, and -1 is the starting value. The old
  // position is returned.
  const LONG old = m_laccelpos;
  m_laccelpos = accelPos;
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_SHOWACCELERATOR, accelPos >= 0 ? TXTBIT_SHOWACCELERATOR : 0);
  return old;
}

wchar_t CTxtWinHost::SetPasswordChar(wchar_t chPasswordChar)
{
  const wchar_t old = m_chPasswordChar;
  // Whether a password character is used at all comes from ES_PASSWORD in the style, not from the
  // character. Changing the character only announces that state again.
  m_chPasswordChar = chPasswordChar;
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_USEPASSWORD, (m_dwStyle & ES_PASSWORD) ? TXTBIT_USEPASSWORD : 0);
  return old;
}

void CTxtWinHost::SetDisabled(bool on)
{
  // Colour and disabled are added to the mask so the services take both from this format. The
  // effect bit switches the disabled state on or off.
  m_cf.dwMask |= CFM_COLOR | CFM_DISABLED;
  if (on) m_cf.dwEffects |= CFE_DISABLED;
  else m_cf.dwEffects &= ~static_cast<DWORD>(CFE_DISABLED);
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

LONG CTxtWinHost::SetSelBarWidth(LONG selBarWidth)
{
  const LONG old = m_lSelBarWidth;
  m_lSelBarWidth = selBarWidth;
  if (m_pServices != nullptr)
    m_pServices->OnTxPropertyBitsChange(TXTBIT_SELBARCHANGE, selBarWidth != 0 ? TXTBIT_SELBARCHANGE : 0);
  return old;
}

void CTxtWinHost::SetCharFormat(const CHARFORMAT2W& c)
{
  // The whole format is replaced, including any colour that SetColor or SetFont kept.
  m_cf = c;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetParaFormat(const PARAFORMAT2& p)
{
  m_pf = p;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
}

void CTxtWinHost::SetStyle(DWORD style)
{
  m_dwStyle = style;
  if (m_pServices == nullptr) return;
  // The state bits named in the call count as given, so they carry what the new style says.
  const DWORD mask = TXTBIT_SCROLLBARCHANGE | TXTBIT_MULTILINE | TXTBIT_USEPASSWORD | TXTBIT_HIDESELECTION |
                     TXTBIT_READONLY;
  DWORD bits = 0;
  // The style is stored before TxGetPropertyBits is asked, so the bits it returns come from the
  // new style.
  TxGetPropertyBits(mask, &bits);
  m_pServices->OnTxPropertyBitsChange(mask, bits);
}

}  // namespace SkinUI
