#define CURL_DISABLE_DEPRECATION  // the progress callback of the double-valued kind is intended
#include "app/PackageDownload.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "app/CurlLibrary.h"
#include "app/HttpTransfer.h"
#include "app/InstallerLog.h"
#include "app/PackageCheck.h"
#include "skinui/utils/TextConvert.h"

namespace Velmora {

namespace {

// The package arrives in pieces of 16 KiB and goes to the file in blocks of 1 MiB.
constexpr size_t kWriteBlock = 1024 * 1024;
constexpr wchar_t kRecordSection[] = L"Download";

// What a broken-off download leaves beside its file, so that a later run can ask for the rest of
// the same package: the address, the package's validators and its whole size.
struct ResumeRecord {
  std::wstring url;
  std::string etag;          // a strong entity tag, quotes included, or empty
  std::string lastModified;  // or empty
  LONGLONG size = -1;
};

std::wstring RecordPath(LPCWSTR filePath)
{
  return std::wstring(filePath) + L".resume";
}

std::wstring ReadEntry(const std::wstring& record, LPCWSTR key)
{
  wchar_t text[2048] = {0};
  ::GetPrivateProfileStringW(kRecordSection, key, L"", text, 2048, record.c_str());
  return text;
}

bool ReadRecord(LPCWSTR filePath, ResumeRecord& record)
{
  const std::wstring path = RecordPath(filePath);
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return false;
  record.url = ReadEntry(path, L"Url");
  // Profile values lose their outer quotes, so the tag is kept without them.
  const std::string opaqueTag = SkinUI::ToUtf8(ReadEntry(path, L"EntityTag").c_str());
  record.etag = opaqueTag.empty() ? std::string() : "\"" + opaqueTag + "\"";
  record.lastModified = SkinUI::ToUtf8(ReadEntry(path, L"LastModified").c_str());
  const std::wstring size = ReadEntry(path, L"Size");
  wchar_t* end = nullptr;
  record.size = size.empty() ? -1 : std::wcstoll(size.c_str(), &end, 10);
  return !record.url.empty() && record.size > 0 && end != nullptr && *end == L'\0' &&
         (!record.etag.empty() || !record.lastModified.empty());
}

void RemoveRecord(LPCWSTR filePath)
{
  ::DeleteFileW(RecordPath(filePath).c_str());
}

// The record is written whole beside its final name and then put in its place, so it is either
// complete or absent. It is not flushed to disk: it only saves a later run some bytes, and a flush
// right after a large download waits for all of the download to reach the disk first.
void WriteRecord(LPCWSTR filePath, const ResumeRecord& record)
{
  RemoveRecord(filePath);
  const std::string opaqueTag = record.etag.empty() ? std::string() : record.etag.substr(1, record.etag.size() - 2);
  const std::string text = "[" + SkinUI::ToUtf8(kRecordSection) + "]\nUrl=" + SkinUI::ToUtf8(record.url.c_str()) + "\nEntityTag=" + opaqueTag +
                           "\nLastModified=" + record.lastModified + "\nSize=" + std::to_string(record.size) + "\n";
  // A value that would break its line is no value to find the package by again.
  if (std::count(text.begin(), text.end(), '\n') != 5 || text.find('\r') != std::string::npos)
    return;
  const std::wstring path = RecordPath(filePath);
  const std::wstring written = path + L".tmp";
  HANDLE file = ::CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD done = 0;
  const bool whole = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) && done == text.size();
  ::CloseHandle(file);
  if (!whole || !::MoveFileExW(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    ::DeleteFileW(written.c_str());
}

LONGLONG FileSize(LPCWSTR path)
{
  HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return -1;
  LARGE_INTEGER size = {};
  const BOOL known = ::GetFileSizeEx(file, &size);
  ::CloseHandle(file);
  return known ? size.QuadPart : -1;
}

// The value of a header of the last answer (after redirects), or "".
std::string Header(const CurlLibrary& lib, CURL* curl, const char* name)
{
  curl_header* header = nullptr;
  if (lib.easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || header == nullptr)
    return std::string();
  return header->value;
}

// "bytes FIRST-LAST/TOTAL" with a known total.
bool ParseContentRange(const std::string& text, LONGLONG& first, LONGLONG& last, LONGLONG& total)
{
  long long a = 0, b = 0, c = 0;
  int consumed = 0;
  if (std::sscanf(text.c_str(), "bytes %lld-%lld/%lld%n", &a, &b, &c, &consumed) != 3 ||
      static_cast<size_t>(consumed) != text.size())
    return false;
  first = a;
  last = b;
  total = c;
  return first >= 0 && first <= last && last < total;
}

bool IsStrongETag(const std::string& etag)
{
  return etag.size() >= 2 && etag.front() == '"' && etag.back() == '"';
}

}  // namespace

// One request for the package: what was asked, what the answer turned out to be, and the file.
struct CPackageDownload::Attempt {
  enum class State { Waiting, Writing, Refused };

