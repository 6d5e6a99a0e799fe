#include "skinui/utils/UINumber.h"

#include <climits>
#include <cwchar>

namespace SkinUI {

LONG UIStrToL(LPCWSTR text, LPWSTR* end, int base)
{
  wchar_t* stop = nullptr;
  long long value = wcstoll(text, &stop, base);
  if (end) *end = stop;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<LONG>(value);
}

DWORD UIStrToUL(LPCWSTR text, LPWSTR* end, int base)
{
  wchar_t* stop = nullptr;
  unsigned long long value = wcstoull(text, &stop, base);
  if (end) *end = stop;
  // A negated number wraps as the run-time's wcstoul does; past the range it saturates.
  const wchar_t* p = text;
  while (*p == L' ' || (*p >= L'\t' && *p <= L'\r')) ++p;
  bool negative = (*p == L'-');
  if (negative) {
    unsigned long long magnitude = 0 - value;
    if (magnitude > UINT_MAX) return UINT_MAX;
    return static_cast<DWORD>(0u - static_cast<DWORD>(magnitude));
  }
  if (value > UINT_MAX) return UINT_MAX;
  return static_cast<DWORD>(value);
}

}  // namespace SkinUI
