#pragma once
// Profile (INI) files: UTF-8 text (a UTF-16 file with a byte-order mark is read as well), section
// and key names compared ignoring case, every change written atomically under a cross-process lock.
// A file name without a folder lives in C:\windows, as on Windows.
#include "platform/base/types.h"

// Key null deletes the section, value null deletes the key. Fails (ERROR_PATH_NOT_FOUND) when the
// folder does not exist; the file itself is created. Line breaks in any text, '=' in a key and ']'
// in a section name are refused (ERROR_INVALID_PARAMETER): they would not read back as written.
BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR string, LPCWSTR fileName);
// Section null lists the section names, key null the keys of a section, each terminated, the list
// ending with an extra terminator. A missing file, section or key gives the default (the last
// error is ERROR_FILE_NOT_FOUND for a missing file). Returns the units copied without the final
// terminator; a cut value returns size - 1, a cut list size - 2.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString,
                               DWORD size, LPCWSTR fileName);
// The value read as a decimal (or 0x hexadecimal) number; the default when the key is missing.
UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName);

#define WritePrivateProfileString WritePrivateProfileStringW
#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
