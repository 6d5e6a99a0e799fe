// Text services: the keyboard and the mouse.
//
// Keys: arrows move the caret (Ctrl: by words), Home and End to the line's ends (Ctrl: the text's),
// Page Up and Page Down by a view of lines; Shift extends the selection instead of moving it.
// Ctrl+A selects everything; Ctrl+C / Ctrl+Insert copy, Ctrl+X / Shift+Delete cut, Ctrl+V /
// Shift+Insert paste, Ctrl+Z undoes and Ctrl+Y redoes. Characters arrive as WM_CHAR; Backspace
// comes as the character 8, Ctrl+Backspace and Ctrl+Delete remove words.
#include <algorithm>

#include "platform/base/cursor.h"
#include "platform/textservices/text_services.h"
#include "platform/user/input.h"

namespace w32 {

namespace {

bool KeyDown(int key)
{
  // GetKeyState sets the high bit of its SHORT result while the key is down, so a negative value
  // means pressed.
  return GetKeyState(key) < 0;
}

}  // namespace

// Returns true when the key was handled here and false to leave it to the caller. Navigation and
// editing keys are tried first, then the Ctrl letter shortcuts.
bool TextServices::OnKeyDown(WPARAM key)
{
  const bool control = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  // Every Alt combination is left to the caller, before any other key is looked at.
  if (KeyDown(VK_MENU))
    return false;
  const std::wstring& text = m_document.Text();
  const LONG caret = m_document.Caret();
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT:
  case VK_UP:
  case VK_DOWN:
  case VK_HOME:
  case VK_END:
  case VK_PRIOR:
  case VK_NEXT:
    MoveCaretBy(key, control, shift);
    return true;
  case VK_DELETE:
    // Shift+Delete alone cuts; Ctrl+Shift+Delete goes on to delete the next word instead.
    if (shift && !control) {
      Cut();
      return true;
    }
    // In read-only text the key still counts as handled, but nothing is removed.
    if (ReadOnly())
      return true;
    if (m_document.HasSelection()) {
      ReplaceSelection(std::wstring(), EditKind::Delete, true, false);
    } else {
      // Without Ctrl the range is one code unit, capped at Length, so at the end of the text to
      // equals caret.
      LONG to = control ? NextWordStart(text, caret) : std::min(caret + 1, m_document.Length());
      // Skips the empty edit that would come from Delete at the end of the text.
      if (to > caret)
        ReplaceRange(caret, to, std::wstring(), control ? EditKind::Other : EditKind::Delete, true, false);
    }
    return true;
  case VK_BACK:
    // Plain Backspace arrives as a character; Ctrl+Backspace produces none.
    if (!control)
      return false;
    // Ctrl+Backspace deletes the selection if there is one, otherwise back to the previous word
    // start.
    if (!ReadOnly()) {
      if (m_document.HasSelection())
        ReplaceSelection(std::wstring(), EditKind::Other, true, false);
      else
        ReplaceRange(PreviousWordStart(text, caret), caret, std::wstring(), EditKind::Other, true, false);
    }
    return true;
  case VK_INSERT:
    if (control && !shift)
      Copy();
    else if (shift && !control)
      Paste();
    // True only when exactly one of Ctrl and Shift is held, the two cases that acted; plain Insert
    // and Ctrl+Shift+Insert are not handled.
    return control != shift;
  }
  if (!control)
    return false;
  switch (key) {
  case 'A':
    MoveSelection(0, m_document.Length());
    return true;
  case 'C': Copy(); return true;
  case 'X': Cut(); return true;
  case 'V': Paste(); return true;
  case 'Z':
    // Ctrl+Shift+Z redoes, like Ctrl+Y.
    shift ? Redo() : Undo();
    return true;
  case 'Y': Redo(); return true;
  }
  return false;
}

