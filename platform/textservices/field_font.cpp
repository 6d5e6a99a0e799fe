/*
 * Builds a GDI font from a rich-edit character format, selects it into the field's own memory DC,
 * and measures character advances and tab stops from that DC. Until Set succeeds, measurements use
 * the fallback metrics from the header. Advances are cached per character, and the cache is
 * cleared whenever Set replaces the font.
 */
#include "platform/textservices/field_font.h"

#include <algorithm>
#include <cwchar>

namespace w32 {

LOGFONTW LogFontOf(const CHARFORMAT2W& format, int dpi)
{
  LOGFONTW lf{};
  // A non-positive height falls back to 200 twips. At 96 dpi that is MulDiv(200, 96, 1440) = 13
  // pixels; the negative lfHeight asks for character height.
  LONG twips = format.yHeight > 0 ? format.yHeight : 200;
  lf.lfHeight = -std::max(1, MulDiv(twips, dpi, 1440));
  LONG weight = (format.dwMask & CFM_WEIGHT) && format.wWeight != 0 ? format.wWeight : FW_NORMAL;
  if (format.dwEffects & CFE_BOLD)
    weight = std::max<LONG>(weight, FW_BOLD);
  lf.lfWeight = weight;
  lf.lfItalic = (format.dwEffects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
  lf.lfCharSet = format.bCharSet;
  lf.lfPitchAndFamily = format.bPitchAndFamily;
  std::wcsncpy(lf.lfFaceName, format.szFaceName, LF_FACESIZE - 1);
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return lf;
}

FieldFont::FieldFont() : m_dc(CreateCompatibleDC(nullptr)) {}

FieldFont::~FieldFont()
{
  if (m_dc != nullptr) {
    // The original font goes back into the DC before it is deleted, so m_font is no longer
    // selected when it is destroyed.
    if (m_oldFont != nullptr)
      SelectObject(m_dc, m_oldFont);
    DeleteDC(m_dc);
  }
  if (m_font != nullptr)
    DeleteObject(m_font);
}

void FieldFont::Set(const CHARFORMAT2W& format, const PARAFORMAT2& paragraph, int dpi, int zoomNumerator,
                    int zoomDenominator)
{
  LOGFONTW lf = LogFontOf(format, dpi);
  if (zoomNumerator > 0 && zoomDenominator > 0)
    lf.lfHeight = -std::max(1, MulDiv(-lf.lfHeight, zoomNumerator, zoomDenominator));
  HFONT font = CreateFontIndirectW(&lf);
  if (font == nullptr)
    return;
  if (m_dc != nullptr) {
    HGDIOBJ previous = SelectObject(m_dc, font);
    // Only the first previous object is kept: the DC's original font, not fonts from earlier Set
    // calls.
    if (m_oldFont == nullptr)
      m_oldFont = previous;
  }
  if (m_font != nullptr)
    DeleteObject(m_font);
  m_font = font;
  m_advances.clear();
  TEXTMETRICW metrics{};
  // If the metrics call fails, the previous line height, ascent and average width stay.
  if (m_dc != nullptr && GetTextMetricsW(m_dc, &metrics)) {
    m_lineHeight = std::max<int>(1, metrics.tmHeight);
    m_ascent = metrics.tmAscent;
    m_averageWidth = std::max<int>(1, metrics.tmAveCharWidth);
  }
  // 720 twips at 96 dpi gives 48 pixels.
  m_defaultTab = std::max(1, MulDiv(lDefaultTab, dpi, 1440));
  m_tabs.clear();
  if (paragraph.dwMask & PFM_TABSTOPS)
    for (int i = 0; i < std::clamp<int>(paragraph.cTabCount, 0, MAX_TAB_STOPS); ++i)
      m_tabs.push_back(MulDiv(paragraph.rgxTabs[i] & 0x00FFFFFF, dpi, 1440));
}

int FieldFont::Advance(wchar_t c)
{
  auto found = m_advances.find(c);
  if (found != m_advances.end())
    return found->second;
  SIZE size{0, 0};
  // A failed or DC-less measurement falls back to the average width, and that value is cached too.
  if (m_dc == nullptr || !GetTextExtentPoint32W(m_dc, &c, 1, &size))
    size.cx = m_averageWidth;
  m_advances.emplace(c, size.cx);
  return size.cx;
}

int FieldFont::NextTabStop(int x)
{
  for (int stop : m_tabs)
    if (stop > x)
      return stop;
  int last = m_tabs.empty() ? 0 : m_tabs.back();
  // Past the last stop, the next multiple of the default tab after it is used. Example: last 100,
  // default 48, x 130 gives 100 + (30/48 + 1) * 48 = 148.
  return last + ((x - last) / m_defaultTab + 1) * m_defaultTab;
}

}  // namespace w32
