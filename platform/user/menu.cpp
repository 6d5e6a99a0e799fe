// Menus as data: the handle table and the item functions.
#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

#include "platform/base/error.h"
#include "platform/kernel/errors.h"
#include "platform/user/menu_object.h"

// A menu handle is a pointer to this struct. The popup flag records which creation function made
// the menu, and items are kept in display order.
struct HMENU__ {
  bool popup = true;
  std::vector<w32::MenuItem> items;
};

namespace w32 {

namespace {

// Flags that describe an item rather than the call.
constexpr UINT kItemFlags = MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT |
                            MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY;
// MakeItem rejects items with these flags with ERROR_NOT_SUPPORTED, so no item ever refers to a
// submenu or a bitmap.
constexpr UINT kUnsupported = MF_POPUP | MF_BITMAP | MF_OWNERDRAW;

// Every handle function checks the handle against the live set under the lock, so a destroyed or
// unknown pointer fails rather than being used.
struct Menus {
  std::mutex lock;
  std::set<HMENU__*> live;
};

Menus& AllMenus()
{
  // The registry is allocated once and never freed, so it stays usable during static destruction
  // at exit.
  static auto* menus = new Menus;
  return *menus;
}

// The menu behind a handle (lock held), or null with ERROR_INVALID_MENU_HANDLE.
HMENU__* Lookup(Menus& menus, HMENU menu)
{
  if (menu == nullptr || !menus.live.count(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return menu;
}

// The index of an item by command id or position, or -1 with ERROR_MENU_ITEM_NOT_FOUND.
int IndexOf(const HMENU__* menu, UINT item, UINT flags)
{
  // By position, only the bounds are checked. By command, the first non-separator item with a
  // matching id wins, so when ids are duplicated the earlier item is the one found, and id 0 never
  // matches a separator.
  if (flags & MF_BYPOSITION) {
    if (item < menu->items.size())
      return static_cast<int>(item);
  } else {
    for (size_t i = 0; i < menu->items.size(); ++i)
      if (!menu->items[i].Separator() && menu->items[i].id == item)
        return static_cast<int>(i);
  }
  SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return -1;
}

bool MakeItem(UINT flags, UINT_PTR id, LPCWSTR text, MenuItem* item)
{
  if (flags & kUnsupported) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  // Only the flags that describe the item are stored; call flags such as MF_BYPOSITION are
  // dropped.
  item->flags = flags & kItemFlags;
  // A separator always gets id 0 and empty text, whatever the caller passed.
  item->id = (flags & MF_SEPARATOR) ? 0 : id;
  item->text = (flags & MF_SEPARATOR) || text == nullptr ? std::wstring() : std::wstring(text);
  return true;
}

HMENU NewMenu(bool popup)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  auto* menu = new HMENU__;
  menu->popup = popup;
  menus.live.insert(menu);
  return menu;
}

}  // namespace

// The items are copied under the lock, so the caller gets a snapshot that later edits do not
// change.
bool CopyMenuItems(HMENU menu, std::vector<MenuItem>* items)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  if (m == nullptr)
    return false;
  *items = m->items;
  return true;
}

}  // namespace w32

using namespace w32;

HMENU CreatePopupMenu()
{
  return NewMenu(true);
}

HMENU CreateMenu()
{
  return NewMenu(false);
}

BOOL DestroyMenu(HMENU menu)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  if (m == nullptr)
    return FALSE;
  // The handle leaves the live set before it is freed, so any later call with it fails with
  // ERROR_INVALID_MENU_HANDLE.
  menus.live.erase(m);
  delete m;
  return TRUE;
}

