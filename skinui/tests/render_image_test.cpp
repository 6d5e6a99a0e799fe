// Decoding images into premultiplied bitmaps, and drawing them as image descriptions describe:
// placement, nine-grid corners, tiling, hole, fade, masks and the scaled variants of files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "PixelCanvas.h"
#include "TestFolder.h"
#include "TestImages.h"
#include "platform/tests/bmp_file.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/core/ImageBlend.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/markup/ResourceManager.h"

using namespace SkinUI;

namespace {

// The pixels of a decoded image, premultiplied 0xAARRGGBB, top-down.
std::vector<uint32_t> PixelsOf(const TImageInfo* image)
{
  // Reads the DIB section's bits straight from memory; nX times nY pixels are copied, so the
  // bitmap must have no row padding, which 32-bit rows never need.
  BITMAP description = {};
  ::GetObjectW(image->hBitmap, sizeof(description), &description);
  const auto* bits = static_cast<const uint32_t*>(description.bmBits);
  return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image->nX) * image->nY);
}

// Copies the bytes into a buffer the loader can read; empty input is passed as a null pointer with
// size 0.
TImageInfo* Decode(const std::string& bytes, DWORD mask = 0, int width = 0, int height = 0, DWORD fill = 0,
                   CPaintManagerUI* manager = nullptr)
{
  // A copy, so that the caller's string is never the loader's buffer.
  std::vector<BYTE> copy(bytes.begin(), bytes.end());
  return CRenderEngine::LoadImageFromMemory(copy.empty() ? nullptr : copy.data(), static_cast<DWORD>(copy.size()),
                                            mask, width, height, fill, manager);
}

// A distinct opaque colour for every pixel of a small image.
uint32_t PatternColor(int x, int y)
{
  // Red is x * 9 + 10, green y * 9 + 10 and blue a fixed 0x40: pixel 2,3 is 0xFF1C2540. The values
  // stay within a byte, and so distinct, for coordinates up to 27.
  return 0xFF000000u | (static_cast<uint32_t>(x * 9 + 10) << 16) | (static_cast<uint32_t>(y * 9 + 10) << 8) | 0x40u;
}

std::string PatternPng(int width, int height)
{
  // Rows are built top to bottom, matching the row order PixelsOf returns.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(PatternColor(x, y));
  return EncodePng(pixels, width, height);
}

void Put32BigEndian(std::string& out, uint32_t value)
{
  // PNG stores its integers big-endian: 13 becomes the bytes 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The signature and a well-formed IHDR chunk claiming the given size, with nothing after it.
std::string PngHeader(uint32_t width, uint32_t height)
{
  // The fixed 8-byte PNG signature that every PNG file starts with.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string chunk = "IHDR";
  Put32BigEndian(chunk, width);
  Put32BigEndian(chunk, height);
  chunk += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
  // A chunk is its data length, its type and data, then a CRC over type and data; IHDR data is 13
  // bytes: width 4, height 4 and five single bytes.
  Put32BigEndian(png, 13);
  png += chunk;
  // The zlib crc32 over the type and data, as the PNG format requires, so the header itself is
  // valid and only the claimed size can make a decoder refuse it.
  Put32BigEndian(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
  return png;
}

// Points the resource path at a fresh folder for each test, so file names in descriptions resolve
// to files the test wrote.
class ImageTest : public ::testing::Test {
protected:
  void SetUp() override { CPaintManagerUI::SetResourcePath(m_folder.Windows()); }
  void TearDown() override { CPaintManagerUI::SetResourcePath(L""); }

  // Draws a description over an item into the canvas; the paint rectangle is the item unless given.
  bool Draw(PixelCanvas& canvas, const RECT& item, LPCWSTR description, const RECT* paint = nullptr)
  {
    // Without an explicit paint rectangle the whole item may be drawn.
    return CRenderEngine::DrawImageString(canvas.Dc(), &m_manager, item, paint ? *paint : item, description);
  }

  TestFolder m_folder;
  CPaintManagerUI m_manager;
};

}  // namespace

// --- Decoding ---

TEST(ImageDecode, OpaquePixelsAreCopiedAndTranslucentOnesPremultiplied)
{
  // Three pixels: opaque, alpha 128 and alpha 0.
  TImageInfo* image = Decode(EncodePng({0xFFFF8000u, 0x80C86432u, 0x00FFFFFFu}, 3, 1));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->nX, 3);
  EXPECT_EQ(image->nY, 1);
  // Set because at least one pixel is not opaque.
  EXPECT_TRUE(image->bAlpha);
  // 200, 100, 50 at alpha 128: each channel times 128 / 255, truncated.
  EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{0xFFFF8000u, 0x80643219u, 0x00000000u}));
  // The alpha-0 pixel premultiplies to all zero; the image is freed here because Decode does not
  // cache it.
  CRenderEngine::FreeImage(image);

  // Every pixel opaque, so no alpha flag.
  image = Decode(SolidPng(4, 2, 0xFF102030u));
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->bAlpha) << "an opaque image takes the copy path";
  CRenderEngine::FreeImage(image);
}

