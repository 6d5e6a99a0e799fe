/*
 * Keeps the standard cursors in a fixed table whose entries serve as their handles, and holds the
 * current cursor in an atomic pointer that SetCursor swaps and GetCursor reads.
 */
#include "platform/base/cursor.h"

#include <atomic>
#include <iterator>

#include "platform/base/error.h"
#include "platform/base/icon_object.h"

namespace {

HICON__ g_standardCursors[] = {{32512}, {32513}, {32514}, {32515}, {32516}, {32642}, {32643},
                               {32644}, {32645}, {32646}, {32648}, {32649}, {32650}, {32651}};

// Starts as the table's first entry, the arrow.
std::atomic<HCURSOR> g_current{&g_standardCursors[0]};

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
  // Only a null instance with a numeric name is looked up. It returns the entry's address, so
  // equal ids give the same handle.
  if (instance == nullptr && IS_INTRESOURCE(name)) {
    auto id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    for (HICON__& cursor : g_standardCursors)
      if (cursor.standardId == id)
        return &cursor;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
  return g_current.exchange(cursor);
}

HCURSOR GetCursor()
{
  return g_current.load();
}

namespace w32 {

int StandardCursorId(HCURSOR cursor)
{
  // Compares addresses, so only handles from the table match.
  for (HICON__& standard : g_standardCursors)
    if (&standard == cursor)
      return standard.standardId;
  return 0;
}

}  // namespace w32
