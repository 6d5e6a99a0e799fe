#pragma once
// Internal: whole-file reads and atomic replacement, and a cross-process lock per file, for the
// registry and profile files. A writer takes the lock, reads, changes and replaces the file (a
// temporary file beside it, fsync, rename), so concurrent writers from several processes lose
// nothing and a writer killed half-way leaves the previous file intact.
#include <string>

namespace w32 {

// Holds an exclusive lock (flock) named after `key` (normally a host path) until destroyed. The lock
// files live in the root's state folder, never next to the user's file.
class FileLock {
 public:
  explicit FileLock(const std::string& key);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// False with errno set when the file cannot be read; a missing file gives false and ENOENT.
bool ReadWholeFile(const std::string& host, std::string* bytes);
// Whether a replaced file must survive a power loss. The layer's runtime state (window message
// numbers, the presence of broadcast receivers) means nothing after a restart, and flushing it to
// disk would cost every program start a wait for the disk.
enum class Durability { Durable, RuntimeState };

// Replaces `host` with `bytes`; false with errno set on failure, the old file unchanged.
bool ReplaceFileAtomically(const std::string& host, const std::string& bytes,
                           Durability durability = Durability::Durable);

// Removes temporary files that writers of `host` left behind when they were killed half-way. Call
// it while holding the file's lock; files of writers that still run are left alone.
void RemoveStaleTemporaries(const std::string& host);

// 64-bit FNV-1a of `text` as 16 hexadecimal digits: stable file names for arbitrary keys.
std::string HashName(const std::string& text);

}  // namespace w32