TEST(ImageDecode, BmpFilesDecodeUprightInEitherRowOrder)
{
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(PatternColor(x, y));
  // Bottom-up and top-down rows, each at 24 and 32 bits; all four files must decode to the same
  // top-down pixels.
  for (bool bottomUp : {true, false})
    for (int bits : {24, 32}) {
      SCOPED_TRACE(testing::Message() << (bottomUp ? "bottom-up, " : "top-down, ") << bits << " bits");
      // The pattern is opaque, so a 24-bit file, which has no alpha, still has to give back
      // exactly these values.
      TImageInfo* image = Decode(testutil::BmpFile(pixels, 4, 3, bottomUp, bits));
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(PixelsOf(image), pixels);
      CRenderEngine::FreeImage(image);
    }
}

TEST(ImageDecode, TheMaskComparesWholePremultipliedPixels)
{
  // The mask value, what the magenta pixel becomes, and whether the image ends up with alpha.
  struct Case {
    DWORD mask;
    uint32_t magentaAfter;
    bool alpha;
  } cases[] = {
      {0x00FF00FF, 0xFFFF00FFu, false},  // "#FF00FF": alpha 0 matches no pixel with a colour
      {0xFFFF00FF, 0x00000000u, true},   // "#FFFF00FF": opaque magenta is removed
      {0, 0xFFFF00FFu, false},
  };
  for (const Case& c : cases) {
    TImageInfo* image = Decode(EncodePng({0xFFFF00FFu, 0xFF00FF00u}, 2, 1), c.mask);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{c.magentaAfter, 0xFF00FF00u})) << std::hex << c.mask;
    EXPECT_EQ(image->bAlpha, c.alpha) << std::hex << c.mask;
    // The mask is stored as requested, even when it removed no pixel.
    EXPECT_EQ(image->dwMask, c.mask);
    CRenderEngine::FreeImage(image);
  }
}

TEST(ImageDecode, BadBytesGiveNoImage)
{
  const std::string png = SolidPng(16, 16, 0xFF336699u);
  // Each case must decode to nothing; what names the case in failure messages.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no bytes", std::string()},
      {"truncated PNG", png.substr(0, png.size() / 2)},
      {"signature only", png.substr(0, 8)},
      {"30000 x 30000 header", PngHeader(30000, 30000)},
      {"a side over 16384", PngHeader(20000, 1)},
      {"81 Mpixel", PngHeader(9000, 9000)},
      {"SVG that is not XML", "<svg width='10' height='10'><rect"},
      {"plain text", "hello, world"},
      {"SVG without size or drawing", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
      {"SVG of a huge size", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'>"
                             "<rect width='10' height='10'/></svg>"},
      // The decoder would read past its own buffer converting these (found by the image fuzzer).
      {"16-bit binary PPM", "P6\n3 2\n65535\n" + std::string(3 * 2 * 3 * 2, '\x7F')},
      {"16-bit binary PGM", "P5\n3 2\n65535\n" + std::string(3 * 2 * 2, '\x7F')},
  };
  // None of these inputs may produce an image.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), nullptr) << c.what;
  // An 8-bit PPM is still an image.
  TImageInfo* ppm = Decode("P6\n3 2\n255\n" + std::string(3 * 2 * 3, '\x7F'));
  ASSERT_NE(ppm, nullptr);
  EXPECT_EQ(ppm->nX, 3);
  CRenderEngine::FreeImage(ppm);
  EXPECT_EQ(Decode(PngHeader(30000, 30000), 0, 0, 0, 0xFFFF0000u), nullptr) << "nor as a recoloured SVG";
}

