/*
 * Keeps each BSTR in one malloc block: a length prefix, then the characters and a zero. The BSTR
 * points at the first character, so it reads as plain wide text, and the free and length calls
 * step back from that pointer.
 */
#include "platform/base/com.h"

#include <cstdlib>
#include <cwchar>

EXTERN_C const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// A BSTR's block: the byte length, then the characters, then a terminating zero. The length
// word sits right in front of the characters, as on Windows.
struct BstrHeader {
  UINT bytes;
};

// The prefix is at least one character wide, so the characters after it stay aligned for wchar_t.
constexpr size_t kHeader = sizeof(OLECHAR) > sizeof(BstrHeader) ? sizeof(OLECHAR) : sizeof(BstrHeader);

BstrHeader* HeaderOf(BSTR text)
{
  return reinterpret_cast<BstrHeader*>(reinterpret_cast<char*>(text) - sizeof(BstrHeader));
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
  // Caps the length so the whole block stays within 0x7FFFFFFF bytes and the byte count fits the
  // header's UINT.
  if (length > (0x7FFFFFFFu - kHeader) / sizeof(OLECHAR) - 1)
    return nullptr;
  char* block = static_cast<char*>(std::malloc(kHeader + (length + 1) * sizeof(OLECHAR)));
  if (block == nullptr)
    return nullptr;
  BSTR result = reinterpret_cast<BSTR>(block + kHeader);
  HeaderOf(result)->bytes = length * sizeof(OLECHAR);
  // A null text gives a zero-filled string of the requested length.
  if (text != nullptr)
    std::wmemcpy(result, text, length);
  else
    std::wmemset(result, 0, length);
  result[length] = 0;
  return result;
}

BSTR SysAllocString(const OLECHAR* text)
{
  if (text == nullptr)
    return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

void SysFreeString(BSTR text)
{
  if (text != nullptr)
    std::free(reinterpret_cast<char*>(text) - kHeader);
}

UINT SysStringLen(BSTR text)
{
  return text == nullptr ? 0 : HeaderOf(text)->bytes / sizeof(OLECHAR);
}

UINT SysStringByteLen(BSTR text)
{
  return text == nullptr ? 0 : HeaderOf(text)->bytes;
}
