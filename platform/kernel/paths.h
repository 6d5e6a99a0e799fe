#pragma once
// The process's current directory, as a Windows path.
#include "platform/base/types.h"

// Returns the length written without the terminator, or the size needed (with the terminator) when
// the buffer is too small, 0 on failure.
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
// Changes the current directory of the process (also the host's, so that both agree).
BOOL SetCurrentDirectoryW(LPCWSTR path);
// The absolute form of `fileName` against the current directory; `filePart` (may be null) receives
// the position of the last component. Same return convention as GetCurrentDirectoryW.
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

#define GetCurrentDirectory GetCurrentDirectoryW
#define SetCurrentDirectory SetCurrentDirectoryW
#define GetFullPathName GetFullPathNameW
