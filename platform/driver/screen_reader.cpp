/*
 * Keeps whether a screen reader is on as an atomic flag; SetScreenReader changes it and can
 * broadcast the change as WM_SETTINGCHANGE. StartScreenReaderProbe starts, at most once per
 * process, a detached thread that asks the session bus for the accessibility status through
 * dbus-send. It sets the flag when the printed reply reports it enabled.
 */
#include "platform/driver/screen_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/kernel/spawn.h"
#include "platform/user/messages.h"
#include "platform/user/monitor.h"
#include "platform/user/window.h"

namespace w32 {

namespace {

std::atomic<bool> g_screenReader{false};

// Runs a program with its output in a pipe and gives what it printed when it ends with status 0
// within the limit. A program that takes longer is killed: a bus that never answers must not keep
// the question open.
bool RunForOutput(const std::string& program, const std::vector<std::string>& args, int limitMs, std::string* out)
{
  int pipeFds[2];
  // O_CLOEXEC keeps both pipe ends from leaking into other programs; the write end is handed to
  // the child as its standard output.
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return false;
  SpawnRequest request;
  request.program = program;
  request.args = args;
  request.stdIn = SpawnRequest::kNull;
  request.stdOut = pipeFds[1];
  request.stdErr = SpawnRequest::kNull;
  const int pid = Spawn(request);
  // The parent drops its write end at once, so read reports end of file when the child exits.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd fd{pipeFds[0], POLLIN, 0};
    // A poll that times out or is interrupted loops back, and the next pass notices the deadline.
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
      continue;
    char buffer[4096];
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    // End of file or a read error ends collection.
    if (n <= 0)
      break;
    // Once 64 KiB are held, further output is still read, so the child does not block on a full
    // pipe, but it is not kept.
    if (out->size() < (64u << 10))
      out->append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  if (timedOut)
    kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Output may be partly filled even on failure; only a clean exit with status 0 before the
  // deadline counts.
  return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Works on dbus-send's printed text, not a parsed message. It finds the quoted name, then the
// first "boolean" after it that comes before the next "dict entry", and checks for "true" after
// it. A name whose value is not a boolean gives false.
bool PropertyIsTrue(const std::string& reply, const char* name)
{
  const std::string key = std::string("\"") + name + "\"";
  size_t at = reply.find(key);
  if (at == std::string::npos)
    return false;
  // The value follows its name in the same dict entry: `variant boolean true`.
  size_t value = reply.find("boolean", at + key.size());
  size_t nextEntry = reply.find("dict entry", at);
  if (value == std::string::npos || (nextEntry != std::string::npos && value > nextEntry))
    return false;
  value += std::strlen("boolean");
  while (value < reply.size() && (reply[value] == ' ' || reply[value] == '\t'))
    ++value;
  return reply.compare(value, 4, "true") == 0;
}

void Probe()
{
  // A value of "0" turns probing off; "1" forces the flag on, but only after the bus has answered.
  const char* forced = std::getenv("SKINUI_ACCESSIBILITY");
  if (forced != nullptr && std::strcmp(forced, "0") == 0)
    return;
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Without a session bus address there is no bus to ask.
  if (bus == nullptr || *bus == '\0')
    return;
  // An empty path means dbus-send was not found, and nothing is asked.
  const std::string program = FindProgram(L"dbus-send");
  if (program.empty())
    return;
  // Asking the accessibility bus's service also starts it when the bus can start it on demand.
  std::string reply;
  // dbus-send gives up after 3 seconds and is killed after 5, so a bus that never replies only
  // ends the probe.
  const bool answered = RunForOutput(program,
                                     {"dbus-send", "--session", "--print-reply", "--reply-timeout=3000",
                                      "--dest=org.a11y.Bus", "/org/a11y/bus",
                                      "org.freedesktop.DBus.Properties.GetAll", "string:org.a11y.Status"},
                                     5000, &reply);
  if (!answered)
    return;
  const bool on = (forced != nullptr && std::strcmp(forced, "1") == 0) || StatusSaysOn(reply);
  // The probe only turns the flag on, and broadcasts so that windows hear of it.
  if (on)
    SetScreenReader(true, true);
}

}  // namespace

bool StatusSaysOn(const std::string& printedReply)
{
  // Either property reported true counts as on.
  return PropertyIsTrue(printedReply, "IsEnabled") || PropertyIsTrue(printedReply, "ScreenReaderEnabled");
}

bool ScreenReaderOn()
{
  return g_screenReader.load();
}

void SetScreenReader(bool on, bool broadcast)
{
  // exchange makes an unchanged value a no-op, so a repeated "on" posts nothing; with broadcast
  // false the flag changes silently.
  if (g_screenReader.exchange(on) == on || !broadcast)
    return;
  PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSCREENREADER, 0);
}

void StartScreenReaderProbe()
{
  static std::once_flag once;
  // call_once starts the thread at most once. Detached, it outlives the caller and touches only
  // the atomic flag and the posted broadcast.
  std::call_once(once, [] { std::thread(&Probe).detach(); });
}

}  // namespace w32
