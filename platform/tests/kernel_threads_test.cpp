// Threads, critical sections and named mutexes, inside one process and across processes.
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

// The thread entry returns its pointer argument as an integer. For example, 77 passed as void*
// comes back from GetExitCodeThread as 77.
unsigned ReturnArgument(void* argument)
{
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(argument));
}

class Threads : public KernelTest {};

TEST_F(Threads, HandlesSignalWhenTheThreadEndsAndKeepItsExitCode)
{
  // The uintptr_t that _beginthreadex returns is used as the thread's HANDLE.
  HANDLE thread = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, ReturnArgument, reinterpret_cast<void*>(uintptr_t{77}), 0, nullptr));
  ASSERT_NE(thread, nullptr);
  // The wait ends when the thread returns. Only after that is the exit code final, and the handle
  // can still be closed.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 77u);
  EXPECT_TRUE(CloseHandle(thread));

  // A suspended thread does not run until it is resumed.
  unsigned id = 0;
  thread = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, ReturnArgument, reinterpret_cast<void*>(uintptr_t{5}), CREATE_SUSPENDED, &id));
  EXPECT_NE(id, 0u);
  // WAIT_TIMEOUT after 20 ms together with STILL_ACTIVE shows the thread had not returned in that
  // time.
  EXPECT_EQ(WaitForSingleObject(thread, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  // ResumeThread returns the suspend count from before the call, which is 1 after one suspended
  // creation.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(thread);
}

// One Counter is shared by four threads. The test initialises lock before any thread starts and
// deletes it only after all of them have ended.
struct Counter {
  CRITICAL_SECTION lock;
  long value = 0;
};

// Value is read and written back in two steps, so without exclusion two threads could write the
// same v + 1 and lose one increment.
unsigned CountUnderLock(void* argument)
{
  auto* counter = static_cast<Counter*>(argument);
  for (int i = 0; i < 20000; ++i) {
    EnterCriticalSection(&counter->lock);
    // The owner's second Enter must not block. Both Leaves are needed before another thread can
    // get in.
    EnterCriticalSection(&counter->lock);  // re-entrant on the owning thread
    long v = counter->value;
    counter->value = v + 1;
    LeaveCriticalSection(&counter->lock);
    LeaveCriticalSection(&counter->lock);
  }
  return 0;
}

TEST_F(Threads, CriticalSectionsAreReentrantAndExclusive)
{
  Counter counter;
  // The spin count only changes how waiters spin; it does not change the result.
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&counter.lock, 4000));
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i)
    threads.push_back(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, CountUnderLock, &counter, 0, nullptr)));
  for (HANDLE t : threads) {
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(t);
  }
  // 4 threads times 20000 increments is 80000; any lost update leaves the total lower.
  EXPECT_EQ(counter.value, 80000);
  DeleteCriticalSection(&counter.lock);
}

class Mutexes : public KernelTest {};

// The exit code is the result of a wait with zero timeout, either WAIT_OBJECT_0 or WAIT_TIMEOUT.
// It tells the test whether this thread got the mutex without waiting.
unsigned TryTakeMutex(void* mutex)
{
  return WaitForSingleObject(static_cast<HANDLE>(mutex), 0);
}

TEST_F(Mutexes, ASecondCreatorSeesTheNameUntilEveryHolderClosedIt)
{
  // The first creator sees ERROR_SUCCESS. A second create with the same name still returns a
  // handle, but reports ERROR_ALREADY_EXISTS.
  HANDLE first = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // A name that differs only in case counts as a new name here.
  HANDLE other = CreateMutexW(nullptr, FALSE, L"brixel velmora");  // names are case-sensitive
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(other);

  // The name outlives its first handle. It is freed only when every handle to it, second and third
  // included, has been closed.
  CloseHandle(first);
  HANDLE third = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));  // `second` still holds it
  CloseHandle(second);
  CloseHandle(third);
  HANDLE fresh = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(fresh);
  // With no handle left, OpenMutexW does not create the mutex; it fails with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, L"Brixel Velmora"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Mutexes, OwnershipBelongsToOneThreadAtATime)
{
  // bInitialOwner TRUE makes the creating thread the owner, so the other thread's try times out.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TryTakeMutex, mutex, 0, nullptr));
  WaitForSingleObject(thread, INFINITE);
  DWORD result = 0;
  GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  EXPECT_EQ(result, static_cast<DWORD>(WAIT_TIMEOUT));
  // The owner's wait succeeds again and adds a second level of ownership. That is why two releases
  // succeed and a third fails with ERROR_NOT_OWNER.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // recursive for the owner
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  // After both releases the mutex is free, so a new thread takes it at once.
  thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TryTakeMutex, mutex, 0, nullptr));
  WaitForSingleObject(thread, INFINITE);
  GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  EXPECT_EQ(result, static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(mutex);
}

