/*
 * Draws a control's text in its font and colours inside the item less a text padding, through
 * either the plain or the HTML-like renderer. Each setter stores a value and calls Invalidate.
 * SetAttribute maps skin attributes onto the same fields and onto the DrawText style bits. When
 * auto width or height is on, EstimateSize measures the text and writes the result into the fixed
 * size before the base estimate reads it. PaintText replaces zero colours with the manager's
 * defaults before drawing.
 */
#include "skinui/control/LabelUI.h"

#include <cwchar>

#include "skinui/control/ControlAttributes.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

CLabelUI::CLabelUI() = default;

CControlUI* CLabelUI::CreateControl()
{
  return new CLabelUI;
}

LPCWSTR CLabelUI::GetClass() const
{
  return L"LabelUI";
}

LPVOID CLabelUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"Label") == 0) return static_cast<CLabelUI*>(this);
  return CControlUI::GetInterface(name);
}

UINT CLabelUI::GetControlFlags() const
{
  // An enabled label asks for cursor events.
  return IsEnabled() ? static_cast<UINT>(FlagSetCursor) : 0u;
}

void CLabelUI::SetTextStyle(UINT style)
{
  m_uTextStyle = style;
  Invalidate();
}

UINT CLabelUI::GetTextStyle() const
{
  return m_uTextStyle;
}

void CLabelUI::SetTextColor(DWORD color)
{
  m_dwTextColor = color;
  Invalidate();
}

DWORD CLabelUI::GetTextColor() const
{
  return m_dwTextColor;
}

void CLabelUI::SetDisabledTextColor(DWORD color)
{
  m_dwDisabledTextColor = color;
  Invalidate();
}

DWORD CLabelUI::GetDisabledTextColor() const
{
  return m_dwDisabledTextColor;
}

void CLabelUI::SetFont(int index)
{
  m_iFont = index;
  Invalidate();
}

int CLabelUI::GetFont() const
{
  return m_iFont;
}

RECT CLabelUI::GetTextPadding() const
{
  return m_rcTextPadding;
}

void CLabelUI::SetTextPadding(RECT padding)
{
  m_rcTextPadding = padding;
  Invalidate();
}

bool CLabelUI::IsShowHtml() const
{
  return m_bShowHtml;
}

void CLabelUI::SetShowHtml(bool showHtml)
{
  // An unchanged value skips the repaint.
  if (m_bShowHtml == showHtml) return;
  m_bShowHtml = showHtml;
  Invalidate();
}

void CLabelUI::SetText(LPCWSTR text)
{
  CControlUI::SetText(text);
  // An auto-width label asks for a layout that measures the new text; auto height alone does not.
  if (IsAutoCalcWidth()) NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE available)
{
  // Measuring needs an auto flag and a manager, because the text is measured on the manager's
  // paint DC.
  if (!m_bAutoCalcWidth && !m_bAutoCalcHeight) return CControlUI::EstimateSize(available);
  if (m_pManager == nullptr) return CControlUI::EstimateSize(available);

  const CUIString text = GetText();
  RECT rc = {0, 0, available.cx, available.cy};
  // The style gains DT_CALCRECT, so the call measures the text into rc instead of drawing it. The
  // available size bounds rc, so wrapped text wraps at the given width.
  const UINT style = m_uTextStyle | DT_CALCRECT;
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rc, text, m_dwTextColor, nullptr, nullptr,
                                links, m_iFont, style);
  } else {
    CRenderEngine::DrawText(m_pManager->GetPaintDC(), m_pManager, rc, text, m_dwTextColor, m_iFont, style);
  }
  // The measured size is stored in skin pixels, as the skin's own sizes are.
  const RECT padding = ScaleValue(m_rcTextPadding);
  // The measure is divided by the scale percent: 150 pixels at scale 150 store 100.
  const int scale = static_cast<int>(m_pManager->GetDPIObj()->GetScale());
  // Text paddings may be as large as an int holds: the sums saturate.
  if (m_bAutoCalcWidth)
    m_cxyFixed.cx = ::MulDiv(ClampToLong(static_cast<long long>(rc.right) - rc.left + padding.left + padding.right), 100, scale);
  if (m_bAutoCalcHeight)
    m_cxyFixed.cy = ::MulDiv(ClampToLong(static_cast<long long>(rc.bottom) - rc.top + padding.top + padding.bottom), 100, scale);
  return CControlUI::EstimateSize(available);
}

