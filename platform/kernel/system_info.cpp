/*
 * Answers language, version, DPI and COM/OLE queries from fixed values, environment variables and
 * process-wide or per-thread state, and registers some of these functions as built-in exports.
 * Every language function resolves through GetSystemDefaultLangID, which prefers W32_LANGID and
 * falls back to the host locale. VerSetConditionMask packs a 3-bit condition per type bit into one
 * 64-bit mask. VerifyVersionInfoW decodes that mask with ConditionOf and tests it against the
 * fixed Windows 10 version with Compare.
 */
#include "platform/kernel/system_info.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/kernel/errors.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/module.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"

namespace {

// The version every check compares against; service pack numbers are taken as 0.
const DWORD kMajor = 10, kMinor = 0, kBuild = 19045;

LANGID LanguageFromLocale()
{
  // The first of these that is set decides, as for the host's own message language.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value && *value)
      return strncmp(value, "zh_CN", 5) == 0 ? 0x0804 : 0x0409;
  }
  return 0x0409;
}

// Process-wide and atomic, so threads setting and reading the awareness need no lock.
std::atomic<int> g_awareness{PROCESS_DPI_UNAWARE};
std::atomic<UINT (*)(HMONITOR)> g_dpiProvider{nullptr};
// Each thread counts its own COM and OLE initialisations.
thread_local int t_comCount = 0;
thread_local int t_oleCount = 0;

bool Compare(ULONGLONG actual, ULONGLONG wanted, BYTE condition)
{
  switch (condition) {
    case VER_EQUAL: return actual == wanted;
    case VER_GREATER: return actual > wanted;
    case VER_GREATER_EQUAL: return actual >= wanted;
    case VER_LESS: return actual < wanted;
    case VER_LESS_EQUAL: return actual <= wanted;
    // VER_AND needs every wanted bit present and VER_OR any one of them; a condition of 0 fails
    // the check.
    case VER_AND: return (actual & wanted) == wanted;
    case VER_OR: return (actual & wanted) != 0;
    default: return false;
  }
}

BYTE ConditionOf(ULONGLONG mask, DWORD type)
{
  // The type is a single bit whose position picks a 3-bit field: VER_BUILDNUMBER (4) gives index
  // 2, so its condition lies in bits 6 to 8.
  int index = 0;
  while (type > 1) {
    type >>= 1;
    ++index;
  }
  return static_cast<BYTE>((mask >> (index * 3)) & 7);
}

}  // namespace

LANGID GetSystemDefaultLangID()
{
  if (const char* value = getenv("W32_LANGID"); value && *value) {
    char* end = nullptr;
    errno = 0;
    // Base 0 accepts both 0x0804 and 2052; the whole string must be a number from 1 to 0xFFFF, or
    // the locale decides.
    unsigned long id = strtoul(value, &end, 0);
    if (errno == 0 && end && *end == '\0' && id > 0 && id <= 0xFFFF)
      return static_cast<LANGID>(id);
  }
  return LanguageFromLocale();
}

LANGID GetUserDefaultLangID()
{
  // The user and UI languages all equal the system language.
  return GetSystemDefaultLangID();
}

LANGID GetSystemDefaultUILanguage()
{
  return GetSystemDefaultLangID();
}

LANGID GetUserDefaultUILanguage()
{
  return GetSystemDefaultLangID();
}

ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition)
{
  for (int index = 0; index < 8; ++index) {
    // Only the low 8 type bits have fields. Each chosen field is cleared before the new condition
    // is written, so a later call overrides an earlier one. VER_MAJORVERSION (2) with
    // VER_GREATER_EQUAL (3) gives 3 << 3, that is 0x18.
    if (typeMask & (1u << index)) {
      conditionMask &= ~(ULONGLONG{7} << (index * 3));
      conditionMask |= static_cast<ULONGLONG>(condition & 7) << (index * 3);
    }
  }
  return conditionMask;
}

BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, ULONGLONG conditionMask)
{
  // A zero mask carries no conditions at all, so it is rejected like a missing structure.
  if (!info || typeMask == 0 || conditionMask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool ok = true;
  // Major, minor and service pack form one version number, compared with the first condition given.
  const DWORD versionParts = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR | VER_SERVICEPACKMINOR;
  if (typeMask & versionParts) {
    ULONGLONG actual = 0, wanted = 0;
    BYTE condition = 0;
    struct Part {
      DWORD type;
      ULONGLONG actual, wanted;
    } parts[] = {{VER_MAJORVERSION, kMajor, info->dwMajorVersion},
                 {VER_MINORVERSION, kMinor, info->dwMinorVersion},
                 {VER_SERVICEPACKMAJOR, 0, info->wServicePackMajor},
                 {VER_SERVICEPACKMINOR, 0, info->wServicePackMinor}};
    for (const Part& part : parts) {
      // Every part shifts by 16 bits even when not requested, so each keeps its place: major ends
      // in bits 48 to 63, minor in 32 to 47, service pack major in 16 to 31. IsWindows7OrGreater
      // compares 10 << 48 with (6 << 48) | (1 << 32) and passes.
      actual <<= 16;
      wanted <<= 16;
      if (!(typeMask & part.type))
        continue;
      actual |= part.actual & 0xFFFF;
      wanted |= part.wanted & 0xFFFF;
      // The condition of the first requested part, in the order major, minor, service pack major,
      // service pack minor, decides for the whole number.
      if (!condition)
        condition = ConditionOf(conditionMask, part.type);
    }
    ok = Compare(actual, wanted, condition);
  }
  if (ok && (typeMask & VER_BUILDNUMBER))
    ok = Compare(kBuild, info->dwBuildNumber, ConditionOf(conditionMask, VER_BUILDNUMBER));
  if (ok && (typeMask & VER_PLATFORMID))
    ok = Compare(VER_PLATFORM_WIN32_NT, info->dwPlatformId, ConditionOf(conditionMask, VER_PLATFORMID));
  if (ok && (typeMask & VER_PRODUCT_TYPE))
    ok = Compare(VER_NT_WORKSTATION, info->wProductType, ConditionOf(conditionMask, VER_PRODUCT_TYPE));
  if (ok && (typeMask & VER_SUITENAME))
    ok = Compare(0, info->wSuiteMask, ConditionOf(conditionMask, VER_SUITENAME));
  if (!ok) {
    SetLastError(ERROR_OLD_WIN_VERSION);
    return FALSE;
  }
  return TRUE;
}

HRESULT SetProcessDpiAwareness(PROCESS_DPI_AWARENESS value)
{
  if (value < PROCESS_DPI_UNAWARE || value > PROCESS_PER_MONITOR_DPI_AWARE)
    return E_INVALIDARG;
  g_awareness = value;
  return S_OK;
}

HRESULT GetProcessDpiAwareness(HANDLE process, PROCESS_DPI_AWARENESS* value)
{
  if (!value)
    return E_INVALIDARG;
  // A non-null handle other than the pseudo handle passes only when it is in the handle table; the
  // answer is the process-wide setting either way.
  if (process && process != GetCurrentProcess() && !w32::FindHandle(process))
    return E_INVALIDARG;
  *value = static_cast<PROCESS_DPI_AWARENESS>(g_awareness.load());
  return S_OK;
}

HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE, UINT* dpiX, UINT* dpiY)
{
  if (!dpiX || !dpiY)
    return E_INVALIDARG;
  auto provider = g_dpiProvider.load();
  // The DPI type is ignored and both axes get the same value.
  UINT dpi = provider ? provider(monitor) : 96;
  *dpiX = *dpiY = dpi;
  return S_OK;
}

HRESULT CoInitialize(LPVOID reserved)
{
  return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID, DWORD)
{
  // The first call on a thread gives S_OK and each later one S_FALSE; the apartment model is not
  // recorded.
  return t_comCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
  // Extra calls leave the count at zero, so the next initialise still returns S_OK.
  if (t_comCount > 0)
    --t_comCount;
}

HRESULT OleInitialize(LPVOID reserved)
{
  // Each OLE initialisation also counts a COM initialisation, whose result is not returned.
  CoInitialize(reserved);
  return t_oleCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
  // COM is released only for an OLE initialisation still counted, keeping the two counts paired.
  if (t_oleCount > 0) {
    --t_oleCount;
    CoUninitialize();
  }
}

LPVOID CoTaskMemAlloc(SIZE_T size)
{
  // A zero size still allocates one byte, so a successful call never returns null.
  return malloc(size ? size : 1);
}

void CoTaskMemFree(LPVOID memory)
{
  free(memory);
}

namespace w32 {

void SetMonitorDpiProvider(UINT (*provider)(HMONITOR monitor))
{
  // Stored atomically, so the provider can change while other threads call GetDpiForMonitor.
  g_dpiProvider = provider;
}

void RegisterKernelBuiltins()
{
  static std::once_flag once;
  // call_once registers the entries once; concurrent first callers wait until the registration
  // finishes.
  std::call_once(once, [] {
    RegisterBuiltinExport(L"Shcore", "SetProcessDpiAwareness", reinterpret_cast<void*>(&SetProcessDpiAwareness));
    RegisterBuiltinExport(L"Shcore", "GetProcessDpiAwareness", reinterpret_cast<void*>(&GetProcessDpiAwareness));
    RegisterBuiltinExport(L"Shcore", "GetDpiForMonitor", reinterpret_cast<void*>(&GetDpiForMonitor));
    RegisterBuiltinExport(L"kernel32", "GetSystemDefaultLangID", reinterpret_cast<void*>(&GetSystemDefaultLangID));
    RegisterBuiltinExport(L"kernel32", "GetUserDefaultUILanguage",
                          reinterpret_cast<void*>(&GetUserDefaultUILanguage));
    RegisterBuiltinExport(L"kernel32", "VerifyVersionInfoW", reinterpret_cast<void*>(&VerifyVersionInfoW));
    RegisterBuiltinExport(L"kernel32", "VerSetConditionMask", reinterpret_cast<void*>(&VerSetConditionMask));
    RegisterBuiltinExport(L"kernel32", "GetModuleHandleW", reinterpret_cast<void*>(&GetModuleHandleW));
    RegisterBuiltinExport(L"kernel32", "GetProcAddress", reinterpret_cast<void*>(&GetProcAddress));
    RegisterBuiltinExport(L"kernel32", "LoadLibraryW", reinterpret_cast<void*>(&LoadLibraryW));
  });
}

}  // namespace w32
