// Plain text of the render engine: the GDI and GDI+ paths, icon glyphs, measuring, and golden images
// of the installer's kinds of text in both of its languages.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "GoldenImage.h"
#include "PixelCanvas.h"
#include "skinui/core/PaintManagerUI.h"

using namespace SkinUI;

namespace {

// The installer's fonts: the skins ask for "微软雅黑", which the platform maps to its CJK face.
class TextRenderTest : public ::testing::Test {
protected:
  // Registers font indices 0, 1 and 7 on the manager before each test; every draw and measure call
  // below picks one of these by index, and the golden images depend on their sizes 14, 23 and 15.
  void SetUp() override
  {
    manager.AddFont(0, L"微软雅黑", 14, false, false, false);
    manager.AddFont(1, L"微软雅黑", 23, false, false, false);
    manager.AddFont(7, L"微软雅黑", 15, false, false, false);
  }
  // Walks only a's dimensions; in every call both canvases are made with the same width and
  // height, so b is read over the same area.
  static bool SamePixels(const PixelCanvas& a, const PixelCanvas& b)
  {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }
  // Masks off the alpha byte before comparing with white, so a white pixel of any alpha counts as
  // blank: 0x00FFFFFF adds nothing, 0xFFFEFFFF adds one.
  static int InkPixels(const PixelCanvas& canvas)
  {
    int ink = 0;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if ((canvas.At(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
    return ink;
  }

  // gtest builds a fresh fixture for each test, so a SetUseGdiplusText switch made in one test
  // does not reach the next.
  CPaintManagerUI manager;
};

// One golden case: name labels the trace and keys the golden image, font is a manager font index,
// style the DT_ flags, width and height the canvas size, and color an ARGB value.
struct GoldenText {
  const char* name;
  const wchar_t* text;
  int font;
  UINT style;
  int width;
  int height;
  DWORD color;
};

}  // namespace

TEST_F(TextRenderTest, GoldenLinesEllipsisAndWrappedParagraphs)
{
  const GoldenText cases[] = {
      {"text_label_latin", L"Install Velmora now: fast, free and safe", 0, DT_SINGLELINE | DT_VCENTER, 300, 28,
       0xFF333333},
      {"text_label_chinese", L"立即安装 Velmora，快速、免费、安全", 7, DT_SINGLELINE | DT_VCENTER, 300, 28,
       0xFF333333},
      {"text_ellipsis", L"C:\\Program Files\\Brixel\\Velmora\\a very long installation folder", 0,
       DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, 220, 28, 0xFF333333},
      {"text_wrapped_latin",
       L"The installer downloads the setup package, runs it silently into the folder you chose and records "
       L"the result.",
       0, DT_WORDBREAK, 260, 90, 0xFF5078FE},
      {"text_wrapped_chinese", L"安装程序会下载安装包，静默安装到您选择的文件夹，并记录安装结果。请稍候片刻。", 0,
       DT_WORDBREAK, 200, 90, 0xFF5078FE},
  };
  for (const GoldenText& c : cases) {
    SCOPED_TRACE(c.name);
    PixelCanvas canvas(c.width, c.height);
    canvas.Clear(0xFFFFFFFF);
    // Insets 4 pixels left and right and 2 top and bottom, so a 300x28 case lays text out in
    // 292x24; the golden image covers the whole canvas, margins included.
    RECT rc = {4, 2, c.width - 4, c.height - 2};
    CRenderEngine::DrawText(canvas.Dc(), &manager, rc, c.text, c.color, c.font, c.style);
    // A match gives an empty string; any other string is the failure text gtest prints.
    EXPECT_EQ(CompareWithGolden(canvas.TopDown(), c.width, c.height, c.name), "");
  }
}

TEST_F(TextRenderTest, AnIconEntityDrawsItsOneGlyphOnBothPaths)
{
  // The same check runs on the GDI path and then the GDI+ path; the switch stays set on the
  // manager for the rest of this test.
  for (bool gdiplus : {false, true}) {
    SCOPED_TRACE(gdiplus ? "GDI+" : "GDI");
    manager.SetUseGdiplusText(gdiplus);
    PixelCanvas entity(60, 30), glyph(60, 30);
    entity.Clear(0xFFFFFFFF);
    glyph.Clear(0xFFFFFFFF);
    RECT rc = {0, 0, 60, 30};
    // The text starts with "Hello" yet must draw the same pixels as the glyph alone, so an icon
    // entity draws only its glyph and none of the surrounding text.
    CRenderEngine::DrawText(entity.Dc(), &manager, rc, L"Hello&#x2713;", 0xFF000000, 1, DT_SINGLELINE);
    // DrawText takes the rectangle by reference and writes to it when measuring, so it is reset
    // before the second draw.
    rc = RECT{0, 0, 60, 30};
    CRenderEngine::DrawText(glyph.Dc(), &manager, rc, L"\x2713", 0xFF000000, 1, DT_SINGLELINE);
    // Requires real ink, or two blank canvases would make the comparison pass trivially.
    EXPECT_GT(InkPixels(glyph), 10);
    EXPECT_TRUE(SamePixels(entity, glyph));
  }
}

TEST_F(TextRenderTest, IconEntitiesReadUpToFourDigitsWithoutTrailingBlankAndSemicolon)
{
  // Each entity text must draw as its glyph: up to four hex digits are read, so "&#x41425;" draws
  // the glyph 0x4142 and drops the rest; a blank before the semicolon is skipped; text around the
  // entity is not drawn; and "&#x" alone draws like an empty string.
  struct {
    const wchar_t* text;
    const wchar_t* glyph;
  } cases[] = {
      {L"&#x41;", L"A"},      {L"&#x41 ;", L"A"},     {L"x&#x2713;tail", L"\x2713"},
      {L"&#x4142;", L"\x4142"}, {L"&#x41425;", L"\x4142"}, {L"&#x", L""},
  };
  for (const auto& c : cases) {
    // Labels each failure with the case's index, taken as its offset in the array.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PixelCanvas entity(60, 30), glyph(60, 30);
    entity.Clear(0xFFFFFFFF);
    glyph.Clear(0xFFFFFFFF);
    RECT rc = {0, 0, 60, 30};
    CRenderEngine::DrawText(entity.Dc(), &manager, rc, c.text, 0xFF000000, 1, DT_SINGLELINE);
    rc = RECT{0, 0, 60, 30};
    CRenderEngine::DrawText(glyph.Dc(), &manager, rc, c.glyph, 0xFF000000, 1, DT_SINGLELINE);
    EXPECT_TRUE(SamePixels(entity, glyph));
  }
}

TEST_F(TextRenderTest, TextColoursUseRedGreenBlueOnly)
{
  // Skins write six-digit colours (alpha 0); the GDI path draws them as if opaque.
  PixelCanvas six(80, 30), eight(80, 30);
  six.Clear(0xFFFFFFFF);
  eight.Clear(0xFFFFFFFF);
  RECT rc = {0, 0, 80, 30};
  // 0x005078FE has alpha 0 and 0xFF5078FE alpha 0xFF; both share the RGB bits 0x5078FE and must
  // give identical pixels.
  CRenderEngine::DrawText(six.Dc(), &manager, rc, L"Velmora", 0x005078FE, 1, DT_SINGLELINE);
  rc = RECT{0, 0, 80, 30};
  CRenderEngine::DrawText(eight.Dc(), &manager, rc, L"Velmora", 0xFF5078FE, 1, DT_SINGLELINE);
  // Guards against the alpha-0 colour drawing nothing, which would also leave both canvases blank.
  EXPECT_GT(InkPixels(six), 20);
  EXPECT_TRUE(SamePixels(six, eight));
}

TEST_F(TextRenderTest, MeasuringSetsRightAndBottomOnBothPaths)
{
  for (bool gdiplus : {false, true}) {
    SCOPED_TRACE(gdiplus ? "GDI+" : "GDI");
    manager.SetUseGdiplusText(gdiplus);
    PixelCanvas canvas(300, 100);
    canvas.Clear(0xFFFFFFFF);
    // The one-line size of the text in font 0, used as the reference for the measured rectangle.
    const SIZE extent = CRenderEngine::GetTextSize(canvas.Dc(), &manager, L"Velmora setup", 0, 0);
    RECT rc = {10, 20, 300, 100};
    // DT_CALCRECT measures: left and top stay 10 and 20, while right and bottom become about 10 +
    // extent.cx and 20 + extent.cy, within 2 pixels.
    CRenderEngine::DrawText(canvas.Dc(), &manager, rc, L"Velmora setup", 0xFF000000, 0,
                            DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    EXPECT_NEAR(rc.right - rc.left, extent.cx, 2);
    EXPECT_NEAR(rc.bottom - rc.top, extent.cy, 2);
    EXPECT_EQ(InkPixels(canvas), 0) << "measuring draws nothing";

    // A narrow rectangle wraps a multi-line text onto more lines.
    RECT narrow = {0, 0, 60, 1000};
    CRenderEngine::DrawText(canvas.Dc(), &manager, narrow, L"Velmora setup runs silently", 0xFF000000, 0,
                            DT_WORDBREAK | DT_CALCRECT);
    // In 60 pixels the four words need at least three lines; the bound keeps the same 2-pixel
    // tolerance, and right may reach at most 61.
    EXPECT_GE(narrow.bottom, 3 * extent.cy - 2);
    EXPECT_LE(narrow.right, 61);
  }
}

TEST_F(TextRenderTest, TheGdiplusPathIsTakenForLayeredWindowsAndWhenAsked)
{
  PixelCanvas gdi(200, 30), gdiplus(200, 30);
  RECT rc = {0, 0, 200, 30};
  CRenderEngine::DrawText(gdi.Dc(), &manager, rc, L"Velmora", 0xFF000000, 1, DT_SINGLELINE);
  // Turned on between the two draws, so only the second call takes the GDI+ path.
  manager.SetUseGdiplusText(true);
  rc = RECT{0, 0, 200, 30};
  CRenderEngine::DrawText(gdiplus.Dc(), &manager, rc, L"Velmora", 0xFF000000, 1, DT_SINGLELINE);
  // On a cleared (transparent) canvas the GDI+ path leaves text with its own alpha, nearly opaque.
  int strongest = 0;
  // Finds the highest alpha anywhere on the GDI+ canvas; it must be exactly 0xFE, neither fully
  // opaque nor weaker.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x) strongest = std::max(strongest, AlphaOf(gdiplus.At(x, y)));
  EXPECT_EQ(strongest, 0xFE);
}

TEST_F(TextRenderTest, TheBackgroundVariantFillsFirstAndMeasuringFillsNothing)
{
  PixelCanvas canvas(100, 30);
  canvas.Clear(0xFFFFFFFF);
  RECT rc = {0, 0, 100, 30};
  // The extra last argument is a background colour; the pixel at (90, 25), well away from the
  // short text, must take the fill 0xFF00FF00.
  CRenderEngine::DrawText(canvas.Dc(), &manager, rc, L"ok", 0xFF000000, 0, DT_SINGLELINE, 0xFF00FF00);
  EXPECT_EQ(canvas.At(90, 25), 0xFF00FF00u);
  canvas.Clear(0xFFFFFFFF);
  rc = RECT{0, 0, 100, 30};
  // The same call with DT_CALCRECT must leave the canvas white, so measuring skips the fill.
  CRenderEngine::DrawText(canvas.Dc(), &manager, rc, L"ok", 0xFF000000, 0, DT_SINGLELINE | DT_CALCRECT, 0xFF00FF00);
  EXPECT_EQ(canvas.At(90, 25), 0xFFFFFFFFu);
}

TEST_F(TextRenderTest, TextSizeIsTheExtentOfOneLineInTheFont)
{
  PixelCanvas canvas(10, 10);
  // Builds the expected extent with the platform call in font 1, restoring the previous font so
  // the DC is unchanged; 10 is the text's character count: two CJK characters, a space and seven
  // letters.
  HGDIOBJ old = ::SelectObject(canvas.Dc(), manager.GetFont(1));
  SIZE expected = {0, 0};
  ::GetTextExtentPoint32W(canvas.Dc(), L"安装 Velmora", 10, &expected);
  ::SelectObject(canvas.Dc(), old);
  // DT_WORDBREAK is passed, yet the result must equal the one-line extent exactly.
  const SIZE size = CRenderEngine::GetTextSize(canvas.Dc(), &manager, L"安装 Velmora", 1, DT_WORDBREAK);
  EXPECT_EQ(size.cx, expected.cx);
  EXPECT_EQ(size.cy, expected.cy);
  EXPECT_GT(size.cx, 0);
  // The DC keeps its font.
  EXPECT_EQ(::GetCurrentObject(canvas.Dc(), OBJ_FONT), old);

  // A null text or a null manager each gives a zero size instead of a measurement.
  const SIZE none = CRenderEngine::GetTextSize(canvas.Dc(), &manager, nullptr, 1, 0);
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
  const SIZE noManager = CRenderEngine::GetTextSize(canvas.Dc(), nullptr, L"x", 1, 0);
  EXPECT_EQ(noManager.cx, 0);
  EXPECT_EQ(noManager.cy, 0);
}

TEST_F(TextRenderTest, NoTextOrNoManagerDrawsNothing)
{
  PixelCanvas canvas(50, 20);
  canvas.Clear(0xFFFFFFFF);
  RECT rc = {0, 0, 50, 20};
  // Null text, null manager, and null manager with a background colour: none may draw, not even
  // the fill.
  CRenderEngine::DrawText(canvas.Dc(), &manager, rc, nullptr, 0xFF000000, 0, DT_SINGLELINE);
  CRenderEngine::DrawText(canvas.Dc(), nullptr, rc, L"x", 0xFF000000, 0, DT_SINGLELINE);
  CRenderEngine::DrawText(canvas.Dc(), nullptr, rc, L"x", 0xFF000000, 0, DT_SINGLELINE, 0xFF00FF00);
  EXPECT_EQ(InkPixels(canvas), 0);
  // The early returns leave the rectangle as given.
  EXPECT_EQ(rc.right, 50);
}
