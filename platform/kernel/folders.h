#pragma once
// The system folders of drive C: and the shell's special folders. Each folder is created inside the
// root when it is asked for, as an installed system would have it.
#include "platform/base/types.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROGRAM_FILESX86 0x002a
#define CSIDL_FLAG_CREATE 0x8000

// "C:\windows\system32". Returns the length without the terminator, or the size needed with it
// when the buffer is too small.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
// `path` must hold MAX_PATH characters. CSIDL_DESKTOPDIRECTORY is "C:\users\<name>\Desktop".
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);

#define GetSystemDirectory GetSystemDirectoryW
#define GetWindowsDirectory GetWindowsDirectoryW
#define SHGetSpecialFolderPath SHGetSpecialFolderPathW
