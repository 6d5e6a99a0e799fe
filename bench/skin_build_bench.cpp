// Building the installer's main window (MainFrame.xml, about 60 controls, with its language package)
// from the skin archive embedded in the program, as the installer does, beside a baseline in the same
// run: parsing the same markup into an XML tree and nothing else. A build covers the window for the
// paint manager, reading the markup and the language file from the archive, the resource elements,
// creating and attaching every control and applying its attributes; it ends before the first layout
// and paint (paint_bench measures those). Beside it, skins of one shape at two sizes (a long value,
// many unknown attributes, many controls) show that building costs linear time in each.
//
//   build/bench/skin_build_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/markup/MarkupSource.h"
#include "skinui/tests/HostWindow.h"
#include "skinui/utils/XmlDocumentUI.h"

using namespace SkinUI;

namespace {

// A rich edit element stands as a plain control when the factory has no such class.
class MainPageControls : public IDialogBuilderCallback {
public:
  CControlUI* CreateControl(LPCWSTR className) override
  {
    return _wcsicmp(className, L"RichEdit") == 0 ? new CControlUI : nullptr;
  }
};

void UseEmbeddedSkin()
{
  HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(130), L"ZIPRES");
  if (resource == nullptr) {
    std::fprintf(stderr, "skin_build_bench: no embedded skin archive\n");
    std::exit(1);
  }
  HGLOBAL data = ::LoadResource(nullptr, resource);
  CPaintManagerUI::SetResourceZip(::LockResource(data), ::SizeofResource(nullptr, resource));
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
}

void BM_BuildMainFrame(benchmark::State& state)
{
  UseEmbeddedSkin();
  MainPageControls controls;
  int count = 0;
  for (auto _ : state) {
    HostWindow host(650, 416);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"MainFrame.xml", nullptr, &controls, &host.Manager());
    if (root == nullptr) {
      state.SkipWithError("MainFrame.xml was not built");
      break;
    }
    host.Manager().AttachDialog(root);
    count = host.Manager().FindControl(L"btn_Install") != nullptr ? 1 : 0;
  }
  state.counters["found"] = count;
}
BENCHMARK(BM_BuildMainFrame)->Unit(benchmark::kMicrosecond);

void BM_BaselineParseMainFrameMarkup(benchmark::State& state)
{
  UseEmbeddedSkin();
  for (auto _ : state) {
    CXmlDocumentUI document;
    if (!LoadMarkup(document, STRINGorID(L"MainFrame.xml"), nullptr)) {
      state.SkipWithError("MainFrame.xml was not read");
      break;
    }
    benchmark::DoNotOptimize(document.first_child());
  }
}
BENCHMARK(BM_BaselineParseMainFrameMarkup)->Unit(benchmark::kMicrosecond);

// Skins of one shape at growing sizes, built without a window: the time per unit (a character of a
// value, an attribute, a control) stays the same as the size grows, so each fits O(n).
std::wstring SkinOfShape(int shape, int n)
{
  switch (shape) {
  case 0:
    return L"<Window><Control bkimage=\"file='" + std::wstring(static_cast<size_t>(n), L'x') + L"'\"/></Window>";
  case 1: {
    std::wstring skin = L"<Window><Control";
    for (int i = 0; i < n; ++i) skin += L" a" + std::to_wstring(i) + L"=\"1\"";
    return skin + L"/></Window>";
  }
  default: {
    std::wstring skin = L"<Window><VerticalLayout>";
    for (int i = 0; i < n; ++i) skin += L"<Control/>";
    return skin + L"</VerticalLayout></Window>";
  }
  }
}

void BuildShape(benchmark::State& state, int shape)
{
  const std::wstring skin = SkinOfShape(shape, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(skin.c_str()));
    if (root == nullptr) {
      state.SkipWithError("the skin was not built");
      break;
    }
    delete root;
  }
  state.SetComplexityN(state.range(0));
}

void BM_BuildLongValue(benchmark::State& state) { BuildShape(state, 0); }
void BM_BuildManyUnknownAttributes(benchmark::State& state) { BuildShape(state, 1); }
void BM_BuildManyControls(benchmark::State& state) { BuildShape(state, 2); }
BENCHMARK(BM_BuildLongValue)->Arg(100000)->Arg(400000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildManyUnknownAttributes)->Arg(10000)->Arg(40000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildManyControls)->Arg(10000)->Arg(40000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  setenv("W32_DISPLAY", "headless", 0);
  setenv("W32_MESSAGEBOX", "IDOK", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
