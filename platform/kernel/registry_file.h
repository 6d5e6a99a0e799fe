#pragma once
// Internal: the text form of one registry hive.
//
//   W32 registry 1
//   [Software\Brixel\Velmora]
//   "Path"=1:43000000...
//
// A key line names the key's full path; each value line gives the quoted name, the type number and
// the data bytes in hexadecimal. Names are UTF-8 in which '%', '"', ']' and control characters are
// written as %XX.
// Lines that cannot be read are skipped, so a damaged file never stops the rest from loading.
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace w32 {

struct RegistryValue {
  std::wstring name;
  DWORD type = 0;
  std::string data;
};

struct RegistryKey {
  std::wstring path;  // without a leading or trailing backslash; empty for the hive's root
  std::vector<RegistryValue> values;
};

class RegistryHive {
 public:
  static RegistryHive Parse(const std::string& text);
  std::string Serialize() const;

  RegistryKey* Find(const std::wstring& path);
  // Creates the key and every missing parent; `created` tells whether the key itself was new.
  RegistryKey* Create(const std::wstring& path, bool* created);
  bool HasSubKeys(const std::wstring& path) const;
  std::vector<std::wstring> SubKeyNames(const std::wstring& path) const;
  void Remove(const std::wstring& path);

 private:
  std::vector<RegistryKey> keys_;
};

// "a\\b\\\\c\\" becomes "a\b\c": no empty components.
std::wstring NormalizeKeyPath(const std::wstring& path);

}  // namespace w32
