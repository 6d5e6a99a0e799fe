/*
 * Builds and serves one engine font: the constructor matches faces, turns the LOGFONT-style height
 * into a whole-pixel em size, and reads pixel metrics from the first face, stepping the em down
 * when rounded metrics overshoot a requested cell. Scaled fonts for each face and per-character
 * glyph data (face, index, advance, ABC widths) are created lazily and cached in mutable members
 * guarded by m_lock. Each public query takes the lock and then goes through GlyphOf, which in turn
 * uses ScaledFont. Draw reuses the same cached advances and groups glyphs into runs by face.
 */
#include "platform/text/text_font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace w32 {

namespace {

// Sizes beyond this are refused as nonsense rather than allocating enormous glyph caches.
constexpr double kMaxEm = 2000;
constexpr double kDefaultEm = 12;

// The font matrix scales glyphs to em pixels and the device transform is the identity, so cairo's
// extents and advances come out directly in pixels.
cairo_scaled_font_t* MakeScaled(cairo_font_face_t* face, double em, const cairo_font_options_t* options)
{
  cairo_matrix_t size;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&size, em, em);
  cairo_matrix_init_identity(&identity);
  return cairo_scaled_font_create(face, &size, &identity, options);
}

}  // namespace

std::shared_ptr<const TextFont> TextFont::Create(const FontDescription& description)
{
  return std::shared_ptr<const TextFont>(new TextFont(description));
}

TextFont::TextFont(const FontDescription& description) : m_description(description)
{
  FaceRequest request;
  request.face = description.face;
  // Zero or negative weights fall back to normal; all others are held to 1..1000 before matching.
  request.weight = description.weight <= 0 ? 400 : std::clamp(description.weight, 1, 1000);
  request.italic = description.italic;
  m_faces = MatchFaces(request);

  // Grayscale anti-aliasing with integer advances, as GDI text has.
  m_options = cairo_font_options_create();
  cairo_font_options_set_antialias(m_options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_ON);

  if (description.height < 0) {
    m_em = -static_cast<double>(description.height);
  } else if (description.height > 0) {
    // A cell height: find the em size whose ascent plus descent gives that height.
    cairo_font_options_t* plain = cairo_font_options_copy(m_options);
    cairo_font_options_set_hint_metrics(plain, CAIRO_HINT_METRICS_OFF);
    // The probe uses unhinted metrics at em 100 so that ascent plus descent scale linearly with
    // size.
    cairo_scaled_font_t* probe = MakeScaled(m_faces.faces.front(), 100, plain);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(probe, &extents);
    double cell = extents.ascent + extents.descent;
    // Example: height 16 with a probe cell of 120 gives 16 * 100 / 120 = 13.33, which is rounded
    // below to 13. A face that reports no cell uses the height itself as the em.
    m_em = cell > 0 ? description.height * 100.0 / cell : description.height;
    cairo_scaled_font_destroy(probe);
    cairo_font_options_destroy(plain);
  } else {
    m_em = kDefaultEm;
  }
  // Rounding keeps the em a whole number of pixels; the lower bound keeps it positive.
  m_em = std::clamp(std::round(m_em), 1.0, kMaxEm);
  m_scaled.assign(m_faces.faces.size(), nullptr);
  ReadMetrics();
  // Rounded pixel metrics can overshoot a requested cell height; step down until the cell fits.
  for (int step = 0; description.height > 0 && m_metrics.height > description.height && m_em > 1 && step < 4; ++step) {
    m_em -= 1;
    ResetScaledFonts();
    ReadMetrics();
  }
}

TextFont::~TextFont()
{
  for (cairo_scaled_font_t* scaled : m_scaled)
    if (scaled)
      cairo_scaled_font_destroy(scaled);
  cairo_font_options_destroy(m_options);
}

// Drops every scaled font and also the glyph cache that was measured with them; ScaledFont
// recreates fonts at the current em on demand.
void TextFont::ResetScaledFonts()
{
  for (cairo_scaled_font_t*& scaled : m_scaled)
    if (scaled) {
      cairo_scaled_font_destroy(scaled);
      scaled = nullptr;
    }
  m_glyphs.clear();
}

cairo_scaled_font_t* TextFont::ScaledFont(size_t face) const
{
  if (m_scaled[face] == nullptr)
    m_scaled[face] = MakeScaled(m_faces.faces[face], m_em, m_options);
  return m_scaled[face];
}

void TextFont::ReadMetrics()
{
  std::lock_guard<std::mutex> guard(m_lock);
  cairo_scaled_font_t* scaled = ScaledFont(0);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled, &extents);
  FontMetrics& m = m_metrics;
  m.emPixels = static_cast<int>(m_em);
  // The small subtraction absorbs floating error, so an ascent of 11.004 gives 11, not 12.
  m.ascent = static_cast<int>(std::ceil(extents.ascent - 0.01));
  m.descent = static_cast<int>(std::ceil(extents.descent - 0.01));
  m.height = m.ascent + m.descent;
  // Whatever the cell holds beyond the em: a 15-pixel cell at em 12 has 3 pixels of internal
  // leading.
  m.internalLeading = std::max(0, m.height - m.emPixels);
  m.externalLeading = std::max(0, static_cast<int>(std::lround(extents.height)) - m.height);
  m.maxCharWidth = static_cast<int>(std::lround(extents.max_x_advance));
  // These fallbacks apply when the face gives no tables. At em 12 they come to an offset of 1 and
  // a thickness of 1.
  m.underlineOffset = std::max(1, static_cast<int>(std::lround(m_em * 0.1)));
  m.underlineThickness = std::max(1, static_cast<int>(std::lround(m_em / 14)));
  m.strikeOffset = static_cast<int>(std::lround(m.ascent * 0.3));
  m.aveCharWidth = 0;

  // The face's own tables give the average width and the line positions when it has them.
  if (FT_Face face = cairo_ft_scaled_font_lock_face(scaled)) {
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
      // Converts font units to pixels. FreeType's underline position is negative below the
      // baseline, hence the sign flip.
      double scale = m_em / face->units_per_EM;
      m.underlineOffset = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
      m.underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
      if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        m.aveCharWidth = static_cast<int>(std::lround(os2->xAvgCharWidth * scale));
        if (os2->yStrikeoutPosition > 0)
          m.strikeOffset = static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
      }
    }
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  // When no usable average width is available, the advance of 'x' stands in.
  if (m.aveCharWidth <= 0)
    m.aveCharWidth = GlyphOf(L'x').advance;
  m.maxCharWidth = std::max(m.maxCharWidth, m.aveCharWidth);
}

