// Colours, gradients and shapes of the render engine, drawn into a 32-bit bitmap.
#include <gtest/gtest.h>

#include "PixelCanvas.h"
#include "skinui/core/RenderClip.h"
#include "skinui/core/RenderEngine.h"

using namespace SkinUI;

TEST(RenderColor, OpaqueAndTranslucentFills)
{
  PixelCanvas canvas(20, 20);
  canvas.Clear(0xFFFFFFFF);
  CRenderEngine::DrawColor(canvas.Dc(), RECT{0, 0, 10, 10}, 0xFF102030);
  EXPECT_EQ(canvas.At(5, 5), 0xFF102030u);
  EXPECT_EQ(canvas.At(10, 10), 0xFFFFFFFFu);  // right and bottom are exclusive

  CRenderEngine::DrawColor(canvas.Dc(), RECT{10, 0, 20, 10}, 0x80000000);  // half black over white
  EXPECT_NEAR(RedOf(canvas.At(15, 5)), 127, 1);
  EXPECT_EQ(AlphaOf(canvas.At(15, 5)), 255);

  CRenderEngine::DrawColor(canvas.Dc(), RECT{0, 10, 20, 20}, 0x00444444);  // alpha 0: nothing
  EXPECT_EQ(canvas.At(5, 15), 0xFFFFFFFFu);
}

TEST(RenderColor, GradientRunsBetweenTheColoursWithTheAveragedOpacity)
{
  PixelCanvas canvas(16, 64);
  canvas.Clear(0xFFFFFFFF);
  CRenderEngine::DrawGradient(canvas.Dc(), RECT{0, 0, 16, 64}, 0xFF000000, 0xFF0000FF, true, 16);
  EXPECT_LT(BlueOf(canvas.At(8, 0)), 16);    // first colour at the top
  EXPECT_GT(BlueOf(canvas.At(8, 63)), 239);  // second at the bottom
  EXPECT_LT(BlueOf(canvas.At(8, 20)), BlueOf(canvas.At(8, 40)));

  // Opacity (0xFF + 0x01) >> 1 = 0x80: a black-to-black gradient halves the white below.
  PixelCanvas translucent(8, 8);
  translucent.Clear(0xFFFFFFFF);
  CRenderEngine::DrawGradient(translucent.Dc(), RECT{0, 0, 8, 8}, 0xFF000000, 0x01000000, false, 16);
  EXPECT_NEAR(RedOf(translucent.At(4, 4)), 127, 2);

  PixelCanvas invisible(8, 8);
  invisible.Clear(0xFFFFFFFF);
  CRenderEngine::DrawGradient(invisible.Dc(), RECT{0, 0, 8, 8}, 0x00000000, 0x01000000, false, 16);
  EXPECT_EQ(invisible.At(4, 4), 0xFFFFFFFFu);
}

TEST(RenderColor, RectangleOutlinesAndLines)
{
  PixelCanvas canvas(30, 30);
  canvas.Clear(0xFFFFFFFF);
  CRenderEngine::DrawRect(canvas.Dc(), RECT{0, 0, 20, 20}, 1, 0xFFFF0000);
  EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(19, 10), 0xFFFF0000u);  // the outline stays inside the rectangle
  EXPECT_EQ(canvas.At(10, 19), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.At(20, 10), 0xFFFFFFFFu);

  CRenderEngine::DrawLine(canvas.Dc(), RECT{0, 25, 30, 25}, 1, 0x010000FF);  // pens ignore alpha
  EXPECT_EQ(canvas.At(15, 25) & 0x00FFFFFF, 0x000000FFu);
}

TEST(RenderColor, RoundRectangleOutlineLeavesTheCornersAndTheInside)
{
  PixelCanvas canvas(40, 40);
  canvas.Clear(0xFFFFFFFF);
  CRenderEngine::DrawRoundRect(canvas.Dc(), RECT{0, 0, 40, 40}, 1, 16, 16, 0xFF00FF00);
  EXPECT_EQ(canvas.At(20, 0) & 0x00FFFFFF, 0x0000FF00u);   // top edge
  EXPECT_EQ(canvas.At(0, 20) & 0x00FFFFFF, 0x0000FF00u);   // left edge
  EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFFFu);                 // rounded off corner
  EXPECT_EQ(canvas.At(20, 20), 0xFFFFFFFFu);               // not filled
}

TEST(RenderColor, AdjustColorInHslSpace)
{
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF123456, 180, 100, 100), 0xFF123456u);
  EXPECT_EQ(CRenderEngine::AdjustColor(0x80FF0000, 300, 100, 100), 0x8000FF00u);  // red turned by 120 degrees: green
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF808080, 180, 100, 0), 0xFF000000u);    // no lightness: black
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFFFF0000, 180, 0, 100), 0xFF808080u);    // no saturation: grey
}

TEST(RenderColor, CheckAlphaColorKeepsBlackVisible)
{
  DWORD black = 0xFF000000;
  CRenderEngine::CheckAlphaColor(black);
  EXPECT_EQ(black, 0xFF000001u);
  DWORD grey = 0xFF101010;
  CRenderEngine::CheckAlphaColor(grey);
  EXPECT_EQ(grey, 0xFF101010u);
}

TEST(RenderClip, ClipsWhileAliveAndRestoresAfter)
{
  PixelCanvas canvas(20, 20);
  canvas.Clear(0xFFFFFFFF);
  {
    CRenderClip clip;
    CRenderClip::GenerateClip(canvas.Dc(), RECT{5, 5, 10, 10}, clip);
    CRenderEngine::DrawColor(canvas.Dc(), RECT{0, 0, 20, 20}, 0xFF000000);
    {
      CRenderClip::UseOldClipBegin(canvas.Dc(), clip);
      CRenderEngine::DrawColor(canvas.Dc(), RECT{15, 15, 20, 20}, 0xFF0000FF);
      CRenderClip::UseOldClipEnd(canvas.Dc(), clip);
    }
    CRenderEngine::DrawColor(canvas.Dc(), RECT{0, 15, 5, 20}, 0xFF00FF00);
  }
  EXPECT_EQ(canvas.At(7, 7), 0xFF000000u);
  EXPECT_EQ(canvas.At(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.At(17, 17), 0xFF0000FFu);  // painted under the old clip
  EXPECT_EQ(canvas.At(2, 17), 0xFFFFFFFFu);   // clipped away again
  CRenderEngine::DrawColor(canvas.Dc(), RECT{0, 0, 20, 20}, 0xFFFF0000);
  EXPECT_EQ(canvas.At(2, 2), 0xFFFF0000u);  // restored: the whole bitmap again
}
