/*
 * Runs each thread's message queue: posting, sending across threads, retrieving and waiting. A
 * thread's queue is created lazily by CurrentQueue, kept alive by a thread_local holder, and
 * listed by thread id in a registry of weak pointers so other threads can reach it. PeekInternal
 * is the one retrieval path: it pumps display events, delivers cross-thread sends, then checks
 * posted messages, raw input, quit, paint, timers and hover in that order. GetMessageW,
 * WaitMessage and MsgWaitForMultipleObjects loop on it and call Wait with the earliest deadline it
 * reports. Other threads change a queue only under its mutex and then call Wake.
 */
#include "platform/user/thread_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/base/error.h"
#include "platform/driver/display_driver.h"
#include "platform/user/window_object.h"

namespace w32 {

namespace {

// Constructed on first use, so it exists whenever a queue is registered or a holder is destroyed.
std::mutex& RegistryLock()
{
  static std::mutex lock;
  return lock;
}

// Maps thread id to queue. The pointers are weak, so the registry never keeps a queue alive, and
// lock() yields null once every shared owner is gone.
std::map<DWORD, std::weak_ptr<ThreadQueue>>& Registry()
{
  static std::map<DWORD, std::weak_ptr<ThreadQueue>> registry;
  return registry;
}

// Owns the calling thread's queue; when the thread ends, the queue is marked dead and threads
// still waiting for a SendMessageW answer from it are released with a result of 0.
struct QueueHolder {
  // Empty until CurrentQueue is first called on this thread, so a thread that never uses the
  // message functions gets no queue and no registry entry.
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder()
  {
    if (!queue)
      return;
    // Windows die with the thread that owns them. Their procedures are not called any more: at
    // this point the objects behind them may already have been destroyed.
    for (HWND hwnd : WindowsOfThread(queue.get()))
      ReleaseSilently(hwnd);
    // Clearing alive in the same critical section as the swap matters: Post, PostInput,
    // SendMessageW and SendNotifyMessageW all check alive under this lock, so no send can be
    // queued after the swap and then go unanswered.
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
      std::lock_guard<std::mutex> guard(queue->lock);
      queue->alive = false;
      pending.swap(queue->sent);
    }
    // Each stranded sender sees done with result still at its default 0, which is what its
    // SendMessageW returns.
    for (auto& sent : pending) {
      sent->done = true;
      if (sent->sender)
        sent->sender->Wake();
    }
    // After this, PostThreadMessageW to the ended thread fails with ERROR_INVALID_PARAMETER.
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().erase(queue->threadId);
  }
};

// One per thread. Its destructor runs at thread exit and tears that thread's queue down.
thread_local QueueHolder t_holder;

// A 0..0 filter means no filter. Otherwise both bounds are inclusive, so min = max = WM_TIMER
// matches only WM_TIMER, and a min above max matches nothing.
bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
  if (filterMin == 0 && filterMax == 0)
    return true;
  return message >= filterMin && message <= filterMax;
}

// hwnd null: any message of the thread; (HWND)-1: thread messages only; else the window or its
// children.
bool MatchesWindow(HWND target, HWND filter)
{
  if (filter == nullptr)
    return true;
  if (filter == reinterpret_cast<HWND>(-1))
    return target == nullptr;
  if (target == filter)
    return true;
  // Walks the parent chain under the user lock, so a grandchild's message matches a filter on its
  // grandparent. The walk stops at a window with no parent or at a handle that is no longer found.
  UserGuard guard(UserLock());
  for (Window* w = LookupWindowQuiet(target); w != nullptr && w->parent != nullptr; w = LookupWindowQuiet(w->parent))
    if (w->parent == filter)
      return true;
  return false;
}

// True when any top-level window belongs to this queue. PeekInternal uses this to decide whether
// the thread pumps the display.
bool OwnsTopLevelWindow(const ThreadQueue& queue)
{
  UserGuard guard(UserLock());
  for (HWND top : TopLevelOrder())
    if (Window* w = LookupWindowQuiet(top); w != nullptr && w->queue.get() == &queue)
      return true;
  return false;
}

