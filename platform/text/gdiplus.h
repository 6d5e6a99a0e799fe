/*
 * Declares the GDI+ subset as value types and thin classes over a DC: colours pack ARGB into one
 * word, brushes and pens hold a colour (pens also a width and alignment), and string formats hold
 * flags, alignment and trimming. Font holds a shared TextFont and Graphics holds a DC handle and
 * settings; the drawing and text code that uses them is in gdiplus.cpp. Enum values are spelled
 * out and the setters check them by range, so their order matters.
 */
#pragma once
// The GDI+ subset the render engine uses: graphics over a DC, solid brushes, pens with inset
// alignment, ARGB colours that blend by alpha, fonts from a DC's font, string formats, and
// drawing and measuring strings. Text goes through the same engine as GDI text.
#include <memory>

#include "platform/base/types.h"

namespace w32 {
// Declared only; Font holds it by pointer.
class TextFont;
}

namespace Gdiplus {

// REAL is float, so layout coordinates go through single precision.
typedef float REAL;
typedef DWORD ARGB;

// The functions declared in this header return only Ok, InvalidParameter and
// UnsupportedGdiplusVersion.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};

struct GdiplusStartupInput {
  // GdiplusStartup accepts only versions 1 and 2; the other fields are not read.
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};
// token and input are required; output may be null.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

enum SmoothingMode {
  // SetSmoothingMode accepts Default through AntiAlias, so Invalid is rejected.
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
enum InterpolationMode {
  // SetInterpolationMode accepts Default through HighQualityBicubic, so Invalid is rejected.
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum TextRenderingHint {
  // SetTextRenderingHint accepts the whole range 0..5.
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};
// Center spreads the pen's width to both sides of the outline; Inset keeps it inside.
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
// Only the three ellipsis modes change the layout.
enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};
// Bit flags combined with |; NoWrap, LineLimit and NoClip change how LayoutString wraps, cuts and
// clips.
enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};
// Bold and Italic are bits, so BoldItalic is their union; Underline and Strikeout add to either.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};
// Font converts UnitPoint at 96 per inch and takes the others as pixels.
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };

struct PointF {
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  REAL X = 0, Y = 0;
};

struct RectF {
  RectF() = default;
  RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
  // A zero Width or Height means unlimited in that direction when used as a layout box.
  REAL X = 0, Y = 0, Width = 0, Height = 0;
};

struct Rect {
  Rect() = default;
  Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
  INT X = 0, Y = 0, Width = 0, Height = 0;
};

class Color {
public:
  Color() = default;
  // The three-argument form is fully opaque.
  Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
  Color(ARGB argb) : m_argb(argb) {}  // NOLINT: implicit like the original

  // Channels come from the word's bytes, alpha highest: 0x80FF0000 gives A 128, R 255, G 0, B 0.
  BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(m_argb); }
  ARGB GetValue() const { return m_argb; }
  void SetValue(ARGB argb) { m_argb = argb; }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
  {
    // Example: MakeARGB(255, 0, 128, 255) is 0xFF0080FF.
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
  }

private:
  // Opaque black by default.
  ARGB m_argb = 0xFF000000;
};

class Brush {
public:
  virtual ~Brush() = default;
  // The single colour FillRectangle and DrawString paint with.
  virtual Color BrushColor() const = 0;
  Status GetLastStatus() const { return Ok; }
};

class SolidBrush : public Brush {
public:
  explicit SolidBrush(const Color& color) : m_color(color) {}
  Status GetColor(Color* color) const
  {
    if (color == nullptr)
      return InvalidParameter;
    *color = m_color;
    return Ok;
  }
  Status SetColor(const Color& color)
  {
    m_color = color;
    return Ok;
  }
  Color BrushColor() const override { return m_color; }

private:
  Color m_color;
};

