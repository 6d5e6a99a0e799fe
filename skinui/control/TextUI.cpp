/*
 * Implements a label whose text, when shown as HTML, can hold up to MAX_LINK links. PaintText
 * refills the link rectangles and their contents each time it draws. DoEvent hit tests the mouse
 * against those rectangles to change the cursor, track the hovered link and send a Link
 * notification carrying the link's index. Until the first paint there are no links, so clicks fall
 * through to the label. EstimateSize measures the text and, when auto width is on, stores the
 * measured width as the fixed width.
 */
#include "skinui/control/TextUI.h"

#include <cwchar>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

CTextUI::CTextUI()
{
  // Two pixels of padding on the left and right keep text off the control's edges.
  m_uTextStyle = DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE;
  m_rcTextPadding.left = 2;
  m_rcTextPadding.right = 2;
}

CControlUI* CTextUI::CreateControl()
{
  return new CTextUI;
}

LPCWSTR CTextUI::GetClass() const
{
  return L"Text";
}

LPVOID CTextUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"Text") == 0) return static_cast<CTextUI*>(this);
  return CLabelUI::GetInterface(name);
}

UINT CTextUI::GetControlFlags() const
{
  // Cursor handling is requested only while enabled links exist; otherwise no flag is set.
  return (IsEnabled() && m_nLinks > 0) ? static_cast<UINT>(FlagSetCursor) : 0u;
}

const CUIString* CTextUI::GetLinkContent(int index) const
{
  // Only indexes that were filled by the last paint are valid; any other index gives null.
  if (index < 0 || index >= m_nLinks) return nullptr;
  return &m_sLinks[index];
}

int CTextUI::LinkAt(POINT pt) const
{
  for (int i = 0; i < m_nLinks; ++i) {
    // Links are tested in order, so if rectangles overlap the first one found wins.
    if (::PtInRect(&m_rcLinks[i], pt)) return i;
  }
  return -1;
}

void CTextUI::DoEvent(TEventUI& event)
{
  // When mouse input is off, mouse events go to the parent, or to the label's own handling if
  // there is no parent.
  const bool mouseEvent = event.kind > EventMouseFirst && event.kind < EventMouseLast;
  if (!IsMouseEnabled() && mouseEvent) {
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  switch (event.kind) {
    case EventSetCursor:
      // The cursor is changed only over a link; elsewhere the label handles the event.
      if (LinkAt(event.mousePoint) >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
        return;
      }
      break;
    case EventButtonDown:
    case EventDoubleClick:
      // A press on a link is consumed and repaints the control; it does not change the hover
      // state.
      if (IsEnabled() && LinkAt(event.mousePoint) >= 0) {
        Invalidate();
        return;
      }
      break;
    case EventButtonUp:
      if (IsEnabled()) {
        const int link = LinkAt(event.mousePoint);
        if (link >= 0) {
          // The notification fires on release, not on press, and the link index goes in the
          // WPARAM.
          if (m_pManager != nullptr) m_pManager->SendNotify(this, UINotify::Link, static_cast<WPARAM>(link));
          return;
        }
      }
      break;
    // Context menu events are dropped here and never reach the label.
    case EventContextMenu:
      return;
    case EventMouseMove:
      if (m_nLinks > 0 && IsEnabled()) {
        const int hover = LinkAt(event.mousePoint);
        // Repainting happens only when the hovered index changes, including moving from a link to
        // -1, so moving within one link costs nothing.
        if (hover != m_nHoverLink) {
          m_nHoverLink = hover;
          Invalidate();
          return;
        }
      }
      break;
    case EventMouseLeave:
      if (m_nLinks > 0 && IsEnabled() && m_nHoverLink != -1) {
        m_nHoverLink = -1;
        Invalidate();
        return;
      }
      break;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

SIZE CTextUI::EstimateSize(SIZE available)
{
  if (m_pManager == nullptr) return CLabelUI::EstimateSize(available);
  const CUIString text = GetText();
  // Measuring starts at the left padding and extends to 9999, or to the fixed width, minus the
  // right padding.
  RECT rc = {m_rcTextPadding.left, 0, 9999, 9999};
  rc.right = ClampToLong(static_cast<long long>(m_bAutoCalcWidth ? 9999 : GetFixedWidth()) - m_rcTextPadding.right);
  const UINT style = m_uTextStyle | DT_CALCRECT;
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rc, text, m_dwTextColor, nullptr, nullptr,
                                links, m_iFont, style);
  } else {
    CRenderEngine::DrawText(m_pManager->GetPaintDC(), m_pManager, rc, text, m_dwTextColor, m_iFont, style);
  }
  // The width is stored unscaled. With 2+2 padding, 100 px of text and a scale of 150, MulDiv(104,
  // 100, 150) gives 69.
  if (m_bAutoCalcWidth) {
    const int scale = static_cast<int>(m_pManager->GetDPIObj()->GetScale());
    m_cxyFixed.cx =
        ::MulDiv(ClampToLong(static_cast<long long>(m_rcTextPadding.right) + m_rcTextPadding.left + rc.right - rc.left),
                 100, scale);
  }
  return CControlUI::EstimateSize(available);
}

void CTextUI::PaintText(HDC hDC)
{
  ResolveDefaultColors();
  const CUIString text = GetText();
  // Clearing the count for empty text stops old link rectangles from answering hit tests.
  if (text.IsEmpty()) {
    m_nLinks = 0;
    return;
  }
  RECT rc = DeflatedRect(m_rcItem, m_rcTextPadding);
  const DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  if (m_bShowHtml) {
    // The count is set to the array capacity before the call, which receives it as its links
    // argument along with the rectangle and content arrays.
    m_nLinks = MAX_LINK;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, m_rcLinks, m_sLinks, m_nLinks, m_iFont,
                                m_uTextStyle);
  } else {
    m_nLinks = 0;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  }
}

}  // namespace SkinUI
