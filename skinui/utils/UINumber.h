#pragma once
// The one reader of every number the skins write: rectangles, points, sizes, colours, integers.
// It behaves as the 32-bit Windows run-time's wcstol and wcstoul do, whose long is 32 bits wide, so
// a skin reads the same here as there: a value past the range saturates instead of wrapping.
#include "platform/win32.h"

namespace SkinUI {

// Reads a signed number: leading white space, an optional sign, then digits of `base` (2 to 36;
// 0 chooses 16 after "0x" or "0X", 8 after a leading "0" and 10 otherwise; base 16 accepts an
// optional "0x"). Values beyond the range give LONG_MAX or LONG_MIN of a 32-bit long
// (2147483647, -2147483648). `end`, when not null, receives the first character not read, or `text`
// itself when no digit was read (the result is then 0). errno is left alone. A null text reads as 0.
LONG UIStrToL(LPCWSTR text, LPWSTR* end, int base);

// The same for an unsigned number. A minus sign negates the value modulo 2^32 ("-1" gives
// 0xFFFFFFFF), and any magnitude beyond 0xFFFFFFFF gives 0xFFFFFFFF, with or without a sign.
DWORD UIStrToUL(LPCWSTR text, LPWSTR* end, int base);

}  // namespace SkinUI
