#pragma once
// Internal: the text of a field, its selection and its undo history, without layout or drawing.
// Character positions count wchar_t units (code points here); line breaks are single "\r".
#include <deque>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace w32 {

// How an edit joins the undo history: typing, backspacing or deleting forward at the place where
// the previous edit of the same kind ended extends that step, as in other editors; every other
// edit is a step of its own.
enum class EditKind { Typing, Backspace, Delete, Other };

class TextDocument {
public:
  const std::wstring& Text() const { return m_text; }
  LONG Length() const { return static_cast<LONG>(m_text.size()); }

  // The selection runs from the anchor to the caret (the active end); either may be the larger.
  LONG Anchor() const { return m_anchor; }
  LONG Caret() const { return m_caret; }
  LONG SelectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
  LONG SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
  bool HasSelection() const { return m_anchor != m_caret; }
  std::wstring SelectedText() const;
  // Both ends are clamped into the text. Selecting does not end an undo step: callers that move
  // the caret for the user call BreakUndoGroup.
  void Select(LONG anchor, LONG caret);

  // Replaces the characters from..to (clamped, either order) with `text` and leaves the caret
  // after the new text. Returns whether the text changed. With `undoable` false the step is not
  // recorded and a change empties the history, whose positions no longer fit the text.
  bool Replace(LONG from, LONG to, std::wstring_view text, EditKind kind, bool undoable);

  bool CanUndo() const { return m_undoLimit > 0 && !m_undo.empty(); }
  bool CanRedo() const { return m_undoLimit > 0 && !m_redo.empty(); }
  bool Undo();
  bool Redo();
  void ClearUndo();
  // The number of steps kept; 0 turns undo off. Extra steps are dropped, oldest first.
  void SetUndoLimit(int steps);
  int UndoLimit() const { return m_undoLimit; }
  // The next edit starts a step of its own, even if it continues the last one.
  void BreakUndoGroup() { m_groupOpen = false; }

  bool Modified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

private:
  struct Step {
    LONG at = 0;
    std::wstring removed;
    std::wstring inserted;
    LONG anchorBefore = 0;
    LONG caretBefore = 0;
    EditKind kind = EditKind::Other;
  };

  LONG Clamp(LONG cp) const;
  void Record(Step step);

  std::wstring m_text;
  LONG m_anchor = 0;
  LONG m_caret = 0;
  std::deque<Step> m_undo;
  std::deque<Step> m_redo;
  int m_undoLimit = 100;
  bool m_groupOpen = false;
  bool m_modified = false;
};

}  // namespace w32
