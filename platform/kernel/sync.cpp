#include "platform/kernel/sync.h"

#include <fcntl.h>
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

// A named mutex holds its name as a read lock on a file named after the name, for as long as a
// handle to it is open. The locks are POSIX record locks, which belong to the process: a child
// made by fork() elsewhere in the process never inherits them, not even for the moment before it
// starts its program, so a name this process has closed is free at once. The kernel drops the locks
// when the process exits, so a crashed holder frees the name too.
//
// Record locks of one process never conflict with each other, and closing any descriptor of the
// file drops them all; so the process opens each name's file once and counts its handles.
struct HeldName {
  int fd = -1;
  int handles = 0;
  pid_t process = 0;  // a child made by fork() inherits the table but none of the locks
};

std::mutex g_heldLock;
std::map<std::string, HeldName> g_held;  // key: host path of the name's file

bool LockRange(int fd, short type, bool wait)
{
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  int result;
  do {
    result = fcntl(fd, wait ? F_SETLKW : F_SETLK, &range);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Takes a handle's hold on the name. `existed` tells whether any other handle, in this or another
// process, held it already. Only one process can take the write lock that a free name allows, and
// it turns that lock into a read lock at once, so two creators can never both see the name as new.
bool HoldName(const std::string& path, bool createIfMissing, bool* existed)
{
  std::lock_guard<std::mutex> guard(g_heldLock);
  auto held = g_held.find(path);
  if (held != g_held.end() && held->second.process != getpid()) {
    close(held->second.fd);
    g_held.erase(held);
    held = g_held.end();
  }
  if (held != g_held.end()) {
    ++held->second.handles;
    *existed = true;
    return true;
  }
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (createIfMissing ? O_CREAT : 0), 0666);
  if (fd < 0)
    return false;
  *existed = !LockRange(fd, F_WRLCK, false);
  if (!*existed && !createIfMissing) {
    close(fd);  // also drops the write lock
    errno = ENOENT;
    return false;
  }
  // Converts our write lock, or waits for a creator elsewhere to convert its own.
  if (!LockRange(fd, F_RDLCK, true)) {
    close(fd);
    return false;
  }
  g_held[path] = HeldName{fd, 1, getpid()};
  return true;
}

void ReleaseName(const std::string& path)
{
  std::lock_guard<std::mutex> guard(g_heldLock);
  auto held = g_held.find(path);
  if (held == g_held.end() || held->second.process != getpid() || --held->second.handles > 0)
    return;
  close(held->second.fd);
  g_held.erase(held);
}

class MutexObject : public KernelObject {
 public:
  MutexObject(std::shared_ptr<Ownership> ownership, std::string namePath)
      : ownership_(std::move(ownership)), namePath_(std::move(namePath)) {}
  ~MutexObject() override
  {
    if (!namePath_.empty())
      ReleaseName(namePath_);
  }
  DWORD Wait(DWORD milliseconds) override { return ownership_->Acquire(milliseconds); }
  bool Release() { return ownership_->Release(); }

 private:
  std::shared_ptr<Ownership> ownership_;
  std::string namePath_;  // empty for an unnamed mutex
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

HANDLE OpenNamedMutex(LPCWSTR name, bool create, BOOL initialOwner)
{
  std::string utf8 = ToUtf8(name);
  std::string path = StateFolder("mutex") + "/" + HashName(utf8);
  bool existed = false;
  if (!HoldName(path, create, &existed)) {
    SetLastError(create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto object = std::make_shared<MutexObject>(OwnershipFor(RootFolder() + "\n" + utf8), path);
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
  auto object = std::make_shared<MutexObject>(std::make_shared<Ownership>(), std::string());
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
