#pragma once
// Code page conversions. The ANSI code page of this platform is UTF-8, so CP_ACP, CP_THREAD_ACP and
// CP_UTF8 all mean UTF-8. Wide text holds one code point per wchar_t (32 bits here).
#include "platform/base/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080

UINT GetACP();
UINT GetOEMCP();

// Both follow the documented contract: a length of -1 converts up to and including the terminator;
// an output size of 0 returns the size needed; a buffer too small fails with
// ERROR_INSUFFICIENT_BUFFER. Malformed input becomes U+FFFD (or fails with
// ERROR_NO_UNICODE_TRANSLATION when the *_ERR_INVALID_CHARS flag is given).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);
