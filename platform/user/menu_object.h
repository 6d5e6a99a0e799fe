#pragma once
// Internal: what the popup window of TrackPopupMenu reads of a menu.
#include <string>
#include <vector>

#include "platform/user/menu.h"

namespace w32 {

struct MenuItem {
  UINT flags = 0;  // MF_ type and state bits
  UINT_PTR id = 0;
  std::wstring text;
  bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Enabled() const { return !Separator() && !(flags & (MF_GRAYED | MF_DISABLED)); }
};

// A copy of the menu's items; false for a handle that is not a live menu.
bool CopyMenuItems(HMENU menu, std::vector<MenuItem>* items);

// The screen rectangle of an item of an open popup menu window (for tests that click on items).
bool PopupMenuItemRect(HWND popup, int index, RECT* screen);

}  // namespace w32
