/*
 * Implements an option button whose selection is kept in m_bSelected and mirrored in the
 * UISTATE_SELECTED state bit, plus a check-box variant built on it. A named group is registered
 * with the paint manager under that name, and the registration follows the manager, the name and
 * the option's lifetime. Selecting a grouped member runs ChangeSelection, which walks a copy of
 * the group deselecting the others. It checks a control guard after every call that can reach a
 * handler, since handlers may delete controls. When selected, the painting overrides use the
 * selected colours, images and font, and otherwise they defer to the button.
 */
#include "skinui/control/OptionUI.h"
#include "skinui/access/AccessEvents.h"

#include <cwchar>

#include "skinui/control/ControlAttributes.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

COptionUI::~COptionUI()
{
  // Unregisters under the current name, so the manager's group list keeps no pointer to this
  // option once it is destroyed.
  if (!m_sGroupName.IsEmpty() && m_pManager != nullptr) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

CControlUI* COptionUI::CreateControl()
{
  return new COptionUI;
}

LPCWSTR COptionUI::GetClass() const
{
  return L"OptionUI";
}

LPVOID COptionUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"Option") == 0) return static_cast<COptionUI*>(this);
  return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
  CControlUI::SetManager(manager, parent, init);
  // Registration happens only when init is true; with init false the option is not added to its
  // group here.
  if (init && !m_sGroupName.IsEmpty() && m_pManager != nullptr) m_pManager->AddOptionGroup(m_sGroupName, this);
}

LPCWSTR COptionUI::GetGroup() const
{
  return m_sGroupName;
}

void COptionUI::SetGroup(LPCWSTR groupName)
{
  // A null name means no group, and an unchanged name returns early, so the group list is not
  // touched needlessly.
  if (groupName == nullptr) {
    if (m_sGroupName.IsEmpty()) return;
  } else if (m_sGroupName == groupName) {
    return;
  }
  // The old name is removed before the assignment and the new one is added after it; an empty new
  // name leaves the option ungrouped.
  if (!m_sGroupName.IsEmpty() && m_pManager != nullptr) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = groupName;
  if (!m_sGroupName.IsEmpty() && m_pManager != nullptr) m_pManager->AddOptionGroup(m_sGroupName, this);
}

// The stored state, also for an option bound to a switch pane: the pane follows the option, so
// answering with the pane's visibility would make SwitchPaneVisible compare the pane with itself.
bool COptionUI::IsSelected() const
{
  return m_bSelected;
}

// A member of the snapshot of this option's group that a handler has deleted since is no longer in
// the live group (ReapObjects takes it out).
bool COptionUI::IsInGroup(CControlUI* member) const
{
  // The group is looked up again on every call, so a member removed from the live group since a
  // snapshot was taken is no longer found.
  CStdPtrArray* group = m_pManager != nullptr ? m_pManager->GetOptionGroup(m_sGroupName) : nullptr;
  return group != nullptr && group->Find(member) >= 0;
}

bool COptionUI::StoreSelected(bool selected)
{
  const bool changed = m_bSelected != selected;
  m_bSelected = selected;
  if (selected) m_uButtonState |= UISTATE_SELECTED;
  else m_uButtonState &= ~UISTATE_SELECTED;
  // The accessibility event is raised only on a real change, so storing the same state twice stays
  // silent.
  if (changed) CAccessUI::RaiseState(this, AccessStateChecked, selected);
  return true;
}

void COptionUI::Selected(bool selected, bool triggerEvent)
{
  // Asking for the current state does nothing, so re-selecting the selected member of a group
  // sends no event.
  if (IsSelected() == selected) return;
  ChangeSelection(selected, triggerEvent, false);
}

