// The rich edit field's text operations: each is one message to the text services, and does
// nothing without them. Also the container's scroll steps, which move the text instead of children.
#include <cstring>
#include <vector>

#include "skinui/control/RichEditUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/TxtWinHost.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The code page every text request below names, so that lengths and text come back in the wide
// characters the wchar_t buffers hold.
constexpr UINT kCodePageUnicode = 1200;

}  // namespace

// --- Text ---

HRESULT CRichEditUI::TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plresult) const
{
  // Without a host or services every call answers S_FALSE and leaves *plresult as the caller set
  // it, which is why Answer and Result start from 0 and report false or 0 then.
  if (m_pTwh == nullptr || m_pTwh->GetTextServices() == nullptr) return S_FALSE;
  if (msg == WM_KEYDOWN) {
    // Each key down clears the flag, so it covers only the character produced right after a Return
    // that became a notification.
    m_bSwallowReturnChar = false;
    if (wParam == VK_RETURN) {
      const bool control = ::GetKeyState(VK_CONTROL) < 0;
      // Return is text only when the field wants it and, with Ctrl held, also wants Ctrl+Return;
      // e.g. m_bWantReturn true, m_bWantCtrlReturn false and Ctrl down: the test fails and the
      // notification goes out instead.
      if (!(m_bWantReturn && (!control || m_bWantCtrlReturn))) {
        // Return becomes the notification; the character that follows it is not text either.
        m_bSwallowReturnChar = true;
        // The method is const, but the notification takes a mutable control, hence the cast.
        if (m_pManager != nullptr) m_pManager->SendNotify(const_cast<CRichEditUI*>(this), UINotify::Return);
        if (plresult != nullptr) *plresult = 0;
        // S_OK makes PassToServices mark the key handled, so it goes no further than the field.
        return S_OK;
      }
    }
  } else if (msg == WM_CHAR && (wParam == L'\r' || wParam == L'\n') && m_bSwallowReturnChar) {
    // The character of a Return that became a notification is dropped once and the flag cleared,
    // so the next Return character reaches the services again.
    m_bSwallowReturnChar = false;
    if (plresult != nullptr) *plresult = 0;
    return S_OK;
  }
  return m_pTwh->GetTextServices()->TxSendMessage(msg, wParam, lParam, plresult);
}

CUIString CRichEditUI::GetText() const
{
  // Without a host the field has no services and the text stored on the control is the answer.
  if (m_pTwh == nullptr) return CControlUI::GetText();
  const long length = GetTextLength(GTL_DEFAULT);
  if (length <= 0) return CUIString();
  // One slot more than the length for the terminator; the request's size is in bytes, e.g. 5
  // characters give 6 slots and cb 12.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX request = {};
  request.cb = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  request.flags = GT_DEFAULT;
  request.codepage = kCodePageUnicode;
  LRESULT copied = 0;
  TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.data()), &copied);
  // The last slot is forced to a terminator, so the string ends inside the buffer whatever the
  // services wrote.
  buffer.back() = L'\0';
  return CUIString(buffer.data());
}

void CRichEditUI::SetText(LPCWSTR text)
{
  // The text is stored on the control too, so it is there before the host exists and paints from
  // m_sText then.
  m_sText = text;
  if (m_pTwh == nullptr) {
    Invalidate();
    return;
  }
  // Selecting all and replacing without undo sets the text as a whole, with no step in the undo
  // history.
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
  // Without services the result stays 0, so an absent field counts as empty.
  return static_cast<long>(result);
}

CUIString CRichEditUI::GetTextRange(long startChar, long endChar) const
{
  // The end is clamped to the text; -1 means the end of the text.
  const long length = GetTextLength(GTL_DEFAULT);
  // e.g. a length of 10 with endChar -1 or 15 gives endChar 10; startChar 3 then needs a buffer of
  // 8 slots.
  if (endChar < 0 || endChar > length) endChar = length;
  // A reversed range or a negative start gives an empty string and sends no request.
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
  // Preset so a field without services reports an empty selection at the start.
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
  // 0 to -1 is the edit messages' selection of the whole text.
  return SetSel(0, -1);
}

int CRichEditUI::SetSelNone()
{
  // A start of -1 removes the selection rather than selecting anything.
  return SetSel(-1, 0);
}

void CRichEditUI::ReplaceSel(LPCWSTR newText, bool canUndo)
{
  // A null text becomes an empty one, so a null deletes the selection.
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
  // An empty or reversed selection answers at once, without asking the services.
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
  // An empty selection at startChar turns the replace into an insert at that point.
  SetSel(startChar, startChar);
  ReplaceSel(text, canUndo);
}

void CRichEditUI::AppendText(LPCWSTR text, bool canUndo)
{
  // The length is the position after the last character, so the text goes at the end.
  InsertText(GetTextLength(), text, canUndo);
}

