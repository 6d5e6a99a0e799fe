// Parses arbitrary image descriptions (the first line the description, the second the modify
// string) and draws them into a small bitmap, with the installer's skin archive as the resource
// package so that the real images can be named. The first byte chooses the display scale and the
// destination rectangle.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "FuzzSupport.h"
#include "skinui/core/RenderEngine.h"

using namespace SkinUI;

SKINUI_FUZZ_LSAN_SUPPRESSIONS

namespace {

const UINT kScales[] = {96, 110, 144, 192};
const RECT kItems[] = {{0, 0, 64, 48}, {10, 5, 30, 20}, {-20, -20, 100, 80}, {40, 30, 40, 30}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::InitHeadless();
  FuzzSupport::UseEmbeddedSkin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > 16 * 1024)
    return 0;
  std::wstring text = FuzzSupport::WideText(data + 1, size - 1).GetData();
  size_t newline = text.find(L'\n');
  std::wstring description = text.substr(0, newline);
  std::wstring modify = newline == std::wstring::npos ? std::wstring() : text.substr(newline + 1);

  FuzzHost host(80, 60);
  CPaintManagerUI& manager = host.Manager();
  manager.GetDPIObj()->SetScale(kScales[data[0] % 4]);

  HDC dc = ::CreateCompatibleDC(nullptr);
  BYTE* bits = nullptr;
  HBITMAP bitmap = CRenderEngine::CreateARGB32Bitmap(dc, 80, 60, &bits);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const RECT item = kItems[(data[0] / 4) % 4];
  const RECT paint = {0, 0, 80, 60};

  TDrawInfo info;
  info.Parse(description.c_str(), modify.c_str(), &manager);
  CRenderEngine::DrawImageInfo(dc, &manager, item, paint, &info);
  // The manager's own path: the parsed description is cached and drawn from the cache.
  CRenderEngine::DrawImageString(dc, &manager, item, paint, description.c_str(), modify.c_str());

  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return 0;
}
