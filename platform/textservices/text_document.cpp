/*
 * Holds a field's text, its anchor-and-caret selection and a bounded undo and redo history. Every
 * edit goes through Replace, which saves the replaced text and the selection before it in a Step,
 * applies the edit and hands the Step to Record. Record either merges the Step into the last undo
 * step or appends it, dropping the oldest steps past the limit. Undo and Redo move Steps between
 * the two deques, applying them backwards or forwards, and both close the open group. Positions
 * are clamped into the text wherever they come in.
 */
#include "platform/textservices/text_document.h"

#include <algorithm>
#include <utility>

namespace w32 {

std::wstring TextDocument::SelectedText() const
{
  // SelectionStart is never larger than SelectionEnd, so the length passed to substr is never
  // negative.
  return m_text.substr(static_cast<size_t>(SelectionStart()), static_cast<size_t>(SelectionEnd() - SelectionStart()));
}

LONG TextDocument::Clamp(LONG cp) const
{
  return std::clamp<LONG>(cp, 0, Length());
}

void TextDocument::Select(LONG anchor, LONG caret)
{
  m_anchor = Clamp(anchor);
  m_caret = Clamp(caret);
}

bool TextDocument::Replace(LONG from, LONG to, std::wstring_view text, EditKind kind, bool undoable)
{
  from = Clamp(from);
  to = Clamp(to);
  if (from > to)
    std::swap(from, to);
  // An empty range with no text is not an edit. Only the caret collapses, and nothing is recorded
  // or marked modified.
  if (from == to && text.empty()) {
    m_anchor = m_caret = from;
    return false;
  }
  Step step;
  step.at = from;
  step.removed = m_text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  step.inserted.assign(text);
  step.anchorBefore = m_anchor;
  step.caretBefore = m_caret;
  step.kind = kind;
  m_text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
  // Replacing 2..5 with "ab" leaves the caret at 4.
  m_anchor = m_caret = from + static_cast<LONG>(text.size());
  m_modified = true;
  if (undoable)
    Record(std::move(step));
  else
    ClearUndo();
  return true;
}

void TextDocument::Record(Step step)
{
  m_redo.clear();
  if (m_undoLimit <= 0)
    return;
  // Extends the last step when this edit continues it.
  if (m_groupOpen && !m_undo.empty() && m_undo.back().kind == step.kind) {
    Step& last = m_undo.back();
    bool continues = false;
    switch (step.kind) {
    case EditKind::Typing:
      // For example, if the last step is at 3 with "ab" inserted, typing at 5 appends to it and
      // becomes "ab" plus the new text.
      continues = step.removed.empty() && step.at == last.at + static_cast<LONG>(last.inserted.size());
      if (continues)
        last.inserted += step.inserted;
      break;
    case EditKind::Backspace:
      continues = step.inserted.empty() && last.inserted.empty() &&
                  step.at + static_cast<LONG>(step.removed.size()) == last.at;
      if (continues) {
        last.removed.insert(0, step.removed);
        last.at = step.at;
      }
      break;
    case EditKind::Delete:
      // Forward delete keeps its position while the removed text grows to the right.
      continues = step.inserted.empty() && last.inserted.empty() && step.at == last.at;
      if (continues)
        last.removed += step.removed;
      break;
    case EditKind::Other:
      break;
    }
    if (continues)
      return;
  }
  m_undo.push_back(std::move(step));
  while (static_cast<int>(m_undo.size()) > m_undoLimit)
    m_undo.pop_front();
  // A step of kind Other closes the group, so no later edit merges into it.
  m_groupOpen = m_undo.back().kind != EditKind::Other;
}

bool TextDocument::Undo()
{
  if (!CanUndo())
    return false;
  Step step = std::move(m_undo.back());
  m_undo.pop_back();
  // Undo takes the inserted text out at `at` and puts the removed text back, which is the reverse
  // of Replace.
  m_text.replace(static_cast<size_t>(step.at), step.inserted.size(), step.removed);
  m_anchor = Clamp(step.anchorBefore);
  m_caret = Clamp(step.caretBefore);
  m_modified = true;
  m_groupOpen = false;
  m_redo.push_back(std::move(step));
  return true;
}

bool TextDocument::Redo()
{
  if (!CanRedo())
    return false;
  Step step = std::move(m_redo.back());
  m_redo.pop_back();
  m_text.replace(static_cast<size_t>(step.at), step.removed.size(), step.inserted);
  m_anchor = m_caret = step.at + static_cast<LONG>(step.inserted.size());
  m_modified = true;
  m_groupOpen = false;
  m_undo.push_back(std::move(step));
  return true;
}

void TextDocument::ClearUndo()
{
  m_undo.clear();
  m_redo.clear();
  m_groupOpen = false;
}

void TextDocument::SetUndoLimit(int steps)
{
  // A negative limit counts as 0, which turns undo off and empties both histories.
  m_undoLimit = std::max(0, steps);
  while (static_cast<int>(m_undo.size()) > m_undoLimit)
    m_undo.pop_front();
  if (m_undoLimit == 0)
    ClearUndo();
}

}  // namespace w32