// Stores the new selection. In a group, a member being deselected leaves the report to the member
// being selected, which deselects the others (an option also makes their switch panes follow them).
// Then "selectchanged", carrying the new state for a check box, and a repaint.
void COptionUI::ChangeSelection(bool selected, bool triggerEvent, bool checkBox)
{
  // The state is stored first, so handlers that run while the other members are deselected already
  // see this option as selected.
  StoreSelected(selected);
  if (m_pManager != nullptr) {
    if (!m_sGroupName.IsEmpty()) {
      // A grouped member being deselected only repaints and sends no notification. That includes
      // peers deselected by DeselectOtherMembers, so in a group only the newly selected member
      // reports.
      if (!selected) {
        Invalidate();
        return;
      }
      // Check boxes pass false for switchPanes, so the other members' panes are left alone. A
      // false result means this option was deleted, and nothing more may touch it.
      if (!DeselectOtherMembers(triggerEvent, !checkBox)) return;
    }
    if (triggerEvent) {
      CControlGuard guard(this);
      // The extra value is 1 only for a check box that is now checked; a plain option always sends
      // 0.
      m_pManager->SendNotify(this, UINotify::SelectChanged, checkBox && IsSelected() ? 1 : 0);
      // The handler may have deleted this option, so the repaint is skipped in that case.
      if (!guard.IsAlive()) return;
    }
  }
  Invalidate();
}

// False when a handler deleted this option.
bool COptionUI::DeselectOtherMembers(bool triggerEvent, bool switchPanes)
{
  CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName);
  if (group == nullptr) return true;
  // A copy is iterated because handlers run by Selected may add to or remove from the live group
  // array.
  CStdPtrArray members(*group);
  CControlGuard guard(this);
  for (int i = 0; i < members.GetSize(); ++i) {
    auto* member = static_cast<CControlUI*>(members[i]);
    // Skips this option and members deleted by earlier handlers; a deleted member's pointer must
    // not be dereferenced.
    if (member == this || !IsInGroup(member)) continue;
    // Check boxes answer to "Option" too, because their GetInterface falls back to this class.
    auto* option = static_cast<COptionUI*>(member->GetInterface(L"Option"));
    if (option == nullptr) continue;
    option->Selected(false, triggerEvent);
    if (!guard.IsAlive()) return false;
    // Membership is checked again because the Selected call may have run handlers that deleted the
    // member. For example, when C is selected in a group A, B, C, the panes of both A and B are
    // hidden, even if A was already deselected.
    if (switchPanes && IsInGroup(member)) option->SwitchPaneVisible();
    if (!guard.IsAlive()) return false;
  }
  return true;
}

bool COptionUI::Activate()
{
  if (!CControlUI::Activate()) return false;
  CControlGuard guard(this);
  // An ungrouped option toggles, while a grouped one only selects, so clicking a selected radio
  // keeps it selected.
  if (m_sGroupName.IsEmpty()) Selected(!IsSelected(), true);
  else Selected(true, true);
  // Still returns true when a handler deleted this option, but NotifyActivated is skipped because
  // it needs a live control.
  if (!guard.IsAlive()) return true;
  NotifyActivated();
  return true;
}

void COptionUI::SetEnabled(bool enable)
{
  CControlUI::SetEnabled(enable);
  // Disabling clears hot and pushed bits but keeps the selected bit, so the selected look survives
  // while disabled.
  if (!IsEnabled()) m_uButtonState = m_bSelected ? static_cast<UINT>(UISTATE_SELECTED) : 0u;
}

void COptionUI::SwitchPaneVisible()
{
  if (m_sSwitchControlVisible.IsEmpty() || m_pManager == nullptr) return;
  CControlUI* pane = m_pManager->FindControl(m_sSwitchControlVisible);
  if (pane == nullptr) return;
  const bool selected = IsSelected();
  // The pane is changed only when its visibility differs from the stored selection.
  if (pane->IsPaneVisible() != selected) pane->SetPaneVisible(selected);
}

// --- Images, fonts and colours ---

