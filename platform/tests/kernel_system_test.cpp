// Language, version checks, DPI entries, COM counting, modules and the process heap.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/win32.h"

namespace {

// Groups the language tests under their own name; it adds nothing to KernelTest.
class Language : public KernelTest {};

// The cases fix the order of sources. A readable W32_LANGID wins over the locale, whether it is
// written as hex with 0x or as decimal (2052 is 0x0804). An unreadable or empty one is ignored,
// and then LC_ALL is used before LANG. Every case that names no zh_CN locale ends at 0x0409,
// including "C", zh_TW, de_DE and no variables at all.
TEST_F(Language, ComesFromW32LangIdOrTheLocale)
{
  struct Case {
    const char* langId;
    const char* lcAll;
    const char* lang;
    LANGID expected;
  } cases[] = {
      {"0x0804", nullptr, "en_US.UTF-8", 0x0804},
      {"2052", nullptr, nullptr, 0x0804},
      {"0x0411", nullptr, "zh_CN.UTF-8", 0x0411},
      {"nonsense", nullptr, "zh_CN.UTF-8", 0x0804},  // an unreadable override is ignored
      {"", nullptr, "zh_CN.UTF-8", 0x0804},
      {nullptr, nullptr, "zh_CN.UTF-8", 0x0804},
      {nullptr, nullptr, "zh_TW.UTF-8", 0x0409},
      {nullptr, nullptr, "de_DE.UTF-8", 0x0409},
      {nullptr, "zh_CN.GB18030", "en_US.UTF-8", 0x0804},  // LC_ALL wins over LANG
      {nullptr, "C", "zh_CN.UTF-8", 0x0409},
      {nullptr, nullptr, nullptr, 0x0409},
  };
  for (const Case& c : cases) {
    // Created inside the loop so that each case sets its own variables; in the cases a nullptr
    // stands for a variable that is not set.
    ScopedEnvironment env;
    env.Set("W32_LANGID", c.langId);
    env.Set("LC_ALL", c.lcAll);
    // LC_MESSAGES is cleared in every case so that a value from the test's own environment cannot
    // change which locale decides the result.
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", c.lang);
    // The message prints "-" for each unset variable, so a failing row can be told apart from the
    // others.
    EXPECT_EQ(GetSystemDefaultLangID(), c.expected)
        << (c.langId ? c.langId : "-") << " " << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
  }
}

class Version : public KernelTest {};

// The emulated system reports version 10.0: the helpers for 7, 8.1 and 10 succeed, while 10.1 and
// 11.0 fail.
TEST_F(Version, TheSystemIsWindows10)
{
  EXPECT_TRUE(IsWindows7OrGreater());
  EXPECT_TRUE(IsWindows8Point1OrGreater());
  EXPECT_TRUE(IsWindows10OrGreater());
  EXPECT_FALSE(IsWindowsVersionOrGreater(10, 1, 0));
  EXPECT_FALSE(IsWindowsVersionOrGreater(11, 0, 0));
  // After a failed IsWindowsVersionOrGreater the last error is ERROR_OLD_WIN_VERSION.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));

  // The check the DPI code makes before using Shcore: 6.3 or higher with service pack major >= 0.
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = 6;
  info.dwMinorVersion = 3;
  // Each VerSetConditionMask call adds one field's comparison to the mask. The type bits passed to
  // VerifyVersionInfoW choose which fields are compared. wServicePackMajor stays 0 from the zero
  // initialisation, so the >= test on it holds for any system value.
  ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  EXPECT_TRUE(VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask));
  info.dwMajorVersion = 10;
  info.dwMinorVersion = 0;
  info.dwBuildNumber = 19045;
  // One call with two type bits applies VER_EQUAL to both the major version and the build. Major
  // 10 with build 19045 passes, and 22000 fails on the build alone.
  mask = VerSetConditionMask(0, VER_MAJORVERSION | VER_BUILDNUMBER, VER_EQUAL);
  EXPECT_TRUE(VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_BUILDNUMBER, mask));
  info.dwBuildNumber = 22000;
  EXPECT_FALSE(VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_BUILDNUMBER, mask));
}

class Modules : public KernelTest {};

