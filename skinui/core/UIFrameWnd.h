#pragma once
#include <vector>

#include "skinui/core/WindowImplBase.h"

namespace SkinUI {

class CUIApplication;

// The heap record that a menu command (message WM_USER + 4) carries in wParam. The window that
// receives it deletes it once its forms have been offered it; an update query (WM_USER + 5) stays
// with its sender.
struct TMenuCommandUI {
  CUIString name;
  CUIString userData;
  CUIString text;
  bool checked = false;
};

// The skinned frame window of an application: notification routing to per-type handlers, the skin's
// window buttons by name ("windowclosebtn", "windowminbtn", "windowmaxbtn", "windowrestorebtn"),
// virtual forms, and the application's activation message of the single-instance check.
class CUIFrameWnd : public WindowImplBase, public CUIFrmBase {
public:
  CUIFrameWnd() = default;
  ~CUIFrameWnd() override = default;

  CPaintManagerUI* GetManager() override { return &m_pm; }
  void Notify(TNotifyUI& msg) override;
  void ShowFullScreen();
  void AttachVirtualForm(CUIForm* form);
  void DetachVirtualForm(CUIForm* form);
  void SetApplication(CUIApplication* application) { m_pApplication = application; }
  CUIApplication* GetApplication() const { return m_pApplication; }

  // The forms' InitWindow first, then the window's own.
  void __InitWindow() override;

protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  virtual LRESULT HandleMenuCommandMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnRButtonDown(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnRButtonUp(UINT, WPARAM, LPARAM, bool& handled);

private:
  CUIApplication* m_pApplication = nullptr;
  std::vector<CUIForm*> m_aForms;
};

}  // namespace SkinUI
