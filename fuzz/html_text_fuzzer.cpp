// Lays out and draws arbitrary HTML-like text: measuring and drawing, single- and multi-line, with
// alignment, word breaking, the ellipsis and a few link slots. The first two bytes choose the style
// and the width; every further byte is one character, so that brackets and tag letters are common,
// and bytes above 0x7F stand for Chinese characters. Path separators are replaced, so that image
// names never reach device files outside the working folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "skinui/core/PaintManagerUI.h"

using namespace SkinUI;

namespace {

constexpr size_t kMaxText = 4096;
constexpr int kLinks = 4;

const UINT kStyleBits[] = {DT_SINGLELINE, DT_WORDBREAK, DT_END_ELLIPSIS, DT_CENTER,
                           DT_RIGHT,      DT_VCENTER,   DT_BOTTOM,       DT_NOCLIP};

wchar_t CharacterOf(uint8_t byte)
{
  if (byte == '/' || byte == '\\') return L'_';
  if (byte >= 0x80) return static_cast<wchar_t>(0x4E00 + byte);
  return static_cast<wchar_t>(byte);
}

}  // namespace

// fontconfig keeps a process-wide cache of its configuration that it never releases (as in
// cmake/lsan.supp for the sanitizer builds); it is not the project's memory.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  setenv("W32_DISPLAY", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2) return 0;
  UINT style = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (data[0] & (1u << bit)) style |= kStyleBits[bit];
  const int width = 1 + data[1];

  // The text is a buffer of exactly its length, so that reading past its end shows.
  std::vector<wchar_t> text;
  for (size_t i = 2; i < size && text.size() < kMaxText; ++i) text.push_back(CharacterOf(data[i]));
  text.push_back(L'\0');

  // A fresh manager per input: fonts that tags create do not pile up across inputs.
  CPaintManagerUI manager;
  manager.AddFont(1, L"微软雅黑", 14, false, false, false);
  HDC dc = ::CreateCompatibleDC(nullptr);
  BYTE* bits = nullptr;
  HBITMAP bitmap = CRenderEngine::CreateARGB32Bitmap(dc, 260, 80, &bits);
  HGDIOBJ old = ::SelectObject(dc, bitmap);

  RECT links[kLinks] = {};
  CUIString linkTexts[kLinks];
  for (int pass = 0; pass < 2; ++pass) {
    RECT rc = {2, 2, 2 + width, 78};
    int count = kLinks;
    CRenderEngine::DrawHtmlText(dc, &manager, rc, text.data(), 0xFF000000, links, linkTexts, count, 1, style);
    if (count < 0 || count > kLinks) abort();
  }
  RECT measured = {0, 0, width, 9999};
  int count = kLinks;
  CRenderEngine::DrawHtmlText(dc, &manager, measured, text.data(), 0, links, linkTexts, count, 1,
                              style | DT_CALCRECT);
  if (measured.right > width || count < 0 || count > kLinks) abort();

  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return 0;
}
