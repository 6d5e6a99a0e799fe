#pragma once
// Message boxes. Without a display driver's own box the text goes to standard error ("caption:
// text") and the answer is W32_MESSAGEBOX (IDOK, IDCANCEL, IDYES, ... or the number), else the
// box's first button (IDOK for MB_OK and MB_OKCANCEL).
#include "platform/base/types.h"

#ifndef MB_OK
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_TOPMOST 0x00040000L
#endif
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
#define MessageBox MessageBoxW

namespace w32 {
using MessageBoxHandler = int (*)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// Lets a display driver show real boxes; null restores the headless form. Returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// The headless form, for drivers that fall back to it.
int HeadlessMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
}  // namespace w32
