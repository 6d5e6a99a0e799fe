// The rich edit field: identity, life cycle, attributes and settings.
#include "skinui/control/RichEditUI.h"

#include <cstring>
#include <climits>
#include <cwchar>
#include <vector>

#include "skinui/control/ControlAttributes.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/TxtWinHost.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/markup/LangPackageUI.h"
#include "skinui/markup/ResourceManager.h"

namespace SkinUI {

namespace {

// Fallback used by SetLimitText when it is given zero or a negative count; it equals the field's
// initial m_iLimitText.
constexpr LONG kDefaultLimit = 0x7FFF;

}  // namespace

CRichEditUI::CRichEditUI() = default;

CRichEditUI::~CRichEditUI()
{
  // The host pointer is cleared before Release, so anything reached while the host is released
  // already sees no host. Afterwards the manager drops the control as a message filter and kills
  // its timers.
  if (m_pTwh != nullptr) {
    CTxtWinHost* host = m_pTwh;
    m_pTwh = nullptr;
    host->Release();
  }
  if (m_pManager != nullptr) {
    m_pManager->RemoveMessageFilter(this);
    m_pManager->KillTimer(this);
  }
}

CControlUI* CRichEditUI::CreateControl()
{
  return new CRichEditUI;
}

LPCWSTR CRichEditUI::GetClass() const
{
  return L"RichEditUI";
}

LPVOID CRichEditUI::GetInterface(LPCWSTR name)
{
  // Only the exact, case-sensitive name "RichEdit" yields this class; every other name is answered
  // by the container.
  if (name != nullptr && wcscmp(name, L"RichEdit") == 0) return static_cast<CRichEditUI*>(this);
  return CContainerUI::GetInterface(name);
}

UINT CRichEditUI::GetControlFlags() const
{
  // A disabled field takes neither tab focus nor cursor setting, while an enabled one takes both.
  if (!IsEnabled()) return 0;
  return FlagTabStop | FlagSetCursor;
}

// --- Life cycle ---

void CRichEditUI::DoInit()
{
  // The body runs at most once. The flag is set even when there is no manager yet, so a later call
  // returns early and the field stays without a host.
  if (m_bInited) return;
  m_bInited = true;
  if (m_pManager == nullptr) return;

  // The host is built from the current style bits and stored text, so settings made before DoInit
  // reach the services through cs.
  CREATESTRUCTW cs = {};
  cs.style = m_lTwhStyle;
  cs.lpszName = m_sText.GetData();
  auto* host = new CTxtWinHost;
  if (!host->Init(this, &cs)) {
    // Without the text services the field keeps its layers, its tip value and its stored text.
    host->Release();
    return;
  }
  // The host is kept only once Init succeeds. Transparency is applied again because SetTransparent
  // may have run while no host existed.
  m_pTwh = host;
  if (m_bTransparent) m_pTwh->SetTransparent(true);
  LRESULT result = 0;
  ITextServices* services = m_pTwh->GetTextServices();
  // Language options are zeroed, and the event mask asks the services for change, dropped-file and
  // link notifications.
  services->TxSendMessage(EM_SETLANGOPTIONS, 0, 0, &result);
  services->TxSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_DROPFILES | ENM_LINK, &result);
  // The services are activated in place before the control starts filtering window messages.
  m_pTwh->OnTxInPlaceActivate(nullptr);
  m_pManager->AddMessageFilter(this);
  // A field disabled before init shows the manager's disabled colour instead of m_dwTextColor.
  if (!IsEnabled()) m_pTwh->SetColor(m_pManager->GetDefaultDisabledColor());
}

