// A small program that the kernel tests start as a second (or third) process of the same W32_ROOT.
// The first argument names what it does; see Usage() for the list.
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/win32.h"

namespace {

// The first call measures the text including its terminator (length -1), and the second converts
// it into the buffer. The resize then drops the terminator; a failed measure returns 0 and yields
// an empty string.
std::wstring Wide(const char* text)
{
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return out;
}

int Usage()
{
  fprintf(stderr,
          "usage: kernel_helper args ARG...           print each argument as [ARG]\n"
          "       kernel_helper out TEXT CODE         print TEXT, exit with CODE\n"
          "       kernel_helper spew BYTES            write BYTES bytes to standard output\n"
          "       kernel_helper sleep MS              sleep, then exit 0\n"
          "       kernel_helper cwd                   print the host working directory\n"
          "       kernel_helper record FILE ARG       append ARG and a newline to FILE\n"
          "       kernel_helper mutex NAME            exit 1 when the mutex NAME exists, else 0\n"
          "       kernel_helper mutex-hold NAME       create the mutex NAME, print 'held', wait forever\n"
          "       kernel_helper mutex-race NAME FILE  create the mutex NAME, print 'first' or 'exists',\n"
          "                                           hold it until FILE exists (at most 60 s)\n"
          "       kernel_helper reg-values KEY N      write DWORD values v0..vN-1 = i under HKLM\\KEY\n"
          "       kernel_helper reg-churn KEY BYTES   rewrite value 'big' of HKLM\\KEY forever\n"
          "       kernel_helper reg-read KEY NAME     print the REG_SZ value NAME of HKLM\\KEY\n"
          "       kernel_helper message NAME          print RegisterWindowMessageW(NAME)\n"
          "       kernel_helper listen COUNT          print 'listening', then COUNT broadcasts as 'M W L'\n"
          "       kernel_helper broadcast M W L       broadcast message M with W and L to the root\n");
  // Exit code 2 marks a wrong invocation, apart from the codes the modes return.
  return 2;
}

int WriteValues(const char* key, int count)
{
  HKEY handle;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS)
    return 1;
  for (int i = 0; i < count; ++i) {
    DWORD value = static_cast<DWORD>(i);
    std::wstring name = L"v" + std::to_wstring(i);
    // Each value is a 4-byte DWORD named v followed by its index, so N values are v0 to vN-1.
    if (RegSetValueExW(handle, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4) != ERROR_SUCCESS)
      return 1;
  }
  RegCloseKey(handle);
  return 0;
}

// Rewrites one large value over and over with one letter repeated, so that a reader can tell a
// whole value from a torn one.
int Churn(const char* key, size_t bytes)
{
  HKEY handle;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS)
    return 1;
  for (unsigned round = 0;; ++round) {
    // The letter cycles through a to z and changes on every round.
    std::string data(bytes, static_cast<char>('a' + round % 26));
    RegSetValueExW(handle, L"big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    // 'started' is printed only once the first write has returned, so a test reading it knows the
    // value exists. The loop has no exit, and the process runs until it is stopped from outside.
    if (round == 0) {
      puts("started");
      fflush(stdout);
    }
  }
}

int ReadValue(const char* key, const char* name)
{
  HKEY handle;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return 1;
  wchar_t text[1024] = {};
  // One wchar_t is held back and the buffer is zeroed, so the text stays terminated even when the
  // value fills the space.
  DWORD size = sizeof text - sizeof(wchar_t);
  DWORD type = 0;
  LSTATUS status = RegQueryValueExW(handle, Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS || type != REG_SZ)
    return 1;
  char utf8[4096];
  // 4096 bytes covers the at most 1023 characters, since one UTF-16 unit becomes at most three
  // UTF-8 bytes.
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  puts(utf8);
  return 0;
}

// Shared by PrintBroadcast and Listen: the lock guards the output and the count, and the condition
// wakes Listen.
std::mutex g_lock;
std::condition_variable g_received;
int g_count = 0;

