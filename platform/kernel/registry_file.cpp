/*
 * Reads and writes the line-based text of one hive and keeps its keys as a flat list of full
 * paths. Parse builds the list through Create, so every key's parents exist too, and skips lines
 * it cannot read; Serialize writes the list back in the same order. Lookups compare case-folded
 * full paths in a linear scan, and sub-key listings are found by prefix matching over the whole
 * list.
 */
#include "platform/kernel/registry_file.h"

#include <algorithm>

#include "platform/kernel/text.h"

namespace w32 {
namespace {

// Skipped when read and written first by Serialize; a file without it still parses.
const char kHeader[] = "W32 registry 1";

// Escapes per UTF-8 byte, so non-ASCII text passes unchanged. '%' keeps decoding unambiguous, '"'
// and ']' would end a value name or key line early, and control bytes would break a line; a"b
// becomes a%22b.
std::string EscapeName(const std::wstring& name)
{
  std::string out;
  for (unsigned char c : ToUtf8(name)) {
    if (c == '%' || c == '"' || c == ']' || c < 0x20 || c == 0x7F) {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Accepts hex digits in either case and fails on a '%' not followed by two of them, so the caller
// skips the line.
bool UnescapeName(const std::string& text, std::wstring* name)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // For "ab%4", i is 2 and i + 2 equals the size 4, so the cut-off escape fails.
    if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0)
      return false;
    out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
    i += 2;
  }
  *name = FromUtf8(out);
  return true;
}

bool ParseValue(const std::string& line, RegistryValue* value)
{
  // "name"=type:hex
  if (line.size() < 2 || line[0] != '"')
    return false;
  // Names hold no raw '"' after escaping, so the first quote after the opening one closes the
  // name.
  size_t close = line.find('"', 1);
  if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != '=')
    return false;
  if (!UnescapeName(line.substr(1, close - 1), &value->name))
    return false;
  size_t colon = line.find(':', close + 2);
  if (colon == std::string::npos || colon == close + 2)
    return false;
  std::string type = line.substr(close + 2, colon - close - 2);
  // The empty type was refused above; at most nine digits (999999999) keeps std::stoul from
  // throwing and the number within DWORD.
  if (type.find_first_not_of("0123456789") != std::string::npos || type.size() > 9)
    return false;
  value->type = static_cast<DWORD>(std::stoul(type));
  std::string hex = line.substr(colon + 1);
  // An odd count of hex digits fails; an empty data part gives empty data.
  if (hex.size() % 2 != 0)
    return false;
  value->data.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0)
      return false;
    value->data += static_cast<char>(high * 16 + low);
  }
  return true;
}

// The backslash after the prefix keeps Software\Ab from being a child of Software\A; an empty
// parent matches every path.
bool IsSameOrChild(const std::wstring& path, const std::wstring& parent)
{
  if (parent.empty())
    return true;
  std::wstring p = FoldCase(path), q = FoldCase(parent);
  return p == q || (p.size() > q.size() && p.compare(0, q.size(), q) == 0 && p[q.size()] == L'\\');
}

}  // namespace

std::wstring NormalizeKeyPath(const std::wstring& path)
{
  std::wstring out;
  size_t i = 0;
  // Each component between backslashes is copied with its case kept.
  while (i < path.size()) {
    size_t end = path.find(L'\\', i);
    if (end == std::wstring::npos)
      end = path.size();
    if (end > i) {
      if (!out.empty())
        out += L'\\';
      out += path.substr(i, end - i);
    }
    i = end + 1;
  }
  return out;
}

