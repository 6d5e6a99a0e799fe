/*
 * Implements the private profile calls over host files. ProfileText decodes a file's bytes, splits
 * them into lines, finds sections and keys by case-insensitive scans, and edits lines in place;
 * Encode writes them back as UTF-8 with CRLF endings. A write holds a FileLock on the host path
 * while it reads the whole file, applies one change and replaces the file atomically. Reads take
 * no lock and treat a missing file as empty. A bare file name is placed in C:\windows.
 */
#include "platform/kernel/profile.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/text.h"

using namespace w32;

namespace {

// One profile file as lines, so that a change keeps comments, order and everything it does not touch.
class ProfileText {
 public:
  // UTF-16LE with FF FE, and UTF-8 with or without its mark, are accepted; empty bytes give no
  // lines.
  explicit ProfileText(const std::string& bytes) { Split(Decode(bytes)); }

  // Always UTF-8 without a mark, so a UTF-16 file becomes UTF-8 once changed; every kept line, the
  // last included, ends in CRLF.
  std::string Encode() const
  {
    // Blank lines left at the end by a deletion are dropped.
    size_t count = lines_.size();
    while (count > 0 && Trim(lines_[count - 1]).empty())
      --count;
    std::wstring text;
    for (size_t i = 0; i < count; ++i)
      text += lines_[i] + L"\r\n";
    return ToUtf8(text);
  }

  // Every header in file order, duplicates included.
  std::vector<std::wstring> Sections() const
  {
    std::vector<std::wstring> names;
    for (const std::wstring& line : lines_)
      if (std::wstring name; SectionName(line, &name))
        names.push_back(name);
    return names;
  }

  // The first line of the section's body and the line after its last key, or false when missing.
  bool FindSection(const std::wstring& section, size_t* header, size_t* end) const
  {
    for (size_t i = 0; i < lines_.size(); ++i) {
      std::wstring name;
      if (!SectionName(lines_[i], &name) || !EqualsIgnoreCase(name, section))
        continue;
      *header = i;
      size_t j = i + 1;
      size_t lastKey = i + 1;
      for (; j < lines_.size(); ++j) {
        if (SectionName(lines_[j], &name))
          break;
        if (!Trim(lines_[j]).empty())
          lastKey = j + 1;
      }
      *end = lastKey;
      return true;
    }
    return false;
  }

  // Only the first section of that name is read; lines that are not key=value are skipped.
  std::vector<std::pair<std::wstring, std::wstring>> Entries(const std::wstring& section) const
  {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    size_t header, end;
    if (!FindSection(section, &header, &end))
      return entries;
    for (size_t i = header + 1; i < end; ++i) {
      std::wstring key, value;
      if (KeyValue(lines_[i], &key, &value))
        entries.emplace_back(key, value);
    }
    return entries;
  }

  bool Get(const std::wstring& section, const std::wstring& key, std::wstring* value) const
  {
    // The first matching key wins.
    for (auto& entry : Entries(section)) {
      if (EqualsIgnoreCase(entry.first, key)) {
        *value = entry.second;
        return true;
      }
    }
    return false;
  }

  // A missing section is appended at the end of the file with its key. An existing key keeps its
  // stored spelling, but spacing and quotes around the old value are dropped. A new key goes after
  // the section's last non-blank line.
  void Set(const std::wstring& section, const std::wstring& key, const std::wstring& value)
  {
    size_t header, end;
    if (!FindSection(section, &header, &end)) {
      lines_.push_back(L"[" + section + L"]");
      lines_.push_back(key + L"=" + value);
      return;
    }
    for (size_t i = header + 1; i < end; ++i) {
      std::wstring k, v;
      if (KeyValue(lines_[i], &k, &v) && EqualsIgnoreCase(k, key)) {
        lines_[i] = k + L"=" + value;
        return;
      }
    }
    lines_.insert(lines_.begin() + static_cast<long>(end), key + L"=" + value);
  }

  // Only the first matching line is removed.
  void DeleteKey(const std::wstring& section, const std::wstring& key)
  {
    size_t header, end;
    if (!FindSection(section, &header, &end))
      return;
    for (size_t i = header + 1; i < end; ++i) {
      std::wstring k, v;
      if (KeyValue(lines_[i], &k, &v) && EqualsIgnoreCase(k, key)) {
        lines_.erase(lines_.begin() + static_cast<long>(i));
        return;
      }
    }
  }

