// The worker's calls reach the window on the UI thread, in order, and stop with the window.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/InstallerWindowBridge.h"

using namespace Velmora;

namespace {

// Records each call with the thread it ran on.
class RecordingWindow : public IInstallerWindow {
public:
  void ShowProgress(int percent) override { Note(L"progress " + std::to_wstring(percent)); }
  bool ReadInstallDirText(SkinUI::CUIString& text) override
  {
    Note(L"read");
    text = L"C:\\Apps";
    return true;
  }
  void SwitchPage(LPCWSTR hide, LPCWSTR show) override { Note(std::wstring(hide) + L">" + show); }

  std::vector<std::wstring> calls;
  std::vector<std::thread::id> threads;

private:
  void Note(const std::wstring& call)
  {
    calls.push_back(call);
    threads.push_back(std::this_thread::get_id());
  }
};

void PumpUntil(const std::atomic<bool>& done)
{
  MSG msg;
  while (!done.load()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
  }
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&msg);
}

}  // namespace

TEST(InstallerWindowBridge, CallsRunOnTheUiThreadInOrder)
{
  RecordingWindow window;
  CInstallerWindowBridge bridge(&window);
  std::atomic<bool> done{false};
  SkinUI::CUIString folder;
  bool found = false;
  std::thread worker([&] {
    bridge.ShowProgress(10);
    bridge.ShowProgress(40);
    found = bridge.ReadInstallDirText(folder);
    bridge.ShowProgress(90);
    bridge.SwitchPage(L"page_install", L"page_finished");
    done = true;
  });
  PumpUntil(done);
  worker.join();

  EXPECT_TRUE(found);
  EXPECT_EQ(folder, L"C:\\Apps");
  EXPECT_EQ(window.calls, (std::vector<std::wstring>{L"progress 10", L"progress 40", L"read", L"progress 90",
                                                     L"page_install>page_finished"}));
  for (std::thread::id id : window.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(InstallerWindowBridge, NothingReachesAWindowThatIsGone)
{
  RecordingWindow window;
  auto bridge = std::make_unique<CInstallerWindowBridge>(&window);
  bridge->ShowProgress(5);
  bridge->SwitchPage(L"page_install", L"page_fail");
  CInstallerWindowBridge* stale = bridge.get();
  bridge.reset();  // queued calls are dropped with the window
  std::atomic<bool> done{true};
  PumpUntil(done);
  EXPECT_TRUE(window.calls.empty());
  (void)stale;
}

TEST(InstallerWindowBridge, AReadPendingWhenTheWindowGoesIsAnsweredNoField)
{
  RecordingWindow window;
  auto bridge = std::make_unique<CInstallerWindowBridge>(&window);
  std::atomic<bool> asked{false};
  std::atomic<int> found{-1};
  std::thread worker([&] {
    SkinUI::CUIString text;
    asked = true;
    found = bridge->ReadInstallDirText(text) ? 1 : 0;
  });
  while (!asked.load())
    std::this_thread::yield();
  Sleep(50);         // the read is queued, and the UI thread does not pump
  EXPECT_FALSE(bridge->IsClosed());
  bridge->Close();   // as the window closes before the worker is waited for
  worker.join();
  EXPECT_EQ(found.load(), 0);
  EXPECT_TRUE(bridge->IsClosed());  // which tells the worker that "no field" means the end
  EXPECT_TRUE(window.calls.empty());
}
