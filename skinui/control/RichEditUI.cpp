// The rich edit field: identity, life cycle, attributes, settings and the text operations, each of
// which is one message to the text services.
#include "skinui/control/RichEditUI.h"

#include <cstring>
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

constexpr UINT kCodePageUnicode = 1200;
constexpr LONG kDefaultLimit = 0x7FFF;

}  // namespace

CRichEditUI::CRichEditUI() = default;

CRichEditUI::~CRichEditUI()
{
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
  if (name != nullptr && wcscmp(name, L"RichEdit") == 0) return static_cast<CRichEditUI*>(this);
  return CContainerUI::GetInterface(name);
}

UINT CRichEditUI::GetControlFlags() const
{
  if (!IsEnabled()) return 0;
  return FlagTabStop | FlagSetCursor;
}

// --- Life cycle ---

void CRichEditUI::DoInit()
{
  if (m_bInited) return;
  m_bInited = true;
  if (m_pManager == nullptr) return;

  CREATESTRUCTW cs = {};
  cs.style = m_lTwhStyle;
  cs.lpszName = m_sText.GetData();
  auto* host = new CTxtWinHost;
  if (!host->Init(this, &cs)) {
    // Without the text services the field keeps its layers, its tip value and its stored text.
    host->Release();
    return;
  }
  m_pTwh = host;
  if (m_bTransparent) m_pTwh->SetTransparent(true);
  LRESULT result = 0;
  ITextServices* services = m_pTwh->GetTextServices();
  services->TxSendMessage(EM_SETLANGOPTIONS, 0, 0, &result);
  services->TxSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_DROPFILES | ENM_LINK, &result);
  m_pTwh->OnTxInPlaceActivate(nullptr);
  m_pManager->AddMessageFilter(this);
  if (!IsEnabled()) m_pTwh->SetColor(m_pManager->GetDefaultDisabledColor());
}

