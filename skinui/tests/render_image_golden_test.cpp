// Images drawn by description, compared with committed reference pictures (golden/*.png): the
// installer's own artwork as nine-grid frames at 100 and 115 percent, tiling, fade, masks, hole,
// placement, a page background and an SVG image with a fill colour.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "PixelCanvas.h"
#include "TestFolder.h"
#include "TestImages.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

using namespace SkinUI;

namespace {

// Reads the whole file as bytes from the folder named by SKINUI_SKIN_DIR; if the file cannot be
// opened, the stream is in a failed state and the result is an empty string.
std::string ReadSkinFile(const std::string& name)
{
  std::ifstream in(std::string(SKINUI_SKIN_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A light checkerboard, so that what an image leaves transparent shows.
void Checker(PixelCanvas& canvas)
{
  // Squares of 8 pixels, light grey where (x / 8 + y / 8) is odd: pixel 9,0 gives 1 + 0 and is
  // grey, pixel 9,8 gives 1 + 1 and is white.
  const SkinUI::CDibRows rows = canvas.Rows();
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) rows.At(x, y) = ((x / 8 + y / 8) % 2) ? 0xFFD8D8D8u : 0xFFFFFFFFu;
}

class GoldenImageTest : public ::testing::Test {
protected:
  // The artwork is copied beside the pictures the tests make, in one resource folder.
  void SetUp() override
  {
    // The five artwork files the descriptions below name, copied into the temporary resource
    // folder.
    for (const char* name : {"btn_startrun.png", "btn_alter.png", "btn_close.png", "common_choose.png",
                             "page_home.png"})
      m_folder.Write(name, ReadSkinFile(name));
    CPaintManagerUI::SetResourcePath(m_folder.Windows());
  }
  void TearDown() override { CPaintManagerUI::SetResourcePath(L""); }

  // The item is also the paint rectangle, so nothing is clipped; a failed draw reports its
  // description.
  void Draw(PixelCanvas& canvas, const RECT& item, LPCWSTR description)
  {
    EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.Dc(), &m_manager, item, item, description))
        << ToUtf8(description);
  }
  // CompareWithGolden returns an empty string on a match, otherwise a message; it is given the
  // canvas rows in top-down order.
  void ExpectGolden(const PixelCanvas& canvas, const std::string& name)
  {
    const std::string failure = CompareWithGolden(canvas.TopDown(), canvas.Width(), canvas.Height(), name);
    EXPECT_TRUE(failure.empty()) << failure;
  }

  TestFolder m_folder;
  CPaintManagerUI m_manager;
};

// The three button states stacked in the artwork, each 160 x 40, at source offsets 0, 40 and 80,
// all with 5-pixel corners.
const wchar_t* const kButtonStates[] = {
    L"file='btn_startrun.png' source='0,0,160,40' corner='5,5,5,5'",
    L"file='btn_startrun.png' source='0,40,160,80' corner='5,5,5,5'",
    L"file='btn_startrun.png' source='0,80,160,120' corner='5,5,5,5'",
};

}  // namespace

TEST_F(GoldenImageTest, NineGridButtonAt100Percent)
{
  PixelCanvas canvas(190, 150);
  Checker(canvas);
  // Rows 46 pixels apart: item i covers 15..175 across and 10 + 46i to 50 + 46i down, 160 x 40
  // like the source.
  for (int i = 0; i < 3; ++i) Draw(canvas, RECT{15, 10 + 46 * i, 175, 50 + 46 * i}, kButtonStates[i]);
  ExpectGolden(canvas, "image_ninegrid_button_100");
}

TEST_F(GoldenImageTest, NineGridButtonAt115Percent)
{
  // At 115 % the button is 184 x 46; the skin ships no scaled variant, so the 5-pixel corners stay
  // 5 pixels and the rest stretches.
  m_manager.SetDPI(110);
  PixelCanvas canvas(214, 170);
  Checker(canvas);
  // 52 pixels apart, with items of 184 x 46 (199 - 15 and 56 - 10).
  for (int i = 0; i < 3; ++i) Draw(canvas, RECT{15, 10 + 52 * i, 199, 56 + 52 * i}, kButtonStates[i]);
  ExpectGolden(canvas, "image_ninegrid_button_115");
}

TEST_F(GoldenImageTest, Tiling)
{
  PixelCanvas canvas(340, 140);
  Checker(canvas);
  // A 14 x 14 part of the artwork, tiled across, down, and both ways in the next two draws.
  Draw(canvas, RECT{10, 10, 110, 34}, L"file='common_choose.png' source='0,56,14,70' xtiled='true'");
  Draw(canvas, RECT{120, 10, 144, 130}, L"file='common_choose.png' source='0,56,14,70' ytiled='true'");
  Draw(canvas, RECT{154, 10, 234, 90}, L"file='common_choose.png' source='0,56,14,70' xtiled='true' ytiled='true'");
  // The nine-grid with tiling: corners stay put while the centre and the edges repeat.
  Draw(canvas, RECT{10, 100, 330, 132}, L"file='btn_alter.png' source='0,0,74,32' corner='5,5,5,5' xtiled='true'");
  Draw(canvas, RECT{244, 10, 330, 90}, L"file='btn_alter.png' source='0,32,74,64' corner='5,5,5,5' xtiled='true' ytiled='true'");
  ExpectGolden(canvas, "image_tiling");
}