// The JPEG decoder would write the codes of a Huffman table with more than 256 of them past the
// table (found by the image fuzzer). Such a table is refused wherever it stands: before the frame,
// behind a comment whose payload looks like markers, or between scans; real JPEGs still decode.
TEST(ImageDecode, JpegHuffmanTablesOfMoreThan256CodesAreRefused)
{
  // A solid 8 x 8 JPEG, used as the valid file the other cases are spliced into.
  const std::string jpeg = EncodeJpeg(std::vector<uint32_t>(8 * 8, 0xFF3366CCu), 8, 8);
  // The cases insert segments right after the first two bytes, so those must be the JPEG start
  // marker.
  ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  // A DHT segment of one table whose 16 counts are 17 each: 272 codes.
  const std::string overfull = "\xFF\xC4" + std::string("\x01\x23", 2) + std::string(1, '\0') +
                               std::string(16, '\x11') + std::string(272, '\x01');
  // A comment holding bytes that would read as the same segment if the comment were not skipped.
  const std::string comment = "\xFF\xFE" + std::string("\x00\x16", 2) + std::string("\xFF\xC4\x01\x23", 4) +
                              std::string(16, '\x11');
  // Each case says whether an image is still expected; only the overfull table must be refused.
  const struct {
    const char* what;
    std::string bytes;
    bool image;
  } cases[] = {
      {"the encoder's own file", jpeg, true},
      {"an overfull table before the frame", jpeg.substr(0, 2) + overfull + jpeg.substr(2), false},
      {"an overfull table after the first scan", jpeg.substr(0, jpeg.size() - 2) + overfull + "\xFF\xD9", false},
      {"marker-like bytes inside a comment", jpeg.substr(0, 2) + comment + jpeg.substr(2), true},
  };
  for (const auto& c : cases) {
    TImageInfo* image = Decode(c.bytes);
    EXPECT_EQ(image != nullptr, c.image) << c.what;
    if (image != nullptr) {
      // Any image that does decode has to be the original 8 pixels wide.
      EXPECT_EQ(image->nX, 8) << c.what;
      CRenderEngine::FreeImage(image);
    }
  }
}

// Empty, truncated, oversized and malformed files, a missing file and an empty file name all make
// the draw report false and leave the canvas white.
TEST_F(ImageTest, BadFilesDrawNothingAndReportFalse)
{
  const std::string png = SolidPng(16, 16, 0xFF336699u);
  // A file of zero bytes.
  m_folder.Write("empty.png", "");
  // The last 20 bytes cut off.
  m_folder.Write("truncated.png", png.substr(0, png.size() - 20));
  m_folder.Write("huge.png", PngHeader(30000, 30000));
  m_folder.Write("broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'><circle r='4'");
  PixelCanvas canvas(16, 16);
  canvas.Clear(0xFFFFFFFFu);
  for (LPCWSTR description : {L"empty.png", L"truncated.png", L"huge.png", L"file='broken.svg' fillcolor='#FF0000'",
                              L"missing.png", L"file=''"}) {
    EXPECT_FALSE(Draw(canvas, RECT{0, 0, 16, 16}, description)) << ToUtf8(description);
  }
  EXPECT_EQ(canvas.At(8, 8), 0xFFFFFFFFu);
  // A failed draw leaves no cache entry, so a later draw tries loading again.
  EXPECT_EQ(m_manager.GetImage(L"empty.png"), nullptr) << "a failed load is not cached";
}

TEST(ImageDecode, SvgSizeFollowsTheDrawingTheRequestOrTheScale)
{
  const std::string sized = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                            "<rect width='20' height='10' fill='#0000FF'/></svg>";
  const std::string viewBoxOnly = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 8'>"
                                  "<rect width='16' height='8'/></svg>";
  const std::string millimetres = "<svg xmlns='http://www.w3.org/2000/svg' width='10.6mm' height='5.3mm'/>";
  const std::string boundsOnly = "<svg xmlns='http://www.w3.org/2000/svg'><rect x='3' y='4' width='12' height='6'/></svg>";
  // 144 DPI is 150 %, so an SVG decoded for this manager is scaled by 1.5 unless a size is
  // requested.
  CPaintManagerUI scaled;
  scaled.SetDPI(144);  // 150 %
  const struct {
    const char* what;
    const std::string& svg;
    int requestWidth, requestHeight;
    CPaintManagerUI* manager;
    int width, height;
  } cases[] = {
      {"own size", sized, 0, 0, nullptr, 20, 10},
      {"viewBox", viewBoxOnly, 0, 0, nullptr, 16, 8},
      {"physical units at 96 DPI", millimetres, 0, 0, nullptr, 40, 20},
      {"bounds of what it draws", boundsOnly, 0, 0, nullptr, 12, 6},
      {"scaled by the window's DPI", sized, 0, 0, &scaled, 30, 15},
      {"requested width keeps the aspect", sized, 40, 40, &scaled, 40, 20},
      {"a request needs both sides", sized, 40, 0, nullptr, 20, 10},
  };
  for (const auto& c : cases) {
    TImageInfo* image = Decode(c.svg, 0, c.requestWidth, c.requestHeight, 0, c.manager);
    ASSERT_NE(image, nullptr) << c.what;
    EXPECT_EQ(image->nX, c.width) << c.what;
    EXPECT_EQ(image->nY, c.height) << c.what;
    CRenderEngine::FreeImage(image);
  }
  TImageInfo* image = Decode(sized);
  ASSERT_NE(image, nullptr);
  // The blue rectangle covers the whole drawing, so the first pixel is opaque blue and no pixel
  // needs alpha.
  EXPECT_EQ(PixelsOf(image)[0], 0xFF0000FFu);
  EXPECT_FALSE(image->bAlpha);
  CRenderEngine::FreeImage(image);
}

