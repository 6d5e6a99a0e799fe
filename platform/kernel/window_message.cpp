/*
 * Shares registered window message numbers and broadcasts between the processes of one root.
 * RegisterWindowMessageW keeps names one per line in a state file under a file lock, and a name's
 * line index gives its number. A receiving process binds a datagram socket in the abstract
 * namespace, writes a presence file named after its pid and runs ReceiveLoop on its own thread;
 * BroadcastSystemMessageW lists those presence files and sends one Packet to each pid. The
 * Receiving record, guarded by its mutex, ties the socket, thread and receiver together.
 */
#include "platform/kernel/window_message.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/path_map.h"
#include "platform/kernel/text.h"

using namespace w32;

namespace {

// Names are kept one a line; '%' and line breaks inside a name are written as %25, %0A and %0D.
std::string EscapeLine(const std::string& name)
{
  std::string out;
  for (char c : name) {
    if (c == '%')
      out += "%25";
    else if (c == '\n')
      out += "%0A";
    else if (c == '\r')
      out += "%0D";
    else
      out += c;
  }
  return out;
}

const UINT kFirstMessage = 0xC000;

// One datagram per broadcast message. `stop` marks the message that ends the receiving thread.
struct Packet {
  uint32_t magic;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
  // Zero in ordinary broadcasts; generations start at 1, so only a stop packet can match a running
  // loop.
  uint64_t stop;
};
const uint32_t kPacketMagic = 0x57334253;  // "W3BS"

// The receiving socket lives in the abstract namespace, named after the root and the pid, so that
// nothing is left on disk; a presence file per process in the root lets senders find it.
sockaddr_un AddressOf(const std::string& root, pid_t pid, socklen_t* length)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string name = "skinui-w32/" + HashName(root) + "/" + std::to_string(pid);
  // The zeroed first byte of sun_path marks the abstract namespace; the length counts that byte
  // and the name, with no terminator.
  memcpy(address.sun_path + 1, name.data(), name.size());
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return address;
}

struct Receiving {
  std::mutex lock;
  BroadcastReceiver receiver = nullptr;
  int fd = -1;
  std::string root;
  std::string presence;
  std::thread thread;
  // Raised on every successful bind, so a stop packet meant for an earlier socket cannot end a
  // newer loop.
  uint64_t generation = 0;
};

Receiving& GetReceiving()
{
  // Created on first use and not deleted, so no destructor runs for it at exit.
  static Receiving* receiving = new Receiving;
  return *receiving;
}

void ReceiveLoop(int fd, uint64_t generation)
{
  for (;;) {
    Packet packet{};
    ssize_t n = recv(fd, &packet, sizeof packet, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return;
    if (n != sizeof packet || packet.magic != kPacketMagic)
      continue;
    if (packet.stop == generation)
      return;
    BroadcastReceiver receiver;
    {
      Receiving& receiving = GetReceiving();
      std::lock_guard<std::mutex> guard(receiving.lock);
      // The receiver is copied under the lock and called after releasing it, so StopReceiving can
      // take the lock while a receiver runs.
      receiver = receiving.receiver;
    }
    if (receiver)
      receiver(packet.message, static_cast<WPARAM>(packet.wParam), static_cast<LPARAM>(packet.lParam));
  }
}

void SendPacket(const std::string& root, pid_t pid, const Packet& packet, int* error)
{
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = errno;
    return;
  }
  socklen_t length;
  sockaddr_un address = AddressOf(root, pid, &length);
  *error = sendto(fd, &packet, sizeof packet, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), length) < 0
               ? errno
               : 0;
  close(fd);
}

void StopReceiving(Receiving& receiving, std::unique_lock<std::mutex>& guard)
{
  if (receiving.fd < 0)
    return;
  Packet stop{kPacketMagic, 0, 0, 0, receiving.generation};
  std::string root = receiving.root;
  int fd = receiving.fd;
  std::thread thread = std::move(receiving.thread);
  // Removing the presence file while still locked keeps senders from finding a socket that is
  // being closed.
  unlink(receiving.presence.c_str());
  receiving.fd = -1;
  guard.unlock();  // the thread may be inside the receiver, which takes the lock
  int error;
  SendPacket(root, getpid(), stop, &error);
  if (error != 0)
    shutdown(fd, SHUT_RDWR);
  if (thread.joinable())
    thread.join();
  // Closed only after the join, so the descriptor number cannot be reused while the loop still
  // reads from it.
  close(fd);
  guard.lock();
}

}  // namespace

