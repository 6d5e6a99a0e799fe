/*
 * Tests painting through the window layer. Windows come from testutil::Make, and handlers
 * installed through Handlers() draw when WM_PAINT arrives. Pump delivers the paints, and
 * PrintWindow copies a window's pixels into a Dib whose At and Count read them back as 0xAARRGGBB
 * values. The tests cover parent clipping of children, kept window DCs, update regions, class
 * background brushes, window regions, layered windows fed by UpdateLayeredWindow, resizes,
 * scrolling, suspended redraw and saving a PNG. Each test calls Reset in both SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/tests/gdi_test_util.h"
#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

// Pixels are read back as 0xAARRGGBB with alpha 0xFF for opaque paint, so RGB(255, 0, 0) reads
// back as kRed.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

class PaintTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // Makes the window fill its update area with `color` whenever it paints.
  static void PaintWith(HWND hwnd, COLORREF color)
  {
    Handlers()[hwnd] = [color](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_PAINT)
        return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH brush = CreateSolidBrush(color);
      RECT client;
      GetClientRect(h, &client);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(h, &ps);
      *r = 0;
      // Returning true with *r set to 0 marks WM_PAINT as handled; other messages return false and
      // are left to the window.
      return true;
    };
  }
};

TEST_F(PaintTest, PaintedPixelsOfParentAndChildReadBackThroughPrintWindow)
{
  // The top window is 40x30, and its child at (10, 5) is 10x10, so the child covers 100 pixels and
  // the parent 1200 - 100 = 1100.
  HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {100, 100, 140, 130});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 5, 20, 15}, top);
  PaintWith(top, RGB(255, 0, 0));
  PaintWith(child, RGB(0, 0, 255));
  Pump();
  Dib shot(40, 30);
  ASSERT_TRUE(PrintWindow(top, shot.Dc(), 0));
  EXPECT_EQ(shot.Count(kBlue, {10, 5, 20, 15}), 100);
  EXPECT_EQ(shot.Count(kRed, {0, 0, 40, 30}), 40 * 30 - 100);

  // Repainting only the parent leaves the child's pixels alone (the parent clips its children).
  InvalidateRect(top, nullptr, FALSE);
  PaintWith(top, RGB(0, 255, 0));
  Pump();
  ASSERT_TRUE(PrintWindow(top, shot.Dc(), 0));
  EXPECT_EQ(shot.Count(kBlue, {10, 5, 20, 15}), 100);
  EXPECT_EQ(shot.At(0, 0), kGreen);

  Dib part(10, 10);
  // PW_CLIENTONLY captures only the child's 10x10 client area, all of it blue.
  ASSERT_TRUE(PrintWindow(child, part.Dc(), PW_CLIENTONLY));
  EXPECT_EQ(part.Count(kBlue, {0, 0, 10, 10}), 100);

  // A window DC covers the frame too; a client DC starts inside it.
  HWND framed = Make(WS_POPUP | WS_VISIBLE | WS_BORDER, {200, 200, 220, 220});
  HDC whole = GetWindowDC(framed);
  RECT all{0, 0, 20, 20};
  FillRect(whole, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(framed, whole);
  HDC client = GetDC(framed);
  FillRect(client, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(framed, client);
  Dib framedShot(20, 20);
  PrintWindow(framed, framedShot.Dc(), 0);
  EXPECT_EQ(framedShot.At(0, 0), 0xFF000000u);
  EXPECT_EQ(framedShot.At(19, 19), 0xFF000000u);
  EXPECT_EQ(framedShot.At(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(framedShot.At(18, 18), 0xFFFFFFFFu);
}

// The framework's way: one window DC kept for the window's life, BeginPaint only to validate,
// drawing into an offscreen DIB that is then copied to the kept DC.
TEST_F(PaintTest, OffscreenPaintThroughAKeptWindowDc)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {50, 50, 80, 70});
  HDC kept = GetDC(hwnd);
  // The handler lambda captures nothing, so the kept DC reaches it through this static.
  static HDC s_kept;
  s_kept = kept;
  Handlers()[hwnd] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT)
      return false;
    RECT update;
    // With no update region there is nothing to copy, so the message is treated as handled without
    // BeginPaint.
    if (!GetUpdateRect(h, &update, FALSE))
      return true;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    // The offscreen picture is 30x20 green with a red 5x5 box at (5, 5), which gives the 25 red
    // pixels counted below.
    Dib offscreen(30, 20, 0xFF00FF00);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT box{5, 5, 10, 10};
    FillRect(offscreen.Dc(), &box, red);
    DeleteObject(red);
    // Only the update rectangle is copied, at the same coordinates in source and destination, so
    // the kept DC receives just the invalid part.
    BitBlt(s_kept, update.left, update.top, update.right - update.left, update.bottom - update.top, offscreen.Dc(),
           update.left, update.top, SRCCOPY);
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  Pump();
  // A resize while the DC is kept: the DC follows the window's new pixels.
  SetWindowPos(hwnd, nullptr, 0, 0, 30, 25, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  Dib shot(30, 25);
  PrintWindow(hwnd, shot.Dc(), 0);
  EXPECT_EQ(shot.Count(kRed, {0, 0, 30, 25}), 25);
  EXPECT_EQ(shot.At(0, 0), kGreen);
  EXPECT_EQ(shot.At(29, 19), kGreen);
  ReleaseDC(hwnd, kept);
}

TEST_F(PaintTest, PaintingIsLimitedToTheUpdateRegion)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
  PaintWith(hwnd, RGB(255, 0, 0));
  Pump();
  PaintWith(hwnd, RGB(0, 0, 255));
  RECT a{0, 0, 5, 5}, b{10, 10, 20, 12};
  // Two separate rectangles are invalidated: 5x5 at the top left and 10x2 lower down.
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  RECT update;
  GetUpdateRect(hwnd, &update, FALSE);
  // GetUpdateRect reports the bounding box of both rectangles, so its right edge is 20.
  EXPECT_EQ(update.right, 20);
  Pump();
  Dib shot(20, 20);
  PrintWindow(hwnd, shot.Dc(), PW_CLIENTONLY);
  // The paint is clipped to the two rectangles, not their bounding box: 25 + 20 blue pixels. (7,
  // 7) lies inside the box but outside both rectangles, so it stays red.
  EXPECT_EQ(shot.Count(kBlue, {0, 0, 20, 20}), 25 + 20);
  EXPECT_EQ(shot.At(7, 7), kRed);
}

TEST_F(PaintTest, WindowDcDrawsAtOnceAndEraseUsesTheClassBrush)
{
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  // This class brush erases the background before any WM_PAINT handler draws; the window has none,
  // so all 100 pixels read green.
  wc.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
  wc.lpszClassName = L"GreenBackground";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"GreenBackground", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  Pump();
  Dib shot(10, 10);
  PrintWindow(hwnd, shot.Dc(), 0);
  EXPECT_EQ(shot.Count(kGreen, {0, 0, 10, 10}), 100);

  HDC dc = GetDC(hwnd);
  RECT r{0, 0, 3, 3};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &r, red);
  // Drawing through GetDC shows at once, with no WM_PAINT: 3x3 = 9 red pixels.
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  PrintWindow(hwnd, shot.Dc(), 0);
  EXPECT_EQ(shot.Count(kRed, {0, 0, 10, 10}), 9);

  // A DC that outlives its window draws nothing and fails nothing.
  dc = GetDC(hwnd);
  DestroyWindow(hwnd);
  EXPECT_TRUE(FillRect(dc, &r, red));
  ReleaseDC(hwnd, dc);
  DeleteObject(red);
  UnregisterClassW(L"GreenBackground", nullptr);
  // The class brush is deleted only after the class is unregistered.
  DeleteObject(wc.hbrBackground);
}

TEST_F(PaintTest, WindowRegionsClipDrawingAndHitTesting)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 40, 40});
  PaintWith(hwnd, RGB(255, 0, 0));
  HRGN first = CreateRectRgn(0, 0, 40, 40);
  // A return of 1 means the region was taken.
  ASSERT_EQ(SetWindowRgn(hwnd, first, TRUE), 1);
  // The window owns its region: the previous one is freed when replaced.
  HRGN round = CreateRoundRectRgn(0, 0, 41, 41, 20, 20);
  SetWindowRgn(hwnd, round, TRUE);
  // A type of 0 means the first region handle is no longer a valid object.
  EXPECT_EQ(GetObjectType(first), 0u);
  Pump();
  Dib shot(40, 40);
  PrintWindow(hwnd, shot.Dc(), 0);
  // The corner lies outside the rounded region, so nothing is drawn there and the pixel reads 0;
  // hit testing at the same point below finds no window either.
  EXPECT_EQ(shot.At(0, 0), 0u);
  EXPECT_EQ(shot.At(20, 20), kRed);
  EXPECT_EQ(WindowFromPoint(POINT{0, 0}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), hwnd);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region the caller made and reports the rounded shape as
  // COMPLEXREGION.
  EXPECT_EQ(GetWindowRgn(hwnd, copy), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(copy, round));
  DeleteObject(copy);
}

TEST_F(PaintTest, LayeredWindows)
{
  HWND plain = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  // Layered attributes are refused for a window made without WS_EX_LAYERED.
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
  HWND layered = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_LAYERED);
  EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
  BYTE alpha = 0;
  GetLayeredWindowAttributes(layered, nullptr, &alpha, nullptr);
  EXPECT_EQ(alpha, 128);

  Dib content(20, 16, 0x80400000);  // half-transparent dark red, premultiplied
  // The top-left source pixel is made fully transparent and reads back as 0 below.
  content.At(0, 0) = 0;
  POINT at{300, 200};
  SIZE size{20, 16};
  POINT from{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, content.Dc(), &from, 0, &blend, ULW_ALPHA));
  RECT r;
  GetWindowRect(layered, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.right - r.left, 20);
  Dib shot(20, 16);
  PrintWindow(layered, shot.Dc(), 0);
  EXPECT_EQ(shot.At(0, 0), 0u);
  EXPECT_EQ(shot.At(19, 15), 0x80400000u);
  // Without a source only the place may change: a new size needs a new picture.
  POINT moved{310, 210};
  SIZE bigger{40, 30};
  SetLastError(0);
  // SetLastError(0) beforehand makes sure the error checked next comes from this call.
  EXPECT_FALSE(UpdateLayeredWindow(layered, nullptr, &moved, &bigger, nullptr, nullptr, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // With no size and no source, only the position changes, and the width stays 20.
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &moved, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA));
  GetWindowRect(layered, &r);
  EXPECT_EQ(r.left, 310);
  EXPECT_EQ(r.right - r.left, 20);
  PrintWindow(layered, shot.Dc(), 0);
  EXPECT_EQ(shot.At(19, 15), 0x80400000u) << "the picture stays";

  // A layered, transparent window (a shadow) lets clicks through to the window below.
  SetWindowLongPtrW(layered, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  HWND below = Make(WS_POPUP | WS_VISIBLE, {250, 150, 400, 300});
  // Puts the layered window back on top of the window created after it.
  SetWindowPos(layered, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(WindowFromPoint(POINT{305, 205}), below);
}

// The picture handed to UpdateLayeredWindow shows upright whichever row order its DIB has, and the
// source point counts from the picture's top.
TEST_F(PaintTest, UpdateLayeredWindowTakesDibsOfEitherRowOrderUpright)
{
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    HWND layered = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_LAYERED);
    // The source is 12x9 opaque black, with red at (3, 2) and green at (4, 8).
    Dib content(12, 9, 0xFF000000u, bottomUp);
    content.At(3, 2) = 0xFFFF0000u;
    content.At(4, 8) = 0xFF00FF00u;
    // Copying from (1, 1) with size 11x8 shifts every pixel up and left by one, so red lands at
    // (2, 1) and green at (3, 7). The remaining 88 - 2 pixels are black.
    POINT at{50, 60}, from{1, 1};
    SIZE size{11, 8};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, content.Dc(), &from, 0, &blend, ULW_ALPHA));
    // The shot uses the same row order as the source, so At addresses the same upright pixels in
    // both.
    Dib shot(11, 8, 0, bottomUp);
    ASSERT_TRUE(PrintWindow(layered, shot.Dc(), 0));
    EXPECT_EQ(shot.At(2, 1), 0xFFFF0000u);
    EXPECT_EQ(shot.At(3, 7), 0xFF00FF00u);
    EXPECT_EQ(shot.Count(0xFF000000u, {0, 0, 11, 8}), 11 * 8 - 2);
    // Each pass destroys its window, so the next pass starts from a fresh one.
    DestroyWindow(layered);
  }
}

// A window shadow's case: a class with a background brush, the picture given by UpdateLayeredWindow.
TEST_F(PaintTest, AWindowDrawnByUpdateLayeredWindowKeepsItsPicture)
{
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // RecordingProc logs the messages, so Find can see the WM_PAINT below.
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"ShadowLike";
  RegisterClassExW(&wc);
  // The window starts at size 0 and hidden; UpdateLayeredWindow then gives it its place, its 20x10
  // size and its picture.
  HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, L"ShadowLike", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, nullptr, nullptr);
  Dib content(20, 10, 0x80400000);
  POINT at{100, 100}, from{0, 0};
  SIZE size{20, 10};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, &at, &size, content.Dc(), &from, 0, &blend, ULW_ALPHA));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  Pump();
  EXPECT_FALSE(Find(WM_PAINT).empty()) << "it is still asked to paint";
  HDC dc = GetDC(hwnd);
  RECT all{0, 0, 20, 10};
  // Black drawn through a DC does not reach the picture given by UpdateLayeredWindow, as the count
  // of 200 shows.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(hwnd, dc);
  Dib shot(20, 10);
  PrintWindow(hwnd, shot.Dc(), 0);
  EXPECT_EQ(shot.Count(0x80400000u, {0, 0, 20, 10}), 200) << "neither the erase nor the DC changed the picture";

  // Made layered by SetLayeredWindowAttributes instead, it paints as any window does.
  SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  InvalidateRect(hwnd, nullptr, TRUE);
  Pump();
  PrintWindow(hwnd, shot.Dc(), 0);
  // Once the window is made layered this way, the erase with the white class brush shows on all
  // 200 pixels.
  EXPECT_EQ(shot.Count(0xFFFFFFFFu, {0, 0, 20, 10}), 200);
}

// A resize keeps what was drawn where it still fits, whether a DC or UpdateLayeredWindow drew it
// (a backing nothing has drawn into is not copied, which must not lose a picture).
TEST_F(PaintTest, AResizeKeepsWhatWasDrawn)
{
  WNDCLASSEXW wc{};
  // The class has no background brush, so no erase overwrites what was drawn through the DC.
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"NoBackground";
  RegisterClassExW(&wc);
  HWND plain = CreateWindowExW(0, L"NoBackground", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  Pump();
  HDC dc = GetDC(plain);
  RECT corner{0, 0, 3, 3};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &corner, red);
  ReleaseDC(plain, dc);
  DeleteObject(red);
  // The window grows from 10x10 to 20x20; the 3x3 red corner must survive it.
  SetWindowPos(plain, nullptr, 0, 0, 20, 20, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  Pump();
  Dib shot(20, 20);
  PrintWindow(plain, shot.Dc(), 0);
  EXPECT_EQ(shot.Count(kRed, {0, 0, 20, 20}), 9);

  HWND layered = CreateWindowExW(WS_EX_LAYERED, L"NoBackground", L"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, nullptr,
                                 nullptr, nullptr, nullptr);
  Dib content(8, 8, 0xFF0000FFu);
  POINT at{50, 50}, from{0, 0};
  SIZE size{8, 8};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, content.Dc(), &from, 0, &blend, ULW_ALPHA));
  // The layered window grows from 8x8 to 16x16; the 8x8 = 64 blue pixels from UpdateLayeredWindow
  // must remain.
  SetWindowPos(layered, nullptr, 0, 0, 16, 16, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  Pump();
  PrintWindow(layered, shot.Dc(), 0);
  EXPECT_EQ(shot.Count(kBlue, {0, 0, 16, 16}), 64);
  DestroyWindow(plain);
  DestroyWindow(layered);
  UnregisterClassW(L"NoBackground", nullptr);
}

TEST_F(PaintTest, ScrollingMovesPixelsAndInvalidatesWhatItUncovers)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  PaintWith(hwnd, RGB(0, 0, 255));
  Pump();
  HDC dc = GetDC(hwnd);
  RECT top{0, 0, 10, 2};
  // The top two rows, 10x2, are painted black with a system color brush.
  FillRect(dc, &top, GetSysColorBrush(COLOR_WINDOWTEXT));
  ReleaseDC(hwnd, dc);
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOWTEXT), GetSysColorBrush(COLOR_WINDOWTEXT));
  // DeleteObject reports success on a system brush, yet the brush stays valid and GetSysColorBrush
  // keeps returning it.
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_WINDOWTEXT)));
  EXPECT_NE(GetObjectType(GetSysColorBrush(COLOR_WINDOWTEXT)), 0u) << "system brushes survive deletion";

  RECT uncovered;
  // Scrolling down by 3 uncovers rows 0 to 2, which are reported and invalidated as one rectangle.
  EXPECT_EQ(ScrollWindowEx(hwnd, 0, 3, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(uncovered.top, 0);
  EXPECT_EQ(uncovered.bottom, 3);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &uncovered));
  ValidateRect(hwnd, nullptr);
  Dib shot(10, 10);
  PrintWindow(hwnd, shot.Dc(), 0);
  // The black rows 0 and 1 now sit at rows 3 and 4, which is 20 pixels; row 5 keeps the blue from
  // before.
  EXPECT_EQ(shot.Count(0xFF000000u, {0, 3, 10, 5}), 20) << "the black rows moved down by three";
  EXPECT_EQ(shot.At(0, 5), kBlue);
}

TEST_F(PaintTest, RedrawCanBeSuspendedAndForced)
{
  HWND top = Make(WS_POPUP | WS_VISIBLE, {0, 0, 40, 40});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, top);
  Pump();
  // With redraw off, invalidating queues no WM_PAINT; turning redraw back on makes the paint
  // pending again.
  SendMessageW(top, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(top, nullptr, FALSE);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, top, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  SendMessageW(top, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(PeekMessageW(&msg, top, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  Pump();

  // RDW_UPDATENOW paints at once, children included, without going through the queue.
  Log().clear();
  // RDW_UPDATENOW sends the paints during the call, so none is left in the queue afterwards.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(MessagesOf(top, {WM_PAINT}).size(), 1u);
  EXPECT_EQ(MessagesOf(child, {WM_PAINT}).size(), 1u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

  HRGN area = CreateRectRgn(1, 1, 3, 3);
  InvalidateRgn(top, area, FALSE);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  // The update region is exactly the 2x2 area invalidated, a SIMPLEREGION; validating that same
  // area empties it to NULLREGION.
  EXPECT_EQ(GetUpdateRgn(top, update, FALSE), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(update, area));
  ValidateRgn(top, area);
  EXPECT_EQ(GetUpdateRgn(top, update, FALSE), NULLREGION);
  DeleteObject(area);
  DeleteObject(update);
}

TEST_F(PaintTest, SaveWindowPngWritesAPicture)
{
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {0, 0, 8, 8});
  PaintWith(hwnd, RGB(255, 0, 0));
  Pump();
  // The file is written to the current directory and removed after the check.
  const char* path = "paint_test_window.png";
  ASSERT_TRUE(w32::SaveWindowPng(hwnd, path));
  std::ifstream file(path, std::ios::binary);
  char signature[4] = {};
  file.read(signature, 4);
  // Bytes 1 to 3 of a PNG file's fixed signature spell "PNG".
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::remove(path);
  // A handle that is not a window makes the save fail.
  EXPECT_FALSE(w32::SaveWindowPng(reinterpret_cast<HWND>(0x12345), path));
}

}  // namespace
