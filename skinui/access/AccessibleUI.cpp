/*
 * Wraps either one control or one window (its paint manager) as a node the screen reader bridge
 * can query. It answers role, name, states, children, screen position, actions, values and text by
 * asking the control which interfaces it has through GetInterface. Most queries first go through
 * IsAlive, directly or via GetControl and GetManager. A gone node then answers with null, empty,
 * zero or false instead of touching freed objects. A window node has one child, its root control.
 * The host creates nodes with new, and Release ends them.
 */
#include "skinui/access/AccessibleUI.h"

#include <cwchar>

#include "skinui/control/ContainerUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

IContainerUI* ContainerOf(CControlUI* control)
{
  return control != nullptr ? static_cast<IContainerUI*>(control->GetInterface(L"IContainer")) : nullptr;
}

// Shown on the screen: the control and every ancestor visible, in a visible window that is not
// minimised. A hidden page hides everything below it.
bool IsShowing(CControlUI* control)
{
  for (CControlUI* c = control; c != nullptr; c = c->GetParent())
    if (!c->IsVisible()) return false;
  CPaintManagerUI* manager = control->GetManager();
  HWND hwnd = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  return hwnd != nullptr && ::IsWindowVisible(hwnd) && !::IsIconic(hwnd);
}

std::wstring ToText(const CUIString& text)
{
  // Copies by the string's length rather than up to a terminator.
  return std::wstring(static_cast<LPCWSTR>(text), static_cast<size_t>(text.GetLength()));
}

}  // namespace

CAccessibleUI::CAccessibleUI(CControlUI* control) : m_control(control) {}

// A window node keeps the manager's alive token, and IsAlive reads it before touching m_pManager.
// A node that outlives its window then reports dead instead of using a deleted manager.
CAccessibleUI::CAccessibleUI(CPaintManagerUI* manager)
    : m_control(nullptr), m_bWindow(true), m_pManager(manager),
      m_pManagerAlive(manager != nullptr ? manager->GetAliveToken() : nullptr)
{
}

CAccessibleUI::~CAccessibleUI() = default;

void CAccessibleUI::Release()
{
  delete this;
}

// A control is there for a reader while it is in its window's tree: a removed control may live on
// for a while (containers delete removed children later), detached from its parent.
bool CAccessibleUI::IsAlive() const
{
  if (m_bWindow) return m_pManagerAlive != nullptr && *m_pManagerAlive && ::IsWindow(m_pManager->GetPaintWindow());
  if (!m_control.IsAlive() || m_control.Get()->GetManager() == nullptr) return false;
  CControlUI* top = m_control.Get();
  while (top->GetParent() != nullptr) top = top->GetParent();
  // Climbs to the top ancestor. Only a chain ending at the manager's root counts, so a removed
  // control still held by its container reads as dead.
  return top == top->GetManager()->GetRoot();
}

bool CAccessibleUI::IsWindow() const
{
  return m_bWindow;
}

CControlUI* CAccessibleUI::GetControl() const
{
  // Null for a window node and for a dead control. Most queries below therefore answer empty
  // without a liveness test of their own.
  return m_bWindow || !IsAlive() ? nullptr : m_control.Get();
}

CPaintManagerUI* CAccessibleUI::GetManager() const
{
  if (!IsAlive()) return nullptr;
  return m_bWindow ? m_pManager : m_control.Get()->GetManager();
}

HWND CAccessibleUI::Window() const
{
  CPaintManagerUI* manager = GetManager();
  return manager != nullptr ? manager->GetPaintWindow() : nullptr;
}

CRichEditUI* CAccessibleUI::Edit() const
{
  CControlUI* control = GetControl();
  return control != nullptr ? static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit")) : nullptr;
}

