#pragma once
#include "skinui/utils/UIString.h"

namespace SkinUI {

class CControlUI;

// Kinds of input event a control receives. The values are fixed: controls test ranges, and every
// mouse event lies strictly between EventMouseFirst and EventMouseLast.
enum EventTypeUI {
  EventKeyDown = 3,
  EventKeyUp = 4,
  EventChar = 5,
  EventSysKey = 6,
  EventMouseFirst = 8,
  EventMouseMove = 9,
  EventMouseLeave = 10,
  EventMouseEnter = 11,
  EventMouseHover = 12,
  EventButtonDown = 13,
  EventButtonUp = 14,
  EventRightButtonDown = 15,
  EventRightButtonUp = 16,
  EventMiddleButtonDown = 17,
  EventMiddleButtonUp = 18,
  EventDoubleClick = 19,
  EventContextMenu = 20,
  EventScrollWheel = 21,
  EventMouseLast = 22,
  EventKillFocus = 23,
  EventSetFocus = 24,
  EventWindowSize = 25,
  EventSetCursor = 26,
  EventTimer = 27,
};

// Modifier bit of TEventUI::keyState beside the MK_ button and key bits.
enum { KeyStateAlt = 0x20 };

// Flags of FindControl searches over the control tree.
enum FindFlagsUI : UINT {
  FindAll = 0x00000000,
  FindVisible = 0x00000001,
  FindEnabled = 0x00000002,
  FindHitTest = 0x00000004,
  FindUpdateTest = 0x00000008,
  FindTopFirst = 0x00000010,
  FindMeFirst = 0x80000000,
};

// State bits of buttons, options, scroll bars and layout separators.
enum ButtonStateUI : UINT {
  UISTATE_FOCUSED = 0x00000001,
  UISTATE_SELECTED = 0x00000002,
  UISTATE_DISABLED = 0x00000004,
  UISTATE_HOT = 0x00000008,
  UISTATE_PUSHED = 0x00000010,
  UISTATE_READONLY = 0x00000020,
  UISTATE_CAPTURED = 0x00000040,
};

// Answers of CControlUI::GetControlFlags.
enum ControlFlagsUI : UINT {
  FlagTabStop = 0x00000001,
  FlagSetCursor = 0x00000002,
};

// One input event for one control; built on the stack by the paint manager.
typedef struct tagTEventUI {
  int kind = 0;
  CControlUI* sender = nullptr;
  DWORD timestamp = 0;
  POINT mousePoint = {0, 0};
  WORD key = 0;
  WORD keyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
} TEventUI;

// One notification from a control to the listeners of its window.
typedef struct tagTNotifyUI {
  CUIString type;
  CUIString virtualWindow;
  CControlUI* sender = nullptr;
  DWORD timestamp = 0;
  POINT mousePoint = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
} TNotifyUI;

// The notification type names that controls and the paint manager send.
namespace UINotify {
extern const CUIString Click;
extern const CUIString RClick;
extern const CUIString DbClick;
extern const CUIString Menu;
extern const CUIString Link;
extern const CUIString Timer;
extern const CUIString Return;
extern const CUIString Scroll;
extern const CUIString PreDropDown;
extern const CUIString DropDown;
extern const CUIString SetFocus;
extern const CUIString KillFocus;
extern const CUIString ItemClick;
extern const CUIString ItemRClick;
extern const CUIString TabSelect;
extern const CUIString ItemSelect;
extern const CUIString ItemExpand;
extern const CUIString WindowInit;
extern const CUIString WindowSize;
extern const CUIString ButtonDown;
extern const CUIString MouseEnter;
extern const CUIString MouseLeave;
extern const CUIString TextChanged;
extern const CUIString HeaderClick;
extern const CUIString ItemDbClick;
extern const CUIString ShowActiveX;
extern const CUIString ItemCollapse;
extern const CUIString ItemActivate;
extern const CUIString ValueChanged;
extern const CUIString SelectChanged;
extern const CUIString InitCell;
extern const CUIString DrawItem;
extern const CUIString SortItem;
extern const CUIString StartEdit;
extern const CUIString EndEdit;
extern const CUIString DeleteItem;
extern const CUIString GridStartEdit;
extern const CUIString GridEndEdit;
extern const CUIString GridStartSelChange;
extern const CUIString GridEndSelChange;
extern const CUIString GridDropDownList;
extern const CUIString GridGetDispInfo;
extern const CUIString SciNotify;
}  // namespace UINotify

// Callback of control-tree searches: returns the control to stop at, or null to go on.
typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

// A listener for the notifications of a window.
class INotifyUI {
public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// A filter that sees window messages before the paint manager; setting `handled` consumes the message.
class IMessageFilterUI {
public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) = 0;
};

// A translator of keyboard accelerators; 0 means the message was translated.
class ITranslateAccelerator {
public:
  virtual ~ITranslateAccelerator() = default;
  virtual LRESULT TranslateAccelerator(MSG* msg) = 0;
};

}  // namespace SkinUI