// An SVG picture is refused before it is drawn when its raster would pass a quarter of the image
// bound (16 Mpixel): a blurred 8000x8000 drawing took 2 GB and 17 s. 4096x4096 is still drawn.
TEST(ImageDecode, SvgRastersPastTheirBoundAreRefusedBeforeDrawing)
{
  // A blurred square of the given side; the filter makes drawing it costly, which the bound has to
  // prevent.
  auto blurred = [](int side) {
    const std::string n = std::to_string(side);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + n + "' height='" + n +
           "'><filter id='b'><feGaussianBlur stdDeviation='50'/></filter><rect width='" + n + "' height='" + n +
           "' fill='red' filter='url(#b)'/></svg>";
  };
  // 8000 x 8000 is 64 Mpixel, past the 16 Mpixel limit.
  EXPECT_EQ(Decode(blurred(8000)), nullptr);
  EXPECT_EQ(Decode(blurred(100), 0, 8000, 8000), nullptr);  // a request past the bound as well
  // 4096 x 4096 = 16,777,216 pixels, right at the limit, so a raster equal to the limit is still
  // allowed.
  TImageInfo* image = Decode("<svg xmlns='http://www.w3.org/2000/svg' width='4096' height='4096'/>");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->nX, 4096);
  CRenderEngine::FreeImage(image);
}

TEST(ImageDecode, SvgFillColourReplacesSolidFillsOnly)
{
  // Four 10-pixel cells: a red rectangle, one with its fill in the style at half opacity, one
  // without fill, and one inheriting its group's fill.
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='10'>"
      "<rect x='0' width='10' height='10' fill='red'/>"
      "<rect x='10' width='10' height='10' style='fill:#0000FF;fill-opacity:0.5'/>"
      "<rect x='20' width='10' height='10' fill='none' stroke='none'/>"
      "<g fill='#00FF00'><rect x='30' width='10' height='10'/></g></svg>";
  // The middle column of each 10-pixel cell in row 0 (indices 5, 15, 25, 35) shows that cell's
  // fill.
  TImageInfo* plain = Decode(svg);
  ASSERT_NE(plain, nullptr);
  std::vector<uint32_t> pixels = PixelsOf(plain);
  EXPECT_EQ(pixels[5], 0xFFFF0000u);
  // fill-opacity 0.5 gives alpha 0x80.
  EXPECT_EQ(pixels[15] >> 24, 0x80u);
  EXPECT_EQ(pixels[25], 0u);
  EXPECT_EQ(pixels[35], 0xFF00FF00u);
  CRenderEngine::FreeImage(plain);

  // The fill colour's alpha is ignored: the new fills are opaque.
  TImageInfo* recoloured = Decode(svg, 0, 0, 0, 0x205078DEu);
  ASSERT_NE(recoloured, nullptr);
  pixels = PixelsOf(recoloured);
  EXPECT_EQ(pixels[5], 0xFF5078DEu);
  // Even the fill set through the style with fill-opacity 0.5 becomes the opaque fill colour.
  EXPECT_EQ(pixels[15], 0xFF5078DEu);
  EXPECT_EQ(pixels[25], 0u) << "a shape without fill stays without";
  EXPECT_EQ(pixels[35], 0xFF5078DEu);
  // The cell without fill stays transparent, so the image still has alpha.
  EXPECT_TRUE(recoloured->bAlpha);
  CRenderEngine::FreeImage(recoloured);
}

// An id listed in the resource index is resolved to its path inside the resource folder before
// loading.
TEST_F(ImageTest, NamesGoThroughTheResourceIndex)
{
  m_folder.Write("art/real.png", SolidPng(3, 2, 0xFF00FF00u));
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"<Res><Image id=\"logo\" path=\"art\\real.png\"/></Res>"));
  TImageInfo* image = CRenderEngine::LoadImage(L"logo");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->nX, 3);
  CRenderEngine::FreeImage(image);
  // Releases the index so later tests look up plain file names again.
  CResourceManager::GetInstance()->Release();
}

// --- Placement and drawing ---

