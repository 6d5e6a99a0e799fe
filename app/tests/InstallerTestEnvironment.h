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

// Records what the worker asks of the window, as the main window would carry it out.
class FakeWindow : public Velmora::IInstallerWindow {
public:
  void ShowProgress(int percent) override;
  bool ReadInstallDirText(SkinUI::CUIString& text) override;
  void SwitchPage(LPCWSTR hide, LPCWSTR show) override;

  // Without a field the worker falls back to the desktop drive's default folder.
  void SetInstallDirField(const wchar_t* text);
  std::vector<int> Progress();
  std::vector<std::wstring> Pages();

private:
  std::mutex m_mutex;
  std::vector<int> m_progress;
  std::vector<std::wstring> m_pages;
  bool m_hasField = true;
  std::wstring m_field = L"C:\\Program Files (x86)\\Brixel\\Velmora";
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
  std::string HostPath(const std::string& relative) const { return m_root + "/" + relative; }

  std::string m_root;
  std::string m_eventLog;
  std::unique_ptr<Services> m_services;
};

}  // namespace VelmoraTest
