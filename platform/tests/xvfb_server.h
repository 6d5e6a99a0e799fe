#pragma once
// Starts a private Xvfb that picks a free display number itself and writes it to a pipe (-displayfd),
// so that test programs running side by side never collide. The server does not reset when its last
// client leaves (a reset refuses connections for a moment). The readiness probe runs in another
// process: no Xlib call may come before the layer's driver's own, which sets Xlib up for threads.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace xvfbtest {

struct XvfbServer {
  pid_t pid = -1;
  // Kept open: a server that writes into a closed pipe dies.
  int pipe = -1;
  std::string display;  // ":N"
};

inline bool StartXvfb(XvfbServer* server)
{
  int fds[2];
  if (::pipe(fds) != 0)
    return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
           nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char ch;
  while (pid > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
    number += ch;
  if (pid < 0 || number.empty()) {
    close(fds[0]);
    if (pid > 0)
      waitpid(pid, nullptr, 0);
    return false;
  }
  server->pid = pid;
  server->pipe = fds[0];
  server->display = ":" + number;
  // The number can arrive a moment before the server takes connections.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::system(("xdpyinfo -display " + server->display + " >/dev/null 2>&1").c_str()) == 0)
      break;
    usleep(50000);
  }
  return true;
}

}  // namespace xvfbtest
