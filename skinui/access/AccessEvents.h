#pragma once
// What the framework tells a screen reader bridge about changes of the control tree. Controls and
// the paint manager raise these events; without a listener (the bridge is loaded only when the
// session wants it) each raise is one test of a null pointer.
#include "platform/win32.h"

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

enum AccessEventKindUI {
  AccessFocus,              // control took the keyboard focus
  AccessStateChanged,       // state (AccessStateUI bit) of control became `on`
  AccessNameChanged,        // control's text, tooltip or accessible name changed
  AccessTextChanged,        // an edit field's contents changed
  AccessValueChanged,       // a progress or scroll bar's value changed
  AccessChildAdded,         // child joined control at index
  AccessChildRemoved,       // child left control (index: where it was)
  AccessDestroyed,          // control is being deleted
  AccessWindowCreated,      // manager's window has its control tree
  AccessWindowDestroyed,    // manager is being destroyed
  AccessWindowActivated,
  AccessWindowDeactivated,
};

// The states a reader sees, as bits.
enum AccessStateUI : UINT {
  AccessStateVisible = 0x1,
  AccessStateShowing = 0x2,
  AccessStateEnabled = 0x4,
  AccessStateFocusable = 0x8,
  AccessStateFocused = 0x10,
  AccessStateCheckable = 0x20,
  AccessStateChecked = 0x40,
  AccessStateEditable = 0x80,
  AccessStateReadOnly = 0x100,
  AccessStateDefault = 0x200,
  AccessStateActive = 0x400,
  AccessStateSingleLine = 0x800,
  AccessStateMultiLine = 0x1000,
  AccessStateHorizontal = 0x2000,
  AccessStateVertical = 0x4000,
  AccessStateDefunct = 0x8000,
};

typedef struct tagTAccessEventUI {
  AccessEventKindUI kind;
  CControlUI* control;
  CPaintManagerUI* manager;
  UINT state;
  bool on;
  CControlUI* child;
  int index;
} TAccessEventUI;

class IAccessObserverUI {
public:
  virtual ~IAccessObserverUI() = default;
  virtual void OnAccessEvent(const TAccessEventUI& event) = 0;
};

// The process's one listener and the raise helpers the framework calls.
class CAccessUI {
public:
  static IAccessObserverUI* GetObserver() { return s_pObserver; }
  static void SetObserver(IAccessObserverUI* observer) { s_pObserver = observer; }

  static void RaiseFocus(CControlUI* control) { Raise(AccessFocus, control, 0, true); }
  static void RaiseState(CControlUI* control, UINT state, bool on) { Raise(AccessStateChanged, control, state, on); }
  static void RaiseNameChanged(CControlUI* control) { Raise(AccessNameChanged, control, 0, true); }
  static void RaiseTextChanged(CControlUI* control) { Raise(AccessTextChanged, control, 0, true); }
  static void RaiseValueChanged(CControlUI* control) { Raise(AccessValueChanged, control, 0, true); }
  static void RaiseDestroyed(CControlUI* control) { Raise(AccessDestroyed, control, 0, false); }
  static void RaiseChild(CControlUI* parent, CControlUI* child, int index, bool added)
  {
    if (s_pObserver == nullptr) return;
    const TAccessEventUI event = {added ? AccessChildAdded : AccessChildRemoved, parent, nullptr, 0, added, child, index};
    s_pObserver->OnAccessEvent(event);
  }
  static void RaiseWindow(CPaintManagerUI* manager, AccessEventKindUI kind)
  {
    if (s_pObserver == nullptr) return;
    const TAccessEventUI event = {kind, nullptr, manager, 0, true, nullptr, -1};
    s_pObserver->OnAccessEvent(event);
  }

  // Loads the screen reader bridge when the session has a screen reader (SPI_GETSCREENREADER) and
  // it is not loaded yet; windows call it when they are made and when the setting changes.
  static void StartIfWanted();
  // Ends the bridge at the end of the program.
  static void Stop();

private:
  static void Raise(AccessEventKindUI kind, CControlUI* control, UINT state, bool on)
  {
    if (s_pObserver == nullptr) return;
    const TAccessEventUI event = {kind, control, nullptr, state, on, nullptr, -1};
    s_pObserver->OnAccessEvent(event);
  }

  static inline IAccessObserverUI* s_pObserver = nullptr;
};

}  // namespace SkinUI
