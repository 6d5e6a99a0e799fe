// The registry: values, keys, handles, and several processes sharing one root.
#include <dirent.h>

#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

// Fixture for the registry tests; Create records a failed call as a test failure but still returns
// whatever handle the call left, which starts out null.
class Registry : public KernelTest {
 protected:
  HKEY Create(HKEY root, const wchar_t* path)
  {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
};

TEST_F(Registry, ValuesOfEachTypeRoundTrip)
{
  // Create makes every missing level of the path in one call.
  HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora");
  // The value written is the whole 260-character array, including the terminator and trailing
  // zeros, so the round trip checks that every byte is kept and not just the string.
  wchar_t path[260] = L"C:\\Program Files (x86)\\Brixel\\\x5B89\x88C5\\";
  DWORD number = 0xC0FFEE;
  const BYTE blob[] = {0, 1, 2, 0xFF, '\n', '"'};
  ASSERT_EQ(RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<BYTE*>(path), sizeof path), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), ERROR_SUCCESS);
  // The name contains quotes, a bracket and a percent sign, and the data contains a zero, 0xFF, a
  // newline and a quote; both must come back byte for byte.
  ASSERT_EQ(RegSetValueExW(key, L"Blob \"x\"]%", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  // A null name sets the key's default value; the 5 wide characters are "dflt" and its terminator.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"dflt"), 5 * sizeof(wchar_t)),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // Another handle, opened with other letter cases, reads everything back byte for byte.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\brixel\\VELMORA", 0, KEY_READ, &key), ERROR_SUCCESS);
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {L"path", REG_SZ, std::string(reinterpret_cast<char*>(path), sizeof path)},
      {L"COUNT", REG_DWORD, std::string(reinterpret_cast<char*>(&number), 4)},
      {L"blob \"X\"]%", REG_BINARY, std::string(reinterpret_cast<const char*>(blob), sizeof blob)},
      {L"", REG_SZ, std::string(reinterpret_cast<const char*>(L"dflt"), 5 * sizeof(wchar_t))},
  };
  for (const Case& c : cases) {
    DWORD type = 0, size = 0;
    // A null data pointer asks only for the type and the size.
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.bytes.size());
    // The buffer has 8 spare bytes beyond the value.
    std::vector<BYTE> data(size + 8, 0xAA);
    // A buffer one byte too small must fail with ERROR_MORE_DATA and report the size it needs in
    // `small`.
    DWORD small = size - 1;
    EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, nullptr, data.data(), &small), ERROR_MORE_DATA);
    EXPECT_EQ(small, size);
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data()), size), c.bytes) << c.name;
  }
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExW(key, L"absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A delete by a differently cased name removes the value, so a second delete finds nothing.
  EXPECT_EQ(RegDeleteValueW(key, L"COUNT"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, L"Count"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, L"Count", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, KeysAreCreatedOpenedAndDeletedLevelByLevel)
{
  HKEY key;
  // Opening does not create: the key is absent, and the output handle is set to null.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, KEY_ALL_ACCESS, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  DWORD disposition = 0;
  // Creating A\B also creates A; the disposition tells a new key from an existing one.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // A path in a different letter case opens the existing key A.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\a", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  // A relative sub-key of an open key; enumeration sees it; a key with children cannot be deleted.
  HKEY child = Create(key, L"C");
  wchar_t name[16];
  DWORD length = 16;
  // On input, length is the buffer size in characters; index 0 is the first child, B.
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"B");
  // A still has the child B, so deleting it fails with ERROR_ACCESS_DENIED; only keys without
  // children can be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\A"), ERROR_ACCESS_DENIED);
  // C is deleted while `child` still refers to it.
  EXPECT_EQ(RegDeleteKeyW(key, L"C"), ERROR_SUCCESS);
  DWORD one = 1;
  // The open handle outlives the deletion, but a write through it reports ERROR_KEY_DELETED;
  // closing it still succeeds.
  EXPECT_EQ(RegSetValueExW(child, L"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);

  // The two hives are separate files inside the root.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\A", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // The user hive is stored in users/<user name>/user.reg under the root; nothing was written to
  // the machine hive, and its file does not exist.
  EXPECT_TRUE(HostExists(Host("users/" + w32::UserName() + "/user.reg")));
  EXPECT_FALSE(HostExists(Host("windows/system32/config/machine.reg")));
}

// A fresh root has the software key of both hives, as every Windows has: programs open it rather
// than create it.
TEST_F(Registry, AFreshRootHasTheSoftwareKeys)
{
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY software = nullptr;
    // On a fresh root, software must open rather than need creating; a child made under it is then
    // reported as newly created.
    ASSERT_EQ(RegOpenKeyExW(root, L"software", 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &software),
              ERROR_SUCCESS);
    HKEY company = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(software, L"Brixel", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &company, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(company);
    RegCloseKey(software);
  }
  HKEY kept = nullptr;
  // The child written through the relative handle can be opened by its full path in a different
  // letter case.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brixel", 0, KEY_READ, &kept), ERROR_SUCCESS);
  RegCloseKey(kept);
}

// A closed handle, a made-up value, HKEY_CLASSES_ROOT and a file handle cast to HKEY must each be
// refused with ERROR_INVALID_HANDLE when setting, querying and opening.
TEST_F(Registry, ClosedAndMadeUpKeysAreRefused)
{
  HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\X");
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  HKEY bad[] = {key, reinterpret_cast<HKEY>(0x4444), HKEY_CLASSES_ROOT,
                reinterpret_cast<HKEY>(CreateFileW(L"C:\\f", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr))};
  for (HKEY k : bad) {
    DWORD value = 1, size = 4;
    HKEY out;
    EXPECT_EQ(RegSetValueExW(k, L"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(k, L"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(k, L"sub", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
  }
  // The handle was already closed, so a second close fails.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// A machine hive written directly on the host: a header line, a key line, value lines of the form
// "name"=type:hex, and a stray line; lines that fail to parse are dropped while the rest load.
TEST_F(Registry, DamagedHiveLinesAreSkipped)
{
  ASSERT_TRUE(MakeSureDirectoryPathExists("C:\\windows\\system32\\config\\"));
  WriteHostFile(Host("windows/system32/config/machine.reg"),
                "W32 registry 1\n[Software\\Ok]\n\"good\"=4:01000000\n\"bad\"=4:0z\ngarbage line\n\"odd\"=3:abc\n");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Ok", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, size = 4;
  // Type 4 is REG_DWORD, and the bytes 01 00 00 00 read back as 1.
  EXPECT_EQ(RegQueryValueExW(key, L"good", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  // A non-hex digit, and an odd count of hex digits, each make their line dropped.
  EXPECT_EQ(RegQueryValueExW(key, L"bad", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, L"odd", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// The same fixture under another name, for the tests that start helper processes.
class RegistryAcrossProcesses : public Registry {};

TEST_F(RegistryAcrossProcesses, AValueWrittenHereIsReadThere)
{
  HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora");
  const wchar_t text[] = L"D:\\Apps\\\x5B89\x88C5\\";
  ASSERT_EQ(RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  RegCloseKey(key);
  // The helper opens the key in its own process and prints the value; asking for "PATH" checks
  // that names ignore case across processes too.
  HelperProcess reader({"reg-read", "Software\\Brixel\\Velmora", "PATH"});
  EXPECT_EQ(reader.ReadLine(), "D:\\Apps\\\xE5\xAE\x89\xE8\xA3\x85\\");
  EXPECT_EQ(reader.Wait(), 0);
}

TEST_F(RegistryAcrossProcesses, ConcurrentWritersLoseNoValue)
{
  // Two helpers and this process each write 60 values into three keys of one hive at the same
  // time; afterwards all 180 values must be present, so no writer's save may overwrite another's.
  const int kCount = 60;
  HelperProcess first({"reg-values", "Software\\Shared", std::to_string(kCount)});
  HelperProcess second({"reg-values", "Software\\Shared\\Child", std::to_string(kCount)});
  // This process writes into the same hive at the same time.
  HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Mine");
  for (int i = 0; i < kCount; ++i) {
    DWORD v = static_cast<DWORD>(i);
    ASSERT_EQ(RegSetValueExW(key, (L"m" + std::to_wstring(i)).c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              ERROR_SUCCESS);
  }
  RegCloseKey(key);
  // Both helpers must have finished before the values are checked.
  ASSERT_EQ(first.Wait(), 0);
  ASSERT_EQ(second.Wait(), 0);

  struct Check {
    const wchar_t* key;
    const wchar_t* prefix;
  } checks[] = {{L"Software\\Shared", L"v"}, {L"Software\\Shared\\Child", L"v"}, {L"Software\\Mine", L"m"}};
  for (const Check& c : checks) {
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, c.key, 0, KEY_READ, &key), ERROR_SUCCESS) << c.key;
    for (int i = 0; i < kCount; ++i) {
      // 999 is never written, so a value that did not land cannot pass the check.
      DWORD v = 999, size = 4;
      EXPECT_EQ(RegQueryValueExW(key, (c.prefix + std::to_wstring(i)).c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&v), &size),
                ERROR_SUCCESS)
          << c.key << " " << i;
      EXPECT_EQ(v, static_cast<DWORD>(i));
    }
    RegCloseKey(key);
  }
}

TEST_F(RegistryAcrossProcesses, AWriterKilledMidWayLeavesAWholeValue)
{
  HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Torn");
  // A 1 MiB value makes each rewrite long, so a kill is likely to land in the middle of one.
  const DWORD kBytes = 1 << 20;
  std::string old(kBytes, 'Z');
  ASSERT_EQ(RegSetValueExW(key, L"big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(old.data()), kBytes),
            ERROR_SUCCESS);
  DWORD keep = 42;
  ASSERT_EQ(RegSetValueExW(key, L"keep", 0, REG_DWORD, reinterpret_cast<BYTE*>(&keep), 4), ERROR_SUCCESS);

  // Kill writers at several points of their rewrite loop; every time, each value must be whole.
  for (int round = 0; round < 3; ++round) {
    HelperProcess writer({"reg-churn", "Software\\Torn", std::to_string(kBytes)});
    // Waiting for the helper's first line makes sure the kill comes after it has begun.
    ASSERT_EQ(writer.ReadLine(), "started");
    // Sleeps of 5, 25 and 45 ms stop the writer at different points in its loop.
    Sleep(static_cast<DWORD>(5 + 20 * round));
    writer.Kill();
    writer.Wait();

    std::string data(kBytes, '\0');
    DWORD size = kBytes, type = 0;
    ASSERT_EQ(RegQueryValueExW(key, L"big", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size),
              ERROR_SUCCESS);
    ASSERT_EQ(size, kBytes);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // A whole value has every byte equal to the first, so any mix of old and new bytes fails here.
    EXPECT_EQ(data.find_first_not_of(data[0]), std::string::npos) << "torn value in round " << round;
    DWORD still = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExW(key, L"keep", nullptr, nullptr, reinterpret_cast<BYTE*>(&still), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(still, 42u);
  }
  // The next write clears what the killed writers left behind.
  ASSERT_EQ(RegSetValueExW(key, L"keep", 0, REG_DWORD, reinterpret_cast<BYTE*>(&keep), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string folder = Host("windows/system32/config");
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  // Dot entries are skipped; only machine.reg may remain, so no temporary files from the killed
  // writers are left.
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.')
      names.push_back(entry->d_name);
  closedir(dir);
  EXPECT_EQ(names, std::vector<std::string>{"machine.reg"});
}

}  // namespace
