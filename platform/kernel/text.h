#pragma once
// Internal: conversions between wide text (one code point per wchar_t) and UTF-8 for the host's
// file names, environment and files.
#include <string>

namespace w32 {

std::string ToUtf8(const std::wstring& wide);
std::string ToUtf8(const wchar_t* wide);
std::wstring FromUtf8(const std::string& utf8);

// ASCII-only case folding, as the registry and profile files compare names here.
std::wstring FoldCase(const std::wstring& text);
bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b);

// Copies `text` into a caller's buffer of `size` units with a terminator, cutting it when needed.
// Returns the number of units copied without the terminator.
size_t CopyToBuffer(const std::wstring& text, wchar_t* buffer, size_t size);

}  // namespace w32
