#pragma once
// Threads. A thread handle is signalled when the thread's function has returned; the thread runs
// on whether or not its handle is still open.
#include <cstdint>

#include "platform/base/types.h"
#include "platform/kernel/sync.h"

#define CREATE_SUSPENDED 0x00000004

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

// The run-time library's thread start: returns the thread handle, 0 on failure.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*startAddress)(void*), void* argList,
                         unsigned initFlag, unsigned* threadId);
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Starts a thread created with CREATE_SUSPENDED. Returns the previous suspend count (1), or 0 when
// the thread was running; (DWORD)-1 for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
