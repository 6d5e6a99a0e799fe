/*
 * Implements the GDI+ subset on the DC layer: each drawing call opens a DcCanvas on the graphics'
 * DC for that call only, draws with cairo, and lets the canvas flush when it goes out of scope.
 * String drawing and measuring share LayoutString, which maps a layout box and string format onto
 * DrawText flags, lays the text out through the shared text engine, then cuts lines and applies
 * line alignment. Fonts share the TextFont of a GDI font handle or build one from a family and
 * size. Each Graphics method records its status through Remember so GetLastStatus reports the last
 * call.
 */
#include "platform/text/gdiplus.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cwchar>
#include <string_view>

#include "platform/text/dc_canvas.h"
#include "platform/text/font_object.h"
#include "platform/text/text_layout.h"

namespace Gdiplus {

namespace {

// Atomic and starting at 1, so concurrent startups get distinct nonzero tokens.
std::atomic<ULONG_PTR> g_nextToken{1};

void SetSource(cairo_t* cr, const Color& color)
{
  // Each byte channel becomes cairo's 0..1 range, alpha included, so colours blend by alpha.
  cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
}

bool TextArgument(const WCHAR* text, INT length, std::wstring_view* out)
{
  // A null text is an invalid argument; a negative length reads up to the terminating zero.
  if (text == nullptr)
    return false;
  *out = length < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<size_t>(length));
  return true;
}

// A string laid out in a layout box. A box without width (or height) does not limit that way.
w32::TextLayout LayoutString(const w32::TextFont& font, std::wstring_view text, const RectF& box,
                             const StringFormat* format)
{
  static const StringFormat kDefault;
  if (format == nullptr)
    format = &kDefault;
  const INT flags = format->GetFormatFlags();
  // A zero or negative width or height, as from a point origin, means no limit that way.
  const bool limitWidth = box.Width > 0;
  const bool limitHeight = box.Height > 0;
  RECT rect;
  // Edges are rounded to whole pixels, e.g. X 10.4 and Width 100 give left 10 and right 110.
  rect.left = static_cast<LONG>(std::lround(box.X));
  rect.top = static_cast<LONG>(std::lround(box.Y));
  rect.right = limitWidth ? static_cast<LONG>(std::lround(box.X + box.Width)) : INT_MAX / 2;
  rect.bottom = limitHeight ? static_cast<LONG>(std::lround(box.Y + box.Height)) : INT_MAX / 2;

  UINT dt = DT_NOPREFIX;
  // Wrapping needs a width to wrap at, and NoWrap turns it off.
  if (limitWidth && !(flags & StringFormatFlagsNoWrap))
    dt |= DT_WORDBREAK | DT_EDITCONTROL;
  StringTrimming trimming = format->GetTrimming();
  // Ellipsis trimming needs a width; character and word trimming add no flag.
  if (limitWidth && (trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord ||
                     trimming == StringTrimmingEllipsisPath))
    dt |= DT_END_ELLIPSIS;
  if (format->GetAlignment() == StringAlignmentCenter)
    dt |= DT_CENTER;
  else if (format->GetAlignment() == StringAlignmentFar)
    dt |= DT_RIGHT;
  // Clipping is off when the format asks for it or when either side is unlimited.
  if ((flags & StringFormatFlagsNoClip) || !limitWidth || !limitHeight)
    dt |= DT_NOCLIP;
  if (!limitWidth)
    dt |= DT_CALCRECT;  // lines are placed from the left edge of an unlimited box

  w32::TextLayout layout = w32::LayoutText(font, text, rect, dt);
  // DT_CALCRECT is removed from the layout's format once LayoutText has placed the lines.
  layout.format &= ~static_cast<UINT>(DT_CALCRECT);
  const int lineHeight = font.Metrics().height;

  // Only whole lines are shown when the format asks for it.
  if ((flags & StringFormatFlagsLineLimit) && limitHeight) {
    // Example: a box 50 high with 16-pixel lines keeps 3 lines; a box lower than one line still
    // keeps 1.
    size_t fit = static_cast<size_t>(std::max(1, (rect.bottom - rect.top) / std::max(1, lineHeight)));
    if (layout.lines.size() > fit)
      layout.lines.resize(fit);
  }

  // Line alignment moves the whole block inside the box.
  int total = static_cast<int>(layout.lines.size()) * lineHeight;
  int dy = 0;
  if (limitHeight && format->GetLineAlignment() == StringAlignmentCenter)
    dy = (rect.bottom - rect.top - total) / 2;
  else if (limitHeight && format->GetLineAlignment() == StringAlignmentFar)
    dy = rect.bottom - rect.top - total;
  for (w32::TextLine& line : layout.lines)
    line.y += dy;
  // The reported height follows the lines kept, not the box.
  layout.height = total;
  return layout;
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*)
{
  // Versions 1 and 2 are accepted; the output argument is never written.
  if (token == nullptr || input == nullptr)
    return InvalidParameter;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 2)
    return UnsupportedGdiplusVersion;
  *token = g_nextToken++;
  return Ok;
}