// Finds one message that passes the filters and, with remove, takes it off the queue. next is set
// to the earliest time a timer or hover will fall due, and stays at max when nothing is scheduled,
// so callers can sleep exactly that long.
bool PeekInternal(ThreadQueue& queue, MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove,
                  Clock::time_point* next)
{
  *next = Clock::time_point::max();
  // What the display has sent is taken in without waiting, so that loops that only peek (and never
  // block in GetMessageW) receive input too. Only a thread with windows on the display does this: a
  // worker that peeks merely to have a queue must not end up handling the display's events.
  if (Driver().EventDescriptor() >= 0 && OwnsTopLevelWindow(queue))
    Driver().ProcessEvents();
  // Loops again only when a removed input item translated into no message, so the next input item
  // gets its chance before quit, paint and timers are considered.
  for (;;) {
    // Sent messages are delivered on every pass, before anything is returned, so a thread that is
    // busy peeking still answers other threads' SendMessageW.
    DeliverSentMessages(queue);
    // Posted messages.
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      // Takes the first matching posted message in FIFO order. Earlier messages that do not match
      // stay queued.
      for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it)
        if (InRange(it->message, filterMin, filterMax) && MatchesWindow(it->hwnd, hwnd)) {
          *msg = *it;
          if (remove)
            queue.posted.erase(it);
          return true;
        }
    }
    // Input.
    QueuedInput raw{};
    bool haveInput = false;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      // The input item is copied out so the queue lock is not held during TranslateInput.
      for (auto it = queue.input.begin(); it != queue.input.end(); ++it)
        if (InRange(it->message, filterMin, filterMax) && MatchesWindow(it->hwnd, hwnd)) {
          raw = *it;
          haveInput = true;
          if (remove)
            queue.input.erase(it);
          break;
        }
    }
    if (haveInput) {
      // When only peeking, an item that translates into nothing stays queued and the loop breaks.
      // Repeating the loop would find the same item forever.
      if (TranslateInput(raw, msg, remove))
        return true;
      if (remove)
        continue;
    }
    break;
  }
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    // WM_QUIT is reported only once posted messages and input are exhausted, and before paint and
    // timers. The flag is single-shot: two PostQuitMessage calls before retrieval yield one
    // WM_QUIT carrying the later code.
    if (queue.quit) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, Now(), CursorNow()};
      if (remove)
        queue.quit = false;
      return true;
    }
  }
  // Paint, timer and hover messages are synthesised rather than queued, and only when the filter
  // range includes them.
  if (InRange(WM_PAINT, filterMin, filterMax) && PendingPaint(queue, hwnd, msg))
    return true;
  if (InRange(WM_TIMER, filterMin, filterMax) && DueTimer(queue, hwnd, msg, remove, next))
    return true;
  // Hover is considered only for an unfiltered call or for a filter on the window that input is
  // tracking.
  if (InRange(WM_MOUSEHOVER, filterMin, filterMax) && (hwnd == nullptr || hwnd == Input().tracked) &&
      DueHover(queue, msg, remove, next))
    return true;
  return false;
}

}  // namespace

// The kernel thread id, used as the registry key and as the target of PostThreadMessageW.
DWORD CurrentThreadId()
{
  return static_cast<DWORD>(syscall(SYS_gettid));
}

DWORD Now()
{
  return GetTickCount();
}