// Each helper runs in a block so that it has finished before the next case starts. The comment at
// the Wait gives the meaning of exit code 1.
TEST_F(Mutexes, TheNameIsSharedWithOtherProcessesOfTheSameRootOnly)
{
  HANDLE mine = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  ASSERT_NE(mine, nullptr);
  {
    HelperProcess second({"mutex", "Brixel Velmora"});
    EXPECT_EQ(second.Wait(), 1);  // it saw ERROR_ALREADY_EXISTS
  }
  {
    // A process of another root is another machine.
    std::string other = root() + "/other-root";
    ASSERT_TRUE(w32::MakeHostDirectories(other));
    // W32_ROOT is changed only while the helper is created, so the child starts under the other
    // root. It is restored before Wait so the rest of this process keeps its own root. Exit 0
    // means the name was new there.
    setenv("W32_ROOT", other.c_str(), 1);
    HelperProcess elsewhere({"mutex", "Brixel Velmora"});
    setenv("W32_ROOT", root().c_str(), 1);
    EXPECT_EQ(elsewhere.Wait(), 0);
  }
  CloseHandle(mine);
  // Once mine is closed, no process of this root holds the name, so the helper reports it as new.
  HelperProcess third({"mutex", "Brixel Velmora"});
  EXPECT_EQ(third.Wait(), 0);
}

TEST_F(Mutexes, AHolderThatDiesFreesTheName)
{
  // Reading "held" first makes sure the child holds the name before this process checks it.
  HelperProcess holder({"mutex-hold", "Brixel Velmora"});
  ASSERT_EQ(holder.ReadLine(), "held");
  HANDLE attempt = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(attempt);
  // The holder is killed, not closed, so the name is freed only by its death. Wait ensures the
  // process is gone before the next create.
  holder.Kill();
  holder.Wait();
  attempt = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(attempt);
}

}  // namespace

namespace {

TEST_F(Mutexes, ChildProcessesDoNotInheritTheName)
{
  // A setup started while the installer holds its single-instance name must not keep the name
  // taken after the installer has closed it.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  // The helper path is turned into a quoted Windows path. "sleep 60000" keeps the child alive
  // through the checks. line.data() is passed because CreateProcessW takes a writable buffer.
  std::wstring line = L"\"" + w32::FromHostPath(HelperPath()) + L"\" sleep 60000";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // bInheritHandles is TRUE, so even inherited handles must not keep the name alive in the child.
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &child));
  // The mutex is closed while the child still runs; ERROR_SUCCESS on the next create shows the
  // child holds nothing.
  CloseHandle(mutex);
  HANDLE again = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(again);
  // The sleeping child is ended and waited for, and both handles from PROCESS_INFORMATION are
  // closed.
  TerminateProcess(child.hProcess, 0);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
}

}  // namespace

namespace {

// Another thread of the process forks children that live a few milliseconds without starting a
// program, as any library may do. The children must never keep a name alive that this process
// has closed.
TEST_F(Mutexes, ForksElsewhereInTheProcessNeverKeepAClosedNameAlive)
{
  std::atomic<bool> stop{false};
  std::atomic<int> forks{0};
  // Each child sleeps 3 ms and leaves through _exit, so no exit handlers or destructors run in the
  // copy. The parent reaps each child and counts it.
  std::thread forker([&] {
    while (!stop) {
      pid_t child = fork();
      if (child == 0) {
        usleep(3000);
        _exit(0);
      }
      if (child > 0) {
        waitpid(child, nullptr, 0);
        ++forks;
      }
    }
  });
  int seenAsExisting = 0;
  // The loop runs at least 300 rounds and goes on until 50 children have been forked, so the
  // creates and closes overlap with many live children. Any ERROR_ALREADY_EXISTS means a child
  // kept the closed name.
  for (int round = 0; round < 300 || forks < 50; ++round) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
    if (GetLastError() == ERROR_ALREADY_EXISTS)
      ++seenAsExisting;
    CloseHandle(mutex);
  }
  // The flag is set before the join; without it the forker thread would never end.
  stop = true;
  forker.join();
  EXPECT_EQ(seenAsExisting, 0);
}