// Nothing to release: startup keeps no state beyond the token counter.
void GdiplusShutdown(ULONG_PTR) {}

Font::Font(HDC dc, HFONT font)
{
  const HFONT__* source = nullptr;
  // An explicit handle must be a font object; a null one means the font selected into the DC.
  if (font != nullptr)
    source = static_cast<const HFONT__*>(w32::LookupGdiObject(font, OBJ_FONT));
  else
    source = w32::SelectedFont(dc);
  // m_text stays null, so IsAvailable is false and the text calls reject this font.
  if (source == nullptr) {
    m_status = InvalidParameter;
    return;
  }
  // Shares the handle's text font rather than matching a new one.
  m_text = source->SharedText();
}

Font::Font(HDC dc) : Font(dc, nullptr) {}

Font::Font(const WCHAR* family, REAL emSize, INT style, Unit unit)
{
  // Rejects a null family and any size not above zero, NaN included.
  if (family == nullptr || !(emSize > 0)) {
    m_status = InvalidParameter;
    return;
  }
  w32::FontDescription description;
  description.face = family;
  // Points become pixels at 96 per inch, e.g. 12 pt gives 16 px; every other unit is taken as
  // pixels.
  double pixels = unit == UnitPoint ? emSize * 96.0 / 72.0 : emSize;
  // Rounded, capped at 2000 and kept at least 1, then stored negative.
  description.height = -std::max(1, static_cast<int>(std::lround(std::min(pixels, 2000.0))));
  description.weight = (style & FontStyleBold) ? 700 : 400;
  description.italic = (style & FontStyleItalic) != 0;
  description.underline = (style & FontStyleUnderline) != 0;
  description.strikeOut = (style & FontStyleStrikeout) != 0;
  m_text = w32::TextFont::Create(description);
}

Font::~Font() = default;

REAL Font::GetHeight(REAL) const
{
  // The dpi argument is ignored; the result is the text font's metric height in pixels, or 0
  // without a font.
  return m_text ? static_cast<REAL>(m_text->Metrics().height) : 0;
}

StringFormat::StringFormat(const StringFormat* format)
{
  // A null source leaves the defaults.
  if (format != nullptr)
    *this = *format;
}

const StringFormat* StringFormat::GenericDefault()
{
  static const StringFormat format;
  return &format;
}

