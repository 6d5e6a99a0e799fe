/*
 * Keeps each thread's timers in its queue's timer list and produces WM_TIMER on demand. SetTimer
 * adds or resets an entry and KillTimer removes one. DueTimer, called while the queue is peeked,
 * picks the most overdue entry and, when removing, schedules its next tick one interval from now.
 * The file also supplies the tick counts.
 */
#include <algorithm>

#include "platform/base/error.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

namespace w32 {

// Timers of destroyed windows are skipped, not removed. The most overdue timer wins: with now =
// 100 and timers due at 90 and 95, the 90 one is returned and the other stays due. Timers not yet
// due only lower *next.
bool DueTimer(ThreadQueue& queue, HWND filter, MSG* msg, bool remove, Clock::time_point* next)
{
  auto now = Clock::now();
  Timer* due = nullptr;
  for (Timer& t : queue.timers) {
    if (t.hwnd != nullptr && !IsWindow(t.hwnd))
      continue;
    if (filter != nullptr && t.hwnd != filter && !IsChild(filter, t.hwnd))
      continue;
    if (t.due > now) {
      *next = std::min(*next, t.due);
      continue;
    }
    if (due == nullptr || t.due < due->due)
      due = &t;
  }
  if (due == nullptr)
    return false;
  *msg = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), Now(), CursorNow()};
  // The next tick counts from now: a late loop gets one WM_TIMER, not a backlog.
  if (remove)
    due->due = now + std::chrono::milliseconds(due->interval);
  return true;
}

}  // namespace w32

using namespace w32;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
  auto queue = CurrentQueue();
  if (hwnd != nullptr) {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    if (w == nullptr)
      return 0;
    if (w->queue != queue) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  // An elapse of 0 becomes 10 ms.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto& timers = queue->timers;
  if (hwnd == nullptr) {
    // Timers without a window get ids of their own unless an existing one is being reset.
    bool existing = std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == nullptr && t.id == id; });
    if (!existing) {
      // Shared by all threads and only ever increasing. The loop skips any id still used by a
      // windowless timer on this thread.
      static UINT_PTR next = 1;
      do
        id = next++;
      while (std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == nullptr && t.id == id; }));
    }
  }
  auto due = Clock::now() + std::chrono::milliseconds(elapse);
  for (Timer& t : timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = elapse;
      t.proc = proc;
      t.due = due;
      // A window timer set with id 0 is stored under 0 but reports 1.
      return hwnd == nullptr ? id : (id == 0 ? 1 : id);
    }
  timers.push_back(Timer{hwnd, id, elapse, proc, due});
  queue->Wake();
  return hwnd == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
  auto& timers = CurrentQueue()->timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}

ULONGLONG GetTickCount64()
{
  // The start lies one hour before the first call, so the first value is at least 3600000.
  static const auto start = Clock::now() - std::chrono::hours(1);
  return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

DWORD GetTickCount()
{
  // Keeps the low 32 bits of the 64-bit count.
  return static_cast<DWORD>(GetTickCount64());
}
