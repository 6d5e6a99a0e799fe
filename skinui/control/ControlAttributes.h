#pragma once
#include <functional>

#include "skinui/utils/UIGeometry.h"

namespace SkinUI {

// The value grammars that controls read their attributes with.
namespace AttributeValue {

// True only for "true" in any case.
bool ToBool(LPCWSTR value);
// Decimal with optional leading blanks and sign, up to the first non-digit; 0 without a number.
int ToInt(LPCWSTR value);
// Hexadecimal ARGB after an optional "#" (or "0x"). Leading blanks before the "#" are skipped only
// when `skipBlanks` is set; otherwise a blank before it reads as 0.
DWORD ToColor(LPCWSTR value, bool skipBlanks = false);
// Numbers each followed by one separator character; missing numbers read as 0.
RECT ToRect(LPCWSTR value);
SIZE ToSize(LPCWSTR value);
POINT ToPoint(LPCWSTR value);

// Calls `apply` for each name="value" pair of an attribute list. A value that contains "=" may hold
// a nested quoted part (an image description with single quotes) when `nestedQuotes` is set. Stops
// at the first malformed pair; never reads past the end of the text.
void ForEachPair(LPCWSTR list, bool nestedQuotes, const std::function<void(LPCWSTR, LPCWSTR)>& apply);

}  // namespace AttributeValue

}  // namespace SkinUI