  // Also removes the blank lines after the section: "[a]", "x=1", "", "[b]" leaves just "[b]".
  void DeleteSection(const std::wstring& section)
  {
    size_t header, end;
    if (!FindSection(section, &header, &end))
      return;
    size_t next = end;
    while (next < lines_.size() && Trim(lines_[next]).empty())
      ++next;
    lines_.erase(lines_.begin() + static_cast<long>(header), lines_.begin() + static_cast<long>(next));
  }

 private:
  static std::wstring Trim(const std::wstring& text)
  {
    size_t begin = text.find_first_not_of(L" \t\r");
    if (begin == std::wstring::npos)
      return std::wstring();
    size_t end = text.find_last_not_of(L" \t\r");
    return text.substr(begin, end - begin + 1);
  }

  // Any line starting with '[' is a header; without ']' the rest of the line is the name, and "[ a
  // ] ;c" gives "a".
  static bool SectionName(const std::wstring& line, std::wstring* name)
  {
    std::wstring t = Trim(line);
    if (t.empty() || t[0] != L'[')
      return false;
    size_t close = t.find(L']');
    *name = Trim(t.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
    return true;
  }

  // Lines starting with ';' or lacking '=' are not entries. The split is at the first '=', so "k =
  // a=b" gives key "k" and value "a=b".
  static bool KeyValue(const std::wstring& line, std::wstring* key, std::wstring* value)
  {
    std::wstring t = Trim(line);
    if (t.empty() || t[0] == L';')
      return false;
    size_t equals = t.find(L'=');
    if (equals == std::wstring::npos)
      return false;
    *key = Trim(t.substr(0, equals));
    *value = Trim(t.substr(equals + 1));
    // A value in matching double or single quotes is read without them.
    if (value->size() >= 2 && (value->front() == L'"' || value->front() == L'\'') &&
        value->back() == value->front())
      *value = value->substr(1, value->size() - 2);
    return true;
  }

  static std::wstring Decode(const std::string& bytes)
  {
    // Units are little-endian; a surrogate pair becomes one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is kept as it is, and an odd final
    // byte is dropped.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
      std::wstring text;
      for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
          uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
          if (low >= 0xDC00 && low < 0xE000) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
          }
        }
        text += static_cast<wchar_t>(unit);
      }
      return text;
    }
    bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    return FromUtf8(bom ? bytes.substr(3) : bytes);
  }

  // A trailing '\r' is removed from each line; a final newline adds no empty line, because the
  // loop stops once start reaches the end.
  void Split(const std::wstring& text)
  {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos)
        end = text.size();
      std::wstring line = text.substr(start, end - start);
      if (!line.empty() && line.back() == L'\r')
        line.pop_back();
      lines_.push_back(line);
      start = end + 1;
    }
  }

  std::vector<std::wstring> lines_;
};

// A name with no separator or drive goes into C:\windows, whose host folder is created first so
// that a write there can succeed.
bool ProfileHostPath(LPCWSTR fileName, std::string* host)
{
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::wstring name(fileName);
  if (name.find_first_of(L"\\/:") == std::wstring::npos) {
    MakeHostDirectories(RootFolder() + "/windows");
    name = L"C:\\windows\\" + name;
  }
  return ToHostPath(name, host);
}

// Copies a double-null-terminated list, cut to `size` as the real call does.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR buffer, DWORD size)
{
  // The count excludes the terminators. With size 5 and items "ab" and "cd", it writes "ab", a
  // null, then two nulls where 'c' would go, and returns 3 (size - 2). Size 0 writes nothing.
  if (size < 2) {
    if (size == 1)
      buffer[0] = L'\0';
    return 0;
  }
  DWORD used = 0;
  for (const std::wstring& item : items) {
    for (wchar_t c : item) {
      if (used >= size - 2) {
        buffer[size - 2] = L'\0';
        buffer[size - 1] = L'\0';
        return size - 2;
      }
      buffer[used++] = c;
    }
    if (used >= size - 2) {
      buffer[size - 2] = L'\0';
      buffer[size - 1] = L'\0';
      return size - 2;
    }
    buffer[used++] = L'\0';
  }
  buffer[used] = L'\0';
  if (used == 0)
    buffer[1] = L'\0';  // an empty list is still a double terminator
  return used;
}

}  // namespace

