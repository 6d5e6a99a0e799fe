#pragma once
// What a screen reader learns about one window or one control: role, name, states, geometry on the
// screen, actions, value and text. Platform-neutral; a bridge module (loaded at run time) turns it
// into the desktop's accessibility interfaces. Every operation is virtual, so that the module calls
// it without linking to the framework, and every one checks first that its window or control still
// exists: a reader that asks about a removed control gets the defunct state and empty answers.
#include <memory>
#include <string>

#include "skinui/access/AccessEvents.h"
#include "skinui/control/ControlUI.h"

namespace SkinUI {

enum AccessRoleUI {
  AccessRoleFiller,
  AccessRolePanel,
  AccessRoleFrame,
  AccessRoleDialog,
  AccessRolePushButton,
  AccessRoleCheckBox,
  AccessRoleRadioButton,
  AccessRoleLabel,
  AccessRoleEntry,
  AccessRoleText,
  AccessRoleProgressBar,
  AccessRoleScrollBar,
};

// How a node offers its text: not at all, to read, or to read and edit.
enum AccessTextKindUI { AccessTextNone, AccessTextReadOnly, AccessTextEditable };

class CAccessibleUI {
public:
  // A node of a control, or of a window (the paint manager of a top-level window).
  explicit CAccessibleUI(CControlUI* control);
  explicit CAccessibleUI(CPaintManagerUI* manager);
  virtual ~CAccessibleUI();
  CAccessibleUI(const CAccessibleUI&) = delete;
  CAccessibleUI& operator=(const CAccessibleUI&) = delete;

  virtual void Release();
  virtual bool IsAlive() const;
  virtual bool IsWindow() const;
  // The control, or null for a window node and once the control is gone.
  virtual CControlUI* GetControl() const;
  // The window's manager (for a control: its manager), or null once gone.
  virtual CPaintManagerUI* GetManager() const;

  virtual AccessRoleUI GetRole() const;
  virtual std::wstring GetName() const;
  virtual std::wstring GetDescription() const;
  virtual UINT GetStates() const;

  // Children in tree order: a window has its root control, a container its items.
  virtual int GetChildCount() const;
  virtual CControlUI* GetChildAt(int index) const;
  // The parent control; null for a root control (its parent is the window) and for a window.
  virtual CControlUI* GetParentControl() const;
  virtual int GetIndexInParent() const;

  // The rectangle on the screen; false when the node has none (gone, or not laid out).
  virtual bool GetScreenRect(RECT* rc) const;
  virtual bool GrabFocus();

  virtual int GetActionCount() const;
  virtual std::wstring GetActionName(int index) const;
  // Runs the action as a click with the mouse would ("click", with its notifications).
  virtual bool DoAction(int index);

  virtual bool HasValue() const;
  virtual bool GetValue(double* value, double* minimum, double* maximum) const;
  virtual bool SetValue(double value);

  virtual AccessTextKindUI GetTextKind() const;
  virtual std::wstring GetText() const;
  virtual int GetCaretOffset() const;
  virtual bool SetCaretOffset(int offset);
  // The selection; false when nothing is selected.
  virtual bool GetSelection(int* start, int* end) const;
  virtual bool SetSelection(int start, int end);
  virtual bool SetTextContents(const std::wstring& text);
  virtual bool InsertText(int position, const std::wstring& text);
  virtual bool DeleteText(int start, int end);

  // The role a control has for a reader (also for code that wants to know without a node).
  static AccessRoleUI RoleOf(CControlUI* control);
  // The name a reader gives a control: its text, else its tooltip, else its accessible name;
  // edit fields and containers are named by their tooltip or accessible name only.
  static std::wstring NameOf(CControlUI* control);

private:
  class CRichEditUI* Edit() const;
  HWND Window() const;

  CControlGuard m_control;
  bool m_bWindow = false;
  CPaintManagerUI* m_pManager = nullptr;
  std::shared_ptr<const bool> m_pManagerAlive;
};

}  // namespace SkinUI
