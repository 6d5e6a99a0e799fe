#include "platform/kernel/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/text.h"

using namespace w32;

namespace {

// Ownership of a mutex between the threads of this process. Handles to the same name share one.
class Ownership {
 public:
  DWORD Acquire(DWORD milliseconds)
  {
    std::unique_lock<std::mutex> lock(lock_);
    auto self = std::this_thread::get_id();
    if (count_ > 0 && owner_ == self) {
      ++count_;
      return WAIT_OBJECT_0;
    }
    auto free = [&] { return count_ == 0; };
    if (milliseconds == INFINITE)
      changed_.wait(lock, free);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), free))
      return WAIT_TIMEOUT;
    owner_ = self;
    count_ = 1;
    return WAIT_OBJECT_0;
  }

  bool Release()
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (count_ == 0 || owner_ != std::this_thread::get_id())
      return false;
    if (--count_ == 0)
      changed_.notify_one();
    return true;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::thread::id owner_;
  unsigned count_ = 0;
};

// A named mutex keeps a shared flock on a file named after the name, for as long as the handle is
// open. The kernel drops the lock when the process exits, so a crashed holder frees the name.
class MutexObject : public KernelObject {
 public:
  MutexObject(std::shared_ptr<Ownership> ownership, int nameFd)
      : ownership_(std::move(ownership)), nameFd_(nameFd) {}
  ~MutexObject() override
  {
    if (nameFd_ >= 0)
      close(nameFd_);
  }
  DWORD Wait(DWORD milliseconds) override { return ownership_->Acquire(milliseconds); }
  bool Release() { return ownership_->Release(); }

 private:
  std::shared_ptr<Ownership> ownership_;
  int nameFd_;
};

std::mutex g_namesLock;
std::map<std::string, std::weak_ptr<Ownership>> g_names;  // key: root + name

std::shared_ptr<Ownership> OwnershipFor(const std::string& key)
{
  std::lock_guard<std::mutex> guard(g_namesLock);
  auto& slot = g_names[key];
  auto ownership = slot.lock();
  if (!ownership) {
    ownership = std::make_shared<Ownership>();
    slot = ownership;
  }
  return ownership;
}

int LockRetrying(int fd, int operation)
{
  int result;
  do {
    result = flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Opens the name's file and holds it shared. `existed` tells whether any other handle (in this or
// another process) held it already. The check and the shared lock happen under one root-wide guard
// so that two creators can never both see the name as new.
int HoldName(const std::string& name, bool createIfMissing, bool* existed)
{
  std::string folder = StateFolder("mutex");
  FileLock guard(folder);
  std::string path = folder + "/" + HashName(name);
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (createIfMissing ? O_CREAT : 0), 0666);
  if (fd < 0)
    return -1;
  *existed = LockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
  if (!*existed && !createIfMissing) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  LockRetrying(fd, LOCK_SH);  // converts our exclusive lock, or joins the other holders
  return fd;
}

HANDLE OpenNamedMutex(LPCWSTR name, bool create, BOOL initialOwner)
{
  std::string utf8 = ToUtf8(name);
  bool existed = false;
  int fd = HoldName(utf8, create, &existed);
  if (fd < 0) {
    SetLastError(create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto object = std::make_shared<MutexObject>(OwnershipFor(RootFolder() + "\n" + utf8), fd);
  if (initialOwner && !existed)
    object->Wait(INFINITE);
  HANDLE handle = AddHandle(object);
  SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

BOOL CloseHandle(HANDLE object)
{
  // The pseudo handles of the current process and thread need no closing.
  if (object == reinterpret_cast<HANDLE>(-1) || object == reinterpret_cast<HANDLE>(-2))
    return TRUE;
  if (!RemoveHandle(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
  auto found = FindHandle(object);
  if (!found)
    return WAIT_FAILED;
  return found->Wait(milliseconds);
}

void Sleep(DWORD milliseconds)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name)
{
  if (name && *name)
    return OpenNamedMutex(name, true, initialOwner);
  auto object = std::make_shared<MutexObject>(std::make_shared<Ownership>(), -1);
  if (initialOwner)
    object->Wait(INFINITE);
  HANDLE handle = AddHandle(object);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name)
{
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return OpenNamedMutex(name, false, FALSE);
}

BOOL ReleaseMutex(HANDLE mutex)
{
  auto object = FindHandleOf<MutexObject>(mutex);
  if (!object)
    return FALSE;
  if (!object->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
  InitializeCriticalSectionAndSpinCount(section, 0);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount)
{
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *section = CRITICAL_SECTION{};
  section->DebugInfo = new std::recursive_mutex;
  section->SpinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
  static_cast<std::recursive_mutex*>(section->DebugInfo)->lock();
  ++section->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
  if (!static_cast<std::recursive_mutex*>(section->DebugInfo)->try_lock())
    return FALSE;
  ++section->RecursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
  --section->RecursionCount;
  static_cast<std::recursive_mutex*>(section->DebugInfo)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
  if (!section)
    return;
  delete static_cast<std::recursive_mutex*>(section->DebugInfo);
  section->DebugInfo = nullptr;
}

DWORD GetCurrentProcessId()
{
  return static_cast<DWORD>(getpid());
}
