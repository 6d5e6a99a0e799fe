/*
 * Splits and quotes Windows command lines, and keeps the process's own command line as one wide
 * string. SplitCommandLine and QuoteArgument apply the same backslash and quote rules in opposite
 * directions. The process line is built from SetCommandLine's argv or, on first use without it,
 * from /proc/self/cmdline, and always starts with the quoted module path. CommandLineArguments
 * points into that same string just past the program name. CommandLineToArgvW returns a single
 * LocalAlloc block holding both the pointer array and the texts.
 */
#include "platform/kernel/command_line.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "platform/base/error.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/shell.h"
#include "platform/kernel/text.h"

namespace w32 {
namespace {

bool IsBlank(wchar_t c)
{
  return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& line)
{
  std::vector<std::wstring> args;
  size_t i = 0;
  const size_t n = line.size();

  // The program name.
  std::wstring program;
  // The program name takes no escapes: a quoted name runs to the next quote, an unquoted one to
  // the first blank.
  if (i < n && line[i] == L'"') {
    ++i;
    while (i < n && line[i] != L'"')
      program += line[i++];
    if (i < n)
      ++i;
  } else {
    while (i < n && !IsBlank(line[i]))
      program += line[i++];
  }
  args.push_back(program);

  // The arguments.
  for (;;) {
    while (i < n && IsBlank(line[i]))
      ++i;
    if (i >= n)
      break;
    std::wstring arg;
    bool quoted = false;
    // A blank ends an argument only outside quotes.
    while (i < n && (quoted || !IsBlank(line[i]))) {
      if (line[i] == L'\\') {
        size_t backslashes = 0;
        while (i < n && line[i] == L'\\') {
          ++backslashes;
          ++i;
        }
        // 2n backslashes before a quote give n backslashes, and the quote then toggles quoting;
        // 2n+1 give n backslashes and a literal quote. Example: a\\\"b gives a\"b.
        if (i < n && line[i] == L'"') {
          arg.append(backslashes / 2, L'\\');
          if (backslashes % 2 == 1) {
            arg += L'"';
            ++i;
          }
          // An even count leaves the quote for the next round, where it toggles quoting.
        } else {
          arg.append(backslashes, L'\\');
        }
        continue;
      }
      if (line[i] == L'"') {
        // Inside quotes, a doubled quote stands for one literal quote, and quoting continues.
        if (quoted && i + 1 < n && line[i + 1] == L'"') {
          arg += L'"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += line[i++];
    }
    // A quoted pair "" still yields an empty argument, while trailing blanks yield none.
    args.push_back(arg);
  }
  return args;
}

std::wstring QuoteArgument(const std::wstring& argument)
{
  // Plain arguments pass through unchanged; an empty one must be quoted so that it survives as "".
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as they are.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  return quoted + L'"';
}

namespace {

std::mutex g_commandLineLock;
// Heap string replaced as a whole by Build, with g_argumentsStart as the offset of the arguments
// inside it; both change only under g_commandLineLock.
std::wstring* g_commandLine = nullptr;
size_t g_argumentsStart = 0;

void Build(const std::vector<std::string>& hostArguments)
{
  wchar_t program[MAX_PATH] = {0};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  // The program is always the quoted module path; the host's argv[0] is skipped by starting the
  // loop at 1.
  auto* line = new std::wstring(L"\"" + std::wstring(program) + L"\"");
  size_t start = line->size();
  for (size_t i = 1; i < hostArguments.size(); ++i) {
    *line += L' ';
    *line += QuoteArgument(FromUtf8(hostArguments[i]));
  }
  // With no arguments, `start` stays at the end of the string, so CommandLineArguments gives an
  // empty string.
  if (start < line->size())
    ++start;  // the blank after the program
  delete g_commandLine;
  g_commandLine = line;
  g_argumentsStart = start;
}

void BuildFromProc()
{
  // The file holds the arguments separated by NUL bytes.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t begin = 0;
  while (begin < bytes.size()) {
    size_t end = bytes.find('\0', begin);
    if (end == std::string::npos)
      end = bytes.size();
    arguments.push_back(bytes.substr(begin, end - begin));
    begin = end + 1;
  }
  Build(arguments);
}

}  // namespace

void SetCommandLine(int argc, char** argv)
{
  std::lock_guard<std::mutex> guard(g_commandLineLock);
  Build(std::vector<std::string>(argv, argv + argc));
}

const std::wstring& CommandLine()
{
  std::lock_guard<std::mutex> guard(g_commandLineLock);
  // Built lazily when SetCommandLine was never called.
  if (g_commandLine == nullptr)
    BuildFromProc();
  return *g_commandLine;
}

const wchar_t* CommandLineArguments()
{
  const std::wstring& line = CommandLine();
  return line.c_str() + g_argumentsStart;
}

}  // namespace w32

LPWSTR GetCommandLineW()
{
  return const_cast<LPWSTR>(w32::CommandLine().c_str());
}

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count)
{
  if (count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::wstring> arguments;
  // A null or empty line gives the module path as the single argument.
  if (commandLine == nullptr || *commandLine == L'\0') {
    wchar_t program[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    arguments.push_back(program);
  } else {
    arguments = w32::SplitCommandLine(commandLine);
  }
  // One block, freed with LocalFree: the pointers, then the texts they point to.
  size_t bytes = (arguments.size() + 1) * sizeof(LPWSTR);
  // Example: the arguments a and bc need 3 pointers (including the null terminator) plus 2 + 3
  // wide characters.
  for (const std::wstring& argument : arguments)
    bytes += (argument.size() + 1) * sizeof(wchar_t);
  auto* block = static_cast<LPWSTR*>(LocalAlloc(LMEM_FIXED, bytes));
  // On failure `count` is left unchanged.
  if (block == nullptr)
    return nullptr;
  auto* text = reinterpret_cast<wchar_t*>(block + arguments.size() + 1);
  for (size_t i = 0; i < arguments.size(); ++i) {
    block[i] = text;
    text += arguments[i].copy(text, arguments[i].size());
    *text++ = L'\0';
  }
  block[arguments.size()] = nullptr;
  *count = static_cast<int>(arguments.size());
  return block;
}
