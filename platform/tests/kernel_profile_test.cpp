// Profile (INI) files.
#include <sys/stat.h>

#include <string>

#include "kernel_fixture.h"
#include "platform/win32.h"

namespace {

// Fixture for the profile tests; each test reads and writes the one path in `file` unless it
// passes another path explicitly.
class ProfileFiles : public KernelTest {
 protected:
  std::wstring Get(const wchar_t* section, const wchar_t* key, const wchar_t* fallback = L"<none>")
  {
    wchar_t buffer[256];
    GetPrivateProfileStringW(section, key, fallback, buffer, 256, file);
    return buffer;
  }
  const wchar_t* file = L"C:\\Brixel\\Velmora\\Configures.ini";
};

// The writes differ only in the letter case of section and key names, so they must land in one
// section and one key; the last write replaces the value but keeps the spelling the key was first
// written with.
TEST_F(ProfileFiles, RoundTripWithCaseInsensitiveNamesAndChineseText)
{
  // The folder has to exist first, because a write into a missing folder fails.
  ASSERT_TRUE(MakeSureDirectoryPathExists("C:\\Brixel\\Velmora\\"));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Platform", L"Platform", L"", file));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Language", L"LanguageType", L"1", file));
  ASSERT_TRUE(WritePrivateProfileStringW(L"LANGUAGE", L"name", L"\x7B80\x4F53\x4E2D\x6587", file));
  ASSERT_TRUE(WritePrivateProfileStringW(L"language", L"LANGUAGETYPE", L"2", file));  // replaces, keeps "LanguageType"

  // An empty stored value reads back as empty, not as the default.
  EXPECT_EQ(Get(L"Platform", L"Platform"), L"");
  EXPECT_EQ(Get(L"language", L"languagetype"), L"2");
  EXPECT_EQ(Get(L"Language", L"Name"), L"\x7B80\x4F53\x4E2D\x6587");
  EXPECT_EQ(Get(L"Language", L"missing"), L"<none>");
  EXPECT_EQ(Get(L"Nowhere", L"x", L"fallback  "), L"fallback");  // trailing blanks of the default go
  // The stored "2" is parsed as a number; for an absent key the default 7 comes back unchanged.
  EXPECT_EQ(GetPrivateProfileIntW(L"Language", L"LanguageType", 7, file), 2u);
  EXPECT_EQ(GetPrivateProfileIntW(L"Language", L"Absent", 7, file), 7u);

  // The expected bytes show sections in first-written order, CRLF line ends, no blanks around '=',
  // and the non-ASCII value stored as the multibyte sequence shown.
  EXPECT_EQ(ReadHostFile(Host("Brixel/Velmora/Configures.ini")),
            "[Platform]\r\nPlatform=\r\n[Language]\r\nLanguageType=2\r\nname=\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87\r\n");
}

