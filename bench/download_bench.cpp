// Runs the installer's worker once against the package URL the services hand out and reports its
// wall time, CPU time and the number of progress updates. Used by download_vs_curl.sh.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Installer.h"
#include "app/UsageReporter.h"

namespace {

class CountingWindow : public Velmora::IInstallerWindow {
public:
  void ShowProgress(int) override { ++progress; }
  bool ReadInstallDirText(SkinUI::CUIString& text) override
  {
    text = L"C:\\Program Files (x86)\\Brixel\\Velmora";
    return true;
  }
  void SwitchPage(LPCWSTR, LPCWSTR show) override { page = show; }

  std::atomic<long> progress{0};
  std::wstring page;
};

double CpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main()
{
  Velmora::CCurlGlobal::Init();
  CountingWindow window;
  double cpuBefore = CpuSeconds();
  auto started = std::chrono::steady_clock::now();
  {
    Velmora::CInstaller installer(&window);
    installer.QueryDownloadUrls();
    installer.StartInstallThread();
    installer.WaitForWorker();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  double cpu = CpuSeconds() - cpuBefore;
  Velmora::WaitForUsageReports(10000);
  Velmora::CCurlGlobal::Cleanup();
  std::printf("worker: %.3f s wall, %.3f s cpu, %ld progress updates, ended on %ls\n", seconds, cpu,
              window.progress.load(), window.page.c_str());
  return 0;
}
