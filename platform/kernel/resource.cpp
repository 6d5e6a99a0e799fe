/*
 * Keeps one process-wide table of the resources the program registers and answers the resource
 * calls and icon loading from it. Registration appends an entry and records its address as a valid
 * HRSRC; FindEntry matches type and name keys under the table's mutex, and LoadResource and
 * SizeofResource accept only recorded addresses. Icons made here are recorded as well, so
 * DestroyIcon deletes only those.
 */
#include "platform/kernel/resource.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/icon_object.h"
#include "platform/kernel/atomic_file.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/text.h"

using namespace w32;

namespace {

// A type or a name: an integer identifier or a text in upper case.
struct ResourceKey {
  // Chooses whether number or text is compared; the text is stored case-folded so equality ignores
  // case.
  bool isNumber = false;
  WORD number = 0;
  std::wstring text;

  bool operator==(const ResourceKey& other) const
  {
    return isNumber == other.isNumber && (isNumber ? number == other.number : text == other.text);
  }
};

ResourceKey KeyOf(LPCWSTR value)
{
  ResourceKey key;
  if (IS_INTRESOURCE(value)) {
    key.isNumber = true;
    key.number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value));
    return key;
  }
  std::wstring text(value);
  // "#" followed by one to five digits becomes a number, so "#130" matches MAKEINTRESOURCEW(130),
  // and the length limit keeps std::stoul from overflowing; "#" alone or longer digit runs stay
  // text.
  if (text.size() > 1 && text[0] == L'#' && text.find_first_not_of(L"0123456789", 1) == std::wstring::npos &&
      text.size() <= 6) {
    key.isNumber = true;
    key.number = static_cast<WORD>(std::stoul(text.substr(1)));
    return key;
  }
  key.text = FoldCase(text);
  return key;
}

}  // namespace

// HRSRC points at one of these entries; the data bytes are not owned by it.
struct HRSRC__ {
  ResourceKey type;
  ResourceKey name;
  const void* data = nullptr;
  size_t size = 0;
};

namespace {

struct ResourceTable {
  std::mutex lock;
  std::deque<HRSRC__> entries;  // a deque keeps the addresses handed out as HRSRC stable
  // HRSRC values are checked against these addresses before any is dereferenced.
  std::set<const HRSRC__*> valid;
  std::set<HICON> icons;
};

ResourceTable& GetTable()
{
  // Never deleted, so registrations made by static initializers and calls during exit find the
  // table whatever the order of static construction and destruction.
  static ResourceTable* table = new ResourceTable;
  return *table;
}

// Returns the first entry matching both keys, so a later duplicate is never found; the error tells
// an unknown type from an unknown name within a known type.
const HRSRC__* FindEntry(HMODULE module, LPCWSTR name, LPCWSTR type)
{
  if (!name || !type) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!IsMainModule(module)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  ResourceKey typeKey = KeyOf(type), nameKey = KeyOf(name);
  ResourceTable& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  bool typeFound = false;
  for (const HRSRC__& entry : table.entries) {
    if (!(entry.type == typeKey))
      continue;
    typeFound = true;
    if (entry.name == nameKey)
      return &entry;
  }
  SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

const HRSRC__* ValidEntry(HRSRC resource)
{
  ResourceTable& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // The set lookup comes before any dereference, so an arbitrary pointer gives
  // ERROR_INVALID_HANDLE instead of being read.
  if (!table.valid.count(resource)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return resource;
}

}  // namespace

namespace w32 {

ResourceRegistration::ResourceRegistration(const wchar_t* typeName, int typeId, const wchar_t* name, int id,
                                           const void* data, size_t size)
{
  HRSRC__ entry;
  entry.type = KeyOf(typeName ? typeName : MAKEINTRESOURCEW(typeId));
  entry.name = KeyOf(name ? name : MAKEINTRESOURCEW(id));
  entry.data = data;
  entry.size = size;
  ResourceTable& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  table.entries.push_back(entry);
  // Recording the address right after push_back is sound because a deque keeps earlier elements in
  // place as later ones are appended.
  table.valid.insert(&table.entries.back());
}

}  // namespace w32

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
  return const_cast<HRSRC>(FindEntry(module, name, type));
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD)
{
  return const_cast<HRSRC>(FindEntry(module, name, type));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
  const HRSRC__* entry = ValidEntry(resource);
  // The HGLOBAL is the registered data pointer itself, which is why LockResource returns it
  // unchanged and FreeResource has nothing to free.
  return entry ? const_cast<void*>(entry->data) : nullptr;
}

LPVOID LockResource(HGLOBAL resourceData)
{
  return resourceData;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
  const HRSRC__* entry = ValidEntry(resource);
  // 0 both for an unknown handle and for an empty resource.
  return entry ? static_cast<DWORD>(entry->size) : 0;
}

BOOL FreeResource(HGLOBAL)
{
  return FALSE;  // resources live as long as the program, as on Windows
}

namespace {

bool ReadImageFile(LPCWSTR name, std::string* bytes)
{
  std::string host;
  if (!name || IS_INTRESOURCE(name) || !ToHostPath(name, &host) || !ReadWholeFile(host, bytes)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
  // Bitmaps load only from files; other types than icons, cursors included, give
  // ERROR_NOT_SUPPORTED, and bitmaps never enter the icon set.
  if (type == IMAGE_BITMAP && (flags & LR_LOADFROMFILE)) {
    std::string bytes;
    return ReadImageFile(name, &bytes) ? BitmapFromBmpFile(bytes.data(), bytes.size(), cx, cy, flags) : nullptr;
  }
  if (type != IMAGE_ICON) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // Only a zero dimension becomes 32: cx 0 and cy 48 give 32 by 48.
  if ((flags & LR_DEFAULTSIZE) && cx == 0)
    cx = 32;
  if ((flags & LR_DEFAULTSIZE) && cy == 0)
    cy = 32;
  HICON icon = nullptr;
  if (flags & LR_LOADFROMFILE) {
    std::string bytes;
    if (!ReadImageFile(name, &bytes))
      return nullptr;
    icon = IconFromIcoFile(bytes.data(), bytes.size(), cx, cy);
  } else {
    // The name is looked up as an RT_GROUP_ICON resource, whose data is a whole ICO file.
    HRSRC resource = FindResourceW(instance, name, RT_GROUP_ICON);
    if (!resource)
      return nullptr;
    icon = IconFromIcoFile(LoadResource(instance, resource), SizeofResource(instance, resource), cx, cy);
  }
  if (!icon) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  ResourceTable& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // Recorded so DestroyIcon can tell these icons from others.
  table.icons.insert(icon);
  return icon;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
  // LR_DEFAULTSIZE with zero sizes makes this always ask for 32 by 32.
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

BOOL DestroyIcon(HICON icon)
{
  ResourceTable& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // Erasing before deleting means a second call on the same icon fails instead of deleting it
  // twice.
  if (!table.icons.erase(icon)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete icon;
  return TRUE;
}