// Writing what the file already says leaves it as it is: the same file, not a new copy renamed over
// it (the installer writes its platform entry at every start).
TEST_F(ProfileFiles, AWriteThatChangesNothingLeavesTheFileAlone)
{
  ASSERT_TRUE(MakeSureDirectoryPathExists("C:\\Brixel\\Velmora\\"));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Platform", L"Platform", L"", file));
  struct stat before = {}, after = {};
  ASSERT_EQ(stat(Host("Brixel/Velmora/Configures.ini").c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(L"Platform", L"Platform", L"", file));
  ASSERT_EQ(stat(Host("Brixel/Velmora/Configures.ini").c_str(), &after), 0);
  // An unchanged inode means the file was left in place; a rewrite through a temporary file
  // renamed over it would give a new inode.
  EXPECT_EQ(before.st_ino, after.st_ino);
  // A write that does change the value must still reach the file, so skipping unchanged writes
  // cannot swallow this one.
  ASSERT_TRUE(WritePrivateProfileStringW(L"Platform", L"Platform", L"x", file));
  EXPECT_EQ(Get(L"Platform", L"Platform"), L"x");
}

// The file is written directly on the host with a byte order mark, a comment, blanks around the
// section name, key and value, LF line ends and an empty line.
TEST_F(ProfileFiles, ReadsHandWrittenFilesAndKeepsWhatItDoesNotTouch)
{
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Brixel", nullptr));
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Brixel\\Velmora", nullptr));
  WriteHostFile(Host("Brixel/Velmora/Configures.ini"),
                "\xEF\xBB\xBF; settings\n[ Main ]\n  Count = 0x1F \nQuoted=\"  spaced  \"\nNeg=-5\nText=abc\n\n[Other]\nx=1\n");
  // Names match despite letter case and the blanks around them; the trimmed "0x1F" is read as
  // hexadecimal, giving 31.
  EXPECT_EQ(GetPrivateProfileIntW(L"main", L"count", 0, file), 31u);
  // A negative number comes back as its unsigned bit pattern.
  EXPECT_EQ(GetPrivateProfileIntW(L"main", L"neg", 0, file), static_cast<UINT>(-5));
  EXPECT_EQ(GetPrivateProfileIntW(L"main", L"text", 9, file), 0u);  // present but not a number
  // Surrounding quotes are removed, but the blanks inside them are kept.
  EXPECT_EQ(Get(L"Main", L"Quoted"), L"  spaced  ");

  ASSERT_TRUE(WritePrivateProfileStringW(L"Main", L"New", L"v", file));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Main", L"Text", nullptr, file));  // deletes the key
  ASSERT_TRUE(WritePrivateProfileStringW(L"Other", nullptr, nullptr, file));  // deletes the section
  // Untouched lines keep their spelling, blanks and the comment; the byte order mark is dropped
  // and line ends become CRLF; the new key follows Neg, and both the deleted key and the whole
  // [Other] section, with the blank line before it, are gone.
  EXPECT_EQ(ReadHostFile(Host("Brixel/Velmora/Configures.ini")),
            "; settings\r\n[ Main ]\r\n  Count = 0x1F \r\nQuoted=\"  spaced  \"\r\nNeg=-5\r\nNew=v\r\n");
}

// A null section lists the section names and a null key lists one section's keys; each name ends
// in a NUL and the list ends in one more NUL.
TEST_F(ProfileFiles, ListsSectionsAndKeysAsDoubleTerminatedLists)
{
  ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"k1", L"1", L"C:\\list.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"k2", L"2", L"C:\\list.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(L"B", L"k3", L"3", L"C:\\list.ini"));
  wchar_t buffer[32];
  // n leaves out the final NUL, so n + 1 takes it in: for "A\0B\0" n is 4.
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, 32, L"C:\\list.ini");
  EXPECT_EQ(std::wstring(buffer, n + 1), std::wstring(L"A\0B\0", 5));
  // Section "a" finds "A", since the lookup ignores case.
  n = GetPrivateProfileStringW(L"a", nullptr, L"", buffer, 32, L"C:\\list.ini");
  EXPECT_EQ(std::wstring(buffer, n + 1), std::wstring(L"k1\0k2\0", 7));
  // Cut lists return size - 2, cut values size - 1.
  EXPECT_EQ(GetPrivateProfileStringW(L"A", nullptr, L"", buffer, 4, L"C:\\list.ini"), 2u);
  // A buffer of 1 character holds only the terminator, so the result is 1 - 1 = 0.
  EXPECT_EQ(GetPrivateProfileStringW(L"B", L"k3", L"", buffer, 1, L"C:\\list.ini"), 0u);
  ASSERT_TRUE(WritePrivateProfileStringW(L"B", L"long", L"abcdef", L"C:\\list.ini"));
  // "abcdef" in 4 characters keeps "abc" and a NUL, and the result is 4 - 1 = 3.
  EXPECT_EQ(GetPrivateProfileStringW(L"B", L"long", L"", buffer, 4, L"C:\\list.ini"), 3u);
  EXPECT_STREQ(buffer, L"abc");
}

// Line breaks in any part, '=' in a key, or ']' in a section name would make the file parse back
// differently, so each such write must fail with ERROR_INVALID_PARAMETER.
TEST_F(ProfileFiles, TextThatWouldNotReadBackIsRefused)
{
  ASSERT_TRUE(WritePrivateProfileStringW(L"Main", L"Key", L"kept", L"C:\\safe.ini"));
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  } cases[] = {
      {L"Main", L"Key", L"x\n[Evil]\nKey=injected"},
      {L"Main", L"Key", L"x\rKey2=y"},
      {L"Main", L"K=ey", L"v"},
      {L"Main]x", L"Key", L"v"},
      {L"Ma\nin", L"Key", L"v"},
  };
  for (const Case& c : cases) {
    // Cleared first, so the check below proves that this call set the error.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, L"C:\\safe.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // None of the refused writes reached the file; it still holds only the first entry.
  EXPECT_EQ(ReadHostFile(Host("safe.ini")), "[Main]\r\nKey=kept\r\n");
}

TEST_F(ProfileFiles, MissingFileOrFolderIsReportedByTheResult)
{
  // Reading a missing file gives the default; writing into a missing folder fails and creates nothing.
  SetLastError(0);
  // The file does not exist yet, so the default passed to Get is returned.
  EXPECT_EQ(Get(L"Platform", L"Platform", L"dflt"), L"dflt");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Nothing in this test creates the folder of `file`, so the write fails with
  // ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(WritePrivateProfileStringW(L"Platform", L"Platform", L"", file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The failed write left no partial folder behind.
  EXPECT_FALSE(HostExists(Host("Brixel")));
  // A null section, and a path on drive Q, also make the write fail.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, L"k", L"v", file));
  EXPECT_FALSE(WritePrivateProfileStringW(L"s", L"k", L"v", L"Q:\\x.ini"));

  // A bare file name lives in C:\windows.
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"v", L"bare.ini"));
  EXPECT_TRUE(HostExists(Host("windows/bare.ini")));
}

}  // namespace
