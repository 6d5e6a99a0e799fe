// Focus and tab order, capture, control timers, the name index and control lookups, option groups
// and how controls join and leave a manager.
#include <cwchar>
#include <cwctype>

#include "skinui/access/AccessEvents.h"
#include "skinui/control/ControlUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

struct TabSearchState {
  CControlUI* pFocus = nullptr;
  CControlUI* pLast = nullptr;
  bool bForward = true;
  bool bNextIsIt = false;
};

struct ShortcutSearchState {
  wchar_t ch = 0;
  bool bPickNext = false;
};

struct ClassSearchState {
  LPCWSTR className;
  CStdPtrArray* found;
};

// A class name of "*" matches every control; any other name must equal the control's class
// exactly, case included.
bool IsSameClass(CControlUI* control, LPCWSTR className)
{
  return wcscmp(className, L"*") == 0 || wcscmp(control->GetClass(), className) == 0;
}

}  // namespace

// --- Focus ---

CControlUI* CPaintManagerUI::GetFocus() const
{
  return m_pFocus;
}

// A remembered focus that has since been hidden or disabled is not handed back, so a caller
// restoring focus gets nullptr instead.
CControlUI* CPaintManagerUI::GetLastFocus() const
{
  if (m_pLastFocus != nullptr && m_pLastFocus->IsVisible() && m_pLastFocus->IsEnabled()) return m_pLastFocus;
  return nullptr;
}

void CPaintManagerUI::SetFocus(CControlUI* control)
{
  // Handlers run below (the native focus messages too) may move the focus, delete the controls
  // (ReapObjects clears the pointers then) or close the window.
  const std::shared_ptr<bool> alive = m_pAlive;
  CControlGuard target(control);
  HWND focusWnd = ::GetFocus();
  // The paint window takes the native focus only when another window holds it and the focus really
  // changes; in design mode the native focus is left where it is.
  if (!UIDESIGNMODE && focusWnd != m_hWndPaint && control != m_pFocus && m_hWndPaint != nullptr) {
    ::SetFocus(m_hWndPaint);
    if (!*alive || (control != nullptr && !target.IsAlive())) return;
  }
  // Asking for the control that already has the focus (nullptr included) sends no kill or set
  // events at all.
  if (control == m_pFocus) return;

  // Each step after a handler checks that the focus is still the old control: a handler that
  // already moved it would otherwise get its new focus cleared or a stale KillFocus notification
  // sent.
  if (m_pFocus != nullptr) {
    CControlUI* old = m_pFocus;
    TEventUI event = MakeEvent(EventKillFocus, control, 0, 0, 0);
    old->Event(event);
    if (!*alive) return;
    if (m_pFocus == old) SendNotify(old, UINotify::KillFocus);
    if (!*alive) return;
    if (m_pFocus == old) {
      m_pLastFocus = old;
      m_pFocus = nullptr;
      CAccessUI::RaiseState(old, AccessStateFocused, false);
    }
  }
  // A nullptr target only clears the focus; a target deleted by the kill-focus handlers is not
  // focused.
  if (control == nullptr || !target.IsAlive()) return;
  // A control of another manager, or a hidden or disabled one, is refused; the old focus stays
  // cleared and is kept as the last focus.
  if (control->GetManager() != this || !control->IsVisible() || !control->IsEnabled()) return;
  // The pointer is set before the SetFocus event, so the control's handler already sees itself
  // focused; the accessibility event and the notification follow only if it still is.
  m_pFocus = control;
  TEventUI event = MakeEvent(EventSetFocus, control, 0, 0, 0);
  control->Event(event);
  if (!*alive || !target.IsAlive()) return;
  if (m_pFocus == control) CAccessUI::RaiseFocus(control);
  if (m_pFocus == control) SendNotify(control, UINotify::SetFocus);
}

