#pragma once
// Conversions of wide text at the edges: UTF-8 for file formats and the network, the ANSI code page
// for the platform's 8-bit interfaces.
#include <string>

#include "skinui/utils/UIString.h"

namespace SkinUI {

std::string ToUtf8(LPCWSTR text);
std::string ToAnsi(LPCWSTR text);
CUIString FromUtf8(const char* text, int length = -1);

}  // namespace SkinUI