void CRichEditUI::SetEnabled(bool enable)
{
  CContainerUI::SetEnabled(enable);
  // m_uButtonState mirrors the enabled state through its UISTATE_DISABLED bit.
  if (enable) m_uButtonState &= ~static_cast<UINT>(UISTATE_DISABLED);
  else m_uButtonState |= UISTATE_DISABLED;
  if (m_pTwh != nullptr) {
    // Enabling restores m_dwTextColor; disabling uses the manager's disabled colour. Without a
    // manager to ask, m_dwTextColor is used either way.
    if (enable || m_pManager == nullptr) ApplyColorToHost();
    else m_pTwh->SetColor(m_pManager->GetDefaultDisabledColor());
  }
  Invalidate();
}

// --- Settings ---

bool CRichEditUI::IsMultiLine() const
{
  return (m_lTwhStyle & ES_MULTILINE) != 0;
}

void CRichEditUI::SetMultiLine(bool multiLine)
{
  // The bit is kept in m_lTwhStyle even without a host, so DoInit picks it up. With a host, the
  // whole style is pushed at once and the layout is redone.
  if (multiLine) m_lTwhStyle |= ES_MULTILINE;
  else m_lTwhStyle &= ~static_cast<LONG>(ES_MULTILINE);
  if (m_pTwh != nullptr) m_pTwh->SetStyle(static_cast<DWORD>(m_lTwhStyle));
  NeedUpdate();
}

bool CRichEditUI::IsWantTab() const { return m_bWantTab; }
void CRichEditUI::SetWantTab(bool wantTab) { m_bWantTab = wantTab; }
bool CRichEditUI::IsWantReturn() const { return m_bWantReturn; }
void CRichEditUI::SetWantReturn(bool wantReturn) { m_bWantReturn = wantReturn; }
bool CRichEditUI::IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
void CRichEditUI::SetWantCtrlReturn(bool wantCtrlReturn) { m_bWantCtrlReturn = wantCtrlReturn; }
bool CRichEditUI::IsTransparent() const { return m_bTransparent; }

void CRichEditUI::SetTransparent(bool transparent)
{
  m_bTransparent = transparent;
  if (m_pTwh != nullptr) m_pTwh->SetTransparent(transparent);
  Invalidate();
}

bool CRichEditUI::IsRich() const { return m_bRich; }

void CRichEditUI::SetRich(bool rich)
{
  m_bRich = rich;
  if (m_pTwh != nullptr) m_pTwh->SetRichTextFlag(rich);
}

bool CRichEditUI::IsReadOnly() const { return m_bReadOnly; }

void CRichEditUI::SetReadOnly(bool readOnly)
{
  m_bReadOnly = readOnly;
  // The bool and the ES_READONLY bit are kept in step, so the style handed to a later host agrees
  // with IsReadOnly.
  if (readOnly) m_lTwhStyle |= ES_READONLY;
  else m_lTwhStyle &= ~static_cast<LONG>(ES_READONLY);
  if (m_pTwh != nullptr) m_pTwh->SetReadOnly(readOnly);
  Invalidate();
}

bool CRichEditUI::IsWordWrap() const { return m_bWordWrap; }

void CRichEditUI::SetWordWrap(bool wordWrap)
{
  m_bWordWrap = wordWrap;
  if (m_pTwh != nullptr) m_pTwh->SetWordWrap(wordWrap);
}

bool CRichEditUI::IsParagraphIndent() const { return m_bParagraphIndent; }
void CRichEditUI::SetParagraphIndent(bool indent) { m_bParagraphIndent = indent; }
bool CRichEditUI::IsAccumulateDBCMode() const { return m_fAccumulateDBC; }
void CRichEditUI::SetAccumulateDBCMode(bool accumulate) { m_fAccumulateDBC = accumulate; }
int CRichEditUI::GetFont() const { return m_iFont; }

void CRichEditUI::SetFont(int index)
{
  // The index is always stored, but ApplyFontToHost does nothing without a host or manager, so an
  // index set early is only remembered.
  m_iFont = index;
  ApplyFontToHost();
  Invalidate();
}

void CRichEditUI::ApplyFontToHost()
{
  if (m_pTwh == nullptr || m_pManager == nullptr) return;
  m_pTwh->SetFont(m_pManager->GetFont(m_iFont));
}

