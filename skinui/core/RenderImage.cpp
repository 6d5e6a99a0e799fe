// Images of the render engine: loading by name or resource id, freeing, re-colouring, the 32-bit
// bitmaps that painting uses, and a control painted into a bitmap of its own.
#include <algorithm>
#include <cstring>

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/markup/ResourceManager.h"

namespace SkinUI {

HBITMAP CRenderEngine::CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** bits)
{
  if (cx <= 0 || cy <= 0) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cx;
  info.bmiHeader.biHeight = cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(cx) * static_cast<DWORD>(cy) * 4;
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits != nullptr) *bits = static_cast<BYTE*>(pixels);
  return bitmap;
}

TImageInfo* CRenderEngine::LoadImage(const STRINGorID& bitmap, LPCWSTR type, DWORD mask, int width, int height,
                                     DWORD fillColor, CPaintManagerUI* manager, HINSTANCE instance)
{
  if (bitmap.m_lpstr == nullptr) return nullptr;
  // A name may stand for a path in the resource index.
  STRINGorID source = bitmap;
  if (type == nullptr && !bitmap.IsId()) {
    LPCWSTR mapped = CResourceManager::GetInstance()->GetImagePath(bitmap.m_lpstr);
    if (mapped != nullptr && mapped[0] != L'\0') source = STRINGorID(mapped);
  }
  LPBYTE data = nullptr;
  const DWORD size = LoadImage2Memory(source, type, data, instance);
  if (size == 0 || data == nullptr) return nullptr;
  TImageInfo* image = LoadImageFromMemory(data, size, mask, width, height, fillColor, manager);
  FreeMemory(data);
  return image;
}

TImageInfo* CRenderEngine::LoadImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask, int width, int height, DWORD fillColor,
                                     CPaintManagerUI* manager, HINSTANCE instance)
{
  if (bitmap == nullptr) return nullptr;
  return LoadImage(STRINGorID(bitmap), type, mask, width, height, fillColor, manager, instance);
}

TImageInfo* CRenderEngine::LoadImage(UINT bitmap, LPCWSTR type, DWORD mask, int width, int height, DWORD fillColor,
                                     CPaintManagerUI* manager, HINSTANCE instance)
{
  return LoadImage(STRINGorID(bitmap), type, mask, width, height, fillColor, manager, instance);
}

void CRenderEngine::FreeImage(TImageInfo* bitmap, bool deleteRecord)
{
  if (bitmap == nullptr) return;
  if (bitmap->hBitmap != nullptr) ::DeleteObject(bitmap->hBitmap);
  bitmap->hBitmap = nullptr;
  delete[] bitmap->pBits;
  bitmap->pBits = nullptr;
  delete[] bitmap->pSrcBits;
  bitmap->pSrcBits = nullptr;
  if (deleteRecord) delete bitmap;
}

// Images keep no pixel copy when they are decoded. The first re-colouring of an image added with the
// HSL flag copies its pixels, so that every later adjustment (or switching HSL off) starts from the
// original colours instead of adjusting an adjusted image again.
void CRenderEngine::AdjustImage(bool useHSL, TImageInfo* image, short H, short S, short L)
{
  if (image == nullptr || !image->bUseHSL || image->hBitmap == nullptr) return;
  BITMAP description = {};
  if (::GetObjectW(image->hBitmap, sizeof(description), &description) == 0 || description.bmBits == nullptr) return;
  auto* pixels = static_cast<DWORD*>(description.bmBits);
  const size_t count = static_cast<size_t>(description.bmWidth) * description.bmHeight;
  if (image->pSrcBits == nullptr) {
    if (!useHSL) return;
    image->pSrcBits = new BYTE[count * 4];
    std::memcpy(image->pSrcBits, pixels, count * 4);
  }
  const auto* original = reinterpret_cast<const DWORD*>(image->pSrcBits);
  for (size_t i = 0; i < count; ++i) {
    const DWORD pixel = original[i];
    const DWORD a = pixel >> 24;
    if (!useHSL || a == 0) {
      pixels[i] = pixel;
      continue;
    }
    // The colour is adjusted unpremultiplied and premultiplied again.
    auto straight = [a](DWORD channel) { return std::min<DWORD>(255, channel * 255 / a); };
    const DWORD colour = (a << 24) | (straight((pixel >> 16) & 0xFF) << 16) | (straight((pixel >> 8) & 0xFF) << 8) |
                         straight(pixel & 0xFF);
    const DWORD adjusted = AdjustColor(colour, H, S, L);
    auto premultiplied = [a](DWORD channel) { return channel * a / 255; };
    pixels[i] = (a << 24) | (premultiplied((adjusted >> 16) & 0xFF) << 16) |
                (premultiplied((adjusted >> 8) & 0xFF) << 8) | premultiplied(adjusted & 0xFF);
  }
}

// The control paints at its own position; the bitmap's window origin puts the rectangle's top-left
// corner at the bitmap's 0,0.
HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* manager, CControlUI* control, RECT rc, DWORD filterColor)
{
  if (manager == nullptr || control == nullptr) return nullptr;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  HDC paintDC = manager->GetPaintDC();
  BYTE* bits = nullptr;
  HBITMAP bitmap = CreateARGB32Bitmap(paintDC, width, height, &bits);
  HDC memory = bitmap != nullptr ? ::CreateCompatibleDC(paintDC) : nullptr;
  if (bitmap == nullptr || memory == nullptr || bits == nullptr) {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    if (memory != nullptr) ::DeleteDC(memory);
    return nullptr;
  }
  std::memset(bits, 0, static_cast<size_t>(width) * height * 4);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  POINT origin = {0, 0};
  ::SetWindowOrgEx(memory, rc.left, rc.top, &origin);
  control->Paint(memory, rc, nullptr);
  if (filterColor > 0x00FFFFFF) DrawColor(memory, rc, filterColor);
  ::SetWindowOrgEx(memory, origin.x, origin.y, nullptr);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return bitmap;
}

}  // namespace SkinUI