RegistryHive RegistryHive::Parse(const std::string& text)
{
  RegistryHive hive;
  hive.keys_.push_back(RegistryKey{});  // the hive's root always exists
  RegistryKey* current = &hive.keys_.front();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line == kHeader)
      continue;
    // Only a line both starting with '[' and ending with ']' is a key line; repeated key lines
    // reach the same key through Create.
    if (line[0] == '[' && line.back() == ']') {
      std::wstring path;
      // A key line that fails to decode clears current, so the value lines under it are dropped
      // rather than added to the previous key.
      current = nullptr;
      if (UnescapeName(line.substr(1, line.size() - 2), &path)) {
        bool created;
        current = hive.Create(NormalizeKeyPath(path), &created);
      }
      continue;
    }
    RegistryValue value;
    if (current && ParseValue(line, &value)) {
      // A repeated name in one key keeps its first position and takes the last line's type and
      // data.
      auto same = [&](const RegistryValue& v) { return EqualsIgnoreCase(v.name, value.name); };
      auto it = std::find_if(current->values.begin(), current->values.end(), same);
      if (it == current->values.end())
        current->values.push_back(value);
      else
        *it = value;
    }
  }
  return hive;
}

std::string RegistryHive::Serialize() const
{
  std::string out = std::string(kHeader) + "\n";
  for (const RegistryKey& key : keys_) {
    // The root is written only when it holds values; empty keys elsewhere are kept so they survive
    // a round trip.
    if (key.path.empty() && key.values.empty())
      continue;
    out += "[" + EscapeName(key.path) + "]\n";
    for (const RegistryValue& value : key.values) {
      out += "\"" + EscapeName(value.name) + "\"=" + std::to_string(value.type) + ":";
      static const char kHex[] = "0123456789abcdef";
      // Two lower-case hex digits per byte: 'C' (0x43) then NUL gives 4300.
      for (unsigned char c : value.data) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      out += "\n";
    }
  }
  return out;
}

RegistryKey* RegistryHive::Find(const std::wstring& path)
{
  // Gives a default-constructed hive its root, so an empty path always finds a key.
  if (keys_.empty())
    keys_.push_back(RegistryKey{});
  std::wstring folded = FoldCase(path);
  for (RegistryKey& key : keys_)
    if (FoldCase(key.path) == folded)
      return &key;
  return nullptr;
}

// Missing parents are added first by recursion on the path before the last backslash: on a bare
// hive, Create("A\B\C") adds A, A\B and then A\B\C, each in the caller's spelling. The returned
// pointer points into keys_, so any later Create that grows the vector invalidates it.
RegistryKey* RegistryHive::Create(const std::wstring& path, bool* created)
{
  *created = false;
  if (RegistryKey* key = Find(path))
    return key;
  size_t slash = path.find_last_of(L'\\');
  if (slash != std::wstring::npos) {
    bool parentCreated;
    Create(path.substr(0, slash), &parentCreated);
  }
  keys_.push_back(RegistryKey{path, {}});
  *created = true;
  return &keys_.back();
}

bool RegistryHive::HasSubKeys(const std::wstring& path) const
{
  return !SubKeyNames(path).empty();
}

std::vector<std::wstring> RegistryHive::SubKeyNames(const std::wstring& path) const
{
  std::vector<std::wstring> names;
  for (const RegistryKey& key : keys_) {
    // Skips the root, keys outside the path and the key itself, which matches with equal length.
    if (key.path.empty() || !IsSameOrChild(key.path, path) || key.path.size() == path.size())
      continue;
    // Drops the prefix and its backslash: for path A, key A\B\C leaves B\C, skipped as deeper,
    // while A\B leaves B.
    std::wstring rest = key.path.substr(path.empty() ? 0 : path.size() + 1);
    if (rest.find(L'\\') == std::wstring::npos)
      names.push_back(rest);
  }
  return names;
}

// Removes every exact match ignoring case, never the root and never sub-keys.
void RegistryHive::Remove(const std::wstring& path)
{
  if (path.empty())
    return;
  std::wstring folded = FoldCase(path);
  keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                             [&](const RegistryKey& key) { return FoldCase(key.path) == folded; }),
              keys_.end());
}

}  // namespace w32
