#include "skinui/utils/UINumber.h"

namespace SkinUI {

namespace {

constexpr unsigned long long kMaxMagnitude = 0xFFFFFFFFull;

bool IsBlank(wchar_t c)
{
  return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// The value of a digit in bases up to 36, or 36 for anything that is not a digit.
int DigitValue(wchar_t c)
{
  if (c >= L'0' && c <= L'9')
    return c - L'0';
  if (c >= L'a' && c <= L'z')
    return c - L'a' + 10;
  if (c >= L'A' && c <= L'Z')
    return c - L'A' + 10;
  return 36;
}

// What both readers share: the sign, the magnitude (clamped just past 32 bits so it cannot wrap)
// and where reading stopped.
struct Scan {
  bool negative = false;
  bool overflow = false;
  unsigned long long magnitude = 0;
  LPCWSTR end = nullptr;
};

Scan ScanNumber(LPCWSTR text, int base)
{
  Scan scan;
  scan.end = text;
  if (text == nullptr || base < 0 || base == 1 || base > 36)
    return scan;
  LPCWSTR p = text;
  while (IsBlank(*p))
    ++p;
  if (*p == L'-' || *p == L'+')
    scan.negative = *p++ == L'-';
  // A "0x" prefix counts only when a hexadecimal digit follows; otherwise the "0" alone is read.
  bool hexPrefix = p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && DigitValue(p[2]) < 16;
  if (base == 0)
    base = hexPrefix ? 16 : (p[0] == L'0' ? 8 : 10);
  if (base == 16 && hexPrefix)
    p += 2;
  LPCWSTR digits = p;
  for (int value; (value = DigitValue(*p)) < base; ++p) {
    scan.magnitude = scan.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(value);
    if (scan.magnitude > kMaxMagnitude) {
      scan.overflow = true;
      scan.magnitude = kMaxMagnitude + 1;
    }
  }
  if (p != digits)
    scan.end = p;
  return scan;
}

void SetEnd(LPWSTR* end, LPCWSTR at)
{
  if (end != nullptr)
    *end = const_cast<LPWSTR>(at);
}

}  // namespace

LONG UIStrToL(LPCWSTR text, LPWSTR* end, int base)
{
  Scan scan = ScanNumber(text, base);
  SetEnd(end, scan.end);
  if (scan.negative)
    return scan.magnitude > 0x80000000ull ? static_cast<LONG>(-2147483647 - 1)
                                          : static_cast<LONG>(-static_cast<long long>(scan.magnitude));
  return scan.magnitude > 0x7FFFFFFFull ? static_cast<LONG>(2147483647) : static_cast<LONG>(scan.magnitude);
}

DWORD UIStrToUL(LPCWSTR text, LPWSTR* end, int base)
{
  Scan scan = ScanNumber(text, base);
  SetEnd(end, scan.end);
  if (scan.overflow)
    return 0xFFFFFFFFu;
  DWORD value = static_cast<DWORD>(scan.magnitude);
  return scan.negative ? static_cast<DWORD>(0u - value) : value;
}

}  // namespace SkinUI
