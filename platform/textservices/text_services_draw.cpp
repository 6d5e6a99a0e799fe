// Text services: drawing into the host's device context with the layer's text output.
#include <algorithm>

#include "platform/textservices/text_services.h"
#include "platform/user/monitor.h"

namespace w32 {

// Paints the part of the client rectangle that lies inside the update rectangle: an optional
// opaque background, then each line meeting that area through DrawLine. SaveDC and RestoreDC undo
// the clip, font, background mode and text colour set here.
HRESULT TextServices::TxDraw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC hdcDraw, HDC, LPCRECTL lprcBounds, LPCRECTL,
                             LPRECT lprcUpdate, BOOL(CALLBACK*)(DWORD), DWORD, LONG)
{
  if (hdcDraw == nullptr)
    return E_INVALIDARG;
  CallScope scope(*this);
  // Bounds from the host become the client rectangle before EnsureLayout, so lines are laid out
  // for the rectangle being drawn.
  if (lprcBounds != nullptr)
    SetClientRect(RECT{lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom});
  EnsureLayout();
  RECT area = m_client;
  // IntersectRect returns FALSE when the update rectangle misses the client area; then there is
  // nothing to paint.
  if (lprcUpdate != nullptr && !IntersectRect(&area, &area, lprcUpdate))
    return S_OK;
  if (IsRectEmpty(&area))
    return S_OK;
  // While the host is alive its colours are used; once it has gone, the system colours stand in.
  auto color = [this](int index) { return HostAlive() ? m_host->TxGetSysColor(index) : GetSysColor(index); };

  int saved = SaveDC(hdcDraw);
  IntersectClipRect(hdcDraw, area.left, area.top, area.right, area.bottom);
  if (m_backStyle == TXTBACK_OPAQUE) {
    HBRUSH brush = CreateSolidBrush(m_useSystemBackground ? color(COLOR_WINDOW) : m_background);
    FillRect(hdcDraw, &area, brush);
    DeleteObject(brush);
  }
  SelectObject(hdcDraw, m_font.Handle());
  SetBkMode(hdcDraw, TRANSPARENT);
  const COLORREF text = (m_charFormat.dwEffects & CFE_AUTOCOLOR) ? color(COLOR_WINDOWTEXT) : m_charFormat.crTextColor;
  // The highlight needs a non-empty selection, no EM_HIDESELECTION, and either focus or a host
  // that leaves TXTBIT_HIDESELECTION clear.
  const bool showSelection = m_document.HasSelection() && !m_hideSelection &&
                             (m_focused || !(m_properties & TXTBIT_HIDESELECTION));
  const std::wstring shown = ShownText();
  const int lineHeight = m_font.LineHeight();
  const int top = m_view.top - m_scrollY;
  int first = std::max(0, (area.top - top) / lineHeight);
  int last = std::min(m_lines.Count() - 1, (area.bottom - top) / lineHeight);
  for (int line = first; line <= last; ++line)
    DrawLine(hdcDraw, shown, line, text, color(COLOR_HIGHLIGHT), color(COLOR_HIGHLIGHTTEXT), showSelection);
  RestoreDC(hdcDraw, saved);
  // Only a full draw, with no update rectangle, clears m_needsPaint.
  if (lprcUpdate == nullptr)
    m_needsPaint = false;
  return S_OK;
}

// line.x holds each position's x offset from the line's left edge, looked up by cp - line.start,
// so xOf is only given positions from line.start to line.end.
void TextServices::DrawLine(HDC dc, std::wstring_view shown, int index, COLORREF text, COLORREF highlight,
                            COLORREF highlightText, bool showSelection)
{
  const TextLine& line = m_lines[index];
  const int lineHeight = m_font.LineHeight();
  const int top = m_view.top - m_scrollY + index * lineHeight;
  const int left = m_view.left - m_scrollX + AlignOffset(line);
  // With the selection hidden both ends are 0, so no position counts as selected below.
  const LONG selectionStart = showSelection ? m_document.SelectionStart() : 0;
  const LONG selectionEnd = showSelection ? m_document.SelectionEnd() : 0;
  auto xOf = [&](LONG cp) { return left + line.x[static_cast<size_t>(cp - line.start)]; };

  // The selection's background first; a selected line break shows as a small block after the line.
  if (showSelection) {
    LONG from = std::max(selectionStart, line.start), to = std::min(selectionEnd, line.end);
    HBRUSH brush = CreateSolidBrush(highlight);
    if (from < to) {
      RECT band{xOf(from), top, xOf(to), top + lineHeight};
      FillRect(dc, &band, brush);
    }
    // line.next past line.end means the line ends with a break; its block is filled when the
    // selection starts at or before the break and runs past it.
    if (line.next > line.end && selectionStart <= line.end && selectionEnd > line.end) {
      RECT block{xOf(line.end), top, xOf(line.end) + std::max(2, m_font.AverageWidth() / 2), top + lineHeight};
      FillRect(dc, &block, brush);
    }
    DeleteObject(brush);
  }
  // Then the text in runs of one colour; tabs only move the pen.
  LONG i = line.start;
  // Runs end at a tab or where the selection state flips. Example: "ab\tcd" with selection 1..4
  // draws "a" plain, "b" selected, skips the tab, then "c" selected and "d" plain.
  while (i < line.end) {
    if (shown[static_cast<size_t>(i)] == L'\t') {
      ++i;
      continue;
    }
    const bool selected = i >= selectionStart && i < selectionEnd;
    LONG j = i;
    while (j < line.end && shown[static_cast<size_t>(j)] != L'\t' && (j >= selectionStart && j < selectionEnd) == selected)
      ++j;
    SetTextColor(dc, selected ? highlightText : text);
    // Each run starts at the layout's x for its first position, so tab widths come from the
    // layout.
    TextOutW(dc, xOf(i), top, shown.data() + i, static_cast<int>(j - i));
    i = j;
  }
}

}  // namespace w32
