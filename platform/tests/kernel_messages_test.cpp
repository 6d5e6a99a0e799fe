// Registered window messages and broadcasts between the processes of one root.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/win32.h"

namespace {

// Fixture with no members of its own: each test gets its own root from KernelTest.
class WindowMessages : public KernelTest {};

TEST_F(WindowMessages, ANameHasOneNumberInEveryProcessOfTheRoot)
{
  UINT first = RegisterWindowMessageW(L"Brixel Velmora");
  // Registered numbers fall in the range 0xC000 to 0xFFFF.
  EXPECT_GE(first, 0xC000u);
  EXPECT_LE(first, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(L"brixel VELMORA"), first);  // case is ignored
  UINT other = RegisterWindowMessageW(L"\x5B89\x88C5\nline");
  EXPECT_NE(other, first);
  EXPECT_EQ(RegisterWindowMessageW(L"\x5B89\x88C5\nline"), other);
  // Empty and null names register nothing and return 0.
  EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
  EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);

  // The helper registers the name in a second process of the same root and prints its number. That
  // number must match this process's number despite the different case.
  HelperProcess helper({"message", "BRIXEL velmora"});
  EXPECT_EQ(helper.ReadLine(), std::to_string(first));
  EXPECT_EQ(helper.Wait(), 0);
  // In the other direction, a name first registered by another process must get the same number
  // here.
  HelperProcess fresh({"message", "Another name"});
  UINT third = static_cast<UINT>(std::stoul(fresh.ReadLine()));
  fresh.Wait();
  EXPECT_EQ(RegisterWindowMessageW(L"another NAME"), third);
  EXPECT_NE(third, other);
}

// Process-wide collector for broadcasts. Receive is the callback given to the layer; it appends
// "message wParam lParam" under the lock and wakes waiters.
struct Inbox {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> messages;

  static Inbox& Get()
  {
    static Inbox inbox;
    return inbox;
  }
  static void Receive(UINT message, WPARAM wParam, LPARAM lParam)
  {
    Inbox& inbox = Get();
    std::lock_guard<std::mutex> guard(inbox.lock);
    inbox.messages.push_back(std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    inbox.changed.notify_all();
  }
  // Waits (with a generous deadline) for `count` messages.
  std::vector<std::string> WaitFor(size_t count)
  {
    std::unique_lock<std::mutex> guard(lock);
    // When the deadline passes, the call returns whatever has arrived, so a missing message shows
    // up as a mismatch in the caller rather than as a hang.
    changed.wait_for(guard, std::chrono::seconds(10), [&] { return messages.size() >= count; });
    return messages;
  }
};

class Broadcasts : public KernelTest {
 protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    // The inbox is cleared before the receiver is set, so messages from an earlier test cannot
    // show up.
    Inbox::Get().messages.clear();
    w32::SetBroadcastReceiver(Inbox::Receive);
  }
  void TearDown() override
  {
    w32::SetBroadcastReceiver(nullptr);
    KernelTest::TearDown();
  }
};

TEST_F(Broadcasts, ReachEveryProcessOfTheRootIncludingTheSender)
{
  HelperProcess listener({"listen", "1"});
  // Waiting for the helper's "listening" line ensures it is ready before the broadcast goes out.
  ASSERT_EQ(listener.ReadLine(), "listening");
  UINT message = RegisterWindowMessageW(L"Brixel Velmora");
  DWORD recipients = BSM_APPLICATIONS;
  EXPECT_GT(BroadcastSystemMessageW(BSF_NOHANG, &recipients, message, 0, 0), 0);
  std::string expected = std::to_string(message) + " 0 0";
  EXPECT_EQ(listener.ReadLine(), expected);
  EXPECT_EQ(listener.Wait(), 0);
  EXPECT_EQ(Inbox::Get().WaitFor(1), std::vector<std::string>{expected});
}

TEST_F(Broadcasts, ASecondInstanceReachesTheFirst)
{
  HelperProcess second({"broadcast", "49200", "7", "-3"});
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(Inbox::Get().WaitFor(1), std::vector<std::string>{"49200 7 -3"});
}

TEST_F(Broadcasts, TheSenderCanLeaveItselfOutAndOtherRootsHearNothing)
{
  DWORD recipients = BSM_APPLICATIONS;
  // BSF_IGNORECURRENTTASK keeps this process out, so 0xC001 must never reach the inbox.
  EXPECT_GT(BroadcastSystemMessageW(BSF_IGNORECURRENTTASK, &recipients, 0xC001, 1, 1), 0);
  // A process of another root broadcasts too; then one message this process must hear.
  std::string other = root() + "/other-root";
  ASSERT_TRUE(CreateDirectoryW(L"C:\\other-root", nullptr));
  // The helper inherits the environment, so switching W32_ROOT makes it a process of the other
  // root. W32_ROOT is set back before this process broadcasts again.
  setenv("W32_ROOT", other.c_str(), 1);
  {
    HelperProcess elsewhere({"broadcast", "49300", "0", "0"});
    EXPECT_EQ(elsewhere.Wait(), 0);
  }
  setenv("W32_ROOT", root().c_str(), 1);
  EXPECT_GT(BroadcastSystemMessageW(0, &recipients, 0xC002, 2, 2), 0);
  // Exactly one entry, 0xC002, proves that neither 0xC001 nor the other root's 49300 arrived.
  EXPECT_EQ(Inbox::Get().WaitFor(1), std::vector<std::string>{std::to_string(0xC002) + " 2 2"});

  DWORD drivers = BSM_NETDRIVER;
  // BSM_NETDRIVER as the recipient is refused with -1.
  EXPECT_EQ(BroadcastSystemMessageW(0, &drivers, 0xC002, 0, 0), -1);
}

}  // namespace
