#pragma once
// Global memory blocks (GlobalAlloc and friends), as the clipboard hands them over. A block's
// handle is also the address of its bytes, whether it was asked for as fixed or as moveable;
// handles the layer did not give out are refused.
#include "platform/base/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null on success, the handle itself when it is not a block of this layer.
HGLOBAL GlobalFree(HGLOBAL memory);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);

// Local memory is the same heap here, as on Win32 today.
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Null on success.
HLOCAL LocalFree(HLOCAL memory);

// The process heap: the C library's allocator. HeapCompact gives the pages of freed blocks back to
// the system (they cost nothing until used again) and answers the largest free block it kept, which
// is not known here: 0, with no error.
HANDLE GetProcessHeap();
SIZE_T HeapCompact(HANDLE heap, DWORD flags);