LPCWSTR COptionUI::GetSelectedStateImage() { return m_sSelectedStateImage; }
void COptionUI::SetSelectedStateImage(LPCWSTR image) { m_sSelectedStateImage = image; Invalidate(); }
LPCWSTR COptionUI::GetSelectedImage() { return m_sSelectedImage; }
void COptionUI::SetSelectedImage(LPCWSTR image) { m_sSelectedImage = image; Invalidate(); }
LPCWSTR COptionUI::GetSelectedHotImage() { return m_sSelectedHotImage; }
void COptionUI::SetSelectedHotImage(LPCWSTR image) { m_sSelectedHotImage = image; Invalidate(); }
LPCWSTR COptionUI::GetSelectedPushedImage() { return m_sSelectedPushedImage; }
void COptionUI::SetSelectedPushedImage(LPCWSTR image) { m_sSelectedPushedImage = image; Invalidate(); }
LPCWSTR COptionUI::GetSelectedForedImage() { return m_sSelectedForeImage; }
void COptionUI::SetSelectedForedImage(LPCWSTR image) { m_sSelectedForeImage = image; Invalidate(); }
void COptionUI::SetSelectedStateCount(int count) { m_nSelectedStateCount = count; Invalidate(); }
int COptionUI::GetSelectedStateCount() const { return m_nSelectedStateCount; }
void COptionUI::SetSelectedTextColor(DWORD color) { m_dwSelectedTextColor = color; }
DWORD COptionUI::GetSelectedTextColor() const { return m_dwSelectedTextColor; }
void COptionUI::SetSelectedBkColor(DWORD color) { m_dwSelectedBkColor = color; }
DWORD COptionUI::GetSelectBkColor() const { return m_dwSelectedBkColor; }
void COptionUI::SetSelectedFont(int index) { m_iSelectedFont = index; Invalidate(); }
int COptionUI::GetSelectedFont() const { return m_iSelectedFont; }

void COptionUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  using namespace AttributeValue;
  if (name == nullptr) return;
  // A null value is treated as an empty string so that the parsers and setters always get a
  // string.
  if (value == nullptr) value = L"";
  auto is = [name](LPCWSTR candidate) { return _wcsicmp(name, candidate) == 0; };
  if (is(L"group")) SetGroup(value);
  else if (is(L"selected")) Selected(ToBool(value), true);
  else if (is(L"selectedimage")) SetSelectedImage(value);
  else if (is(L"selectedhotimage")) SetSelectedHotImage(value);
  else if (is(L"selectedpushedimage")) SetSelectedPushedImage(value);
  else if (is(L"selectedforeimage")) SetSelectedForedImage(value);
  else if (is(L"selectedstateimage")) SetSelectedStateImage(value);
  else if (is(L"selectedstatecount")) SetSelectedStateCount(ToInt(value));
  else if (is(L"selectedbkcolor")) SetSelectedBkColor(ToColor(value));
  else if (is(L"selectedtextcolor")) SetSelectedTextColor(ToColor(value));
  else if (is(L"selectedfont")) SetSelectedFont(ToInt(value));
  else if (is(L"selectedbordercolor")) m_dwSelectedBorderColor = ToColor(value);
  else CButtonUI::SetAttribute(name, value);
}

// --- Painting: each layer falls back to the button's when the option is not selected ---

void COptionUI::PaintBkColor(HDC hDC)
{
  // A zero colour means no selected background is set, so the button's background is used.
  if (IsSelected() && m_dwSelectedBkColor != 0) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwSelectedBkColor));
    return;
  }
  CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC)
{
  if (!IsSelected()) {
    CButtonUI::PaintStatusImage(hDC);
    return;
  }
  // The state image is split lazily at paint time, and only while the plain selected image is
  // empty. Once the split has filled it, later paints skip the split.
  if (!m_sSelectedStateImage.IsEmpty() && m_nSelectedStateCount > 0 && m_sSelectedImage.IsEmpty()) {
    // Targets for the plain, hot and pushed selected images, ended by a null entry.
    CUIString* frames[4] = {&m_sSelectedImage, &m_sSelectedHotImage, &m_sSelectedPushedImage, nullptr};
    SplitStateImage(m_sSelectedStateImage, m_nSelectedStateCount, frames);
  }
  // Pushed takes priority over hot. If that frame fails to draw, the plain selected image is tried
  // next.
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && !m_sSelectedPushedImage.IsEmpty()) {
    if (DrawImage(hDC, m_sSelectedPushedImage)) return;
  } else if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sSelectedHotImage.IsEmpty()) {
    if (DrawImage(hDC, m_sSelectedHotImage)) return;
  }
  // A selected option with no selected image draws no status image at all; the button's images are
  // not used as a fallback.
  if (!m_sSelectedImage.IsEmpty()) DrawImage(hDC, m_sSelectedImage);
}

