// Painting the installer's main page at 115 % in a 747 x 478 window, beside a baseline in the same
// run: copying a frame of the same size with memcpy. A full repaint redraws the whole tree into the
// offscreen bitmap and copies it to the window; the image-heavy repaint first drops the window's
// decoded images and parsed descriptions (ResetDPIAssets), so it decodes the skin's PNGs again.
//
//   build/bench/paint_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/tests/HostWindow.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// The rich edit field is not part of this measurement: it stands as a plain control with its
// border.
class MainPageControls : public IDialogBuilderCallback {
public:
  CControlUI* CreateControl(LPCWSTR className) override
  {
    return _wcsicmp(className, L"RichEdit") == 0 ? new CControlUI : nullptr;
  }
};

// The main window as the installer shows it: MainFrame.xml from skin/, its home page visible, at
// 110 DPI (115 %).
class MainWindow {
public:
  MainWindow() : m_host(650, 416)
  {
    std::string folder = "Z:" + std::string(SKINUI_SKIN_DIR) + "/";
    for (char& c : folder)
      if (c == '/') c = '\\';
    CPaintManagerUI::SetResourcePath(FromUtf8(folder.c_str()));
    CDialogBuilder builder;
    MainPageControls controls;
    CControlUI* root = builder.Create(L"MainFrame.xml", nullptr, &controls, &m_host.Manager());
    if (root == nullptr) {
      std::fprintf(stderr, "paint_bench: MainFrame.xml was not built: %ls\n", builder.GetLastErrorMessage().GetData());
      std::exit(1);
    }
    m_host.Manager().AttachDialog(root);
    m_host.Manager().SetDPI(110);
    m_host.Paint();
  }
  void Repaint()
  {
    ::InvalidateRect(m_host.Hwnd(), nullptr, FALSE);
    ::UpdateWindow(m_host.Hwnd());
  }
  CPaintManagerUI& Manager() { return m_host.Manager(); }
  SIZE ClientSize()
  {
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_host.Hwnd(), &client);
    return SIZE{client.right, client.bottom};
  }

private:
  HostWindow m_host;
};

void BM_RepaintMainPage(benchmark::State& state)
{
  MainWindow window;
  const SIZE size = window.ClientSize();
  for (auto _ : state) window.Repaint();
  state.counters["width"] = size.cx;
  state.counters["height"] = size.cy;
}
BENCHMARK(BM_RepaintMainPage)->Unit(benchmark::kMicrosecond);

void BM_RepaintMainPageAfterResetDPIAssets(benchmark::State& state)
{
  MainWindow window;
  for (auto _ : state) {
    window.Manager().ResetDPIAssets();
    window.Repaint();
  }
}
BENCHMARK(BM_RepaintMainPageAfterResetDPIAssets)->Unit(benchmark::kMicrosecond);

void BM_BaselineFrameCopy(benchmark::State& state)
{
  const size_t bytes = static_cast<size_t>(747) * 478 * 4;
  std::vector<unsigned char> from(bytes, 0x5A);
  std::vector<unsigned char> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineFrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  // Measured without a display: the headless driver keeps windows in memory.
  setenv("W32_DISPLAY", "headless", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
