#pragma once
// An outside event loop served from a thread's message wait, so that a library with a main loop of
// its own (GLib's, under an accessibility bridge) runs on the thread that owns the windows instead of
// a thread of its own. While the thread waits for messages, each source is asked for the descriptors
// and the time it wants to wait for; they are polled together with the queue's wake-up descriptor and
// the display's, and each source then gets its descriptors back with what happened to them. A
// callback of a source that runs a modal loop makes the source prepare and dispatch again inside its
// own dispatch (GLib allows this on the thread that owns its context).
//
// Plain C, so that a module loaded at run time can take the registration function through
// GetProcAddress(GetModuleHandleW(L"user32.dll"), "W32AddWaitSource") without linking to the layer.
#include <poll.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct W32WaitSource {
  void* context;
  // Writes up to `capacity` descriptors to poll and returns how many the source has (more than the
  // capacity: it is asked again with room for all). Sets *timeoutMs to the longest wait it allows
  // (-1: no limit; 0: something is ready now).
  int (*prepare)(void* context, struct pollfd* fds, int capacity, int* timeoutMs);
  // After the poll, with the descriptors of prepare and their revents.
  void (*dispatch)(void* context, struct pollfd* fds, int count);
} W32WaitSource;

// Adds a source to the calling thread's wait (the source must stay alive until it is removed);
// nonzero on success. Removing a source that is not there does nothing.
typedef int (*W32AddWaitSourceProc)(const W32WaitSource* source);
typedef void (*W32RemoveWaitSourceProc)(const W32WaitSource* source);
int W32AddWaitSource(const W32WaitSource* source);
void W32RemoveWaitSource(const W32WaitSource* source);

#ifdef __cplusplus
}
#endif
