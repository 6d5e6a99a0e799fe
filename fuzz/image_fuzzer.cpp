// Decodes arbitrary bytes as an image through the render engine (raster formats, then SVG) and
// draws what comes out. The last byte chooses the mask colour and the size asked of an SVG; it stays
// part of the data, since every decoder must cope with trailing bytes anyway.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzHost.h"
#include "FuzzSupport.h"
#include "skinui/core/RenderEngine.h"

using namespace SkinUI;

SKINUI_FUZZ_LSAN_SUPPRESSIONS

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::InitHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > 1024 * 1024)
    return 0;
  const uint8_t options = data[size - 1];
  const DWORD mask = (options & 1) ? 0xFFFF00FF : 0;
  const int sizes[] = {0, 16, 100, 0};
  const int side = sizes[(options >> 1) & 3];
  const DWORD fill = (options & 8) ? 0xFF336699 : 0;

  // A copy of exactly the input's length, so that a read past its end shows.
  std::vector<BYTE> bytes(data, data + size);
  FuzzHost host(64, 64);
  TImageInfo* image = CRenderEngine::LoadImageFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()), mask, side,
                                                         side, fill, &host.Manager());
  if (image == nullptr)
    return 0;
  if (image->nX <= 0 || image->nY <= 0 || image->hBitmap == nullptr)
    abort();

  HDC dc = ::CreateCompatibleDC(nullptr);
  BYTE* bits = nullptr;
  HBITMAP bitmap = CRenderEngine::CreateARGB32Bitmap(dc, 64, 64, &bits);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const RECT dest = {0, 0, 64, 64};
  const RECT source = {0, 0, image->nX, image->nY};
  const RECT corners = {2, 2, 2, 2};
  CRenderEngine::DrawImage(dc, image->hBitmap, dest, dest, source, corners, image->bAlpha, 200);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  CRenderEngine::FreeImage(image);
  return 0;
}
