/*
 * Converts between registry keys and a line-based text form. ParseKeyName splits a key name into
 * one of two roots and a path, and FormatValue renders one value as a line. DumpKey writes a
 * bracketed header, the key's values, then each subkey depth-first after a blank line.
 * SetValueFromText turns typed text into registry data and writes it, creating the key if needed.
 * Utf8 and Wide carry text across the wide-character registry API.
 */
#include "RegistryText.h"

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace regedit {
namespace {

std::string Utf8(const std::wstring& text)
{
  // The measured size includes the terminator, which is dropped afterwards; a failed measurement
  // leaves a one-character buffer that resizes to an empty string.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

std::wstring Wide(const std::string& text)
{
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

// Any root other than HKEY_LOCAL_MACHINE is named HKEY_CURRENT_USER; ParseKeyName only produces
// these two roots.
const wchar_t* RootName(HKEY root)
{
  return root == HKEY_LOCAL_MACHINE ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
}

void DumpOpenKey(HKEY key, const std::wstring& title, std::string* out)
{
  *out += "[" + Utf8(title) + "]\n";
  for (DWORD index = 0;; ++index) {
    wchar_t name[16384];
    DWORD nameSize = 16384, type = 0, dataSize = 0;
    // The first call passes no data buffer to learn the type and byte size; the second fills data.
    // nameSize is reset because the first call overwrote it with the name's length.
    if (RegEnumValueW(key, index, name, &nameSize, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS)
      break;
    std::string data(dataSize, '\0');
    nameSize = 16384;
    RegEnumValueW(key, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &dataSize);
    *out += FormatValue(name, type, data) + "\n";
  }
  // Child names are collected before recursing, so the output lists a key's values before any
  // child.
  std::vector<std::wstring> children;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD size = 256;
    if (RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    children.push_back(name);
  }
  for (const std::wstring& child : children) {
    HKEY sub;
    if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS)
      continue;
    *out += "\n";
    DumpOpenKey(sub, title + L"\\" + child, out);
    RegCloseKey(sub);
  }
}

}  // namespace

// Without a backslash the whole text is the root and the path is empty; "HKCR\x" and "Software\x"
// are refused.
bool ParseKeyName(const std::wstring& text, HKEY* root, std::wstring* path)
{
  size_t slash = text.find(L'\\');
  std::wstring head = text.substr(0, slash);
  if (_wcsicmp(head.c_str(), L"HKLM") == 0 || _wcsicmp(head.c_str(), L"HKEY_LOCAL_MACHINE") == 0)
    *root = HKEY_LOCAL_MACHINE;
  else if (_wcsicmp(head.c_str(), L"HKCU") == 0 || _wcsicmp(head.c_str(), L"HKEY_CURRENT_USER") == 0)
    *root = HKEY_CURRENT_USER;
  else
    return false;
  *path = slash == std::wstring::npos ? L"" : text.substr(slash + 1);
  return true;
}

std::string FormatValue(const std::wstring& name, DWORD type, const std::string& data)
{
  // The default value, with an empty name, is shown as @.
  std::string line = name.empty() ? "@=" : "\"" + Utf8(name) + "\"=";
  char buffer[64];
  // Only byte counts that are whole wide characters are read as text; any other count falls
  // through to the hex form.
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && data.size() % sizeof(wchar_t) == 0) {
    // Text up to the first terminator; fixed-size fields carry zeros behind it.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    return line + (type == REG_SZ ? "REG_SZ:" : "REG_EXPAND_SZ:") + Utf8(text.substr(0, text.find(L'\0')));
  }
  // A DWORD needs exactly 4 bytes, otherwise it too is shown as hex.
  if (type == REG_DWORD && data.size() == 4) {
    uint32_t value;
    memcpy(&value, data.data(), 4);
    snprintf(buffer, sizeof buffer, "REG_DWORD:0x%08x (%u)", value, value);
    return line + buffer;
  }
  // Any other type is labelled by its number. Example: type 11 with one byte 07 gives hex(11):07.
  snprintf(buffer, sizeof buffer, type == REG_BINARY ? "REG_BINARY:" : "hex(%u):", type);
  line += buffer;
  for (size_t i = 0; i < data.size(); ++i) {
    snprintf(buffer, sizeof buffer, i ? " %02x" : "%02x", static_cast<unsigned char>(data[i]));
    line += buffer;
  }
  return line;
}

bool DumpKey(HKEY root, const std::wstring& path, std::string* out)
{
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DumpOpenKey(key, path.empty() ? RootName(root) : std::wstring(RootName(root)) + L"\\" + path, out);
  RegCloseKey(key);
  return true;
}

LSTATUS SetValueFromText(HKEY root, const std::wstring& path, const std::wstring& name, const std::string& type,
                         const std::string& text)
{
  std::string data;
  DWORD regType;
  if (type == "sz") {
    std::wstring wide = Wide(text);
    // The terminating zero is stored with the text: (size + 1) wide characters.
    data.assign(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
    regType = REG_SZ;
  } else if (type == "dword") {
    char* end = nullptr;
    // Base 0 takes decimal, 0x hex or leading-0 octal. Empty text, trailing characters and values
    // above 32 bits are refused. Example: "0x10" gives 16.
    unsigned long value = strtoul(text.c_str(), &end, 0);
    if (text.empty() || !end || *end || value > 0xFFFFFFFFul)
      return ERROR_INVALID_PARAMETER;
    uint32_t v = static_cast<uint32_t>(value);
    data.assign(reinterpret_cast<const char*>(&v), 4);
    regType = REG_DWORD;
  } else if (type == "binary") {
    std::string digits;
    for (char c : text)
      if (!isspace(static_cast<unsigned char>(c)))
        digits += c;
    // Whitespace anywhere is ignored, then an even count of hex digits is required. Example: "de
    // ad" gives bytes de and ad.
    if (digits.size() % 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return ERROR_INVALID_PARAMETER;
    for (size_t i = 0; i < digits.size(); i += 2)
      data += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    regType = REG_BINARY;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  HKEY key;
  // Reached only after the text is accepted, so refused text creates no key.
  LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS)
    return status;
  status = RegSetValueExW(key, name.c_str(), 0, regType, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return status;
}

}  // namespace regedit