// Unlike SetFocus, the native focus is always taken and no SetFocus event is sent: the focus is
// placed just before the control in tab order and the actual tab on is left to the next layout.
void CPaintManagerUI::SetFocusNeeded(CControlUI* control)
{
  const std::shared_ptr<bool> alive = m_pAlive;
  CControlGuard target(control);
  if (m_hWndPaint != nullptr) ::SetFocus(m_hWndPaint);
  if (!*alive || control == nullptr || !target.IsAlive()) return;
  if (m_pFocus != nullptr) {
    CControlUI* old = m_pFocus;
    TEventUI event = MakeEvent(EventKillFocus, control, 0, 0, 0);
    old->Event(event);
    if (!*alive) return;
    if (m_pFocus == old) SendNotify(old, UINotify::KillFocus);
    if (!*alive || !target.IsAlive()) return;
    if (m_pFocus == old) CAccessUI::RaiseState(old, AccessStateFocused, false);
    m_pFocus = nullptr;
  }
  // A backward search returns pLast on reaching the control, the tab stop before it in tree order,
  // or nullptr when none precedes it; a forward tab from there reaches the control when it is a
  // tab stop.
  TabSearchState state;
  state.pFocus = control;
  state.bForward = false;
  m_pFocus = m_pRoot ? m_pRoot->FindControl(__FindControlFromTab, &state, FindVisible | FindEnabled | FindMeFirst)
                     : nullptr;
  if (m_pFocus != nullptr) CAccessUI::RaiseFocus(m_pFocus);
  m_bFocusNeeded = true;
  if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
}

// Returns false only when there is no root. Example with tab stops A, B, C: forward from C finds
// nothing after C, so the second search (no focus given) returns A; backward from A gets nullptr
// at A, and the walk goes on setting pLast, so it wraps to C.
bool CPaintManagerUI::SetNextTabControl(bool forward)
{
  // A pending layout may move or show controls: the paint that does the layout tabs on.
  if (m_bUpdateNeeded && forward) {
    m_bFocusNeeded = true;
    if (m_hWndPaint != nullptr) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    return true;
  }
  if (m_pRoot == nullptr) return false;
  const UINT flags = FindVisible | FindEnabled | FindMeFirst;
  TabSearchState state;
  state.pFocus = m_pFocus;
  state.bForward = forward;
  // With no focus, the callback returns the first tab stop in either direction.
  CControlUI* next = m_pRoot->FindControl(__FindControlFromTab, &state, flags);
  if (next == nullptr) {
    if (forward) {
      TabSearchState wrap;
      wrap.bForward = true;
      next = m_pRoot->FindControl(__FindControlFromTab, &wrap, flags);
    } else {
      next = state.pLast;
    }
  }
  // Cleared first: the focus handlers may close the window.
  m_bFocusNeeded = false;
  if (next != nullptr) SetFocus(next);
  return true;
}

// Drives both directions in one tree walk: pLast always holds the latest tab stop seen, and
// bNextIsIt makes the first tab stop after the focus the result.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromTab(CControlUI* control, LPVOID data)
{
  auto* state = static_cast<TabSearchState*>(data);
  if (control == state->pFocus) {
    if (state->bForward) {
      state->bNextIsIt = true;
      return nullptr;
    }
    return state->pLast;
  }
  // The focused control is matched before this test, so a focus without FlagTabStop still anchors
  // the search although it is never returned.
  if ((control->GetControlFlags() & FlagTabStop) == 0) return nullptr;
  state->pLast = control;
  if (state->bNextIsIt || state->pFocus == nullptr) return control;
  return nullptr;
}

// From the first visible control whose upper-cased shortcut equals ch, bPickNext stays set, and
// the first visible control from there on whose class does not contain "LabelUI" is returned, so a
// label passes its shortcut to the control after it.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromShortcut(CControlUI* control, LPVOID data)
{
  if (!control->IsVisible()) return nullptr;
  auto* state = static_cast<ShortcutSearchState*>(data);
  if (state->ch == static_cast<wchar_t>(towupper(control->GetShortcut()))) state->bPickNext = true;
  if (wcsstr(control->GetClass(), L"LabelUI") != nullptr) return nullptr;
  return state->bPickNext ? control : nullptr;
}