// Computes a target position for the key, then either collapses the selection there or moves only
// the caret end. m_targetX keeps the column across Up, Down, Page Up and Page Down; every other
// key resets it to -1.
void TextServices::MoveCaretBy(WPARAM key, bool control, bool extend)
{
  // The line table must be current before any line lookup below.
  EnsureLayout();
  const std::wstring& text = m_document.Text();
  const LONG caret = m_document.Caret();
  // A plain Left or Right with a selection goes to the selection's edge rather than one step from
  // the caret.
  const bool collapse = !extend && m_document.HasSelection();
  // m_caretAtLineEnd decides between two lines when the caret position both ends one line and
  // starts the next.
  const int line = m_lines.LineOf(caret, m_caretAtLineEnd);
  LONG target = caret;
  bool preferEnd = false;
  bool keepColumn = false;
  // A line's own x: the column that Up and Down keep, alignment included.
  auto columnX = [&](int l, LONG cp) { return AlignOffset(m_lines[l]) + m_lines.XOf(l, cp); };
  // The line is clamped, so Up on the first line or Down on the last stays on that line and only
  // hit-tests at the kept column.
  auto toLine = [&](int l) {
    l = std::clamp(l, 0, m_lines.Count() - 1);
    int x = m_targetX >= 0 ? m_targetX : columnX(line, caret);
    m_targetX = x;
    keepColumn = true;
    const TextLine& to = m_lines[l];
    target = m_lines.HitTest(l, x - AlignOffset(to));
    // When the hit lands on a line end that equals the next line's start, the caret is kept at the
    // end of this line, except on the last line.
    preferEnd = target == to.end && to.next == to.end && l + 1 < m_lines.Count();
  };
  // A single line has no other line to go to, so Up and Down step like Left and Right.
  if (SingleLine() && (key == VK_UP || key == VK_DOWN))
    key = key == VK_UP ? VK_LEFT : VK_RIGHT;
  switch (key) {
  case VK_LEFT:
    if (collapse && !control)
      target = m_document.SelectionStart();
    else
      target = control ? PreviousWordStart(text, caret) : std::max<LONG>(0, caret - 1);
    break;
  case VK_RIGHT:
    if (collapse && !control)
      target = m_document.SelectionEnd();
    else
      target = control ? NextWordStart(text, caret) : std::min(m_document.Length(), caret + 1);
    break;
  case VK_UP: toLine(line - 1); break;
  case VK_DOWN: toLine(line + 1); break;
  case VK_PRIOR:
  case VK_NEXT: {
    // A page is the number of whole lines in the view, at least one: a view 200 high with 16-pixel
    // lines gives 12, so the view scrolls 192 pixels and the caret moves 12 lines.
    int page = std::max(1, ViewHeight() / m_font.LineHeight());
    int delta = key == VK_PRIOR ? -page : page;
    ScrollTo(m_scrollX, m_scrollY + delta * m_font.LineHeight());
    toLine(line + delta);
    break;
  }
  case VK_HOME: target = control ? 0 : m_lines[line].start; break;
  case VK_END:
    if (control) {
      target = m_document.Length();
    } else {
      const TextLine& l = m_lines[line];
      target = l.end;
      // Same end-of-line preference as in toLine.
      preferEnd = l.next == l.end && line + 1 < m_lines.Count();
    }
    break;
  }
  if (!keepColumn)
    m_targetX = -1;
  Invalidate();
  m_document.BreakUndoGroup();
  // When extending, the anchor stays and only the caret end moves; otherwise both ends go to
  // target.
  m_document.Select(extend ? m_document.Anchor() : target, target);
  m_caretAtLineEnd = preferEnd;
  ScrollToCaret();
}

// Returns false for characters left to the caller: control characters of shortcuts, and Enter in
// single-line text.
bool TextServices::OnChar(wchar_t c)
{
  // Characters beyond the basic plane may come as two surrogate halves; they are one here.
  if (c >= 0xD800 && c <= 0xDBFF) {
    // The high half is held until its low half arrives; nothing is inserted yet.
    m_highSurrogate = c;
    return true;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) {
    // A low half with no held high half is swallowed.
    if (m_highSurrogate == 0)
      return true;
    c = static_cast<wchar_t>(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (c - 0xDC00));
  }
  // Any other character clears a held high half, so an unpaired high half is dropped.
  m_highSurrogate = 0;
  // Backspace removes the selection, or one code unit before the caret; at position 0 it does
  // nothing.
  if (c == 8) {
    if (ReadOnly())
      return true;
    LONG caret = m_document.Caret();
    if (m_document.HasSelection())
      ReplaceSelection(std::wstring(), EditKind::Backspace, true, false);
    else if (caret > 0)
      ReplaceRange(caret - 1, caret, std::wstring(), EditKind::Backspace, true, false);
    return true;
  }
  if (c == L'\r' || c == L'\n') {
    if (SingleLine())
      return false;
    // Both CR and LF insert CR.
    c = L'\r';
  } else if (c != L'\t' && (c < 0x20 || c == 0x7F)) {
    return false;  // the control characters of shortcuts
  }
  if (ReadOnly())
    return true;
  // The typed character replaces the selection, or is inserted at the caret when none is selected.
  ReplaceSelection(std::wstring(1, c), EditKind::Typing, true, true);
  return true;
}

