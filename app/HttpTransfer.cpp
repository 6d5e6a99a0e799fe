#define CURL_DISABLE_DEPRECATION  // the progress callback of the double-valued kind is intended
#include "app/HttpTransfer.h"

#include <cstring>

#include "app/CurlLibrary.h"
#include "app/UsageReporter.h"

namespace Velmora {

void CCurlGlobal::Init()
{
  OpenCurl();
}

void CCurlGlobal::Cleanup()
{
  if (WaitForUsageReports(0) && CurlIsOpen())
    OpenCurl()->global_cleanup();
}

char* WideToUtf8(char* dest, LPCWSTR source, int capacity)
{
  if (dest == nullptr || capacity <= 0)
    return dest;
  dest[0] = '\0';
  if (source == nullptr || source[0] == L'\0')
    return dest;
  int needed = ::WideCharToMultiByte(CP_UTF8, 0, source, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0)
    return dest;
  std::string converted(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, source, -1, converted.data(), needed, nullptr, nullptr);
  size_t length = std::strlen(converted.c_str());
  if (length >= static_cast<size_t>(capacity))
    length = static_cast<size_t>(capacity) - 1;
  std::memcpy(dest, converted.data(), length);
  dest[length] = '\0';
  return dest;
}

wchar_t* Utf8ToWide(wchar_t* dest, const char* source, int capacity)
{
  if (dest == nullptr || capacity <= 0)
    return dest;
  dest[0] = L'\0';
  if (source == nullptr || source[0] == '\0')
    return dest;
  int needed = ::MultiByteToWideChar(CP_UTF8, 0, source, -1, nullptr, 0);
  if (needed <= 0)
    return dest;
  std::wstring converted(static_cast<size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, source, -1, converted.data(), needed);
  size_t length = wcslen(converted.c_str());
  if (length >= static_cast<size_t>(capacity))
    length = static_cast<size_t>(capacity) - 1;
  wmemcpy(dest, converted.data(), length);
  dest[length] = L'\0';
  return dest;
}

size_t WriteToString(void* data, size_t size, size_t count, void* userp)
{
  auto* response = static_cast<std::string*>(userp);
  size_t bytes = size * count;
  if (response->size() + bytes > kMaxTextResponse)
    return 0;
  // Nothing may be thrown through libcurl's C frames; a failed append ends the transfer instead.
  try {
    response->append(static_cast<const char*>(data), bytes);
  } catch (...) {
    return 0;
  }
  return bytes;
}

// Every request, and every redirect it follows, speaks HTTP or HTTPS only: an address from the
// lookup answer or a redirect must not make the installer read a local file (file://) or another
// protocol's server and then run what came back as the setup package. A server that redirects in a
// circle ends at the limit instead of holding the installer for as long as it likes.
void LimitRequest(const CurlLibrary& lib, CURL* curl)
{
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
}

namespace {

// The answer to the event post is not read; it goes nowhere (libcurl's default would write it to
// standard output, where a long or hostile answer lands on the user's terminal).
size_t DiscardAnswer(void*, size_t size, size_t count, void*)
{
  return size * count;
}

// The limits every text request shares: an overall time limit, enforced without signals since
// several threads make requests at once.
void SetTextRequestLimits(const CurlLibrary& lib, CURL* curl, long timeoutSeconds)
{
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
  LimitRequest(lib, curl);
}

}  // namespace

int DownloadPercent(double total, double now)
{
  if (!(total > 0))
    return -1;
  return static_cast<int>(now / (total / 90.0));
}

int RequestText(const char* url, const char* defaultProtocol, std::string& response, long timeoutSeconds)
{
  response.clear();
  const CurlLibrary* opened = OpenCurl();
  if (opened == nullptr)
    return kNoTransfer;
  const CurlLibrary& lib = *opened;
  CURLcode result = static_cast<CURLcode>(kNoTransfer);
  CURL* curl = lib.easy_init();
  if (curl != nullptr) {
    lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    lib.easy_setopt(curl, CURLOPT_URL, url);
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, defaultProtocol);
    lib.easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToString);
    lib.easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    SetTextRequestLimits(lib, curl, timeoutSeconds);
    result = lib.easy_perform(curl);
  }
  lib.easy_cleanup(curl);
  return result;
}

int PostJson(const char* url, const std::string& body, long timeoutSeconds)
{
  const CurlLibrary* opened = OpenCurl();
  if (opened == nullptr)
    return kNoTransfer;
  const CurlLibrary& lib = *opened;
  CURLcode result = static_cast<CURLcode>(kNoTransfer);
  curl_slist* headers = lib.slist_append(nullptr, "Content-Type: application/json");
  CURL* curl = lib.easy_init();
  if (curl != nullptr) {
    lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "POST");
    lib.easy_setopt(curl, CURLOPT_URL, url);
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "https");
    lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardAnswer);
    SetTextRequestLimits(lib, curl, timeoutSeconds);
    result = lib.easy_perform(curl);
  }
  lib.easy_cleanup(curl);
  lib.slist_free_all(headers);
  return result;
}

}  // namespace Velmora
