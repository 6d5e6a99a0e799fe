/*
 * Formats one note and writes it to standard error as a single prefixed line.
 */
#include "app/InstallerLog.h"

#include <cstdarg>
#include <cstdio>

namespace Velmora {

void LogLine(const char* format, ...)
{
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  // Longer notes are cut to 1023 characters.
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  std::fprintf(stderr, "velmora-setup: %s\n", line);
  std::fflush(stderr);
}

}  // namespace Velmora