AccessRoleUI CAccessibleUI::RoleOf(CControlUI* control)
{
  if (control == nullptr) return AccessRoleFiller;
  // The first matching interface wins, so a control that answers Option is a check box or radio
  // button even if it also answers Button. An option with no group or an empty group name is a
  // check box.
  if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option")))
    return option->GetGroup() == nullptr || *option->GetGroup() == L'\0' ? AccessRoleCheckBox : AccessRoleRadioButton;
  if (control->GetInterface(L"Button") != nullptr) return AccessRolePushButton;
  if (auto* edit = static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit")))
    return edit->IsMultiLine() ? AccessRoleText : AccessRoleEntry;
  if (control->GetInterface(L"Progress") != nullptr) return AccessRoleProgressBar;
  if (control->GetInterface(L"ScrollBar") != nullptr) return AccessRoleScrollBar;
  if (control->GetInterface(L"Label") != nullptr) return AccessRoleLabel;
  // A container or a plain control is a panel when it tells the reader something, else a filler.
  return NameOf(control).empty() ? AccessRoleFiller : AccessRolePanel;
}

std::wstring CAccessibleUI::NameOf(CControlUI* control)
{
  if (control == nullptr) return std::wstring();
  // Edit fields and containers are never named by their text. Like any control whose text is
  // empty, they fall back to the tooltip and then to the accessible name.
  const bool namedByText = control->GetInterface(L"RichEdit") == nullptr && control->GetInterface(L"IContainer") == nullptr;
  if (namedByText) {
    const CUIString text = control->GetText();
    if (!text.IsEmpty()) return ToText(text);
  }
  const CUIString tooltip = control->GetToolTip();
  if (!tooltip.IsEmpty()) return ToText(tooltip);
  return ToText(control->GetAccessibleName());
}

AccessRoleUI CAccessibleUI::GetRole() const
{
  if (m_bWindow) {
    HWND hwnd = Window();
    // A window with an owner is reported as a dialog, and one without an owner as a frame.
    return hwnd != nullptr && ::GetWindow(hwnd, GW_OWNER) != nullptr ? AccessRoleDialog : AccessRoleFrame;
  }
  return RoleOf(GetControl());
}

std::wstring CAccessibleUI::GetName() const
{
  if (m_bWindow) {
    HWND hwnd = Window();
    if (hwnd == nullptr) return std::wstring();
    // The title is read into a fixed buffer, so at most 511 characters come back.
    wchar_t title[512] = {0};
    ::GetWindowTextW(hwnd, title, 512);
    return title;
  }
  return NameOf(GetControl());
}

std::wstring CAccessibleUI::GetDescription() const
{
  CControlUI* control = GetControl();
  if (control == nullptr) return std::wstring();
  const std::wstring tooltip = ToText(control->GetToolTip());
  // A tooltip that already names the control says nothing more.
  return tooltip == NameOf(control) ? std::wstring() : tooltip;
}

UINT CAccessibleUI::GetStates() const
{
  // A gone node reports Defunct alone, with no other bits.
  if (!IsAlive()) return AccessStateDefunct;
  if (m_bWindow) {
    HWND hwnd = Window();
    UINT states = 0;
    // Showing needs the window both visible and not minimised. Active is set when it is either the
    // active or the foreground window.
    if (::IsWindowVisible(hwnd)) states |= AccessStateVisible | (::IsIconic(hwnd) ? 0u : static_cast<UINT>(AccessStateShowing));
    if (::IsWindowEnabled(hwnd)) states |= AccessStateEnabled;
    if (::GetActiveWindow() == hwnd || ::GetForegroundWindow() == hwnd) states |= AccessStateActive;
    return states;
  }
  CControlUI* control = m_control.Get();
  UINT states = 0;
  if (control->IsVisible()) states |= AccessStateVisible;
  if (IsShowing(control)) states |= AccessStateShowing;
  if (control->IsEnabled()) states |= AccessStateEnabled;
  // Focusable follows the tab-stop flag, the same test GrabFocus uses.
  if ((control->GetControlFlags() & FlagTabStop) != 0) states |= AccessStateFocusable;
  if (control->GetManager()->GetFocus() == control) states |= AccessStateFocused;
  if (control->IsAccessibleDefault()) states |= AccessStateDefault;
  if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"))) {
    states |= AccessStateCheckable;
    if (option->IsSelected()) states |= AccessStateChecked;
  }
  if (CRichEditUI* edit = Edit()) {
    states |= edit->IsReadOnly() ? AccessStateReadOnly : AccessStateEditable;
    states |= edit->IsMultiLine() ? AccessStateMultiLine : AccessStateSingleLine;
  }
  if (auto* progress = static_cast<CProgressUI*>(control->GetInterface(L"Progress")))
    states |= progress->IsHorizontal() ? AccessStateHorizontal : AccessStateVertical;
  if (auto* bar = static_cast<CScrollBarUI*>(control->GetInterface(L"ScrollBar")))
    states |= bar->IsHorizontal() ? AccessStateHorizontal : AccessStateVertical;
  return states;
}

