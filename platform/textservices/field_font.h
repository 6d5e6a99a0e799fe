#pragma once
// Internal: the font of a text field, made from its character format and measured through the
// layer's GDI text functions on a memory DC of its own, so that what layout measures is what the
// field's TxDraw draws.
#include <unordered_map>

#include "platform/textservices/text_lines.h"
#include "platform/textservices/textserv.h"

namespace w32 {

class FieldFont : public GlyphMetrics {
public:
  FieldFont();
  ~FieldFont() override;
  FieldFont(const FieldFont&) = delete;
  FieldFont& operator=(const FieldFont&) = delete;

  // The font of `format` at `dpi` pixels per inch, scaled by zoom numerator / denominator when
  // both are positive; tab stops from `paragraph` (twips), every half inch past the last.
  void Set(const CHARFORMAT2W& format, const PARAFORMAT2& paragraph, int dpi, int zoomNumerator, int zoomDenominator);

  HFONT Handle() const { return m_font; }
  int LineHeight() const { return m_lineHeight; }
  int Ascent() const { return m_ascent; }
  int AverageWidth() const { return m_averageWidth; }

  int Advance(wchar_t c) override;
  int NextTabStop(int x) override;

private:
  HDC m_dc = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_oldFont = nullptr;
  int m_lineHeight = 16;
  int m_ascent = 12;
  int m_averageWidth = 7;
  int m_defaultTab = 48;
  std::vector<int> m_tabs;
  std::unordered_map<wchar_t, int> m_advances;
};

// A LOGFONTW for a character format at a resolution (pixels per inch), without zoom.
LOGFONTW LogFontOf(const CHARFORMAT2W& format, int dpi);

}  // namespace w32
