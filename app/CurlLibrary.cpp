/*
 * Loads libcurl the first time OpenCurl is called and fills one static table with its entries,
 * then sets up its global state. The function-local static in OpenCurl runs Open once, and its
 * result, a table or null, is returned on every later call without retrying. g_open records a
 * successful open, so CurlIsOpen can answer without loading anything.
 */
#include "app/CurlLibrary.h"

#include <atomic>

#include "app/InstallerLog.h"
#include "platform/win32.h"

namespace Velmora {

namespace {

// The name the host's library search knows libcurl by (the platform's module loader hands a bare
// name to it).
constexpr wchar_t kCurlModule[] = L"libcurl.so.4";

// Set only after global_init succeeded, so releasing the global state is asked for only when it
// was set up.
std::atomic<bool> g_open{false};

// The address goes through void* because a module's entry has no type of its own to cast from.
template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function)
{
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  return function != nullptr;
}

const CurlLibrary* Open()
{
  HMODULE module = ::LoadLibraryW(kCurlModule);
  if (module == nullptr) {
    LogLine("no network: %ls cannot be opened (error %lu)", kCurlModule, static_cast<unsigned long>(::GetLastError()));
    return nullptr;
  }
  // Static so the returned pointer stays valid after Open returns.
  static CurlLibrary entries;
  // The && chain stops at the first entry the module lacks.
  const bool complete = Resolve(module, "curl_global_init", entries.global_init) &&
                        Resolve(module, "curl_global_cleanup", entries.global_cleanup) &&
                        Resolve(module, "curl_easy_init", entries.easy_init) &&
                        Resolve(module, "curl_easy_setopt", entries.easy_setopt) &&
                        Resolve(module, "curl_easy_perform", entries.easy_perform) &&
                        Resolve(module, "curl_easy_getinfo", entries.easy_getinfo) &&
                        Resolve(module, "curl_easy_header", entries.easy_header) &&
                        Resolve(module, "curl_easy_cleanup", entries.easy_cleanup) &&
                        Resolve(module, "curl_slist_append", entries.slist_append) &&
                        Resolve(module, "curl_slist_free_all", entries.slist_free_all);
  if (!complete || entries.global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
    LogLine("no network: %ls lacks an entry or cannot start", kCurlModule);
    return nullptr;
  }
  g_open.store(true);
  return &entries;
}

}  // namespace

const CurlLibrary* OpenCurl()
{
  // The static's initialisation runs once even with concurrent callers, and a null result is kept
  // for good.
  static const CurlLibrary* const library = Open();
  return library;
}

bool CurlIsOpen()
{
  return g_open.load();
}

}  // namespace Velmora
