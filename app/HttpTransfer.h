#pragma once
// The installer's network requests over libcurl's easy interface: two text lookups, the usage-event
// post and the package download to a file. Each request uses a fresh handle; none is retried.
#include <string>

#include "platform/win32.h"

typedef void CURL;

namespace Velmora {

struct CurlLibrary;

// A text answer larger than this fails like a network error.
constexpr size_t kMaxTextResponse = 1024 * 1024;
// A text request (the lookups and the event post) that has not finished after this many seconds
// fails like a network error, so that a server that accepts and never answers cannot hold the
// installer's start or the window's closing for ever.
constexpr long kTextRequestTimeoutSeconds = 30;
// The result of a request whose handle could not be made.
constexpr int kNoTransfer = 99;

// libcurl's global state: set up with the library when it is opened (Init opens it now, the first
// request otherwise); released at the end unless a detached usage report is still under way (it
// would lose the state under its feet).
class CCurlGlobal {
public:
  static void Init();
  static void Cleanup();
};

// UTF-16 to UTF-8 into a buffer of `capacity` bytes, cut to capacity - 1 bytes when longer; always
// terminated. Returns dest.
char* WideToUtf8(char* dest, LPCWSTR source, int capacity);
// UTF-8 to UTF-16 into a buffer of `capacity` units, cut to capacity - 1 units; a null source gives
// "". Returns dest.
wchar_t* Utf8ToWide(wchar_t* dest, const char* source, int capacity);

// Write callback collecting a response body in the std::string the user pointer names; refuses data
// beyond kMaxTextResponse, which ends the transfer with an error.
size_t WriteToString(void* data, size_t size, size_t count, void* userp);

// The download phase covers 0 to 90 percent: now / (total / 90.0), truncated. -1 while the total
// is unknown (not greater than 0).
int DownloadPercent(double total, double now);

// GET of a text (the address lookup with default protocol "https", the IP lookup with "http").
// Returns libcurl's result; any completed exchange counts, whatever the HTTP status.
int RequestText(const char* url, const char* defaultProtocol, std::string& response,
                long timeoutSeconds = kTextRequestTimeoutSeconds);

// POST of a JSON body (a usage event); the answer is not read.
int PostJson(const char* url, const std::string& body, long timeoutSeconds = kTextRequestTimeoutSeconds);

// What every request of the installer shares: HTTP or HTTPS only, for the address and for every
// redirect it follows, and at most kMaxRedirects redirects, as browsers allow.
constexpr long kMaxRedirects = 10;
void LimitRequest(const CurlLibrary& lib, CURL* curl);

}  // namespace Velmora
