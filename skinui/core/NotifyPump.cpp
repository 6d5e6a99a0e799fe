/*
 * Routes control notifications to handler tables. CNotifyPump walks a chain of message maps from
 * the most derived class toward its bases, picks an entry by message type and control name, and
 * calls it. NotifyPump first offers a message that names a virtual window to the pumps registered
 * under that name with AddVirtualWnd, then falls back to its own maps. CUIFrmBase declares a table
 * from notification type strings to its handlers, forwards Notify to the pump, and adds helpers
 * that test the sender of a notification.
 */
#include "skinui/core/NotifyPump.h"

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

// --- CNotifyPump ---

const UI_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {{L"", L"", UISig_end, nullptr}};
// The base getter answers null, so the map walk in LoopDispatch stops at this class, whose table
// holds only the end marker.
const UI_MSGMAP CNotifyPump::messageMap = {&CNotifyPump::_GetBaseMessageMap, &CNotifyPump::_messageEntries[0]};

const UI_MSGMAP* CNotifyPump::_GetBaseMessageMap()
{
  return nullptr;
}

const UI_MSGMAP* CNotifyPump::GetMessageMap() const
{
  return &CNotifyPump::messageMap;
}

// A second registration under a name already present is refused and keeps the first pump.
bool CNotifyPump::AddVirtualWnd(CUIString name, CNotifyPump* object)
{
  if (m_VirtualWndMap.Find(name) != nullptr) return false;
  m_VirtualWndMap.Insert(name, object);
  return true;
}

bool CNotifyPump::RemoveVirtualWnd(CUIString name)
{
  // An unknown name answers false without calling Remove.
  if (m_VirtualWndMap.Find(name) == nullptr) return false;
  return m_VirtualWndMap.Remove(name);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg)
{
  // With no sender the name is empty, so only entries without a control name can match.
  const CUIString senderName = msg.sender ? msg.sender->GetName() : CUIString();
  // The derived class's map is searched first, then each base map in turn, until a map answers a
  // handler.
  for (const UI_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    // A named entry wins; otherwise the last entry of the type for any control.
    const UI_MSGMAP_ENTRY* chosen = nullptr;
    for (const UI_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != UISig_end; ++entry) {
      if (entry->sMsgType != msg.type) continue;
      // A named entry matching the sender wins at once. Unnamed entries keep overwriting chosen,
      // so the last unnamed one in the table is used when no named one matches.
      if (!entry->sCtrlName.IsEmpty()) {
        if (entry->sCtrlName == senderName) {
          chosen = entry;
          break;
        }
        continue;
      }
      chosen = entry;
    }
    // A map with no matching entry passes the message to its base map.
    if (chosen == nullptr) continue;
    // A matching entry whose signature is neither vn nor lwl ends the search with false, and base
    // maps are not tried.
    if (chosen->nSig != UISig_vn && chosen->nSig != UISig_lwl) return false;
    chosen->pfn(this, msg);
    return true;
  }
  return false;
}

void CNotifyPump::NotifyPump(TNotifyUI& msg)
{
  // Keys are compared without case. Each matching pump is tried in order, and the first one that
  // handles the message ends the dispatch.
  if (!msg.virtualWindow.IsEmpty()) {
    for (int i = 0; i < m_VirtualWndMap.GetSize(); ++i) {
      LPCWSTR key = m_VirtualWndMap.GetAt(i);
      if (key == nullptr || msg.virtualWindow.CompareNoCase(key) != 0) continue;
      auto* pump = static_cast<CNotifyPump*>(m_VirtualWndMap.Find(key, false));
      if (pump != nullptr && pump->LoopDispatch(msg)) return;
    }
  }
  // Reached when the message names no virtual window or no virtual pump handled it. The result is
  // dropped.
  LoopDispatch(msg);
}

// --- CUIFrmBase ---