void COptionUI::PaintForeImage(HDC hDC)
{
  // Falls back to the button's fore image when no selected fore image is set or when drawing it
  // fails.
  if (IsSelected() && !m_sSelectedForeImage.IsEmpty() && DrawImage(hDC, m_sSelectedForeImage)) return;
  CButtonUI::PaintForeImage(hDC);
}

// A selected option's text has its selected colour and font; hot, pushed and focused do not apply.
CButtonUI::TextLook COptionUI::ChooseTextLook()
{
  // Uses the state bit, which StoreSelected and SetEnabled keep in step with m_bSelected.
  if ((m_uButtonState & UISTATE_SELECTED) == 0) return CButtonUI::ChooseTextLook();
  ResolveDefaultColors();
  // A zero colour or a font of -1 means unset, and the label's normal colour or font is used
  // instead.
  TextLook look = {m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor,
                   m_iSelectedFont != -1 ? m_iSelectedFont : m_iFont};
  if (!IsEnabled()) look.color = m_dwDisabledTextColor;
  return look;
}

void COptionUI::PaintBorder(HDC hDC)
{
  if (IsSelected() && m_dwSelectedBorderColor != 0) {
    PaintBorderInColor(hDC, m_dwSelectedBorderColor);
    // The focus cue is still drawn over the selected border.
    PaintFocusCue(hDC);
    return;
  }
  CButtonUI::PaintBorder(hDC);
}

// --- Check box ---

CControlUI* CCheckBoxUI::CreateControl()
{
  return new CCheckBoxUI;
}

LPCWSTR CCheckBoxUI::GetClass() const
{
  return L"CheckBoxUI";
}

LPVOID CCheckBoxUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"CheckBox") == 0) return static_cast<CCheckBoxUI*>(this);
  return COptionUI::GetInterface(name);
}

void CCheckBoxUI::SetCheck(bool check)
{
  // Always fires events, so a programmatic check sends "selectchanged" like a click.
  Selected(check, true);
}

bool CCheckBoxUI::GetCheck() const
{
  return IsSelected();
}

void CCheckBoxUI::SetAutoCheck(bool autoCheck)
{
  m_bAutoCheck = autoCheck;
}

bool CCheckBoxUI::GetAutoCheck() const
{
  return m_bAutoCheck;
}

void CCheckBoxUI::Selected(bool selected, bool triggerEvent)
{
  // Passing checkBox as true makes the notification carry the new state and leaves the group
  // peers' panes alone.
  if (m_bSelected == selected) return;
  ChangeSelection(selected, triggerEvent, true);
}

void CCheckBoxUI::DoEvent(TEventUI& event)
{
  // In auto-check mode, a press or double click inside the item toggles the check and the event is
  // not passed to the button. A disabled check box falls through to the normal handling.
  if (m_bAutoCheck && (event.kind == EventButtonDown || event.kind == EventDoubleClick) &&
      ::PtInRect(&m_rcItem, event.mousePoint) && IsEnabled()) {
    CControlGuard guard(this);
    SetCheck(!GetCheck());
    // Handlers of "selectchanged" or "checkclick" may delete this control, so each step after them
    // checks the guard.
    if (!guard.IsAlive()) return;
    if (m_pManager != nullptr) m_pManager->SendNotify(this, L"checkclick");
    if (!guard.IsAlive()) return;
    Invalidate();
    return;
  }
  COptionUI::DoEvent(event);
}

void CCheckBoxUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  // The attribute is still passed on to COptionUI::SetAttribute after being handled here.
  if (name != nullptr && _wcsicmp(name, L"EnableAutoCheck") == 0) SetAutoCheck(AttributeValue::ToBool(value));
  COptionUI::SetAttribute(name, value);
}

}  // namespace SkinUI