TEST_F(ImageTest, SourceAndDestinationDrawThePartUnscaledAtTheTopLeft)
{
  m_folder.Write("a.png", PatternPng(20, 20));
  PixelCanvas canvas(100, 30);
  canvas.Clear(0xFFFFFFFFu);
  // Source and destination are both 14 x 14, so the part is copied pixel for pixel, with no
  // scaling, at the item's top-left corner.
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 100, 30}, L"file='a.png' source='0,0,14,14' dest='0,0,14,14'"));
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) ASSERT_EQ(canvas.At(x, y), PatternColor(x, y)) << x << "," << y;
  // Just right of and below the 14 x 14 destination, the canvas stays white.
  EXPECT_EQ(canvas.At(14, 5), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.At(5, 14), 0xFFFFFFFFu);
}

TEST_F(ImageTest, ScanningStopsWithoutABlankAfterAValue)
{
  // No blank after 'a.png', so scanning ends there: the file is read but the corner is not.
  const TDrawInfo* info = m_manager.GetDrawInfo(L"file='a.png'corner='5,5,5,5'", L"");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->sImageName, L"a.png");
  EXPECT_EQ(info->rcCorner.left, 0);
  // The installer's own pages leave the last value unterminated: its key is not applied.
  info = m_manager.GetDrawInfo(L"file='page_install.png' source='0,0,650,416' corner='5,5,5,5 ", L"");
  EXPECT_EQ(info->sImageName, L"page_install.png");
  EXPECT_EQ(info->rcSource.right, 650);
  EXPECT_EQ(info->rcCorner.left, 0);
}

TEST_F(ImageTest, CornersAreCopiedUnscaledOnALargeDestination)
{
  // A 20 x 20 source drawn over 650 x 416: its four 5 x 5 corners must land unscaled, the
  // bottom-right one at 645..649, 411..415 from source 15..19, 15..19.
  m_folder.Write("frame.png", PatternPng(20, 20));
  PixelCanvas canvas(650, 416);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 650, 416}, L"file='frame.png' corner='5,5,5,5'"));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      ASSERT_EQ(canvas.At(x, y), PatternColor(x, y));
      ASSERT_EQ(canvas.At(645 + x, y), PatternColor(15 + x, y));
      ASSERT_EQ(canvas.At(x, 411 + y), PatternColor(x, 15 + y));
      ASSERT_EQ(canvas.At(645 + x, 411 + y), PatternColor(15 + x, 15 + y));
    }
  }
  // The edge strips stretch along their length only: the left strip keeps its five columns.
  EXPECT_EQ(RedOf(canvas.At(2, 200)), RedOf(PatternColor(2, 0)));
  // Likewise, green depends only on y, so the top strip keeps row 1's green wherever it is
  // stretched across.
  EXPECT_EQ(GreenOf(canvas.At(300, 1)), GreenOf(PatternColor(0, 1)));
}

TEST_F(ImageTest, FadeBlendsAnOpaqueImageAtHalfOpacity)
{
  m_folder.Write("black.png", SolidPng(10, 10, 0xFF000000u));
  PixelCanvas canvas(10, 10);
  canvas.Clear(0xFFFFFFFFu);
  // Opaque black at fade 128 over white leaves about half of the white, and the result stays
  // opaque.
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 10, 10}, L"file='black.png' fade='128'"));
  EXPECT_NEAR(RedOf(canvas.At(5, 5)), 127, 1);
  EXPECT_EQ(AlphaOf(canvas.At(5, 5)), 255);
}

TEST_F(ImageTest, XTilingLaysColumnsAndCutsTheLastOne)
{
  // A 10-pixel centre between 2-pixel corners, over a 39-pixel destination: a 35-pixel centre.
  m_folder.Write("tile.png", PatternPng(14, 6));
  PixelCanvas canvas(39, 6);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 39, 6}, L"file='tile.png' corner='2,0,2,0' xtiled='true'"));
  // The centre is 39 - 4 = 35 pixels, three whole 10-pixel tiles plus 5; centre pixel x comes from
  // source column 2 + x % 10, so x = 34 uses column 6.
  for (int x = 0; x < 35; ++x)
    ASSERT_EQ(canvas.At(2 + x, 3), PatternColor(2 + x % 10, 3)) << "column pixel " << x;
  // The right corner occupies the last two columns, 37 and 38, taken from source columns 12 and
  // 13.
  EXPECT_EQ(canvas.At(37, 3), PatternColor(12, 3)) << "the right corner follows the cut column";
}