// A child forked without starting a program inherits the table of names but no locks: a handle it
// opens itself holds the name on its own.
TEST_F(Mutexes, AForkedChildHoldsOnlyTheNamesItOpensItself)
{
  HANDLE mine = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  int ready[2];
  // The pipe lets the child report what it saw before the parent goes on.
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    HANDLE its = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
    // In the child, the create still sees the parent's handle, which gives 'e'.
    char seen = GetLastError() == ERROR_ALREADY_EXISTS ? 'e' : 'n';
    ssize_t ignored = write(ready[1], &seen, 1);
    (void)ignored;
    // The child keeps its own handle for 300 ms, long enough for the parent's checks, and then
    // closes it.
    usleep(300000);
    CloseHandle(its);
    _exit(0);
  }
  char seen = 0;
  // The blocking read orders the parent's close after the child's create.
  ASSERT_EQ(read(ready[0], &seen, 1), 1);
  EXPECT_EQ(seen, 'e') << "the child sees the parent's hold";
  CloseHandle(mine);
  HANDLE again = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "the child's own hold";
  CloseHandle(again);
  // Once the child has been reaped, its handle is gone and the name is new again.
  waitpid(child, nullptr, 0);
  again = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(again);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(Mutexes, OfTwentyProcessesStartedAtOnceExactlyOneCreatesTheName)
{
  // Each helper is given the path of a release file. The file is written only after all twenty
  // have reported a line.
  std::string release = root() + "/release";
  std::vector<std::unique_ptr<HelperProcess>> helpers;
  for (int i = 0; i < 20; ++i)
    helpers.push_back(std::make_unique<HelperProcess>(std::vector<std::string>{"mutex-race", "Brixel Velmora", release}));
  int first = 0, second = 0;
  for (auto& helper : helpers) {
    // The lines are read helper by helper, each read blocking; the counts expect one "first" and
    // nineteen "exists".
    std::string line = helper->ReadLine();
    first += line == "first";
    second += line == "exists";
  }
  std::ofstream(release).put('\n');
  for (auto& helper : helpers)
    EXPECT_EQ(helper->Wait(), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 19);
}

}  // namespace

namespace {

// -1 means that no event has been recorded. The values are atomic because the handler runs on
// another thread.
std::atomic<int> g_lastCtrl{-1};
std::atomic<bool> g_ctrlOnMainThread{false};
// The test sets this before installing the handler, and the handler compares its own thread with
// it.
std::thread::id g_mainThread;

// Returning TRUE marks the event as handled, which keeps the process running.
BOOL WINAPI RecordCtrl(DWORD type)
{
  g_ctrlOnMainThread = std::this_thread::get_id() == g_mainThread;
  g_lastCtrl = static_cast<int>(type);
  return TRUE;
}

// Polls up to 500 times 10 ms, which is 5 s. The exchange resets the value to -1 so the next wait
// cannot see an old event, and it returns -1 on timeout.
int WaitForCtrl()
{
  for (int i = 0; i < 500 && g_lastCtrl.load() < 0; ++i)
    Sleep(10);
  return g_lastCtrl.exchange(-1);
}

}  // namespace

// Ctrl+C and a request to close arrive as console control events on a thread of their own; a
// handler that takes them keeps the process alive.
TEST(ConsoleCtrl, SignalsReachTheHandlerOnItsOwnThread)
{
  g_mainThread = std::this_thread::get_id();
  ASSERT_TRUE(SetConsoleCtrlHandler(RecordCtrl, TRUE));
  // SIGINT arrives as CTRL_C_EVENT and SIGTERM as CTRL_CLOSE_EVENT.
  raise(SIGINT);
  EXPECT_EQ(WaitForCtrl(), CTRL_C_EVENT);
  EXPECT_FALSE(g_ctrlOnMainThread.load());
  raise(SIGTERM);
  EXPECT_EQ(WaitForCtrl(), CTRL_CLOSE_EVENT);
  // Ctrl+C ignored: the handler does not see it, and the process goes on.
  ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, TRUE));
  raise(SIGINT);
  Sleep(100);
  EXPECT_EQ(g_lastCtrl.load(), -1);
  // Ctrl+C handling is restored. RecordCtrl can be removed once; a second removal fails because it
  // is no longer registered.
  ASSERT_TRUE(SetConsoleCtrlHandler(nullptr, FALSE));
  EXPECT_TRUE(SetConsoleCtrlHandler(RecordCtrl, FALSE));
  EXPECT_FALSE(SetConsoleCtrlHandler(RecordCtrl, FALSE));
}
