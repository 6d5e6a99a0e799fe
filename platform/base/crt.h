#pragma once
// The few C run-time names of the Windows tool chain that the code uses. Case folding follows the
// run-time library's default ("C") locale: only the ASCII letters A-Z and a-z are folded.
#include "platform/base/types.h"

int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
wchar_t* _wcsupr(wchar_t* text);
wchar_t* _wcslwr(wchar_t* text);
int _wtoi(const wchar_t* text);
