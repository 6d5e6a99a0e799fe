/*
 * Builds and sends usage events. IpTextFromAnswer pulls a quoted address out of the IP lookup
 * answer, UsageEventBody joins it to the event's template, and ReportUsageEvent makes both
 * requests on the calling thread. The asynchronous form runs that on a detached thread and keeps a
 * count of reports in flight under one mutex. WaitForUsageReports can then block until the count
 * is zero or the time runs out.
 */
#include "app/UsageReporter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/HttpTransfer.h"
#include "app/InstallerIdentity.h"
#include "app/RemoteServices.h"
#include "skinui/utils/TextConvert.h"

namespace Velmora {

const char* const kFallbackIpText = "\"192.168.2.1\"";

namespace {

// Indexed by event code 0 to 4. Each template stops right after "ip":, so the body is completed by
// appending the IP text and a closing brace.
const wchar_t* const kTemplates[] = {
    L"{\"softType\":\"%ls\",\"operateType\":\"INSTALL_START\",\"ip\":",
    L"{\"softType\":\"%ls\",\"operateType\":\"INSTALL_USERABORT\",\"ip\":",
    L"{\"softType\":\"%ls\",\"operateType\":\"INSTALL_DOWNLOADFAIL\",\"ip\":",
    L"{\"softType\":\"%ls\",\"operateType\":\"INSTALL_DOWNLOADSUC\",\"ip\":",
    L"{\"softType\":\"%ls\",\"operateType\":\"INSTALL\",\"ip\":",
};

// Longer than any IPv6 address with a zone: anything longer is not an address.
constexpr size_t kMaxIpTextLength = 64;

bool IsAddressCharacter(char c)
{
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == ':';
}

// Reports in flight on their own threads.
std::mutex g_reportsMutex;
std::condition_variable g_reportsDone;
int g_reportsInFlight = 0;

}  // namespace

std::string IpTextFromAnswer(const std::string& answer)
{
  const std::string marker = "\"ip\":";
  size_t at = answer.find(marker);
  if (at == std::string::npos)
    return kFallbackIpText;
  // The value is the quoted string after the marker and optional blanks, whatever follows it. Only
  // a quoted address goes into the body: the answer is not trusted to be well-formed.
  size_t open = answer.find_first_not_of(" \t\r\n", at + marker.size());
  if (open == std::string::npos || answer[open] != '"')
    return kFallbackIpText;
  size_t close = answer.find('"', open + 1);
  if (close == std::string::npos || close == open + 1 || close - open - 1 > kMaxIpTextLength)
    return kFallbackIpText;
  for (size_t i = open + 1; i < close; ++i)
    if (!IsAddressCharacter(answer[i]))
      return kFallbackIpText;
  return answer.substr(open, close - open + 1);
}

std::string UsageEventBody(int code, const wchar_t* productCode, const std::string& ipText)
{
  // Any code outside 0 to 3, such as -1 or 7, uses the last template.
  const wchar_t* pattern = (code >= 0 && code <= 3) ? kTemplates[code] : kTemplates[4];
  SkinUI::CUIString head;
  head.Format(pattern, productCode);
  char utf8[520];
  WideToUtf8(utf8, head, sizeof utf8);
  return std::string(utf8) + ipText + "}";
}

void ReportUsageEvent(int code)
{
  std::string answer;
  std::string ipText = kFallbackIpText;
  // The answer is used only when RequestText returns 0; otherwise the fallback text stays.
  if (RequestText(SkinUI::ToUtf8(IpLookupUrl()).c_str(), "http", answer) == 0)
    ipText = IpTextFromAnswer(answer);
  PostJson(SkinUI::ToUtf8(UsageEventUrl()).c_str(), UsageEventBody(code, kProductCode, ipText));
}

namespace {

unsigned ReportThread(void* parameter)
{
  // The code travels inside the pointer value itself, so the thread shares no memory with its
  // starter.
  int code = static_cast<int>(reinterpret_cast<intptr_t>(parameter));
  ReportUsageEvent(code);
  // The count drops only after both requests have finished. Waiters are woken to re-test their
  // predicate.
  std::lock_guard<std::mutex> lock(g_reportsMutex);
  --g_reportsInFlight;
  g_reportsDone.notify_all();
  return 0;
}

}  // namespace

void ReportUsageEventAsync(int code)
{
  {
    std::lock_guard<std::mutex> lock(g_reportsMutex);
    // The count is raised before the thread exists, so a wait called right afterwards cannot see
    // zero while this report is still pending.
    ++g_reportsInFlight;
  }
  uintptr_t thread = _beginthreadex(nullptr, 0, ReportThread, reinterpret_cast<void*>(static_cast<intptr_t>(code)), 0, nullptr);
  // If no thread could be made, the count is taken back so that waits do not hold out for a report
  // that will never run.
  if (thread == 0) {
    std::lock_guard<std::mutex> lock(g_reportsMutex);
    --g_reportsInFlight;
    return;
  }
  ::CloseHandle(reinterpret_cast<HANDLE>(thread));
}

bool WaitForUsageReports(unsigned milliseconds)
{
  std::unique_lock<std::mutex> lock(g_reportsMutex);
  // The predicate is tested before sleeping, so this returns true at once when nothing is in
  // flight. It returns false when the time runs out with reports still pending.
  return g_reportsDone.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return g_reportsInFlight == 0; });
}

}  // namespace Velmora
