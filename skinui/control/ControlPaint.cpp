// Look and painting of the control base: colours, images and borders, painted in a fixed order of
// layers (background colour, background image, status image, fore colour, fore image, text, border).
#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderClip.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

namespace {

// Look setters of value type store and repaint only when the value changes.
template <typename T>
bool StoreChanged(T& field, const T& value)
{
  // Returns whether the field changed, so the caller repaints only then.
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

void CControlUI::SetGradient(LPCWSTR gradient)
{
  // A null gradient compares as empty text, so setting null over an empty value does nothing.
  if (Rare().gradient == (gradient ? gradient : L"")) return;
  SetRareText(&RareTexts::gradient, gradient);
  Invalidate();
}

void CControlUI::SetBkColor(DWORD color)
{
  if (StoreChanged(m_dwBackColor, color)) Invalidate();
}

void CControlUI::SetBkColor2(DWORD color)
{
  if (StoreChanged(m_dwBackColor2, color)) Invalidate();
}

void CControlUI::SetBkColor3(DWORD color)
{
  if (StoreChanged(m_dwBackColor3, color)) Invalidate();
}

void CControlUI::SetHotBkColor(DWORD color)
{
  // Hot and focus background colours repaint even when the value is the same.
  m_dwHotBackColor = color;
  Invalidate();
}

void CControlUI::SetFocusBkColor(DWORD color)
{
  m_dwFocusBackColor = color;
  Invalidate();
}

void CControlUI::SetForeColor(DWORD color)
{
  if (StoreChanged(m_dwForeColor, color)) Invalidate();
}

void CControlUI::SetBkImage(LPCWSTR image)
{
  if (m_pManager != nullptr) m_pManager->RemoveImage(image, false);
  if (m_sBkImage == (image ? image : L"")) return;
  m_sBkImage = image;
  Invalidate();
}

void CControlUI::SetForeImage(LPCWSTR image)
{
  if (Rare().foreImage == (image ? image : L"")) return;
  SetRareText(&RareTexts::foreImage, image);
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD color)
{
  if (StoreChanged(m_dwBorderColor, color)) Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD color)
{
  if (StoreChanged(m_dwFocusBorderColor, color)) Invalidate();
}

void CControlUI::SetHotBorderColor(DWORD color)
{
  if (StoreChanged(m_dwHotBorderColor, color)) Invalidate();
}

void CControlUI::SetColorHSL(bool colorHSL)
{
  if (StoreChanged(m_bColorHSL, colorHSL)) Invalidate();
}

int CControlUI::GetBorderSize() const
{
  return ScaleValue(m_nBorderSize);
}

void CControlUI::SetBorderSize(int size)
{
  if (StoreChanged(m_nBorderSize, size)) Invalidate();
}

void CControlUI::SetBorderSize(RECT rc)
{
  m_rcBorderSize = rc;
  Invalidate();
}

int CControlUI::GetLeftBorderSize() const
{
  return ScaleValue(static_cast<int>(m_rcBorderSize.left));
}

void CControlUI::SetLeftBorderSize(int size)
{
  m_rcBorderSize.left = size;
  Invalidate();
}

int CControlUI::GetTopBorderSize() const
{
  return ScaleValue(static_cast<int>(m_rcBorderSize.top));
}

void CControlUI::SetTopBorderSize(int size)
{
  m_rcBorderSize.top = size;
  Invalidate();
}

int CControlUI::GetRightBorderSize() const
{
  return ScaleValue(static_cast<int>(m_rcBorderSize.right));
}

void CControlUI::SetRightBorderSize(int size)
{
  m_rcBorderSize.right = size;
  Invalidate();
}

int CControlUI::GetBottomBorderSize() const
{
  return ScaleValue(static_cast<int>(m_rcBorderSize.bottom));
}

void CControlUI::SetBottomBorderSize(int size)
{
  m_rcBorderSize.bottom = size;
  Invalidate();
}

void CControlUI::SetBorderStyle(int style)
{
  m_nBorderStyle = style;
  Invalidate();
}

SIZE CControlUI::GetBorderRound() const
{
  return ScaleValue(m_cxyBorderRound);
}

void CControlUI::SetBorderRound(SIZE round)
{
  m_cxyBorderRound = round;
  Invalidate();
}

DWORD CControlUI::GetAdjustColor(DWORD color) const
{
  // Colours pass through unchanged unless this control opts in and the manager reports an HSL
  // setting to apply.
  if (!m_bColorHSL) return color;
  short H, S, L;
  bool useHSL = false;
  CPaintManagerUI::GetHSL(&H, &S, &L, &useHSL);
  return useHSL ? CRenderEngine::AdjustColor(color, H, S, L) : color;
}

bool CControlUI::DrawImage(HDC hDC, LPCWSTR image, LPCWSTR modify)
{
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image, modify, m_instance);
}

bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl)
{
  // Reaching the stop control returns false, telling the caller to stop painting.
  if (stopControl == this) return false;
  // m_rcPaint becomes the part of the item inside the dirty area; with no overlap the method
  // returns true, the same as after a finished paint.
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
  // A script hook that reports it handled the paint, or an OnPaint handler that returns false,
  // replaces the default layers.
  if (m_pScriptHooks[ScriptOnPaint] != nullptr && RunScript(ScriptOnPaint, hDC)) return true;
  if (OnPaint && !OnPaint(hDC)) return true;
  return DoPaint(hDC, m_rcPaint, stopControl);
}

bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI*)
{
  SIZE round = GetBorderRound();
  CRenderClip roundClip;
  // roundClip is declared before the layers and kept to the end, so every layer is painted while
  // it is in scope.
  if (round.cx > 0 || round.cy > 0) CRenderClip::GenerateRoundClip(hDC, rcPaint, m_rcItem, round.cx, round.cy, roundClip);

  // The border comes last so it is drawn over the images and text.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintForeColor(hDC);
  PaintForeImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
  return true;
}

void CControlUI::PaintBkColor(HDC hDC)
{
  // A zero background colour means no background.
  if (m_dwBackColor == 0) return;
  // Only "hor", in any case, gives a horizontal gradient; any other or empty value gives a
  // vertical one.
  bool vertical = Rare().gradient.CompareNoCase(L"hor") != 0;
  if (m_dwBackColor2 == 0) {
    // A colour with 0xFF in its top byte fills only the dirty part; a translucent one is drawn
    // over the whole item.
    const RECT& target = m_dwBackColor >= 0xFF000000 ? m_rcPaint : m_rcItem;
    CRenderEngine::DrawColor(hDC, target, GetAdjustColor(m_dwBackColor));
    return;
  }
  if (m_dwBackColor3 != 0) {
    RECT upper = m_rcItem;
    // With a third colour the item is split at the midpoint: top 0 and bottom 31 give halves 0 to
    // 15 and 15 to 31, shaded from colour 1 to 2 and from 2 to 3.
    upper.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
    CRenderEngine::DrawGradient(hDC, upper, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), vertical, 8);
    RECT lower = m_rcItem;
    lower.top = upper.bottom;
    CRenderEngine::DrawGradient(hDC, lower, GetAdjustColor(m_dwBackColor2), GetAdjustColor(m_dwBackColor3), vertical, 8);
    return;
  }
  CRenderEngine::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), vertical, 16);
}

void CControlUI::PaintBkImage(HDC hDC)
{
  if (!m_sBkImage.IsEmpty()) DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintForeColor(HDC hDC)
{
  CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwForeColor));
}

void CControlUI::PaintForeImage(HDC hDC)
{
  if (!Rare().foreImage.IsEmpty()) DrawImage(hDC, Rare().foreImage);
}

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC)
{
  if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0 && m_dwHotBorderColor == 0) return;
  const int size = GetBorderSize();
  const SIZE round = GetBorderRound();
  // Focus wins over hot, and hot over the normal colour; a state colour of 0 falls through to the
  // next.
  const bool useFocus = IsFocused() && m_dwFocusBorderColor != 0;
  const bool useHot = !useFocus && IsHot() && m_dwHotBorderColor != 0;
  const DWORD chosen = useFocus ? m_dwFocusBorderColor : (useHot ? m_dwHotBorderColor : m_dwBorderColor);

  // Rounded borders use the chosen colour, and square focus and hot borders use the uniform size;
  // everything else, per-side sizes included, is drawn in the normal colour.
  if (size > 0 && (round.cx > 0 || round.cy > 0)) {
    CRenderEngine::DrawRoundRect(hDC, m_rcItem, size, round.cx, round.cy, GetAdjustColor(chosen), m_nBorderStyle);
  } else if (useFocus && size > 0) {
    CRenderEngine::DrawRect(hDC, m_rcItem, size, GetAdjustColor(m_dwFocusBorderColor), m_nBorderStyle);
  } else if (useHot && size > 0) {
    CRenderEngine::DrawRect(hDC, m_rcItem, size, GetAdjustColor(m_dwHotBorderColor), m_nBorderStyle);
  } else {
    PaintBorderInColor(hDC, m_dwBorderColor);
  }
}

void CControlUI::PaintBorderInColor(HDC hDC, DWORD color)
{
  const int size = GetBorderSize();
  const SIZE round = GetBorderRound();
  const RECT sides = ScaleValue(m_rcBorderSize);
  const DWORD adjusted = GetAdjustColor(color);
  const RECT& rc = m_rcItem;
  if (size > 0 && (round.cx > 0 || round.cy > 0)) {
    CRenderEngine::DrawRoundRect(hDC, rc, size, round.cx, round.cy, adjusted, m_nBorderStyle);
  } else if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    if (sides.left > 0) CRenderEngine::DrawLine(hDC, RECT{rc.left, rc.top, rc.left, rc.bottom}, sides.left, adjusted, m_nBorderStyle);
    if (sides.top > 0) CRenderEngine::DrawLine(hDC, RECT{rc.left, rc.top, rc.right, rc.top}, sides.top, adjusted, m_nBorderStyle);
    // The right and bottom lines are drawn one pixel inside, as the item rectangle's right and
    // bottom edges lie outside it.
    if (sides.right > 0)
      CRenderEngine::DrawLine(hDC, RECT{rc.right - 1, rc.top, rc.right - 1, rc.bottom}, sides.right, adjusted, m_nBorderStyle);
    if (sides.bottom > 0)
      CRenderEngine::DrawLine(hDC, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom - 1}, sides.bottom, adjusted, m_nBorderStyle);
  } else if (size > 0) {
    // A uniform size draws a full rectangle only when no side has its own size.
    CRenderEngine::DrawRect(hDC, rc, size, adjusted, m_nBorderStyle);
  }
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}

}  // namespace SkinUI
