// The tooltip of the paint manager: one tooltip window per manager, showing the text of the control
// the pointer rests on.
#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

DWORD CPaintManagerUI::TooltipDelay() const
{
  if (m_hwndTooltip == nullptr) return static_cast<DWORD>(m_iHoverTime);
  return static_cast<DWORD>(::SendMessageW(m_hwndTooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
}

void CPaintManagerUI::ShowTooltip(CControlUI* control)
{
  m_sToolTipText = control->GetToolTip();
  if (m_sToolTipText.IsEmpty()) return;

  m_ToolTip = TOOLINFOW{};
  m_ToolTip.cbSize = sizeof(TOOLINFOW);
  m_ToolTip.uFlags = TTF_IDISHWND;
  m_ToolTip.hwnd = m_hWndPaint;
  m_ToolTip.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
  m_ToolTip.hinst = m_hInstance;
  m_ToolTip.lpszText = const_cast<LPWSTR>(m_sToolTipText.GetData());
  m_ToolTip.rect = control->GetPos();
  if (m_hwndTooltip == nullptr) {
    m_hwndTooltip = ::CreateWindowExW(0, L"tooltips_class32", nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint, nullptr,
                                      m_hInstance, nullptr);
    if (m_hwndTooltip == nullptr) return;
    ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
  }
  // A tip already showing stays as it is until the pointer leaves the control.
  if (!::IsWindowVisible(m_hwndTooltip)) {
    ::SendMessageW(m_hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolTip));
  }
}

void CPaintManagerUI::HideTooltip()
{
  if (m_hwndTooltip != nullptr) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
}

}  // namespace SkinUI