UINT RegisterWindowMessageW(LPCWSTR name)
{
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string file = StateFolder("atoms") + "/window-messages";
  FileLock lock(file);
  std::string text;
  ReadWholeFile(file, &text);
  std::string wanted = EscapeLine(ToUtf8(name));
  std::wstring folded = FoldCase(FromUtf8(wanted));
  UINT index = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      break;  // a line cut short by a crash is not a name
    // Both sides are compared in their escaped form, after folding.
    if (FoldCase(FromUtf8(text.substr(start, end - start))) == folded)
      return kFirstMessage + index;
    ++index;
    start = end + 1;
  }
  // Numbers run from 0xC000 to 0xFFFF, so at most 0x4000 names fit and the next new name fails.
  if (kFirstMessage + index > 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // Drops a trailing line cut short by a crash before the new name and its newline are appended.
  text.resize(start);
  text += wanted + "\n";
  if (!ReplaceFileAtomically(file, text, Durability::RuntimeState)) {
    SetLastError(ErrorFromErrno(errno, file));
    return 0;
  }
  return kFirstMessage + index;
}

long BroadcastSystemMessageW(DWORD flags, LPDWORD recipients, UINT message, WPARAM wParam, LPARAM lParam)
{
  DWORD wanted = recipients ? *recipients : BSM_ALLCOMPONENTS;
  // BSM_ALLCOMPONENTS is 0; any other value must include BSM_APPLICATIONS, so BSM_VXDS alone gives
  // -1 while BSM_VXDS | BSM_APPLICATIONS is accepted and rewritten to BSM_APPLICATIONS.
  if (wanted != BSM_ALLCOMPONENTS && !(wanted & BSM_APPLICATIONS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (recipients)
    *recipients = BSM_APPLICATIONS;
  std::string root = RootFolder();
  std::string folder = StateFolder("broadcast");
  Packet packet{kPacketMagic, message, static_cast<uint64_t>(wParam), static_cast<int64_t>(lParam), 0};
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return 1;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long pid = strtol(entry->d_name, &end, 10);
    // Only names that are whole positive decimal numbers count as pids; "." and ".." parse to 0,
    // and names with a suffix leave end short of the terminator.
    if (pid <= 0 || !end || *end != '\0')
      continue;
    if ((flags & BSF_IGNORECURRENTTASK) && pid == getpid())
      continue;
    int error = 0;
    SendPacket(root, static_cast<pid_t>(pid), packet, &error);
    // A process that has gone without cleaning up leaves its presence file; remove it.
    if (error == ECONNREFUSED && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      unlink((folder + "/" + entry->d_name).c_str());
  }
  closedir(dir);
  return 1;
}

namespace w32 {

void SetBroadcastReceiver(BroadcastReceiver receiver)
{
  Receiving& receiving = GetReceiving();
  std::unique_lock<std::mutex> guard(receiving.lock);
  std::string root = RootFolder();
  // Stored first, so a loop already bound to this root simply starts handing packets to the new
  // receiver.
  receiving.receiver = receiver;
  // A receiver bound to another root (or none at all) is replaced.
  if (receiving.fd >= 0 && (!receiver || receiving.root != root))
    StopReceiving(receiving, guard);
  if (!receiver || receiving.fd >= 0)
    return;

  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return;
  socklen_t length;
  sockaddr_un address = AddressOf(root, getpid(), &length);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return;
  }
  receiving.fd = fd;
  receiving.root = root;
  receiving.generation += 1;
  receiving.presence = StateFolder("broadcast") + "/" + std::to_string(getpid());
  std::string bytes;
  // The empty presence file is written only after bind succeeds, so senders find only sockets that
  // are bound.
  ReplaceFileAtomically(receiving.presence, bytes, Durability::RuntimeState);
  try {
    receiving.thread = std::thread(ReceiveLoop, fd, receiving.generation);
  } catch (...) {
    unlink(receiving.presence.c_str());
    close(fd);
    receiving.fd = -1;
  }
}

}  // namespace w32
