#pragma once
// Internal: one font as the text functions use it: a requested face at a pixel size, the faces it
// falls back to for characters the first one lacks, its metrics and integer glyph advances. Every
// measurement is the sum of the same integer advances that drawing uses, so what is measured is
// exactly what is drawn. Independent of device contexts; draws onto any cairo context.
#include <cairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/font_matcher.h"

namespace w32 {

struct FontDescription {
  std::wstring face;
  // As in a LOGFONTW: negative is the character (em) height, positive the cell height, 0 a default.
  int height = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int emPixels = 0;
  int underlineOffset = 0;  // below the baseline
  int underlineThickness = 1;
  int strikeOffset = 0;  // above the baseline
};

struct CharAbc {
  int a = 0;
  unsigned b = 0;
  int c = 0;
};

class TextFont {
public:
  // Never fails: a face that does not exist is replaced by the closest match.
  static std::shared_ptr<const TextFont> Create(const FontDescription& description);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  const FontDescription& Description() const { return m_description; }
  const FontMetrics& Metrics() const { return m_metrics; }
  // The family of the face that stands for the requested name.
  const std::string& Family() const { return m_faces.family; }

  int Advance(wchar_t c) const;
  int Measure(std::wstring_view text) const;
  CharAbc Abc(wchar_t c) const;
  // Which face draws the character: 0 is the requested face, higher ones are fallbacks.
  int FaceIndexOf(wchar_t c) const;
  // False when no face has the character and the missing-glyph box would be drawn.
  bool HasGlyph(wchar_t c) const;

  // Draws with the top of the character cell at `top`, in the context's current source. With
  // `dx`, the pen advances by dx[i] after character i instead of its own advance.
  void Draw(cairo_t* cr, double x, double top, std::wstring_view text, const int* dx = nullptr) const;

private:
  struct Glyph {
    int face = -1;  // -1: nothing is drawn (control characters)
    unsigned long index = 0;
    int advance = 0;
    CharAbc abc;
  };

  explicit TextFont(const FontDescription& description);
  cairo_scaled_font_t* ScaledFont(size_t face) const;  // caller holds m_lock
  const Glyph& GlyphOf(wchar_t c) const;             // caller holds m_lock
  void ReadMetrics();
  void ResetScaledFonts();

  FontDescription m_description;
  FaceSet m_faces;
  double m_em = 12;
  FontMetrics m_metrics;
  cairo_font_options_t* m_options = nullptr;
  mutable std::mutex m_lock;
  mutable std::vector<cairo_scaled_font_t*> m_scaled;
  mutable std::unordered_map<wchar_t, Glyph> m_glyphs;
};

}  // namespace w32