void CRichEditUI::SetEnabled(bool enable)
{
  CContainerUI::SetEnabled(enable);
  if (enable) m_uButtonState &= ~static_cast<UINT>(UISTATE_DISABLED);
  else m_uButtonState |= UISTATE_DISABLED;
  if (m_pTwh != nullptr) {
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
  if (m_pTwh == nullptr) return;
  LOGFONTW lf = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  if (fontName != nullptr) {
    ::wcsncpy(lf.lfFaceName, fontName, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = -(m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(size) : size);
  if (bold) lf.lfWeight += FW_BOLD;
  if (underline) lf.lfUnderline = TRUE;
  if (italic) lf.lfItalic = TRUE;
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
  m_iLimitText = chars <= 0 ? kDefaultLimit : chars;
  if (m_pTwh != nullptr) m_pTwh->LimitText(m_iLimitText);
}

RECT CRichEditUI::GetTextPadding() const { return m_rcTextPadding; }

void CRichEditUI::SetTextPadding(RECT padding)
{
  m_rcTextPadding = padding;
  NeedUpdate();
}

UINT CRichEditUI::GetVAlign() const { return m_uVAlign; }

LPCWSTR CRichEditUI::GetNormalImage() { return m_sNormalImage; }
void CRichEditUI::SetNormalImage(LPCWSTR image) { m_sNormalImage = image; Invalidate(); }
LPCWSTR CRichEditUI::GetHotImage() { return m_sHotImage; }
void CRichEditUI::SetHotImage(LPCWSTR image) { m_sHotImage = image; Invalidate(); }
LPCWSTR CRichEditUI::GetFocusedImage() { return m_sFocusedImage; }
void CRichEditUI::SetFocusedImage(LPCWSTR image) { m_sFocusedImage = image; Invalidate(); }
LPCWSTR CRichEditUI::GetDisabledImage() { return m_sDisabledImage; }
void CRichEditUI::SetDisabledImage(LPCWSTR image) { m_sDisabledImage = image; Invalidate(); }

CUIString CRichEditUI::GetTipValue() const
{
  if (IsResourceText()) return CResourceManager::GetInstance()->GetText(m_sTipValue);
  CLangPackageUI* package = GetLangPackage();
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
  if (name == nullptr) return;
  if (value == nullptr) value = L"";
  const bool isTrue = wcscmp(value, L"true") == 0;
  if (wcscmp(name, L"vscrollbar") == 0) {
    if (isTrue) m_lTwhStyle |= WS_VSCROLL | ES_DISABLENOSCROLL;
    CContainerUI::SetAttribute(name, value);
  } else if (wcscmp(name, L"hscrollbar") == 0) {
    if (isTrue) m_lTwhStyle |= WS_HSCROLL | ES_DISABLENOSCROLL;
    CContainerUI::SetAttribute(name, value);
  } else if (wcscmp(name, L"autovscroll") == 0) {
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
    if (isTrue) SetReadOnly(true);
  } else if (wcscmp(name, L"password") == 0) {
    if (isTrue) m_lTwhStyle |= ES_PASSWORD;
  } else if (wcscmp(name, L"align") == 0) {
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
      m_pTwh->SetDefaultAlign((m_lTwhStyle & ES_CENTER) ? PFA_CENTER : (m_lTwhStyle & ES_RIGHT) ? PFA_RIGHT : PFA_LEFT);
    }
  } else if (wcscmp(name, L"valign") == 0) {
    // "top" clears both the centre and the bottom bit, so it undoes an earlier value either way.
    if (wcsstr(value, L"top") != nullptr) m_uVAlign &= ~static_cast<UINT>(0x1 | 0x2 | 0x8);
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
    if (wcsstr(value, L"left") != nullptr) m_uTipValueAlign = DT_SINGLELINE | DT_LEFT;
    if (wcsstr(value, L"center") != nullptr) m_uTipValueAlign = DT_SINGLELINE | DT_CENTER;
    if (wcsstr(value, L"right") != nullptr) m_uTipValueAlign = DT_SINGLELINE | DT_RIGHT;
    Invalidate();
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

// --- Text ---

HRESULT CRichEditUI::TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plresult) const
{
  if (m_pTwh == nullptr || m_pTwh->GetTextServices() == nullptr) return S_FALSE;
  if (msg == WM_KEYDOWN) {
    m_bSwallowReturnChar = false;
    if (wParam == VK_RETURN) {
      const bool control = ::GetKeyState(VK_CONTROL) < 0;
      if (!(m_bWantReturn && (!control || m_bWantCtrlReturn))) {
        // Return becomes the notification; the character that follows it is not text either.
        m_bSwallowReturnChar = true;
        if (m_pManager != nullptr) m_pManager->SendNotify(const_cast<CRichEditUI*>(this), UINotify::Return);
        if (plresult != nullptr) *plresult = 0;
        return S_OK;
      }
    }
  } else if (msg == WM_CHAR && (wParam == L'\r' || wParam == L'\n') && m_bSwallowReturnChar) {
    m_bSwallowReturnChar = false;
    if (plresult != nullptr) *plresult = 0;
    return S_OK;
  }
  return m_pTwh->GetTextServices()->TxSendMessage(msg, wParam, lParam, plresult);
}

CUIString CRichEditUI::GetText() const
{
  if (m_pTwh == nullptr) return CControlUI::GetText();
  const long length = GetTextLength(GTL_DEFAULT);
  if (length <= 0) return CUIString();
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX request = {};
  request.cb = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  request.flags = GT_DEFAULT;
  request.codepage = kCodePageUnicode;
  LRESULT copied = 0;
  TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.data()), &copied);
  buffer.back() = L'\0';
  return CUIString(buffer.data());
}

void CRichEditUI::SetText(LPCWSTR text)
{
  m_sText = text;
  if (m_pTwh == nullptr) {
    Invalidate();
    return;
  }
  SetSel(0, -1);
  ReplaceSel(text != nullptr ? text : L"", false);
}

long CRichEditUI::GetTextLength(DWORD flags) const
{
  GETTEXTLENGTHEX request = {};
  request.flags = flags;
  request.codepage = kCodePageUnicode;
  LRESULT result = 0;
  TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0, &result);
  return static_cast<long>(result);
}

CUIString CRichEditUI::GetTextRange(long startChar, long endChar) const
{
  if (endChar < startChar || startChar < 0) return CUIString();
  std::vector<wchar_t> buffer(static_cast<size_t>(endChar - startChar) + 1, L'\0');
  TEXTRANGEW range = {};
  range.chrg.cpMin = startChar;
  range.chrg.cpMax = endChar;
  range.lpstrText = buffer.data();
  LRESULT result = 0;
  TxSendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range), &result);
  buffer.back() = L'\0';
  return CUIString(buffer.data());
}

