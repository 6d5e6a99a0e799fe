/*
 * Provides case-insensitive comparisons and in-place case changes that fold only ASCII letters,
 * plus a decimal parse of wide text.
 */
#include "platform/base/crt.h"

#include <cstdlib>

namespace {

template <typename Char>
Char FoldLower(Char c)
{
  return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
Char FoldUpper(Char c)
{
  return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

// Compares lower-cased characters as unsigned values, like the run-time library does.
template <typename Char, typename Unsigned>
int CompareNoCase(const Char* a, const Char* b, size_t count)
{
  // Stops at the first difference or at a terminator both strings share. The unsigned cast ranks a
  // byte such as 0xE9 above 'z' rather than below zero. _stricmp("ABC", "abd") returns -1 at c
  // versus d, and a count of 0 returns 0.
  for (size_t i = 0; i < count; ++i) {
    auto ca = static_cast<Unsigned>(FoldLower(a[i]));
    auto cb = static_cast<Unsigned>(FoldLower(b[i]));
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
  }
  return 0;
}

}  // namespace

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
  // SIZE_MAX lets the comparison run until a difference or the terminator.
  return CompareNoCase<wchar_t, uint32_t>(a, b, SIZE_MAX);
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count)
{
  return CompareNoCase<wchar_t, uint32_t>(a, b, count);
}

int _stricmp(const char* a, const char* b)
{
  return CompareNoCase<char, unsigned char>(a, b, SIZE_MAX);
}

int _strnicmp(const char* a, const char* b, size_t count)
{
  return CompareNoCase<char, unsigned char>(a, b, count);
}

wchar_t* _wcsupr(wchar_t* text)
{
  for (wchar_t* p = text; *p; ++p)
    *p = FoldUpper(*p);
  return text;
}

wchar_t* _wcslwr(wchar_t* text)
{
  for (wchar_t* p = text; *p; ++p)
    *p = FoldLower(*p);
  return text;
}

int _wtoi(const wchar_t* text)
{
  // Skips leading white space, takes an optional sign and stops at the first non-digit, giving 0
  // when no digit is found.
  return static_cast<int>(std::wcstol(text, nullptr, 10));
}
