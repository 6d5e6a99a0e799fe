// Outside event loops served from the message wait, keyboard cues of a window tree, and the
// screen reader setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <string>

#include "platform/driver/screen_reader.h"
#include "platform/user/wait_source.h"
#include "platform/win32.h"

namespace {

// A pipe served like GLib serves its descriptors: the wait polls it and hands the result back.
struct PipeSource {
  // fds[0] is the pipe's read end, which is polled; fds[1] is the write end.
  int fds[2] = {-1, -1};
  int prepared = 0;
  int dispatched = 0;
  std::string received;
  // The time limit handed to the wait; -1 means no limit, as in poll.
  int timeoutMs = -1;
  // The source passes this object as the data pointer to both static callbacks.
  W32WaitSource source{this, &Prepare, &Dispatch};

  // Prepare asks for one descriptor and fills it only when the wait has room for it; it always
  // returns 1.
  static int Prepare(void* data, pollfd* fds, int capacity, int* timeoutMs)
  {
    auto* self = static_cast<PipeSource*>(data);
    ++self->prepared;
    *timeoutMs = self->timeoutMs;
    if (capacity >= 1) fds[0] = pollfd{self->fds[0], POLLIN, 0};
    return 1;
  }
  // Dispatch also runs when the wait ends without input, for example on the source's time limit.
  // It reads and posts a quit only when the read end is readable.
  static void Dispatch(void* data, pollfd* fds, int count)
  {
    auto* self = static_cast<PipeSource*>(data);
    ++self->dispatched;
    if (count == 1 && (fds[0].revents & POLLIN)) {
      char buffer[64];
      ssize_t n = read(self->fds[0], buffer, sizeof buffer);
      if (n > 0) self->received.append(buffer, static_cast<size_t>(n));
      ::PostQuitMessage(0);
    }
  }
};

TEST(WaitSource, ADescriptorOfTheSourceWakesTheMessageWaitAndIsDispatchedOnThisThread)
{
  PipeSource pipeSource;
  ASSERT_EQ(pipe(pipeSource.fds), 0);
  ASSERT_TRUE(W32AddWaitSource(&pipeSource.source));
  EXPECT_TRUE(W32AddWaitSource(&pipeSource.source));  // once only
  // The write comes 50 ms later, so GetMessageW must block in the wait until the descriptor
  // becomes readable.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)!write(pipeSource.fds[1], "bus", 3);
  });
  MSG msg;
  EXPECT_EQ(::GetMessageW(&msg, nullptr, 0, 0), 0);  // the source's dispatch posted the quit
  writer.join();
  EXPECT_EQ(pipeSource.received, "bus");
  EXPECT_GE(pipeSource.prepared, 1);

  // A source's time limit wakes the wait too: its own timers are due then.
  pipeSource.timeoutMs = 10;
  const int before = pipeSource.dispatched;
  // With a 10 ms limit inside a 100 ms wait, the source's time limit expires about ten times; the
  // test only requires three dispatches, which leaves room for scheduling delays.
  EXPECT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
  EXPECT_GE(pipeSource.dispatched - before, 3);

  W32RemoveWaitSource(&pipeSource.source);
  // After removal the wait no longer calls Prepare, so the count stays the same through a 20 ms
  // wait.
  const int after = pipeSource.prepared;
  ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  EXPECT_EQ(pipeSource.prepared, after);
  close(pipeSource.fds[0]);
  close(pipeSource.fds[1]);

  // The module of a screen reader bridge finds the hooks by name.
  HMODULE user = ::GetModuleHandleW(L"user32.dll");
  EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(user, "W32AddWaitSource")), reinterpret_cast<void*>(&W32AddWaitSource));
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(KeyboardCues, AChangeAskedOfAChildReachesTheWholeTree)
{
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"CuesTest";
  ::RegisterClassW(&wc);
  HWND top = ::CreateWindowExW(0, L"CuesTest", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = ::CreateWindowExW(0, L"CuesTest", L"", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  // A new top-level window starts with both focus rectangles and accelerator underlines hidden.
  EXPECT_EQ(::SendMessageW(top, WM_QUERYUISTATE, 0, 0), UISF_HIDEFOCUS | UISF_HIDEACCEL);
  ::SendMessageW(child, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  EXPECT_EQ(::SendMessageW(top, WM_QUERYUISTATE, 0, 0), UISF_HIDEACCEL);
  EXPECT_EQ(::SendMessageW(child, WM_QUERYUISTATE, 0, 0), UISF_HIDEACCEL);
  ::SendMessageW(top, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  EXPECT_EQ(::SendMessageW(child, WM_QUERYUISTATE, 0, 0), UISF_HIDEFOCUS | UISF_HIDEACCEL);
  ::DestroyWindow(top);
}

TEST(ScreenReader, NobodyReadsTheHeadlessDisplayAndTheBusAnswerIsReadPerProperty)
{
  w32::SetScreenReader(true, false);
  BOOL on = TRUE;
  // on starts as TRUE, so FALSE afterwards shows that the call wrote it: on the headless driver it
  // reports no screen reader even after SetScreenReader(true, false).
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0));
  EXPECT_FALSE(on);
  w32::SetScreenReader(false, false);

  // The template imitates a text dump of one dictionary entry, and reply joins two of them into
  // one array.
  const std::string entry = "      dict entry(\n         string \"%s\"\n         variant             boolean %s\n      )\n";
  auto reply = [&](const char* first, const char* firstValue, const char* second, const char* secondValue) {
    char buffer[512];
    std::string text = "method return time=1 sender=:1.0\n   array [\n";
    snprintf(buffer, sizeof buffer, entry.c_str(), first, firstValue);
    text += buffer;
    snprintf(buffer, sizeof buffer, entry.c_str(), second, secondValue);
    return text + buffer + "   ]\n";
  };
  // Either property being true turns the reader on. A "true" that belongs to a different key does
  // not count, and an empty answer or an error answer means off even when it contains the words
  // "IsEnabled true".
  struct Case {
    std::string reply;
    bool on;
  } cases[] = {
      {reply("IsEnabled", "true", "ScreenReaderEnabled", "false"), true},
      {reply("IsEnabled", "false", "ScreenReaderEnabled", "true"), true},
      {reply("IsEnabled", "false", "ScreenReaderEnabled", "false"), false},
      // A value that belongs to the next entry is not this property's.
      {reply("ScreenReaderEnabled", "false", "Other", "true"), false},
      {"", false},
      {"Error org.freedesktop.DBus.Error.ServiceUnknown: IsEnabled true", false},
  };
  for (const Case& c : cases) EXPECT_EQ(w32::StatusSaysOn(c.reply), c.on) << c.reply;
}

}  // namespace