// A non-blocking counter eventfd. Each Wake adds 1 and one read in Wait resets it, so many wakes
// before a wait collapse into a single wake-up. If creation fails, wakeFd stays negative, Wake
// does nothing and poll ignores the entry.
ThreadQueue::ThreadQueue(DWORD id) : threadId(id)
{
  wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ThreadQueue::~ThreadQueue()
{
  if (wakeFd >= 0)
    close(wakeFd);
}

void ThreadQueue::Wake()
{
  uint64_t one = 1;
  if (wakeFd >= 0)
    (void)!write(wakeFd, &one, sizeof one);
}

// The deadline becomes a poll timeout in milliseconds with one added, so the wait never ends just
// before the deadline: 2.4 ms left truncates to 2, then becomes 3. A past deadline gives 0, so
// poll returns at once; max gives -1, so poll waits indefinitely.
void ThreadQueue::Wait(Clock::time_point deadline)
{
  int timeout = -1;
  if (deadline != Clock::time_point::max()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    timeout = static_cast<int>(std::clamp<long long>(left + 1, 0, 1 << 30));
  }
  // Index 0 is always the wake eventfd, and index 1 is the driver descriptor when there is one.
  // own counts these entries, which come before the wait sources' descriptors.
  std::vector<pollfd> fds = {{wakeFd, POLLIN, 0}, {Driver().EventDescriptor(), POLLIN, 0}};
  if (fds[1].fd < 0)
    fds.pop_back();
  const size_t own = fds.size();
  // Events the display connection has already read sit in its own queue and leave the descriptor
  // quiet: hand them over first (new input wakes this queue, so the poll below returns at once).
  if (own == 2)
    Driver().ProcessEvents();
  // Each outside source adds its descriptors and may shorten the wait.
  std::vector<std::pair<const W32WaitSource*, size_t>> sources;
  {
    // Iterates over a copy, so a prepare callback can add or remove sources without invalidating
    // the loop.
    const std::vector<const W32WaitSource*> asked = waitSources;
    for (const W32WaitSource* source : asked) {
      size_t first = fds.size();
      int wanted = 8;
      int count = 0;
      int sourceTimeout = -1;
      // prepare returns how many descriptors the source needs. When that is more than the room
      // given, the slots grow to that count and prepare is asked again: with 8 slots and a return
      // of 11, the vector is resized to 11 and prepare is retried.
      for (;;) {
        fds.resize(first + static_cast<size_t>(wanted));
        count = source->prepare(source->context, fds.data() + first, wanted, &sourceTimeout);
        if (count <= wanted)
          break;
        wanted = count;
      }
      // A negative count is treated as zero descriptors, but the source is still recorded and
      // later dispatched.
      fds.resize(first + static_cast<size_t>(std::max(count, 0)));
      // first marks where this source's descriptors start. At dispatch, the next source's start,
      // or the end of fds, bounds them.
      sources.emplace_back(source, first);
      // The shortest of the queue's own timeout and every source's timeout wins. A source timeout
      // of -1 sets no limit of its own.
      if (sourceTimeout >= 0 && (timeout < 0 || sourceTimeout < timeout))
        timeout = sourceTimeout;
    }
  }
  int ready = poll(fds.data(), fds.size(), timeout);
  if (ready > 0) {
    // Reading the eventfd resets its counter, so the next poll blocks again until a fresh Wake.
    if (fds[0].revents & POLLIN) {
      uint64_t value;
      (void)!read(wakeFd, &value, sizeof value);
    }
    // A display connection that closed is noticed by the driver when it reads.
    if (own == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      Driver().ProcessEvents();
  }
  // When poll fails, for example when a signal interrupts it, revents are cleared so sources do
  // not act on readiness that poll never reported.
  if (ready < 0)
    for (pollfd& fd : fds)
      fd.revents = 0;
  // Every source that prepared is dispatched, also after a time-out: its own timers may be due.
  for (size_t i = 0; i < sources.size(); ++i) {
    const W32WaitSource* source = sources[i].first;
    // Checked against the live list, because an earlier dispatch callback may have removed this
    // source.
    if (std::find(waitSources.begin(), waitSources.end(), source) == waitSources.end())
      continue;  // removed by an earlier source's callback
    size_t first = sources[i].second;
    size_t end = i + 1 < sources.size() ? sources[i + 1].second : fds.size();
    source->dispatch(source->context, fds.data() + first, static_cast<int>(end - first));
  }
}

// Creates and registers the queue on first use. The holder's destructor removes the registry entry
// again.
std::shared_ptr<ThreadQueue> CurrentQueue()
{
  if (!t_holder.queue) {
    t_holder.queue = std::make_shared<ThreadQueue>(CurrentThreadId());
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry()[t_holder.queue->threadId] = t_holder.queue;
  }
  return t_holder.queue;
}

// Null when no queue was ever created for that id, or when its thread has ended.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId)
{
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second.lock();
}

// The alive check and the push share the lock that the holder's destructor takes, so nothing is
// queued after teardown. The wake happens after the lock is released.
bool Post(const std::shared_ptr<ThreadQueue>& queue, const MSG& msg)
{
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    if (!queue->alive)
      return false;
    queue->posted.push_back(msg);
  }
  queue->Wake();
  return true;
}

bool PostInput(const std::shared_ptr<ThreadQueue>& queue, const QueuedInput& input)
{
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    if (!queue->alive)
      return false;
    // Consecutive moves over the same window collapse into the latest one.
    if (input.message == WM_MOUSEMOVE && !queue->input.empty() && queue->input.back().message == WM_MOUSEMOVE &&
        queue->input.back().hwnd == input.hwnd && queue->input.back().wParam == input.wParam)
      queue->input.back() = input;
    else
      queue->input.push_back(input);
  }
  queue->Wake();
  return true;
}

