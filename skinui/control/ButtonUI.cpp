/*
 * Turns mouse and key events into the state bits of m_uButtonState, then paints the button from
 * those bits. DoEvent sets hot, pushed and captured and calls Activate, which runs NotifyActivated
 * to send "click", then the tab binding, then the pane toggle. Each paint pass calls RefreshState
 * to add the focused and disabled bits before the Paint methods choose an image, colour, font or
 * border by a fixed priority. A state image of side-by-side frames is split at paint time into the
 * per-state image strings. SetAttribute maps skin attribute names onto the setters.
 */
#include "skinui/control/ButtonUI.h"

#include <cwchar>

#include "skinui/control/ControlAttributes.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

CButtonUI::CButtonUI()
{
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

CControlUI* CButtonUI::CreateControl()
{
  return new CButtonUI;
}

LPCWSTR CButtonUI::GetClass() const
{
  return L"ButtonUI";
}

LPVOID CButtonUI::GetInterface(LPCWSTR name)
{
  // Only the exact, case-sensitive name "Button" returns this object; any other name, null
  // included, goes to the label's lookup.
  if (name != nullptr && wcscmp(name, L"Button") == 0) return static_cast<CButtonUI*>(this);
  return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const
{
  // The tab stop depends only on keyboard enablement and the set-cursor flag only on enablement,
  // so a disabled button that still accepts the keyboard stays in the Tab order.
  return (IsKeyboardEnabled() ? static_cast<UINT>(FlagTabStop) : 0u) | (IsEnabled() ? static_cast<UINT>(FlagSetCursor) : 0u);
}

// --- Behaviour ---

void CButtonUI::DoEvent(TEventUI& event)
{
  // Both bounds are exclusive, so EventMouseFirst and EventMouseLast themselves are not treated as
  // mouse events.
  const bool mouseEvent = event.kind > EventMouseFirst && event.kind < EventMouseLast;
  // With mouse input off, mouse events go to the parent, or to the label's handler when there is
  // no parent, and the button's own state never changes.
  if (!IsMouseEnabled() && mouseEvent) {
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }

  switch (event.kind) {
    case EventSetFocus:
    case EventKillFocus:
      Invalidate();
      break;
    case EventKeyDown:
      // Space and Return activate on key-down and the event is consumed there; any other key, or
      // any key while the keyboard is disabled, goes on to the label.
      if (IsKeyboardEnabled() && (event.key == VK_SPACE || event.key == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case EventButtonDown:
    case EventDoubleClick:
      // A press outside the item rectangle or on a disabled button changes nothing, but the event
      // is consumed either way and never reaches the label.
      if (::PtInRect(&m_rcItem, event.mousePoint) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case EventMouseMove:
      // While captured, pushed tracks whether the pointer is inside: dragging out drops the pushed
      // look and dragging back in restores it, and the capture is kept throughout.
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        if (::PtInRect(&m_rcItem, event.mousePoint)) m_uButtonState |= UISTATE_PUSHED;
        else m_uButtonState &= ~UISTATE_PUSHED;
        Invalidate();
        return;
      }
      break;
    case EventButtonUp:
      // Activation needs both a capture started by a press on this button and a release inside it,
      // so a press that began elsewhere and ends here does not click.
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (::PtInRect(&m_rcItem, event.mousePoint)) Activate();
      }
      return;
    case EventContextMenu:
      // A context-menu event becomes a Menu notification that carries the event's wParam and
      // lParam, and only when the control uses a context menu.
      if (IsContextMenuUsed() && m_pManager != nullptr)
        m_pManager->SendNotify(this, UINotify::Menu, event.wParam, event.lParam);
      return;
    case EventMouseEnter:
      // Enter and leave change the hot bit only while the button is enabled, and in both cases the
      // event then reaches the label's handler too.
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      break;
    case EventMouseLeave:
      if (IsEnabled()) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
      }
      break;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

bool CButtonUI::Activate()
{
  // When the base class refuses activation, no notification is sent and false goes back to the
  // caller.
  if (!CControlUI::Activate()) return false;
  NotifyActivated();
  return true;
}

void CButtonUI::NotifyActivated()
{
  if (m_pManager == nullptr) return;
  // A "click" handler may delete the button or close its window.
  CControlGuard guard(this);
  m_pManager->SendNotify(this, UINotify::Click);
  if (!guard.IsAlive()) return;
  BindTriggerTabSel();
  if (!guard.IsAlive()) return;
  SwitchPaneVisible();
}

void CButtonUI::SetEnabled(bool enable)
{
  CControlUI::SetEnabled(enable);
  // Disabling clears every state bit, so a button disabled in the middle of a press does not stay
  // pushed, captured or hot; RefreshState sets the disabled bit again at paint time.
  if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::SwitchPaneVisible()
{
  // The pane is looked up by name on each activation; an empty name, a missing manager or a name
  // that finds nothing does nothing, and a pane that is found flips between shown and hidden.
  if (m_sSwitchControlVisible.IsEmpty() || m_pManager == nullptr) return;
  CControlUI* pane = m_pManager->FindControl(m_sSwitchControlVisible);
  if (pane != nullptr) pane->SetPaneVisible(!pane->IsPaneVisible());
}

void CButtonUI::SetSwitchPaneVisible(LPCWSTR paneName)
{
  m_sSwitchControlVisible = paneName;
}

// --- Tab binding ---

void CButtonUI::BindTabIndex(int index)
{
  // A negative index is ignored and the previous binding is kept; -1 is the unbound value that
  // RemoveBindTabIndex restores.
  if (index >= 0) m_iBindTabIndex = index;
}

void CButtonUI::BindTabIndexName(LPCWSTR name)
{
  m_sBindTabIndexName = name;
}

void CButtonUI::BindTabLayoutName(LPCWSTR tabLayoutName)
{
  m_sBindTabLayoutName = tabLayoutName;
}

void CButtonUI::BindTriggerTabSel(int)
{
  if (m_pManager == nullptr || m_sBindTabLayoutName.IsEmpty()) return;
  CControlUI* layout = m_pManager->FindControl(m_sBindTabLayoutName);
  // Only a tab layout could be driven, and no control of this framework is one.
  if (layout == nullptr || layout->GetInterface(L"TabLayout") == nullptr) return;
}

void CButtonUI::RemoveBindTabIndex()
{
  // Clears the index and the layout name but keeps the index name.
  m_iBindTabIndex = -1;
  m_sBindTabLayoutName.Empty();
}

int CButtonUI::GetBindTabLayoutIndex()
{
  return m_iBindTabIndex;
}

CUIString CButtonUI::GetBindTabLayoutIndexName()
{
  return m_sBindTabIndexName;
}

CUIString CButtonUI::GetBindTabLayoutName()
{
  return m_sBindTabLayoutName;
}

// --- Images, fonts and colours ---

#define SKINUI_BUTTON_IMAGE(Name, field) \
  LPCWSTR CButtonUI::Get##Name()         \
  {                                      \
    return field;                        \
  }                                      \
  void CButtonUI::Set##Name(LPCWSTR image) \
  {                                      \
    field = image;                       \
    Invalidate();                        \
  }

// Each line defines a getter and a setter for one image string; the setter stores the string as
// given and repaints.
SKINUI_BUTTON_IMAGE(NormalImage, m_sNormalImage)
SKINUI_BUTTON_IMAGE(HotImage, m_sHotImage)
SKINUI_BUTTON_IMAGE(PushedImage, m_sPushedImage)
SKINUI_BUTTON_IMAGE(FocusedImage, m_sFocusedImage)
SKINUI_BUTTON_IMAGE(DisabledImage, m_sDisabledImage)
SKINUI_BUTTON_IMAGE(HotForeImage, m_sHotForeImage)
SKINUI_BUTTON_IMAGE(PushedForeImage, m_sPushedForeImage)

#undef SKINUI_BUTTON_IMAGE

LPCWSTR CButtonUI::GetStateImage()
{
  return m_sStateImage;
}

void CButtonUI::SetStateImage(LPCWSTR image)
{
  // Emptying the normal image makes PaintStatusImage split the new state image on its next pass,
  // because it splits only while the normal image is empty.
  m_sNormalImage.Empty();
  m_sStateImage = image;
  Invalidate();
}

void CButtonUI::SetHotFont(int index) { m_iHotFont = index; Invalidate(); }
int CButtonUI::GetHotFont() const { return m_iHotFont; }
void CButtonUI::SetPushedFont(int index) { m_iPushedFont = index; Invalidate(); }
int CButtonUI::GetPushedFont() const { return m_iPushedFont; }
void CButtonUI::SetFocusedFont(int index) { m_iFocusedFont = index; Invalidate(); }
int CButtonUI::GetFocusedFont() const { return m_iFocusedFont; }
// Unlike the font and background setters, the text colour setters do not call Invalidate, so a new
// colour shows at the next repaint.
void CButtonUI::SetHotTextColor(DWORD color) { m_dwHotTextColor = color; }
DWORD CButtonUI::GetHotTextColor() const { return m_dwHotTextColor; }
void CButtonUI::SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; }
DWORD CButtonUI::GetPushedTextColor() const { return m_dwPushedTextColor; }
void CButtonUI::SetFocusedTextColor(DWORD color) { m_dwFocusedTextColor = color; }
DWORD CButtonUI::GetFocusedTextColor() const { return m_dwFocusedTextColor; }
void CButtonUI::SetPushedBkColor(DWORD color) { m_dwPushedBkColor = color; Invalidate(); }
DWORD CButtonUI::GetPushedBkColor() const { return m_dwPushedBkColor; }
void CButtonUI::SetDisabledBkColor(DWORD color) { m_dwDisabledBkColor = color; Invalidate(); }
DWORD CButtonUI::GetDisabledBkColor() const { return m_dwDisabledBkColor; }
void CButtonUI::SetStateCount(int count) { m_nStateCount = count; Invalidate(); }
int CButtonUI::GetStateCount() const { return m_nStateCount; }

void CButtonUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  using namespace AttributeValue;
  // A null name is ignored and a null value is read as an empty string; names compare
  // case-insensitively, and any name not listed here goes to the label.
  if (name == nullptr) return;
  if (value == nullptr) value = L"";
  auto is = [name](LPCWSTR candidate) { return _wcsicmp(name, candidate) == 0; };
  if (is(L"normalimage")) SetNormalImage(value);
  else if (is(L"hotimage")) SetHotImage(value);
  else if (is(L"pushedimage")) SetPushedImage(value);
  else if (is(L"focusedimage")) SetFocusedImage(value);
  else if (is(L"disabledimage")) SetDisabledImage(value);
  else if (is(L"hotforeimage")) SetHotForeImage(value);
  else if (is(L"stateimage")) SetStateImage(value);
  else if (is(L"statecount")) SetStateCount(ToInt(value));
  else if (is(L"switchpanevisible")) SetSwitchPaneVisible(value);
  else if (is(L"bindtabindex")) BindTabIndex(ToInt(value));
  else if (is(L"bindtabindexname")) BindTabIndexName(value);
  else if (is(L"bindtablayoutname")) BindTabLayoutName(value);
  else if (is(L"hotbkcolor")) SetHotBkColor(ToColor(value));
  else if (is(L"pushedbkcolor")) SetPushedBkColor(ToColor(value));
  else if (is(L"disabledbkcolor")) SetDisabledBkColor(ToColor(value));
  else if (is(L"hottextcolor")) SetHotTextColor(ToColor(value));
  else if (is(L"pushedtextcolor")) SetPushedTextColor(ToColor(value));
  else if (is(L"focusedtextcolor")) SetFocusedTextColor(ToColor(value));
  else if (is(L"hotfont")) SetHotFont(ToInt(value));
  else if (is(L"pushedfont")) SetPushedFont(ToInt(value));
  else if (is(L"focuedfont")) SetFocusedFont(ToInt(value));  // the name skins have always used
  else if (is(L"pushedbordercolor")) m_dwPushedBorderColor = ToColor(value);
  else if (is(L"disablebordercolor")) m_dwDisabledBorderColor = ToColor(value);
  else CLabelUI::SetAttribute(name, value);
}

// --- Painting ---

void CButtonUI::RefreshState()
{
  if (IsFocused()) m_uButtonState |= UISTATE_FOCUSED;
  else m_uButtonState &= ~UISTATE_FOCUSED;
  if (!IsEnabled()) m_uButtonState |= UISTATE_DISABLED;
  else m_uButtonState &= ~UISTATE_DISABLED;
  if (m_pManager != nullptr && !::IsWindowEnabled(m_pManager->GetPaintWindow()))
    m_uButtonState &= UISTATE_DISABLED;
}

bool CButtonUI::SplitStateImage(const CUIString& stateImage, int count, CUIString* frames[4])
{
  // Returns false and leaves the frames untouched when the image is empty, the count is zero or
  // less, there is no manager, or the image fails to load or has no size.
  if (stateImage.IsEmpty() || count <= 0 || m_pManager == nullptr) return false;
  TDrawInfo info;
  info.Parse(stateImage, nullptr, m_pManager);
  const TImageInfo* image = m_pManager->GetImageEx(info.sImageName, info.sResType.IsEmpty() ? nullptr : info.sResType.GetData(),
                                                   info.dwMask, info.width, info.height, info.fillcolor, false, m_instance);
  if (image == nullptr || image->nX <= 0 || image->nY <= 0) return false;
  // Frames have equal width and sit side by side: a 400-pixel image with count 4 gives w = 100 and
  // spans 0–100, 100–200, 200–300 and 300–400 for normal, hot, pushed and disabled. Integer
  // division drops any leftover columns.
  const int w = image->nX / count;
  const int h = image->nY;
  auto frame = [&](int from, int to) {
    CUIString text;
    // Each frame string keeps the parsed image name, resource type and destination, and sets only
    // the source rectangle at full height.
    text.Format(L"res='%ls' restype='%ls' dest='%ld,%ld,%ld,%ld' source='%d,%d,%d,%d'", info.sImageName.GetData(),
                info.sResType.GetData(), static_cast<long>(info.rcDest.left), static_cast<long>(info.rcDest.top),
                static_cast<long>(info.rcDest.right), static_cast<long>(info.rcDest.bottom), from, 0, to, h);
    return text;
  };
  // frames: normal, hot, pushed, disabled (a slot may be null when the caller has no such state).
  if (frames[0] != nullptr) *frames[0] = frame(0, w);
  // With two frames the pushed slot gets the hot frame, so pushed looks like hot; a third frame
  // replaces it. For a 200-pixel image with count 2, both hot and pushed use 100–200.
  if (count >= 2) {
    if (frames[1] != nullptr) *frames[1] = frame(w, 2 * w);
    if (frames[2] != nullptr) *frames[2] = frame(w, 2 * w);
  }
  if (count >= 3 && frames[2] != nullptr) *frames[2] = frame(2 * w, 3 * w);
  if (count >= 4 && frames[3] != nullptr) *frames[3] = frame(3 * w, 4 * w);
  return true;
}

void CButtonUI::PaintBkColor(HDC hDC)
{
  // Priority is disabled, then pushed, then hot. A colour of 0 counts as unset and the label's
  // background is painted instead, so a disabled button with no disabled colour falls back to the
  // label even when a hot colour is set.
  if ((m_uButtonState & (UISTATE_DISABLED | UISTATE_PUSHED | UISTATE_HOT)) != 0) {
    DWORD color = m_dwHotBackColor;
    if ((m_uButtonState & UISTATE_DISABLED) != 0) color = m_dwDisabledBkColor;
    else if ((m_uButtonState & UISTATE_PUSHED) != 0) color = m_dwPushedBkColor;
    if (color != 0) {
      CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(color));
      return;
    }
  }
  CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintStatusImage(HDC hDC)
{
  // Splitting writes straight into the normal, hot, pushed and disabled image strings. Once it
  // succeeds the normal image is no longer empty, so later passes skip it until SetStateImage
  // empties it again; a failed split is tried again on every paint.
  if (!m_sStateImage.IsEmpty() && m_nStateCount > 0 && m_sNormalImage.IsEmpty()) {
    CUIString* frames[4] = {&m_sNormalImage, &m_sHotImage, &m_sPushedImage, &m_sDisabledImage};
    SplitStateImage(m_sStateImage, m_nStateCount, frames);
  }
  RefreshState();

  const CUIString* chosen = nullptr;
  // Priority is disabled, pushed, hot, then focused; an empty state image or a failed draw falls
  // back to the normal image.
  if ((m_uButtonState & UISTATE_DISABLED) != 0) chosen = &m_sDisabledImage;
  else if ((m_uButtonState & UISTATE_PUSHED) != 0) chosen = &m_sPushedImage;
  else if ((m_uButtonState & UISTATE_HOT) != 0) chosen = &m_sHotImage;
  else if ((m_uButtonState & UISTATE_FOCUSED) != 0) chosen = &m_sFocusedImage;
  if (chosen != nullptr && !chosen->IsEmpty() && DrawImage(hDC, *chosen)) return;
  if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

void CButtonUI::PaintForeImage(HDC hDC)
{
  const CUIString* chosen = nullptr;
  // Only the pushed and hot states have fore images; in any other state, or when the chosen image
  // is empty or fails to draw, the label paints its own.
  if ((m_uButtonState & UISTATE_PUSHED) != 0) chosen = &m_sPushedForeImage;
  else if ((m_uButtonState & UISTATE_HOT) != 0) chosen = &m_sHotForeImage;
  if (chosen != nullptr && !chosen->IsEmpty() && DrawImage(hDC, *chosen)) return;
  CLabelUI::PaintForeImage(hDC);
}

CButtonUI::TextLook CButtonUI::ChooseTextLook()
{
  RefreshState();
  ResolveDefaultColors();
  TextLook look = {IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor, m_iFont};
  // Colour and font are chosen separately, each in the order pushed, hot, focused, and an unset
  // value (colour 0, font -1) passes on to the next state. A pushed and hot button with no pushed
  // colour but a hot colour takes the hot colour, while its font can still be the pushed font.
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedTextColor != 0) look.color = m_dwPushedTextColor;
  else if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor != 0) look.color = m_dwHotTextColor;
  else if ((m_uButtonState & UISTATE_FOCUSED) != 0 && m_dwFocusedTextColor != 0) look.color = m_dwFocusedTextColor;

  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_iPushedFont != -1) look.font = m_iPushedFont;
  else if ((m_uButtonState & UISTATE_HOT) != 0 && m_iHotFont != -1) look.font = m_iHotFont;
  else if ((m_uButtonState & UISTATE_FOCUSED) != 0 && m_iFocusedFont != -1) look.font = m_iFocusedFont;
  return look;
}

void CButtonUI::PaintText(HDC hDC)
{
  // The look is computed before the empty-text check, so RefreshState runs even for a button
  // without text.
  const TextLook look = ChooseTextLook();
  const CUIString text = GetText();
  if (text.IsEmpty()) return;
  // The padding is scaled and taken off the item rectangle before the text is drawn.
  const RECT padding = ScaleValue(m_rcTextPadding);
  RECT rc = DeflatedRect(m_rcItem, padding);
  DrawLabelText(hDC, rc, text, look.color, look.font, m_uTextStyle);
}

void CButtonUI::PaintBorder(HDC hDC)
{
  // A pushed border colour of 0 counts as unset and leaves the label's border. The focus cue is
  // drawn after the border, so it lies on top of it.
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedBorderColor != 0) PaintBorderInColor(hDC, m_dwPushedBorderColor);
  else CLabelUI::PaintBorder(hDC);
  PaintFocusCue(hDC);
}