class Pen {
public:
  // Width defaults to 1; DrawRectangle treats anything below 1 as 1.
  explicit Pen(const Color& color, REAL width = 1) : m_color(color), m_width(width) {}
  Status SetAlignment(PenAlignment alignment)
  {
    m_alignment = alignment;
    return Ok;
  }
  PenAlignment GetAlignment() const { return m_alignment; }
  REAL GetWidth() const { return m_width; }
  // Stored unchecked; zero or negative widths reach DrawRectangle, which raises them to 1.
  Status SetWidth(REAL width)
  {
    m_width = width;
    return Ok;
  }
  Status GetColor(Color* color) const
  {
    if (color == nullptr)
      return InvalidParameter;
    *color = m_color;
    return Ok;
  }
  Status GetLastStatus() const { return Ok; }

private:
  Color m_color;
  REAL m_width;
  PenAlignment m_alignment = PenAlignmentCenter;
};

// Not copyable, but the TextFont is shared, so several Fonts may draw with the same one.
class Font {
public:
  // The font of a GDI font handle, or of the font selected into the DC when `font` is null.
  Font(HDC dc, HFONT font);
  explicit Font(HDC dc);
  Font(const WCHAR* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False after a failed constructor, since m_text then stays null.
  BOOL IsAvailable() const { return m_text != nullptr; }
  Status GetLastStatus() const { return m_status; }
  REAL GetHeight(REAL dpi) const;
  // Null when unavailable; DrawString and MeasureString reject such a font.
  const w32::TextFont* Text() const { return m_text.get(); }

private:
  std::shared_ptr<const w32::TextFont> m_text;
  Status m_status = Ok;
};

class StringFormat {
public:
  // The language is accepted and ignored.
  explicit StringFormat(INT flags = 0, LANGID language = 0) : m_flags(flags) { (void)language; }
  explicit StringFormat(const StringFormat* format);
  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();
  // The caller owns the returned copy.
  StringFormat* Clone() const { return new StringFormat(this); }

  Status SetFormatFlags(INT flags)
  {
    m_flags = flags;
    return Ok;
  }
  INT GetFormatFlags() const { return m_flags; }
  Status SetAlignment(StringAlignment alignment)
  {
    m_alignment = alignment;
    return Ok;
  }
  StringAlignment GetAlignment() const { return m_alignment; }
  Status SetLineAlignment(StringAlignment alignment)
  {
    m_lineAlignment = alignment;
    return Ok;
  }
  StringAlignment GetLineAlignment() const { return m_lineAlignment; }
  Status SetTrimming(StringTrimming trimming)
  {
    m_trimming = trimming;
    return Ok;
  }
  StringTrimming GetTrimming() const { return m_trimming; }
  Status GetLastStatus() const { return Ok; }

private:
  INT m_flags = 0;
  StringAlignment m_alignment = StringAlignmentNear;
  StringAlignment m_lineAlignment = StringAlignmentNear;
  StringTrimming m_trimming = StringTrimmingCharacter;
};

class Graphics {
public:
  // The DC is neither owned nor checked here; each drawing call validates it through DcCanvas.
  explicit Graphics(HDC dc) : m_dc(dc) {}
  // The caller deletes the returned object.
  static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }

  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return m_smoothing; }
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const { return m_interpolation; }

  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const Rect& rect) { return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height); }
  Status FillRectangle(const Brush* brush, const RectF& rect) { return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height); }
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, const Rect& rect) { return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height); }

  // A negative length means up to the terminating zero.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                    const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                       RectF* box, INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;
  Status GetLastStatus() const { return m_status; }

private:
  // const so that const MeasureString can record its status too.
  Status Remember(Status status) const
  {
    m_status = status;
    return status;
  }

  HDC m_dc;
  // Hint, smoothing and interpolation are stored and returned; the setters bound them by enum
  // range.
  TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
  SmoothingMode m_smoothing = SmoothingModeDefault;
  InterpolationMode m_interpolation = InterpolationModeDefault;
  // Mutable so Remember can set it from const methods; holds the last call's status.
  mutable Status m_status = Ok;
};

}  // namespace Gdiplus
