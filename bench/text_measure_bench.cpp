// What measuring a label's text costs: a 20-character line through GetTextExtentPoint32W and
// through DrawTextW with DT_CALCRECT, in a Latin and a Chinese face, after the font's glyphs are
// known (the steady state of a window that repaints) and with a new font each time (first use).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/win32.h"

namespace {

const std::wstring kLatin = L"Velmora setup 2.4.1x";      // 20 characters
const std::wstring kChinese = L"正在安装中，请稍等片刻安装完成后即可体验";  // 20 characters

class MeasureDc {
public:
  explicit MeasureDc(const wchar_t* face)
  {
    m_dc = CreateCompatibleDC(nullptr);
    m_font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, face);
    m_old = SelectObject(m_dc, m_font);
  }
  ~MeasureDc()
  {
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
    DeleteDC(m_dc);
  }
  HDC Dc() const { return m_dc; }

private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

void ExtentOfLine(benchmark::State& state, const wchar_t* face, const std::wstring& text)
{
  MeasureDc dc(face);
  SIZE size{};
  for (auto _ : state) {
    GetTextExtentPoint32W(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &size);
    benchmark::DoNotOptimize(size);
  }
}

void CalcRectOfLine(benchmark::State& state, const wchar_t* face, const std::wstring& text)
{
  MeasureDc dc(face);
  for (auto _ : state) {
    RECT rect{0, 0, 400, 40};
    DrawTextW(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
    benchmark::DoNotOptimize(rect);
  }
}

void NewFontThenExtent(benchmark::State& state)
{
  for (auto _ : state) {
    MeasureDc dc(L"微软雅黑");
    SIZE size{};
    GetTextExtentPoint32W(dc.Dc(), kChinese.c_str(), static_cast<int>(kChinese.size()), &size);
    benchmark::DoNotOptimize(size);
  }
}

}  // namespace

BENCHMARK_CAPTURE(ExtentOfLine, latin_segoe_ui, L"Segoe UI", kLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ExtentOfLine, chinese_yahei, L"微软雅黑", kChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CalcRectOfLine, latin_segoe_ui, L"Segoe UI", kLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CalcRectOfLine, chinese_yahei, L"微软雅黑", kChinese)->Unit(benchmark::kMicrosecond);
BENCHMARK(NewFontThenExtent)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
