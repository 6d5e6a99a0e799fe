// Text services: editing, the clipboard, and the messages that read and change the text, the
// selection, the formats, lines and streams.
#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/textservices/text_services.h"
#include "platform/user/clipboard.h"
#include "platform/user/monitor.h"

namespace w32 {

namespace {

// Requests naming this code page are served as wchar_t text directly, without going through
// ToCodePage or FromCodePage.
constexpr UINT kWideCodePage = 1200;  // "Unicode": wide text, one code point per wchar_t here
// Limit taken when EM_LIMITTEXT or EM_EXLIMITTEXT pass zero or less: 65536 characters.
constexpr DWORD kDefaultLimit = 64 * 1024;
// Bytes EM_STREAMIN will gather before giving up with E_OUTOFMEMORY; 64 MiB.
constexpr LONG kStreamLimit = 64 * 1024 * 1024;

// Empties the clipboard and puts a terminated copy of text there as CF_UNICODETEXT. After
// SetClipboardData succeeds the clipboard owns the block; if it fails the block is freed here. The
// clipboard is emptied before the allocation, so a failed allocation leaves it empty and returns
// false.
bool PutOnClipboard(const std::wstring& text)
{
  if (!OpenClipboard(nullptr))
    return false;
  EmptyClipboard();
  bool stored = false;
  // The size counts the terminator: three characters take 8 bytes.
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    stored = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!stored)
      GlobalFree(block);
  }
  CloseClipboard();
  return stored;
}

// Reads CF_UNICODETEXT up to the first NUL or the end of the block, whichever comes first, so an
// unterminated block is not read past its size. The block stays with the clipboard; it is only
// locked and unlocked.
bool TextFromClipboard(std::wstring* text)
{
  if (!OpenClipboard(nullptr))
    return false;
  bool found = false;
  if (HGLOBAL block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(block))) {
      size_t count = GlobalSize(block) / sizeof(wchar_t);
      text->assign(chars, std::find(chars, chars + count, L'\0'));
      GlobalUnlock(block);
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

// Copies `text` with a terminator into a buffer of `capacity` units; returns the units copied.
template <typename Char>
LONG CopyOut(const std::basic_string<Char>& text, Char* buffer, size_t capacity)
{
  // Example: capacity 5 and an eight-unit text copy four units plus the terminator and return 4; a
  // null buffer or zero capacity writes nothing and returns 0.
  if (buffer == nullptr || capacity == 0)
    return 0;
  size_t count = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = 0;
  return static_cast<LONG>(count);
}

std::string ToCodePage(const std::wstring& text, UINT codePage)
{
  // Two passes: the first call only measures, the second converts. A failed measurement, 0 or
  // less, gives an empty string.
  int bytes = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(bytes, 0)), '\0');
  if (bytes > 0)
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring FromCodePage(const char* bytes, size_t size, UINT codePage)
{
  // Same two passes as ToCodePage, in the other direction.
  int chars = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
  std::wstring out(static_cast<size_t>(std::max(chars, 0)), L'\0');
  if (chars > 0)
    MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), out.data(), chars);
  return out;
}

// A small RTF document with the text in the field's font, for EM_STREAMOUT with SF_RTF.
std::string RtfOf(const std::wstring& text, const CHARFORMAT2W& format)
{
  std::string face = ToCodePage(format.szFaceName, CP_UTF8);
  std::string rtf = "{\\rtf1\\ansi\\ansicpg65001\\deff0{\\fonttbl{\\f0 " + face + ";}}\\f0\\fs" +
                    std::to_string(std::max<LONG>(1, format.yHeight / 10)) + "\\uc0 ";
  for (wchar_t c : text) {
    if (c == L'\r')
      rtf += "\\par\n";
    else if (c == L'\\' || c == L'{' || c == L'}')
      rtf += std::string("\\") + static_cast<char>(c);
    else if (c == L'\t')
      rtf += "\\tab ";
    else if (c < 0x80)
      rtf += static_cast<char>(c);
    else if (c < 0x10000)
      rtf += "\\u" + std::to_string(static_cast<int>(static_cast<SHORT>(c))) + " ";
    else
      rtf += "?";
  }
  return rtf + "}";
}

}  // namespace

// ---- Editing ----------------------------------------------------------------------------------

std::wstring TextServices::Normalize(std::wstring_view text) const
{
  // Brings text into the stored form: NULs dropped, CRLF and lone LF each become one CR, and a
  // single-line field stops at the first break. Example: "a\r\nb\nc" becomes "a\rb\rc", or just
  // "a" when single-line; "\r\r\n" gives two breaks.
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == 0)
      continue;
    // A CR followed by LF skips the LF, so the pair counts as one break.
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
      ++i;
    if (c == L'\n')
      c = L'\r';
    // A single-line field keeps the first line of what it is given.
    if (c == L'\r' && SingleLine())
      break;
    out.push_back(c);
  }
  return out;
}

// The reverse for output: every CR gains an LF, so "a\rb" becomes "a\r\nb", one unit longer per
// break; WM_GETTEXT and WM_GETTEXTLENGTH count in this form.
std::wstring TextServices::WithCrLf(std::wstring_view text) const
{
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    out.push_back(c);
    if (c == L'\r')
      out.push_back(L'\n');
  }
  return out;
}

