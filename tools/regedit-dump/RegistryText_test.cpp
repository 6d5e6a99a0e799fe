/*
 * Google Test cases for the registry text helpers. Key-name parsing and value formatting are
 * checked against tables of cases. Two fixture tests write values with SetValueFromText and read
 * them back with DumpKey. The RegistryText fixture makes a temporary directory, points W32_ROOT at
 * it during each test, then deletes the tree and restores the earlier variable.
 */
#include "RegistryText.h"

#include <ftw.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// nftw callback that removes one file or directory.
int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
  return remove(path);
}

// A fresh registry: a temporary W32_ROOT for each test.
class RegistryText : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created directory's path.
    std::string pattern = "/tmp/regedit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const char* old = getenv("W32_ROOT");
    // An empty saved_ means the variable was unset; an earlier empty value is restored as unset.
    saved_ = old ? old : "";
    setenv("W32_ROOT", root_.c_str(), 1);
  }
  void TearDown() override
  {
    // FTW_DEPTH visits a directory's contents before the directory, so each directory is empty
    // when removed; FTW_PHYS does not follow symbolic links.
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (saved_.empty())
      unsetenv("W32_ROOT");
    else
      setenv("W32_ROOT", saved_.c_str(), 1);
  }

 private:
  std::string root_;
  std::string saved_;
};

TEST(KeyNames, RootsInShortAndLongForm)
{
  // Root and path are compared only for cases expected to parse.
  struct Case {
    const wchar_t* text;
    bool ok;
    HKEY root;
    std::wstring path;
  } cases[] = {
      {L"HKLM\\Software\\Brixel\\Velmora", true, HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora"},
      {L"hkey_current_user\\Software", true, HKEY_CURRENT_USER, L"Software"},
      {L"HKCU", true, HKEY_CURRENT_USER, L""},
      {L"HKCR\\x", false, nullptr, L""},
      {L"Software\\x", false, nullptr, L""},
  };
  for (const Case& c : cases) {
    HKEY root = nullptr;
    std::wstring path;
    EXPECT_EQ(regedit::ParseKeyName(c.text, &root, &path), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(root, c.root);
      EXPECT_EQ(path, c.path);
    }
  }
}

TEST(Values, ShowTheirTypeAndData)
{
  // The whole zero-padded array is passed, so FormatValue must stop at the first zero. "odd" has 3
  // bytes, not whole wide characters, so it is shown as hex(1).
  wchar_t field[260] = L"C:\\Program Files (x86)\\Brixel\\Velmora\\";
  uint32_t number = 42;
  struct Case {
    std::wstring name;
    DWORD type;
    std::string data;
    std::string shown;
  } cases[] = {
      {L"Path", REG_SZ, std::string(reinterpret_cast<char*>(field), sizeof field),
       "\"Path\"=REG_SZ:C:\\Program Files (x86)\\Brixel\\Velmora\\"},
      {L"", REG_DWORD, std::string(reinterpret_cast<char*>(&number), 4), "@=REG_DWORD:0x0000002a (42)"},
      {L"b", REG_BINARY, std::string("\x00\x01\xff", 3), "\"b\"=REG_BINARY:00 01 ff"},
      {L"q", 11, std::string("\x07", 1), "\"q\"=hex(11):07"},
      {L"odd", REG_SZ, std::string("abc", 3), "\"odd\"=hex(1):61 62 63"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(regedit::FormatValue(c.name, c.type, c.data), c.shown);
}

TEST_F(RegistryText, ValuesSetFromTextAreDumpedWithTheirKeys)
{
  // The UTF-8 bytes go through Wide on the way in and Utf8 on the way out, so the dump shows the
  // same bytes.
  ASSERT_EQ(regedit::SetValueFromText(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", L"Path", "sz",
                                      "D:\\Apps\\\xE5\xAE\x89\xE8\xA3\x85\\"),
            ERROR_SUCCESS);
  ASSERT_EQ(regedit::SetValueFromText(HKEY_LOCAL_MACHINE, L"Software\\Brixel", L"Count", "dword", "0x10"),
            ERROR_SUCCESS);
  ASSERT_EQ(regedit::SetValueFromText(HKEY_LOCAL_MACHINE, L"Software\\Brixel", L"Blob", "binary", "de ad"),
            ERROR_SUCCESS);
  std::string out;
  ASSERT_TRUE(regedit::DumpKey(HKEY_LOCAL_MACHINE, L"Software\\Brixel", &out));
  // Brixel's values come first, then a blank line and its child Velmora; 0x10 shows as 16.
  EXPECT_EQ(out,
            "[HKEY_LOCAL_MACHINE\\Software\\Brixel]\n"
            "\"Count\"=REG_DWORD:0x00000010 (16)\n"
            "\"Blob\"=REG_BINARY:de ad\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Brixel\\Velmora]\n"
            "\"Path\"=REG_SZ:D:\\Apps\\\xE5\xAE\x89\xE8\xA3\x85\\\n");
  // The values were written under HKEY_LOCAL_MACHINE only, so the same path under
  // HKEY_CURRENT_USER cannot be opened.
  EXPECT_FALSE(regedit::DumpKey(HKEY_CURRENT_USER, L"Software\\Brixel", &out));
}

TEST_F(RegistryText, BadTextIsRefusedAndWritesNothing)
{
  struct Case {
    const char* type;
    const char* text;
  } cases[] = {{"dword", "abc"}, {"dword", ""}, {"dword", "0x1FFFFFFFF"}, {"binary", "abc"},
               {"binary", "zz"}, {"qword", "1"}};
  // Each case fails a different check: not a number, empty text, more than 32 bits, an odd digit
  // count, non-hex digits, and an unknown type.
  for (const Case& c : cases)
    EXPECT_EQ(regedit::SetValueFromText(HKEY_LOCAL_MACHINE, L"Software\\Bad", L"v", c.type, c.text),
              ERROR_INVALID_PARAMETER)
        << c.type << " " << c.text;
  std::string out;
  // Validation comes before the key is created, so Software\Bad never exists.
  EXPECT_FALSE(regedit::DumpKey(HKEY_LOCAL_MACHINE, L"Software\\Bad", &out));
}

}  // namespace
