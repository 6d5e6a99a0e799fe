// Decoding the skin's pictures through the render engine (LoadImageFromMemory: header checks,
// decoding, premultiplying into a DIB section), beside a baseline in the same run: stb_image alone
// decoding the same bytes to straight RGBA. The ratio is what the engine adds to the decoder. An
// SVG icon is rasterised through librsvg at 32 x 32 as well.
//
//   build/bench/image_decode_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skinui/core/RenderEngine.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace SkinUI;

namespace {

std::vector<BYTE> ReadSkinFile(const char* name)
{
  std::ifstream in(std::string(SKINUI_SKIN_DIR) + "/" + name, std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    std::fprintf(stderr, "image_decode_bench: cannot read %s\n", name);
    std::exit(1);
  }
  return bytes;
}

// The largest picture of the skin (650 x 416) and a small button strip.
const char* const kPictures[] = {"page_finished.png", "btn_close.png"};

const char kSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<circle cx='8' cy='8' r='7' fill='#3c8ce7'/><path d='M4 8l3 3 5-6' stroke='#fff' stroke-width='2' fill='none'/>"
    "</svg>";

void BM_EngineDecode(benchmark::State& state)
{
  std::vector<BYTE> bytes = ReadSkinFile(kPictures[state.range(0)]);
  for (auto _ : state) {
    TImageInfo* image = CRenderEngine::LoadImageFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (image == nullptr) {
      state.SkipWithError("not decoded");
      break;
    }
    CRenderEngine::FreeImage(image);
  }
  state.SetLabel(kPictures[state.range(0)]);
}
BENCHMARK(BM_EngineDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BaselineStbDecode(benchmark::State& state)
{
  std::vector<BYTE> bytes = ReadSkinFile(kPictures[state.range(0)]);
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    benchmark::DoNotOptimize(rgba);
    stbi_image_free(rgba);
  }
  state.SetLabel(kPictures[state.range(0)]);
}
BENCHMARK(BM_BaselineStbDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EngineRasteriseSvg(benchmark::State& state)
{
  std::vector<BYTE> bytes(kSvg, kSvg + sizeof kSvg - 1);
  for (auto _ : state) {
    TImageInfo* image = CRenderEngine::LoadImageFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0, 32, 32);
    if (image == nullptr) {
      state.SkipWithError("not rasterised");
      break;
    }
    CRenderEngine::FreeImage(image);
  }
}
BENCHMARK(BM_EngineRasteriseSvg)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  setenv("W32_DISPLAY", "headless", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
