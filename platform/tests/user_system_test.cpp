// What the window manager offers to programs through the system side of the layer: its entries
// found by name, and window messages broadcast to every process of the root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win32.h"
#include "user_test_util.h"

using namespace testutil;

TEST(UserBuiltins, EntriesAreFoundByName)
{
  struct Case {
    const wchar_t* module;
    const char* name;
    void* expected;
  } cases[] = {
      {L"User32", "UpdateLayeredWindow", reinterpret_cast<void*>(&UpdateLayeredWindow)},
      {L"user32.dll", "SetLayeredWindowAttributes", reinterpret_cast<void*>(&SetLayeredWindowAttributes)},
      {L"msimg32", "AlphaBlend", reinterpret_cast<void*>(&AlphaBlend)},
      {L"MSIMG32.DLL", "GradientFill", reinterpret_cast<void*>(&GradientFill)},
  };
  for (const Case& c : cases) {
    HMODULE module = LoadLibraryW(c.module);
    ASSERT_NE(module, nullptr) << c.name;
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, c.name)), c.expected) << c.name;
    FreeLibrary(module);
  }
}

TEST(UserBroadcast, RegisteredMessagesReachTheTopLevelWindows)
{
  char pattern[] = "/tmp/w32-broadcast-XXXXXX";
  std::string root = mkdtemp(pattern);
  setenv("W32_ROOT", root.c_str(), 1);
  Reset();
  HWND hwnd = Make(WS_POPUP, RECT{0, 0, 50, 50});
  UINT message = RegisterWindowMessageW(L"Brixel Velmora");
  ASSERT_GE(message, 0xC000u);
  DWORD recipients = BSM_APPLICATIONS;
  EXPECT_GT(BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, message, 7, 9), 0);
  // Delivery is asynchronous: wait for the posted message.
  for (int i = 0; i < 200 && MessagesOf(hwnd, {message}).empty(); ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  auto received = Find(message);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].hwnd, hwnd);
  EXPECT_EQ(received[0].wParam, 7u);
  Reset();
  unsetenv("W32_ROOT");
  std::filesystem::remove_all(root);
}
