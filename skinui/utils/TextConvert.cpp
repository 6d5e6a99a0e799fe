/*
 * Converts between wide text and 8-bit text with the Windows conversion calls, first measuring the
 * output and then converting into a buffer of that size.
 */
#include "skinui/utils/TextConvert.h"

#include <vector>

namespace SkinUI {

namespace {

std::string Narrow(UINT codePage, LPCWSTR text)
{
  if (text == nullptr || text[0] == L'\0')
    return std::string();
  int length = ::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With -1 the length counts the terminator, so 1 means only the terminator and 0 a failure. For
  // L"ab" it is 3, and the resize below keeps 2.
  if (length <= 1)
    return std::string();
  std::string out(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, text, -1, out.data(), length, nullptr, nullptr);
  out.resize(static_cast<size_t>(length - 1));
  return out;
}

}  // namespace

std::string ToUtf8(LPCWSTR text)
{
  return Narrow(CP_UTF8, text);
}

std::string ToAnsi(LPCWSTR text)
{
  return Narrow(::GetACP(), text);
}

CUIString FromUtf8(const char* text, int length)
{
  if (text == nullptr || length == 0 || (length < 0 && text[0] == '\0'))
    return CUIString();
  int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
  if (wideLength <= 0)
    return CUIString();
  // An explicit length gives a count without a terminator, so one extra zero slot ends the text;
  // with -1 the count already includes it.
  std::vector<wchar_t> wide(static_cast<size_t>(wideLength) + 1, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, length, wide.data(), wideLength);
  return CUIString(wide.data());
}

}  // namespace SkinUI