namespace {

// The answer of a message that returns a truth value.
bool Answer(const CRichEditUI* edit, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
  // Starts at 0, so a field without services answers false.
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
  const LRESULT copied = Result(this, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  // The services do not terminate the line; a terminator is written only when the copied line
  // leaves room for it.
  if (copied >= 0 && copied < maxLength) buffer[copied] = L'\0';
  return static_cast<int>(copied);
}

int CRichEditUI::GetLineCount() const
{
  return static_cast<int>(Result(this, EM_GETLINECOUNT));
}

int CRichEditUI::LineIndex(int line) const
{
  return static_cast<int>(Result(this, EM_LINEINDEX, static_cast<WPARAM>(line)));
}

int CRichEditUI::LineLength(int line) const
{
  return static_cast<int>(Result(this, EM_LINELENGTH, static_cast<WPARAM>(line)));
}

long CRichEditUI::LineFromChar(long index) const
{
  return static_cast<long>(Result(this, EM_EXLINEFROMCHAR, 0, index));
}

bool CRichEditUI::LineScroll(int lines, int chars)
{
  // The message takes characters in wParam and lines in lParam, the reverse of this method's
  // parameters.
  return Answer(this, EM_LINESCROLL, static_cast<WPARAM>(chars), lines);
}

POINT CRichEditUI::PosFromChar(UINT charIndex) const
{
  POINTL pt = {0, 0};
  // The rich edit form of the message: the point's address in wParam and the character index in
  // lParam.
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

// A ratio of 0 over 0 switches zoom off.
bool CRichEditUI::SetZoomOff() { return Answer(this, EM_SETZOOM, 0, 0); }
bool CRichEditUI::GetAutoURLDetect() const { return Answer(this, EM_GETAUTOURLDETECT); }

bool CRichEditUI::SetAutoURLDetect(bool autoDetect)
{
  // The message answers 0 on success.
  return Result(this, EM_AUTOURLDETECT, autoDetect ? TRUE : FALSE) == 0;
}

DWORD CRichEditUI::GetEventMask() const
{
  return static_cast<DWORD>(Result(this, EM_GETEVENTMASK));
}

DWORD CRichEditUI::SetEventMask(DWORD eventMask)
{
  return static_cast<DWORD>(Result(this, EM_SETEVENTMASK, 0, eventMask));
}

void CRichEditUI::SetDropAcceptFile(bool accept)
{
  DWORD mask = GetEventMask();
  // Link notifications are switched on and off together with dropped files.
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
  // The size is set on each call because the services read the structure's version from it.
  cf.cbSize = sizeof(cf);
  if (!Answer(this, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf))) return false;
  // The host keeps the format the services read back when they rebuild their font.
  CHARFORMAT2W now = {};
  // The default format read back, not cf, is what the host keeps: it holds every field, including
  // those cf's mask left out.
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
  // The default format is read back even here: with one format for the whole text it is the
  // selection's format too.
  GetDefaultCharFormat(now);
  m_pTwh->SetCharFormat(now);
  return true;
}

bool CRichEditUI::SetWordCharFormat(CHARFORMAT2W& cf)
{
  if (m_pTwh == nullptr) return false;
  cf.cbSize = sizeof(cf);
  // With SCF_WORD the format goes to the word under the caret when nothing is selected.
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
  // The paragraph format is read back after it is set, so the host keeps the complete structure
  // rather than the fields pf's mask named.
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
  // By COM convention the target comes with a reference the caller must release; it stays null
  // without services.
  if (m_pTwh != nullptr && m_pTwh->GetTextServices() != nullptr) m_pTwh->GetTextServices()->TxGetDropTarget(&target);
  return target;
}

// --- Scrolling: the container's steps move the text ---

void CRichEditUI::ScrollWith(UINT msg, WORD code, WORD position)
{
  // The scroll code goes in the low word and the position in the high word, as the scroll messages
  // carry them.
  TxSendMessage(msg, MAKEWPARAM(code, position), 0, nullptr);
}

// The position goes to the text as a whole point: a scroll message carries it in 16 bits, which
// wraps in a text taller or wider than 65,535 pixels.
void CRichEditUI::SetScrollPos(SIZE pos, bool)
{
  // Only an axis with a visible bar moves; the other keeps the position read back from the
  // services.
  const bool vertical = m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible();
  const bool horizontal = m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible();
  if (!vertical && !horizontal) return;
  POINT target = {0, 0};
  TxSendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&target), nullptr);
  // Negative positions become 0; e.g. pos (-5, 120) with only the vertical bar visible moves y to
  // 120 and leaves x as it was.
  if (vertical) target.y = pos.cy < 0 ? 0 : pos.cy;
  if (horizontal) target.x = pos.cx < 0 ? 0 : pos.cx;
  TxSendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&target), nullptr);
}

// Each step is one scroll message the services carry out on the text themselves, instead of the
// container moving its children.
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
