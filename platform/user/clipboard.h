#pragma once
// The clipboard: text in the formats CF_UNICODETEXT (wide text, one code point per wchar_t) and
// CF_TEXT (UTF-8, the layer's ANSI code page); either is made from the other when asked for.
// Under the x11 driver the clipboard is the X CLIPBOARD selection, shared with other programs;
// otherwise it belongs to the process.
#include "platform/base/types.h"
#include "platform/kernel/global_memory.h"

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

#define CF_TEXT 1
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13

// One thread at a time has the clipboard open; another thread's OpenClipboard fails meanwhile.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Makes the opener the owner and drops every format.
BOOL EmptyClipboard();
// The clipboard takes over the memory block (GlobalAlloc) and frees it when the data is replaced.
// Null data (delayed rendering) is not supported.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block belongs to the clipboard: read it with GlobalLock, never free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
