#define CURL_DISABLE_DEPRECATION  // the progress callback of the double-valued kind is intended
#include "app/HttpTransfer.h"

#include <curl/curl.h>

#include <cstring>

#include "app/UsageReporter.h"

namespace Velmora {

void CCurlGlobal::Init()
{
  curl_global_init(CURL_GLOBAL_ALL);
}

void CCurlGlobal::Cleanup()
{
  if (WaitForUsageReports(0))
    curl_global_cleanup();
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

namespace {

// Every request, and every redirect it follows, speaks HTTP or HTTPS only: an address from the
// lookup answer or a redirect must not make the installer read a local file (file://) or another
// protocol's server and then run what came back as the setup package.
void RestrictToHttp(CURL* curl)
{
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

// The limits every text request shares: an overall time limit, enforced without signals since
// several threads make requests at once.
void SetTextRequestLimits(CURL* curl, long timeoutSeconds)
{
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
  RestrictToHttp(curl);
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
  CURLcode result = static_cast<CURLcode>(kNoTransfer);
  CURL* curl = curl_easy_init();
  if (curl != nullptr) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, defaultProtocol);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    SetTextRequestLimits(curl, timeoutSeconds);
    result = curl_easy_perform(curl);
  }
  curl_easy_cleanup(curl);
  return result;
}

int PostJson(const char* url, const std::string& body, long timeoutSeconds)
{
  CURLcode result = static_cast<CURLcode>(kNoTransfer);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  CURL* curl = curl_easy_init();
  if (curl != nullptr) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "POST");
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    SetTextRequestLimits(curl, timeoutSeconds);
    result = curl_easy_perform(curl);
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  return result;
}

CPackageDownload::~CPackageDownload()
{
  Release();
}

void CPackageDownload::Release()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  if (m_hCurl != nullptr) {
    curl_easy_cleanup(m_hCurl);
    m_hCurl = nullptr;
  }
}

void CPackageDownload::Abort()
{
  m_abort.store(true);
}

int CPackageDownload::OnDownloadProgress(void* clientp, double dltotal, double dlnow, double, double)
{
  auto* self = static_cast<CPackageDownload*>(clientp);
  if (self->m_abort.load())
    return 1;  // makes libcurl stop the transfer
  int percent = DownloadPercent(dltotal, dlnow);
  if (percent >= 0 && self->m_progress)
    self->m_progress(percent);
  return 0;
}

bool CPackageDownload::Run(LPCWSTR url, LPCWSTR filePath, const ProgressSink& progress)
{
  if (m_abort.load())
    return false;
  char utf8Url[520];
  WideToUtf8(utf8Url, url, sizeof utf8Url);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hCurl = curl_easy_init();
    m_pFile = _wfopen(filePath, L"wb");
    // A large stream buffer: the package arrives in 16 KiB pieces, written in 1 MiB blocks.
    if (m_pFile != nullptr)
      std::setvbuf(m_pFile, nullptr, _IOFBF, 1024 * 1024);
    m_progress = progress;
  }
  CURL* curl = m_hCurl;
  CURLcode result = static_cast<CURLcode>(kNoTransfer);
  long status = 0;
  if (curl != nullptr && m_pFile != nullptr) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    curl_easy_setopt(curl, CURLOPT_URL, utf8Url);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "https");
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, m_pFile);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 40L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    RestrictToHttp(curl);
    // Certificates are verified with libcurl's defaults, as for every other request: the package
    // runs with administrator rights.
    curl_easy_setopt(curl, CURLOPT_PROGRESSFUNCTION, OnDownloadProgress);
    curl_easy_setopt(curl, CURLOPT_PROGRESSDATA, this);
    result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  }
  Release();
  return result == CURLE_OK && status < 400 && ::GetFileAttributesW(filePath) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace Velmora
