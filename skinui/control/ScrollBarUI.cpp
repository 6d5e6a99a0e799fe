#include "skinui/control/ScrollBarUI.h"

#include <cwchar>

#include "skinui/control/ContainerUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

CScrollBarUI::CScrollBarUI()
{
  m_cxyFixed.cx = DEFAULT_SCROLLBAR_SIZE;
}

CControlUI* CScrollBarUI::CreateControl()
{
  return new CScrollBarUI;
}

LPCWSTR CScrollBarUI::GetClass() const
{
  return L"ScrollBarUI";
}

LPVOID CScrollBarUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"ScrollBar") == 0) return static_cast<CScrollBarUI*>(this);
  return CControlUI::GetInterface(name);
}

CContainerUI* CScrollBarUI::GetOwner() const
{
  return m_pOwner;
}

void CScrollBarUI::SetOwner(CContainerUI* owner)
{
  m_pOwner = owner;
}

void CScrollBarUI::SetVisible(bool visible)
{
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  m_bFocused = false;
}

void CScrollBarUI::SetEnabled(bool enable)
{
  CControlUI::SetEnabled(enable);
  if (!IsEnabled()) {
    m_uButton1State = 0;
    m_uButton2State = 0;
    m_uThumbState = 0;
  }
}

void CScrollBarUI::SetFocus()
{
  if (m_pOwner != nullptr) m_pOwner->SetFocus();
  else CControlUI::SetFocus();
}

bool CScrollBarUI::IsHorizontal() const
{
  return m_bHorizontal;
}

void CScrollBarUI::SetHorizontal(bool horizontal)
{
  if (m_bHorizontal == horizontal) return;
  m_bHorizontal = horizontal;
  if (m_bHorizontal) {
    if (m_cxyFixed.cy == 0) {
      m_cxyFixed.cx = 0;
      m_cxyFixed.cy = DEFAULT_SCROLLBAR_SIZE;
    }
  } else if (m_cxyFixed.cx == 0) {
    m_cxyFixed.cx = DEFAULT_SCROLLBAR_SIZE;
    m_cxyFixed.cy = 0;
  }
  if (m_pOwner != nullptr) m_pOwner->NeedUpdate();
  else NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const
{
  return m_nRange;
}

void CScrollBarUI::SetScrollRange(int range)
{
  if (m_nRange == range) return;
  m_nRange = range < 0 ? 0 : range;
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  SetPos(m_rcItem, true);
}

int CScrollBarUI::GetScrollPos() const
{
  return m_nScrollPos;
}

void CScrollBarUI::SetScrollPos(int pos)
{
  if (m_nScrollPos == pos) return;
  if (pos < 0) pos = 0;
  if (pos > m_nRange) pos = m_nRange;
  m_nScrollPos = pos;
  SetPos(m_rcItem, true);
}

int CScrollBarUI::GetLineSize() const
{
  return m_nLineSize;
}

void CScrollBarUI::SetLineSize(int size)
{
  m_nLineSize = size;
}

void CScrollBarUI::SetPos(RECT rc, bool needInvalidate)
{
  CControlUI::SetPos(rc, needInvalidate);
}

void CScrollBarUI::DoEvent(TEventUI& event)
{
  CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  CControlUI::SetAttribute(name, value);
}

bool CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl)
{
  return CControlUI::DoPaint(hDC, rcPaint, stopControl);
}

}  // namespace SkinUI
