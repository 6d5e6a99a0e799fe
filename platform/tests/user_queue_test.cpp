/*
 * Tests the thread message queues: per-thread order of posts from several threads, thread messages
 * and WM_QUIT, peek filters, SendMessageW to another thread's window including a call back into
 * the waiting sender, windows whose thread ends, timers, when WM_PAINT is generated, and a
 * hand-written modal loop. Windows come from Make and handlers from Handlers(); Log, Find and
 * MessagesOf read back what was recorded. Each test calls Reset on entry and exit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

class QueueTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
};

TEST_F(QueueTest, PostsFromOtherThreadsArriveInOrderAndWakeGetMessage)
{
  HWND hwnd = Make(WS_POPUP, {0, 0, 10, 10});
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> posters;
  // The posters start while this thread is already blocked in GetMessageW.
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([=] {
      for (int i = 0; i < kEach; ++i)
        EXPECT_TRUE(PostMessageW(hwnd, WM_APP + 1, static_cast<WPARAM>(t), i));
    });
  std::vector<int> next(kThreads, 0);
  MSG msg;
  // Order is checked only within one sender, because posts from different threads may interleave.
  for (int received = 0; received < kThreads * kEach;) {
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    // Other messages in the queue are skipped; only the test's own posts are counted.
    if (msg.message != WM_APP + 1)
      continue;
    ASSERT_EQ(msg.hwnd, hwnd);
    // next[t] holds the count expected from thread t, so a reordered or lost post fails here.
    ASSERT_EQ(msg.lParam, next[msg.wParam]) << "thread " << msg.wParam;
    ++next[msg.wParam];
    ++received;
  }
  for (auto& p : posters)
    p.join();
}

TEST_F(QueueTest, PostThreadMessageAndQuitFromAnotherThread)
{
  // The id is atomic because the main thread polls it while the loop thread writes it.
  std::atomic<DWORD> id{0};
  std::vector<UINT> seen;
  int exitCode = 0;
  std::thread loop([&] {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // creates the queue
    // The id is published only after the queue exists, so the posts below find a queue.
    id = w32::CurrentThreadId();
    BOOL got;
    // GetMessageW returns 0 on WM_QUIT, which ends the loop. The quit code comes from WM_APP + 2's
    // wParam, 42.
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
      seen.push_back(msg.message);
      if (msg.message == WM_APP + 2)
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
    exitCode = static_cast<int>(msg.wParam);
  });
  while (id == 0)
    std::this_thread::yield();
  EXPECT_TRUE(PostThreadMessageW(id, WM_APP + 1, 0, 0));
  EXPECT_TRUE(PostThreadMessageW(id, WM_APP + 2, 42, 0));
  loop.join();
  EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
  EXPECT_EQ(exitCode, 42);
  // After the thread has ended, its id no longer accepts posts.
  EXPECT_FALSE(PostThreadMessageW(id, WM_APP, 0, 0)) << "the thread has ended";
}

TEST_F(QueueTest, QuitComesAfterPostedMessages)
{
  // WM_QUIT is posted first, yet the later WM_APP is received before it.
  PostQuitMessage(3);
  PostThreadMessageW(w32::CurrentThreadId(), WM_APP, 0, 0);
  MSG msg;
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  // The quit was consumed by GetMessageW, so the queue is now empty.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PeekFiltersAndNoRemove)
{
  HWND a = Make(WS_POPUP, {0, 0, 10, 10});
  HWND b = Make(WS_POPUP, {0, 0, 10, 10});
  Pump();
  PostMessageW(a, WM_APP + 1, 0, 0);
  PostMessageW(b, WM_APP + 2, 0, 0);
  PostMessageW(a, WM_USER, 0, 0);
  MSG msg;
  // PM_NOREMOVE with a window filter shows b's message and leaves it in the queue.
  ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));
  // The range filter reaches past a's earlier WM_APP + 1 to take WM_USER, which was posted last.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  // The two remaining messages then come out in the order they were posted.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A window owned by a worker thread that runs its own message loop.
class Worker {
public:
  Worker()
  {
    // The window is made on the worker thread, so it belongs to that thread and its handler runs
    // there.
    m_thread = std::thread([this] {
      m_hwnd = Make(WS_POPUP, {0, 0, 10, 10});
      Handlers()[m_hwnd] = [](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
        if (m == WM_APP) {
          *r = static_cast<LRESULT>(w32::CurrentThreadId());
          return true;
        }
        if (m == WM_APP + 1) {
          // Calls back into the sender while the sender is waiting for this answer.
          *r = SendMessageW(reinterpret_cast<HWND>(w), WM_APP + 3, 0, 0) + l;
          return true;
        }
        return false;
      };
      // The flag is set only after the window and its handler exist, so the constructor returns
      // with Hwnd() ready to use.
      m_ready = true;
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
      DestroyWindow(m_hwnd);
    });
    while (!m_ready)
      std::this_thread::yield();
  }
  ~Worker()
  {
    // WM_QUIT ends the worker's GetMessageW loop, the worker destroys its own window, and join
    // waits for that.
    PostThreadMessageW(GetWindowThreadProcessId(m_hwnd, nullptr), WM_QUIT, 0, 0);
    PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    m_thread.join();
  }
  HWND Hwnd() const { return m_hwnd; }

private:
  std::thread m_thread;
  // The flag is atomic because the worker thread sets it while the constructor polls it.
  std::atomic<bool> m_ready{false};
  HWND m_hwnd = nullptr;
};

TEST_F(QueueTest, SendMessageRunsOnTheWindowsThread)
{
  HWND mine = Make(WS_POPUP, {0, 0, 10, 10});
  Handlers()[mine] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_APP + 3)
      return false;
    *r = 100;
    return true;
  };
  std::vector<HWND> others;
  {
    Worker worker;
    DWORD workerThread = GetWindowThreadProcessId(worker.Hwnd(), nullptr);
    EXPECT_NE(workerThread, w32::CurrentThreadId());
    // The result equals the worker thread's id, so the handler ran on that thread and not on the
    // sender's.
    EXPECT_EQ(static_cast<DWORD>(SendMessageW(worker.Hwnd(), WM_APP, 0, 0)), workerThread);
    // Both threads send to each other without deadlocking.
    EXPECT_EQ(SendMessageW(worker.Hwnd(), WM_APP + 1, reinterpret_cast<WPARAM>(mine), 5), 105);
  }
  // The handlers are cleared after the worker has been joined at the end of the block above.
  Handlers().clear();
}

TEST_F(QueueTest, WindowsDieWithTheirThreadAndSendsToItReturn)
{
  // Both values cross threads, so they are atomic.
  std::atomic<HWND> orphan{nullptr};
  std::atomic<bool> sending{false};
  std::thread owner([&] {
    orphan = Make(WS_POPUP, {0, 0, 10, 10});
    // The owner thread waits until the main thread is about to send, then ends without reading its
    // queue.
    while (!sending)
      std::this_thread::yield();
  });
  while (orphan == nullptr)
    std::this_thread::yield();
  sending = true;
  // The owner ends without ever reading its queue; the send must come back, not hang.
  EXPECT_EQ(SendMessageW(orphan, WM_APP, 0, 0), 0);
  owner.join();
  EXPECT_FALSE(IsWindow(orphan));
  // The orphan window's destruction logged no WM_DESTROY or WM_NCDESTROY, so no handler ran for
  // it.
  EXPECT_TRUE(MessagesOf(orphan, {WM_DESTROY, WM_NCDESTROY}).empty()) << "no calls into a finished thread's code";
}

TEST_F(QueueTest, TimersFireRepeatedlyAndStop)
{
  HWND hwnd = Make(WS_POPUP, {0, 0, 10, 10});
  // A window timer returns the id it was given.
  EXPECT_EQ(SetTimer(hwnd, 7, 10, nullptr), 7u);
  MSG msg;
  // The loop runs until three WM_TIMER messages for id 7 arrive and ignores everything else.
  for (int ticks = 0; ticks < 3;) {
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    if (msg.message == WM_TIMER) {
      EXPECT_EQ(msg.hwnd, hwnd);
      EXPECT_EQ(msg.wParam, 7u);
      ++ticks;
    }
  }
  EXPECT_TRUE(KillTimer(hwnd, 7));
  EXPECT_FALSE(KillTimer(hwnd, 7));
  // Nothing else arrives within several intervals.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));

  // A timer procedure is called through DispatchMessageW; its timer dies with its window.
  static int calls = 0;
  calls = 0;
  SetTimer(hwnd, 8, 10, [](HWND, UINT, UINT_PTR id, DWORD) { calls += id == 8; });
  while (calls == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&msg);
  EXPECT_EQ(calls, 1);
  // Destroying the window ends its timer 8; the 40 ms wait that follows sees nothing.
  DestroyWindow(hwnd);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));

  // A thread timer has an id of its own and reaches its procedure with no window.
  calls = 0;
  // With no window, the id passed in is 0 and a new nonzero id comes back. The procedure adds 1
  // only when it gets a null window, so 100 would show a wrong one.
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND h, UINT, UINT_PTR, DWORD) { calls += h == nullptr ? 1 : 100; });
  EXPECT_NE(id, 0u);
  while (calls == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&msg);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));

  // A forged timer procedure in a WM_TIMER message is not called.
  MSG forged{nullptr, WM_TIMER, 1, reinterpret_cast<LPARAM>(+[](HWND, UINT, UINT_PTR, DWORD) { calls = 100; }), 0, {}};
  DispatchMessageW(&forged);
  EXPECT_EQ(calls, 1);
}

TEST_F(QueueTest, PaintOnlyForInvalidWindows)
{
  HWND a = Make(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  HWND b = Make(WS_POPUP | WS_VISIBLE, {60, 0, 110, 50});
  Pump();
  MSG msg;
  // After the first Pump, neither window has anything left to paint.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

  RECT part{5, 5, 10, 12};
  InvalidateRect(b, &part, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(b, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &part));
  // Only b was invalidated, so a has no update rectangle.
  EXPECT_FALSE(GetUpdateRect(a, &update, FALSE));
  Log().clear();
  Pump();
  auto paints = Find(WM_PAINT);
  // The single WM_PAINT goes to b and validates it.
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].hwnd, b);
  EXPECT_FALSE(GetUpdateRect(b, &update, FALSE));

  // A hidden window is not painted until it is shown; validating removes the need.
  ShowWindow(a, SW_HIDE);
  InvalidateRect(a, nullptr, TRUE);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // SW_SHOWNA shows the window without activating it, and the pending invalid area now yields a
  // WM_PAINT.
  ShowWindow(a, SW_SHOWNA);
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ValidateRect(a, nullptr);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(QueueTest, ModalLoopWithDisabledOwner)
{
  HWND owner = Make(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
  // The dialog is owned by the first window, as a modal dialog is.
  HWND dialog = Make(WS_POPUP | WS_VISIBLE, {400, 0, 500, 100}, owner);
  Handlers()[dialog] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    // The wParam of WM_CLOSE carries the dialog's result, 1. Returning false leaves the close to
    // default handling, which destroys the dialog.
    if (m == WM_LBUTTONUP)
      PostMessageW(h, WM_CLOSE, 1, 0);
    return false;
  };
  // What a modal run does: disable the owner, pump until the dialog is gone, enable the owner.
  EnableWindow(owner, FALSE);
  EXPECT_FALSE(IsWindowEnabled(owner));
  Log().clear();
  Click(50, 50);   // on the disabled owner: swallowed
  Click(450, 50);  // on the dialog: closes it
  WPARAM result = 0;
  MSG msg;
  // The loop ends once the dialog no longer exists.
  while (IsWindow(dialog) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_CLOSE && msg.hwnd == dialog) {
      result = msg.wParam;
      // The owner is enabled and focused before the dispatched WM_CLOSE destroys the dialog; the
      // checks below expect the owner to end up active and focused.
      EnableWindow(owner, TRUE);
      SetFocus(owner);
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(result, 1u);
  // Neither button message from the click on the disabled owner was logged for it.
  EXPECT_TRUE(MessagesOf(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  EXPECT_EQ(MessagesOf(dialog, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
}

}  // namespace