TEST_F(ImageTest, TilingInBothDirectionsAndVerticallyOnly)
{
  m_folder.Write("tile.png", PatternPng(4, 3));
  PixelCanvas both(10, 7);
  ASSERT_TRUE(Draw(both, RECT{0, 0, 10, 7}, L"file='tile.png' xtiled='true' ytiled='true'"));
  // Both ways tiled: pixel 9,5 comes from source 1,2 (9 % 4, 5 % 3).
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(both.At(x, y), PatternColor(x % 4, y % 3)) << x << "," << y;

  // Rows tile and the width stretches: a 1-pixel-wide source fills each row with its colour.
  m_folder.Write("column.png", PatternPng(1, 3));
  PixelCanvas rows(8, 7);
  // A 1-pixel-wide source stretched to 8 wide, so column 6 of each row has the colour of source
  // row y % 3.
  ASSERT_TRUE(Draw(rows, RECT{0, 0, 8, 7}, L"file='column.png' ytiled='true'"));
  for (int y = 0; y < 7; ++y) EXPECT_EQ(rows.At(6, y), PatternColor(0, y % 3)) << y;
}

TEST_F(ImageTest, HoleLeavesTheCentreAndDrawsTheBorder)
{
  m_folder.Write("frame.png", SolidPng(12, 12, 0xFF0000FFu));
  PixelCanvas canvas(40, 40);
  canvas.Clear(0xFFFFFFFFu);
  // A 12 x 12 solid blue source with 3-pixel corners over 40 x 40: the border is drawn and the
  // centre skipped.
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 40, 40}, L"file='frame.png' corner='3,3,3,3' hole='true'"));
  EXPECT_EQ(canvas.At(20, 20), 0xFFFFFFFFu);
  // Points in the corners and on the edges, all inside the 3-pixel border.
  for (POINT p : {POINT{1, 1}, POINT{20, 1}, POINT{38, 20}, POINT{20, 38}, POINT{38, 38}})
    EXPECT_EQ(canvas.At(p.x, p.y), 0xFF0000FFu) << p.x << "," << p.y;
}

TEST_F(ImageTest, DestinationAlignmentAndPaddingPlaceTheImage)
{
  m_folder.Write("dot.png", SolidPng(4, 4, 0xFFFF0000u));
  // A 100 x 40 item at 10,10; destinations are relative to it, so dest 5,6,25,16 lands at
  // 15,16,35,26.
  const RECT item = {10, 10, 110, 50};
  const struct {
    const wchar_t* description;
    RECT expected;
  } cases[] = {
      {L"file='dot.png'", {10, 10, 110, 50}},
      {L"file='dot.png' dest='5,6,25,16'", {15, 16, 35, 26}},
      {L"file='dot.png' dest='90,0,130,10'", {100, 10, 110, 20}},  // clamped to the item
      {L"file='dot.png' dest='0,0,20,10' align='right' valign='bottom'", {90, 40, 110, 50}},
      {L"file='dot.png' dest='0,0,20,10' align='center' valign='vcenter'", {50, 25, 70, 35}},
      {L"file='dot.png' dest='0,0,20,10' padding='4,3,1,1'", {13, 12, 33, 22}},
      {L"file='dot.png' dest='0,0,20,10' align='right' padding='0,0,6,0'", {84, 10, 104, 20}},
      {L"file='dot.png' align='center' valign='bottom'", {10, 10, 110, 50}},  // nothing to align
  };
  for (const auto& c : cases) {
    PixelCanvas canvas(120, 60);
    ASSERT_TRUE(Draw(canvas, item, c.description)) << ToUtf8(c.description);
    // Starts inverted, so the first non-zero pixel sets every side; the scan finds the bounding
    // box of all drawn pixels on a canvas that starts zeroed.
    RECT drawn = {120, 60, 0, 0};
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 120; ++x) {
        if (canvas.At(x, y) == 0) continue;
        drawn.left = std::min<LONG>(drawn.left, x);
        drawn.top = std::min<LONG>(drawn.top, y);
        drawn.right = std::max<LONG>(drawn.right, x + 1);
        drawn.bottom = std::max<LONG>(drawn.bottom, y + 1);
      }
    }
    EXPECT_TRUE(::EqualRect(&drawn, &c.expected))
        << ToUtf8(c.description) << ": drawn " << drawn.left << "," << drawn.top << "," << drawn.right << ","
        << drawn.bottom;
  }
}

TEST_F(ImageTest, NumbersAtTheEdgesOfTheRangeDrawWithoutOverflow)
{
  m_folder.Write("a.png", PatternPng(8, 8));
  // 150 %, so the extreme values also pass through the DPI scaling.
  m_manager.SetDPI(144);
  PixelCanvas canvas(40, 40);
  for (LPCWSTR description : {
           L"file='a.png' dest='-2147483648,-2147483648,2147483647,2147483647' align='center' valign='vcenter'",
           L"file='a.png' corner='2147483647,2147483647,2147483647,2147483647' xtiled='true' ytiled='true'",
           L"file='a.png' source='-2147483648,-2147483648,2147483647,2147483647' corner='-2147483648,0,0,0'",
           L"file='a.png' padding='2147483647,-2147483648,-2147483648,2147483647' dest='0,0,10,10'",
           L"file='a.png' width='2147483647' height='2147483647'",
       })
    CRenderEngine::DrawImageString(canvas.Dc(), &m_manager, RECT{0, 0, 40, 40}, RECT{0, 0, 40, 40}, description);
  SUCCEED() << "nothing overflowed (the sanitizer build checks)";
}

