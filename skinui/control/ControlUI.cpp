/*
 * Implements the base control: its text, tooltip and other strings, state flags, repaint and
 * relayout requests, scaling, and event dispatch. Most setters return early when nothing changes;
 * otherwise they invalidate or ask the parent for layout and raise accessibility events. Text and
 * tooltip come first from the language package of the control's skin file, and fall back to the
 * control's own strings. An event runs through a script hook, then the OnEvent delegate, then
 * DoEvent, which hands anything it does not consume to the parent's DoEvent. CControlGuard objects
 * sit on the control's guard list so that its destructor can mark them dead, letting callers
 * detect deletion during a callback.
 */
#include "skinui/control/ControlUI.h"

#include <cstdarg>
#include <cwchar>
#include <algorithm>
#include <memory>

#include "skinui/access/AccessEvents.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderClip.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/markup/ResourceManager.h"
#include "skinui/utils/UINumber.h"

namespace SkinUI {

CControlUI::CControlUI() : CUIAnimation(this) {}

CControlUI::~CControlUI()
{
  // Guards are cleared before any destroy handler runs, so a guard held across those handlers
  // already reports the control as dead.
  for (CControlGuard* guard : m_aGuards) guard->m_pControl = nullptr;
  m_aGuards.clear();
  // After the guards: a reader's node of this control is defunct from here on.
  CAccessUI::RaiseDestroyed(this);
  if (m_pScriptHooks[ScriptOnDestroy] != nullptr) RunScript(ScriptOnDestroy, nullptr);
  if (OnDestroy) OnDestroy(this);
  RemoveAllCustomAttribute();
  // Runs last, after every destroy script and delegate has seen the control.
  if (m_pManager != nullptr) m_pManager->ReapObjects(this);
}

const CControlUI::RareTexts& CControlUI::Rare() const
{
  // One shared empty block answers all reads, so reading a rare text never allocates.
  static const RareTexts none;
  return m_pRareTexts ? *m_pRareTexts : none;
}

void CControlUI::SetRareText(CUIString RareTexts::*field, LPCWSTR text)
{
  if (!m_pRareTexts) {
    // Setting an empty text with no block made is a no-op, since Rare() already answers empty.
    // Once the block exists, an empty text is stored as is.
    if (text == nullptr || text[0] == L'\0') return;
    m_pRareTexts = std::make_unique<RareTexts>();
  }
  (*m_pRareTexts).*field = text;
}

CControlUI* CControlUI::CreateControl()
{
  return new CControlUI;
}

CUIString CControlUI::GetName() const
{
  return m_sName;
}

void CControlUI::SetName(LPCWSTR name)
{
  m_sName = name;
}

LPCWSTR CControlUI::GetClass() const
{
  return L"ControlUI";
}

LPVOID CControlUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"Control") == 0) return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const
{
  return 0;
}

bool CControlUI::Activate()
{
  return IsVisible() && IsEnabled();
}

CPaintManagerUI* CControlUI::GetManager() const
{
  return m_pManager;
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
  m_pManager = manager;
  m_pParent = parent;
  if (init && m_pParent != nullptr) Init();
}

CControlUI* CControlUI::GetParent() const
{
  return m_pParent;
}

// --- Text ---

CUIString CControlUI::GetText() const
{
  // In resource mode the stored text is a key into the resource manager, not the text itself.
  if (m_bResourceText) return CResourceManager::GetInstance()->GetText(m_sText);
  CLangPackageUI* package = GetLangPackage();
  // A non-empty package text for a positive resource id overrides the stored text; an id of 0 or a
  // missing package falls back to m_sText.
  if (package != nullptr && m_iResourceID > 0) {
    LPCWSTR text = package->GetText(m_iResourceID);
    if (text != nullptr && text[0] != L'\0') return text;
  }
  return m_sText;
}

void CControlUI::SetText(LPCWSTR text)
{
  // Null counts as empty for the comparison, so an unchanged text costs no repaint and raises no
  // name-change event.
  if (m_sText == (text ? text : L"")) return;
  m_sText = text;
  // Skin text writes a line break as "{\n}"; it is stored as a real newline.
  m_sText.Replace(L"{\\n}", L"\n");
  Invalidate();
  CAccessUI::RaiseNameChanged(this);
}

int CControlUI::GetTextN() const
{
  // Parses the displayed text, so a package or resource text counts as well; "42" gives 42.
  return static_cast<int>(UIStrToL(GetText(), nullptr, 10));
}

