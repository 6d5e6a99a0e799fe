#pragma once
// The text form in which regedit-dump shows and takes registry keys and values.
#include <string>

#include "platform/win32.h"

namespace regedit {

// "HKLM\Software\x", "HKEY_CURRENT_USER\x", "HKCU" (case ignored) into a root key and a path.
bool ParseKeyName(const std::wstring& text, HKEY* root, std::wstring* path);

// One value as `"Name"=REG_SZ:text`, `"Name"=REG_DWORD:0x0000002a (42)` or
// `"Name"=REG_BINARY:00 01 ff`; the default value is written as @.
std::string FormatValue(const std::wstring& name, DWORD type, const std::string& data);

// Writes the key, its values and all keys below it; false when the key cannot be opened.
bool DumpKey(HKEY root, const std::wstring& path, std::string* out);

// Sets a value from text: type "sz", "dword" (decimal or 0x) or "binary" (hex digits).
LSTATUS SetValueFromText(HKEY root, const std::wstring& path, const std::wstring& name, const std::string& type,
                         const std::string& text);

}  // namespace regedit