BOOL IsMenu(HMENU menu)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  // Unlike Lookup, this check sets no error code.
  return menu != nullptr && menus.live.count(menu) != 0;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem)
{
  // The item is built before the handle is checked, so unsupported flags fail with
  // ERROR_NOT_SUPPORTED even when the handle is also invalid.
  MenuItem item;
  if (!MakeItem(flags, idNewItem, newItem, &item))
    return FALSE;
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  if (m == nullptr)
    return FALSE;
  m->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem)
{
  MenuItem item;
  if (!MakeItem(flags & ~static_cast<UINT>(MF_BYPOSITION), idNewItem, newItem, &item))
    return FALSE;
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  if (m == nullptr)
    return FALSE;
  // Before the item at a position (a position past the end, or -1, appends), or before the item
  // with a command id.
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    // An out-of-range position is clamped: with 3 items, a position of 0xFFFFFFFF (-1) gives at =
    // 3, which appends the item.
    at = std::min<size_t>(position, m->items.size());
  } else {
    // A missing command id fails with ERROR_MENU_ITEM_NOT_FOUND, and nothing is inserted.
    int index = IndexOf(m, position, MF_BYCOMMAND);
    if (index < 0)
      return FALSE;
    at = static_cast<size_t>(index);
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem)
{
  MenuItem item;
  if (!MakeItem(flags & ~static_cast<UINT>(MF_BYPOSITION), idNewItem, newItem, &item))
    return FALSE;
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  // Unlike InsertMenuW, a position out of range fails instead of being clamped.
  int index = m == nullptr ? -1 : IndexOf(m, position, flags);
  if (index < 0)
    return FALSE;
  // The whole item is replaced, so any earlier checked or grayed state is lost unless the new
  // flags repeat it.
  m->items[static_cast<size_t>(index)] = std::move(item);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
  // Since no item can own a submenu, deleting and removing an item do the same thing.
  return RemoveMenu(menu, position, flags);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  int index = m == nullptr ? -1 : IndexOf(m, position, flags);
  if (index < 0)
    return FALSE;
  m->items.erase(m->items.begin() + index);
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  int index = m == nullptr ? -1 : IndexOf(m, idEnableItem, enable);
  // The enable argument both selects how the item is looked up and gives its new state, for
  // example MF_BYPOSITION | MF_GRAYED. Failure returns -1; success returns the previous grayed and
  // disabled bits.
  if (index < 0)
    return -1;
  MenuItem& item = m->items[static_cast<size_t>(index)];
  UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
  // Only the grayed and disabled bits of enable are copied, so passing neither bit clears both.
  item.flags = (item.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  int index = m == nullptr ? -1 : IndexOf(m, idCheckItem, check);
  if (index < 0)
    return static_cast<DWORD>(-1);
  MenuItem& item = m->items[static_cast<size_t>(index)];
  // The previous MF_CHECKED bit is returned; failure returns -1 as a DWORD.
  DWORD previous = item.flags & MF_CHECKED;
  item.flags = (item.flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return previous;
}

int GetMenuItemCount(HMENU menu)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  // A bad handle, an out-of-range position or a separator all return -1, but only a bad handle
  // sets an error code.
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size() ||
      m->items[static_cast<size_t>(position)].Separator())
    return static_cast<UINT>(-1);
  return static_cast<UINT>(m->items[static_cast<size_t>(position)].id);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  int index = m == nullptr ? -1 : IndexOf(m, id, flags);
  // The stored flags are returned whole, and they hold only bits from kItemFlags.
  return index < 0 ? static_cast<UINT>(-1) : m->items[static_cast<size_t>(index)].flags;
}

int GetMenuStringW(HMENU menu, UINT idItem, LPWSTR text, int maxCount, UINT flags)
{
  Menus& menus = AllMenus();
  std::lock_guard<std::mutex> guard(menus.lock);
  HMENU__* m = Lookup(menus, menu);
  int index = m == nullptr ? -1 : IndexOf(m, idItem, flags);
  if (index < 0)
    return 0;
  const std::wstring& label = m->items[static_cast<size_t>(index)].text;
  // With no buffer, or a size of zero or less, the full label length is returned and nothing is
  // copied.
  if (text == nullptr || maxCount <= 0)
    return static_cast<int>(label.size());
  // One slot is kept for the terminator: with maxCount 4 and the label "Open", the copy is "Ope"
  // and the result is 3.
  size_t count = std::min(label.size(), static_cast<size_t>(maxCount - 1));
  std::copy_n(label.data(), count, text);
  text[count] = 0;
  return static_cast<int>(count);
}

HMENU GetSubMenu(HMENU, int)
{
  // Always null, because items that would open a submenu are rejected when they are made.
  return nullptr;  // items never open submenus here
}
