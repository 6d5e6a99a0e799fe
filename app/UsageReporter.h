#pragma once
// Usage events: at five points the installer posts a small JSON object with the product code, what
// happened and the machine's public IP address. Reporting never influences the installation.
#include <string>

namespace Velmora {

enum InstallState {
  INSTALL_STATE_START = 0,         // "INSTALL_START": the main window has been initialised
  INSTALL_STATE_USERABORT = 1,     // "INSTALL_USERABORT": the user confirmed leaving
  INSTALL_STATE_DOWNLOADFAIL = 2,  // "INSTALL_DOWNLOADFAIL": the package download failed
  INSTALL_STATE_DOWNLOADSUC = 3,   // "INSTALL_DOWNLOADSUC": downloaded, but the setup did not run
  INSTALL_STATE_INSTALLED = 4,     // "INSTALL": the setup ran
};

// The IP text of an event: the JSON string value after the first "ip": marker of the lookup
// answer (blanks may stand between them), quotes included, whatever follows it. Anything that is
// not a quoted address (digits, letters, '.', ':') gives the fallback "\"192.168.2.1\"", so the
// event body always stays valid JSON.
std::string IpTextFromAnswer(const std::string& answer);
extern const char* const kFallbackIpText;

// The event body: {"softType":"<product>","operateType":"<name>","ip":<ip text>}; codes other than
// 0 to 3 are reported as "INSTALL".
std::string UsageEventBody(int code, const wchar_t* productCode, const std::string& ipText);

// Looks the public IP up and posts the event; blocks until both requests have finished.
void ReportUsageEvent(int code);
// The same on a new detached thread. The code is captured now; the thread touches nothing else.
void ReportUsageEventAsync(int code);
// Waits until no asynchronous report is in flight any more, at most `milliseconds`. True when none is.
bool WaitForUsageReports(unsigned milliseconds);

}  // namespace Velmora
