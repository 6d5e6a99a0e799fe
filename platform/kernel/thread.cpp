/*
 * Runs Win32-style thread entry points on detached std::thread objects and hands each back as a
 * handle in the kernel handle table. StartThread creates a ThreadState shared by the new thread
 * and the ThreadObject behind the handle. The thread publishes its id, waits until started is set,
 * runs the body, then stores the exit code and sets finished. Waiting on the handle, ResumeThread
 * and GetExitCodeThread read or change that state under its mutex, and each change notifies the
 * condition variable.
 */
#include "platform/kernel/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/kernel/errors.h"
#include "platform/kernel/handle_table.h"

using namespace w32;

namespace {

struct ThreadState {
  std::mutex lock;
  std::condition_variable changed;
  bool started = false;
  bool finished = false;
  // Stays STILL_ACTIVE until the body returns, so GetExitCodeThread called earlier reports that
  // value.
  DWORD exitCode = STILL_ACTIVE;
  DWORD id = 0;
};

class ThreadObject : public KernelObject {
 public:
  explicit ThreadObject(std::shared_ptr<ThreadState> state) : state(std::move(state)) {}

  DWORD Wait(DWORD milliseconds) override
  {
    std::unique_lock<std::mutex> lock(state->lock);
    auto done = [&] { return state->finished; };
    if (milliseconds == INFINITE)
      state->changed.wait(lock, done);
    else if (!state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), done))
      return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
  }

  std::shared_ptr<ThreadState> state;
};

HANDLE StartThread(std::function<DWORD()> body, bool suspended, DWORD* threadId)
{
  auto state = std::make_shared<ThreadState>();
  state->started = !suspended;
  try {
    std::thread([state, body = std::move(body)] {
      {
        std::unique_lock<std::mutex> lock(state->lock);
        // The id is the host's thread id; 0 means not yet published, which StartThread waits on.
        state->id = static_cast<DWORD>(syscall(SYS_gettid));
        state->changed.notify_all();
        // A thread created suspended blocks here, before its body runs, until ResumeThread sets
        // started.
        state->changed.wait(lock, [&] { return state->started; });
      }
      DWORD code = body();
      std::lock_guard<std::mutex> lock(state->lock);
      state->exitCode = code;
      state->finished = true;
      state->changed.notify_all();
    }).detach();
  } catch (...) {
    // The run-time library reports a thread that cannot be created; nothing escapes to the caller.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The caller only blocks for the new thread's id when it asked for one.
  if (threadId) {
    std::unique_lock<std::mutex> lock(state->lock);
    state->changed.wait(lock, [&] { return state->id != 0; });
    *threadId = state->id;
  }
  return AddHandle(std::make_shared<ThreadObject>(state));
}

}  // namespace

uintptr_t _beginthreadex(void*, unsigned, unsigned (*startAddress)(void*), void* argList, unsigned initFlag,
                         unsigned* threadId)
{
  if (!startAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD id = 0;
  // CREATE_SUSPENDED is tested as a single bit, so any other flag bits are ignored.
  HANDLE handle = StartThread([startAddress, argList] { return static_cast<DWORD>(startAddress(argList)); },
                              initFlag & CREATE_SUSPENDED, threadId ? &id : nullptr);
  if (threadId)
    *threadId = id;
  return reinterpret_cast<uintptr_t>(handle);
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE startAddress, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
  if (!startAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return StartThread([startAddress, parameter] { return startAddress(parameter); },
                     creationFlags & CREATE_SUSPENDED, threadId);
}

DWORD ResumeThread(HANDLE thread)
{
  auto object = FindHandleOf<ThreadObject>(thread);
  if (!object)
    return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> lock(object->state->lock);
  // Example: a thread created with CREATE_SUSPENDED gives 1 on the first call and 0 on every later
  // one; a thread started running gives 0 each time.
  DWORD previous = object->state->started ? 0 : 1;
  object->state->started = true;
  object->state->changed.notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
  auto object = FindHandleOf<ThreadObject>(thread);
  if (!object || !exitCode) {
    if (object)
      SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(object->state->lock);
  *exitCode = object->state->exitCode;
  return TRUE;
}
