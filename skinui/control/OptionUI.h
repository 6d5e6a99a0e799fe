#pragma once
#include "skinui/control/ButtonUI.h"

namespace SkinUI {

// A button with a selected state: alone it toggles (the licence checkbox), in a named group it
// selects itself and deselects the other members (radio behaviour). Changes send "selectchanged".
class COptionUI : public CButtonUI {
public:
  COptionUI() = default;
  ~COptionUI() override;

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  bool Activate() override;
  void SetEnabled(bool enable = true) override;

  virtual LPCWSTR GetSelectedStateImage();
  virtual void SetSelectedStateImage(LPCWSTR image);
  virtual bool IsSelected() const;
  virtual void Selected(bool selected, bool triggerEvent = true);

  LPCWSTR GetGroup() const;
  void SetGroup(LPCWSTR groupName = nullptr);
  LPCWSTR GetSelectedImage();
  void SetSelectedImage(LPCWSTR image);
  LPCWSTR GetSelectedHotImage();
  void SetSelectedHotImage(LPCWSTR image);
  LPCWSTR GetSelectedPushedImage();
  void SetSelectedPushedImage(LPCWSTR image);
  LPCWSTR GetSelectedForedImage();
  void SetSelectedForedImage(LPCWSTR image);
  void SetSelectedStateCount(int count);
  int GetSelectedStateCount() const;
  void SetSelectedTextColor(DWORD color);
  DWORD GetSelectedTextColor() const;
  void SetSelectedBkColor(DWORD color);
  DWORD GetSelectBkColor() const;
  void SetSelectedFont(int index);
  int GetSelectedFont() const;

  void SwitchPaneVisible() override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;
  void PaintBorder(HDC hDC) override;

protected:
  TextLook ChooseTextLook() override;
  // Stores the selection and its state bit; true when it changed.
  bool StoreSelected(bool selected);
  // Whether the control is still in this option's group (a handler may have deleted it).
  bool IsInGroup(CControlUI* member) const;
  // The selection changes; a check box reports its new state and leaves the other members' panes.
  void ChangeSelection(bool selected, bool triggerEvent, bool checkBox);
  bool DeselectOtherMembers(bool triggerEvent, bool switchPanes);

  bool m_bSelected = false;
  CUIString m_sGroupName;
  int m_iSelectedFont = -1;
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwSelectedTextColor = 0;
  CUIString m_sSelectedImage;
  CUIString m_sSelectedHotImage;
  CUIString m_sSelectedPushedImage;
  CUIString m_sSelectedForeImage;
  int m_nSelectedStateCount = 0;
  CUIString m_sSelectedStateImage;
  DWORD m_dwSelectedBorderColor = 0;
};

// An option with an optional check-on-press mode.
class CCheckBoxUI : public COptionUI {
public:
  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  void SetCheck(bool check);
  bool GetCheck() const;
  void SetAutoCheck(bool autoCheck);
  bool GetAutoCheck() const;

  void Selected(bool selected, bool triggerEvent = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;

protected:
  bool m_bAutoCheck = false;
};

}  // namespace SkinUI
