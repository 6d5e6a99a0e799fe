#include "skinui/core/UIFrameWnd.h"

#include <algorithm>
#include <memory>

#include "skinui/control/ControlUI.h"
#include "skinui/core/UIApplication.h"

namespace SkinUI {

namespace {

// Menu messages of the framework's menus; a command record is deleted after the offers.
constexpr UINT kMenuCommand = WM_USER + 4;  // wParam: a TMenuCommandUI the window deletes
constexpr UINT kMenuUpdateCommandUI = WM_USER + 5;

}  // namespace

CPaintManagerUI* CUIForm::GetManager()
{
  return m_pFrameWnd ? m_pFrameWnd->GetManager() : nullptr;
}

void CUIFrameWnd::AttachVirtualForm(CUIForm* form)
{
  if (form == nullptr || std::find(m_aForms.begin(), m_aForms.end(), form) != m_aForms.end()) return;
  form->SetFrameWnd(this);
  m_aForms.push_back(form);
}

void CUIFrameWnd::DetachVirtualForm(CUIForm* form)
{
  m_aForms.erase(std::remove(m_aForms.begin(), m_aForms.end(), form), m_aForms.end());
}

void CUIFrameWnd::ShowFullScreen()
{
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CUIFrameWnd::__InitWindow()
{
  for (CUIForm* form : std::vector<CUIForm*>(m_aForms)) form->InitWindow();
  InitWindow();
}

// --- Notifications ---

void CUIFrameWnd::Notify(TNotifyUI& msg)
{
  // Handlers may close the window (and delete this object in OnFinalMessage; the forms are deleted
  // with the window even when this object stays) or delete the sender, which the later handlers
  // then see as no sender.
  const CUIString senderName = msg.sender ? msg.sender->GetName() : CUIString();
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  CControlGuard sender(msg.sender);
  auto gone = [this, &alive, &sender, &msg] {
    if (!*alive || m_hWnd == nullptr) return true;
    if (!sender.IsAlive()) msg.sender = nullptr;
    return false;
  };
  if (msg.type == UINotify::Click) {
    if (senderName == L"windowclosebtn") Close(2);
    else if (senderName == L"windowminbtn") ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (senderName == L"windowmaxbtn") ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (senderName == L"windowrestorebtn") ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (msg.type == UINotify::WindowInit) {
    SyncMaxRestoreButtons(::IsZoomed(m_hWnd) != FALSE, L"windowmaxbtn", L"windowrestorebtn");
  } else if (msg.type == L"tabactiveform" || msg.type == L"tabnoactiveform") {
    if (m_aForms.empty()) {
      CUIFrmBase::Notify(msg);
      return;
    }
    for (CUIForm* form : m_aForms) {
      if (!form->IsForm(senderName)) continue;
      if (msg.type == L"tabactiveform") form->OnActiveForm();
      else form->OnHideForm();
      return;
    }
  }
  if (gone()) return;
  for (CUIForm* form : std::vector<CUIForm*>(m_aForms)) {
    form->Notify(msg);
    if (gone()) return;
  }
  CUIFrmBase::Notify(msg);
}

// --- Messages ---

LRESULT CUIFrameWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  LRESULT result = 0;
  bool handled = true;
  switch (uMsg) {
    case WM_RBUTTONDOWN: result = OnRButtonDown(uMsg, wParam, lParam, handled); break;
    case WM_RBUTTONUP: result = OnRButtonUp(uMsg, wParam, lParam, handled); break;
    default: handled = DispatchStandard(uMsg, wParam, lParam, result); break;
  }
  // A handler that leaves the message unhandled may still have closed the window and deleted this
  // object: each step checks before the next.
  if (handled || !*alive) return result;

  if (m_pApplication != nullptr && uMsg == m_pApplication->GetActivateMessage() && uMsg != 0) {
    HWND window = m_hWnd;
    ::ShowWindow(window, SW_SHOW);
    ::SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetForegroundWindow(window);
    return 1;
  }

  handled = true;
  result = HandleCustomMessage(uMsg, wParam, lParam, handled);
  if (handled || !*alive) return result;
  handled = true;
  result = HandleMenuCommandMessage(uMsg, wParam, lParam, handled);
  if (handled || !*alive) return result;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, result) || !*alive) return result;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CUIFrameWnd::OnRButtonDown(UINT, WPARAM, LPARAM, bool& handled)
{
  handled = false;
  return 0;
}

LRESULT CUIFrameWnd::OnRButtonUp(UINT, WPARAM, LPARAM, bool& handled)
{
  handled = false;
  return 0;
}

LRESULT CUIFrameWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&)
{
  return SysCommandKeepingButtons(uMsg, wParam, lParam, L"windowmaxbtn", L"windowrestorebtn");
}

LRESULT CUIFrameWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
  LRESULT result = 0;
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  handled = CUIFrmBase::OnCustomMessage(uMsg, wParam, lParam, result);
  if (handled) return 0;
  for (CUIForm* form : std::vector<CUIForm*>(m_aForms)) {
    // A form that closed the window has deleted the forms after it.
    if (!*alive || m_hWnd == nullptr) break;
    if (form->OnCustomMessage(uMsg, wParam, lParam, result)) {
      handled = true;
      return 0;
    }
  }
  return 0;
}

LRESULT CUIFrameWnd::HandleMenuCommandMessage(UINT uMsg, WPARAM wParam, LPARAM, bool& handled)
{
  // This framework has no menus of its own that would send these; the routing stays for
  // applications that post them.
  if (uMsg != kMenuCommand && uMsg != kMenuUpdateCommandUI) {
    handled = false;
    return 0;
  }
  void* record = reinterpret_cast<void*>(wParam);
  const std::shared_ptr<const bool> alive = m_pm.GetAliveToken();
  handled = uMsg == kMenuCommand ? CUIFrmBase::OnMenuCommand(record) : CUIFrmBase::OnMenuUpdateCommandUI(record);
  for (CUIForm* form : std::vector<CUIForm*>(m_aForms)) {
    if (handled || !*alive || m_hWnd == nullptr) break;
    handled = uMsg == kMenuCommand ? form->OnMenuCommand(record) : form->OnMenuUpdateCommandUI(record);
  }
  if (uMsg == kMenuCommand) delete static_cast<TMenuCommandUI*>(record);
  handled = true;
  return 0;
}

void CUIFrameWnd::OnFinalMessage(HWND hWnd)
{
  for (CUIForm* form : m_aForms) delete form;
  m_aForms.clear();
  WindowImplBase::OnFinalMessage(hWnd);
}

}  // namespace SkinUI
