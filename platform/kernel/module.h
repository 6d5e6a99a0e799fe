#pragma once
// Modules: the running program, the layer's built-in modules ("Shcore.dll", "User32", "msimg32",
// ... answered from a table that each area of the layer fills) and shared libraries loaded with
// dlopen for any other name.
#include "platform/base/types.h"

// An exported function; callers cast it to the function's real type. A pointer to a function
// without arguments or result converts to any other function pointer without a warning.
typedef void (*FARPROC)(void);

// The program's own path as a "Z:\..." path for the main module (null), the library's path for a
// loaded one. Cut to `size` with ERROR_INSUFFICIENT_BUFFER, returning `size`, like the real call.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// Null gives the program's module; a name gives a built-in or an already loaded module.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
HMODULE LoadLibraryW(LPCWSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

#define GetModuleFileName GetModuleFileNameW
#define GetModuleHandle GetModuleHandleW
#define LoadLibrary LoadLibraryW

namespace w32 {
// Adds `procName` to the built-in module `moduleName` (case is ignored, ".dll" optional). A module
// exists for LoadLibraryW as soon as it has one export.
void RegisterBuiltinExport(const wchar_t* moduleName, const char* procName, void* address);
// True for the program's module handle.
bool IsMainModule(HMODULE module);
}  // namespace w32
