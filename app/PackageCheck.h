#pragma once
// Verifying a downloaded package against the SHA-256 that the lookup announced.
#include <string>

#include "platform/win32.h"

namespace Velmora {

// True for exactly 64 hexadecimal digits, in either letter case.
bool IsSha256Hex(const std::string& text);
std::string LowerHex(const std::string& text);

// The SHA-256 of a file's bytes in 64 lower-case hex digits; false when the file cannot be read.
bool FileSha256(LPCWSTR path, std::string& hex);

}  // namespace Velmora
