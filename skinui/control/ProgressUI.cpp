/*
 * Shows an integer value between a minimum and a maximum as a filled share of the control, by fore
 * colour and by fore image. A horizontal bar fills from the left and a vertical one from the
 * bottom, and the text can optionally show the percentage. The setters store the bounds as given.
 * SetValue ignores values outside them, and both paint paths call Normalize first, which makes the
 * range non-empty and clamps the value before ValueShare divides by the span.
 */
#include "skinui/control/ProgressUI.h"
#include "skinui/access/AccessEvents.h"

#include <climits>
#include <cwchar>

#include "skinui/control/ControlAttributes.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

CProgressUI::CProgressUI()
{
  // Percentage text is a centred single line, and the bar defaults to a fixed height of 12.
  m_uTextStyle = DT_SINGLELINE | DT_CENTER;
  SetFixedHeight(12);
}

CControlUI* CProgressUI::CreateControl()
{
  return new CProgressUI;
}

LPCWSTR CProgressUI::GetClass() const
{
  return L"ProgressUI";
}

LPVOID CProgressUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"Progress") == 0) return static_cast<CProgressUI*>(this);
  return CLabelUI::GetInterface(name);
}

bool CProgressUI::IsShowText() const
{
  return m_bShowText;
}

void CProgressUI::SetShowText(bool showText)
{
  if (m_bShowText == showText) return;
  m_bShowText = showText;
  // Hiding the text clears it; showing it again puts no text back until the next SetValue changes
  // the value.
  if (!m_bShowText) SetText(L"");
}

bool CProgressUI::IsHorizontal() const
{
  return m_bHorizontal;
}

void CProgressUI::SetHorizontal(bool horizontal)
{
  if (m_bHorizontal == horizontal) return;
  m_bHorizontal = horizontal;
  Invalidate();
}

bool CProgressUI::IsStretchForeImage() const
{
  return m_bStretchForeImage;
}

void CProgressUI::SetStretchForeImage(bool stretch)
{
  if (m_bStretchForeImage == stretch) return;
  m_bStretchForeImage = stretch;
  Invalidate();
}

int CProgressUI::GetMinValue() const
{
  return m_nMin;
}

void CProgressUI::SetMinValue(int min)
{
  m_nMin = min;
  Invalidate();
}

int CProgressUI::GetMaxValue() const
{
  return m_nMax;
}

void CProgressUI::SetMaxValue(int max)
{
  m_nMax = max;
  Invalidate();
}

int CProgressUI::GetValue() const
{
  return m_nValue;
}

void CProgressUI::SetValue(int value)
{
  // An out-of-range value is ignored, not clamped: with 0..100, SetValue(150) keeps the old value.
  // An unchanged value skips the repaint and the accessibility event.
  if (value == m_nValue || value < m_nMin || value > m_nMax) return;
  m_nValue = value;
  Invalidate();
  UpdateText();
  CAccessUI::RaiseValueChanged(this);
}

void CProgressUI::UpdateText()
{
  if (!m_bShowText) return;
  // An empty range (minimum not below maximum) shows 0 %.
  const double span = static_cast<double>(m_nMax) - static_cast<double>(m_nMin);
  // The range is done in double so that the subtraction cannot overflow int. With min 0, max 200
  // and value 50, the text is 25%.
  const double share = span > 0 ? (static_cast<double>(m_nValue) - m_nMin) * 100.0 / span : 0.0;
  CUIString text;
  text.SmallFormat(L"%.0f%%", share);
  SetText(text);
}

void CProgressUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  using namespace AttributeValue;
  if (name == nullptr) return;
  if (_wcsicmp(name, L"hor") == 0) SetHorizontal(ToBool(value));
  else if (_wcsicmp(name, L"min") == 0) SetMinValue(ToInt(value));
  else if (_wcsicmp(name, L"max") == 0) SetMaxValue(ToInt(value));
  else if (_wcsicmp(name, L"value") == 0) SetValue(ToInt(value));
  else if (_wcsicmp(name, L"isstretchfore") == 0) SetStretchForeImage(ToBool(value));
  else CLabelUI::SetAttribute(name, value);
}

void CProgressUI::Normalize()
{
  // Normalize writes the corrected bounds and value back into the fields. For example, min 5 and
  // max 5 become 5 and 6.
  if (m_nMax <= m_nMin) {
    // The largest minimum has no room above it: it gives up one so that the range is never empty.
    if (m_nMin == INT_MAX) m_nMin = INT_MAX - 1;
    m_nMax = m_nMin + 1;
  }
  if (m_nValue > m_nMax) m_nValue = m_nMax;
  if (m_nValue < m_nMin) m_nValue = m_nMin;
}

int CProgressUI::ValueShare(int extent) const
{
  // The caller must have run Normalize, so the span is positive. The result is truncated: extent
  // 200, range 0..100 and value 37 give 74.
  const double span = static_cast<double>(m_nMax) - static_cast<double>(m_nMin);
  return static_cast<int>(static_cast<double>(extent) * (static_cast<double>(m_nValue) - m_nMin) / span);
}

// Both fill layers show the value's share: from the left of a horizontal bar, from the bottom of a
// vertical one.
void CProgressUI::PaintForeColor(HDC hDC)
{
  // A zero fore colour draws no colour fill.
  if (m_dwForeColor == 0) return;
  Normalize();
  RECT rc = m_rcItem;
  if (m_bHorizontal) rc.right = m_rcItem.left + ValueShare(m_rcItem.right - m_rcItem.left);
  else rc.top = m_rcItem.bottom - ValueShare(m_rcItem.bottom - m_rcItem.top);
  CRenderEngine::DrawColor(hDC, rc, GetAdjustColor(m_dwForeColor));
}

void CProgressUI::PaintForeImage(HDC hDC)
{
  Normalize();
  const int width = m_rcItem.right - m_rcItem.left;
  const int height = m_rcItem.bottom - m_rcItem.top;
  // Horizontal: x is the filled width and y is 0, so the full height is used. Vertical: x is the
  // full width and y is the unfilled height at the top.
  int x = width;
  int y = 0;
  if (m_bHorizontal) x = ValueShare(width);
  else y = height - ValueShare(height);
  const CUIString& foreImage = Rare().foreImage;
  if (foreImage.IsEmpty()) return;

  // The image renderer scales destinations, so they are given in skin pixels.
  const int scale = m_pManager ? static_cast<int>(m_pManager->GetDPIObj()->GetScale()) : 100;
  auto skin = [scale](int n) { return ::MulDiv(n, 100, scale); };
  const RECT dest = {0, skin(y), skin(0) + skin(x), skin(y) + skin(height - y)};
  // Stretch mode gives only a destination, so the whole image is scaled into the filled part.
  // Otherwise source equals destination, so the matching part of the image is shown unscaled.
  if (m_bStretchForeImage) {
    m_sForeImageModify.SmallFormat(L"dest='%ld,%ld,%ld,%ld'", static_cast<long>(dest.left), static_cast<long>(dest.top),
                                   static_cast<long>(dest.right), static_cast<long>(dest.bottom));
  } else {
    m_sForeImageModify.Format(L"dest='%ld,%ld,%ld,%ld' source='%ld,%ld,%ld,%ld'", static_cast<long>(dest.left),
                              static_cast<long>(dest.top), static_cast<long>(dest.right), static_cast<long>(dest.bottom),
                              static_cast<long>(dest.left), static_cast<long>(dest.top), static_cast<long>(dest.right),
                              static_cast<long>(dest.bottom));
  }
  DrawImage(hDC, foreImage, m_sForeImageModify);
}

}  // namespace SkinUI
