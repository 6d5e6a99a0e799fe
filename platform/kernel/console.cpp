/*
 * Turns the host's SIGINT, SIGTERM and SIGHUP into calls of the registered console control
 * routines. The first successful registration creates a pipe, installs OnSignal for the three
 * signals and starts a detached thread running Dispatch. OnSignal only writes the signal number as
 * one byte into the pipe. Dispatch reads each byte, copies the routine list and the Ctrl+C flag
 * under g_lock, then calls the routines outside the lock, so a routine may itself call
 * SetConsoleCtrlHandler.
 */
#include "platform/kernel/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<PHANDLER_ROUTINE> g_routines;
bool g_ignoreCtrlC = false;
bool g_started = false;
int g_signalPipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe: the signal number goes through a pipe to the thread that calls the routines.
void OnSignal(int signal)
{
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // errno is saved and restored around the write so the interrupted code never sees it changed.
  [[maybe_unused]] ssize_t written = write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

DWORD CtrlTypeOf(int signal)
{
  // Every signal but SIGINT maps to CTRL_CLOSE_EVENT, so SIGTERM and SIGHUP look alike to the
  // routines.
  return signal == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT;
}

// Nobody handled the signal: it takes its default course.
void EndBySignal(int signal)
{
  std::signal(signal, SIG_DFL);
  raise(signal);
}

void Dispatch()
{
  for (;;) {
    unsigned char byte = 0;
    ssize_t n = read(g_signalPipe[0], &byte, 1);
    if (n < 0 && errno == EINTR)
      continue;
    // End of file or a read error ends the dispatch thread.
    if (n <= 0)
      return;
    const int signal = byte;
    std::vector<PHANDLER_ROUTINE> routines;
    bool ignored = false;
    {
      std::lock_guard<std::mutex> guard(g_lock);
      routines = g_routines;
      ignored = signal == SIGINT && g_ignoreCtrlC;
    }
    if (ignored)
      continue;
    bool handled = false;
    for (auto it = routines.rbegin(); it != routines.rend() && !handled; ++it)
      handled = (*it)(CtrlTypeOf(signal)) != FALSE;
    if (!handled)
      EndBySignal(signal);
  }
}

// The first registration installs the signal handlers and starts the thread that runs the routines.
bool StartOnce()
{
  if (g_started)
    return true;
  if (pipe2(g_signalPipe, O_CLOEXEC) != 0)
    return false;
  // A non-blocking write end keeps the signal handler from ever blocking when the pipe is full.
  fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals)
    sigaction(signal, &action, nullptr);
  std::thread(Dispatch).detach();
  g_started = true;
  return true;
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add)
{
  std::lock_guard<std::mutex> guard(g_lock);
  if (routine == nullptr) {
    g_ignoreCtrlC = add != FALSE;
    return add ? StartOnce() : TRUE;
  }
  if (add) {
    if (!StartOnce())
      return FALSE;
    g_routines.push_back(routine);
    return TRUE;
  }
  auto found = std::find(g_routines.rbegin(), g_routines.rend(), routine);
  if (found == g_routines.rend())
    return FALSE;
  // std::next(found).base() turns the reverse iterator into the matching forward one, so only the
  // most recently added copy of a routine is removed.
  g_routines.erase(std::next(found).base());
  return TRUE;
}