TEST_F(Modules, ShcoreIsBuiltInAndAnswersThroughGetProcAddress)
{
  // The later lookups use another case and leave out the extension, yet they return the same
  // handle: module names match without regard to case and with ".dll" implied.
  HMODULE shcore = LoadLibraryW(L"Shcore.dll");
  ASSERT_NE(shcore, nullptr);
  EXPECT_EQ(LoadLibraryW(L"SHCORE"), shcore);
  EXPECT_EQ(GetModuleHandleW(L"shcore.DLL"), shcore);
  using SetAwareness = HRESULT (*)(PROCESS_DPI_AWARENESS);
  using GetAwareness = HRESULT (*)(HANDLE, PROCESS_DPI_AWARENESS*);
  using GetDpi = HRESULT (*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
  // Each entry point is looked up by name and cast to the signature it is called with; the
  // compiler cannot check that the signature matches.
  auto set = reinterpret_cast<SetAwareness>(GetProcAddress(shcore, "SetProcessDpiAwareness"));
  auto get = reinterpret_cast<GetAwareness>(GetProcAddress(shcore, "GetProcessDpiAwareness"));
  auto dpi = reinterpret_cast<GetDpi>(GetProcAddress(shcore, "GetDpiForMonitor"));
  ASSERT_TRUE(set && get && dpi);
  // An unknown export gives null and sets ERROR_PROC_NOT_FOUND.
  EXPECT_EQ(GetProcAddress(shcore, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  EXPECT_EQ(set(PROCESS_PER_MONITOR_DPI_AWARE), S_OK);
  // GetProcessDpiAwareness takes a process handle, so a handle to this process is opened and
  // closed once the value has been read.
  HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
  ASSERT_NE(self, nullptr);
  PROCESS_DPI_AWARENESS awareness = PROCESS_DPI_UNAWARE;
  EXPECT_EQ(get(self, &awareness), S_OK);
  EXPECT_EQ(awareness, PROCESS_PER_MONITOR_DPI_AWARE);
  CloseHandle(self);
  // A value outside PROCESS_DPI_AWARENESS is refused with E_INVALIDARG.
  EXPECT_EQ(set(static_cast<PROCESS_DPI_AWARENESS>(7)), E_INVALIDARG);
  UINT x = 0, y = 0;
  // With no provider installed, a null monitor reports 96 for the effective DPI.
  EXPECT_EQ(dpi(nullptr, MDT_EFFECTIVE_DPI, &x, &y), S_OK);
  EXPECT_EQ(x, 96u);
  // The installed provider answers for every monitor. The test reads y here, so the vertical value
  // also comes from the provider.
  w32::SetMonitorDpiProvider([](HMONITOR) -> UINT { return 144; });
  EXPECT_EQ(dpi(nullptr, MDT_EFFECTIVE_DPI, &x, &y), S_OK);
  EXPECT_EQ(y, 144u);
  // The provider is reset to nullptr so that the 96 default holds again for anything that runs
  // after this.
  w32::SetMonitorDpiProvider(nullptr);
  EXPECT_TRUE(FreeLibrary(shcore));

  EXPECT_NE(LoadLibraryW(L"Riched20.dll"), nullptr);  // the text services are built in too
  // A name that is neither built in nor found on the host gives null with ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(LoadLibraryW(L"Nosuch32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

class SharedLibraries : public KernelTest {};

TEST_F(SharedLibraries, OtherNamesAreLoadedFromTheHost)
{
  // Names that are not built in are handed to the host loader. cos(0) == 1 shows that the pointer
  // is the real function.
  HMODULE libm = LoadLibraryW(L"libm.so.6");
  ASSERT_NE(libm, nullptr);
  using Cos = double (*)(double);
  auto cosine = reinterpret_cast<Cos>(GetProcAddress(libm, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

  // A Windows path ending in ".dll" finds the host library built as ".so".
  Dl_info info{};
  // dladdr gives the host file that holds cos; the symlink points at it, so the plugin is the same
  // math library.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &info), 0);
  ASSERT_TRUE(CreateDirectoryW(L"C:\\plugins", nullptr));
  // The directory created as C:\plugins is reached on the host side through Host("plugins/..."),
  // which is where the link is made.
  ASSERT_EQ(symlink(info.dli_fname, Host("plugins/mathlib.so").c_str()), 0);
  // The request asks for mathlib.dll while the file on disk is mathlib.so, so a successful load
  // shows that the extension is swapped.
  HMODULE plugin = LoadLibraryW(L"C:\\plugins\\mathlib.dll");
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(GetProcAddress(plugin, "sin"), nullptr);
  wchar_t path[MAX_PATH];
  EXPECT_GT(GetModuleFileNameW(plugin, path, MAX_PATH), 0u);
  EXPECT_TRUE(FreeLibrary(plugin));
  EXPECT_TRUE(FreeLibrary(libm));
  // libm was loaded once and released once, so a second release fails.
  EXPECT_FALSE(FreeLibrary(libm));  // already released

  EXPECT_EQ(LoadLibraryW(L"C:\\plugins\\missing.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // A handle value never returned by LoadLibraryW is refused with ERROR_INVALID_HANDLE.
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x5555), "cos"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

class Heap : public KernelTest {};

// Compacting gives freed pages back and keeps every live block as it was.
TEST_F(Heap, CompactingTheProcessHeapKeepsLiveBlocks)
{
  // Each round allocates a 64 KiB block, adds a 100-byte block that stays, then frees the large
  // one at the end of the iteration. Live blocks are left between freed space.
  std::vector<std::vector<char>> kept;
  for (int i = 0; i < 64; ++i) {
    std::vector<char> freed(64 * 1024, 'x');
    kept.emplace_back(100, static_cast<char>('a' + i % 26));
  }
  // A failure code is preset so the next check shows HeapCompact set ERROR_SUCCESS. A 0 return
  // alone does not separate success from failure; the last error does.
  SetLastError(ERROR_INVALID_PARAMETER);
  EXPECT_EQ(HeapCompact(GetProcessHeap(), 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The last byte of each kept block is checked. For example, i = 27 expects 'b', because 27 % 26
  // == 1.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(kept[i][99], static_cast<char>('a' + i % 26));
  // Here the same 0 return comes with ERROR_INVALID_HANDLE, which is what marks the failure.
  EXPECT_EQ(HeapCompact(reinterpret_cast<HANDLE>(0x5555), 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

class Com : public KernelTest {};

TEST_F(Com, InitialisationIsCountedPerThread)
{
  // The second CoInitialize returns S_FALSE because the thread is already initialised. Three
  // initialisations need three matching calls. Once they balance, CoInitialize returns S_OK again,
  // which shows the count is back at zero.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