int CAccessibleUI::GetChildCount() const
{
  if (!IsAlive()) return 0;
  if (m_bWindow) return m_pManager->GetRoot() != nullptr ? 1 : 0;
  if (Edit() != nullptr) return 0;  // its scroll bars belong to the field itself
  IContainerUI* container = ContainerOf(m_control.Get());
  return container != nullptr ? container->GetCount() : 0;
}

CControlUI* CAccessibleUI::GetChildAt(int index) const
{
  // GetChildCount also checks liveness, so a dead node has no valid index. A window node's only
  // child is its root control, at index 0.
  if (index < 0 || index >= GetChildCount()) return nullptr;
  if (m_bWindow) return m_pManager->GetRoot();
  return ContainerOf(m_control.Get())->GetItemAt(index);
}

CControlUI* CAccessibleUI::GetParentControl() const
{
  CControlUI* control = GetControl();
  return control != nullptr ? control->GetParent() : nullptr;
}

int CAccessibleUI::GetIndexInParent() const
{
  CControlUI* control = GetControl();
  if (control == nullptr) return -1;
  IContainerUI* parent = ContainerOf(control->GetParent());
  if (parent != nullptr) return parent->GetItemIndex(control);
  // A root control has index 0 under its window node; a parent that is not a container gives -1.
  return control->GetParent() == nullptr ? 0 : -1;
}

bool CAccessibleUI::GetScreenRect(RECT* rc) const
{
  HWND hwnd = Window();
  if (hwnd == nullptr || rc == nullptr) return false;
  // A window reports its full window rectangle. A control's client-area position is shifted by the
  // screen point of the client origin.
  if (m_bWindow) return ::GetWindowRect(hwnd, rc) != FALSE;
  *rc = m_control.Get()->GetPos();
  POINT origin = {0, 0};
  ::ClientToScreen(hwnd, &origin);
  ::OffsetRect(rc, origin.x, origin.y);
  return true;
}

bool CAccessibleUI::GrabFocus()
{
  if (m_bWindow) {
    HWND hwnd = Window();
    return hwnd != nullptr && ::SetForegroundWindow(hwnd) != FALSE;
  }
  CControlUI* control = GetControl();
  // Only live tab-stop controls take focus; any other control refuses.
  if (control == nullptr || (control->GetControlFlags() & FlagTabStop) == 0) return false;
  control->SetFocus();
  return true;
}

int CAccessibleUI::GetActionCount() const
{
  const AccessRoleUI role = GetRole();
  const bool clickable = role == AccessRolePushButton || role == AccessRoleCheckBox || role == AccessRoleRadioButton;
  // A window node offers no action even though its role is computed.
  return !m_bWindow && clickable ? 1 : 0;
}

std::wstring CAccessibleUI::GetActionName(int index) const
{
  return index == 0 && GetActionCount() > 0 ? L"click" : L"";
}

bool CAccessibleUI::DoAction(int index)
{
  // A count above zero means GetRole found a live clickable control, so GetControl below is not
  // null.
  if (index != 0 || GetActionCount() == 0) return false;
  // Activate is where a press of the mouse or of Space ends: "click" (an option toggles first).
  return GetControl()->Activate();
}

bool CAccessibleUI::HasValue() const
{
  const AccessRoleUI role = GetRole();
  return !m_bWindow && (role == AccessRoleProgressBar || role == AccessRoleScrollBar);
}

bool CAccessibleUI::GetValue(double* value, double* minimum, double* maximum) const
{
  CControlUI* control = GetControl();
  if (control == nullptr || m_bWindow) return false;
  // value, minimum and maximum must point to storage; they are written only when true is returned.
  if (auto* progress = static_cast<CProgressUI*>(control->GetInterface(L"Progress"))) {
    *value = progress->GetValue();
    *minimum = progress->GetMinValue();
    *maximum = progress->GetMaxValue();
    return true;
  }
  if (auto* bar = static_cast<CScrollBarUI*>(control->GetInterface(L"ScrollBar"))) {
    *value = bar->GetScrollPos();
    *minimum = 0;
    *maximum = bar->GetScrollRange();
    return true;
  }
  return false;
}

