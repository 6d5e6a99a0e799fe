// Parsing of image-description strings: key='value' pairs separated by blanks, or a plain name.
#include <cwchar>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/utils/UINumber.h"

namespace SkinUI {

namespace {

// Four integers, each followed by exactly one separator character; missing numbers read as 0.
RECT ReadRect(LPCWSTR value)
{
  LONG numbers[4] = {0, 0, 0, 0};
  const wchar_t* p = value;
  for (LONG& number : numbers) {
    wchar_t* end = nullptr;
    number = UIStrToL(p, &end, 10);
    if (*end == L'\0') break;
    p = end + 1;
  }
  return RECT{numbers[0], numbers[1], numbers[2], numbers[3]};
}

DWORD ReadColor(LPCWSTR value)
{
  if (*value == L'#') ++value;
  return UIStrToUL(value, nullptr, 16);
}

bool ReadFlag(LPCWSTR value)
{
  return _wcsicmp(value, L"true") == 0;
}

void Apply(TDrawInfo& info, const CUIString& key, LPCWSTR value)
{
  if (key == L"file" || key == L"res") info.sImageName = value;
  else if (key == L"restype") info.sResType = value;
  else if (key == L"dest") info.rcDest = ReadRect(value);
  else if (key == L"source") info.rcSource = ReadRect(value);
  else if (key == L"corner") info.rcCorner = ReadRect(value);
  else if (key == L"mask") info.dwMask = ReadColor(value);
  else if (key == L"fade") info.uFade = static_cast<BYTE>(UIStrToL(value, nullptr, 10));
  else if (key == L"hole") info.bHole = ReadFlag(value);
  else if (key == L"xtiled") info.bTiledX = ReadFlag(value);
  else if (key == L"ytiled") info.bTiledY = ReadFlag(value);
  else if (key == L"hsl") info.bHSL = ReadFlag(value);
  else if (key == L"padding") info.rcPadding = ReadRect(value);
  else if (key == L"align") {
    if (_wcsicmp(value, L"left") == 0) info.uAlign &= ~(DRAWINFO_ALIGN_CENTER | DRAWINFO_ALIGN_RIGHT);
    else if (_wcsicmp(value, L"center") == 0) info.uAlign = (info.uAlign & ~DRAWINFO_ALIGN_RIGHT) | DRAWINFO_ALIGN_CENTER;
    else if (_wcsicmp(value, L"right") == 0) info.uAlign = (info.uAlign & ~DRAWINFO_ALIGN_CENTER) | DRAWINFO_ALIGN_RIGHT;
  } else if (key == L"valign") {
    if (_wcsicmp(value, L"top") == 0) info.uAlign &= ~(DRAWINFO_ALIGN_VCENTER | DRAWINFO_ALIGN_BOTTOM);
    else if (_wcsicmp(value, L"vcenter") == 0)
      info.uAlign = (info.uAlign & ~DRAWINFO_ALIGN_BOTTOM) | DRAWINFO_ALIGN_VCENTER;
    else if (_wcsicmp(value, L"bottom") == 0)
      info.uAlign = (info.uAlign & ~DRAWINFO_ALIGN_VCENTER) | DRAWINFO_ALIGN_BOTTOM;
  } else if (key == L"width") info.width = UIStrToL(value, nullptr, 10);
  else if (key == L"height") info.height = UIStrToL(value, nullptr, 10);
  else if (key == L"fillcolor") info.fillcolor = ReadColor(value);
}

// Scans one string. Per pair: blanks (and control characters) are skipped, the key runs to "=" or a
// blank, then "=" and a single-quoted value must follow; anything else ends the scan. After the
// closing quote scanning goes on only across one blank followed by more text.
void Scan(TDrawInfo& info, LPCWSTR text)
{
  if (text == nullptr) return;
  const wchar_t* p = text;
  while (*p != L'\0') {
    while (*p != L'\0' && *p <= L' ') ++p;
    // Keys and values are taken as whole spans, never a character at a time (a long value would
    // copy the text once per character).
    const wchar_t* keyStart = p;
    while (*p != L'\0' && *p != L'=' && *p > L' ') ++p;
    const CUIString key(keyStart, static_cast<int>(p - keyStart));
    while (*p == L' ') ++p;
    if (*p != L'=') return;
    ++p;
    while (*p == L' ') ++p;
    if (*p != L'\'') return;
    ++p;
    const wchar_t* valueStart = p;
    while (*p != L'\0' && *p != L'\'') ++p;
    const CUIString value(valueStart, static_cast<int>(p - valueStart));
    if (*p != L'\'') return;
    ++p;
    if (!value.IsEmpty()) Apply(info, key, value);
    if (*p != L' ' || p[1] == L'\0') return;
    ++p;
  }
}

}  // namespace

tagTDrawInfo::tagTDrawInfo()
{
  Clear();
}

void tagTDrawInfo::Clear()
{
  sDrawString.Empty();
  sDrawModify.Empty();
  sImageName.Empty();
  sResType.Empty();
  rcDest = RECT{0, 0, 0, 0};
  rcSource = RECT{0, 0, 0, 0};
  rcCorner = RECT{0, 0, 0, 0};
  dwMask = 0;
  uFade = 255;
  bHole = false;
  bTiledX = false;
  bTiledY = false;
  bHSL = false;
  rcPadding = RECT{0, 0, 0, 0};
  uAlign = 0;
  width = 0;
  height = 0;
  fillcolor = 0;
}

void tagTDrawInfo::Parse(LPCWSTR description, LPCWSTR modify, CPaintManagerUI* manager)
{
  sDrawString = description;
  sDrawModify = modify;
  sImageName = description;
  Scan(*this, description);
  Scan(*this, modify);

  // A scaled variant of the file ("btn@115.png") replaces it when the skin ships one; its source and
  // corners are then in scaled pixels too.
  if (manager == nullptr || sImageName.IsEmpty()) return;
  CDPI* dpi = manager->GetDPIObj();
  const int scale = static_cast<int>(dpi->GetScale());
  if (scale == 100) return;
  CUIString suffix;
  suffix.SmallFormat(L"@%d.", scale);
  CUIString variant(sImageName);
  if (variant.Replace(L".", suffix) == 0) return;
  LPBYTE data = nullptr;
  const DWORD size = CRenderEngine::LoadImage2Memory(variant.GetData(), nullptr, data);
  if (data != nullptr) CRenderEngine::FreeMemory(data);
  if (size == 0) return;
  sImageName = variant;
  dpi->Scale(&rcSource);
  dpi->Scale(&rcCorner);
}

}  // namespace SkinUI
