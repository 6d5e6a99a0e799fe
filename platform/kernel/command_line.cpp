#include "platform/kernel/command_line.h"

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
    while (i < n && (quoted || !IsBlank(line[i]))) {
      if (line[i] == L'\\') {
        size_t backslashes = 0;
        while (i < n && line[i] == L'\\') {
          ++backslashes;
          ++i;
        }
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
    args.push_back(arg);
  }
  return args;
}

}  // namespace w32