void CControlUI::SetTextN(int n)
{
  CUIString text;
  text.SmallFormat(L"%d", n);
  SetText(text);
}

void CControlUI::SetTextV(LPCWSTR format, ...)
{
  // Formats through a va_list copy twice: once to size the text, once to write it.
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = 256;
  CUIString text;
  for (;;) {
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[length]);
    va_list attempt;
    va_copy(attempt, copy);
    int written = vswprintf(buffer.get(), length, format, attempt);
    va_end(attempt);
    // vswprintf answers negative when the output does not fit. The buffer grows 256, 1024, 4096
    // and so on, and the last try is at 16,777,216 characters.
    if (written >= 0) {
      text = buffer.get();
      break;
    }
    if (length >= (1 << 24)) break;
    length *= 4;
  }
  va_end(copy);
  va_end(args);
  SetText(text);
}

bool CControlUI::IsResourceText() const
{
  return m_bResourceText;
}

void CControlUI::SetResourceText(bool resource)
{
  if (m_bResourceText == resource) return;
  m_bResourceText = resource;
  Invalidate();
}

int CControlUI::GetResourceID() const
{
  return m_iResourceID;
}

void CControlUI::SetResourceID(int id)
{
  if (m_iResourceID == id) return;
  m_iResourceID = id;
  Invalidate();
}

CLangPackageUI* CControlUI::GetLangPackage() const
{
  // Packages are looked up by skin file, so a control without one always uses its own strings.
  if (m_pManager == nullptr || m_sSkinFile.IsEmpty()) return nullptr;
  CLangManagerUI* languages = m_pManager->GetLangManager();
  return languages ? languages->GetPackage(m_sSkinFile) : nullptr;
}

void CControlUI::SetSkinFile(LPCWSTR skinFile)
{
  m_sSkinFile = skinFile;
}

CUIString CControlUI::GetSkinFile() const
{
  return m_sSkinFile;
}

bool CControlUI::IsDragEnabled() const
{
  return m_bDragEnabled;
}

void CControlUI::SetDragEnable(bool enable)
{
  m_bDragEnabled = enable;
}

bool CControlUI::IsDropEnabled() const
{
  return m_bDropEnabled;
}

void CControlUI::SetDropEnable(bool enable)
{
  m_bDropEnabled = enable;
}

CUIString CControlUI::GetToolTip() const
{
  CLangPackageUI* package = GetLangPackage();
  if (package != nullptr && m_iResourceID > 0) {
    LPCWSTR text = package->GetToolTip(m_iResourceID);
    if (text != nullptr && text[0] != L'\0') return text;
  }
  return Rare().toolTip;
}

void CControlUI::SetToolTip(LPCWSTR text)
{
  CUIString tooltip(text);
  // "<n>" is turned into CRLF before the comparison, so setting the same markup again counts as no
  // change.
  tooltip.Replace(L"<n>", L"\r\n");
  if (Rare().toolTip == tooltip) return;
  SetRareText(&RareTexts::toolTip, tooltip);
  CAccessUI::RaiseNameChanged(this);
}

void CControlUI::SetToolTipWidth(int width)
{
  m_nTooltipWidth = width;
}

int CControlUI::GetToolTipWidth() const
{
  // The width is stored in skin pixels, 300 by default, and is scaled only when read.
  return ScaleValue(m_nTooltipWidth);
}

WORD CControlUI::GetCursor() const
{
  return m_wCursor;
}

void CControlUI::SetCursor(WORD cursor)
{
  m_wCursor = cursor;
  Invalidate();
}

wchar_t CControlUI::GetShortcut() const
{
  return m_chShortcut;
}

void CControlUI::SetShortcut(wchar_t ch)
{
  m_chShortcut = ch;
}

bool CControlUI::IsContextMenuUsed() const
{
  return m_bMenuUsed;
}

void CControlUI::SetContextMenuUsed(bool menuUsed)
{
  m_bMenuUsed = menuUsed;
}

const CUIString& CControlUI::GetUserData() const
{
  return Rare().userData;
}

void CControlUI::SetUserData(LPCWSTR text)
{
  SetRareText(&RareTexts::userData, text);
}

UINT_PTR CControlUI::GetTag() const
{
  return m_pTag;
}

void CControlUI::SetTag(UINT_PTR tag)
{
  m_pTag = tag;
}