void CRichEditUI::GetSel(CHARRANGE& cr) const
{
  cr.cpMin = cr.cpMax = 0;
  TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr), nullptr);
}

void CRichEditUI::GetSel(long& startChar, long& endChar) const
{
  CHARRANGE cr = {0, 0};
  GetSel(cr);
  startChar = cr.cpMin;
  endChar = cr.cpMax;
}

int CRichEditUI::SetSel(CHARRANGE& cr)
{
  LRESULT result = 0;
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr), &result);
  return static_cast<int>(result);
}

int CRichEditUI::SetSel(long startChar, long endChar)
{
  CHARRANGE cr = {static_cast<LONG>(startChar), static_cast<LONG>(endChar)};
  return SetSel(cr);
}

int CRichEditUI::SetSelAll()
{
  return SetSel(0, -1);
}

int CRichEditUI::SetSelNone()
{
  return SetSel(-1, 0);
}

void CRichEditUI::ReplaceSel(LPCWSTR newText, bool canUndo)
{
  TxSendMessage(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(newText != nullptr ? newText : L""),
                nullptr);
}

void CRichEditUI::ReplaceSelW(LPCWSTR newText, bool canUndo)
{
  ReplaceSel(newText, canUndo);
}

CUIString CRichEditUI::GetSelText() const
{
  CHARRANGE cr = {0, 0};
  GetSel(cr);
  if (cr.cpMax <= cr.cpMin) return CUIString();
  std::vector<wchar_t> buffer(static_cast<size_t>(cr.cpMax - cr.cpMin) + 1, L'\0');
  TxSendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()), nullptr);
  buffer.back() = L'\0';
  return CUIString(buffer.data());
}

WORD CRichEditUI::GetSelectionType() const
{
  LRESULT result = 0;
  TxSendMessage(EM_SELECTIONTYPE, 0, 0, &result);
  return static_cast<WORD>(result);
}

void CRichEditUI::InsertText(long startChar, LPCWSTR text, bool canUndo)
{
  SetSel(startChar, startChar);
  ReplaceSel(text, canUndo);
}

void CRichEditUI::AppendText(LPCWSTR text, bool canUndo)
{
  InsertText(GetTextLength(), text, canUndo);
}

namespace {

// The answer of a message that returns a truth value.
bool Answer(const CRichEditUI* edit, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
  LRESULT result = 0;
  edit->TxSendMessage(msg, wParam, lParam, &result);
  return result != 0;
}

LRESULT Result(const CRichEditUI* edit, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
  LRESULT result = 0;
  edit->TxSendMessage(msg, wParam, lParam, &result);
  return result;
}

}  // namespace

bool CRichEditUI::Undo() { return Answer(this, EM_UNDO); }
bool CRichEditUI::Redo() { return Answer(this, EM_REDO); }
bool CRichEditUI::CanUndo() { return Answer(this, EM_CANUNDO); }
bool CRichEditUI::CanRedo() { return Answer(this, EM_CANREDO); }
bool CRichEditUI::CanPaste(UINT format) { return Answer(this, EM_CANPASTE, format); }
void CRichEditUI::Cut() { TxSendMessage(WM_CUT, 0, 0, nullptr); }
void CRichEditUI::Copy() { TxSendMessage(WM_COPY, 0, 0, nullptr); }
void CRichEditUI::Paste() { TxSendMessage(WM_PASTE, 0, 0, nullptr); }
void CRichEditUI::Clear() { TxSendMessage(WM_CLEAR, 0, 0, nullptr); }
void CRichEditUI::EmptyUndoBuffer() { TxSendMessage(EM_EMPTYUNDOBUFFER, 0, 0, nullptr); }
UINT CRichEditUI::SetUndoLimit(UINT undoLimit) { return static_cast<UINT>(Result(this, EM_SETUNDOLIMIT, undoLimit)); }
bool CRichEditUI::IsModify() const { return Answer(this, EM_GETMODIFY); }
void CRichEditUI::SetModify(bool modified) const { TxSendMessage(EM_SETMODIFY, modified ? TRUE : FALSE, 0, nullptr); }

