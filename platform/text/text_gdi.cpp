// The GDI font and text functions over the text engine.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "platform/base/error.h"
#include "platform/gdi/dc_object.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"
#include "platform/text/dc_canvas.h"
#include "platform/text/font_matcher.h"
#include "platform/text/font_object.h"
#include "platform/text/text_layout.h"

namespace {

// Turns a LOGFONTW into the engine's description, keeping only the face, height, weight and style
// flags.
w32::FontDescription DescriptionOf(const LOGFONTW& lf)
{
  w32::FontDescription description;
  // The name is read up to its first zero, but never past LF_FACESIZE characters.
  description.face.assign(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  description.height = lf.lfHeight;
  description.weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  description.italic = lf.lfItalic != 0;
  description.underline = lf.lfUnderline != 0;
  description.strikeOut = lf.lfStrikeOut != 0;
  return description;
}

// Builds the LOGFONTW for a stock font. The face copy leaves room for the terminating zero that
// the zeroed structure supplies.
LOGFONTW StockLogfont(int height, int weight, const wchar_t* face)
{
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Text from a caller: a negative count means up to the terminating zero.
bool TextArgument(LPCWSTR text, int count, std::wstring_view* out)
{
  // A null text is accepted only with a zero count, which leaves the view empty.
  if (text == nullptr)
    return count == 0;
  *out = count < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<size_t>(count));
  return true;
}

// Converts a 0..255 colour channel to cairo's 0..1 range.
double Channel(BYTE value) { return value / 255.0; }

void SetSource(cairo_t* cr, COLORREF color)
{
  cairo_set_source_rgb(cr, Channel(GetRValue(color)), Channel(GetGValue(color)), Channel(GetBValue(color)));
}

// Draws one run of text at a logical point with the DC's colours and background mode.
void DrawRun(HDC dc, int x, int y, std::wstring_view text, const INT* dx, const RECT* opaqueRect, const RECT* clip)
{
  // With no usable canvas or font nothing is drawn, yet TextOutW and ExtTextOutW still report
  // success.
  const HFONT__* font = w32::SelectedFont(dc);
  w32::DcCanvas canvas(dc);
  cairo_t* cr = canvas.Cairo();
  if (cr == nullptr || font == nullptr)
    return;
  const w32::TextFont& text_font = font->Text();
  const w32::DcState& state = canvas.Dc()->state;
  // The ETO_OPAQUE rectangle is filled before the clip is set.
  if (opaqueRect) {
    SetSource(cr, state.bkColor);
    cairo_rectangle(cr, opaqueRect->left, opaqueRect->top, opaqueRect->right - opaqueRect->left,
                    opaqueRect->bottom - opaqueRect->top);
    cairo_fill(cr);
  }
  if (clip) {
    cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    cairo_clip(cr);
  }
  // In opaque background mode, the text box is painted first: its advance width by the cell
  // height. With dx, the width is the sum of dx, so the box matches the drawn spacing.
  if (state.bkMode == OPAQUE && !text.empty()) {
    int width = 0;
    if (dx) {
      for (size_t i = 0; i < text.size(); ++i)
        width += dx[i];
    } else {
      width = text_font.Measure(text);
    }
    SetSource(cr, state.bkColor);
    cairo_rectangle(cr, x, y, width, text_font.Metrics().height);
    cairo_fill(cr);
  }
  SetSource(cr, state.textColor);
  // (x, y) is the top-left of the cell; the font places the baseline an ascent below it.
  text_font.Draw(cr, x, y, text, dx);
}

}  // namespace

HFONT__::HFONT__(const LOGFONTW& font) : GdiObject(OBJ_FONT), logfont(font)
{
  // Forces the stored face name to end in a zero, even when the caller's array is full.
  logfont.lfFaceName[LF_FACESIZE - 1] = 0;
}

int HFONT__::Describe(int size, void* out) const
{
  // A null output asks for the size needed. Otherwise at most size bytes are copied, and their
  // count is returned.
  if (out == nullptr)
    return sizeof(LOGFONTW);
  int copied = std::min<int>(size, sizeof(LOGFONTW));
  std::memcpy(out, &logfont, static_cast<size_t>(copied));
  return copied;
}

std::shared_ptr<const w32::TextFont> HFONT__::SharedText() const
{
  // The engine font is built only once, on first use. call_once ensures that concurrent first
  // callers share one instance.
  std::call_once(m_once, [this] { m_text = w32::TextFont::Create(DescriptionOf(logfont)); });
  return m_text;
}

const w32::TextFont& HFONT__::Text() const { return *SharedText(); }

namespace w32 {

void MakeStockFonts()
{
  // The UI font: a sans-serif face at 9 points; CJK text falls back to the CJK face.
  RegisterStockObject(DEFAULT_GUI_FONT, new HFONT__(StockLogfont(-12, FW_NORMAL, L"Segoe UI")));
  // A positive height asks for a 16-pixel cell, so the em size is derived from the face's ascent
  // plus descent.
  RegisterStockObject(SYSTEM_FONT, new HFONT__(StockLogfont(16, FW_BOLD, L"System")));
}

// Returns null only when the DC handle is unknown or the stock system font cannot be found.
const HFONT__* SelectedFont(HDC dc)
{
  HDC__* d = LookupDc(dc);
  if (d == nullptr)
    return nullptr;
  // A handle that does not name a font falls back to the stock system font.
  auto* font = static_cast<const HFONT__*>(LookupGdiObject(d->state.font, OBJ_FONT));
  if (font == nullptr)
    font = static_cast<const HFONT__*>(LookupGdiObject(GetStockObject(SYSTEM_FONT), OBJ_FONT));
  return font;
}

}  // namespace w32

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The LOGFONTW is copied into the new object; the caller's structure is not kept.
  return w32::RegisterGdiObject(new HFONT__(*font));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName)
{
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic != 0;
  lf.lfUnderline = underline != 0;
  lf.lfStrikeOut = strikeOut != 0;
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face name leaves the face empty, and GetTextFaceW then reports the matched family
  // instead.
  if (faceName)
    wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics)
{
  const HFONT__* font = w32::SelectedFont(dc);
  if (font == nullptr || metrics == nullptr) {
    // The handle error takes precedence when both the font and the output are missing.
    SetLastError(font == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const w32::FontMetrics& m = font->Text().Metrics();
  const LOGFONTW& lf = font->logfont;
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = m.height;
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmInternalLeading = m.internalLeading;
  metrics->tmExternalLeading = m.externalLeading;
  metrics->tmAveCharWidth = m.aveCharWidth;
  metrics->tmMaxCharWidth = m.maxCharWidth;
  // Weights beyond the heaviest (a bold flag added to an already normal weight) count as the heaviest.
  metrics->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, FW_THIN, 1000);
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = lf.lfItalic ? 0xFF : 0;
  metrics->tmUnderlined = lf.lfUnderline ? 0xFF : 0;
  metrics->tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
  // Variable pitch (the bit is set for proportional fonts), outline and TrueType.
  metrics->tmPitchAndFamily = 0x01 | 0x02 | 0x04 | FF_SWISS;
  metrics->tmCharSet = lf.lfCharSet;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size)
{
  const HFONT__* font = w32::SelectedFont(dc);
  std::wstring_view view;
  // Unlike DrawTextW, a negative count is refused here rather than read as zero-terminated.
  if (font == nullptr || size == nullptr || count < 0 || !TextArgument(text, count, &view)) {
    SetLastError(font == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size->cx = font->Text().Measure(view);
  // The height is the cell height for any text, empty text included.
  size->cy = font->Text().Metrics().height;
  return TRUE;
}

BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC widths)
{
  const HFONT__* font = w32::SelectedFont(dc);
  // Reversed ranges and ranges above 0x10FFFF are refused; widths must hold last - first + 1
  // entries.
  if (font == nullptr || widths == nullptr || last < first || last > 0x10FFFF) {
    SetLastError(font == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (UINT c = first; c <= last; ++c) {
    w32::CharAbc abc = font->Text().Abc(static_cast<wchar_t>(c));
    widths[c - first] = ABC{abc.a, abc.b, abc.c};
  }
  return TRUE;
}

int GetTextFaceW(HDC dc, int count, LPWSTR name)
{
  const HFONT__* font = w32::SelectedFont(dc);
  // A null buffer is a size query, so its count is not checked.
  if (font == nullptr || (name != nullptr && count <= 0)) {
    SetLastError(font == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The name the font was asked for; the matched family when it was asked for none.
  std::wstring face(font->logfont.lfFaceName, wcsnlen(font->logfont.lfFaceName, LF_FACESIZE));
  if (face.empty())
    face = w32::FromUtf8(font->Text().Family());
  // The size query counts the terminating zero.
  if (name == nullptr)
    return static_cast<int>(face.size()) + 1;
  // Truncates to count - 1 characters plus a zero. For example, count 5 with an 11-character face
  // copies 4 and returns 5.
  size_t copied = std::min(face.size(), static_cast<size_t>(count - 1));
  std::wmemcpy(name, face.data(), copied);
  name[copied] = 0;
  return static_cast<int>(copied) + 1;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
  std::wstring_view view;
  // Argument checks run before the device-context lookup; an unknown DC fails without setting an
  // error.
  if (count < 0 || !TextArgument(text, count, &view)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w32::LookupDc(dc) == nullptr)
    return FALSE;
  DrawRun(dc, x, y, view, nullptr, nullptr, nullptr);
  return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx)
{
  std::wstring_view view;
  // Counts that would turn negative as an int are refused.
  if (count > 0x7FFFFFFF || !TextArgument(text, static_cast<int>(count), &view)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w32::LookupDc(dc) == nullptr)
    return FALSE;
  // The rectangle is used for the opaque fill or the clip only when the matching option bit is
  // set.
  const RECT* opaque = rect != nullptr && (options & ETO_OPAQUE) ? rect : nullptr;
  const RECT* clip = rect != nullptr && (options & ETO_CLIPPED) ? rect : nullptr;
  DrawRun(dc, x, y, view, dx, opaque, clip);
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format)
{
  const HFONT__* font = w32::SelectedFont(dc);
  std::wstring_view view;
  if (font == nullptr || rect == nullptr || !TextArgument(text, count, &view)) {
    SetLastError(font == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  const w32::TextFont& textFont = font->Text();
  w32::TextLayout layout = w32::LayoutText(textFont, view, *rect, format);
  // DT_CALCRECT only measures: the left and top edges stay as passed, and nothing is drawn.
  if (format & DT_CALCRECT) {
    rect->right = layout.bounds.right;
    rect->bottom = layout.bounds.bottom;
    return layout.height;
  }
  w32::DcCanvas canvas(dc);
  // Without a canvas, the layout is still computed and its height is returned.
  if (cairo_t* cr = canvas.Cairo()) {
    const w32::DcState& state = canvas.Dc()->state;
    w32::TextPaint paint;
    paint.red = Channel(GetRValue(state.textColor));
    paint.green = Channel(GetGValue(state.textColor));
    paint.blue = Channel(GetBValue(state.textColor));
    paint.opaque = state.bkMode == OPAQUE;
    paint.bkRed = Channel(GetRValue(state.bkColor));
    paint.bkGreen = Channel(GetGValue(state.bkColor));
    paint.bkBlue = Channel(GetBValue(state.bkColor));
    w32::DrawLayout(cr, textFont, layout, paint);
  }
  return layout.height;
}

HANDLE AddFontMemResourceEx(PVOID data, DWORD size, PVOID, DWORD* fontCount)
{
  if (data == nullptr || size == 0 || fontCount == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  unsigned faces = 0;
  size_t id = w32::AddPrivateFont(data, size, &faces);
  *fontCount = faces;
  if (id == 0) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // The private font id doubles as the handle, and an id of zero signals failure.
  return reinterpret_cast<HANDLE>(id);
}

BOOL RemoveFontMemResourceEx(HANDLE font)
{
  // The handle converts back to the id that AddFontMemResourceEx returned; an id that is not
  // registered is reported as an invalid handle.
  if (!w32::RemovePrivateFont(reinterpret_cast<size_t>(font))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