// --- Keyboard cues ---

bool CPaintManagerUI::IsFocusCueShown() const
{
  return !m_bHideFocusCues;
}

void CPaintManagerUI::ShowFocusCues()
{
  if (!m_bHideFocusCues || m_hWndPaint == nullptr) return;
  // The window tree's state changes through the window, as in a dialog; the answer comes back as
  // WM_UPDATEUISTATE.
  ::SendMessageW(m_hWndPaint, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

// Only changes of the UISF_HIDEFOCUS bit matter; UIS_CLEAR shows the cues and any other action
// hides them, and the focused control is repainted only when the state flips.
void CPaintManagerUI::OnUpdateUIState(WPARAM wParam)
{
  if ((HIWORD(wParam) & UISF_HIDEFOCUS) == 0) return;
  const bool hide = LOWORD(wParam) != UIS_CLEAR;
  if (hide == m_bHideFocusCues) return;
  m_bHideFocusCues = hide;
  if (m_pFocus != nullptr) m_pFocus->Invalidate();
}

// --- Keyboard pre-translation ---

bool CPaintManagerUI::WantsTab(CControlUI* control)
{
  // The cast relies on the "RichEdit" interface being a CRichEditUI; a control without it never
  // wants Tab.
  auto* edit = control != nullptr ? static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit")) : nullptr;
  return edit != nullptr && edit->IsWantTab();
}

// Returns true when the message is taken; false lets it go on to normal dispatch.
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT&)
{
  const std::shared_ptr<bool> alive = m_pAlive;
  for (int i = 0; i < m_aPreMessageFilters.GetSize(); ++i) {
    bool handled = false;
    static_cast<IMessageFilterUI*>(m_aPreMessageFilters[i])->MessageHandler(uMsg, wParam, lParam, handled);
    // A filter that closed the window (Escape in a dialog) has taken the message.
    if (handled || !*alive) return true;
  }
  switch (uMsg) {
    case WM_KEYDOWN:
      // Moving the focus with the keyboard shows where it is from then on.
      if (wParam == VK_TAB || wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN) {
        ShowFocusCues();
        if (!*alive) return true;
      }
      if (wParam == VK_TAB) {
        if (m_pFocus != nullptr && m_pFocus->IsVisible() && m_pFocus->IsEnabled()) {
          // A rich edit that wants Tab and a web view keep the key for themselves.
          if (wcsstr(m_pFocus->GetClass(), L"RichEditUI") != nullptr && WantsTab(m_pFocus)) return false;
          if (wcsstr(m_pFocus->GetClass(), L"WebViewUI") != nullptr) return false;
        }
        // GetKeyState is negative while Shift is down, so Shift+Tab moves backward.
        SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
        return true;
      }
      break;
    case WM_SYSKEYDOWN:
      if (m_pFocus != nullptr) {
        // Alt combinations go to the focused control as EventSysKey with the key code in
        // event.key.
        TEventUI event = MakeEvent(EventSysKey, nullptr, 0, 0, CurrentKeyState());
        event.key = static_cast<WORD>(LOWORD(wParam));
        m_pFocus->Event(event);
      }
      break;
    case WM_SYSCHAR: {
      if (m_pRoot == nullptr) break;
      ShortcutSearchState state;
      // Both sides are upper-cased, so Alt+a and Alt+A pick the same control.
      state.ch = static_cast<wchar_t>(towupper(static_cast<wint_t>(wParam)));
      // Searched in tree order, so that a label's shortcut picks the control that follows it (a
      // top-first search would pick the one before it).
      CControlUI* control = m_pRoot->FindControl(__FindControlFromShortcut, &state, FindEnabled | FindMeFirst);
      if (control != nullptr) {
        CControlGuard target(control);
        control->SetFocus();
        // Activation is skipped if focusing deleted the control or closed the window.
        if (*alive && target.IsAlive()) control->Activate();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

// --- Timers ---

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapse)
{
  // One record per control, local id and window. A live record makes the call fail without
  // changing its interval; a killed one is restarted on its old native id with the new interval.
  if (control == nullptr) return false;
  for (int i = 0; i < m_aTimers.GetSize(); ++i) {
    auto* timer = static_cast<TimerRecord*>(m_aTimers[i]);
    if (timer->pSender == control && timer->hWnd == m_hWndPaint && timer->nLocalID == timerId) {
      if (timer->bKilled && ::SetTimer(m_hWndPaint, timer->uWinTimer, elapse, nullptr) != 0) {
        timer->bKilled = false;
        return true;
      }
      return false;
    }
  }
  const UINT nativeId = NextNativeTimerId();
  // Fails when every native id is held by a live record or the native timer cannot be created.
  if (nativeId == kNoTimerId || ::SetTimer(m_hWndPaint, nativeId, elapse, nullptr) == 0) return false;
  auto* timer = new TimerRecord;
  timer->hWnd = m_hWndPaint;
  timer->pSender = control;
  timer->nLocalID = timerId;
  timer->uWinTimer = nativeId;
  timer->bKilled = false;
  return m_aTimers.Add(timer);
}

// Native ids run 17, 18, ... 239, 0, 1, ... and skip the ids that records of this window hold: a
// killed record keeps its id for a restart, and two records on one id would steal each other's
// ticks. When every id is held, the id of a killed record is taken and that record dropped (its
// control gets a new id when it starts the timer again).
UINT CPaintManagerUI::NextNativeTimerId()
{
  // Tells whether a record of this window holds an id; with liveOnly, killed records do not count,
  // which is what lets the second pass take their ids.
  auto holders = [this](UINT id, bool liveOnly) {
    for (int i = 0; i < m_aTimers.GetSize(); ++i) {
      auto* timer = static_cast<TimerRecord*>(m_aTimers[i]);
      if (timer->hWnd == m_hWndPaint && timer->uWinTimer == id && (!liveOnly || !timer->bKilled)) return true;
    }
    return false;
  };
  for (bool reuseKilled : {false, true}) {
    // Each pass tries every id once, starting after the id last given, so ids are handed out
    // round-robin.
    for (UINT tries = 0; tries < kNativeTimerIds; ++tries) {
      m_uTimerID = (m_uTimerID + 1) % kNativeTimerIds;
      if (holders(m_uTimerID, reuseKilled)) continue;
      for (int i = m_aTimers.GetSize() - 1; i >= 0; --i) {
        auto* timer = static_cast<TimerRecord*>(m_aTimers[i]);
        if (timer->hWnd != m_hWndPaint || timer->uWinTimer != m_uTimerID) continue;
        delete timer;
        m_aTimers.Remove(i);
      }
      return m_uTimerID;
    }
  }
  return kNoTimerId;
}

// The record stays, marked killed, so SetTimer can restart it on the same native id; false when no
// live record matches.
bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId)
{
  for (int i = 0; i < m_aTimers.GetSize(); ++i) {
    auto* timer = static_cast<TimerRecord*>(m_aTimers[i]);
    if (timer->pSender == control && timer->hWnd == m_hWndPaint && timer->nLocalID == timerId && !timer->bKilled) {
      // After the window is gone the native kill is skipped but the record is still marked.
      if (::IsWindow(m_hWndPaint)) ::KillTimer(timer->hWnd, timer->uWinTimer);
      timer->bKilled = true;
      return true;
    }
  }
  return false;
}

// Drops every record of the control on this window, killed or live; the backward loop keeps
// Remove(i) from skipping an entry.
void CPaintManagerUI::KillTimer(CControlUI* control)
{
  for (int i = m_aTimers.GetSize() - 1; i >= 0; --i) {
    auto* timer = static_cast<TimerRecord*>(m_aTimers[i]);
    if (timer->pSender != control || timer->hWnd != m_hWndPaint) continue;
    if (!timer->bKilled && ::IsWindow(m_hWndPaint)) ::KillTimer(timer->hWnd, timer->uWinTimer);
    delete timer;
    m_aTimers.Remove(i);
  }
}

// Frees records of every window, not only the current one, and empties the list.
void CPaintManagerUI::RemoveAllTimers()
{
  for (int i = 0; i < m_aTimers.GetSize(); ++i) {
    auto* timer = static_cast<TimerRecord*>(m_aTimers[i]);
    if (!timer->bKilled && ::IsWindow(m_hWndPaint)) ::KillTimer(timer->hWnd, timer->uWinTimer);
    delete timer;
  }
  m_aTimers.Empty();
}

// --- Capture ---

// The state changes before the native call: the window that loses the capture hears of it at once
// (WM_CAPTURECHANGED), and its handler may close this window.
void CPaintManagerUI::SetCapture()
{
  m_bMouseCapture = true;
  ::SetCapture(m_hWndPaint);
}

void CPaintManagerUI::ReleaseCapture()
{
  m_bMouseCapture = false;
  // Releasing the capture also ends drag mode.
  m_bDragMode = false;
  ::ReleaseCapture();
}

bool CPaintManagerUI::IsCaptured() const
{
  // Reports the manager's flag, not the native capture.
  return m_bMouseCapture;
}

// --- Joining and leaving ---

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent)
{
  if (control == nullptr) return false;
  // The control keeps its own parent unless one is given.
  control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
  // The callback returns nullptr for every control, so the FindAll walk visits the whole subtree;
  // a later control with the same name replaces the earlier one in the index.
  control->FindControl(__FindControlFromNameHash, this, FindAll);
  return true;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromNameHash(CControlUI* control, LPVOID data)
{
  auto* manager = static_cast<CPaintManagerUI*>(data);
  const CUIString name = control->GetName();
  if (name.IsEmpty()) return nullptr;
  manager->m_mNameHash.Set(name, control);
  return nullptr;
}

// Clears every pointer the manager keeps to this one control (its children are not visited), so
// none is left pointing at it once it is deleted.
void CPaintManagerUI::ReapObjects(CControlUI* control)
{
  if (control == nullptr) return;
  if (control == m_pEventKey) m_pEventKey = nullptr;
  if (control == m_pEventHover) m_pEventHover = nullptr;
  if (control == m_pEventClick) m_pEventClick = nullptr;
  if (control == m_pFocus) m_pFocus = nullptr;
  if (control == m_pLastFocus) m_pLastFocus = nullptr;
  KillTimer(control);
  const CUIString name = control->GetName();
  // The entry is removed only if it maps to this control; another control of the same name keeps
  // its entry.
  if (!name.IsEmpty() && m_mNameHash.Find(name, false) == control) m_mNameHash.Remove(name);
  // Controls also leave the lists that would call them later.
  RemoveMouseLeaveNeeded(control);
  m_aPostPaintControls.Remove(control);
  for (int i = 0; i < m_mOptionGroup.GetSize(); ++i) {
    LPCWSTR group = m_mOptionGroup.GetAt(i);
    auto* members = static_cast<CStdPtrArray*>(m_mOptionGroup.Find(group, false));
    if (members != nullptr) members->Remove(control);
  }
  ::EnterCriticalSection(&m_lockAsyncNotify);
  // Queued notifications keep their place but lose the sender, under the lock that guards the
  // async queue.
  for (int i = 0; i < m_aAsyncNotify.GetSize(); ++i) {
    auto* msg = static_cast<TNotifyUI*>(m_aAsyncNotify[i]);
    if (msg->sender == control) msg->sender = nullptr;
  }
  ::LeaveCriticalSection(&m_lockAsyncNotify);
}

// The control is kept on m_aDelayedCleanup and PostAsyncNotify is called so that list is handled
// later rather than during the current call.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* control)
{
  if (control == nullptr) return;
  control->SetManager(this, nullptr, false);
  m_aDelayedCleanup.Add(control);
  PostAsyncNotify();
}

// --- Lookups ---

CControlUI* CPaintManagerUI::FindControl(POINT pt) const
{
  if (m_pRoot == nullptr) return nullptr;
  // FindTopFirst makes the topmost hit-tested visible control win where controls overlap.
  return m_pRoot->FindControl(__FindControlFromPoint, &pt, FindVisible | FindHitTest | FindTopFirst);
}

CControlUI* CPaintManagerUI::FindControl(LPCWSTR name) const
{
  if (m_pRoot == nullptr || name == nullptr) return nullptr;
  // Uses the name index built by InitControls, so controls never indexed are not found here.
  return static_cast<CControlUI*>(m_mNameHash.Find(name));
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const
{
  if (parent == nullptr) parent = m_pRoot;
  if (parent == nullptr) return nullptr;
  return parent->FindControl(__FindControlFromPoint, &pt, FindVisible | FindHitTest | FindTopFirst);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, LPCWSTR name) const
{
  if (parent == nullptr) parent = m_pRoot;
  if (parent == nullptr || name == nullptr) return nullptr;
  // Walks the tree instead of the index and compares case-insensitively; the first match in walk
  // order is returned.
  return parent->FindControl(__FindControlFromName, const_cast<LPWSTR>(name), FindAll);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, LPCWSTR className, int index)
{
  if (parent == nullptr) parent = m_pRoot;
  if (parent == nullptr || className == nullptr || index < 0) return nullptr;
  // Example: index 2 gives three empty slots, and the third match fills the last one and ends the
  // search; with fewer matches the result is nullptr and the slots hold those found.
  m_aFoundControls.Resize(index + 1);
  return parent->FindControl(__FindControlFromClass, const_cast<LPWSTR>(className), FindAll);
}

CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* parent, LPCWSTR className)
{
  if (parent == nullptr) parent = m_pRoot;
  // The list is shared: each call empties it, so an earlier result is overwritten.
  m_aFoundControls.Empty();
  if (parent == nullptr || className == nullptr) return &m_aFoundControls;
  ClassSearchState state = {className, &m_aFoundControls};
  parent->FindControl(__FindControlsFromClass, &state, FindAll);
  return &m_aFoundControls;
}

CStdPtrArray* CPaintManagerUI::GetFoundControls()
{
  return &m_aFoundControls;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromCount(CControlUI*, LPVOID data)
{
  // Counts each visited control; returning nullptr keeps the walk going over all of them.
  ++*static_cast<int*>(data);
  return nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromPoint(CControlUI* control, LPVOID data)
{
  const POINT* pt = static_cast<const POINT*>(data);
  // PtInRect excludes the right and bottom edges of the control's rectangle.
  return ::PtInRect(&control->GetPos(), *pt) ? control : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromName(CControlUI* control, LPVOID data)
{
  const CUIString name = control->GetName();
  if (name.IsEmpty()) return nullptr;
  return name.CompareNoCase(static_cast<LPCWSTR>(data)) == 0 ? control : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromClass(CControlUI* control, LPVOID data)
{
  // The found list holds index + 1 slots: each match fills the first empty one, and the search stops
  // with the match that fills the last.
  if (!IsSameClass(control, static_cast<LPCWSTR>(data))) return nullptr;
  // Matches land in the control's own manager's list, so the searched controls must belong to this
  // manager for the result to appear here.
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr) return nullptr;
  CStdPtrArray& found = manager->m_aFoundControls;
  const int size = found.GetSize();
  for (int i = 0; i < size; ++i) {
    if (found[i] == nullptr) {
      found.SetAt(i, control);
      return i == size - 1 ? control : nullptr;
    }
  }
  return nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlsFromClass(CControlUI* control, LPVOID data)
{
  auto* state = static_cast<ClassSearchState*>(data);
  if (IsSameClass(control, state->className)) state->found->Add(control);
  return nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlsFromUpdate(CControlUI* control, LPVOID data)
{
  if (control->IsUpdateNeeded()) static_cast<CStdPtrArray*>(data)->Add(control);
  return nullptr;
}

// --- Option groups ---

bool CPaintManagerUI::AddOptionGroup(LPCWSTR groupName, CControlUI* control)
{
  if (groupName == nullptr || control == nullptr) return false;
  auto* group = static_cast<CStdPtrArray*>(m_mOptionGroup.Find(groupName));
  if (group != nullptr) {
    // A control already in the group is not added twice.
    if (group->Find(control) >= 0) return false;
    return group->Add(control);
  }
  // The map owns each group array; a group is created with room for six members.
  group = new CStdPtrArray(6);
  group->Add(control);
  m_mOptionGroup.Insert(groupName, group);
  return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCWSTR groupName)
{
  return groupName ? static_cast<CStdPtrArray*>(m_mOptionGroup.Find(groupName)) : nullptr;
}

void CPaintManagerUI::RemoveOptionGroup(LPCWSTR groupName, CControlUI* control)
{
  if (groupName == nullptr) return;
  auto* group = static_cast<CStdPtrArray*>(m_mOptionGroup.Find(groupName));
  if (group == nullptr) return;
  group->Remove(control);
  // An emptied group is deleted and leaves the map.
  if (group->IsEmpty()) {
    delete group;
    m_mOptionGroup.Remove(groupName);
  }
}

void CPaintManagerUI::RemoveAllOptionGroups()
{
  for (int i = 0; i < m_mOptionGroup.GetSize(); ++i)
    delete static_cast<CStdPtrArray*>(m_mOptionGroup.Find(m_mOptionGroup.GetAt(i), false));
  // The arrays are deleted first; Resize then empties the map.
  m_mOptionGroup.Resize();
}

// --- Controls that need the mouse-leave event, native child windows and post-painting ---

bool CPaintManagerUI::AddMouseLeaveNeeded(CControlUI* control)
{
  // A control is listed at most once.
  if (control == nullptr || m_aNeedMouseLeaveNeeded.Find(control) >= 0) return false;
  return m_aNeedMouseLeaveNeeded.Add(control);
}

bool CPaintManagerUI::RemoveMouseLeaveNeeded(CControlUI* control)
{
  return m_aNeedMouseLeaveNeeded.Remove(control);
}

bool CPaintManagerUI::AddNativeWindow(CControlUI* control, HWND hChildWnd)
{
  if (control == nullptr || hChildWnd == nullptr) return false;
  // The two arrays are kept in step: a window and its control share one index, and a window
  // already listed is refused.
  if (m_aNativeWindow.Find(hChildWnd) >= 0) return false;
  m_aNativeWindow.Add(hChildWnd);
  m_aNativeWindowControl.Add(control);
  return true;
}

bool CPaintManagerUI::RemoveNativeWindow(HWND hChildWnd)
{
  const int index = m_aNativeWindow.Find(hChildWnd);
  if (index < 0) return false;
  m_aNativeWindow.Remove(index);
  m_aNativeWindowControl.Remove(index);
  return true;
}

RECT CPaintManagerUI::GetNativeWindowRect(HWND hChildWnd) const
{
  RECT rc = {0, 0, 0, 0};
  ::GetWindowRect(hChildWnd, &rc);
  ::MapWindowPoints(nullptr, m_hWndPaint, reinterpret_cast<LPPOINT>(&rc), 2);
  return rc;
}

bool CPaintManagerUI::AddPostPaint(CControlUI* control)
{
  if (control == nullptr || m_aPostPaintControls.Find(control) >= 0) return false;
  return m_aPostPaintControls.Add(control);
}

bool CPaintManagerUI::RemovePostPaint(CControlUI* control)
{
  return m_aPostPaintControls.Remove(control);
}

bool CPaintManagerUI::SetPostPaintIndex(CControlUI* control, int index)
{
  // Removing first keeps the control listed once, at the given index.
  RemovePostPaint(control);
  return m_aPostPaintControls.InsertAt(index, control);
}

}  // namespace SkinUI