int CRichEditUI::GetLine(int index, LPWSTR buffer, int maxLength) const
{
  if (buffer == nullptr || maxLength <= 0) return 0;
  // The first word of the buffer tells the services its size.
  const WORD capacity = static_cast<WORD>(maxLength > 0xFFFF ? 0xFFFF : maxLength);
  std::memcpy(buffer, &capacity, sizeof(capacity));
  const int copied = static_cast<int>(Result(this, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  if (copied < maxLength) buffer[copied] = L'\0';
  return copied;
}

int CRichEditUI::GetLineCount() const { return static_cast<int>(Result(this, EM_GETLINECOUNT)); }
int CRichEditUI::LineIndex(int line) const { return static_cast<int>(Result(this, EM_LINEINDEX, static_cast<WPARAM>(line))); }
int CRichEditUI::LineLength(int line) const { return static_cast<int>(Result(this, EM_LINELENGTH, static_cast<WPARAM>(line))); }
long CRichEditUI::LineFromChar(long index) const { return static_cast<long>(Result(this, EM_EXLINEFROMCHAR, 0, index)); }
bool CRichEditUI::LineScroll(int lines, int chars) { return Answer(this, EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }

POINT CRichEditUI::PosFromChar(UINT charIndex) const
{
  POINTL pt = {0, 0};
  TxSendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), static_cast<LPARAM>(charIndex), nullptr);
  return POINT{pt.x, pt.y};
}

int CRichEditUI::CharFromPos(POINT pt) const
{
  POINTL ptl = {pt.x, pt.y};
  return static_cast<int>(Result(this, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&ptl)));
}

POINT CRichEditUI::GetCharPos(long cp) const
{
  return PosFromChar(static_cast<UINT>(cp));
}

bool CRichEditUI::GetZoom(int& num, int& den) const
{
  return Answer(this, EM_GETZOOM, reinterpret_cast<WPARAM>(&num), reinterpret_cast<LPARAM>(&den));
}

bool CRichEditUI::SetZoom(int num, int den)
{
  // The services accept ratios between 1/64 and 64.
  if (num < 0 || num > 64 || den < 0 || den > 64) return false;
  return Answer(this, EM_SETZOOM, static_cast<WPARAM>(num), den);
}

bool CRichEditUI::SetZoomOff() { return Answer(this, EM_SETZOOM, 0, 0); }
bool CRichEditUI::GetAutoURLDetect() const { return Answer(this, EM_GETAUTOURLDETECT); }

bool CRichEditUI::SetAutoURLDetect(bool autoDetect)
{
  // The message answers 0 on success.
  return Result(this, EM_AUTOURLDETECT, autoDetect ? TRUE : FALSE) == 0;
}

DWORD CRichEditUI::GetEventMask() const { return static_cast<DWORD>(Result(this, EM_GETEVENTMASK)); }
DWORD CRichEditUI::SetEventMask(DWORD eventMask) { return static_cast<DWORD>(Result(this, EM_SETEVENTMASK, 0, eventMask)); }

void CRichEditUI::SetDropAcceptFile(bool accept)
{
  DWORD mask = GetEventMask();
  if (accept) mask |= ENM_DROPFILES | ENM_LINK;
  else mask &= ~static_cast<DWORD>(ENM_DROPFILES | ENM_LINK);
  SetEventMask(mask);
}

