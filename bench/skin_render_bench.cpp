// Rendering each of the installer's pages with the skin renderer at 115 %, the way the golden
// tests and skin authors do: locating the skin, building it, scaling, laying out, painting, reading
// the pixels back and drawing the shadow (writing the PNG is not included).
//
//   build/bench/skin_render_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "SkinRenderer.h"

using namespace SkinRender;

namespace {

ControlChange Change(ControlChange::Kind kind, const wchar_t* control, const wchar_t* attribute = L"",
                     const wchar_t* value = L"")
{
  ControlChange change;
  change.kind = kind;
  change.control = control;
  change.attribute = attribute;
  change.value = value;
  return change;
}

// state.range(0): 0 home, 1 install (bar at 45 %), 2 finished, 3 fail, 4 the confirmation box;
// state.range(1): 0 English, 1 Chinese.
RenderRequest Page(int page, int language)
{
  RenderRequest request;
  request.source = SKINUI_SKIN_DIR;
  request.skinFile = page == 4 ? "MsgWnd.xml" : "MainFrame.xml";
  request.language = language == 0 ? L"Lang\\English" : L"Lang\\ChineseSimplified";
  request.dpi = 110;
  static const wchar_t* const kPages[] = {nullptr, L"page_install", L"page_finished", L"page_fail", nullptr};
  if (kPages[page] != nullptr) {
    request.changes.push_back(Change(ControlChange::Kind::Show, kPages[page]));
    request.changes.push_back(Change(ControlChange::Kind::Hide, L"page_home"));
  }
  if (page == 1) {
    request.changes.push_back(Change(ControlChange::Kind::Attribute, L"pro_Percent", L"isstretchfore", L"false"));
    request.changes.push_back(Change(ControlChange::Kind::Set, L"pro_Percent", L"", L"45"));
    request.changes.push_back(Change(ControlChange::Kind::Set, L"lb_Percent", L"", L"45%"));
  }
  return request;
}

void BM_RenderPage(benchmark::State& state)
{
  const RenderRequest request = Page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    RenderResult result = RenderSkin(request);
    if (!result.Ok()) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.pixels.data());
  }
  static const char* const kNames[] = {"home", "install", "finished", "fail", "msgwnd"};
  state.SetLabel(std::string(kNames[state.range(0)]) + (state.range(1) == 0 ? " en" : " zh"));
}
BENCHMARK(BM_RenderPage)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  setenv("W32_DISPLAY", "headless", 1);
  // The rich edit tag, when no control stands for it, is reported on standard error at every build.
  std::freopen("/dev/null", "w", stderr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
