#pragma once
#include "skinui/core/NotifyPump.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/WindowWnd.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/ResourceManager.h"

namespace SkinUI {

// A native top-level window without the system's caption and frame whose whole client area is a
// control tree built from a skin and driven by its paint manager. The skin's caption area drags the
// window, its size box resizes it; every message it does not handle goes to the paint manager.
class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
  WindowImplBase() = default;
  ~WindowImplBase() override = default;

  virtual void InitResource() {}
  virtual void InitWindow() {}
  // Called once the skin is built: InitWindow here, attached forms first in a frame window.
  virtual void __InitWindow() { InitWindow(); }
  void Notify(TNotifyUI& msg) override;
  CPaintManagerUI* GetPaintManager() { return &m_pm; }

protected:
  virtual bool IsInStaticControl(CControlUI* control);
  virtual CUIString GetSkinType() { return CUIString(); }
  virtual CUIString GetSkinFile() = 0;
  virtual LPCWSTR GetManagerName() { return nullptr; }
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM) { return 1; }

  virtual LRESULT OnClose(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnNcActivate(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnNcPaint(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnMouseHover(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnSize(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnChar(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnSysCommand(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnCreate(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnKeyDown(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnKillFocus(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnSetFocus(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT OnMouseMove(UINT, WPARAM, LPARAM, bool& handled);
  virtual LRESULT HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled);
  virtual LONG GetStyle();

  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

  // IMessageFilterUI: Enter and Escape may be swallowed by ResponseDefaultKeyEvent.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  CControlUI* CreateControl(LPCWSTR) override { return nullptr; }
  LPCWSTR QueryControlText(LPCWSTR, LPCWSTR) override { return nullptr; }

  // The dispatch of HandleMessage's first step: true with the handler's result when one took it.
  bool DispatchStandard(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Builds the skin of GetSkinFile/GetSkinType for this window's manager (null on failure).
  CControlUI* BuildSkin();
  // Shows or hides the window's maximise and restore buttons after the state changed.
  void SyncMaxRestoreButtons(bool maximized, LPCWSTR maxName, LPCWSTR restoreName);
  // WM_SYSCOMMAND: close sends WM_CLOSE; the others run the default and then show the maximise or
  // the restore button, as the new state asks.
  LRESULT SysCommandKeepingButtons(UINT uMsg, WPARAM wParam, LPARAM lParam, LPCWSTR maxName, LPCWSTR restoreName);

  CPaintManagerUI m_pm;
};

}  // namespace SkinUI
