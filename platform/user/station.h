#pragma once
// The process's window station, enough to answer the question a program asks of it: can the user
// see my windows? A station is visible (WSF_VISIBLE) when the windows go to a real display, or to
// the headless display asked for by name (W32_DISPLAY=headless, as tests do); it is not when no
// display was named or none could be reached, like a service's station on Windows.
#include "platform/base/types.h"

struct HWINSTA__;
typedef struct HWINSTA__* HWINSTA;

#define UOI_FLAGS 1
#define UOI_NAME 2
#define WSF_VISIBLE 0x0001

typedef struct tagUSEROBJECTFLAGS {
  BOOL fInherit;
  BOOL fReserved;
  DWORD dwFlags;
} USEROBJECTFLAGS, *PUSEROBJECTFLAGS;

HWINSTA GetProcessWindowStation();
// UOI_FLAGS fills a USEROBJECTFLAGS; UOI_NAME the station's name ("WinSta0" when visible). False
// with ERROR_INSUFFICIENT_BUFFER (and the size needed in `lengthNeeded`) when `length` is too small.
BOOL GetUserObjectInformationW(HANDLE object, int index, PVOID info, DWORD length, LPDWORD lengthNeeded);
#define GetUserObjectInformation GetUserObjectInformationW