bool TextServices::ReplaceSelection(std::wstring text, EditKind kind, bool undoable, bool applyLimit)
{
  // SelectionStart and SelectionEnd are passed in that order whichever end holds the caret.
  return ReplaceRange(m_document.SelectionStart(), m_document.SelectionEnd(), std::move(text), kind, undoable,
                      applyLimit);
}

bool TextServices::ReplaceRange(LONG start, LONG end, std::wstring text, EditKind kind, bool undoable, bool applyLimit)
{
  text = Normalize(text);
  if (applyLimit && !text.empty()) {
    // Room left under m_maxLength counts the characters being removed. Example: limit 10, length
    // 8, replacing 2 with 6 gives room 4, so the text is cut to 4 and EN_MAXTEXT is queued. long
    // long keeps the sum from overflowing, and a field already over a lowered limit gives negative
    // room, clamped to 0.
    long long room = static_cast<long long>(m_maxLength) - (m_document.Length() - (end - start));
    if (room < static_cast<long long>(text.size())) {
      text.resize(static_cast<size_t>(std::max<long long>(0, room)));
      Notify(EN_MAXTEXT);
      // Nothing fits and nothing is removed, so the document is left untouched; a non-empty range
      // with nothing fitting is still deleted.
      if (text.empty() && start == end)
        return false;
    }
  }
  bool changed = m_document.Replace(start, end, text, kind, undoable);
  // The line-end preference and the Up/Down x are reset after every attempt, changed or not, and
  // the view follows the caret either way.
  m_caretAtLineEnd = false;
  m_targetX = -1;
  if (changed)
    AfterTextChange();
  ScrollToCaret();
  return changed;
}

void TextServices::SetWholeText(std::wstring_view text)
{
  // The whole text goes in without undo, the caret moves to 0 and the modified flag is cleared.
  bool changed = m_document.Replace(0, m_document.Length(), Normalize(text), EditKind::Other, false);
  m_document.Select(0, 0);
  m_document.SetModified(false);
  m_caretAtLineEnd = false;
  m_targetX = -1;
  if (changed)
    AfterTextChange();
  // Layout is brought up to date before scrolling to the top, also when the text did not change.
  EnsureLayout();
  ScrollTo(0, 0);
}

void TextServices::AfterTextChange()
{
  // The layout is rebuilt at once, then m_textChanged records the change and NotifyChange queues
  // its notification.
  Relayout();
  EnsureLayout();
  m_textChanged = true;
  NotifyChange();
}

void TextServices::MoveSelection(LONG anchor, LONG caret, bool preferEnd)
{
  // A bare caret move changes no highlight, so the field is repainted only when an old or new
  // selection is non-empty.
  if (m_document.HasSelection() || anchor != caret)
    Invalidate();
  // Breaking the undo group makes typing after a move start a new undo step.
  m_document.BreakUndoGroup();
  m_document.Select(anchor, caret);
  // The line-end preference only holds for an empty selection at a caret placed with preferEnd.
  m_caretAtLineEnd = preferEnd && !m_document.HasSelection();
  ScrollToCaret();
}

bool TextServices::Copy()
{
  // A password field never lets its text onto the clipboard; copies are in CRLF form.
  if (!m_document.HasSelection() || Password())
    return false;
  return PutOnClipboard(WithCrLf(m_document.SelectedText()));
}

bool TextServices::Cut()
{
  if (ReadOnly() || !m_document.HasSelection() || Password())
    return false;
  // Text is deleted only after the clipboard has taken it. The deletion is undoable and skips the
  // limit, since removing text cannot exceed it.
  if (!Copy())
    return false;
  ReplaceSelection(std::wstring(), EditKind::Other, true, false);
  return true;
}

bool TextServices::Paste()
{
  std::wstring text;
  if (ReadOnly() || !TextFromClipboard(&text))
    return false;
  // Breaking the group before and after makes the paste an undo step of its own, never merged with
  // typing; the limit may shorten the pasted text.
  m_document.BreakUndoGroup();
  bool changed = ReplaceSelection(text, EditKind::Other, true, true);
  m_document.BreakUndoGroup();
  return changed;
}

bool TextServices::Clear()
{
  if (ReadOnly() || !m_document.HasSelection())
    return false;
  return ReplaceSelection(std::wstring(), EditKind::Other, true, false);
}

bool TextServices::Undo()
{
  // A read-only field refuses undo; a successful undo is treated as a text change.
  if (ReadOnly() || !m_document.Undo())
    return false;
  m_caretAtLineEnd = false;
  m_targetX = -1;
  AfterTextChange();
  ScrollToCaret();
  return true;
}

bool TextServices::Redo()
{
  if (ReadOnly() || !m_document.Redo())
    return false;
  m_caretAtLineEnd = false;
  m_targetX = -1;
  AfterTextChange();
  ScrollToCaret();
  return true;
}

// ---- Text and selection messages --------------------------------------------------------------