// Returns the cached glyph for c and computes it only once. The returned reference stays valid
// because unordered_map insertion never moves existing elements.
const TextFont::Glyph& TextFont::GlyphOf(wchar_t c) const
{
  auto found = m_glyphs.find(c);
  if (found != m_glyphs.end())
    return found->second;

  Glyph glyph;
  wchar_t shown = c == L'\t' ? L' ' : c;
  // Control characters below 0x20 keep face -1, zero advance and zero ABC widths: they are cached
  // but neither measured nor drawn.
  if (static_cast<uint32_t>(shown) >= 0x20) {
    // The first face that has the character draws it; none at all: the first face's missing glyph.
    for (size_t i = 0; i < m_faces.faces.size() && glyph.face < 0; ++i) {
      cairo_scaled_font_t* scaled = ScaledFont(i);
      FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
      if (face == nullptr)
        continue;
      FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(shown));
      cairo_ft_scaled_font_unlock_face(scaled);
      if (index != 0) {
        glyph.face = static_cast<int>(i);
        glyph.index = index;
      }
    }
    // When no face has the character, glyph index 0 of the first face is used, which is that
    // face's missing-glyph box. HasGlyph reports false for it.
    if (glyph.face < 0)
      glyph.face = 0;
    cairo_glyph_t g{glyph.index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(ScaledFont(static_cast<size_t>(glyph.face)), &g, 1, &extents);
    glyph.advance = static_cast<int>(std::lround(extents.x_advance));
    // A blank glyph such as a space is all advance: A = C = 0 and B equals the advance.
    if (extents.width <= 0) {
      glyph.abc = {0, static_cast<unsigned>(glyph.advance), 0};
    } else {
      // Ink edges are widened to whole pixels. For example, bearing 0.6, width 5.2 and advance 7
      // give A = 0, B = 6 and C = 1.
      int a = static_cast<int>(std::floor(extents.x_bearing));
      int right = static_cast<int>(std::ceil(extents.x_bearing + extents.width));
      glyph.abc = {a, static_cast<unsigned>(right - a), glyph.advance - right};
    }
  }
  return m_glyphs.emplace(c, glyph).first->second;
}

int TextFont::Advance(wchar_t c) const
{
  std::lock_guard<std::mutex> guard(m_lock);
  return GlyphOf(c).advance;
}

int TextFont::Measure(std::wstring_view text) const
{
  std::lock_guard<std::mutex> guard(m_lock);
  int width = 0;
  for (wchar_t c : text)
    width += GlyphOf(c).advance;
  return width;
}

CharAbc TextFont::Abc(wchar_t c) const
{
  std::lock_guard<std::mutex> guard(m_lock);
  return GlyphOf(c).abc;
}

int TextFont::FaceIndexOf(wchar_t c) const
{
  std::lock_guard<std::mutex> guard(m_lock);
  return GlyphOf(c).face;
}

bool TextFont::HasGlyph(wchar_t c) const
{
  std::lock_guard<std::mutex> guard(m_lock);
  const Glyph& glyph = GlyphOf(c);
  return glyph.face >= 0 && glyph.index != 0;
}

void TextFont::Draw(cairo_t* cr, double x, double top, std::wstring_view text, const int* dx) const
{
  if (text.empty())
    return;
  std::lock_guard<std::mutex> guard(m_lock);
  double baseline = top + m_metrics.ascent;

  // Glyphs are drawn in runs of the same face; the pen moves by integer advances.
  std::vector<cairo_glyph_t> run;
  int runFace = -1;
  auto flush = [&] {
    if (!run.empty()) {
      cairo_set_scaled_font(cr, ScaledFont(static_cast<size_t>(runFace)));
      cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
      run.clear();
    }
  };
  double pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = GlyphOf(text[i]);
    // Spaces, tabs and control characters only move the pen. A change of face ends the current
    // run, so each cairo_show_glyphs call uses a single scaled font.
    if (glyph.face >= 0 && text[i] != L' ' && text[i] != L'\t') {
      if (glyph.face != runFace)
        flush();
      runFace = glyph.face;
      run.push_back(cairo_glyph_t{glyph.index, pen, baseline});
    }
    pen += dx ? dx[i] : glyph.advance;
  }
  flush();

  // Underline and strike-out lines cover the whole advance, snapped to pixels so they stay crisp.
  double width = pen - x;
  auto line = [&](double y) {
    cairo_rectangle(cr, std::round(x), std::round(y), std::round(width), m_metrics.underlineThickness);
    cairo_fill(cr);
  };
  if (m_description.underline)
    line(baseline + m_metrics.underlineOffset - m_metrics.underlineThickness / 2.0);
  if (m_description.strikeOut)
    line(baseline - m_metrics.strikeOffset);
}

}  // namespace w32
