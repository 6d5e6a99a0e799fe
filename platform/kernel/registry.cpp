/*
 * Implements the registry calls over two hive files, one for the machine and one for the user.
 * Each call first turns a key handle plus a sub-key name into a Location through Resolve. It then
 * either reads the hive afresh with LoadHive, or edits it inside ChangeHive, which holds the file
 * lock, rereads the file, runs a lambda and writes back only when the lambda reports both success
 * and a modification. An opened key is a KeyObject in the shared handle table holding only a hive
 * and a path, so a key deleted through another handle is noticed on the next call that uses it.
 */
#include "platform/kernel/registry.h"

#include <cerrno>
#include <string>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/registry_file.h"
#include "platform/kernel/text.h"

using namespace w32;

namespace {

enum class Hive { Machine, User };

// A handle's state is only the hive and the stored path, with no key data cached, so every use
// looks the path up again in a freshly read hive.
class KeyObject : public KernelObject {
 public:
  KeyObject(Hive hive, std::wstring path) : hive(hive), path(std::move(path)) {}
  const Hive hive;
  const std::wstring path;
};

// Creates the hive's folders on every call, so a first write finds a folder to lock and write
// into; the user hive's folder is named after UserName().
std::string HiveFile(Hive hive)
{
  std::string folder = hive == Hive::Machine ? RootFolder() + "/windows/system32/config"
                                             : RootFolder() + "/users/" + UserName();
  MakeHostDirectories(folder);
  return folder + (hive == Hive::Machine ? "/machine.reg" : "/user.reg");
}

// Where a key handle plus a sub-key name points: a hive and a path inside it.
struct Location {
  Hive hive;
  std::wstring path;
  // True when the handle was HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER itself; MissingKey and
  // RegCreateKeyExW use it to tell a root, which is never looked for, from an opened key.
  bool predefined;
};

// Only the two roots are taken directly; any other value, HKEY_CLASSES_ROOT and HKEY_USERS
// included, must be a KeyObject in the handle table. The hive is not read here, so the resulting
// path may name no key.
LSTATUS Resolve(HKEY key, LPCWSTR subKey, Location* location)
{
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
    *location = {key == HKEY_LOCAL_MACHINE ? Hive::Machine : Hive::User, L"", true};
  } else {
    auto object = std::dynamic_pointer_cast<KeyObject>(FindHandle(reinterpret_cast<HANDLE>(key)));
    if (!object)
      return ERROR_INVALID_HANDLE;
    *location = {object->hive, object->path, false};
  }
  if (subKey && *subKey) {
    // A handle on Software with sub-key "\App\\Data\" gives Software\App\Data; a sub-key of only
    // backslashes normalizes to empty and leaves the handle's own key.
    std::wstring sub = NormalizeKeyPath(subKey);
    if (!sub.empty())
      location->path = location->path.empty() ? sub : location->path + L"\\" + sub;
  }
  return ERROR_SUCCESS;
}

// A hive's text with the keys every Windows has in it: the software key of both hives, which
// programs open rather than create.
RegistryHive ParseHive(Hive hive, const std::string& bytes)
{
  RegistryHive registry = RegistryHive::Parse(bytes);
  bool created = false;
  // The created flag is dropped because only presence matters; a key added here reaches the file
  // only when a later ChangeHive writes the hive.
  registry.Create(hive == Hive::Machine ? L"SOFTWARE" : L"Software", &created);
  return registry;
}

RegistryHive LoadHive(Hive hive)
{
  std::string bytes;
  // The read result is ignored: when nothing is read, the empty text parses to a hive holding only
  // the root and the software key.
  ReadWholeFile(HiveFile(hive), &bytes);
  return ParseHive(hive, bytes);
}

// Runs `change` on the hive under the hive's lock and writes the result when it returns success.
template <class Change>
LSTATUS ChangeHive(Hive hive, Change change)
{
  std::string file = HiveFile(hive);
  // Taking the lock before reading keeps two processes from both reading the old text and then
  // overwriting each other's change.
  FileLock lock(file);
  if (!lock.locked())
    return ERROR_ACCESS_DENIED;
  RemoveStaleTemporaries(file);
  std::string bytes;
  // A missing file (ENOENT) is not an error: it parses as an empty hive and the first write
  // creates it. Any other read failure is mapped from errno and the change is not run.
  if (!ReadWholeFile(file, &bytes) && errno != ENOENT)
    return static_cast<LSTATUS>(ErrorFromErrno(errno, file));
  RegistryHive registry = ParseHive(hive, bytes);
  bool modified = false;
  LSTATUS status = change(registry, &modified);
  // A change that fails or leaves `modified` false never touches the file and its status is
  // returned as is; a failed write turns a successful change into an errno-mapped code.
  if (status == ERROR_SUCCESS && modified && !ReplaceFileAtomically(file, registry.Serialize()))
    return static_cast<LSTATUS>(ErrorFromErrno(errno, file));
  return status;
}

