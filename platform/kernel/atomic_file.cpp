/*
 * Implements the file helpers on plain POSIX calls. FileLock takes an flock on a lock file in the
 * state folder, named by HashName of the key. ReplaceFileAtomically writes a uniquely named
 * temporary file beside the target, optionally fsyncs it, and renames it over the target.
 * RemoveStaleTemporaries deletes temporary files whose writer process no longer exists, reading
 * that process's id from the file name. Interrupted calls are retried, and errno is kept across
 * cleanup so callers see the failing call's error.
 */
#include "platform/kernel/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/path_map.h"

namespace w32 {

std::string HashName(const std::string& text)
{
  // FNV-1a XORs in each byte and then multiplies, so the same key always yields the same file
  // name.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[17];
  snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name;
}

FileLock::FileLock(const std::string& key)
{
  std::string path = StateFolder("locks") + "/" + HashName(key) + ".lock";
  // The lock file is created on first use and never removed; only the flock held on it matters.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0)
    return;
  int result;
  do {
    result = flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  // On failure fd_ stays at -1, so locked() reports false and the destructor does nothing.
  if (result != 0) {
    close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock()
{
  if (fd_ >= 0)
    close(fd_);  // closing releases the lock
}

bool ReadWholeFile(const std::string& host, std::string* bytes)
{
  // After a read error, the bytes read before it remain in `bytes`.
  bytes->clear();
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      // errno is saved because close may overwrite it.
      int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    if (n == 0)
      break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool ReplaceFileAtomically(const std::string& host, const std::string& bytes, Durability durability)
{
  const bool durable = durability == Durability::Durable;
  static std::atomic<unsigned> counter{0};
  // The pid and a per-process counter make the name unique across processes and threads, and
  // O_EXCL refuses an existing file. The pid also lets RemoveStaleTemporaries tell whether the
  // writer is still running.
  std::string temp = host + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && durable && fsync(fd) != 0)
    ok = false;
  int error = errno;
  close(fd);
  if (!ok || rename(temp.c_str(), host.c_str()) != 0) {
    // A write or fsync failure keeps the errno saved before close; otherwise the error is the
    // rename's own.
    error = ok ? errno : error;
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  if (!durable)
    return true;
  // Make the rename itself durable.
  size_t slash = host.find_last_of('/');
  std::string folder = slash == 0 ? "/" : host.substr(0, slash);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // The result is ignored because the replacement has already taken place.
    fsync(dir);
    close(dir);
  }
  return true;
}

void RemoveStaleTemporaries(const std::string& host)
{
  size_t slash = host.find_last_of('/');
  std::string folder = slash == 0 ? "/" : host.substr(0, slash);
  std::string prefix = host.substr(slash + 1) + ".tmp-";
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0)
      continue;
    long pid = strtol(name.c_str() + prefix.size(), nullptr, 10);
    // strtol stops at the '-' before the counter. Signal 0 only probes: ESRCH means no such
    // process, while other errors such as EPERM mean it exists, so its file is kept.
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      unlink((folder + "/" + name).c_str());
  }
  closedir(dir);
}

}  // namespace w32
