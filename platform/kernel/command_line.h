#pragma once
// Internal: splitting a command line into arguments by the rules of the Microsoft C run-time.
//
// The program name (first argument) ends at the first blank, or, when it starts with a quote, at the
// next quote; it has no escapes. In the other arguments, blanks outside quotes separate; 2n
// backslashes before a quote give n backslashes and the quote opens or closes quoting; 2n+1
// backslashes before a quote give n backslashes and a literal quote; inside quotes a doubled quote
// is a literal quote; backslashes elsewhere are literal.
#include <string>
#include <vector>

namespace w32 {

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

}  // namespace w32