bool TextServices::HandleTextMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result)
{
  const std::wstring& text = m_document.Text();
  switch (msg) {
  case WM_SETTEXT:
    // A null lParam empties the field.
    SetWholeText(lparam != 0 ? std::wstring_view(reinterpret_cast<LPCWSTR>(lparam)) : std::wstring_view());
    *result = TRUE;
    return true;
  // wParam is the buffer size in characters including the terminator; the result counts characters
  // copied, without the terminator, in CRLF form.
  case WM_GETTEXT:
    *result = CopyOut(WithCrLf(text), reinterpret_cast<LPWSTR>(lparam), wparam);
    return true;
  case WM_GETTEXTLENGTH:
    *result = static_cast<LRESULT>(WithCrLf(text).size());
    return true;
  // request->cb is in bytes: wide text gets cb / sizeof(wchar_t) units, other code pages get
  // converted bytes cut to cb - 1. A null request or buffer leaves the result as the caller set
  // it.
  case EM_GETTEXTEX: {
    auto* request = reinterpret_cast<GETTEXTEX*>(wparam);
    if (request == nullptr || lparam == 0)
      return true;
    std::wstring wanted = (request->flags & GT_SELECTION) ? m_document.SelectedText() : text;
    if (request->flags & GT_USECRLF)
      wanted = WithCrLf(wanted);
    if (request->codepage == kWideCodePage)
      *result = CopyOut(wanted, reinterpret_cast<LPWSTR>(lparam), request->cb / sizeof(wchar_t));
    else
      *result = CopyOut(ToCodePage(wanted, request->codepage), reinterpret_cast<char*>(lparam), request->cb);
    return true;
  }
  case EM_GETTEXTLENGTHEX: {
    auto* request = reinterpret_cast<GETTEXTLENGTHEX*>(wparam);
    // Asking for characters and bytes at once is answered with E_INVALIDARG as the result.
    if (request == nullptr || ((request->flags & GTL_NUMCHARS) && (request->flags & GTL_NUMBYTES))) {
      *result = E_INVALIDARG;
      return true;
    }
    std::wstring counted = (request->flags & GTL_USECRLF) ? WithCrLf(text) : text;
    // Example: "a\rb" with GTL_USECRLF gives 4 characters, and 8 bytes when GTL_NUMBYTES asks for
    // the wide code page.
    if (!(request->flags & GTL_NUMBYTES))
      *result = static_cast<LRESULT>(counted.size());
    else if (request->codepage == kWideCodePage)
      *result = static_cast<LRESULT>(counted.size() * sizeof(wchar_t));
    else
      *result = static_cast<LRESULT>(ToCodePage(counted, request->codepage).size());
    return true;
  }
  case EM_SETTEXTEX: {
    auto* request = reinterpret_cast<SETTEXTEX*>(wparam);
    std::wstring given;
    if (lparam != 0)
      given = request != nullptr && request->codepage != kWideCodePage
                  ? FromCodePage(reinterpret_cast<const char*>(lparam), std::strlen(reinterpret_cast<const char*>(lparam)),
                                 request->codepage)
                  : std::wstring(reinterpret_cast<LPCWSTR>(lparam));
    // ST_SELECTION replaces the selection, undoable only with ST_KEEPUNDO, under the limit;
    // ST_KEEPUNDO alone selects everything and replaces it undoably without the limit; otherwise
    // SetWholeText replaces everything without undo and clears the modified flag.
    if (request != nullptr && (request->flags & ST_SELECTION)) {
      ReplaceSelection(given, EditKind::Other, (request->flags & ST_KEEPUNDO) != 0, true);
    } else if (request != nullptr && (request->flags & ST_KEEPUNDO)) {
      m_document.Select(0, m_document.Length());
      ReplaceSelection(given, EditKind::Other, true, false);
    } else {
      SetWholeText(given);
    }
    *result = 1;
    return true;
  }
  case EM_GETTEXTRANGE: {
    auto* range = reinterpret_cast<TEXTRANGEW*>(lparam);
    if (range == nullptr || range->lpstrText == nullptr)
      return true;
    LONG from = std::clamp<LONG>(range->chrg.cpMin, 0, m_document.Length());
    // cpMax below 0 reaches the end, and a reversed range shrinks to empty. Example: length 10 and
    // {3, -1} copy 7 characters. The copy is in the stored CR form, so positions match the
    // document's.
    LONG to = range->chrg.cpMax < 0 ? m_document.Length() : std::clamp<LONG>(range->chrg.cpMax, 0, m_document.Length());
    if (to < from)
      to = from;
    // The caller's buffer holds the range and a terminator.
    std::copy_n(text.data() + from, to - from, range->lpstrText);
    range->lpstrText[to - from] = 0;
    *result = to - from;
    return true;
  }
  case EM_GETSELTEXT: {
    auto* buffer = reinterpret_cast<LPWSTR>(lparam);
    if (buffer == nullptr)
      return true;
    std::wstring selected = m_document.SelectedText();
    // No capacity is passed, so the caller's buffer must hold the selection and a terminator; the
    // text is in CR form.
    std::copy(selected.begin(), selected.end(), buffer);
    buffer[selected.size()] = 0;
    *result = static_cast<LRESULT>(selected.size());
    return true;
  }
  case EM_REPLACESEL:
    // A non-zero wParam makes the replacement undoable; the limit applies.
    ReplaceSelection(lparam != 0 ? std::wstring(reinterpret_cast<LPCWSTR>(lparam)) : std::wstring(), EditKind::Other,
                     wparam != 0, true);
    return true;
  case EM_GETSEL: {
    LONG start = m_document.SelectionStart(), end = m_document.SelectionEnd();
    // Both full 32-bit positions are written; the packed result needs both to fit in 16 bits.
    // Example: 3..70000 returns -1 while the DWORDs still hold 3 and 70000.
    if (wparam != 0)
      *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
    if (lparam != 0)
      *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
    *result = start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(start, end);
    return true;
  }
  case EM_SETSEL:
  case EM_EXSETSEL: {
    LONG start, end;
    if (msg == EM_SETSEL) {
      start = static_cast<LONG>(wparam);
      end = static_cast<LONG>(lparam);
    } else {
      auto* range = reinterpret_cast<CHARRANGE*>(lparam);
      if (range == nullptr)
        return true;
      start = range->cpMin;
      end = range->cpMax;
    }
    // -1 as the start only deselects; -1 as the end (with 0 as the start) selects everything.
    if (start < 0)
      MoveSelection(m_document.Caret(), m_document.Caret());
    else
      MoveSelection(start, end < 0 ? m_document.Length() : end);
    // Reset so the next Up or Down takes its x from the new caret.
    m_targetX = -1;
    *result = m_document.SelectionEnd();
    return true;
  }
  case EM_EXGETSEL:
    if (auto* range = reinterpret_cast<CHARRANGE*>(lparam))
      *range = CHARRANGE{m_document.SelectionStart(), m_document.SelectionEnd()};
    return true;
  case EM_SELECTIONTYPE: {
    LONG length = m_document.SelectionEnd() - m_document.SelectionStart();
    *result = length == 0 ? SEL_EMPTY : length == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR;
    return true;
  }
  // Cut, copy, paste and clear leave the result as it was.
  case WM_CUT: Cut(); return true;
  case WM_COPY: Copy(); return true;
  case WM_PASTE:
  case EM_PASTESPECIAL: Paste(); return true;
  case WM_CLEAR: Clear(); return true;
  case WM_UNDO:
  case EM_UNDO: *result = Undo(); return true;
  case EM_REDO: *result = Redo(); return true;
  // A read-only field reports nothing to undo or redo, matching Undo and Redo refusing there.
  case EM_CANUNDO: *result = !ReadOnly() && m_document.CanUndo(); return true;
  case EM_CANREDO: *result = !ReadOnly() && m_document.CanRedo(); return true;
  case EM_CANPASTE:
    *result = !ReadOnly() && (wparam == 0 || wparam == CF_UNICODETEXT || wparam == CF_TEXT || wparam == CF_OEMTEXT) &&
              (IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT));
    return true;
  case EM_EMPTYUNDOBUFFER: m_document.ClearUndo(); return true;
  case EM_SETUNDOLIMIT:
    // The limit is capped at INT_MAX, and the result reports the limit the document actually kept.
    m_document.SetUndoLimit(static_cast<int>(std::min<WPARAM>(wparam, 0x7FFFFFFF)));
    *result = m_document.UndoLimit();
    return true;
  case EM_STOPGROUPTYPING: m_document.BreakUndoGroup(); return true;
  case EM_GETMODIFY: *result = m_document.Modified(); return true;
  case EM_SETMODIFY: m_document.SetModified(wparam != 0); return true;
  case EM_SETREADONLY:
    m_properties = wparam ? (m_properties | TXTBIT_READONLY) : (m_properties & ~static_cast<DWORD>(TXTBIT_READONLY));
    *result = TRUE;
    return true;
  case EM_SETEVENTMASK:
    *result = m_eventMask;
    m_eventMask = static_cast<DWORD>(lparam);
    return true;
  case EM_GETEVENTMASK: *result = m_eventMask; return true;
  case EM_EXLIMITTEXT:
  case EM_LIMITTEXT: {
    // EM_EXLIMITTEXT takes the limit from lParam, EM_LIMITTEXT from wParam. Zero or less restores
    // kDefaultLimit; larger values are capped at 0x7FFFFFFF. Text already longer is not cut.
    LPARAM limit = msg == EM_EXLIMITTEXT ? lparam : static_cast<LPARAM>(wparam);
    m_maxLength = limit <= 0 ? kDefaultLimit : static_cast<DWORD>(std::min<LPARAM>(limit, 0x7FFFFFFF));
    return true;
  }
  case EM_GETLIMITTEXT: *result = m_maxLength; return true;
  case EM_SETPASSWORDCHAR:
    // A zero character also clears TXTBIT_USEPASSWORD; the layout is rebuilt because ShownText
    // changes.
    m_passwordChar = static_cast<wchar_t>(wparam);
    m_properties = wparam ? (m_properties | TXTBIT_USEPASSWORD) : (m_properties & ~static_cast<DWORD>(TXTBIT_USEPASSWORD));
    Relayout();
    return true;
  case EM_GETPASSWORDCHAR: *result = Password() ? m_passwordChar : 0; return true;
  case EM_HIDESELECTION:
    // This flag hides the highlight whatever the focus; TxDraw checks it first.
    m_hideSelection = wparam != 0;
    Invalidate();
    return true;
  case EM_SETOPTIONS: {
    DWORD options = static_cast<DWORD>(lparam);
    // The four ECO flags are rebuilt from the property bits, combined with the options by the
    // operation, then written back; an unknown operation leaves them as they were. ECO_NOHIDESEL
    // is the inverse of TXTBIT_HIDESELECTION. The result echoes the combined value, including bits
    // with no property here.
    DWORD current = (ReadOnly() ? ECO_READONLY : 0) | ((m_properties & TXTBIT_AUTOWORDSEL) ? ECO_AUTOWORDSELECTION : 0) |
                    ((m_properties & TXTBIT_HIDESELECTION) ? 0 : ECO_NOHIDESEL) |
                    ((m_properties & TXTBIT_SAVESELECTION) ? ECO_SAVESEL : 0);
    switch (wparam) {
    case ECOOP_SET: current = options; break;
    case ECOOP_OR: current |= options; break;
    case ECOOP_AND: current &= options; break;
    case ECOOP_XOR: current ^= options; break;
    }
    auto set = [this](DWORD bit, bool on) { m_properties = on ? (m_properties | bit) : (m_properties & ~bit); };
    set(TXTBIT_READONLY, current & ECO_READONLY);
    set(TXTBIT_AUTOWORDSEL, current & ECO_AUTOWORDSELECTION);
    set(TXTBIT_HIDESELECTION, !(current & ECO_NOHIDESEL));
    set(TXTBIT_SAVESELECTION, current & ECO_SAVESEL);
    Invalidate();
    *result = current;
    return true;
  }
  case EM_GETOPTIONS:
    *result = (ReadOnly() ? ECO_READONLY : 0) | ((m_properties & TXTBIT_AUTOWORDSEL) ? ECO_AUTOWORDSELECTION : 0) |
              ((m_properties & TXTBIT_HIDESELECTION) ? 0 : ECO_NOHIDESEL) |
              ((m_properties & TXTBIT_SAVESELECTION) ? ECO_SAVESEL : 0);
    return true;
  case EM_GETOLEINTERFACE:
    // No OLE interface is offered; the out pointer is set to null.
    if (lparam != 0)
      *reinterpret_cast<void**>(lparam) = nullptr;
    return true;
  case EM_SETTEXTMODE:
    // Only plain text is kept here; switching is allowed on an empty field, as in rich edit.
    if (m_document.Length() != 0 || (wparam & TM_RICHTEXT)) {
      *result = E_FAIL;
      return true;
    }
    m_textMode = static_cast<DWORD>(wparam);
    return true;
  case EM_GETTEXTMODE: *result = m_textMode; return true;
  // The URL detection flag is stored and reported back.
  case EM_AUTOURLDETECT: m_autoUrlDetect = wparam != 0; return true;
  case EM_GETAUTOURLDETECT: *result = m_autoUrlDetect; return true;
  case EM_SETLANGOPTIONS:
    m_langOptions = static_cast<DWORD>(lparam);
    *result = 1;
    return true;
  case EM_GETLANGOPTIONS: *result = m_langOptions; return true;
  }
  return false;
}