void PrintBroadcast(UINT message, WPARAM wParam, LPARAM lParam)
{
  std::lock_guard<std::mutex> guard(g_lock);
  // Printing under the lock keeps the lines from concurrent calls whole, and the count and notify
  // let Listen see each arrival.
  printf("%u %lu %ld\n", message, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
  fflush(stdout);
  ++g_count;
  g_received.notify_all();
}

int Listen(int count)
{
  // The receiver is installed before 'listening' is printed, so a test that broadcasts on seeing
  // that line loses nothing.
  w32::SetBroadcastReceiver(PrintBroadcast);
  puts("listening");
  fflush(stdout);
  std::unique_lock<std::mutex> guard(g_lock);
  // The predicate also covers broadcasts that arrived before the wait began, as well as spurious
  // wake-ups.
  g_received.wait(guard, [&] { return g_count >= count; });
  guard.unlock();
  w32::SetBroadcastReceiver(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
    return Usage();
  // Each mode requires its exact argument count; any mismatch or unknown mode falls through to
  // Usage and exit code 2.
  std::string mode = argv[1];
  if (mode == "args") {
    for (int i = 2; i < argc; ++i)
      printf("[%s]\n", argv[i]);
    return 0;
  }
  if (mode == "out" && argc == 4) {
    fputs(argv[2], stdout);
    // TEXT is written without a newline, and atoi turns CODE into the exit status.
    return atoi(argv[3]);
  }
  if (mode == "spew" && argc == 3) {
    std::string block(static_cast<size_t>(atol(argv[2])), 'x');
    fwrite(block.data(), 1, block.size(), stdout);
    return 0;
  }
  if (mode == "sleep" && argc == 3) {
    // MS is in milliseconds and is scaled by 1000 for usleep.
    usleep(static_cast<useconds_t>(atol(argv[2])) * 1000);
    return 0;
  }
  if (mode == "cwd") {
    char buffer[4096];
    // If getcwd fails, '?' is printed instead.
    puts(getcwd(buffer, sizeof buffer) ? buffer : "?");
    return 0;
  }
  if (mode == "record" && argc == 4) {
    // Append mode lets several runs add their lines to one file in turn.
    FILE* file = fopen(argv[2], "a");
    if (!file)
      return 1;
    fprintf(file, "%s\n", argv[3]);
    fclose(file);
    return 0;
  }
  if (mode == "mutex" && argc == 3) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(argv[2]).c_str());
    // GetLastError is read straight after CreateMutexW, before CloseHandle can change it.
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(mutex);
    return existed ? 1 : 0;
  }
  if (mode == "mutex-hold" && argc == 3) {
    CreateMutexW(nullptr, FALSE, Wide(argv[2]).c_str());
    puts("held");
    fflush(stdout);
    // The mutex handle stays open because this loop never ends; pause sleeps until a signal ends
    // the process.
    for (;;)
      pause();
  }
  if (mode == "mutex-race" && argc == 4) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(argv[2]).c_str());
    puts(mutex == nullptr ? "failed" : GetLastError() == ERROR_ALREADY_EXISTS ? "exists" : "first");
    fflush(stdout);
    // Polls every 10 ms; waited counts milliseconds up to 60000, so the mutex is held for at most
    // about 60 s.
    for (int waited = 0; access(argv[3], F_OK) != 0 && waited < 60000; waited += 10)
      usleep(10000);
    CloseHandle(mutex);
    return 0;
  }
  if (mode == "reg-values" && argc == 4)
    return WriteValues(argv[2], atoi(argv[3]));
  if (mode == "reg-churn" && argc == 4)
    return Churn(argv[2], static_cast<size_t>(atol(argv[3])));
  if (mode == "reg-read" && argc == 4)
    return ReadValue(argv[2], argv[3]);
  if (mode == "message" && argc == 3) {
    printf("%u\n", RegisterWindowMessageW(Wide(argv[2]).c_str()));
    return 0;
  }
  if (mode == "listen" && argc == 3)
    return Listen(atoi(argv[2]));
  if (mode == "broadcast" && argc == 5) {
    DWORD recipients = BSM_APPLICATIONS;
    // Exits 0 when BroadcastSystemMessageW returns a positive value, else 1.
    return BroadcastSystemMessageW(BSF_NOHANG, &recipients, static_cast<UINT>(atol(argv[2])),
                                   static_cast<WPARAM>(atol(argv[3])), static_cast<LPARAM>(atol(argv[4]))) > 0
               ? 0
               : 1;
  }
  return Usage();
}