TEST_F(ImageTest, ScaledVariantOfTheFileIsUsedWhenItExists)
{
  // At 115 % a file with an @115 variant is replaced by it, and its description's source is
  // rescaled to the variant's size.
  m_manager.SetDPI(110);  // 115 %
  m_folder.Write("btn.png", SolidPng(14, 14, 0xFFFF0000u));
  m_folder.Write("btn@115.png", SolidPng(16, 16, 0xFF0000FFu));
  m_folder.Write("plain.png", SolidPng(14, 14, 0xFF00FF00u));
  PixelCanvas canvas(40, 20);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 20, 20}, L"file='btn.png' source='0,0,14,14' dest='0,0,14,14'"));
  ASSERT_TRUE(Draw(canvas, RECT{20, 0, 40, 20}, L"file='plain.png' source='0,0,14,14' dest='0,0,14,14'"));
  // Both destinations are 16 x 16; the variant's source was scaled to its own 16 x 16.
  EXPECT_EQ(canvas.At(15, 15), 0xFF0000FFu);
  // Column 16 lies just past the 16-pixel destination, so it stays empty.
  EXPECT_EQ(canvas.At(16, 5), 0u);
  EXPECT_EQ(canvas.At(35, 15), 0xFF00FF00u);
  EXPECT_EQ(canvas.At(36, 5), 0u);
  const TDrawInfo* info = m_manager.GetDrawInfo(L"file='btn.png' source='0,0,14,14' dest='0,0,14,14'", L"");
  // The cached description now names the variant, and its source right edge is 16 instead of 14.
  EXPECT_EQ(info->sImageName, L"btn@115.png");
  EXPECT_EQ(info->rcSource.right, 16);
}

TEST_F(ImageTest, CopyPathDrawsOnlyInsideThePaintRectangle)
{
  m_folder.Write("a.png", PatternPng(20, 10));
  PixelCanvas canvas(20, 10);
  // Only pixels 5..11 across and 2..7 down may change.
  const RECT paint = {5, 2, 12, 8};
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 20, 10}, L"a.png", &paint));
  EXPECT_EQ(canvas.At(5, 2), PatternColor(5, 2));
  EXPECT_EQ(canvas.At(11, 7), PatternColor(11, 7));
  EXPECT_EQ(canvas.At(4, 2), 0u);
  EXPECT_EQ(canvas.At(12, 7), 0u);
  // A destination outside the paint rectangle still loads the image, and reports success.
  const RECT elsewhere = {30, 30, 40, 40};
  // b.png does not exist yet, so loading fails and the draw reports false, even though nothing
  // would be visible anyway.
  EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.Dc(), &m_manager, RECT{0, 0, 20, 10}, elsewhere, L"b.png"));
  m_folder.Write("b.png", SolidPng(2, 2, 0xFF000000u));
  // With the file present the draw reports true, loading and caching the image though the paint
  // rectangle is outside the item.
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.Dc(), &m_manager, RECT{0, 0, 20, 10}, elsewhere, L"b.png"));
  EXPECT_NE(m_manager.GetImage(L"b.png"), nullptr);
}

TEST(ImageBlend, BlendingByHandMatchesAlphaBlend)
{
  // A translucent, premultiplied source stretched 4 x 2 -> 8 x 4 over an opaque background.
  PixelCanvas source(4, 2);
  // Premultiplied colours, including a fully transparent one, repeated across both rows of the 4 x
  // 2 source.
  const uint32_t colours[] = {0x80400000u, 0xFF00FF00u, 0x00000000u, 0x40102030u};
  for (int i = 0; i < 8; ++i) reinterpret_cast<uint32_t*>(source.Bits())[i] = colours[i % 4];
  PixelCanvas byPlatform(8, 4);
  PixelCanvas byHand(8, 4);
  byPlatform.Clear(0xFF808080u);
  byHand.Clear(0xFF808080u);
  // Constant alpha 200 combined with the source's own per-pixel alpha.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  ::SetStretchBltMode(byPlatform.Dc(), HALFTONE);
  ASSERT_TRUE(::AlphaBlend(byPlatform.Dc(), 0, 0, 8, 4, source.Dc(), 0, 0, 4, 2, blend));
  ASSERT_TRUE(ImageBlend::Blend(byHand.Dc(), RECT{0, 0, 8, 4}, source.Dc(), RECT{0, 0, 4, 2}, 200));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint32_t a = byPlatform.At(x, y), b = byHand.At(x, y);
      // Every channel of every pixel, alpha included, must be within 2 of the platform's result.
      for (int shift = 0; shift < 32; shift += 8)
        ASSERT_NEAR(static_cast<int>((a >> shift) & 0xFF), static_cast<int>((b >> shift) & 0xFF), 2)
            << x << "," << y << std::hex << " " << a << " " << b;
    }
  }
  // A destination of zero width draws nothing and reports false.
  EXPECT_FALSE(ImageBlend::Blend(byHand.Dc(), RECT{0, 0, 0, 4}, source.Dc(), RECT{0, 0, 4, 2}, 200));
}

