#pragma once
#include "platform/win32.h"

namespace SkinUI {

// Numbers as skins write them, read like the 32-bit run-time's wcstol and wcstoul: leading blanks,
// an optional sign, base 0 accepting "0x" and a leading "0" for octal; values past the 32-bit range
// saturate. `end` (optional) receives the first character not read.
LONG UIStrToL(LPCWSTR text, LPWSTR* end, int base);
DWORD UIStrToUL(LPCWSTR text, LPWSTR* end, int base);

}  // namespace SkinUI