// Takes sent messages one at a time and releases the queue lock before running each procedure, so
// the procedure may itself send or post. A message whose window is gone or no longer belongs to
// this queue gets result 0 without any call.
void DeliverSentMessages(ThreadQueue& queue)
{
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      if (queue.sent.empty())
        return;
      sent = queue.sent.front();
      queue.sent.pop_front();
    }
    bool ours = false;
    {
      UserGuard guard(UserLock());
      Window* w = LookupWindowQuiet(sent->hwnd);
      ours = w != nullptr && w->queue.get() == &queue;
    }
    // inSend counts nesting, so InSendMessage stays true through sends that are delivered while a
    // procedure itself waits in SendMessageW.
    ++queue.inSend;
    sent->result = ours ? CallProc(sent->hwnd, sent->message, sent->wParam, sent->lParam) : 0;
    --queue.inSend;
    // done is an atomic set after result is written, so a sender that sees done also sees the
    // result.
    sent->done = true;
    if (sent->sender)
      sent->sender->Wake();
  }
}

}  // namespace w32

// Registers the source on the calling thread's queue only; Wait runs it when this thread waits.
// Returns 0 when a callback is missing. Adding the same source twice keeps one entry and still
// returns 1.
int W32AddWaitSource(const W32WaitSource* source)
{
  if (source == nullptr || source->prepare == nullptr || source->dispatch == nullptr)
    return 0;
  auto queue = w32::CurrentQueue();
  if (std::find(queue->waitSources.begin(), queue->waitSources.end(), source) == queue->waitSources.end())
    queue->waitSources.push_back(source);
  return 1;
}

// Removing an unknown source does nothing. A removal made during another source's dispatch takes
// effect through Wait's check before each dispatch.
void W32RemoveWaitSource(const W32WaitSource* source)
{
  auto queue = w32::CurrentQueue();
  auto& sources = queue->waitSources;
  sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

using w32::Clock;

// Returns FALSE only for WM_QUIT and -1 on bad arguments. Between attempts it flushes drawing and
// sleeps until the next timer or hover time that PeekInternal reported, or until woken.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd != nullptr && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  auto queue = w32::CurrentQueue();
  for (;;) {
    Clock::time_point next;
    if (w32::PeekInternal(*queue, msg, hwnd, filterMin, filterMax, true, &next)) {
      // current feeds GetMessageTime and GetMessagePos.
      queue->current = *msg;
      return msg->message != WM_QUIT;
    }
    w32::FlushPixels();
    queue->Wait(next);
  }
}

// With PM_NOREMOVE the message stays queued and current is not updated, so GetMessageTime keeps
// describing the last removed message.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto queue = w32::CurrentQueue();
  Clock::time_point next;
  if (!w32::PeekInternal(*queue, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, &next)) {
    // An empty queue is the moment to show what was drawn, also for loops that never block.
    w32::FlushPixels();
    return FALSE;
  }
  if (removeFlags & PM_REMOVE)
    queue->current = *msg;
  return TRUE;
}

BOOL WaitMessage()
{
  auto queue = w32::CurrentQueue();
  MSG msg;
  Clock::time_point next;
  // Peeks without removing, so the message that ended the wait is still there for the next
  // retrieval.
  while (!w32::PeekInternal(*queue, &msg, nullptr, 0, 0, false, &next)) {
    w32::FlushPixels();
    queue->Wait(next);
  }
  return TRUE;
}

// Only the message part is supported: any handles make the call fail with ERROR_NOT_SUPPORTED.
// Returns WAIT_OBJECT_0 as soon as any message is pending, without removing it.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
  if (count != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0xFFFFFFFF;
  }
  auto queue = w32::CurrentQueue();
  // With 50 ms and a timer due in 20 ms, the first sleep ends at 20 ms and the peek runs again.
  // Once 50 ms pass with nothing found, the result is WAIT_TIMEOUT.
  auto deadline = milliseconds == INFINITE ? Clock::time_point::max()
                                           : Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    MSG msg;
    Clock::time_point next;
    if (w32::PeekInternal(*queue, &msg, nullptr, 0, 0, false, &next))
      return WAIT_OBJECT_0;
    w32::FlushPixels();
    if (Clock::now() >= deadline)
      return WAIT_TIMEOUT;
    queue->Wait(std::min(next, deadline));
  }
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Posts to every top-level window, those of other threads included, and returns TRUE whatever
  // the individual posts return. The list is copied under the user lock and posted to after the
  // lock is released, because each recursive call takes that lock again.
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> targets;
    {
      w32::UserGuard guard(w32::UserLock());
      targets = w32::TopLevelOrder();
    }
    for (HWND target : targets)
      PostMessageW(target, message, wParam, lParam);
    return TRUE;
  }
  if (hwnd == nullptr)
    return PostThreadMessageW(w32::CurrentThreadId(), message, wParam, lParam);
  std::shared_ptr<w32::ThreadQueue> queue;
  {
    w32::UserGuard guard(w32::UserLock());
    w32::Window* w = w32::LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    // The copied shared pointer keeps the queue object alive after the lock is dropped. If its
    // thread ends meanwhile, Post returns false.
    queue = w->queue;
  }
  MSG msg{hwnd, message, wParam, lParam, w32::Now(), w32::CursorNow()};
  return w32::Post(queue, msg);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
  auto queue = w32::QueueOfThread(threadId);
  if (queue == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Thread messages carry no window and a zero point, while window posts record the cursor
  // position.
  MSG msg{nullptr, message, wParam, lParam, w32::Now(), POINT{0, 0}};
  return w32::Post(queue, msg);
}