  CPackageDownload* owner = nullptr;
  const CurlLibrary* library = nullptr;
  CURL* curl = nullptr;
  LPCWSTR path = nullptr;
  std::wstring url;
  LONGLONG resumeFrom = 0;  // the byte the request asked to start at; 0: the whole package
  ResumeRecord asked;       // the package the range belongs to

  State state = State::Waiting;
  bool rangeRefused = false;  // a range answer that does not fit the bytes on disk
  bool writeFailed = false;
  LONGLONG base = 0;        // where the answer's body starts in the file
  LONGLONG expected = -1;   // the whole file's size, when the answer tells it
  HANDLE file = INVALID_HANDLE_VALUE;
  std::vector<char> block;

  // At the answer's first body byte (or its end, for an empty body): an error status writes
  // nothing; a 206 continues the file where it ends, if its range is exactly the rest of the same
  // package; a 200 starts the file over.
  bool Decide();
  bool Flush();
  void Close();
};

bool CPackageDownload::Attempt::Decide()
{
  const CurlLibrary& lib = *library;
  long status = 0;
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  state = State::Refused;
  if (status < 200 || status >= 300)
    return false;
  curl_off_t length = -1;
  lib.easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (status == 206) {
    LONGLONG first = 0, last = 0, total = 0;
    if (resumeFrom == 0 || !ParseContentRange(Header(lib, curl, "Content-Range"), first, last, total) ||
        first != resumeFrom || total != asked.size || last != total - 1 || (length >= 0 && length != last - first + 1)) {
      rangeRefused = true;
      return false;
    }
    base = resumeFrom;
    expected = total;
  } else {
    base = 0;
    expected = length >= 0 ? static_cast<LONGLONG>(length) : -1;
  }

  file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER at = {};
  at.QuadPart = base;
  if (file == INVALID_HANDLE_VALUE || !::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
    writeFailed = true;
    return false;
  }

  // Only a package that can be named again is worth a record: by its strong entity tag or its date.
  ResumeRecord record{url, Header(lib, curl, "ETag"), Header(lib, curl, "Last-Modified"), expected};
  if (!IsStrongETag(record.etag))
    record.etag.clear();
  if (expected > 0 && (!record.etag.empty() || !record.lastModified.empty()))
    WriteRecord(path, record);
  else
    RemoveRecord(path);
  state = State::Writing;
  block.reserve(kWriteBlock);
  return true;
}

bool CPackageDownload::Attempt::Flush()
{
  size_t done = 0;
  while (done < block.size()) {
    DWORD written = 0;
    if (!::WriteFile(file, block.data() + done, static_cast<DWORD>(block.size() - done), &written, nullptr) || written == 0) {
      writeFailed = true;
      return false;
    }
    done += written;
  }
  block.clear();
  return true;
}

void CPackageDownload::Attempt::Close()
{
  if (file == INVALID_HANDLE_VALUE)
    return;
  if (state == State::Writing)
    Flush();
  ::CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
}

size_t CPackageDownload::OnWrite(char* data, size_t size, size_t count, void* attemptPointer)
{
  auto& attempt = *static_cast<Attempt*>(attemptPointer);
  const size_t bytes = size * count;
  if (attempt.state == Attempt::State::Waiting && !attempt.Decide())
    return 0;  // ends the transfer
  if (attempt.state != Attempt::State::Writing)
    return 0;
  attempt.block.insert(attempt.block.end(), data, data + bytes);
  if (attempt.block.size() >= kWriteBlock && !attempt.Flush())
    return 0;
  return bytes;
}

int CPackageDownload::OnProgress(void* attemptPointer, double dltotal, double dlnow, double, double)
{
  auto& attempt = *static_cast<Attempt*>(attemptPointer);
  if (attempt.owner->m_abort.load())
    return 1;  // makes libcurl stop the transfer
  // Until the first body byte it is not known where the answer starts in the package.
  if (attempt.state != Attempt::State::Writing || !(dltotal > 0))
    return 0;
  const double base = static_cast<double>(attempt.base);
  const int percent = DownloadPercent(base + dltotal, base + dlnow);
  if (percent >= 0 && attempt.owner->m_progress)
    attempt.owner->m_progress(percent);
  return 0;
}

CPackageDownload::Outcome CPackageDownload::Transfer(LPCWSTR url, LPCWSTR filePath, bool mayResume)
{
  Attempt attempt;
  attempt.owner = this;
  attempt.path = filePath;
  attempt.url = url;
  const LONGLONG onDisk = FileSize(filePath);
  if (mayResume && ReadRecord(filePath, attempt.asked) && attempt.asked.url == attempt.url && onDisk > 0 &&
      onDisk < attempt.asked.size)
    attempt.resumeFrom = onDisk;

  char utf8Url[520];
  WideToUtf8(utf8Url, url, sizeof utf8Url);
  curl_slist* headers = nullptr;
  CURLcode result = static_cast<CURLcode>(kNoTransfer);
  attempt.library = OpenCurl();
  if (attempt.library != nullptr)
    attempt.curl = attempt.library->easy_init();
  if (attempt.curl != nullptr) {
    const CurlLibrary& lib = *attempt.library;
    CURL* curl = attempt.curl;
    lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    lib.easy_setopt(curl, CURLOPT_URL, utf8Url);
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "https");
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    lib.easy_setopt(curl, CURLOPT_WRITEDATA, &attempt);
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 40L);
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Certificates are verified with libcurl's defaults, as for every other request: the package
    // runs with administrator rights.
    LimitRequest(lib, curl);
    lib.easy_setopt(curl, CURLOPT_PROGRESSFUNCTION, OnProgress);
    lib.easy_setopt(curl, CURLOPT_PROGRESSDATA, &attempt);
    char range[32];
    if (attempt.resumeFrom > 0) {
      std::snprintf(range, sizeof range, "%lld-", static_cast<long long>(attempt.resumeFrom));
      lib.easy_setopt(curl, CURLOPT_RANGE, range);
      const std::string& validator = attempt.asked.etag.empty() ? attempt.asked.lastModified : attempt.asked.etag;
      headers = lib.slist_append(headers, ("If-Range: " + validator).c_str());
      lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    result = lib.easy_perform(curl);
    // An empty body calls no write: the answer is judged at its end.
    if (result == CURLE_OK && attempt.state == Attempt::State::Waiting)
      attempt.Decide();
  }
  attempt.Close();
  if (attempt.library != nullptr) {
    attempt.library->easy_cleanup(attempt.curl);
    attempt.library->slist_free_all(headers);
  }

