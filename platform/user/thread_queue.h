#pragma once
// Internal: one message queue per thread. Other threads touch a queue only under its own mutex and
// wake its owner through an eventfd, which the owner polls together with the display driver's
// descriptor while it waits.
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/user/messages.h"
#include "platform/user/timer.h"
#include "platform/user/wait_source.h"

namespace w32 {

using Clock = std::chrono::steady_clock;

struct ThreadQueue;

// A message sent from another thread; the sender waits until `done`.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  std::atomic<bool> done{false};
  std::shared_ptr<ThreadQueue> sender;
  // Notification sends (SendNotifyMessageW) have no waiting sender.
};

// Raw input waiting to be turned into a window message by the owning thread.
struct QueuedInput {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  POINT screen;
  DWORD time;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  Clock::time_point due;
};

struct ThreadQueue {
  explicit ThreadQueue(DWORD threadId);
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  void Wake();
  // Waits until woken, the driver has events, or the deadline passes.
  void Wait(Clock::time_point deadline);

  DWORD threadId;
  int wakeFd = -1;
  std::mutex lock;
  std::deque<MSG> posted;
  std::deque<QueuedInput> input;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  // Owner thread only.
  std::vector<Timer> timers;
  MSG current{};
  int inSend = 0;
  // Outside event loops served from Wait (wait_source.h). A source's callback that runs a modal
  // loop makes the source prepare and dispatch again inside its own dispatch.
  std::vector<const W32WaitSource*> waitSources;
};

// The calling thread's queue, created on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
// Queues a message; false when the queue's thread has ended.
bool Post(const std::shared_ptr<ThreadQueue>& queue, const MSG& msg);
bool PostInput(const std::shared_ptr<ThreadQueue>& queue, const QueuedInput& input);
// Turns queued input into the message the window gets (owner thread); false when it yields none.
bool TranslateInput(const QueuedInput& input, MSG* msg, bool remove);
// Synthesises WM_TIMER (owner thread); false when no timer is due. Reports the earliest due time.
bool DueTimer(ThreadQueue& queue, HWND filter, MSG* msg, bool remove, Clock::time_point* next);
// Synthesises WM_MOUSEHOVER when the hover time has passed; reports when it will.
bool DueHover(ThreadQueue& queue, MSG* msg, bool remove, Clock::time_point* next);
// Finds a window of this thread that needs WM_PAINT.
bool PendingPaint(ThreadQueue& queue, HWND filter, MSG* msg);
// Delivers the messages other threads sent to this one.
void DeliverSentMessages(ThreadQueue& queue);
DWORD Now();

}  // namespace w32
