/*
 * Converts between wide strings and UTF-8 through the code page calls, folds ASCII letters to
 * upper case for comparing names, and copies wide text into fixed-size caller buffers, cutting it
 * when needed.
 */
#include "platform/kernel/text.h"

#include "platform/base/codepage.h"

#include <cwctype>

namespace w32 {

// Both directions go through the layer's code page conversions (UTF-8 is the ANSI code page here);
// malformed input becomes U+FFFD.
std::string ToUtf8(const std::wstring& wide)
{
  if (wide.empty())
    return std::string();
  int length = static_cast<int>(wide.size());
  // With a null output buffer this first call only measures the bytes needed; a result of 0 or
  // less leaves the returned string empty, and only a positive count triggers the second, filling
  // call.
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::string ToUtf8(const wchar_t* wide)
{
  return wide ? ToUtf8(std::wstring(wide)) : std::string();
}

std::wstring FromUtf8(const std::string& utf8)
{
  if (utf8.empty())
    return std::wstring();
  int length = static_cast<int>(utf8.size());
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring out(static_cast<size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), units);
  return out;
}

std::wstring FoldCase(const std::wstring& text)
{
  std::wstring out(text);
  for (wchar_t& c : out)
    if (c >= L'a' && c <= L'z')
      c = static_cast<wchar_t>(c - L'a' + L'A');
  return out;
}

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b)
{
  // Sizes are compared first, so strings of different lengths skip both folded copies.
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

size_t CopyToBuffer(const std::wstring& text, wchar_t* buffer, size_t size)
{
  if (!buffer || size == 0)
    return 0;
  // Room is always left for the terminator: 5 units into a buffer of 3 copies 2 and writes L'\0'
  // at index 2, while 2 units into the same buffer fit whole.
  size_t n = text.size() < size ? text.size() : size - 1;
  text.copy(buffer, n);
  buffer[n] = L'\0';
  return n;
}

}  // namespace w32