const StringFormat* StringFormat::GenericTypographic()
{
  static const StringFormat format = [] {
    // Line limit and no clipping, and trimming set to none instead of the default character
    // trimming.
    StringFormat f(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
    f.SetTrimming(StringTrimmingNone);
    return f;
  }();
  return &format;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
  // Values outside the enum's declared range are rejected and the old value stays.
  if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
    return Remember(InvalidParameter);
  m_textHint = hint;
  return Remember(Ok);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
  if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
    return Remember(InvalidParameter);
  m_smoothing = mode;
  return Remember(Ok);
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
  if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
    return Remember(InvalidParameter);
  m_interpolation = mode;
  return Remember(Ok);
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height)
{
  // Forwards to the REAL overload.
  return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                       static_cast<REAL>(height));
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
  if (brush == nullptr)
    return Remember(InvalidParameter);
  // One canvas per call; its destructor flushes the drawing when the function returns.
  w32::DcCanvas canvas(m_dc);
  if (!canvas.ValidDc())
    return Remember(InvalidParameter);
  cairo_t* cr = canvas.Cairo();
  // A DC with nothing to draw on, or a zero or negative size, succeeds without drawing.
  if (cr == nullptr || !(width > 0) || !(height > 0))
    return Remember(Ok);
  SetSource(cr, brush->BrushColor());
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  return Remember(Ok);
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height)
{
  return DrawRectangle(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                       static_cast<REAL>(height));
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
  if (pen == nullptr)
    return Remember(InvalidParameter);
  w32::DcCanvas canvas(m_dc);
  if (!canvas.ValidDc())
    return Remember(InvalidParameter);
  cairo_t* cr = canvas.Cairo();
  if (cr == nullptr || width < 0 || height < 0)
    return Remember(Ok);
  Color color;
  pen->GetColor(&color);
  SetSource(cr, color);
  // The outline covers the pixels from x to x + width inclusive; the pen's width grows inwards
  // for an inset pen and to both sides for a centred one.
  double w = std::max<double>(1, pen->GetWidth());
  // Example: a 3-wide centred pen at x 10, width 20 gives outset 1, outer edges 9 and 32, inner
  // edges 12 and 29, a 3-pixel frame; inset gives outer edges 10 and 31.
  double outset = pen->GetAlignment() == PenAlignmentInset ? 0 : std::floor((w - 1) / 2);
  double left = x - outset, top = y - outset;
  double right = x + width + 1 + outset, bottom = y + height + 1 + outset;
  // Antialiasing off keeps the frame on whole pixels.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Even-odd fill turns the inner rectangle into a hole; when the frame leaves no room for one the
  // rectangle is filled solid.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  if (right - left > 2 * w && bottom - top > 2 * w)
    cairo_rectangle(cr, left + w, top + w, right - left - 2 * w, bottom - top - 2 * w);
  cairo_fill(cr);
  return Remember(Ok);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layoutBox,
                            const StringFormat* format, const Brush* brush)
{
  std::wstring_view view;
  // A font without a text font counts as invalid.
  if (font == nullptr || font->Text() == nullptr || brush == nullptr || !TextArgument(text, length, &view))
    return Remember(InvalidParameter);
  w32::DcCanvas canvas(m_dc);
  if (!canvas.ValidDc())
    return Remember(InvalidParameter);
  cairo_t* cr = canvas.Cairo();
  // Nothing to draw on is still success.
  if (cr == nullptr)
    return Remember(Ok);
  w32::TextLayout layout = LayoutString(*font->Text(), view, layoutBox, format);
  Color color = brush->BrushColor();
  w32::TextPaint paint;
  paint.red = color.GetR() / 255.0;
  paint.green = color.GetG() / 255.0;
  paint.blue = color.GetB() / 255.0;
  paint.alpha = color.GetA() / 255.0;
  w32::DrawLayout(cr, *font->Text(), layout, paint);
  return Remember(Ok);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush)
{
  // A zero-sized box leaves both directions unlimited, with the default format.
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutBox,
                               const StringFormat* format, RectF* box, INT* codepointsFitted, INT* linesFilled) const
{
  std::wstring_view view;
  // box is required; codepointsFitted and linesFilled are optional.
  if (font == nullptr || font->Text() == nullptr || box == nullptr || !TextArgument(text, length, &view))
    return Remember(InvalidParameter);
  w32::TextLayout layout = LayoutString(*font->Text(), view, layoutBox, format);
  int width = 0;
  // With no lines the box starts at the layout box's corner with width 0.
  int top = layout.lines.empty() ? static_cast<int>(std::lround(layoutBox.Y)) : layout.lines.front().y;
  int left = INT_MAX;
  size_t fitted = 0;
  for (const w32::TextLine& line : layout.lines) {
    width = std::max(width, line.width);
    left = std::min(left, line.x);
    // Ends as the end of the last line kept.
    fitted = line.end;
  }
  *box = RectF(layout.lines.empty() ? layoutBox.X : static_cast<REAL>(left), static_cast<REAL>(top),
               static_cast<REAL>(width), static_cast<REAL>(layout.height));
  if (codepointsFitted)
    *codepointsFitted = static_cast<INT>(layout.lines.empty() ? 0 : (fitted >= layout.text.size() ? view.size() : fitted));
  if (linesFilled)
    *linesFilled = static_cast<INT>(layout.lines.size());
  // MeasureString is const; Remember still records the status through a mutable member.
  return Remember(Ok);
}

}  // namespace Gdiplus