// The point is hit-tested once and used by every message below. A left press starts a drag with
// mouse capture, moves extend from the anchor, and the release or a move without the button ends
// it.
bool TextServices::OnMouse(UINT msg, WPARAM wparam, LPARAM lparam)
{
  EnsureLayout();
  const POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  bool atLineEnd = false;
  const LONG cp = PositionFromPoint(pt, &atLineEnd);
  switch (msg) {
  case WM_LBUTTONDOWN:
    if (!m_focused && HostAlive())
      m_host->TxSetFocus();
    m_targetX = -1;
    // Shift+click keeps the existing anchor and extends the selection to the click.
    MoveSelection((wparam & MK_SHIFT) ? m_document.Anchor() : cp, cp, atLineEnd);
    m_selecting = true;
    // Capture keeps mouse moves coming while the drag leaves the view.
    if (HostAlive())
      m_host->TxSetCapture(TRUE);
    return true;
  case WM_LBUTTONDBLCLK: {
    LONG start, end;
    // A double-click selects the word around the clicked position.
    WordAround(m_document.Text(), cp, &start, &end);
    m_targetX = -1;
    MoveSelection(start, end);
    return true;
  }
  case WM_MOUSEMOVE:
    if (!m_selecting)
      return false;
    // If the button was released without a button-up reaching here, the drag ends at the next
    // move.
    if (!(wparam & MK_LBUTTON)) {
      m_selecting = false;
      if (HostAlive())
        m_host->TxSetCapture(FALSE);
      return true;
    }
    MoveSelection(m_document.Anchor(), cp, atLineEnd);
    return true;
  case WM_LBUTTONUP:
    if (!m_selecting)
      return false;
    m_selecting = false;
    if (HostAlive())
      m_host->TxSetCapture(FALSE);
    return true;
  case WM_RBUTTONDOWN:
    // A right click outside the selection moves the caret there, so that the context menu acts
    // on what was clicked.
    if (!m_document.HasSelection() || cp < m_document.SelectionStart() || cp > m_document.SelectionEnd())
      MoveSelection(cp, cp, atLineEnd);
    return true;
  }
  return false;
}

bool TextServices::OnScroll(UINT msg, WPARAM wparam)
{
  const bool vertical = msg == WM_VSCROLL;
  // A line step is the line height vertically and the average character width horizontally; a page
  // is the view size, never less than one step.
  const int step = vertical ? m_font.LineHeight() : m_font.AverageWidth();
  const int page = std::max(step, vertical ? ViewHeight() : ViewWidth());
  int position = vertical ? m_scrollY : m_scrollX;
  switch (LOWORD(wparam)) {
  case SB_LINEUP: position -= step; break;
  case SB_LINEDOWN: position += step; break;
  case SB_PAGEUP: position -= page; break;
  case SB_PAGEDOWN: position += page; break;
  case SB_THUMBTRACK:
  case SB_THUMBPOSITION: position = HIWORD(wparam); break;
  case SB_TOP: position = 0; break;
  case SB_BOTTOM: position = 0x3FFFFFFF; break;
  // Other codes, such as SB_ENDSCROLL, are acknowledged without scrolling.
  default: return true;
  }
  if (vertical)
    ScrollTo(m_scrollX, position);
  else
    ScrollTo(position, m_scrollY);
  return true;
}

bool TextServices::OnWheel(WPARAM wparam)
{
  // Integer division drops partial notches: a delta of 60 gives 0 and is ignored, -240 gives -2.
  const int notches = GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA;
  if (notches == 0)
    return true;
  if (GET_KEYSTATE_WPARAM(wparam) & MK_CONTROL) {
    // Ctrl+wheel zooms in steps of a tenth, between a tenth and five times the size.
    int percent = m_zoomNumerator > 0 && m_zoomDenominator > 0 ? MulDiv(m_zoomNumerator, 100, m_zoomDenominator) : 100;
    // For example, 100 percent and two notches up give 120; the result stays within 10 to 500.
    percent = std::clamp(percent + notches * 10, 10, 500);
    // 100 percent is stored as 0/0, the same as no zoom.
    m_zoomNumerator = percent == 100 ? 0 : percent;
    m_zoomDenominator = percent == 100 ? 0 : 100;
    RebuildFont();
    ScrollToCaret();
    return true;
  }
  if (SingleLine())
    return false;
  // Each notch scrolls three lines; a positive delta scrolls toward the top.
  ScrollTo(m_scrollX, m_scrollY - notches * 3 * m_font.LineHeight());
  return true;
}

void TextServices::SetFocused(bool focused)
{
  if (focused == m_focused)
    return;
  m_focused = focused;
  if (!focused) {
    // Losing the focus ends any drag selection and closes the current undo group.
    m_selecting = false;
    m_document.BreakUndoGroup();
  }
  // A selection that hides without the focus appears or disappears.
  if (m_document.HasSelection())
    Invalidate();
  // Notifies EN_SETFOCUS or EN_KILLFOCUS only when the focus really changed, because of the early
  // return.
  Notify(focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

void TextServices::ShowIBeam(POINT pt)
{
  // The I-beam is set only while the point lies inside the view rectangle.
  if (HostAlive() && PtInRect(&m_view, pt))
    m_host->TxSetCursor(LoadCursorW(nullptr, IDC_IBEAM), TRUE);
}

}  // namespace w32