// ---- Format messages --------------------------------------------------------------------------

bool TextServices::HandleFormatMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result)
{
  switch (msg) {
  // Only bits present in both the mask and the effects set are replaced, since these CFM_ and CFE_
  // bits share values. Example: mask CFM_BOLD with no effects clears bold and keeps italic.
  case EM_SETCHARFORMAT: {
    // One format for the whole field: any SCF_ choice changes all of the text.
    const auto* format = reinterpret_cast<const CHARFORMATW*>(lparam);
    if (format == nullptr || (format->cbSize != sizeof(CHARFORMATW) && format->cbSize != sizeof(CHARFORMAT2W)))
      return true;
    CHARFORMAT2W& cf = m_charFormat;
    const DWORD mask = format->dwMask;
    const DWORD effects = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
    cf.dwEffects = (cf.dwEffects & ~(mask & effects)) | (format->dwEffects & mask & effects);
    if (mask & CFM_COLOR) {
      cf.dwEffects = (cf.dwEffects & ~static_cast<DWORD>(CFE_AUTOCOLOR)) | (format->dwEffects & CFE_AUTOCOLOR);
      cf.crTextColor = format->crTextColor;
    }
    // A size is taken only when positive and is capped at yHeightCharPtsMost points, in twips.
    if ((mask & CFM_SIZE) && format->yHeight > 0)
      cf.yHeight = std::min<LONG>(format->yHeight, yHeightCharPtsMost * 20);
    if (mask & CFM_OFFSET)
      cf.yOffset = format->yOffset;
    if (mask & CFM_CHARSET)
      cf.bCharSet = format->bCharSet;
    if (mask & CFM_FACE) {
      // Face names are cut to LF_FACESIZE - 1 characters and always terminated.
      std::wcsncpy(cf.szFaceName, format->szFaceName, LF_FACESIZE - 1);
      cf.szFaceName[LF_FACESIZE - 1] = 0;
      cf.bPitchAndFamily = format->bPitchAndFamily;
    }
    // CHARFORMAT2 fields are read only when the caller's structure is that size.
    if (format->cbSize == sizeof(CHARFORMAT2W)) {
      const auto* cf2 = static_cast<const CHARFORMAT2W*>(format);
      if (mask & CFM_WEIGHT)
        cf.wWeight = cf2->wWeight;
      if (mask & CFM_BACKCOLOR) {
        cf.crBackColor = cf2->crBackColor;
        cf.dwEffects = (cf.dwEffects & ~static_cast<DWORD>(CFE_AUTOBACKCOLOR)) | (cf2->dwEffects & CFE_AUTOBACKCOLOR);
      }
      if (mask & CFM_LCID)
        cf.lcid = cf2->lcid;
      if (mask & CFM_SPACING)
        cf.sSpacing = cf2->sSpacing;
      if (mask & CFM_KERNING)
        cf.wKerning = cf2->wKerning;
      if (mask & CFM_UNDERLINETYPE)
        cf.bUnderlineType = cf2->bUnderlineType;
    }
    // dwMask gathers every field ever set.
    cf.dwMask |= mask;
    // Fonts are rebuilt from the new format, then the current scroll position is applied again
    // with the new metrics.
    RebuildFont();
    ScrollTo(m_scrollX, m_scrollY);
    // The whole field changes in every case, but the host is told only when neither SCF_SELECTION
    // nor SCF_WORD is given.
    if (HostAlive() && !(wparam & (SCF_SELECTION | SCF_WORD)))
      m_host->OnTxCharFormatChange(&m_charFormat);
    *result = 1;
    return true;
  }
  case EM_GETCHARFORMAT: {
    auto* format = reinterpret_cast<CHARFORMATW*>(lparam);
    if (format == nullptr)
      return true;
    // The copy depends on cbSize; an unknown size leaves the structure and the result untouched.
    // The smaller structure takes only its leading part.
    if (format->cbSize == sizeof(CHARFORMAT2W)) {
      *static_cast<CHARFORMAT2W*>(format) = m_charFormat;
    } else if (format->cbSize == sizeof(CHARFORMATW)) {
      *format = m_charFormat;
      format->cbSize = sizeof(CHARFORMATW);
      format->dwMask &= CFM_ALL;
    } else {
      return true;
    }
    // With one format for the whole field, every basic field is reported valid.
    format->dwMask |= CFM_ALL;
    *result = format->dwMask;
    return true;
  }
  case EM_SETPARAFORMAT: {
    const auto* format = reinterpret_cast<const PARAFORMAT*>(lparam);
    if (format == nullptr || (format->cbSize != sizeof(PARAFORMAT) && format->cbSize != sizeof(PARAFORMAT2)))
      return true;
    PARAFORMAT2& pf = m_paraFormat;
    // Alignment is taken only between PFA_LEFT and PFA_JUSTIFY. The tab count is clamped to
    // 0..MAX_TAB_STOPS and only that many stops are copied.
    if ((format->dwMask & PFM_ALIGNMENT) && format->wAlignment >= PFA_LEFT && format->wAlignment <= PFA_JUSTIFY)
      pf.wAlignment = format->wAlignment;
    if (format->dwMask & PFM_TABSTOPS) {
      pf.cTabCount = static_cast<SHORT>(std::clamp<int>(format->cTabCount, 0, MAX_TAB_STOPS));
      std::copy_n(format->rgxTabs, pf.cTabCount, pf.rgxTabs);
    }
    if (format->dwMask & PFM_STARTINDENT)
      pf.dxStartIndent = format->dxStartIndent;
    if (format->dwMask & PFM_RIGHTINDENT)
      pf.dxRightIndent = format->dxRightIndent;
    if (format->dwMask & PFM_OFFSET)
      pf.dxOffset = format->dxOffset;
    pf.dwMask |= format->dwMask;
    RebuildFont();
    ScrollTo(m_scrollX, m_scrollY);
    // Unlike character formats, the host hears of every paragraph change while alive.
    if (HostAlive())
      m_host->OnTxParaFormatChange(&m_paraFormat);
    *result = TRUE;
    return true;
  }
  case EM_GETPARAFORMAT: {
    auto* format = reinterpret_cast<PARAFORMAT*>(lparam);
    if (format == nullptr)
      return true;
    if (format->cbSize == sizeof(PARAFORMAT2)) {
      *static_cast<PARAFORMAT2*>(format) = m_paraFormat;
    } else if (format->cbSize == sizeof(PARAFORMAT)) {
      *format = m_paraFormat;
      format->cbSize = sizeof(PARAFORMAT);
    } else {
      return true;
    }
    format->dwMask |= PFM_ALIGNMENT | PFM_TABSTOPS;
    *result = format->dwMask;
    return true;
  }
  case EM_SETBKGNDCOLOR:
    *result = m_useSystemBackground && HostAlive() ? m_host->TxGetSysColor(COLOR_WINDOW) : m_background;
    m_useSystemBackground = wparam != 0;
    m_background = static_cast<COLORREF>(lparam);
    Invalidate();
    return true;
  case WM_SETFONT: {
    LOGFONTW lf{};
    if (wparam == 0 || GetObjectW(reinterpret_cast<HGDIOBJ>(wparam), sizeof lf, &lf) == 0)
      return true;
    CHARFORMAT2W& cf = m_charFormat;
    // Pixel height becomes twips: pixels * 1440 / dpi. Example: lfHeight -16 at 96 dpi gives 240
    // twips. A positive height is taken as it is, at least 1.
    cf.yHeight = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : std::max<LONG>(lf.lfHeight, 1), 1440, Dpi());
    // Weight 0 means normal; bold is set from FW_BOLD up.
    cf.wWeight = static_cast<WORD>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight);
    cf.dwEffects &= ~static_cast<DWORD>(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
    cf.dwEffects |= (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                    (lf.lfUnderline ? CFE_UNDERLINE : 0) | (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
    cf.bCharSet = lf.lfCharSet;
    cf.bPitchAndFamily = lf.lfPitchAndFamily;
    std::wcsncpy(cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    cf.dwMask |= CFM_ALL | CFM_WEIGHT;
    RebuildFont();
    ScrollTo(m_scrollX, m_scrollY);
    return true;
  }
  case EM_SETZOOM: {
    int numerator = static_cast<int>(wparam), denominator = static_cast<int>(lparam);
    bool off = numerator == 0 && denominator == 0;
    // Off is 0/0; otherwise the ratio must lie from 1/64 to 64 inclusive, so 1/64 passes and 1/65
    // fails. 64LL keeps the products from overflowing int.
    bool valid = off || (numerator > 0 && denominator > 0 && numerator * 64LL >= denominator &&
                         numerator <= 64LL * denominator);
    if (valid) {
      m_zoomNumerator = numerator;
      m_zoomDenominator = denominator;
      RebuildFont();
      ScrollToCaret();
    }
    *result = valid;
    return true;
  }
  case EM_GETZOOM:
    if (wparam != 0)
      *reinterpret_cast<int*>(wparam) = m_zoomNumerator;
    if (lparam != 0)
      *reinterpret_cast<int*>(lparam) = m_zoomDenominator;
    *result = TRUE;
    return true;
  case EM_SETTARGETDEVICE:
    // Only a line width of 1 turns wrapping off; any other width turns it back on, and the device
    // context is not used.
    m_noWrap = lparam == 1;
    Relayout();
    EnsureLayout();
    ScrollTo(m_scrollX, m_scrollY);
    *result = TRUE;
    return true;
  }
  return false;
}

// ---- Line and position messages ---------------------------------------------------------------

bool TextServices::HandleLineMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result)
{
  // The layout is brought up to date first, so every case below sees lines matching the text. The
  // caret's line honours m_caretAtLineEnd, so a caret at a wrap point counts on the line it is
  // shown on.
  EnsureLayout();
  const int caretLine = m_lines.LineOf(m_document.Caret(), m_caretAtLineEnd);
  // A negative position means the caret's line; one past the end is clamped to the text length.
  auto lineOfChar = [&](LONG cp) { return cp < 0 ? caretLine : m_lines.LineOf(std::min(cp, m_document.Length())); };
  switch (msg) {
  case EM_GETLINECOUNT: *result = m_lines.Count(); return true;
  case EM_LINEINDEX: {
    // Through INT_PTR a wParam of -1 stays negative and means the caret's line; a line past the
    // last gives -1.
    LONG line = static_cast<LONG>(static_cast<INT_PTR>(wparam));
    if (line < 0)
      line = caretLine;
    *result = line < m_lines.Count() ? m_lines[line].start : -1;
    return true;
  }
  case EM_LINELENGTH: {
    const TextLine& line = m_lines[lineOfChar(static_cast<LONG>(static_cast<INT_PTR>(wparam)))];
    *result = line.end - line.start;
    return true;
  }
  case EM_GETLINE: {
    LONG index = static_cast<LONG>(wparam);
    auto* buffer = reinterpret_cast<LPWSTR>(lparam);
    if (buffer == nullptr || index < 0 || index >= m_lines.Count())
      return true;
    // The first word of the buffer holds its size in characters; the line is not terminated.
    WORD capacity;
    std::memcpy(&capacity, buffer, sizeof capacity);
    const TextLine& line = m_lines[index];
    // The copy runs to line.next, so it includes the break. Example: capacity 3 and a line
    // "hello\r" copy "hel" and return 3. An invalid index leaves the result untouched.
    LONG count = std::min<LONG>(capacity, line.next - line.start);
    std::copy_n(m_document.Text().data() + line.start, count, buffer);
    *result = count;
    return true;
  }
  case EM_LINEFROMCHAR: *result = lineOfChar(static_cast<LONG>(static_cast<INT_PTR>(wparam))); return true;
  case EM_EXLINEFROMCHAR: *result = lineOfChar(static_cast<LONG>(lparam)); return true;
  case EM_POSFROMCHAR: {
    // The rich-edit form passes a POINTL to fill; the edit form passes the position and gets the
    // point packed into the result.
    bool pointerForm = wparam >= 0x10000;
    LONG cp = static_cast<LONG>(pointerForm ? lparam : static_cast<LPARAM>(wparam));
    if (cp < 0 || cp > m_document.Length()) {
      *result = -1;
      return true;
    }
    POINT at = CaretPoint(cp, false);
    if (pointerForm)
      *reinterpret_cast<POINTL*>(wparam) = POINTL{at.x, at.y};
    else
      *result = MAKELRESULT(at.x, at.y);
    return true;
  }
  case EM_CHARFROMPOS: {
    // Rich edit takes the point as a POINTL, never packed into lParam as the edit control does.
    const auto* given = reinterpret_cast<const POINTL*>(lparam);
    *result = given != nullptr ? PositionFromPoint(POINT{given->x, given->y}, nullptr) : -1;
    return true;
  }
  case EM_LINESCROLL:
    // Columns count average character widths and lines count line heights: wParam 2 with
    // characters 7 pixels wide scrolls 14 pixels right.
    ScrollTo(m_scrollX + static_cast<int>(static_cast<INT_PTR>(wparam)) * m_font.AverageWidth(),
             m_scrollY + static_cast<int>(lparam) * m_font.LineHeight());
    *result = TRUE;
    return true;
  case EM_SCROLL: {
    int before = m_scrollY;
    OnScroll(WM_VSCROLL, wparam);
    *result = MAKELRESULT((m_scrollY - before) / m_font.LineHeight(), TRUE);
    return true;
  }
  case EM_SCROLLCARET: ScrollToCaret(); return true;
  // A partly hidden top line counts as the first visible one.
  case EM_GETFIRSTVISIBLELINE: *result = m_scrollY / m_font.LineHeight(); return true;
  case EM_GETSCROLLPOS:
    if (auto* pt = reinterpret_cast<POINT*>(lparam))
      *pt = POINT{m_scrollX, m_scrollY};
    *result = 1;
    return true;
  case EM_SETSCROLLPOS:
    if (const auto* pt = reinterpret_cast<const POINT*>(lparam))
      ScrollTo(pt->x, pt->y);
    *result = 1;
    return true;
  case EM_GETRECT:
    if (auto* rect = reinterpret_cast<RECT*>(lparam))
      *rect = m_view;
    return true;
  case EM_SHOWSCROLLBAR:
    // Forwarded only while the host is alive.
    if (HostAlive())
      m_host->TxShowScrollBar(static_cast<INT>(wparam), lparam != 0);
    return true;
  case EM_REQUESTRESIZE:
    // Forgets the height last asked for, setting it back to its starting value, before asking
    // again.
    m_requestedHeight = -1;
    RequestResizeIfNeeded();
    return true;
  }
  return false;
}

// ---- Streams ----------------------------------------------------------------------------------

bool TextServices::HandleStreamMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result)
{
  if (msg != EM_STREAMIN && msg != EM_STREAMOUT)
    return false;
  auto* stream = reinterpret_cast<EDITSTREAM*>(lparam);
  if (stream == nullptr || stream->pfnCallback == nullptr)
    return true;
  const DWORD format = static_cast<DWORD>(wparam) & 0xFFFF;
  // The low word holds the format flags; the high word holds the code page only with
  // SF_USECODEPAGE, else CP_ACP is used.
  const UINT codePage = (format & SF_USECODEPAGE) ? HIWORD(wparam) : CP_ACP;
  const bool selection = (format & SFF_SELECTION) != 0;
  const DWORD kind = format & (SF_TEXT | SF_RTF | SF_TEXTIZED);
  // Cleared first, so the caller sees 0 after a clean run.
  stream->dwError = 0;
  if (msg == EM_STREAMIN) {
    // Only text comes in: a field without rich formatting has nothing to read RTF into.
    if (kind != SF_TEXT) {
      stream->dwError = static_cast<DWORD>(E_NOTIMPL);
      return true;
    }
    std::string bytes;
    char chunk[4096];
    // Reads 4096-byte chunks until the callback returns none. A callback error or the size cap
    // ends the read with the text unchanged; a count larger than the chunk is clamped to it.
    for (;;) {
      LONG got = 0;
      DWORD error = stream->pfnCallback(stream->dwCookie, reinterpret_cast<LPBYTE>(chunk), sizeof chunk, &got);
      if (error != 0) {
        stream->dwError = error;
        return true;
      }
      if (got <= 0)
        break;
      bytes.append(chunk, static_cast<size_t>(std::min<LONG>(got, sizeof chunk)));
      if (static_cast<LONG>(bytes.size()) > kStreamLimit) {
        stream->dwError = static_cast<DWORD>(E_OUTOFMEMORY);
        return true;
      }
    }
    // SF_UNICODE reads the bytes as wchar_t, dropping an odd trailing byte; other text goes
    // through the code page. Breaks are normalized when stored.
    std::wstring text = (format & SF_UNICODE)
                            ? std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t))
                            : FromCodePage(bytes.data(), bytes.size(), codePage);
    // A selection read is undoable and limited; a whole-text read replaces everything without the
    // limit. The result counts characters before normalization.
    if (selection)
      ReplaceSelection(text, EditKind::Other, true, true);
    else
      SetWholeText(text);
    *result = static_cast<LRESULT>(text.size());
    return true;
  }
  // Plain output is in CRLF form; RTF is built from the CR form, where each CR becomes \par.
  std::wstring text = WithCrLf(selection ? m_document.SelectedText() : m_document.Text());
  std::string bytes;
  if (kind == SF_RTF)
    bytes = RtfOf(selection ? m_document.SelectedText() : m_document.Text(), m_charFormat);
  else if (format & SF_UNICODE)
    bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  else
    bytes = ToCodePage(text, codePage);
  size_t written = 0;
  // Writes in pieces of at most 4096 bytes, stopping at an error or a callback that takes nothing.
  while (written < bytes.size()) {
    LONG piece = static_cast<LONG>(std::min<size_t>(bytes.size() - written, 4096));
    LONG taken = 0;
    DWORD error = stream->pfnCallback(stream->dwCookie,
                                      reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data() + written)), piece, &taken);
    if (error != 0 || taken <= 0) {
      stream->dwError = error;
      break;
    }
    written += static_cast<size_t>(std::min(taken, piece));
  }
  *result = static_cast<LRESULT>(kind == SF_RTF ? written : (format & SF_UNICODE) ? written / sizeof(wchar_t) : text.size());
  return true;
}

}  // namespace w32