void CLabelUI::DoEvent(TEventUI& event)
{
  // Focus events only set the flag and are not passed to the base control.
  if (event.kind == EventSetFocus) {
    m_bFocused = true;
    return;
  }
  if (event.kind == EventKillFocus) {
    m_bFocused = false;
    return;
  }
  CControlUI::DoEvent(event);
}

void CLabelUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  using namespace AttributeValue;
  if (name == nullptr) return;
  // A null value reads as an empty string, so the word searches below never see null.
  if (value == nullptr) value = L"";
  if (_wcsicmp(name, L"align") == 0) {
    // Words are found inside the value, so "vcenter" also centres horizontally.
    if (wcsstr(value, L"left") != nullptr) m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
    if (wcsstr(value, L"center") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
    if (wcsstr(value, L"right") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_CENTER) | DT_RIGHT;
  } else if (_wcsicmp(name, L"valign") == 0) {
    // All bits set means no word was found, and the style is left alone. A valign word also forces
    // single-line and clears word break.
    UINT vertical = 0xFFFFFFFF;
    // "top" is checked first, so a value holding several words takes the first of top, vcenter,
    // bottom.
    if (wcsstr(value, L"top") != nullptr) vertical = DT_TOP;
    else if (wcsstr(value, L"vcenter") != nullptr) vertical = DT_VCENTER;
    else if (wcsstr(value, L"bottom") != nullptr) vertical = DT_BOTTOM;
    if (vertical != 0xFFFFFFFF)
      m_uTextStyle = (m_uTextStyle & ~(DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE)) | DT_SINGLELINE | vertical;
  } else if (_wcsicmp(name, L"endellipsis") == 0) {
    if (ToBool(value)) m_uTextStyle |= DT_END_ELLIPSIS;
    else m_uTextStyle &= ~DT_END_ELLIPSIS;
  } else if (_wcsicmp(name, L"wordbreak") == 0) {
    // Word break and single-line exclude each other: turning one on turns the other off.
    if (ToBool(value)) m_uTextStyle = (m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK | DT_EDITCONTROL;
    else m_uTextStyle = (m_uTextStyle & ~(DT_WORDBREAK | DT_EDITCONTROL)) | DT_SINGLELINE;
  } else if (_wcsicmp(name, L"noprefix") == 0) {
    if (ToBool(value)) m_uTextStyle |= DT_NOPREFIX;
    else m_uTextStyle &= ~DT_NOPREFIX;
  } else if (_wcsicmp(name, L"font") == 0) {
    SetFont(ToInt(value));
  } else if (_wcsicmp(name, L"textcolor") == 0) {
    SetTextColor(ToColor(value));
  } else if (_wcsicmp(name, L"disabledtextcolor") == 0) {
    SetDisabledTextColor(ToColor(value));
  } else if (_wcsicmp(name, L"textpadding") == 0) {
    SetTextPadding(ToRect(value));
  } else if (_wcsicmp(name, L"showhtml") == 0) {
    SetShowHtml(ToBool(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

void CLabelUI::ResolveDefaultColors()
{
  if (m_pManager == nullptr) return;
  // Zero means no colour is set. It is replaced by the manager's default when painting.
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

void CLabelUI::DrawLabelText(HDC hDC, RECT rc, const CUIString& text, DWORD color, int font, UINT style)
{
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links, font, style);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, font, style);
  }
}

void CLabelUI::PaintText(HDC hDC)
{
  ResolveDefaultColors();
  const RECT padding = ScaleValue(m_rcTextPadding);
  RECT rc = DeflatedRect(m_rcItem, padding);
  const CUIString text = GetText();
  // Empty text draws nothing, but the colours have already been resolved.
  if (text.IsEmpty()) return;
  DrawLabelText(hDC, rc, text, IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor, m_iFont, m_uTextStyle);
}

}  // namespace SkinUI
