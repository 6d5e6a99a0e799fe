// Windows paths over the host, files, folders and the program's own path.
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

// Fixture with no members of its own: KernelTest::SetUp gives each path test a fresh temporary
// root and starts it on C:\.
class PathMapping : public KernelTest {};

TEST_F(PathMapping, WindowsPathsMapToTheRootAndTheHost)
{
  ASSERT_TRUE(CreateDirectoryW(L"C:\\work", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\work"));
  // Each case pairs a Windows spelling with its expected host path. C: maps under the per-test
  // root and Z: maps onto the host tree unchanged. Dot segments are folded so ".." never climbs
  // above the drive root: C:\a\..\..\b\.\c ends at root/b/c.
  struct Case {
    const wchar_t* windows;
    std::string host;  // "@" stands for the root folder
  } cases[] = {
      {L"C:\\a\\b.txt", "@/a/b.txt"},
      {L"c:/a/b.txt", "@/a/b.txt"},
      {L"C:\\", "@"},
      {L"C:\\a\\..\\..\\b\\.\\c", "@/b/c"},
      {L"C:\\a\\\\b\\", "@/a/b"},
      {L"sub\\file.ini", "@/work/sub/file.ini"},
      {L"..\\up", "@/up"},
      {L"\\rooted", "@/rooted"},
      {L"C:rel", "@/work/rel"},
      {L"Z:\\tmp\\x", "/tmp/x"},
      {L"z:/", "/"},
      {L"\\\\?\\C:\\long", "@/long"},
      {L"C:\\\x5B89\x88C5\\\x6587\x4EF6.txt", "@/\xE5\xAE\x89\xE8\xA3\x85/\xE6\x96\x87\xE4\xBB\xB6.txt"},
  };
  for (const Case& c : cases) {
    std::string host;
    ASSERT_TRUE(w32::ToHostPath(c.windows, &host)) << c.windows;
    // Expands the "@" marker into the per-test root. For example, "@/a/b.txt" with root
    // /tmp/w32root-abc123 gives /tmp/w32root-abc123/a/b.txt; Z: cases are compared as written.
    std::string expected = c.host[0] == '@' ? root() + c.host.substr(1) : c.host;
    EXPECT_EQ(host, expected) << c.windows;
  }
}

TEST_F(PathMapping, UnknownDrivesSharesAndEmptyPathsAreRefused)
{
  struct Case {
    const wchar_t* windows;
    DWORD error;
  } cases[] = {
      {L"D:\\data", ERROR_PATH_NOT_FOUND},
      {L"", ERROR_PATH_NOT_FOUND},
      {L"\\\\server\\share\\x", ERROR_BAD_NETPATH},
  };
  for (const Case& c : cases) {
    std::string host;
    // Clearing the last error first proves that the refusal itself sets the expected code, rather
    // than a value left from an earlier call.
    SetLastError(0);
    EXPECT_FALSE(w32::ToHostPath(c.windows, &host)) << c.windows;
    EXPECT_EQ(GetLastError(), c.error) << c.windows;
    // The same refused paths must also fail through an ordinary file API, not only through the
    // mapping function.
    EXPECT_EQ(GetFileAttributesW(c.windows), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(PathMapping, HostPathsComeBackOnDriveZ)
{
  // Host paths come back by prefixing Z: and turning each slash into a backslash. The host root
  // "/" becomes "Z:\" with its separator kept.
  EXPECT_EQ(w32::FromHostPath("/"), L"Z:\\");
  EXPECT_EQ(w32::FromHostPath("/tmp/\xE5\xAE\x89\xE8\xA3\x85"), L"Z:\\tmp\\\x5B89\x88C5");

  wchar_t module[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  char exe[4096];
  // readlink adds no terminator, so the returned length n bounds the string built from the buffer
  // below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  // The module name must equal the host executable path from /proc/self/exe seen through drive Z:,
  // character for character.
  EXPECT_EQ(std::wstring(module, length), w32::FromHostPath(std::string(exe, static_cast<size_t>(n))));
  EXPECT_EQ(GetFileAttributesW(module) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  // A buffer that is too small is filled, terminated, and reported as full.
  wchar_t small[4];
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // With four slots, three characters and the terminator fit, which is exactly the "Z:\" prefix of
  // the module path.
  EXPECT_EQ(std::wstring(small), L"Z:\\");
}

TEST_F(PathMapping, CurrentDirectoryFollowsChineseFolders)
{
  const wchar_t* folder = L"C:\\\x7528\x6237\\\x684C\x9762";  // C:\用户\桌面
  // The narrow call gets the UTF-8 bytes of the same folder, with a trailing backslash so both
  // levels are created as folders. The wide SetCurrentDirectoryW below must then find them.
  ASSERT_TRUE(MakeSureDirectoryPathExists("C:\\\xE7\x94\xA8\xE6\x88\xB7\\\xE6\xA1\x8C\xE9\x9D\xA2\\"));
  ASSERT_TRUE(SetCurrentDirectoryW(folder));
  wchar_t current[MAX_PATH];
  // On success the return is the length without the terminator.
  ASSERT_EQ(GetCurrentDirectoryW(MAX_PATH, current), wcslen(folder));
  EXPECT_STREQ(current, folder);
  // Two slots are too few, so the call returns the size needed including the terminator, one more
  // than the length above.
  EXPECT_EQ(GetCurrentDirectoryW(2, current), wcslen(folder) + 1);

  // Relative names now land in the Chinese folder, on the host as well.
  HANDLE file = CreateFileW(L"note.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(HostExists(Host("\xE7\x94\xA8\xE6\x88\xB7/\xE6\xA1\x8C\xE9\x9D\xA2/note.txt")));

  // A missing folder reports ERROR_FILE_NOT_FOUND, while an existing file reports ERROR_DIRECTORY,
  // so callers can tell the two failures apart.
  EXPECT_FALSE(SetCurrentDirectoryW(L"C:\\missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetCurrentDirectoryW(L"note.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

class Files : public KernelTest {};

TEST_F(Files, WriteReadSeekAndSize)
{
  const wchar_t* name = L"C:\\data\\\x6587\x4EF6.bin";
  ASSERT_TRUE(CreateDirectoryW(L"C:\\data", nullptr));
  // CREATE_NEW succeeds only because the name is new in this fresh root. FILE_SHARE_READ leaves
  // other readers allowed while this handle writes.
  HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  // high starts at 7 so the check below proves GetFileSize writes the upper half even when it is
  // zero.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 11u);
  EXPECT_EQ(high, 0u);

  EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[16] = {};
  DWORD read = 0;
  // From offset 6 in the 11-byte file, only the 5 bytes of "world" are left, though the buffer
  // holds 16.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "world");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));  // the end is not an error
  EXPECT_EQ(read, 0u);
  // FILE_END with -5 lands at 11 - 5 = 6. From 6, a move of -100 would go below zero and is
  // refused.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(file, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 6u);  // unchanged by the failure
  EXPECT_TRUE(CloseHandle(file));

  // After the handle is closed, the bytes are on the host under the mapped name.
  EXPECT_EQ(ReadHostFile(Host("data/\xE6\x96\x87\xE4\xBB\xB6.bin")), "hello world");
}

TEST_F(Files, CreationModesAndTheirErrors)
{
  const wchar_t* name = L"C:\\f.txt";
  struct Step {
    DWORD disposition;
    bool opens;
    DWORD error;
  } steps[] = {
      {OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {OPEN_ALWAYS, true, ERROR_SUCCESS},  // created
      {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {CREATE_NEW, false, ERROR_FILE_EXISTS},
      {OPEN_EXISTING, true, ERROR_SUCCESS},
      {TRUNCATE_EXISTING, true, ERROR_SUCCESS},
  };
  // The steps share one file name and run in order, so each sees what the earlier ones left. The
  // first two find nothing, the first OPEN_ALWAYS creates the file, and every later step finds it
  // existing.
  for (const Step& s : steps) {
    // Seeding an odd value shows that successful opens also set the last error, to ERROR_SUCCESS
    // or ERROR_ALREADY_EXISTS, instead of leaving it untouched.
    SetLastError(12345);
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, s.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, s.opens) << s.disposition;
    EXPECT_EQ(GetLastError(), s.error) << s.disposition;
    if (file != INVALID_HANDLE_VALUE)
      CloseHandle(file);
  }

  // A missing parent folder gives ERROR_PATH_NOT_FOUND even with CREATE_ALWAYS, not
  // ERROR_FILE_NOT_FOUND.
  HANDLE missingFolder = CreateFileW(L"C:\\no\\such\\f.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(missingFolder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // A folder opens only for its attributes, and never for writing.
  HANDLE folder = CreateFileW(L"C:\\", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(folder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // FILE_FLAG_BACKUP_SEMANTICS is what turns the same refused open into a valid folder handle.
  folder = CreateFileW(L"C:\\", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  EXPECT_NE(folder, INVALID_HANDLE_VALUE);
  CloseHandle(folder);
}

TEST_F(Files, AttributesFoldersAndDeletion)
{
  // A missing last component reports file not found, while a missing folder earlier in the path
  // reports path not found.
  EXPECT_EQ(GetFileAttributesW(L"C:\\Brixel"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(L"C:\\Brixel\\x\\y"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // CreateDirectoryW makes a single level, so a child of a missing folder fails.
  EXPECT_FALSE(CreateDirectoryW(L"C:\\Brixel\\Velmora", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(CreateDirectoryW(L"C:\\Brixel", nullptr));
  EXPECT_FALSE(CreateDirectoryW(L"C:\\Brixel", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // A newly made folder carries the directory attribute and no other bit.
  EXPECT_EQ(GetFileAttributesW(L"C:\\Brixel"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

  // The file is created straight on the host to show that host-made entries are visible through
  // the Windows side.
  WriteHostFile(Host("Brixel/a.txt"), "x");
  EXPECT_EQ(GetFileAttributesW(L"C:\\Brixel\\a.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // A folder with content cannot be removed, and DeleteFileW refuses a folder.
  EXPECT_FALSE(RemoveDirectoryW(L"C:\\Brixel"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(DeleteFileW(L"C:\\Brixel"));
  EXPECT_TRUE(DeleteFileW(L"C:\\Brixel\\a.txt"));
  EXPECT_FALSE(DeleteFileW(L"C:\\Brixel\\a.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemoveDirectoryW(L"C:\\Brixel"));
}

TEST_F(Files, MakeSureDirectoryPathExistsCreatesEveryFolderLevel)
{
  struct Case {
    const char* path;
    const char* folder;     // must exist afterwards
    const char* notFolder;  // must not exist afterwards
  } cases[] = {
      {"C:\\Brixel\\Velmora\\", "Brixel/Velmora", nullptr},
      {"C:\\one\\two\\file.ini", "one/two", "one/two/file.ini"},
      {"c:/slash/levels/", "slash/levels", nullptr},
      {"C:\\\xE5\xAE\x89\xE8\xA3\x85\\\xE7\x9B\xAE\xE5\xBD\x95\\", "\xE5\xAE\x89\xE8\xA3\x85/\xE7\x9B\xAE\xE5\xBD\x95", nullptr},
  };
  // Each path is created level by level. A name after the last separator counts as a file and is
  // not created, as with file.ini under C:\one\two.
  for (const Case& c : cases) {
    EXPECT_TRUE(MakeSureDirectoryPathExists(c.path)) << c.path;
    EXPECT_TRUE(HostIsDirectory(Host(c.folder))) << c.path;
    if (c.notFolder) {
      EXPECT_FALSE(HostExists(Host(c.notFolder))) << c.path;
    }
  }
  // Twice is fine; a file in the way is not.
  EXPECT_TRUE(MakeSureDirectoryPathExists("C:\\Brixel\\Velmora\\"));
  WriteHostFile(Host("blocker"), "x");
  // A regular file standing where a folder level belongs makes the call fail.
  EXPECT_FALSE(MakeSureDirectoryPathExists("C:\\blocker\\sub\\"));
  // A null path is refused rather than treated as an empty one.
  EXPECT_FALSE(MakeSureDirectoryPathExists(nullptr));
}

TEST_F(Files, StreamsOpenByWindowsPath)
{
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Brixel", nullptr));
  FILE* out = _wfopen(L"C:\\Brixel\\velmora_online.exe", L"wb");
  ASSERT_NE(out, nullptr);
  fputs("package", out);
  fclose(out);
  // A lower-case drive letter and forward slashes reach the same file that was written above.
  FILE* in = _wfopen(L"c:/Brixel/velmora_online.exe", L"rb");
  ASSERT_NE(in, nullptr);
  char buffer[16] = {};
  EXPECT_EQ(fread(buffer, 1, sizeof buffer, in), 7u);
  fclose(in);
  EXPECT_STREQ(buffer, "package");
  // A missing folder and an unmapped drive both make _wfopen return null.
  EXPECT_EQ(_wfopen(L"C:\\missing\\x", L"rb"), nullptr);
  EXPECT_EQ(_wfopen(L"Q:\\x", L"wb"), nullptr);
}

TEST_F(Files, ClosedAndMadeUpHandlesAreRefused)
{
  HANDLE file = CreateFileW(L"C:\\h.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  // The handles are a closed handle, an arbitrary number, null, and the address of a stack
  // variable. None of them may be taken as a live object.
  HANDLE bogus[] = {file, reinterpret_cast<HANDLE>(0x12345), nullptr, reinterpret_cast<HANDLE>(&file)};
  for (HANDLE h : bogus) {
    char byte = 0;
    // count starts at 99 so the check below shows a failed write still sets it to zero.
    DWORD count = 99;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(h, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(ReadFile(h, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    // Closing an already closed or invalid handle fails with the same error as the other calls.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST_F(Files, MoveTruncateAndFlush)
{
  HANDLE file = CreateFileW(L"C:\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, nullptr, nullptr));
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  // SetEndOfFile cuts the file at the pointer, so the 10 written bytes become the 4 of "0123".
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_TRUE(FlushFileBuffers(file));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 4);
  CloseHandle(file);

  WriteHostFile(Host("b.txt"), "old");
  // Without MOVEFILE_REPLACE_EXISTING, an existing target blocks the move.
  EXPECT_FALSE(MoveFileExW(L"C:\\a.txt", L"C:\\b.txt", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExW(L"C:\\a.txt", L"C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadHostFile(Host("b.txt")), "0123");
  // After the replacing move, the source name no longer exists.
  EXPECT_EQ(GetFileAttributesW(L"C:\\a.txt"), INVALID_FILE_ATTRIBUTES);
}

class Folders : public KernelTest {};

TEST_F(Folders, SystemAndDesktopFoldersExistInsideTheRoot)
{
  wchar_t system[MAX_PATH];
  // The return is the length without the terminator: C:\windows\system32 is 19 characters.
  EXPECT_EQ(GetSystemDirectoryW(system, MAX_PATH), 19u);
  EXPECT_STREQ(system, L"C:\\windows\\system32");
  EXPECT_TRUE(HostIsDirectory(Host("windows/system32")));
  // Five slots are too few for the 19 characters, so the call returns 19 + 1 = 20.
  wchar_t tiny[5];
  EXPECT_EQ(GetSystemDirectoryW(tiny, 5), 20u);  // the size needed, with the terminator

  wchar_t desktop[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
  std::wstring text(desktop);
  EXPECT_EQ(text.substr(0, 9), L"C:\\users\\");
  EXPECT_EQ(text.substr(text.size() - 8), L"\\Desktop");
  EXPECT_EQ(GetFileAttributesW(desktop), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // An unknown folder id makes the call fail.
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, desktop, 0x7777, FALSE));

  wchar_t temp[MAX_PATH];
  // The temp path keeps its trailing backslash, which the length of 16 counts.
  EXPECT_EQ(GetTempPathW(MAX_PATH, temp), 16u);
  EXPECT_STREQ(temp, L"C:\\windows\\temp\\");
  EXPECT_TRUE(HostIsDirectory(Host("windows/temp")));
}

}  // namespace