// A dotted rectangle in the text colour one pixel inside the button, as keyboard cues are drawn,
// once the user moves the focus with the keyboard; a skin's focused image shows the focus instead.
void CButtonUI::PaintFocusCue(HDC hDC)
{
  if (!IsFocused() || !m_sFocusedImage.IsEmpty() || m_pManager == nullptr || !m_pManager->IsFocusCueShown()) return;
  ResolveDefaultColors();
  DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  if (m_dwFocusedTextColor != 0) color = m_dwFocusedTextColor;
  color |= 0xFF000000;  // six-digit skin colours carry no alpha
  const RECT rc = {m_rcItem.left + 1, m_rcItem.top + 1, m_rcItem.right - 1, m_rcItem.bottom - 1};
  // Skips drawing when the inset rectangle is less than two pixels across in either direction; for
  // an item at 0,0,10,10 the cue rectangle is 1,1,9,9.
  if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2) return;
  CRenderEngine::DrawLine(hDC, RECT{rc.left, rc.top, rc.right, rc.top}, 1, color, PS_DOT);
  // The right and bottom edges are exclusive, so those two lines sit one pixel in, at x 8 and y 8
  // in that example.
  CRenderEngine::DrawLine(hDC, RECT{rc.right - 1, rc.top, rc.right - 1, rc.bottom}, 1, color, PS_DOT);
  CRenderEngine::DrawLine(hDC, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom - 1}, 1, color, PS_DOT);
  CRenderEngine::DrawLine(hDC, RECT{rc.left, rc.top, rc.left, rc.bottom}, 1, color, PS_DOT);
}

}  // namespace SkinUI
