#pragma once
// Console control handlers: what a program does when the user presses Ctrl+C or the session asks
// it to close. The host's signals stand for the console's events: SIGINT is CTRL_C_EVENT, SIGTERM
// and SIGHUP are CTRL_CLOSE_EVENT. As on Windows, the handlers run on a thread of their own, the
// last one added first, until one returns TRUE; when none does, the process ends as it would
// without handlers (by the signal). A null routine added makes Ctrl+C ignored.
#include "platform/base/types.h"

#define CTRL_C_EVENT 0
#define CTRL_BREAK_EVENT 1
#define CTRL_CLOSE_EVENT 2
#define CTRL_LOGOFF_EVENT 5
#define CTRL_SHUTDOWN_EVENT 6

typedef BOOL(WINAPI* PHANDLER_ROUTINE)(DWORD ctrlType);

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add);
