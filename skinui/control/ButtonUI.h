#pragma once
#include "skinui/control/LabelUI.h"

namespace SkinUI {

// A label that reacts to the mouse and the keyboard. Its input is a small state machine over the
// state bits (hot, pushed, captured; focused and disabled refreshed at paint time):
//
//   event                         state change                          result
//   button-down/double-click in   + pushed + captured
//   mouse move while captured     pushed follows "inside"
//   button-up while captured      - pushed - captured                   Activate() when inside
//   Space/Return                                                        Activate()
//   mouse enter/leave             + hot / - hot
//
// Activate sends "click". Painting reads the state to choose images, colours and fonts.
class CButtonUI : public CLabelUI {
public:
  CButtonUI();

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  bool Activate() override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;

  virtual LPCWSTR GetNormalImage();
  virtual void SetNormalImage(LPCWSTR image);
  virtual LPCWSTR GetHotImage();
  virtual void SetHotImage(LPCWSTR image);
  virtual LPCWSTR GetPushedImage();
  virtual void SetPushedImage(LPCWSTR image);
  virtual LPCWSTR GetFocusedImage();
  virtual void SetFocusedImage(LPCWSTR image);
  virtual LPCWSTR GetDisabledImage();
  virtual void SetDisabledImage(LPCWSTR image);
  virtual LPCWSTR GetHotForeImage();
  virtual void SetHotForeImage(LPCWSTR image);
  virtual LPCWSTR GetStateImage();
  virtual void SetStateImage(LPCWSTR image);

  virtual void SwitchPaneVisible();
  virtual void SetSwitchPaneVisible(LPCWSTR paneName);

  // Tab binding: a press selects a page of a named tab layout. This framework has no tab layout, so
  // a binding finds nothing and does nothing (the installer's links name a "maintab" that does not
  // exist); it is kept so that skins written for a framework with tab layouts load unchanged.
  virtual void BindTabIndex(int index);
  virtual void BindTabIndexName(LPCWSTR name);
  virtual void BindTabLayoutName(LPCWSTR tabLayoutName);
  virtual void BindTriggerTabSel(int setSelectIndex = -1);
  virtual void RemoveBindTabIndex();
  virtual int GetBindTabLayoutIndex();
  virtual CUIString GetBindTabLayoutIndexName();
  virtual CUIString GetBindTabLayoutName();

  void SetHotFont(int index);
  int GetHotFont() const;
  void SetPushedFont(int index);
  int GetPushedFont() const;
  void SetFocusedFont(int index);
  int GetFocusedFont() const;
  void SetHotTextColor(DWORD color);
  DWORD GetHotTextColor() const;
  void SetPushedTextColor(DWORD color);
  DWORD GetPushedTextColor() const;
  void SetFocusedTextColor(DWORD color);
  DWORD GetFocusedTextColor() const;
  void SetPushedBkColor(DWORD color);
  DWORD GetPushedBkColor() const;
  void SetDisabledBkColor(DWORD color);
  DWORD GetDisabledBkColor() const;
  LPCWSTR GetPushedForeImage();
  void SetPushedForeImage(LPCWSTR image);
  void SetStateCount(int count);
  int GetStateCount() const;
  UINT GetButtonState() const { return m_uButtonState; }

  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;

protected:
  // What a press or Space and Return do after the control's own change: "click", the tab binding
  // and the switch pane, each only while the control lives.
  void NotifyActivated();
  // The colour and font of the text in the current state, the default colours resolved.
  struct TextLook {
    DWORD color;
    int font;
  };
  virtual TextLook ChooseTextLook();
  // Sets the focused and disabled bits from the control; clears the others while the window is
  // disabled, so a disabled window shows its buttons at rest.
  void RefreshState();
  void PaintFocusCue(HDC hDC);
  // Splits a state image of `count` frames side by side into the given state images.
  bool SplitStateImage(const CUIString& stateImage, int count, CUIString* frames[4]);

  UINT m_uButtonState = 0;
  int m_iHotFont = -1;
  int m_iPushedFont = -1;
  int m_iFocusedFont = -1;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwDisabledBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  CUIString m_sNormalImage;
  CUIString m_sHotImage;
  CUIString m_sHotForeImage;
  CUIString m_sPushedImage;
  CUIString m_sPushedForeImage;
  CUIString m_sFocusedImage;
  CUIString m_sDisabledImage;
  int m_nStateCount = 0;
  CUIString m_sStateImage;
  DWORD m_dwPushedBorderColor = 0;
  DWORD m_dwDisabledBorderColor = 0;
  CUIString m_sSwitchControlVisible;
  int m_iBindTabIndex = -1;
  CUIString m_sBindTabIndexName;
  CUIString m_sBindTabLayoutName;
};

}  // namespace SkinUI