  if (attempt.rangeRefused)
    return Outcome::RangeRefused;
  if (result != CURLE_OK || attempt.state != Attempt::State::Writing || attempt.writeFailed)
    return Outcome::Failed;
  const LONGLONG size = FileSize(filePath);
  if (size < 0 || (attempt.expected >= 0 && size != attempt.expected))
    return Outcome::Failed;
  return Outcome::Complete;
}

bool CPackageDownload::Run(LPCWSTR url, LPCWSTR filePath, const ProgressSink& progress, const std::string& sha256)
{
  if (m_abort.load())
    return false;
  m_progress = progress;
  Outcome outcome = Transfer(url, filePath, true);
  if (outcome == Outcome::RangeRefused && !m_abort.load()) {
    LogLine("the server's answer to the resumed download does not fit the bytes on disk; starting over");
    RemoveRecord(filePath);
    outcome = Transfer(url, filePath, false);
  }
  if (outcome != Outcome::Complete)
    return false;
  RemoveRecord(filePath);
  if (sha256.empty())
    return true;
  std::string actual;
  if (FileSha256(filePath, actual) && actual == sha256)
    return true;
  LogLine("the downloaded package does not have the announced SHA-256; it was deleted and not run");
  ::DeleteFileW(filePath);
  return false;
}

}  // namespace Velmora
