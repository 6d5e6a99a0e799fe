// The W32_DUMP_PNG debugging aid of the headless driver; its own program, because the driver reads
// the variable when it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

// The static runs once, from g_folder's initializer before main, so both variables are set before
// the headless driver starts and reads them; the folder name includes the current thread id.
std::filesystem::path DumpFolder()
{
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("w32-dump-" + std::to_string(w32::CurrentThreadId()));
    std::filesystem::create_directories(path);
    setenv("W32_DISPLAY", "headless", 1);
    setenv("W32_DUMP_PNG", path.c_str(), 1);
    return path;
  }();
  return folder;
}

const std::filesystem::path g_folder = DumpFolder();

TEST(DumpPng, RepaintedWindowsAreWrittenWhenTheLoopIdles)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 12, 8});
  HDC dc = GetDC(hwnd);
  RECT r{0, 0, 12, 8};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(hwnd, dc);
  Pump();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(g_folder))
    files += entry.path().extension() == ".png" && std::filesystem::file_size(entry.path()) > 8;
  // One repainted window gives exactly one file.
  EXPECT_EQ(files, 1);
  DestroyWindow(hwnd);
  std::filesystem::remove_all(g_folder);
}

}  // namespace
