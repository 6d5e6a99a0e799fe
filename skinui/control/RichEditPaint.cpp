// The rich edit field's placement and painting: the text area inside the field, the layers, the
// text drawn by the services, the caret the framework draws and the tip value.
#include "skinui/control/RichEditUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/TxtWinHost.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderClip.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

namespace {

constexpr UINT kVAlignCenter = 0x1;
constexpr UINT kVAlignBottom = 0x8;

}  // namespace

// --- Placement ---

RECT CRichEditUI::GetTextArea() const
{
  if (m_pTwh == nullptr) return RECT{0, 0, 0, 0};
  return *m_pTwh->GetClientRect();
}

// The height of one line as the field's font draws "A", measured on the paint device context.
int CRichEditUI::SingleLineHeight()
{
  if (m_pManager == nullptr || m_pManager->GetPaintDC() == nullptr) return 0;
  return CRenderEngine::GetTextSize(m_pManager->GetPaintDC(), m_pManager, L"A", m_iFont, DT_SINGLELINE).cy;
}

// Step 1 of placing: a single line moves to the vertical alignment, then the inset, the visible
// scroll bars and the text padding come off.
RECT CRichEditUI::PlaceTextArea(RECT rc)
{
  if (!IsMultiLine() && (m_uVAlign & (kVAlignCenter | kVAlignBottom)) != 0) {
    const int h = SingleLineHeight();
    using Span = long long;  // the item may span more than an int
    if (m_uVAlign & kVAlignCenter) {
      rc.top = ClampToLong(rc.top + (Span{rc.bottom} - h - rc.top) / 2);
      rc.bottom = ClampToLong(rc.bottom - (Span{rc.bottom} - h - rc.top) / 2);
    } else {
      rc.top = ClampToLong(Span{rc.bottom} - h);
    }
  }
  RECT inset = GetInset();
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
    inset.right = ClampToLong(static_cast<long long>(inset.right) + m_pVerticalScrollBar->GetFixedWidth());
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
    inset.bottom = ClampToLong(static_cast<long long>(inset.bottom) + m_pHorizontalScrollBar->GetFixedHeight());
  return DeflatedRect(rc, inset);
}

// Step 2: the bars beside the content rectangle.
void CRichEditUI::PlaceScrollBars(const RECT& content)
{
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    m_pVerticalScrollBar->SetPos(
        RECT{content.right, content.top, content.right + m_pVerticalScrollBar->GetFixedWidth(), content.bottom}, true);
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    m_pHorizontalScrollBar->SetPos(
        RECT{content.left, content.bottom, content.right, content.bottom + m_pHorizontalScrollBar->GetFixedHeight()},
        true);
  }
}

void CRichEditUI::SetPos(RECT rc, bool needInvalidate)
{
  CControlUI::SetPos(rc, needInvalidate);
  const RECT content = PlaceTextArea(m_rcItem);
  if (m_pTwh != nullptr) {
    const RECT padding = ScaleValue(m_rcTextPadding);
    RECT area = DeflatedRect(content, padding);
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    m_pTwh->SetClientRect(&area);
  }
  PlaceScrollBars(content);

  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) SetFloatPos(i);
    else child->SetPos(content, false);
  }
}

void CRichEditUI::Move(SIZE offset, bool needInvalidate)
{
  CContainerUI::Move(offset, needInvalidate);
  if (m_pTwh != nullptr) {
    RECT area = *m_pTwh->GetClientRect();
    ::OffsetRect(&area, offset.cx, offset.cy);
    m_pTwh->SetClientRect(&area);
  }
}

SIZE CRichEditUI::EstimateSize(SIZE available)
{
  if ((!m_bAutoCalcWidth && !m_bAutoCalcHeight) || m_pTwh == nullptr || m_pManager == nullptr)
    return CControlUI::EstimateSize(available);
  // The services' natural size of the text, given the width the field has, plus the padding.
  SIZE size = CControlUI::EstimateSize(available);
  const RECT padding = ScaleValue(m_rcTextPadding);
  LONG width = ClampToLong(static_cast<long long>(m_bAutoCalcWidth || size.cx <= 0 ? available.cx : size.cx) -
                           padding.left - padding.right);
  LONG height = 0;
  SIZEL extent = {0, 0};
  if (width < 1) width = 1;
  m_pTwh->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, m_pManager->GetPaintDC(), nullptr, nullptr,
                                              TXTNS_FITTOCONTENT, &extent, &width, &height);
  if (m_bAutoCalcWidth) size.cx = ClampToLong(static_cast<long long>(width) + padding.left + padding.right);
  if (m_bAutoCalcHeight) size.cy = ClampToLong(static_cast<long long>(height) + padding.top + padding.bottom);
  return size;
}

