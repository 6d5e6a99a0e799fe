#pragma once
// Test support for the installer: a fresh W32_ROOT per test, the local services as a child process
// and a stand-in for the main window.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/Installer.h"

namespace VelmoraTest {

// velmora-services started with the given options, on a free port, killed at destruction.
class Services {
public:
  explicit Services(const std::vector<std::string>& options);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  bool Running() const { return m_pid > 0 && !m_url.empty(); }
  const std::string& Url() const { return m_url; }

private:
  int m_pid = -1;
  std::string m_url;
};

// Records what the worker asks of the window, as the main window would carry it out. It closes as
// the bridge does: Close answers a waiting read "no field" and IsClosed turns true. A read can be
// held, so that a test closes the installer at that step.
class FakeWindow : public Velmora::IInstallerWindow {
public:
  enum class ReadHold {
    None,                // the read answers at once
    UntilClosed,         // the read waits for Close and then answers "no field"
    AnsweredThenClosed,  // the read takes the field's text, then waits for Close before returning it
  };

  void ShowProgress(int percent) override;
  bool ReadInstallDirText(SkinUI::CUIString& text) override;
  void SwitchPage(LPCWSTR hide, LPCWSTR show) override;
  void Close() override;
  bool IsClosed() override;

  // Without a field the worker falls back to the desktop drive's default folder.
  void SetInstallDirField(const wchar_t* text);
  void HoldReads(ReadHold hold);
  // Waits until the worker is inside a read; false after `milliseconds`.
  bool WaitUntilReading(int milliseconds);
  std::vector<int> Progress();
  std::vector<std::wstring> Pages();

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<int> m_progress;
  std::vector<std::wstring> m_pages;
  bool m_hasField = true;
  std::wstring m_field = L"C:\\Program Files (x86)\\Brixel\\Velmora";
  ReadHold m_hold = ReadHold::None;
  bool m_reading = false;
  bool m_closed = false;
};

// A temporary W32_ROOT, set for the test and removed afterwards, and the services' event log.
class InstallerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the services and points all four outside parties at them.
  void StartServices(std::vector<std::string> options);
  // Points one party (VELMORA_..._HOST) somewhere else.
  static void SetParty(const char* variable, const std::string& url);
  // The usage-event bodies the services logged, in order.
  std::vector<std::string> Events() const;
  // Setup packages this test process has started and that are still running.
  static std::vector<int> SetupProcesses();
  static void KillSetupProcesses();
  std::string HostPath(const std::string& relative) const { return m_root + "/" + relative; }
  // Writes the sample setup with the given mode as the package file "C:\\Brixel\\velmora_online.exe",
  // as the services would serve it; returns that path in quotes, ready for ProcessLaunchInfo.
  std::wstring WritePackage(const std::string& mode) const;

  std::string m_root;
  std::string m_eventLog;
  std::unique_ptr<Services> m_services;
};

// In a child process after fork: runs `program` with `arguments`; never returns (127 when it
// cannot start).
[[noreturn]] void ExecProgram(const std::string& program, const std::vector<std::string>& arguments);
// The lines of a text file (none when it cannot be read).
std::vector<std::string> Lines(const std::string& path);

// The usage-event body the services log for an operation, sent from the loopback address.
std::string Event(const char* operation);
// Lines sorted, for comparing events without their order: each event is reported on a thread of its
// own, so two events close together (the start and a download that fails at once) may reach the
// services in either order.
std::vector<std::string> Sorted(std::vector<std::string> lines);
// Runs one install from the lookup to the end of the worker and of its usage event.
void RunInstall(FakeWindow& window, DWORD setupLimit = 20000);
// "Path" under the product's registry key, or "<no key>" / "<no value>".
std::wstring RegistryPath();
// "LanguageType" of the settings file, or "<none>".
std::wstring LanguageType();
bool Exists(const std::wstring& path);
// The size of the downloaded package file.
LONGLONG PackageSize();
void CreateProductKey();

}  // namespace VelmoraTest
