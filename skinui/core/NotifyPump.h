#pragma once
#include "skinui/core/UIDefines.h"
#include "skinui/utils/StdStringPtrMap.h"

namespace SkinUI {

class CNotifyPump;
class CPaintManagerUI;
class CControlUI;
class CUIFrameWnd;

// How an entry's handler takes the notification.
enum UISig {
  UISig_end = 0,  // ends a table
  UISig_lwl = 1,  // handler(WPARAM, LPARAM)
  UISig_vn = 2,   // handler(TNotifyUI&)
};

// Calls one handler of the class that declares a map, on the pump that dispatches (made by the
// UI_ON_... macros below).
typedef void (*UI_PMSG)(CNotifyPump* pump, TNotifyUI& msg);

struct UI_MSGMAP_ENTRY {
  CUIString sMsgType;
  CUIString sCtrlName;
  UINT nSig;
  UI_PMSG pfn;
};

struct UI_MSGMAP {
  const UI_MSGMAP* (*pfnGetBaseMap)();
  const UI_MSGMAP_ENTRY* lpEntries;
};

namespace detail {

// The handler thunks: the pump is the declaring class's own (a class may have more than one pump
// among its bases, so the way down goes through the most derived object).
template <class T, void (T::*Handler)(TNotifyUI&)>
void InvokeNotify(CNotifyPump* pump, TNotifyUI& msg)
{
  if (T* object = dynamic_cast<T*>(pump)) (object->*Handler)(msg);
}

template <class T, void (T::*Handler)(WPARAM, LPARAM)>
void InvokeParams(CNotifyPump* pump, TNotifyUI& msg)
{
  if (T* object = dynamic_cast<T*>(pump)) (object->*Handler)(msg.wParam, msg.lParam);
}

}  // namespace detail

// Routes notifications through static message maps (one per class, chained to the base class's
// map) and to named sub-pumps, the virtual windows.
class CNotifyPump {
public:
  virtual ~CNotifyPump() = default;

  bool AddVirtualWnd(CUIString name, CNotifyPump* object);
  bool RemoveVirtualWnd(CUIString name);
  void NotifyPump(TNotifyUI& msg);
  bool LoopDispatch(TNotifyUI& msg);

  static const UI_MSGMAP* _GetBaseMessageMap();
  static const UI_MSGMAP messageMap;
  virtual const UI_MSGMAP* GetMessageMap() const;

private:
  static const UI_MSGMAP_ENTRY _messageEntries[];
  CStdStringPtrMap m_VirtualWndMap;
};

}  // namespace SkinUI

// Declares the map of a class (in its declaration).
#define UI_DECLARE_MESSAGE_MAP()                             \
 private:                                                    \
  static const SkinUI::UI_MSGMAP_ENTRY _messageEntries[];    \
                                                             \
 protected:                                                  \
  static const SkinUI::UI_MSGMAP messageMap;                 \
  static const SkinUI::UI_MSGMAP* _GetBaseMessageMap();      \
  const SkinUI::UI_MSGMAP* GetMessageMap() const override;   \
                                                             \
 private:

