#pragma once
// Notes for whoever runs the installer from a command line or a script: one line each on standard
// error, prefixed with the program's name. The window never depends on them.
namespace Velmora {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void LogLine(const char* format, ...);

}  // namespace Velmora
