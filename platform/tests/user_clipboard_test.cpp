// The process clipboard and the global memory blocks it hands over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "user_test_util.h"

namespace {

// Copies a NUL-terminated wide string into a new movable block and returns it unlocked, ready for
// SetClipboardData; the size counts the terminator, so L"abc" takes (3 + 1) * sizeof(wchar_t)
// bytes.
HGLOBAL WideBlock(const wchar_t* text)
{
  size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  return block;
}

TEST(Clipboard, TextGoesInOnceAndComesOutInBothTextFormats)
{
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL block = WideBlock(L"安装 Velmora");
  // On success SetClipboardData returns the handle it was given, and the block then belongs to the
  // clipboard, which is why the test never frees it.
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  // Availability and the format count are checked after closing, so they do not need the clipboard
  // open.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // Three formats are reported although only one was placed.
  EXPECT_EQ(CountClipboardFormats(), 3);

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  // The handle comes back as the same block, not a copy.
  EXPECT_EQ(wide, block) << "the block the clipboard took over";
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(wide)), L"安装 Velmora");
  GlobalUnlock(wide);
  // CF_TEXT was never set; it is produced from the wide text the first time it is asked for.
  HANDLE utf8 = GetClipboardData(CF_TEXT);
  ASSERT_NE(utf8, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(utf8)), "\xE5\xAE\x89\xE8\xA3\x85 Velmora");
  GlobalUnlock(utf8);
  // A second request returns the same handle, so the conversion is done once and kept.
  EXPECT_EQ(GetClipboardData(CF_TEXT), utf8) << "made once, then kept";
  // Text set in the other format replaces both.
  HGLOBAL narrow = GlobalAlloc(GMEM_FIXED, 4);
  // A GMEM_FIXED handle is itself the address, so it is written without GlobalLock; 4 bytes hold
  // "abc" and its NUL.
  std::memcpy(narrow, "abc", 4);
  SetClipboardData(CF_TEXT, narrow);
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT))), L"abc");
  EXPECT_TRUE(CloseClipboard());
  // GlobalSize gives 0 for an address the layer did not allocate (see the stack variable below),
  // so 0 here shows the old block is gone.
  EXPECT_EQ(GlobalSize(block), 0u) << "the replaced block was freed";
}

TEST(Clipboard, OneThreadAtATimeAndOnlyWhileOpen)
{
  // Before OpenClipboard, reads fail with ERROR_CLIPBOARD_NOT_OPEN, and emptying or closing fail
  // too.
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL otherThread = TRUE;
  // The clipboard belongs to the thread that opened it, so a second thread is refused; join()
  // finishes the thread before otherThread is read.
  std::thread([&] { otherThread = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(otherThread);
  // Data must be a block of the layer's own; null (delayed rendering) is not supported.
  int local = 0;
  // A stack address is not a global block and is rejected.
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, &local), nullptr);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
  // An unregistered format yields null.
  EXPECT_EQ(GetClipboardData(0x1234), nullptr);
  EXPECT_TRUE(CloseClipboard());
  // Once this thread has closed it, another can open it; && calls CloseClipboard only if the open
  // succeeded.
  std::thread([&] { otherThread = OpenClipboard(nullptr) && CloseClipboard(); }).join();
  EXPECT_TRUE(otherThread);
}

TEST(GlobalMemory, BlocksAreCheckedLockedAndFreedOnce)
{
  // GHND is a movable, zero-filled block.
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[15], 0) << "GMEM_ZEROINIT";
  // FALSE here means the lock count went back to zero, not failure.
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GlobalFree(block), nullptr);
  // A failed free returns the handle instead of null.
  EXPECT_EQ(GlobalFree(block), block) << "a second free is refused";
  EXPECT_EQ(GlobalLock(block), nullptr);
  int local = 0;
  EXPECT_EQ(GlobalSize(&local), 0u);
  // A zero-byte request still returns a usable handle.
  EXPECT_NE(GlobalAlloc(GMEM_FIXED, 0), nullptr);
}

}  // namespace
