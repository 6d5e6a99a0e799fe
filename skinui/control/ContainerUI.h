#pragma once
#include "skinui/control/ControlUI.h"
#include "skinui/utils/StdPtrArray.h"

namespace SkinUI {

class CScrollBarUI;

// The list operations of every control with children.
class IContainerUI {
public:
  virtual ~IContainerUI() = default;
  virtual CControlUI* GetItemAt(int index) const = 0;
  virtual int GetItemIndex(CControlUI* control) const = 0;
  virtual bool SetItemIndex(CControlUI* control, int index) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CControlUI* control) = 0;
  virtual bool AddAt(CControlUI* control, CControlUI* before) = 0;
  virtual bool AddAt(CControlUI* control, int index) = 0;
  virtual bool Remove(CControlUI* control, bool doNotDestroy = false) = 0;
  virtual bool RemoveAt(int index, bool doNotDestroy = false) = 0;
  virtual void RemoveAll() = 0;
};

// A control that owns an ordered list of children, keeps an inset and optional scroll bars, paints
// its children clipped to itself and routes hit tests to them. Children all overlap at the content
// rectangle; the linear layouts place them one after the other instead.
class CContainerUI : public CControlUI, public IContainerUI {
public:
  CContainerUI();
  ~CContainerUI() override;

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  // IContainerUI
  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  bool SetItemIndex(CControlUI* control, int index) override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, CControlUI* before) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;

  virtual RECT GetInset() const;
  virtual void SetInset(RECT inset);
  virtual int GetChildPadding() const;
  virtual void SetChildPadding(int padding);
  virtual UINT GetChildAlign() const;
  virtual void SetChildAlign(UINT align);
  virtual UINT GetChildVAlign() const;
  virtual void SetChildVAlign(UINT align);
  virtual bool IsAutoDestroy() const;
  virtual void SetAutoDestroy(bool autoDestroy);
  virtual bool IsDelayedDestroy() const;
  virtual void SetDelayedDestroy(bool delayed);
  virtual bool IsMouseChildEnabled() const;
  virtual void SetMouseChildEnabled(bool enable = true);
  virtual int FindSelectable(int index, bool forward = true) const;

  virtual SIZE GetScrollPos() const;
  virtual SIZE GetScrollRange() const;
  virtual void SetScrollPos(SIZE pos, bool notify = true);
  virtual void SetScrollStepSize(int size);
  virtual int GetScrollStepSize() const;
  virtual void LineUp();
  virtual void LineDown();
  virtual void PageUp();
  virtual void PageDown();
  virtual void HomeUp();
  virtual void EndDown();
  virtual void LineLeft();
  virtual void LineRight();
  virtual void PageLeft();
  virtual void PageRight();
  virtual void HomeLeft();
  virtual void EndRight();
  virtual void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false);
  virtual CScrollBarUI* GetVerticalScrollBar() const;
  virtual CScrollBarUI* GetHorizontalScrollBar() const;
  // Places the floating child at the index by its float settings.
  virtual void SetFloatPos(int index);
  virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

  void SetPos(RECT rc, bool needInvalidate = true) override;
  void Move(SIZE offset, bool needInvalidate = true) override;
  bool CalcPos(CControlUI* child, RECT& rc) override;
  RECT GetClientPos() const override;
  void DoEvent(TEventUI& event) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void SetMouseEnabled(bool enable = true) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE available) override;

  // Properties of a named control below this container; the setters are false without such a control.
  CControlUI* FindSubControl(LPCWSTR subControlName);
  CUIString GetSubControlText(LPCWSTR subControlName);
  bool SetSubControlText(LPCWSTR subControlName, LPCWSTR text);
  int GetSubControlFixedHeight(LPCWSTR subControlName);
  bool SetSubControlFixedHeight(LPCWSTR subControlName, int height);
  int GetSubControlFixedWdith(LPCWSTR subControlName);
  bool SetSubControlFixedWdith(LPCWSTR subControlName, int width);
  CUIString GetSubControlUserData(LPCWSTR subControlName);
  bool SetSubControlUserData(LPCWSTR subControlName, LPCWSTR text);

protected:
  // The content rectangle: the item rectangle less the inset, moved and grown by the scroll bars.
  RECT ContentRect() const;
  // The item rectangle less the inset and the space of visible scroll bars.
  RECT InnerRect(bool scaledInset) const;
  void DestroyChild(CControlUI* control);
  // The scroll bar of one direction: created when enabled and missing, deleted when disabled.
  void EnableOneScrollBar(CScrollBarUI*& bar, bool enable, bool horizontal);
  // Shows, hides or places one scroll bar for content `over` larger than the visible extent.
  void FitScrollBar(CScrollBarUI* bar, int over, const RECT& place);

  CStdPtrArray m_items;
  RECT m_rcInset = {0, 0, 0, 0};
  int m_iChildPadding = 0;
  UINT m_iChildAlign = 0;
  UINT m_iChildVAlign = 0;
  bool m_bAutoDestroy = true;
  bool m_bDelayedDestroy = true;
  bool m_bMouseChildEnabled = true;
  int m_nScrollStepSize = 0;
  CScrollBarUI* m_pVerticalScrollBar = nullptr;
  CScrollBarUI* m_pHorizontalScrollBar = nullptr;
  CUIString m_sVerticalScrollBarStyle;
  CUIString m_sHorizontalScrollBarStyle;
};

}  // namespace SkinUI