CUIString CControlUI::GetVirtualWnd() const
{
  // Without its own value, the control answers the nearest ancestor's value, or empty at the root.
  if (!Rare().virtualWnd.IsEmpty()) return Rare().virtualWnd;
  if (m_pParent != nullptr) return m_pParent->GetVirtualWnd();
  return CUIString();
}

void CControlUI::SetAccessibleName(LPCWSTR name)
{
  if (Rare().accessibleName == (name ? name : L"")) return;
  SetRareText(&RareTexts::accessibleName, name);
  CAccessUI::RaiseNameChanged(this);
}

void CControlUI::SetAccessibleDefault(bool isDefault)
{
  if (m_bAccessibleDefault == isDefault) return;
  m_bAccessibleDefault = isDefault;
  CAccessUI::RaiseState(this, AccessStateDefault, isDefault);
}

void CControlUI::SetVirtualWnd(LPCWSTR value)
{
  SetRareText(&RareTexts::virtualWnd, value);
  // Marks the manager as using virtual windows once any control sets one.
  if (m_pManager != nullptr) m_pManager->UsedVirtualWnd(true);
}

// --- State ---

bool CControlUI::IsVisible() const
{
  return m_bVisible && m_bInternVisible;
}

void CControlUI::SetVisible(bool visible)
{
  if (m_bVisible == visible) return;
  // Effective visibility also depends on m_bInternVisible. A control hidden internally changes
  // nothing on screen when m_bVisible toggles, so no relayout is asked for.
  bool wasVisible = IsVisible();
  m_bVisible = visible;
  // The focus flag is cleared on showing as well as on hiding.
  m_bFocused = false;
  if (!visible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
    // A kill-focus handler may delete this control.
    CControlGuard guard(this);
    m_pManager->SetFocus(nullptr);
    // The control is gone, so no member may be touched.
    if (!guard.IsAlive()) return;
  }
  if (IsVisible() != wasVisible) NeedParentUpdate();
  CAccessUI::RaiseState(this, AccessStateVisible | AccessStateShowing, visible);
}