// --- Painting ---

void CRichEditUI::PaintBkColor(HDC hDC)
{
  DWORD color = 0;
  if (IsFocused()) color = GetFocusBkColor();
  else if (IsHot()) color = GetHotBkColor();
  if (color != 0) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(color));
    return;
  }
  CControlUI::PaintBkColor(hDC);
}

void CRichEditUI::PaintStatusImage(HDC hDC)
{
  // The image of the current state, or the normal one when the state has none.
  const CUIString* image = &m_sNormalImage;
  if (!IsEnabled()) image = &m_sDisabledImage;
  else if (IsFocused()) image = &m_sFocusedImage;
  else if (IsHot()) image = &m_sHotImage;
  if (image->IsEmpty()) image = &m_sNormalImage;
  if (!image->IsEmpty()) DrawImage(hDC, *image);
}

bool CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl)
{
  RECT rcTemp = {0, 0, 0, 0};
  if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, rcTemp, clip);

  // Pass 1: the control's layers, then the text.
  CControlUI::DoPaint(hDC, rcPaint, stopControl);
  PaintTextServices(hDC, rcPaint);

  // Pass 2: children and scroll bars, as a container paints them.
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (child == stopControl) return false;
    if (!child->IsVisible()) continue;
    RECT childPos = child->GetPos();
    if (!::IntersectRect(&rcTemp, &rcPaint, &childPos)) continue;
    if (!child->Paint(hDC, rcPaint, stopControl)) return false;
  }
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
    if (bar == nullptr || !bar->IsVisible()) continue;
    if (bar == stopControl) return false;
    RECT barPos = bar->GetPos();
    if (!::IntersectRect(&rcTemp, &rcPaint, &barPos)) continue;
    if (!bar->Paint(hDC, rcPaint, stopControl)) return false;
  }

  // Pass 3: the caret over the text, and the tip value of an empty field.
  PaintCaret(hDC);
  PaintTipValue(hDC);
  return true;
}

void CRichEditUI::PaintTextServices(HDC hDC, const RECT& rcPaint)
{
  if (m_pTwh == nullptr || m_pTwh->GetTextServices() == nullptr) return;
  const RECT area = *m_pTwh->GetClientRect();
  RECTL bounds = {area.left, area.top, area.right, area.bottom};
  RECT update = rcPaint;
  m_pTwh->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hDC, nullptr, &bounds, nullptr, &update,
                                    nullptr, 0, TXTVIEW_ACTIVE);
}

bool CRichEditUI::IsCaretVisible() const
{
  if (m_pTwh == nullptr || m_pManager == nullptr || !IsFocused()) return false;
  if (::GetFocus() != m_pManager->GetPaintWindow()) return false;
  return m_pTwh->IsShowCaret() && m_bDrawCaret;
}

// The platform shows no system caret on any window, so the field draws its own: a bar of the
// caret's size in the text colour, on ordinary and layered windows alike.
void CRichEditUI::PaintCaret(HDC hDC)
{
  if (!IsCaretVisible()) return;
  RECT caret = m_pTwh->GetCaretRect();
  const RECT area = GetTextArea();
  // The caret after the last character may stand just right of the area; keep it visible there.
  RECT bounds = area;
  bounds.right += caret.right - caret.left;
  if (!::IntersectRect(&caret, &caret, &bounds)) return;
  DWORD color = m_dwTextColor != 0 ? m_dwTextColor : 0xFF000000;
  color |= 0xFF000000;
  CRenderEngine::DrawColor(hDC, caret, color);
}

void CRichEditUI::PaintTipValue(HDC hDC)
{
  if (IsFocused()) return;
  const bool empty = m_pTwh != nullptr ? GetTextLength() == 0 : m_sText.IsEmpty();
  if (!empty) return;
  const CUIString tip = GetTipValue();
  if (tip.IsEmpty()) return;
  const RECT padding = ScaleValue(m_rcTextPadding);
  RECT rc = DeflatedRect(m_rcItem, padding);
  UINT style = m_uTipValueAlign;
  if (!IsMultiLine()) style |= DT_VCENTER;
  CRenderEngine::DrawText(hDC, m_pManager, rc, tip, m_dwTipValueColor, m_iFont, style);
}

}  // namespace SkinUI
