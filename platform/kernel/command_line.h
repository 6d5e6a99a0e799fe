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

// One argument quoted so that SplitCommandLine gives it back unchanged: as it is when it has no
// blank or quote and is not empty, otherwise in quotes with the backslashes before a quote doubled.
std::wstring QuoteArgument(const std::wstring& argument);

// The process's command line as Windows keeps it: the program's path in quotes and the arguments,
// each quoted as needed. Built once from the host's arguments (UTF-8; malformed bytes become
// U+FFFD); before SetCommandLine is called, from /proc/self/cmdline.
void SetCommandLine(int argc, char** argv);
const std::wstring& CommandLine();
// The part of the command line after the program name and the blanks that follow it (the command
// line that wWinMain receives).
const wchar_t* CommandLineArguments();

}  // namespace w32