DWORD CRichEditUI::GetDefaultCharFormat(CHARFORMAT2W& cf) const
{
  cf.cbSize = sizeof(cf);
  return static_cast<DWORD>(Result(this, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

bool CRichEditUI::SetDefaultCharFormat(CHARFORMAT2W& cf)
{
  if (m_pTwh == nullptr) return false;
  cf.cbSize = sizeof(cf);
  if (!Answer(this, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf))) return false;
  // The host keeps the format the services read back when they rebuild their font.
  CHARFORMAT2W now = {};
  GetDefaultCharFormat(now);
  m_pTwh->SetCharFormat(now);
  return true;
}

DWORD CRichEditUI::GetSelectionCharFormat(CHARFORMAT2W& cf) const
{
  cf.cbSize = sizeof(cf);
  return static_cast<DWORD>(Result(this, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

// The services keep one character format for the whole text, so a format given to a selection or
// a word is the field's format: the host keeps it too, or the next change of font or colour would
// take it back.
bool CRichEditUI::SetSelectionCharFormat(CHARFORMAT2W& cf)
{
  if (m_pTwh == nullptr) return false;
  cf.cbSize = sizeof(cf);
  if (!Answer(this, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf))) return false;
  CHARFORMAT2W now = {};
  GetDefaultCharFormat(now);
  m_pTwh->SetCharFormat(now);
  return true;
}

bool CRichEditUI::SetWordCharFormat(CHARFORMAT2W& cf)
{
  if (m_pTwh == nullptr) return false;
  cf.cbSize = sizeof(cf);
  if (!Answer(this, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf))) return false;
  CHARFORMAT2W now = {};
  GetDefaultCharFormat(now);
  m_pTwh->SetCharFormat(now);
  return true;
}

DWORD CRichEditUI::GetParaFormat(PARAFORMAT2& pf) const
{
  pf.cbSize = sizeof(pf);
  return static_cast<DWORD>(Result(this, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

bool CRichEditUI::SetParaFormat(PARAFORMAT2& pf)
{
  if (m_pTwh == nullptr) return false;
  pf.cbSize = sizeof(pf);
  if (!Answer(this, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf))) return false;
  PARAFORMAT2 now = {};
  GetParaFormat(now);
  m_pTwh->SetParaFormat(now);
  return true;
}

void CRichEditUI::HideSelection(bool hide, bool changeStyle)
{
  TxSendMessage(EM_HIDESELECTION, hide ? TRUE : FALSE, changeStyle ? TRUE : FALSE, nullptr);
}

void CRichEditUI::ScrollCaret()
{
  TxSendMessage(EM_SCROLLCARET, 0, 0, nullptr);
}

long CRichEditUI::StreamIn(int format, EDITSTREAM& es)
{
  return static_cast<long>(Result(this, EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&es)));
}

long CRichEditUI::StreamOut(int format, EDITSTREAM& es)
{
  return static_cast<long>(Result(this, EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&es)));
}

IDropTarget* CRichEditUI::GetTxDropTarget()
{
  IDropTarget* target = nullptr;
  if (m_pTwh != nullptr && m_pTwh->GetTextServices() != nullptr) m_pTwh->GetTextServices()->TxGetDropTarget(&target);
  return target;
}

// --- Scrolling: the container's steps move the text ---

void CRichEditUI::ScrollWith(UINT msg, WORD code, WORD position)
{
  TxSendMessage(msg, MAKEWPARAM(code, position), 0, nullptr);
}

void CRichEditUI::SetScrollPos(SIZE pos, bool)
{
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
    ScrollWith(WM_VSCROLL, SB_THUMBPOSITION, static_cast<WORD>(pos.cy < 0 ? 0 : pos.cy));
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
    ScrollWith(WM_HSCROLL, SB_THUMBPOSITION, static_cast<WORD>(pos.cx < 0 ? 0 : pos.cx));
}

void CRichEditUI::LineUp() { ScrollWith(WM_VSCROLL, SB_LINEUP); }
void CRichEditUI::LineDown() { ScrollWith(WM_VSCROLL, SB_LINEDOWN); }
void CRichEditUI::PageUp() { ScrollWith(WM_VSCROLL, SB_PAGEUP); }
void CRichEditUI::PageDown() { ScrollWith(WM_VSCROLL, SB_PAGEDOWN); }
void CRichEditUI::HomeUp() { ScrollWith(WM_VSCROLL, SB_TOP); }
void CRichEditUI::EndDown() { ScrollWith(WM_VSCROLL, SB_BOTTOM); }
void CRichEditUI::LineLeft() { ScrollWith(WM_HSCROLL, SB_LINELEFT); }
void CRichEditUI::LineRight() { ScrollWith(WM_HSCROLL, SB_LINERIGHT); }
void CRichEditUI::PageLeft() { ScrollWith(WM_HSCROLL, SB_PAGELEFT); }
void CRichEditUI::PageRight() { ScrollWith(WM_HSCROLL, SB_PAGERIGHT); }
void CRichEditUI::HomeLeft() { ScrollWith(WM_HSCROLL, SB_LEFT); }
void CRichEditUI::EndRight() { ScrollWith(WM_HSCROLL, SB_RIGHT); }

}  // namespace SkinUI
