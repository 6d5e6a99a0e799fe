#pragma once
// libcurl, opened when the installer first makes a request instead of when the program starts.
// The library and the libraries it brings (TLS, Kerberos, SSH, IDN) take longer to load than the
// installer's window takes to build, so the window's start opens it on a thread beside the build
// (see CInstaller::StartDownloadUrlLookup).
#define CURL_DISABLE_TYPECHECK  // the entries are called through pointers, not through curl.h's macros
#include <curl/curl.h>

namespace Velmora {

// The entries of libcurl that the installer calls.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_header) easy_header = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The library with its global state set up, opened by the first call from any thread (later and
// concurrent calls wait for that one). Null when it cannot be opened or lacks an entry: every
// request then fails as one that could not start does.
const CurlLibrary* OpenCurl();
// True once OpenCurl has opened the library; false before, and when it could not.
bool CurlIsOpen();

}  // namespace Velmora