void CControlUI::SetInternVisible(bool visible)
{
  m_bInternVisible = visible;
  // Unlike SetVisible, this asks for no relayout, raises no event and uses no guard.
  if (!visible && m_pManager != nullptr && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const
{
  return m_bEnabled;
}

void CControlUI::SetEnabled(bool enable)
{
  if (m_bEnabled == enable) return;
  m_bEnabled = enable;
  Invalidate();
  CAccessUI::RaiseState(this, AccessStateEnabled, enable);
}

bool CControlUI::IsMouseEnabled() const
{
  return m_bMouseEnabled;
}

void CControlUI::SetMouseEnabled(bool enable)
{
  m_bMouseEnabled = enable;
}

bool CControlUI::IsKeyboardEnabled() const
{
  return m_bKeyboardEnabled;
}

void CControlUI::SetKeyboardEnabled(bool enable)
{
  m_bKeyboardEnabled = enable;
}

bool CControlUI::IsFocused() const
{
  return m_bFocused;
}

void CControlUI::SetFocus()
{
  if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const
{
  return m_bFloat;
}

void CControlUI::SetFloat(bool isFloat)
{
  if (m_bFloat == isFloat) return;
  m_bFloat = isFloat;
  NeedParentUpdate();
}

bool CControlUI::IsHot() const
{
  return m_bIsHot;
}

void CControlUI::SetHot(bool hot)
{
  m_bIsHot = hot;
}

void CControlUI::Invalidate()
{
  if (!IsVisible()) return;
  RECT invalid = m_rcItem;
  // The dirty rectangle is clipped by every ancestor. Item {0,0,100,50} inside parent {0,0,80,40}
  // invalidates {0,0,80,40}. If the item and an ancestor do not overlap, nothing is invalidated.
  for (CControlUI* parent = m_pParent; parent != nullptr; parent = parent->GetParent()) {
    RECT clipped;
    RECT parentPos = parent->GetPos();
    if (!::IntersectRect(&clipped, &invalid, &parentPos)) return;
    invalid = clipped;
  }
  if (m_pManager != nullptr) m_pManager->Invalidate(invalid);
}

void CControlUI::NeedUpdate()
{
  if (!IsVisible()) return;
  // The flag is set only while the control is visible; hidden controls are skipped by the early
  // return.
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate()
{
  // A change of size or visibility moves siblings, so the parent lays out again. A control without
  // a parent updates itself.
  if (m_pParent != nullptr) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags)
{
  // The filters run before proc, so proc only sees controls that pass them.
  if ((flags & FindVisible) != 0 && !IsVisible()) return nullptr;
  if ((flags & FindEnabled) != 0 && !IsEnabled()) return nullptr;
  if ((flags & FindHitTest) != 0) {
    if (!m_bMouseEnabled) return nullptr;
    // With FindHitTest, data must point to a POINT; proc receives the same pointer.
    const POINT* pt = static_cast<const POINT*>(data);
    if (!::PtInRect(&m_rcItem, *pt)) return nullptr;
  }
  return proc(this, data);
}

// --- Life in a tree and events ---

void CControlUI::Init()
{
  DoInit();
  // DoInit always runs first. A script that answers true keeps the OnInit delegate from running.
  if (m_pScriptHooks[ScriptOnInit] != nullptr && RunScript(ScriptOnInit, nullptr)) return;
  if (OnInit) OnInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event)
{
  // The hooks may delete this control (or close its window) and still let the event go on.
  CControlGuard guard(this);
  // A script answering true, or OnEvent answering false, consumes the event before DoEvent. The
  // guard checks stop dispatch if a handler deleted the control.
  if (m_pScriptHooks[ScriptOnEvent] != nullptr && RunScript(ScriptOnEvent, &event)) return;
  if (!guard.IsAlive()) return;
  if (OnEvent && !OnEvent(&event)) return;
  if (!guard.IsAlive()) return;
  DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event)
{
  switch (event.kind) {
    case EventSetCursor:
      ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(m_wCursor != 0 ? m_wCursor : 32512)));
      return;
    case EventSetFocus:
      m_bFocused = true;
      Invalidate();
      return;
    case EventKillFocus:
      m_bFocused = false;
      Invalidate();
      return;
    case EventTimer:
      // The timer id arrives in wParam and drives the animation step before the timer notification
      // is sent.
      if (m_animation != UIANIM_NONE) OnAnimationElapse(static_cast<int>(event.wParam));
      if (m_pManager != nullptr) m_pManager->SendNotify(this, UINotify::Timer, event.wParam, event.lParam);
      return;
    case EventContextMenu:
      // The menu notification consumes the event only when the context menu is used; otherwise the
      // event goes on to the parent.
      if (IsContextMenuUsed()) {
        if (m_pManager != nullptr) m_pManager->SendNotify(this, UINotify::Menu, event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  // Unconsumed events reach the parent's DoEvent directly, skipping the parent's script hook and
  // OnEvent delegate.
  if (m_pParent != nullptr) m_pParent->DoEvent(event);
}

bool CControlUI::OnEnableResponseDefaultKeyEvent(WPARAM)
{
  return true;
}

bool CControlUI::SetTimer(UINT timerId, UINT elapse)
{
  if (m_pManager == nullptr) return false;
  return m_pManager->SetTimer(this, timerId, elapse);
}

void CControlUI::KillTimer(UINT timerId)
{
  if (m_pManager != nullptr) m_pManager->KillTimer(this, timerId);
}

void CControlUI::__ReleaseRef()
{
  // The count starts at 1, so a single release without an add deletes the control.
  if (--m_nRefCount <= 0) delete this;
}

bool CControlUI::RunScript(ScriptHookUI hook, void* argument)
{
  IScriptEngineUI* engine = CPaintManagerUI::GetScriptEngine();
  // Answers false with no engine or no hook, which lets the caller go on with its default
  // handling.
  if (engine == nullptr || m_pScriptHooks[hook] == nullptr) return false;
  return engine->Run(m_pScriptHooks[hook], this, argument);
}

// --- Scaling ---

int CControlUI::ScaleValue(int value) const
{
  return m_pManager ? m_pManager->GetDPIObj()->Scale(value) : value;
}

RECT CControlUI::ScaleValue(RECT value) const
{
  if (m_pManager != nullptr) m_pManager->GetDPIObj()->Scale(&value);
  return value;
}

SIZE CControlUI::ScaleValue(SIZE value) const
{
  if (m_pManager != nullptr) m_pManager->GetDPIObj()->Scale(&value);
  return value;
}

CControlGuard::CControlGuard(CControlUI* control) : m_pControl(control)
{
  // Registering lets the control's destructor null this guard.
  if (m_pControl != nullptr) m_pControl->m_aGuards.push_back(this);
}

CControlGuard::~CControlGuard()
{
  // A dead control's guard list went away with it, so there is nothing to unregister.
  if (m_pControl == nullptr) return;
  auto& guards = m_pControl->m_aGuards;
  guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
}

}  // namespace SkinUI