// Defines the map of a class (in its source file), chained to the base class's map.
#define UI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                                        \
  const SkinUI::UI_MSGMAP* theClass::_GetBaseMessageMap() { return &baseClass::messageMap; }            \
  const SkinUI::UI_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; }            \
  const SkinUI::UI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap, &theClass::_messageEntries[0]}; \
  const SkinUI::UI_MSGMAP_ENTRY theClass::_messageEntries[] = {
#define UI_END_MESSAGE_MAP() {L"", L"", SkinUI::UISig_end, nullptr}};

// Entries: any control's notification of a type, or one named control's.
#define UI_ON_MSGTYPE(theClass, type, handler) \
  {type, L"", SkinUI::UISig_vn, &SkinUI::detail::InvokeNotify<theClass, &theClass::handler>},
#define UI_ON_MSGTYPE_CTRNAME(theClass, type, name, handler) \
  {type, name, SkinUI::UISig_vn, &SkinUI::detail::InvokeNotify<theClass, &theClass::handler>},
#define UI_ON_MSGTYPE_PARAMS(theClass, type, handler) \
  {type, L"", SkinUI::UISig_lwl, &SkinUI::detail::InvokeParams<theClass, &theClass::handler>},
#define UI_ON_CLICK_CTRNAME(theClass, name, handler) UI_ON_MSGTYPE_CTRNAME(theClass, L"click", name, handler)

namespace SkinUI {

// A pump whose map sends each of the 43 notification types to its own handler (empty by default),
// with small tests of a notification's sender.
class CUIFrmBase : public CNotifyPump {
  UI_DECLARE_MESSAGE_MAP()

public:
  ~CUIFrmBase() override = default;
  virtual CPaintManagerUI* GetManager() = 0;
  virtual void Notify(TNotifyUI& msg);

  virtual void OnNotifyClick(TNotifyUI&) {}
  virtual void OnNotifyRClick(TNotifyUI&) {}
  virtual void OnNotifyDbClick(TNotifyUI&) {}
  virtual void OnNotifyMenu(TNotifyUI&) {}
  virtual void OnNotifyLink(TNotifyUI&) {}
  virtual void OnNotifyTimer(TNotifyUI&) {}
  virtual void OnNotifyReturn(TNotifyUI&) {}
  virtual void OnNotifyScroll(TNotifyUI&) {}
  virtual void OnNotifyPreDropDown(TNotifyUI&) {}
  virtual void OnNotifyDropDown(TNotifyUI&) {}
  virtual void OnNotifySetFocus(TNotifyUI&) {}
  virtual void OnNotifyKillFocus(TNotifyUI&) {}
  virtual void OnNotifyItemClick(TNotifyUI&) {}
  virtual void OnNotifyItemRClick(TNotifyUI&) {}
  virtual void OnNotifyTabSelect(TNotifyUI&) {}
  virtual void OnNotifyItemSelect(TNotifyUI&) {}
  virtual void OnNotifyItemExpand(TNotifyUI&) {}
  virtual void OnNotifyWindowPrepare(TNotifyUI&) {}
  virtual void OnNotifyWindowSize(TNotifyUI&) {}
  virtual void OnNotifyButtonDown(TNotifyUI&) {}
  virtual void OnNotifyMouseEnter(TNotifyUI&) {}
  virtual void OnNotifyMouseLeave(TNotifyUI&) {}
  virtual void OnNotifyTextChanged(TNotifyUI&) {}
  virtual void OnNotifyHeaderClick(TNotifyUI&) {}
  virtual void OnNotifyItemDBClick(TNotifyUI&) {}
  virtual void OnNotifyShowActivex(TNotifyUI&) {}
  virtual void OnNotifyItemCollapse(TNotifyUI&) {}
  virtual void OnNotifyItemActivate(TNotifyUI&) {}
  virtual void OnNotifyValueChanged(TNotifyUI&) {}
  virtual void OnNotifySelectChanged(TNotifyUI&) {}
  virtual void OnNotifyInitCell(TNotifyUI&) {}
  virtual void OnNotifyDrawItem(TNotifyUI&) {}
  virtual void OnNotifySortItem(TNotifyUI&) {}
  virtual void OnNotifyStartEdit(TNotifyUI&) {}
  virtual void OnNotifyEndEdit(TNotifyUI&) {}
  virtual void OnNotifyDeleteItem(TNotifyUI&) {}
  virtual void OnNotityGridStartEdit(TNotifyUI&) {}
  virtual void OnNotityGridEndEdit(TNotifyUI&) {}
  virtual void OnNotityGridStartSelChange(TNotifyUI&) {}
  virtual void OnNotityGridEndSelChange(TNotifyUI&) {}
  virtual void OnNotityGridDropDownList(TNotifyUI&) {}
  virtual void OnNotityGridGetDispInfo(TNotifyUI&) {}
  virtual void OnNotifySciNotify(TNotifyUI&) {}
  // Menu commands and custom messages offered to the form; true when taken.
  virtual bool OnMenuCommand(void*) { return false; }
  virtual bool OnMenuUpdateCommandUI(void*) { return false; }
  virtual bool OnCustomMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

  CControlUI* FindControl(LPCWSTR name);
  static bool IsControl(const TNotifyUI& msg, const CControlUI* control);
  static bool IsControl(const TNotifyUI& msg, LPCWSTR name);
  static bool IsClass(const TNotifyUI& msg, LPCWSTR className);
  static bool IsInterface(const TNotifyUI& msg, LPCWSTR interfaceName);
};

// A virtual form: a pump attached to a frame window that receives the window's notifications as if
// it were a window of its own.
class CUIForm : public CUIFrmBase {
public:
  CPaintManagerUI* GetManager() override;
  virtual CUIString GetFormName() { return CUIString(); }
  virtual void InitWindow() {}
  virtual CControlUI* CreateControl(LPCWSTR) { return nullptr; }
  virtual void OnUpdateView() {}
  virtual void OnActiveForm() {}
  virtual void OnHideForm() {}

  bool IsForm(LPCWSTR name) { return GetFormName() == name; }
  CUIFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }
  void SetFrameWnd(CUIFrameWnd* frame) { m_pFrameWnd = frame; }

private:
  CUIFrameWnd* m_pFrameWnd = nullptr;
};

}  // namespace SkinUI
