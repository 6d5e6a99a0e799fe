// Plain text of the render engine: drawing through GDI or GDI+, and measuring. The HTML-like text
// lives in HtmlText.cpp.
#include <cwchar>
#include <memory>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/utils/UINumber.h"

namespace SkinUI {

namespace {

COLORREF ToColorRef(DWORD argb)
{
  return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

// Icon fonts are written as "&#x" and a hexadecimal code: a text containing the marker stands for
// that one glyph. Up to four characters after the marker are read, without one trailing blank and
// then one trailing ";". Answers false when the text has no marker.
bool IconGlyph(LPCWSTR text, wchar_t* glyph)
{
  LPCWSTR marker = wcsstr(text, L"&#x");
  if (marker == nullptr) return false;
  wchar_t digits[5] = {};
  int count = 0;
  for (LPCWSTR p = marker + 3; *p != L'\0' && count < 4; ++p) digits[count++] = *p;
  if (count > 0 && digits[count - 1] == L' ') digits[--count] = L'\0';
  if (count > 0 && digits[count - 1] == L';') digits[--count] = L'\0';
  *glyph = static_cast<wchar_t>(UIStrToUL(digits, nullptr, 16));
  return true;
}

Gdiplus::TextRenderingHint RenderingHint(int hint)
{
  if (hint >= 1 && hint <= 5) return static_cast<Gdiplus::TextRenderingHint>(hint);
  return Gdiplus::TextRenderingHintSystemDefault;
}

// The GDI+ path, used for layered windows and when the manager asks for it. The colour's alpha is
// not used: text is drawn nearly opaque (0xFE) so that it keeps its own anti-aliasing on layered
// windows.
void DrawTextGdiplus(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, int font,
                     UINT style)
{
  HFONT hFont = manager->GetFont(font);
  HGDIOBJ oldFont = ::SelectObject(hDC, hFont);
  {
    Gdiplus::Graphics graphics(hDC);
    Gdiplus::Font gdiplusFont(hDC, hFont);
    graphics.SetTextRenderingHint(RenderingHint(manager->GetGdiplusTextRenderingHint()));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);

    std::unique_ptr<Gdiplus::StringFormat> format(Gdiplus::StringFormat::GenericTypographic()->Clone());
    if (style & DT_END_ELLIPSIS) format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    INT flags = 0;
    if (style & DT_NOCLIP) flags |= Gdiplus::StringFormatFlagsNoClip;
    if (style & DT_SINGLELINE) flags |= Gdiplus::StringFormatFlagsNoWrap;
    format->SetFormatFlags(flags);
    if (style & DT_CENTER) format->SetAlignment(Gdiplus::StringAlignmentCenter);
    else if (style & DT_RIGHT) format->SetAlignment(Gdiplus::StringAlignmentFar);
    else format->SetAlignment(Gdiplus::StringAlignmentNear);
    if (style & DT_VCENTER) format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    else if (style & DT_BOTTOM) format->SetLineAlignment(Gdiplus::StringAlignmentFar);
    else format->SetLineAlignment(Gdiplus::StringAlignmentNear);

    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                             static_cast<Gdiplus::REAL>(rc.right - rc.left),
                             static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
    if (style & DT_CALCRECT) {
      Gdiplus::RectF bounds;
      graphics.MeasureString(text, -1, &gdiplusFont, box, format.get(), &bounds);
      rc.bottom = rc.top + static_cast<LONG>(bounds.Height) + 1;
      rc.right = rc.left + static_cast<LONG>(bounds.Width) + 1;
    } else {
      Gdiplus::SolidBrush brush(Gdiplus::Color(0xFE, static_cast<BYTE>(textColor >> 16),
                                               static_cast<BYTE>(textColor >> 8), static_cast<BYTE>(textColor)));
      graphics.DrawString(text, -1, &gdiplusFont, box, format.get(), &brush);
    }
  }
  ::SelectObject(hDC, oldFont);
}

void DrawTextGdi(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, int font, UINT style)
{
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ToColorRef(textColor));
  HGDIOBJ oldFont = ::SelectObject(hDC, manager->GetFont(font));
  ::DrawTextW(hDC, text, -1, &rc, style);
  ::SelectObject(hDC, oldFont);
}

}  // namespace

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, int font,
                             UINT style)
{
  if (text == nullptr || manager == nullptr) return;
  // An icon glyph is drawn alone, whichever path draws it.
  wchar_t glyph[2] = {};
  if (IconGlyph(text, &glyph[0])) text = glyph;
  if (manager->IsLayered() || manager->IsUseGdiplusText()) {
    DrawTextGdiplus(hDC, manager, rc, text, textColor, font, style);
  } else {
    DrawTextGdi(hDC, manager, rc, text, textColor, font, style);
  }
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, int font,
                             UINT style, DWORD backColor)
{
  if (text == nullptr || manager == nullptr) return;
  // Measuring paints nothing, the background included.
  if (!(style & DT_CALCRECT)) DrawColor(hDC, rc, backColor);
  DrawText(hDC, manager, rc, text, textColor, font, style);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* manager, LPCWSTR text, int font, UINT)
{
  SIZE size = {0, 0};
  if (text == nullptr || manager == nullptr) return size;
  HGDIOBJ oldFont = ::SelectObject(hDC, manager->GetFont(font));
  if (!::GetTextExtentPoint32W(hDC, text, static_cast<int>(wcslen(text)), &size)) size = SIZE{0, 0};
  ::SelectObject(hDC, oldFont);
  return size;
}

}  // namespace SkinUI