TEST_F(GoldenImageTest, Fade)
{
  PixelCanvas canvas(190, 150);
  Checker(canvas);
  // The same button at fade 255, 128 and 40, over the checkerboard.
  Draw(canvas, RECT{15, 10, 175, 50}, L"file='btn_startrun.png' source='0,0,160,40' corner='5,5,5,5' fade='255'");
  Draw(canvas, RECT{15, 56, 175, 96}, L"file='btn_startrun.png' source='0,0,160,40' corner='5,5,5,5' fade='128'");
  Draw(canvas, RECT{15, 102, 175, 142}, L"file='btn_startrun.png' source='0,0,160,40' corner='5,5,5,5' fade='40'");
  ExpectGolden(canvas, "image_fade");
}

TEST_F(GoldenImageTest, MaskColour)
{
  // A blue disc on opaque magenta; the mask with an alpha byte removes the magenta, the one without
  // removes nothing.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      pixels.push_back((x - 16) * (x - 16) + (y - 16) * (y - 16) < 144 ? 0xFF2050C0u : 0xFFFF00FFu);
  m_folder.Write("disc.png", EncodePng(pixels, 32, 32));
  // A second file with the same pixels, because the first request for a name fixes its mask and
  // disc.png is loaded unmasked first.
  m_folder.Write("disc2.png", EncodePng(pixels, 32, 32));
  PixelCanvas canvas(150, 52);
  Checker(canvas);
  // No mask, then a mask without an alpha byte, then one with it; only the last removes the
  // magenta.
  Draw(canvas, RECT{10, 10, 42, 42}, L"disc.png");
  Draw(canvas, RECT{58, 10, 90, 42}, L"file='disc.png' mask='#FF00FF'");
  Draw(canvas, RECT{106, 10, 138, 42}, L"file='disc2.png' mask='#FFFF00FF'");
  ExpectGolden(canvas, "image_mask");
}

TEST_F(GoldenImageTest, Hole)
{
  PixelCanvas canvas(320, 210);
  Checker(canvas);
  // With hole='true' the nine-grid's centre is skipped, so the checkerboard shows through the
  // middle of the page.
  Draw(canvas, RECT{10, 10, 310, 200}, L"file='page_home.png' source='0,0,650,416' corner='30,30,30,30' hole='true'");
  ExpectGolden(canvas, "image_hole");
}

TEST_F(GoldenImageTest, DestinationAndAlignment)
{
  const wchar_t* const descriptions[] = {
      L"file='btn_close.png' source='0,0,14,14' dest='0,0,14,14'",
      L"file='btn_close.png' source='0,0,14,14' dest='0,0,14,14' align='center' valign='vcenter'",
      L"file='btn_close.png' source='0,0,14,14' dest='0,0,14,14' align='right' valign='bottom'",
      L"file='btn_close.png' source='0,14,14,28' dest='10,5,24,19'",
      L"file='btn_close.png' source='0,14,14,28' dest='0,0,14,14' align='right' padding='0,4,4,0'",
      L"file='btn_close.png' source='0,28,14,42' dest='0,0,28,28' align='center' valign='vcenter'",
  };
  PixelCanvas canvas(250, 110);
  Checker(canvas);
  for (int i = 0; i < 6; ++i) {
    // Three columns 80 pixels apart and two rows 50 apart, each item 70 x 40: i = 4 gives
    // 90,60,160,100.
    const RECT item = {10 + (i % 3) * 80, 10 + (i / 3) * 50, 80 + (i % 3) * 80, 50 + (i / 3) * 50};
    // A faint shade marks each item's bounds, so the picture shows where the image sits inside it.
    CRenderEngine::DrawColor(canvas.Dc(), item, 0x40000000u);
    Draw(canvas, item, descriptions[i]);
  }
  ExpectGolden(canvas, "image_dest_align");
}

TEST_F(GoldenImageTest, PageBackgroundWithFivePixelCorners)
{
  // The page background at 115 %: 650 x 416 artwork stretched to 747 x 478 with 5-pixel corners;
  // no checkerboard, since the image covers the whole canvas.
  m_manager.SetDPI(110);
  PixelCanvas canvas(747, 478);
  Draw(canvas, RECT{0, 0, 747, 478}, L"file='page_home.png' source='0,0,650,416' corner='5,5,5,5'");
  ExpectGolden(canvas, "image_page_background_115");
}

TEST_F(GoldenImageTest, SvgWithFillColour)
{
  m_folder.Write("shapes.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
                 "<circle cx='8' cy='8' r='6' fill='#E74B3F'/>"
                 "<rect x='12' y='12' width='10' height='10' rx='2' fill='#444444'/>"
                 "<path d='M2 22 L8 14 L14 22 Z' fill='none' stroke='#2080FF' stroke-width='1.5'/></svg>");
  PixelCanvas canvas(180, 68);
  Checker(canvas);
  // Drawn at 48 x 48 without and with a fill colour, then at 24 x 24 centred in a 48-pixel item.
  Draw(canvas, RECT{10, 10, 58, 58}, L"file='shapes.svg' width='48' height='48'");
  Draw(canvas, RECT{66, 10, 114, 58}, L"file='shapes.svg' width='48' height='48' fillcolor='#FF5078DE'");
  Draw(canvas, RECT{122, 10, 170, 58}, L"file='shapes.svg' width='24' height='24' fillcolor='#FF5078DE' align='center' valign='vcenter' dest='0,0,24,24'");
  ExpectGolden(canvas, "image_svg_fillcolor");
}
