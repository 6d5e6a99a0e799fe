// Threads, critical sections and named mutexes, inside one process and across processes.
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

unsigned ReturnArgument(void* argument)
{
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(argument));
}

class Threads : public KernelTest {};

TEST_F(Threads, HandlesSignalWhenTheThreadEndsAndKeepItsExitCode)
{
  HANDLE thread = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, ReturnArgument, reinterpret_cast<void*>(uintptr_t{77}), 0, nullptr));
  ASSERT_NE(thread, nullptr);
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
  EXPECT_EQ(WaitForSingleObject(thread, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(thread);
}

struct Counter {
  CRITICAL_SECTION lock;
  long value = 0;
};

unsigned CountUnderLock(void* argument)
{
  auto* counter = static_cast<Counter*>(argument);
  for (int i = 0; i < 20000; ++i) {
    EnterCriticalSection(&counter->lock);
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
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&counter.lock, 4000));
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i)
    threads.push_back(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, CountUnderLock, &counter, 0, nullptr)));
  for (HANDLE t : threads) {
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(t);
  }
  EXPECT_EQ(counter.value, 80000);
  DeleteCriticalSection(&counter.lock);
}

class Mutexes : public KernelTest {};

unsigned TryTakeMutex(void* mutex)
{
  return WaitForSingleObject(static_cast<HANDLE>(mutex), 0);
}

TEST_F(Mutexes, ASecondCreatorSeesTheNameUntilEveryHolderClosedIt)
{
  HANDLE first = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE other = CreateMutexW(nullptr, FALSE, L"brixel velmora");  // names are case-sensitive
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(other);

  CloseHandle(first);
  HANDLE third = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));  // `second` still holds it
  CloseHandle(second);
  CloseHandle(third);
  HANDLE fresh = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(fresh);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, L"Brixel Velmora"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Mutexes, OwnershipBelongsToOneThreadAtATime)
{
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TryTakeMutex, mutex, 0, nullptr));
  WaitForSingleObject(thread, INFINITE);
  DWORD result = 0;
  GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  EXPECT_EQ(result, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // recursive for the owner
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TryTakeMutex, mutex, 0, nullptr));
  WaitForSingleObject(thread, INFINITE);
  GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  EXPECT_EQ(result, static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(mutex);
}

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
    setenv("W32_ROOT", other.c_str(), 1);
    HelperProcess elsewhere({"mutex", "Brixel Velmora"});
    setenv("W32_ROOT", root().c_str(), 1);
    EXPECT_EQ(elsewhere.Wait(), 0);
  }
  CloseHandle(mine);
  HelperProcess third({"mutex", "Brixel Velmora"});
  EXPECT_EQ(third.Wait(), 0);
}

TEST_F(Mutexes, AHolderThatDiesFreesTheName)
{
  HelperProcess holder({"mutex-hold", "Brixel Velmora"});
  ASSERT_EQ(holder.ReadLine(), "held");
  HANDLE attempt = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(attempt);
  holder.Kill();
  holder.Wait();
  attempt = CreateMutexW(nullptr, FALSE, L"Brixel Velmora");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(attempt);
}

}  // namespace