void CRichEditUI::SetFont(LPCWSTR fontName, int size, bool bold, bool underline, bool italic)
{
  // Unlike SetFont(int), this overload stores nothing: without a host the request is dropped and
  // m_iFont keeps its index.
  if (m_pTwh == nullptr) return;
  // The description starts from the stock GUI font, so every field not set below keeps that font's
  // value.
  LOGFONTW lf = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  // wcsncpy leaves no terminator when the name fills the buffer, so the last slot is zeroed.
  // Longer names are cut to LF_FACESIZE - 1 characters.
  if (fontName != nullptr) {
    ::wcsncpy(lf.lfFaceName, fontName, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  lf.lfCharSet = DEFAULT_CHARSET;
  // For example, if Scale(12) returns 18, lfHeight becomes -18, which GDI reads as a character
  // height of 18 rather than a cell height.
  const int scaled = m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(size) : size;
  lf.lfHeight = scaled == INT_MIN ? INT_MAX : -scaled;  // the most negative size has no negation
  if (bold) lf.lfWeight += FW_BOLD;
  if (underline) lf.lfUnderline = TRUE;
  if (italic) lf.lfItalic = TRUE;
  // A failed CreateFontIndirectW leaves the host's font unchanged and skips the repaint.
  HFONT font = ::CreateFontIndirectW(&lf);
  if (font == nullptr) return;
  // The host copies the description into its character format, so the handle can go.
  m_pTwh->SetFont(font);
  ::DeleteObject(font);
  Invalidate();
}

LONG CRichEditUI::GetWinStyle() const { return m_lTwhStyle; }

void CRichEditUI::SetWinStyle(LONG style)
{
  // Replaces the whole bit set, including bits from SetMultiLine, SetReadOnly and the scroll
  // attributes, and passes it on when a host exists.
  m_lTwhStyle = style;
  if (m_pTwh != nullptr) m_pTwh->SetStyle(static_cast<DWORD>(style));
}

DWORD CRichEditUI::GetTextColor() const { return m_dwTextColor; }

void CRichEditUI::SetTextColor(DWORD color)
{
  m_dwTextColor = color;
  ApplyColorToHost();
  Invalidate();
}

void CRichEditUI::ApplyColorToHost()
{
  if (m_pTwh != nullptr) m_pTwh->SetColor(m_dwTextColor);
}

int CRichEditUI::GetLimitText() const { return m_iLimitText; }

void CRichEditUI::SetLimitText(int chars)
{
  // Zero or a negative count falls back to kDefaultLimit. For example, SetLimitText(0) stores
  // 0x7FFF and SetLimitText(500) stores 500.
  m_iLimitText = chars <= 0 ? kDefaultLimit : chars;
  if (m_pTwh != nullptr) m_pTwh->LimitText(m_iLimitText);
}

RECT CRichEditUI::GetTextPadding() const { return m_rcTextPadding; }

void CRichEditUI::SetTextPadding(RECT padding)
{
  // The host is not told directly; NeedUpdate has the placement redone with the new padding.
  m_rcTextPadding = padding;
  NeedUpdate();
}

UINT CRichEditUI::GetVAlign() const { return m_uVAlign; }

LPCWSTR CRichEditUI::GetNormalImage() { return m_sNormalImage; }
// Each image setter stores the string and repaints; nothing is laid out again.
void CRichEditUI::SetNormalImage(LPCWSTR image) { m_sNormalImage = image; Invalidate(); }
LPCWSTR CRichEditUI::GetHotImage() { return m_sHotImage; }
void CRichEditUI::SetHotImage(LPCWSTR image) { m_sHotImage = image; Invalidate(); }
LPCWSTR CRichEditUI::GetFocusedImage() { return m_sFocusedImage; }
void CRichEditUI::SetFocusedImage(LPCWSTR image) { m_sFocusedImage = image; Invalidate(); }
LPCWSTR CRichEditUI::GetDisabledImage() { return m_sDisabledImage; }
void CRichEditUI::SetDisabledImage(LPCWSTR image) { m_sDisabledImage = image; Invalidate(); }

CUIString CRichEditUI::GetTipValue() const
{
  // Sources are tried in order: resource text when IsResourceText holds, then the language
  // package, then the stored m_sTipValue.
  if (IsResourceText()) return CResourceManager::GetInstance()->GetText(m_sTipValue);
  CLangPackageUI* package = GetLangPackage();
  // A resource id of zero or below, a null entry or an empty entry falls through to the stored
  // value.
  if (package != nullptr && GetResourceID() > 0) {
    LPCWSTR text = package->GetTipValue(GetResourceID());
    if (text != nullptr && text[0] != L'\0') return text;
  }
  return m_sTipValue;
}

void CRichEditUI::SetTipValue(LPCWSTR value)
{
  m_sTipValue = value;
  Invalidate();
}

DWORD CRichEditUI::GetTipValueColor() const { return m_dwTipValueColor; }

void CRichEditUI::SetTipValueColor(LPCWSTR color)
{
  // A null string is parsed as an empty one instead of being passed to ToColor.
  SetTipValueColor(AttributeValue::ToColor(color != nullptr ? color : L"", true));
}

void CRichEditUI::SetTipValueColor(DWORD color)
{
  m_dwTipValueColor = color;
  Invalidate();
}

UINT CRichEditUI::GetTipValueAlign() const { return m_uTipValueAlign; }

void CRichEditUI::SetTipValueAlign(UINT align)
{
  m_uTipValueAlign = align;
  Invalidate();
}

// --- Attributes ---

void CRichEditUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  using namespace AttributeValue;
  // A null name is ignored and a null value is read as empty, so every comparison below works on a
  // real string. isTrue is an exact, case-sensitive match with "true".
  if (name == nullptr) return;
  if (value == nullptr) value = L"";
  const bool isTrue = wcscmp(value, L"true") == 0;
  if (wcscmp(name, L"vscrollbar") == 0) {
    // The scroll attributes only ever add bits, so "false" leaves an earlier bit in place. The
    // container also handles the bar itself.
    if (isTrue) m_lTwhStyle |= WS_VSCROLL | ES_DISABLENOSCROLL;
    CContainerUI::SetAttribute(name, value);
  } else if (wcscmp(name, L"hscrollbar") == 0) {
    if (isTrue) m_lTwhStyle |= WS_HSCROLL | ES_DISABLENOSCROLL;
    CContainerUI::SetAttribute(name, value);
  } else if (wcscmp(name, L"autovscroll") == 0) {
    // The auto-scroll attributes, like password, only set their bit on "true" and never clear it.
    if (isTrue) m_lTwhStyle |= ES_AUTOVSCROLL;
  } else if (wcscmp(name, L"autohscroll") == 0) {
    if (isTrue) m_lTwhStyle |= ES_AUTOHSCROLL;
  } else if (_wcsicmp(name, L"multiline") == 0) {
    SetMultiLine(ToBool(value));
  } else if (wcscmp(name, L"wanttab") == 0) {
    SetWantTab(isTrue);
  } else if (wcscmp(name, L"wantreturn") == 0) {
    SetWantReturn(isTrue);
  } else if (wcscmp(name, L"wantctrlreturn") == 0) {
    SetWantCtrlReturn(isTrue);
  } else if (wcscmp(name, L"transparent") == 0) {
    SetTransparent(isTrue);
  } else if (wcscmp(name, L"rich") == 0) {
    SetRich(isTrue);
  } else if (wcscmp(name, L"paragraphindent") == 0) {
    SetParagraphIndent(isTrue);
  } else if (wcscmp(name, L"readonly") == 0) {
    // Only "true" changes the state; any other value leaves the read-only state as it was.
    if (isTrue) SetReadOnly(true);
  } else if (wcscmp(name, L"password") == 0) {
    if (isTrue) m_lTwhStyle |= ES_PASSWORD;
  } else if (wcscmp(name, L"align") == 0) {
    // Each word is found by substring. "left" clears both bits, while "center" and "right" each
    // set their own bit and clear the other. When several words appear, the last one tested wins,
    // so "left right" ends right-aligned.
    if (wcsstr(value, L"left") != nullptr) m_lTwhStyle &= ~static_cast<LONG>(ES_CENTER | ES_RIGHT);
    if (wcsstr(value, L"center") != nullptr) {
      m_lTwhStyle |= ES_CENTER;
      m_lTwhStyle &= ~static_cast<LONG>(ES_RIGHT);
    }
    if (wcsstr(value, L"right") != nullptr) {
      m_lTwhStyle |= ES_RIGHT;
      m_lTwhStyle &= ~static_cast<LONG>(ES_CENTER);
    }
    if (m_pTwh != nullptr) {
      // The host's default paragraph alignment follows the resulting bits, with centre taking
      // priority over right.
      m_pTwh->SetDefaultAlign((m_lTwhStyle & ES_CENTER) ? PFA_CENTER : (m_lTwhStyle & ES_RIGHT) ? PFA_RIGHT : PFA_LEFT);
    }
  } else if (wcscmp(name, L"valign") == 0) {
    // "top" clears both the centre and the bottom bit, so it undoes an earlier value either way.
    if (wcsstr(value, L"top") != nullptr) m_uVAlign &= ~static_cast<UINT>(0x1 | 0x2 | 0x8);
    // For example, "bottom" sets 0x8 and clears 0x1, and a later "center" sets 0x1 and clears 0x8.
    // Bit 0x2 is only ever cleared here.
    if (wcsstr(value, L"center") != nullptr) {
      m_uVAlign |= 0x1;
      m_uVAlign &= ~static_cast<UINT>(0x8);
    }
    if (wcsstr(value, L"bottom") != nullptr) {
      m_uVAlign |= 0x8;
      m_uVAlign &= ~static_cast<UINT>(0x1);
    }
    NeedUpdate();
  } else if (wcscmp(name, L"font") == 0) {
    SetFont(ToInt(value));
  } else if (wcscmp(name, L"textcolor") == 0) {
    SetTextColor(ToColor(value, true));
  } else if (_wcsicmp(name, L"maxchar") == 0) {
    // maxchar goes through SetLimitText, so "0" or a negative number restores kDefaultLimit.
    SetLimitText(ToInt(value));
  } else if (_wcsicmp(name, L"normalimage") == 0) {
    SetNormalImage(value);
  } else if (_wcsicmp(name, L"hotimage") == 0) {
    SetHotImage(value);
  } else if (_wcsicmp(name, L"focusedimage") == 0) {
    SetFocusedImage(value);
  } else if (_wcsicmp(name, L"disabledimage") == 0) {
    SetDisabledImage(value);
  } else if (_wcsicmp(name, L"textpadding") == 0) {
    SetTextPadding(ToRect(value));
  } else if (_wcsicmp(name, L"tipvalue") == 0) {
    SetTipValue(value);
  } else if (_wcsicmp(name, L"tipvaluecolor") == 0) {
    SetTipValueColor(value);
  } else if (_wcsicmp(name, L"tipvaluealign") == 0) {
    // Each match overwrites the whole value, so right beats center and center beats left. A value
    // naming none of them keeps the alignment but still repaints.
    if (wcsstr(value, L"left") != nullptr) m_uTipValueAlign = DT_SINGLELINE | DT_LEFT;
    if (wcsstr(value, L"center") != nullptr) m_uTipValueAlign = DT_SINGLELINE | DT_CENTER;
    if (wcsstr(value, L"right") != nullptr) m_uTipValueAlign = DT_SINGLELINE | DT_RIGHT;
    Invalidate();
  } else {
    // Names not handled above, together with both scroll-bar names, go to the container.
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace SkinUI