// A line break would let a value start new keys or sections of its own, and a key with '=' or a
// section with ']' could not be read back as written; such names and values are refused.
bool SafeToWrite(LPCWSTR appName, LPCWSTR keyName, LPCWSTR string)
{
  // A null text counts as containing none of the characters; a null key or value means a deletion
  // and is allowed, but a null section is refused.
  auto has = [](LPCWSTR text, const wchar_t* characters) {
    return text && std::wstring(text).find_first_of(characters) != std::wstring::npos;
  };
  return appName && !has(appName, L"\r\n]") && !has(keyName, L"\r\n=[") && !has(string, L"\r\n");
}

// A null key deletes the section, a null value deletes the key, and anything else sets the value.
// The lock is held from the read until the replace.
BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR string, LPCWSTR fileName)
{
  std::string host;
  if (!SafeToWrite(appName, keyName, string)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ProfileHostPath(fileName, &host))
    return FALSE;
  FileLock lock(host);
  if (!lock.locked()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  RemoveStaleTemporaries(host);
  std::string bytes;
  const bool existed = ReadWholeFile(host, &bytes);
  // A missing file is an empty profile; any other read failure stops the write.
  if (!existed && errno != ENOENT) {
    SetLastError(ErrorFromErrno(errno, host));
    return FALSE;
  }
  ProfileText profile(bytes);
  if (!keyName)
    profile.DeleteSection(appName);
  else if (!string)
    profile.DeleteKey(appName, keyName);
  else
    profile.Set(appName, keyName, string);
  const std::string encoded = profile.Encode();
  // A write that changes nothing leaves the file alone (and waits for no disk flush).
  if (existed && encoded == bytes)
    return TRUE;
  if (!ReplaceFileAtomically(host, encoded)) {
    // ENOENT here means the folder holding the file is missing.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, host));
    return FALSE;
  }
  return TRUE;
}

// A null section lists section names, a null key lists the section's keys, both as double-null
// lists. A missing file reads as empty, so the default comes back. The last error is set only when
// a single value is asked for.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString,
                               DWORD size, LPCWSTR fileName)
{
  if (!returnedString || size == 0)
    return 0;
  std::string host;
  std::string bytes;
  bool found = ProfileHostPath(fileName, &host) && ReadWholeFile(host, &bytes);
  DWORD error = found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  ProfileText profile(bytes);

  if (!appName)
    return CopyList(profile.Sections(), returnedString, size);
  if (!keyName) {
    std::vector<std::wstring> keys;
    for (auto& entry : profile.Entries(appName))
      keys.push_back(entry.first);
    return CopyList(keys, returnedString, size);
  }
  std::wstring value;
  if (!profile.Get(appName, keyName, &value)) {
    value = defaultValue ? defaultValue : L"";
    // The default loses its trailing blanks, as on Windows.
    while (!value.empty() && (value.back() == L' ' || value.back() == L'\t'))
      value.pop_back();
    if (error == ERROR_SUCCESS)
      error = ERROR_FILE_NOT_FOUND;
  }
  SetLastError(error);
  return static_cast<DWORD>(CopyToBuffer(value, returnedString, size));
}

UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName)
{
  wchar_t buffer[64];
  // A default that no ordinary value equals tells a missing key apart from a present one; at most
  // 63 characters are read.
  const wchar_t kMissing[] = L"\x1\x2missing";
  GetPrivateProfileStringW(appName, keyName, kMissing, buffer, 64, fileName);
  if (wcscmp(buffer, kMissing) == 0)
    return static_cast<UINT>(defaultValue);
  // An optional sign, then "0x" for hex, then digits up to the first non-digit; no digits give 0,
  // and overflow wraps modulo 2^32. "0x1F" gives 31, "12abc" gives 12, and "-12" gives 0u - 12,
  // which reads back as -12 through INT.
  const wchar_t* p = buffer;
  bool negative = false;
  if (*p == L'-' || *p == L'+')
    negative = *p++ == L'-';
  unsigned base = 10;
  if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
    base = 16;
    p += 2;
  }
  uint32_t value = 0;
  for (; *p; ++p) {
    unsigned digit;
    if (*p >= L'0' && *p <= L'9')
      digit = static_cast<unsigned>(*p - L'0');
    else if (base == 16 && *p >= L'a' && *p <= L'f')
      digit = static_cast<unsigned>(*p - L'a' + 10);
    else if (base == 16 && *p >= L'A' && *p <= L'F')
      digit = static_cast<unsigned>(*p - L'A' + 10);
    else
      break;
    value = value * base + digit;
  }
  return negative ? 0u - value : value;
}
