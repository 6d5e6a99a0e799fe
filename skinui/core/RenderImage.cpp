// Images of the render engine: decoding and drawing.
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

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

TImageInfo* CRenderEngine::LoadImage(const STRINGorID&, LPCWSTR, DWORD, int, int, DWORD, CPaintManagerUI*, HINSTANCE)
{
  return nullptr;
}

TImageInfo* CRenderEngine::LoadImage(LPCWSTR, LPCWSTR, DWORD, int, int, DWORD, CPaintManagerUI*, HINSTANCE)
{
  return nullptr;
}

TImageInfo* CRenderEngine::LoadImage(UINT, LPCWSTR, DWORD, int, int, DWORD, CPaintManagerUI*, HINSTANCE)
{
  return nullptr;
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

void CRenderEngine::AdjustImage(bool, TImageInfo*, short, short, short) {}

bool CRenderEngine::DrawImageString(HDC, CPaintManagerUI*, const RECT&, const RECT&, LPCWSTR, LPCWSTR, HINSTANCE)
{
  return false;
}

}  // namespace SkinUI
namespace SkinUI {
bool CRenderEngine::DrawImageInfo(HDC, CPaintManagerUI*, const RECT&, const RECT&, const TDrawInfo*, HINSTANCE)
{
  return false;
}
}  // namespace SkinUI