bool CAccessibleUI::SetValue(double value)
{
  CControlUI* control = GetControl();
  auto* bar = control != nullptr ? static_cast<CScrollBarUI*>(control->GetInterface(L"ScrollBar")) : nullptr;
  if (bar == nullptr || !bar->IsEnabled()) return false;
  // Clamps to 0..range and truncates. With range 100, 150 becomes 100, -3 becomes 0 and 42.7
  // becomes 42. Progress bars have no bar interface and refuse here.
  const int position = value < 0 ? 0 : (value > bar->GetScrollRange() ? bar->GetScrollRange() : static_cast<int>(value));
  // A bar that scrolls a container moves the container's content, as dragging its thumb does.
  if (CContainerUI* owner = bar->GetOwner()) {
    SIZE pos = owner->GetScrollPos();
    if (bar->IsHorizontal()) pos.cx = position;
    else pos.cy = position;
    owner->SetScrollPos(pos);
  } else {
    bar->SetScrollPos(position);
  }
  return true;
}

AccessTextKindUI CAccessibleUI::GetTextKind() const
{
  // A disabled edit field also counts as read-only. Labels give read-only text, and every other
  // control gives none.
  if (CRichEditUI* edit = Edit()) return edit->IsReadOnly() || !edit->IsEnabled() ? AccessTextReadOnly : AccessTextEditable;
  return GetRole() == AccessRoleLabel ? AccessTextReadOnly : AccessTextNone;
}

std::wstring CAccessibleUI::GetText() const
{
  CControlUI* control = GetControl();
  return control != nullptr && GetTextKind() != AccessTextNone ? ToText(control->GetText()) : std::wstring();
}

int CAccessibleUI::GetCaretOffset() const
{
  CRichEditUI* edit = Edit();
  // -1 when the node has no text, and 0 for a label, which has no selection of its own.
  if (edit == nullptr) return GetTextKind() == AccessTextNone ? -1 : 0;
  long start = 0, end = 0;
  edit->GetSel(start, end);
  // The end of the selection is taken as the caret.
  return static_cast<int>(end);
}

bool CAccessibleUI::SetCaretOffset(int offset)
{
  return SetSelection(offset, offset);
}

bool CAccessibleUI::GetSelection(int* start, int* end) const
{
  CRichEditUI* edit = Edit();
  if (edit == nullptr) return false;
  long first = 0, last = 0;
  edit->GetSel(first, last);
  *start = static_cast<int>(first);
  *end = static_cast<int>(last);
  // start and end are written even for an empty selection, but true comes back only when something
  // is selected.
  return first != last;
}

bool CAccessibleUI::SetSelection(int start, int end)
{
  CRichEditUI* edit = Edit();
  // end may be -1; any other negative bound is refused.
  if (edit == nullptr || start < 0 || end < -1) return false;
  edit->SetSel(start, end);
  return true;
}

bool CAccessibleUI::SetTextContents(const std::wstring& text)
{
  CRichEditUI* edit = Edit();
  if (edit == nullptr || GetTextKind() != AccessTextEditable) return false;
  edit->SetText(text.c_str());
  return true;
}

bool CAccessibleUI::InsertText(int position, const std::wstring& text)
{
  CRichEditUI* edit = Edit();
  if (edit == nullptr || GetTextKind() != AccessTextEditable || position < 0) return false;
  // Inserts by collapsing the selection at position and replacing it, so the field's previous
  // selection is lost.
  edit->SetSel(position, position);
  edit->ReplaceSel(text.c_str(), true);
  return true;
}

bool CAccessibleUI::DeleteText(int start, int end)
{
  CRichEditUI* edit = Edit();
  if (edit == nullptr || GetTextKind() != AccessTextEditable || start < 0) return false;
  edit->SetSel(start, end);
  // Deletes by selecting the range and replacing it with nothing.
  edit->ReplaceSel(L"", true);
  return true;
}

}  // namespace SkinUI
