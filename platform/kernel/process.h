#pragma once
// Processes and anonymous pipes. A child is started from a Windows command line: the program is
// resolved through the path mapping (".exe" is tried when the name has no extension; a bare name
// is also searched in the host's PATH) and the arguments are split by the C run-time's rules. As on
// Windows, a file runs by its content: an ELF image or a "#!" script runs even without executable
// bits (a downloaded setup), anything else fails with ERROR_BAD_EXE_FORMAT.
// Every child is reaped by the layer as soon as it ends, whether or not its handle is still open,
// so no zombie is left behind.
#include "platform/base/types.h"
#include "platform/kernel/sync.h"

#define CREATE_NO_WINDOW 0x08000000
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define DETACHED_PROCESS 0x00000008

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESTDHANDLES 0x00000100

#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#define PROCESS_ALL_ACCESS 0x1FFFFF

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
typedef STARTUPINFOW STARTUPINFO;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// `commandLine` may be changed by the real call, so it is writable here as well (it is not changed).
// With STARTF_USESTDHANDLES the three handles become the child's standard streams (a null handle
// gives an empty input or a discarding output). The environment block (null: the caller's) is
// UTF-8 text, or wide text with CREATE_UNICODE_ENVIRONMENT. A program that cannot be started
// fails with ERROR_FILE_NOT_FOUND, ERROR_BAD_EXE_FORMAT or ERROR_ACCESS_DENIED.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
#define CreateProcess CreateProcessW

// The program's path in quotes followed by its arguments, each quoted as the C run-time's rules
// need to give it back (CommandLineToArgvW).
LPWSTR GetCommandLineW();
#define GetCommandLine GetCommandLineW

// Kills the process; its exit code becomes `exitCode`. A process that has already ended is left as
// it is (TRUE).
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while the process runs.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// The pseudo handle of the calling process.
HANDLE GetCurrentProcess();
// Only the calling process can be opened (other processes are not visible to the layer).
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
void ExitProcess(UINT exitCode);

// `size` is a hint for the pipe's buffer (the host rounds it up to whole pages).
BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES attributes, DWORD size);
// Reports the bytes waiting in the pipe (either end) and copies up to `bufferSize` of them into
// `buffer` without removing them.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, LPDWORD totalBytesAvail,
                   LPDWORD bytesLeftThisMessage);