UI_BEGIN_MESSAGE_MAP(CUIFrmBase, CNotifyPump)
UI_ON_MSGTYPE(CUIFrmBase, L"click", OnNotifyClick)
UI_ON_MSGTYPE(CUIFrmBase, L"rclick", OnNotifyRClick)
UI_ON_MSGTYPE(CUIFrmBase, L"dbclick", OnNotifyDbClick)
UI_ON_MSGTYPE(CUIFrmBase, L"menu", OnNotifyMenu)
UI_ON_MSGTYPE(CUIFrmBase, L"link", OnNotifyLink)
UI_ON_MSGTYPE(CUIFrmBase, L"timer", OnNotifyTimer)
UI_ON_MSGTYPE(CUIFrmBase, L"return", OnNotifyReturn)
UI_ON_MSGTYPE(CUIFrmBase, L"scroll", OnNotifyScroll)
UI_ON_MSGTYPE(CUIFrmBase, L"predropdown", OnNotifyPreDropDown)
UI_ON_MSGTYPE(CUIFrmBase, L"dropdown", OnNotifyDropDown)
UI_ON_MSGTYPE(CUIFrmBase, L"setfocus", OnNotifySetFocus)
UI_ON_MSGTYPE(CUIFrmBase, L"killfocus", OnNotifyKillFocus)
UI_ON_MSGTYPE(CUIFrmBase, L"itemclick", OnNotifyItemClick)
UI_ON_MSGTYPE(CUIFrmBase, L"itemrclick", OnNotifyItemRClick)
UI_ON_MSGTYPE(CUIFrmBase, L"tabselect", OnNotifyTabSelect)
UI_ON_MSGTYPE(CUIFrmBase, L"itemselect", OnNotifyItemSelect)
UI_ON_MSGTYPE(CUIFrmBase, L"itemexpand", OnNotifyItemExpand)
UI_ON_MSGTYPE(CUIFrmBase, L"windowinit", OnNotifyWindowPrepare)
UI_ON_MSGTYPE(CUIFrmBase, L"windowsize", OnNotifyWindowSize)
UI_ON_MSGTYPE(CUIFrmBase, L"buttondown", OnNotifyButtonDown)
UI_ON_MSGTYPE(CUIFrmBase, L"mouseenter", OnNotifyMouseEnter)
UI_ON_MSGTYPE(CUIFrmBase, L"mouseleave", OnNotifyMouseLeave)
UI_ON_MSGTYPE(CUIFrmBase, L"textchanged", OnNotifyTextChanged)
UI_ON_MSGTYPE(CUIFrmBase, L"headerclick", OnNotifyHeaderClick)
UI_ON_MSGTYPE(CUIFrmBase, L"itemdbclick", OnNotifyItemDBClick)
UI_ON_MSGTYPE(CUIFrmBase, L"showactivex", OnNotifyShowActivex)
UI_ON_MSGTYPE(CUIFrmBase, L"itemcollapse", OnNotifyItemCollapse)
UI_ON_MSGTYPE(CUIFrmBase, L"itemactivate", OnNotifyItemActivate)
UI_ON_MSGTYPE(CUIFrmBase, L"valuechanged", OnNotifyValueChanged)
UI_ON_MSGTYPE(CUIFrmBase, L"selectchanged", OnNotifySelectChanged)
UI_ON_MSGTYPE(CUIFrmBase, L"initcell", OnNotifyInitCell)
UI_ON_MSGTYPE(CUIFrmBase, L"drawitem", OnNotifyDrawItem)
UI_ON_MSGTYPE(CUIFrmBase, L"sortitem", OnNotifySortItem)
UI_ON_MSGTYPE(CUIFrmBase, L"startedit", OnNotifyStartEdit)
UI_ON_MSGTYPE(CUIFrmBase, L"endedit", OnNotifyEndEdit)
UI_ON_MSGTYPE(CUIFrmBase, L"deleteitem", OnNotifyDeleteItem)
UI_ON_MSGTYPE(CUIFrmBase, L"gridstartedit", OnNotityGridStartEdit)
UI_ON_MSGTYPE(CUIFrmBase, L"gridendedit", OnNotityGridEndEdit)
UI_ON_MSGTYPE(CUIFrmBase, L"gridstartselchange", OnNotityGridStartSelChange)
UI_ON_MSGTYPE(CUIFrmBase, L"gridendselchange", OnNotityGridEndSelChange)
UI_ON_MSGTYPE(CUIFrmBase, L"griddropdownlist", OnNotityGridDropDownList)
UI_ON_MSGTYPE(CUIFrmBase, L"gridgetdispinfo", OnNotityGridGetDispInfo)
UI_ON_MSGTYPE(CUIFrmBase, L"scinotify", OnNotifySciNotify)
UI_END_MESSAGE_MAP()

void CUIFrmBase::Notify(TNotifyUI& msg)
{
  NotifyPump(msg);
}

CControlUI* CUIFrmBase::FindControl(LPCWSTR name)
{
  CPaintManagerUI* manager = GetManager();
  // Without a manager there is nothing to search, and the answer is null.
  return manager ? manager->FindControl(name) : nullptr;
}

bool CUIFrmBase::IsControl(const TNotifyUI& msg, const CControlUI* control)
{
  // Compares pointers. A null sender answers false even when the control is null too.
  return msg.sender != nullptr && msg.sender == control;
}

bool CUIFrmBase::IsControl(const TNotifyUI& msg, LPCWSTR name)
{
  // Names are compared without case, and a null name answers false.
  return msg.sender != nullptr && name != nullptr && msg.sender->GetName().CompareNoCase(name) == 0;
}

bool CUIFrmBase::IsClass(const TNotifyUI& msg, LPCWSTR className)
{
  // Class names are compared without case through _wcsicmp.
  return msg.sender != nullptr && className != nullptr && _wcsicmp(msg.sender->GetClass(), className) == 0;
}

bool CUIFrmBase::IsInterface(const TNotifyUI& msg, LPCWSTR interfaceName)
{
  // True when the sender answers a non-null pointer for the interface name.
  return msg.sender != nullptr && msg.sender->GetInterface(interfaceName) != nullptr;
}

}  // namespace SkinUI