TEST(ImageRecolour, AdjustingStartsFromTheOriginalPixelsEachTime)
{
  // One opaque and one half-transparent red pixel; without the HSL flag AdjustImage leaves both
  // untouched.
  TImageInfo* image = Decode(EncodePng({0xFFFF0000u, 0x80FF0000u}, 2, 1));
  ASSERT_NE(image, nullptr);
  CRenderEngine::AdjustImage(true, image, 300, 100, 100);
  EXPECT_EQ(PixelsOf(image)[0], 0xFFFF0000u) << "images without the HSL flag are left alone";

  image->bUseHSL = true;
  // The half-transparent pixel is recoloured and premultiplied again, so its green is 0x80 rather
  // than 0xFF.
  CRenderEngine::AdjustImage(true, image, 300, 100, 100);  // hue +120: red becomes green
  std::vector<uint32_t> pixels = PixelsOf(image);
  EXPECT_EQ(pixels[0], 0xFF00FF00u);
  EXPECT_EQ(pixels[1], 0x80008000u) << "premultiplied again";
  // Hue 60 from the original red gives blue; starting from the green of the last call would give
  // another colour.
  CRenderEngine::AdjustImage(true, image, 60, 100, 100);  // from red again, not from green
  EXPECT_EQ(PixelsOf(image)[0], 0xFF0000FFu);
  // Switched off, the original pixels come back.
  CRenderEngine::AdjustImage(false, image, 60, 100, 100);
  EXPECT_EQ(PixelsOf(image)[0], 0xFFFF0000u);
  CRenderEngine::FreeImage(image);
}

TEST(GenerateBitmap, PaintsTheControlAtTheBitmapsOrigin)
{
  CPaintManagerUI manager;
  CContainerUI container;
  // The container needs a manager so that GenerateBitmap can paint it.
  container.SetManager(&manager, nullptr, false);
  container.SetBkColor(0xFF0000FFu);
  auto* child = new CControlUI;
  child->SetBkColor(0xFFFF0000u);
  child->SetFloat(true);
  container.Add(child);
  container.SetPos(RECT{50, 40, 90, 70}, false);
  // The child at 60,50..70,60 sits 10 pixels inside the container, so in the bitmap it covers
  // 10..20 on both axes.
  child->SetPos(RECT{60, 50, 70, 60}, false);

  // The bitmap is the size of the given rectangle, 40 x 30, and the container's top-left corner
  // becomes pixel 0,0.
  HBITMAP bitmap = CRenderEngine::GenerateBitmap(&manager, &container, container.GetPos());
  ASSERT_NE(bitmap, nullptr);
  BITMAP description = {};
  ::GetObjectW(bitmap, sizeof(description), &description);
  ASSERT_EQ(description.bmWidth, 40);
  ASSERT_EQ(description.bmHeight, 30);
  const auto* pixels = static_cast<const uint32_t*>(description.bmBits);
  EXPECT_EQ(pixels[0], 0xFF0000FFu);
  // Pixel 15,15, at index 15 x 40 + 15, falls inside the child's 10..20 square.
  EXPECT_EQ(pixels[15 * 40 + 15], 0xFFFF0000u) << "the child, clipped by its container in device units";
  EXPECT_EQ(pixels[29 * 40 + 39], 0xFF0000FFu);
  ::DeleteObject(bitmap);

  // A filter colour is laid over the picture.
  bitmap = CRenderEngine::GenerateBitmap(&manager, &container, container.GetPos(), 0x80FFFFFFu);
  ::GetObjectW(bitmap, sizeof(description), &description);
  pixels = static_cast<const uint32_t*>(description.bmBits);
  EXPECT_NEAR(BlueOf(pixels[0]), 255, 1);
  EXPECT_NEAR(RedOf(pixels[0]), 128, 2);
  ::DeleteObject(bitmap);
}
