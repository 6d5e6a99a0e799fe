/*
 * Checks region algebra. Each CombineRgn mode is applied to two overlapping squares and checked at
 * four probe points and by its bounding box. The tests then cover exclusive edges, refused input,
 * EqualRgn before and after OffsetRgn, combining in place, and the shape of round-rectangle
 * regions.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

// Two overlapping squares: A = [0,10)x[0,10), B = [5,15)x[5,15).
TEST(GdiRegion, CombineModes)
{
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int complexity;
    bool onlyA, both, onlyB;
    RECT box;
  };
  // Probes: (2, 2) lies only in A, (7, 7) in both, (12, 12) only in B and (12, 2) in neither.
  // RGN_DIFF leaves an L-shaped A minus B, which is complex but keeps A's box; RGN_COPY copies A
  // and ignores B.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, false, true, false, {5, 5, 10, 10}},
      {RGN_OR, COMPLEXREGION, true, true, true, {0, 0, 15, 15}},
      {RGN_XOR, COMPLEXREGION, true, false, true, {0, 0, 15, 15}},
      {RGN_DIFF, COMPLEXREGION, true, false, false, {0, 0, 10, 10}},
      {RGN_COPY, SIMPLEREGION, true, true, false, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
    EXPECT_EQ(PtInRegion(out, 2, 2), c.onlyA) << c.mode;
    EXPECT_EQ(PtInRegion(out, 7, 7), c.both) << c.mode;
    EXPECT_EQ(PtInRegion(out, 12, 12), c.onlyB) << c.mode;
    EXPECT_FALSE(PtInRegion(out, 12, 2)) << c.mode;
    RECT box;
    EXPECT_EQ(GetRgnBox(out, &box), c.complexity);
    EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode;
  }
  // Right and bottom edges are exclusive.
  EXPECT_FALSE(PtInRegion(a, 10, 5));
  EXPECT_FALSE(PtInRegion(a, 5, 10));
  EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
  EXPECT_EQ(CombineRgn(out, a, reinterpret_cast<HRGN>(&out), RGN_AND), ERROR) << "not a region";

  // Equal point sets compare equal whichever way they were built.
  HRGN pieces = CreateRectRgn(0, 0, 5, 10);
  HRGN rest = CreateRectRgn(5, 0, 10, 10);
  // pieces is both the destination and the first source; [0,5) and [5,10) join into exactly A.
  CombineRgn(pieces, pieces, rest, RGN_OR);
  EXPECT_TRUE(EqualRgn(pieces, a));
  EXPECT_EQ(OffsetRgn(pieces, 3, 4), SIMPLEREGION);
  // (12, 13) is A's point (9, 9) moved by (3, 4).
  EXPECT_TRUE(PtInRegion(pieces, 12, 13));
  EXPECT_FALSE(EqualRgn(pieces, a));

  // Combining a region with itself works in place.
  EXPECT_EQ(CombineRgn(a, a, a, RGN_XOR), NULLREGION);
  for (HRGN r : {a, b, out, pieces, rest})
    DeleteObject(r);
}

TEST(GdiRegion, RoundRectangleRegion)
{
  // The documented region leaves out the last row and column.
  HRGN plain = CreateRoundRectRgn(0, 0, 20, 10, 0, 0);
  RECT box;
  EXPECT_EQ(GetRgnBox(plain, &box), SIMPLEREGION);
  // A 20 by 10 bound yields pixel columns 0 to 18 and rows 0 to 8.
  EXPECT_EQ(box.right, 19);
  EXPECT_EQ(box.bottom, 9);

  HRGN round = CreateRoundRectRgn(0, 0, 41, 41, 20, 20);
  GetRgnBox(round, &box);
  EXPECT_EQ(box.right, 40);
  struct Case {
    int x, y;
    bool inside;
  };
  // With 10-pixel corner radii, the bounding corners and (1, 1) fall outside the curve, while (3,
  // 3), the edge midpoints and the centre are inside. (40, 20) lies past the box, which ends at
  // 40.
  const Case cases[] = {{0, 0, false},  {39, 0, false}, {0, 39, false}, {39, 39, false}, {20, 0, true},
                        {0, 20, true},  {39, 20, true}, {20, 39, true}, {20, 20, true},  {3, 3, true},
                        {1, 1, false},  {40, 20, false}};
  for (const Case& c : cases)
    EXPECT_EQ(PtInRegion(round, c.x, c.y), c.inside) << c.x << "," << c.y;
  DeleteObject(plain);
  DeleteObject(round);
}

}  // namespace