// A key the caller holds open that another handle has deleted meanwhile.
LSTATUS MissingKey(const Location& location)
{
  // A root or an empty path gives ERROR_FILE_NOT_FOUND; a non-empty path that a KeyObject still
  // names gives ERROR_KEY_DELETED.
  return location.predefined || location.path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

HKEY AddKeyHandle(Hive hive, const std::wstring& path)
{
  return reinterpret_cast<HKEY>(AddHandle(std::make_shared<KeyObject>(hive, path)));
}

}  // namespace

// Options and access rights are ignored, and the key must already exist in the hive as read now.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
  if (!result)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Location location;
  if (LSTATUS status = Resolve(key, subKey, &location); status != ERROR_SUCCESS)
    return status;
  RegistryHive hive = LoadHive(location.hive);
  // The handle stores found->path, the spelling kept in the file, rather than the caller's;
  // lookups fold case, so either would match.
  RegistryKey* found = hive.Find(location.path);
  if (!found)
    return ERROR_FILE_NOT_FOUND;
  *result = AddKeyHandle(location.hive, found->path);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                        LPDWORD disposition)
{
  if (!result)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Location location;
  if (LSTATUS status = Resolve(key, subKey, &location); status != ERROR_SUCCESS)
    return status;
  std::wstring path;
  bool created = false;
  LSTATUS status = ChangeHive(location.hive, [&](RegistryHive& hive, bool* modified) {
    // For an opened key its own path must still exist, otherwise creating beneath it would bring
    // back a key deleted through another handle. Resolve without a sub-key yields that own path.
    if (!location.predefined) {
      Location parent;
      Resolve(key, nullptr, &parent);
      if (!hive.Find(parent.path))
        return MissingKey(parent);
    }
    // Create returns the stored spelling; `modified` follows `created`, so opening an existing key
    // writes nothing.
    path = hive.Create(location.path, &created)->path;
    *modified = created;
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
  if (status != ERROR_SUCCESS)
    return status;
  *result = AddKeyHandle(location.hive, path);
  if (disposition)
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Closing a root succeeds with no effect; any other handle must be a KeyObject, so a handle of
// another kind is refused rather than removed.
LSTATUS RegCloseKey(HKEY key)
{
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER)
    return ERROR_SUCCESS;
  if (!std::dynamic_pointer_cast<KeyObject>(FindHandle(reinterpret_cast<HANDLE>(key))))
    return ERROR_INVALID_HANDLE;
  RemoveHandle(reinterpret_cast<HANDLE>(key));
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
  if (!data && size)
    return ERROR_INVALID_PARAMETER;
  Location location;
  if (LSTATUS status = Resolve(key, nullptr, &location); status != ERROR_SUCCESS)
    return status;
  std::wstring name = valueName ? valueName : L"";
  // Stored as raw bytes of the given size, whatever the type; a REG_SZ keeps exactly the
  // terminator the caller counted.
  std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  return ChangeHive(location.hive, [&](RegistryHive& hive, bool* modified) {
    RegistryKey* target = hive.Find(location.path);
    if (!target)
      return MissingKey(location);
    *modified = true;
    // A value of the same name, compared ignoring case, is overwritten in place, keeping its
    // position and first spelling; otherwise it is appended, which fixes its index for
    // RegEnumValueW. The file is rewritten even when nothing changed.
    for (RegistryValue& value : target->values) {
      if (EqualsIgnoreCase(value.name, name)) {
        value.type = type;
        value.data = bytes;
        return static_cast<LSTATUS>(ERROR_SUCCESS);
      }
    }
    target->values.push_back(RegistryValue{name, type, bytes});
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
  if (data && !size)
    return ERROR_INVALID_PARAMETER;
  Location location;
  if (LSTATUS status = Resolve(key, nullptr, &location); status != ERROR_SUCCESS)
    return status;
  RegistryHive hive = LoadHive(location.hive);
  RegistryKey* found = hive.Find(location.path);
  if (!found)
    return MissingKey(location);
  std::wstring name = valueName ? valueName : L"";
  for (const RegistryValue& value : found->values) {
    if (!EqualsIgnoreCase(value.name, name))
      continue;
    if (type)
      *type = value.type;
    DWORD needed = static_cast<DWORD>(value.data.size());
    // With no buffer only the size is reported, so a caller probes with data null and then calls
    // again.
    if (!data) {
      if (size)
        *size = needed;
      return ERROR_SUCCESS;
    }
    // The size is overwritten with the needed count even on ERROR_MORE_DATA: a 10-byte value with
    // *size 8 copies nothing and sets *size to 10.
    DWORD available = *size;
    *size = needed;
    if (available < needed)
      return ERROR_MORE_DATA;
    // Copied exactly as stored; no terminator is added.
    value.data.copy(reinterpret_cast<char*>(data), needed);
    return ERROR_SUCCESS;
  }
  // Also reached for the default value when none was set.
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
  Location location;
  if (LSTATUS status = Resolve(key, nullptr, &location); status != ERROR_SUCCESS)
    return status;
  std::wstring name = valueName ? valueName : L"";
  return ChangeHive(location.hive, [&](RegistryHive& hive, bool* modified) {
    RegistryKey* target = hive.Find(location.path);
    if (!target)
      return MissingKey(location);
    // Only the first match is removed; a missing value returns ERROR_FILE_NOT_FOUND and writes
    // nothing.
    for (auto it = target->values.begin(); it != target->values.end(); ++it) {
      if (EqualsIgnoreCase(it->name, name)) {
        target->values.erase(it);
        *modified = true;
        return static_cast<LSTATUS>(ERROR_SUCCESS);
      }
    }
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  });
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
  // A null sub-key is refused, while an empty one resolves to, and deletes, the handle's own key.
  if (!subKey)
    return ERROR_INVALID_PARAMETER;
  Location location;
  if (LSTATUS status = Resolve(key, subKey, &location); status != ERROR_SUCCESS)
    return status;
  if (location.path.empty())
    return ERROR_ACCESS_DENIED;  // a hive's root cannot go
  return ChangeHive(location.hive, [&](RegistryHive& hive, bool* modified) {
    if (!hive.Find(location.path))
      return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    // Remove drops only the exact path, which is why a key with sub-keys is refused here.
    if (hive.HasSubKeys(location.path))
      return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    hive.Remove(location.path);
    *modified = true;
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

// Class and last-write time are not filled. Each call rereads the hive, so indices shift when keys
// are added or removed between calls.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR, LPDWORD, void*)
{
  if (!name || !nameSize)
    return ERROR_INVALID_PARAMETER;
  Location location;
  if (LSTATUS status = Resolve(key, nullptr, &location); status != ERROR_SUCCESS)
    return status;
  RegistryHive hive = LoadHive(location.hive);
  if (!hive.Find(location.path))
    return MissingKey(location);
  // Names come in the order keys are stored in the file, not sorted.
  std::vector<std::wstring> names = hive.SubKeyNames(location.path);
  if (index >= names.size())
    return ERROR_NO_MORE_ITEMS;
  // The buffer must hold the name plus a terminator: a 5-character name needs *nameSize of at
  // least 6, and 5 gives ERROR_MORE_DATA with *nameSize unchanged.
  if (*nameSize <= names[index].size())
    return ERROR_MORE_DATA;
  *nameSize = static_cast<DWORD>(CopyToBuffer(names[index], name, *nameSize));
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize)
{
  if (!valueName || !valueNameSize || (data && !dataSize))
    return ERROR_INVALID_PARAMETER;
  Location location;
  if (LSTATUS status = Resolve(key, nullptr, &location); status != ERROR_SUCCESS)
    return status;
  RegistryHive hive = LoadHive(location.hive);
  RegistryKey* found = hive.Find(location.path);
  if (!found)
    return MissingKey(location);
  // Values are indexed in stored order, the order in which each name was first set.
  if (index >= found->values.size())
    return ERROR_NO_MORE_ITEMS;
  const RegistryValue& value = found->values[index];
  if (*valueNameSize <= value.name.size())
    return ERROR_MORE_DATA;
  *valueNameSize = static_cast<DWORD>(CopyToBuffer(value.name, valueName, *valueNameSize));
  if (type)
    *type = value.type;
  // The data size is reported whenever dataSize is given; a short data buffer gives
  // ERROR_MORE_DATA after the name and type have already been written.
  if (dataSize) {
    DWORD available = *dataSize;
    *dataSize = static_cast<DWORD>(value.data.size());
    if (data) {
      if (available < value.data.size())
        return ERROR_MORE_DATA;
      value.data.copy(reinterpret_cast<char*>(data), value.data.size());
    }
  }
  return ERROR_SUCCESS;
}