// Returns 0 for an unknown window, for a target thread that has ended, and when the procedure
// itself returns 0.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  std::shared_ptr<w32::ThreadQueue> target;
  {
    w32::UserGuard guard(w32::UserLock());
    w32::Window* w = w32::LookupWindow(hwnd);
    if (w == nullptr)
      return 0;
    target = w->queue;
  }
  auto self = w32::CurrentQueue();
  if (target == self)
    return w32::CallProc(hwnd, message, wParam, lParam);
  // Another thread's window: the message runs on that thread while this one waits, still
  // answering messages sent to it so that two threads sending to each other cannot deadlock.
  auto sent = std::make_shared<w32::SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = self;
  {
    std::lock_guard<std::mutex> guard(target->lock);
    if (!target->alive)
      return 0;
    target->sent.push_back(sent);
  }
  target->Wake();
  // Checking done after delivering avoids sleeping once a nested delivery has completed the send.
  // Wait is ended by the target's Wake when it finishes, or by a new send to this thread.
  while (!sent->done) {
    w32::DeliverSentMessages(*self);
    if (sent->done)
      break;
    self->Wait(Clock::time_point::max());
  }
  return sent->result;
}

// Queued with no sender, so nobody is woken on completion and the result is discarded. On the
// caller's own thread the procedure runs at once.
BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  std::shared_ptr<w32::ThreadQueue> target;
  {
    w32::UserGuard guard(w32::UserLock());
    w32::Window* w = w32::LookupWindow(hwnd);
    if (w == nullptr)
      return FALSE;
    target = w->queue;
  }
  if (target == w32::CurrentQueue()) {
    w32::CallProc(hwnd, message, wParam, lParam);
    return TRUE;
  }
  auto sent = std::make_shared<w32::SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  {
    std::lock_guard<std::mutex> guard(target->lock);
    if (!target->alive)
      return FALSE;
    target->sent.push_back(sent);
  }
  target->Wake();
  return TRUE;
}

BOOL InSendMessage()
{
  return w32::CurrentQueue()->inSend > 0;
}

// Sets a flag instead of queueing a message, which is why PeekInternal reports WM_QUIT only after
// posted messages and input are gone.
void PostQuitMessage(int exitCode)
{
  auto queue = w32::CurrentQueue();
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->quit = true;
    queue->quitCode = exitCode;
  }
  queue->Wake();
}

DWORD GetMessageTime()
{
  return w32::CurrentQueue()->current.time;
}

DWORD GetMessagePos()
{
  POINT pt = w32::CurrentQueue()->current.pt;
  // x goes in the low word and y in the high word, 16 bits each.
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

LRESULT DispatchMessageW(const MSG* msg)
{
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto queue = w32::CurrentQueue();
  // A WM_TIMER with a procedure in lParam runs that procedure instead of the window procedure, and
  // the call returns 0.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only a procedure that belongs to one of this thread's timers is called.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The procedure is called only if one of this thread's timers for the same window has it. A
    // WM_TIMER built by the caller with any other lParam calls nothing.
    bool known = std::any_of(queue->timers.begin(), queue->timers.end(),
                             [&](const w32::Timer& t) { return t.proc == proc && t.hwnd == msg->hwnd; });
    if (known)
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == nullptr)
    return 0;
  {
    w32::UserGuard guard(w32::UserLock());
    w32::Window* w = w32::LookupWindow(msg->hwnd);
    if (w == nullptr)
      return 0;
    // Dispatching to another thread's window fails with ERROR_ACCESS_DENIED and returns 0.
    if (w->queue != queue) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  LRESULT result = w32::CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // NoteCursor runs only after mouse messages and window-procedure timer messages.
  if ((msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) || msg->message == WM_TIMER)
    w32::NoteCursor();
  return result;
}
