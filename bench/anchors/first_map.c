/* Starts a program and reports how long it took until its first top-level window was mapped, and its
 * memory one second later:  first_map <program> [arguments...]
 * Prints "<milliseconds> <RSS> <anonymous> <PSS> <USS>" on standard output, memory in KiB from
 * /proc/PID/smaps_rollup (USS: private clean + private dirty). Needs DISPLAY. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Memory {
  long rss, anonymous, pss, uss;
};

static struct Memory MemoryKiB(pid_t pid)
{
  struct Memory m = {-1, -1, -1, -1};
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return m;
  char line[256];
  long value, privateClean = 0, privateDirty = 0;
  while (fgets(line, sizeof line, f)) {
    if (sscanf(line, "Rss: %ld kB", &value) == 1) m.rss = value;
    else if (sscanf(line, "Pss: %ld kB", &value) == 1) m.pss = value;
    else if (sscanf(line, "Anonymous: %ld kB", &value) == 1) m.anonymous = value;
    else if (sscanf(line, "Private_Clean: %ld kB", &value) == 1) privateClean = value;
    else if (sscanf(line, "Private_Dirty: %ld kB", &value) == 1) privateDirty = value;
  }
  fclose(f);
  m.uss = privateClean + privateDirty;
  return m;
}

int main(int argc, char** argv)
{
  if (argc < 2) {
    fprintf(stderr, "usage: first_map <program> [arguments...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "first_map: no display\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  double start = Now();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double mapped = -1;
  while (mapped < 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == root) mapped = Now();
    if (Now() - start > 20000) break;
  }
  usleep(1000 * 1000);
  struct Memory memory = MemoryKiB(pid);
  kill(pid, SIGTERM);
  usleep(200 * 1000);
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  printf("%.1f %ld %ld %ld %ld\n", mapped < 0 ? -1.0 : mapped - start, memory.rss, memory.anonymous, memory.pss, memory.uss);
  XCloseDisplay(display);
  return mapped < 0 ? 1 : 0;
}
