#pragma once
// Timers and the tick count. A timer belongs to the thread of its window (or to the calling thread
// for a timer without window); WM_TIMER is synthesised when that thread's queue is otherwise empty,
// at most once per due time, so a slow loop never piles up timer messages.
#include "platform/base/types.h"

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Milliseconds since an arbitrary start, from a monotonic clock; wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
