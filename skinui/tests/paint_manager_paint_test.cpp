// The paint manager's resource caches (fonts, images, parsed descriptions) per window and shared,
// and its painting: the update rectangle, WM_PRINTCLIENT and layered windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostWindow.h"
#include "PixelCanvas.h"
#include "TestFolder.h"
#include "TestImages.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// Reads the font's LOGFONTW back from GDI and returns lfHeight, which the DPI test expects to be
// negative (a character height), for example -14 for a font added at size 14 at 100 %.
LONG FontHeight(HFONT font)
{
  // Zero-initialised, so if GetObjectW fills nothing the function returns 0 instead of stack
  // garbage.
  LOGFONTW description = {};
  ::GetObjectW(font, sizeof(description), &description);
  return description.lfHeight;
}

// Formats a RECT as "left,top,right,bottom" so that EXPECT_EQ can compare rectangles as strings
// and print both sides readably when they differ.
std::string Text(const RECT& rc)
{
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom);
}

// Fills itself with the colour its test chose and records the paint rectangles it was given.
class ProbeControl : public CControlUI {
public:
  // Records m_rcPaint before filling, so a test can check exactly which rectangle the manager
  // asked this control to repaint, one entry per call.
  void PaintBkColor(HDC hDC) override
  {
    painted.push_back(m_rcPaint);
    CRenderEngine::DrawColor(hDC, m_rcPaint, color);
  }
  // Opaque red by default; the capture checks compare window pixels with this value, and a test
  // may change it between paints to see which pixels were redrawn.
  DWORD color = 0xFFFF0000u;
  // Grows by one rectangle on each background paint; tests clear it before the paint they want to
  // inspect.
  std::vector<RECT> painted;
};

// Draws like plain GDI on a system whose GDI leaves alpha alone: its pixels keep alpha 0.
class AlphaLessControl : public CControlUI {
public:
  // Fills the item through an offscreen canvas cleared to 0x000000FF, a colour with alpha 0, then
  // copies it with SRCCOPY so the alpha-0 pixels land unchanged; the layered test expects them to
  // come out as 0xFF0000FF.
  void PaintBkColor(HDC hDC) override
  {
    // The offscreen canvas is exactly the item's size, so the BitBlt copies it one to one at the
    // item's top-left corner.
    PixelCanvas source(m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top);
    source.Clear(0x000000FFu);
    ::BitBlt(hDC, m_rcItem.left, m_rcItem.top, source.Width(), source.Height(), source.Dc(), 0, 0, SRCCOPY);
  }
};

// Two managers, so each test can tell entries kept per manager from entries every manager finds;
// the resource path points at a fresh test folder, so bare file names resolve there.
class PaintCacheTest : public ::testing::Test {
protected:
  void SetUp() override { CPaintManagerUI::SetResourcePath(m_folder.Windows()); }
  // The shared tables outlive any one manager, so teardown clears them through m_first with true,
  // the same flag the tests pass to make entries shared; otherwise fonts and images from one test
  // would show up in the next.
  void TearDown() override
  {
    // An empty path, so later tests do not resolve names in a folder that is deleted with this
    // fixture.
    CPaintManagerUI::SetResourcePath(L"");
    m_first.RemoveAllFonts(true);
    m_first.RemoveAllImages(true);
  }

  // Files written here are what GetImageEx and AddImage load by bare name.
  TestFolder m_folder;
  CPaintManagerUI m_first;
  // Only reads what m_first shared, or holds its own entries to show they differ from m_first's.
  CPaintManagerUI m_second;
};

}  // namespace

// --- Caches ---

TEST_F(PaintCacheTest, EachManagerKeepsItsOwnFontZeroAndBothFindTheSharedFontOne)
{
  // Id 0 without the sharing flag goes into m_first's own table only; m_second's id 0 at size 20
  // is a separate entry.
  HFONT small = m_first.AddFont(0, L"DejaVu Sans", 12, false, false, false);
  HFONT large = m_second.AddFont(0, L"DejaVu Sans", 20, true, false, false);
  // The last true makes this entry shared, which is why m_second finds the same handle for id 1
  // below.
  HFONT shared = m_first.AddFont(1, L"DejaVu Sans", 16, false, true, false, true);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(shared, nullptr);
  // The same id gives each manager's own handle, while id 1 gives the one shared handle to both.
  EXPECT_EQ(m_first.GetFont(0), small);
  EXPECT_EQ(m_second.GetFont(0), large);
  EXPECT_EQ(m_first.GetFont(1), shared);
  EXPECT_EQ(m_second.GetFont(1), shared);
  EXPECT_EQ(m_second.GetFontInfo(0)->iSize, 20);
  // With true the lookup searches the shared table and finds id 1; with false it searches
  // m_second's own table, which never held this font, so it answers -1.
  EXPECT_EQ(m_second.GetFontIndex(shared, true), 1);
  EXPECT_EQ(m_second.GetFontIndex(shared, false), -1);
  // Lookup by description also reaches the shared table: same name, size 16 and the same three
  // flags as the shared AddFont.
  EXPECT_EQ(m_second.GetFont(L"DejaVu Sans", 16, false, true, false), shared);
  // One own font (id 0) and one shared font (id 1); the shared count is exactly 1 only because
  // TearDown emptied the shared table after the previous test.
  EXPECT_EQ(m_first.GetCustomFontCount(false), 1u);
  EXPECT_EQ(m_first.GetCustomFontCount(true), 1u);

  // A manager that forces sharing stores its fonts where every manager finds them.
  CPaintManagerUI forced;
  // With this set, an AddFont without the sharing flag still lands in the shared table, as the
  // next two lines show through m_second.
  forced.SetForceUseSharedRes(true);
  HFONT fromForced = forced.AddFont(2, L"DejaVu Sans", 10, false, false, false);
  EXPECT_EQ(m_second.GetFont(2), fromForced);
  // An unknown id answers the default font.
  EXPECT_EQ(m_second.GetFont(7), m_second.GetDefaultFontInfo()->hFont);
}

// An image entry is keyed by name alone, so whichever request loads it first fixes its mask; a
// later request with another mask gets the same entry back unchanged.
TEST_F(PaintCacheTest, TheFirstMaskDecidesAnImagesEntry)
{
  // Two pixels, opaque magenta and opaque blue: the magenta one is what the mask would remove.
  m_folder.Write("m.png", EncodePng({0xFFFF00FFu, 0xFF0000FFu}, 2, 1));
  const TImageInfo* unmasked = m_first.GetImageEx(L"m.png");
  ASSERT_NE(unmasked, nullptr);
  // Asking again with a mask returns the unmasked entry loaded above, not a new masked one.
  EXPECT_EQ(m_first.GetImageEx(L"m.png", nullptr, 0xFFFF00FFu), unmasked);
  EXPECT_FALSE(unmasked->bAlpha) << "the magenta pixel was kept";
  EXPECT_EQ(unmasked->dwMask, 0u);

  // m_second has its own table, so its first request, with the mask, builds a separate entry whose
  // magenta pixel is removed.
  const TImageInfo* masked = m_second.GetImageEx(L"m.png", nullptr, 0xFFFF00FFu);
  ASSERT_NE(masked, nullptr);
  EXPECT_NE(masked, unmasked) << "each manager has its own table";
  EXPECT_EQ(m_second.GetImageEx(L"m.png"), masked);
  // Removing the magenta pixel left a transparent pixel, so the entry is marked as having alpha.
  EXPECT_TRUE(masked->bAlpha);
}

// A request with a size or fill colour is cached under the name plus "-width-height-fill", with
// the fill in uppercase hex: 16, 16, 0xFF102030 give "icon.svg-16-16-FF102030".
TEST_F(PaintCacheTest, ImageKeysCarryTheRequestedSizeAndFillColour)
{
  m_folder.Write("icon.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>");
  const TImageInfo* plain = m_first.GetImageEx(L"icon.svg");
  // The requested 16 x 16 is honoured, so this entry differs from the SVG's own 8 x 8.
  const TImageInfo* sized = m_first.GetImageEx(L"icon.svg", nullptr, 0, 16, 16, 0xFF102030u);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(sized, nullptr);
  EXPECT_NE(plain, sized);
  EXPECT_EQ(sized->nX, 16);
  EXPECT_EQ(m_first.GetImage(L"icon.svg-16-16-FF102030"), sized);
  // Removal by the composite key drops only the sized entry; the plain entry under the bare name
  // stays.
  m_first.RemoveImage(L"icon.svg-16-16-FF102030");
  EXPECT_EQ(m_first.GetImage(L"icon.svg-16-16-FF102030"), nullptr);
  EXPECT_EQ(m_first.GetImage(L"icon.svg"), plain);

  // Failed loads are not stored, so a later lookup tries again.
  EXPECT_EQ(m_first.GetImageEx(L"late.png"), nullptr);
  // Written only after the failed lookup, so the next call succeeds only if the failure was not
  // cached.
  m_folder.Write("late.png", SolidPng(2, 2, 0xFF000000u));
  EXPECT_NE(m_first.GetImageEx(L"late.png"), nullptr);

  // Shared images are found by every manager, after their own.
  const TImageInfo* shared = m_first.AddImage(L"late.png", nullptr, 0, 0, 0, 0, false, true);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(m_second.GetImage(L"late.png"), shared);
  EXPECT_NE(m_first.GetImage(L"late.png"), shared);
}

// AddImage with the HSL flag set makes the image follow the global HSL setting; switching it off
// must restore the decoded colours rather than leave the adjusted ones.
TEST_F(PaintCacheTest, SwitchingHslOffGivesImagesTheirOwnColoursBack)
{
  m_folder.Write("red.png", SolidPng(1, 1, 0xFFFF0000u));
  const TImageInfo* image = m_first.AddImage(L"red.png", nullptr, 0, 0, 0, 0, true, true);
  ASSERT_NE(image, nullptr);
  // GetObjectW on the image's DIB section gives bmBits, the live pixel memory, so each call sees
  // the adjustment applied in place; the image is 1 x 1, so row order does not matter.
  auto firstPixel = [image] {
    BITMAP bitmap = {};
    ::GetObjectW(image->hBitmap, sizeof(bitmap), &bitmap);
    return *static_cast<const uint32_t*>(bitmap.bmBits);
  };
  // Out-parameters for GetHSL, which reports the stored hue, saturation, lightness and switch.
  short h = 0, s = 0, l = 0;
  bool on = false;
  CPaintManagerUI::SetHSL(true, 300, 100, 100);  // hue +120: red becomes green
  CPaintManagerUI::GetHSL(&h, &s, &l, &on);
  EXPECT_TRUE(on);
  EXPECT_EQ(h, 300);
  EXPECT_EQ(firstPixel(), 0xFF00FF00u);
  CPaintManagerUI::SetHSL(false, 300, 100, 100);  // off, with the same values
  CPaintManagerUI::GetHSL(&h, &s, &l, &on);
  EXPECT_FALSE(on);
  EXPECT_EQ(firstPixel(), 0xFFFF0000u);
  // The defaults again, for the tests after this one.
  CPaintManagerUI::SetHSL(true, 180, 100, 100);
  CPaintManagerUI::SetHSL(false, 180, 100, 100);
}

// Parsed descriptions are cached per manager and keyed by the description together with the modify
// string; asking the same manager again returns the same object.
TEST_F(PaintCacheTest, ParsedDescriptionsBelongToOneManager)
{
  const TDrawInfo* first = m_first.GetDrawInfo(L"file='a.png' fade='100'", L"");
  const TDrawInfo* second = m_second.GetDrawInfo(L"file='a.png' fade='100'", L"");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(m_first.GetDrawInfo(L"file='a.png' fade='100'", L""), first);
  // The modify string is part of the key and overrides the description.
  const TDrawInfo* modified = m_first.GetDrawInfo(L"file='a.png' fade='100'", L"fade='20'");
  EXPECT_NE(modified, first);
  // The modify string's fade='20' overrides the description's fade='100'.
  EXPECT_EQ(modified->uFade, 20);
  // An empty description parses to nothing and gives no entry.
  EXPECT_EQ(m_first.GetDrawInfo(L"", L""), nullptr);
}

// Changing the DPI empties the image and description caches and recreates the fonts at the scaled
// height, own and shared alike, while the stored sizes stay in skin pixels.
TEST_F(PaintCacheTest, ResetDpiAssetsDropsImagesAndDescriptionsAndRebuildsFonts)
{
  m_folder.Write("a.png", SolidPng(2, 2, 0xFF000000u));
  ASSERT_NE(m_first.GetImageEx(L"a.png"), nullptr);
  m_first.GetDrawInfo(L"file='a.png'", L"");
  HFONT font = m_first.AddFont(0, L"DejaVu Sans", 14, false, false, false);
  HFONT shared = m_first.AddFont(1, L"DejaVu Sans", 14, false, false, false, true);
  // At 100 % the size maps straight to a character height of 14.
  EXPECT_EQ(FontHeight(font), -14);

  m_first.SetDPI(110);  // 115 %: 14 becomes 16
  // The image entry is gone, so the next GetImageEx would decode the file again at the new scale.
  EXPECT_EQ(m_first.GetImage(L"a.png"), nullptr);
  EXPECT_EQ(FontHeight(m_first.GetFont(0)), -16);
  // The shared font with id 1 is rebuilt too, not only the manager's own table.
  EXPECT_EQ(FontHeight(m_first.GetFont(1)), -16);
  EXPECT_EQ(m_first.GetFontInfo(0)->iSize, 14) << "sizes stay in skin pixels";
  (void)shared;
}

// Fonts, styles and default attribute lists added by a manager that forces sharing stay in the
// shared tables after that manager is destroyed.
TEST_F(PaintCacheTest, AManagerThatForcesSharingLeavesTheSharedTablesWhenItGoes)
{
  HFONT font = nullptr;
  {
    CPaintManagerUI forced;
    forced.SetForceUseSharedRes(true);
    font = forced.AddFont(3, L"DejaVu Sans", 11, false, false, false);
    forced.AddStyle(L"frame", L"bkcolor=\"#FF000000\"");
    forced.AddDefaultAttributeList(L"Button", L"height=\"20\"");
    // Init with no window does not touch the shared tables, so the font is still visible from
    // m_second right after it.
    forced.Init(nullptr);  // a window of its own clears only its own tables
    EXPECT_EQ(m_second.GetFont(3), font);
  }
  // The forced manager's scope has ended, yet its font, style and attribute list are still found.
  EXPECT_EQ(m_second.GetFont(3), font);
  EXPECT_NE(m_second.GetStyle(L"frame"), nullptr);
  EXPECT_NE(m_second.GetDefaultAttributeList(L"Button"), nullptr);
  // TearDown clears only fonts and images, so the shared style and attribute list are removed here
  // to keep them out of later tests.
  m_second.RemoveAllStyle(true);
  m_second.RemoveAllDefaultAttributeList(true);
}

// The end of the program empties every shared table and lets a later window start afresh.
TEST_F(PaintCacheTest, TermFreesTheSharedResourcesAndALaterManagerStartsAfresh)
{
  // A shared font, style, attribute list and image, all of which Term must clear.
  m_first.AddFont(4, L"DejaVu Sans", 13, false, false, false, true);
  m_first.AddStyle(L"frame", L"bkcolor=\"#FF000000\"", true);
  m_first.AddDefaultAttributeList(L"Button", L"height=\"20\"", true);
  m_folder.Write("shared.png", SolidPng(4, 4, 0xFF336699u));
  ASSERT_NE(m_first.AddImage(L"shared.png", nullptr, 0, 0, 0, 0, false, true), nullptr);

  // Static: clears the shared tables for every manager at once.
  CPaintManagerUI::Term();
  EXPECT_EQ(m_first.GetCustomFontCount(true), 0u);
  EXPECT_EQ(m_first.GetStyle(L"frame"), nullptr);
  EXPECT_EQ(m_first.GetDefaultAttributeList(L"Button"), nullptr);
  EXPECT_EQ(m_first.GetImage(L"shared.png"), nullptr);

  // A manager made after Term has to set up a default font again, with a non-empty name.
  CPaintManagerUI later;
  ASSERT_NE(later.GetDefaultFontInfo()->hFont, nullptr);
  EXPECT_FALSE(later.GetDefaultFontInfo()->sFontName.IsEmpty());
  EXPECT_NE(later.GetFont(4), nullptr);  // the default font answers a font id that is gone
}

// --- Painting ---

namespace {

// Each test gets a host window of 120 x 80 client pixels, and m_host.Manager() paints it.
class PaintTest : public ::testing::Test {
protected:
  PaintTest() : m_host(120, 80) {}

  // The window's client pixels as the window system shows them.
  void Capture(PixelCanvas& canvas) { ASSERT_TRUE(::PrintWindow(m_host.Hwnd(), canvas.Dc(), PW_CLIENTONLY)); }

  // Owns the window and its manager; tests hand their control trees to Manager().AttachDialog.
  HostWindow m_host;
};

}  // namespace

// A layered window whose first paint stops after the layout must still send windowsize on the next
// paint, with windowinit and windowsize each arriving once.
TEST_F(PaintTest, ALayeredWindowWhoseFirstPaintEndsEarlyStillHearsWindowSize)
{
  struct : INotifyUI {
    // Records each notification's type as UTF-8 so the list can be compared with plain strings.
    void Notify(TNotifyUI& msg) override { types.push_back(ToUtf8(msg.type)); }
    std::vector<std::string> types;
  } log;
  m_host.Manager().AttachDialog(new ProbeControl);
  m_host.Manager().AddNotifier(&log);
  m_host.Manager().SetLayered(true);
  m_host.Manager().SetLayeredOpacity(200);  // changed attributes end the first paint after the layout
  // The first paint ends early and the second finishes; the log must hold both notifications, each
  // only once.
  m_host.Paint();
  m_host.Paint();
  EXPECT_EQ(log.types, (std::vector<std::string>{"windowinit", "windowsize"}));
}

// With layouts locked, a resize still has to give the layered window bitmaps of the new 160 x 100
// size, while the root keeps its old 120 x 80 rectangle.
TEST_F(PaintTest, ALayeredWindowResizedWhileLayoutsAreLockedGetsBitmapsOfItsNewSize)
{
  auto* root = new ProbeControl;
  m_host.Manager().AttachDialog(root);
  m_host.Manager().SetLayered(true);
  m_host.Paint();
  // Locked from here on, so the paint after the resize does not lay the root out again.
  m_host.Manager().LockUpdate(true);
  ::SetWindowPos(m_host.Hwnd(), nullptr, 0, 0, 160, 100, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  m_host.Paint();
  PixelCanvas shot(160, 100);
  Capture(shot);
  EXPECT_EQ(shot.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(shot.At(150, 90), 0u) << "the root was not laid out again: the new part is transparent";
  // Unlocked again before the window is destroyed with the fixture.
  m_host.Manager().LockUpdate(false);
}

// A floating container's fixed position is relative to its parent, here the panel pushed 30 pixels
// down, so 10,10 with 50 x 20 gives 10,40,60,60; it must keep that place when it lays itself out
// again.
TEST_F(PaintTest, AFloatingContainerKeepsItsPlaceWhenItLaysItselfOut)
{
  // The float sits at 10,10 inside a panel that starts 30 pixels down.
  auto* root = new CVerticalLayoutUI;
  auto* spacer = new CControlUI;
  // The spacer takes the first 30 rows of the vertical layout, so the panel starts at y = 30.
  spacer->SetFixedHeight(30);
  root->Add(spacer);
  auto* panel = new CVerticalLayoutUI;
  root->Add(panel);
  auto* box = new CVerticalLayoutUI;
  box->SetFloat(true);
  box->SetFixedXY(SIZE{10, 10});
  box->SetFixedWidth(50);
  box->SetFixedHeight(20);
  panel->Add(box);
  m_host.Manager().AttachDialog(root);
  m_host.Paint();
  ASSERT_EQ(Text(box->GetPos()), "10,40,60,60");

  // Three different ways of making the box lay itself out again; after each one and a paint, it
  // has to be at the same place.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a child added", [box] { box->Add(new CControlUI); }},
      {"a new inset", [box] { box->SetInset(RECT{2, 2, 2, 2}); }},
      {"an update asked for", [box] { box->NeedUpdate(); }},
  };
  for (const auto& step : steps) {
    // Names the step in any failure message from this pass of the loop.
    SCOPED_TRACE(step.first);
    step.second();
    m_host.Paint();
    EXPECT_EQ(Text(box->GetPos()), "10,40,60,60");
  }
}

// Invalidate clamps the rectangle it is given in place, so -5,-5 becomes 0,0, and the window's
// update region gets the clamped rectangle.
TEST_F(PaintTest, InvalidatingANegativeRectangleInvalidatesFromTheOrigin)
{
  auto* root = new ProbeControl;
  m_host.Manager().AttachDialog(root);
  m_host.Paint();
  RECT rc = {-5, -5, 10, 10};
  m_host.Manager().Invalidate(rc);
  EXPECT_EQ(Text(rc), "0,0,10,10");
  // Zeroed, so a failed GetUpdateRect cannot leave a rectangle that happens to match; FALSE asks
  // for no erase.
  RECT update = {0, 0, 0, 0};
  ASSERT_TRUE(::GetUpdateRect(m_host.Hwnd(), &update, FALSE));
  EXPECT_EQ(Text(update), "0,0,10,10");
}

// After a partial invalidation, only the invalidated rectangle is painted again and copied to the
// window, while the pixels around it keep the first paint's colour.
TEST_F(PaintTest, OnlyTheUpdateRectangleIsPaintedAndCopied)
{
  auto* root = new ProbeControl;
  m_host.Manager().AttachDialog(root);
  m_host.Paint();
  ASSERT_FALSE(root->painted.empty());
  // The first paint covers the whole 120 x 80 client area.
  EXPECT_EQ(Text(root->painted.back()), "0,0,120,80");

  // A new colour, so the capture can tell repainted pixels (blue) from pixels left over from the
  // first paint (red).
  root->color = 0xFF0000FFu;
  root->painted.clear();
  RECT rc = {30, 20, 50, 40};
  m_host.Manager().Invalidate(rc);
  ::UpdateWindow(m_host.Hwnd());
  // Exactly one paint call, with exactly the invalidated rectangle.
  ASSERT_EQ(root->painted.size(), 1u);
  EXPECT_EQ(Text(root->painted[0]), "30,20,50,40");
  PixelCanvas shot(120, 80);
  Capture(shot);
  EXPECT_EQ(shot.At(35, 25), 0xFF0000FFu);
  // One column left of the rectangle and at its exclusive right edge (x = 50), the old red stays.
  EXPECT_EQ(shot.At(29, 25), 0xFFFF0000u);
  EXPECT_EQ(shot.At(50, 39), 0xFFFF0000u);
}

// WM_PRINTCLIENT carries the target DC in wParam; the manager has to paint its whole tree into
// that DC, which the opposite corners check.
TEST_F(PaintTest, PrintClientPaintsTheTreeIntoTheGivenDc)
{
  auto* root = new ProbeControl;
  root->color = 0xFF336699u;
  m_host.Manager().AttachDialog(root);
  m_host.Paint();
  PixelCanvas canvas(120, 80);
  m_host.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
  EXPECT_EQ(canvas.At(0, 0), 0xFF336699u);
  EXPECT_EQ(canvas.At(119, 79), 0xFF336699u);
}

// In a layered window, pixels drawn with alpha 0 must come out opaque, untouched pixels
// transparent, and pixels drawn with real alpha keep it.
TEST_F(PaintTest, LayeredWindowKeepsTransparentPixelsAndMakesAlphaLessContentOpaque)
{
  auto* root = new CContainerUI;
  auto* alphaLess = new AlphaLessControl;
  auto* translucent = new CControlUI;
  alphaLess->SetFloat(true);
  translucent->SetFloat(true);
  // Alpha 0x80 over red; premultiplied, that is alpha 0x80 with red about 0x80, as the checks
  // below expect.
  translucent->SetBkColor(0x80FF0000u);
  root->Add(alphaLess);
  root->Add(translucent);
  m_host.Manager().AttachDialog(root);
  m_host.Manager().SetLayered(true);
  // The float positions are set only after this first paint has laid the tree out.
  m_host.Paint();  // the first layout
  // Alpha-less content at 0..20 and translucent content at 40..60, with nothing drawn at 90,50.
  alphaLess->SetPos(RECT{0, 0, 20, 20}, false);
  translucent->SetPos(RECT{40, 0, 60, 20}, false);
  m_host.Paint();

  EXPECT_NE(::GetWindowLongW(m_host.Hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  PixelCanvas shot(120, 80);
  Capture(shot);
  EXPECT_EQ(shot.At(10, 10), 0xFF0000FFu) << "drawn without alpha: made opaque";
  EXPECT_EQ(shot.At(90, 50), 0u) << "nothing drawn: transparent";
  EXPECT_EQ(AlphaOf(shot.At(50, 10)), 0x80) << "drawn with alpha: kept";
  EXPECT_NEAR(RedOf(shot.At(50, 10)), 0x80, 1);

  // Painting again over the same pixels starts from transparent, not from the last picture.
  m_host.Paint();
  Capture(shot);
  EXPECT_EQ(AlphaOf(shot.At(50, 10)), 0x80);
}

// The layered image's alpha cuts the window: alpha 0 gives transparent pixels even over the opaque
// green background, alpha 0x80 gives half-transparent green, and opaque leaves the green as
// painted.
TEST_F(PaintTest, LayeredImageCutsThePictureToItsAlpha)
{
  // A folder of its own, since PaintTest sets no resource path; the path is reset at the end by
  // hand.
  TestFolder folder;
  CPaintManagerUI::SetResourcePath(folder.Windows());
  // Left half transparent, a translucent column, the rest opaque.
  std::vector<uint32_t> shape;
  // Columns 0 to 59 have alpha 0, 60 to 69 alpha 0x80 and 70 to 119 are opaque, on every row.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) shape.push_back(x < 60 ? 0x00000000u : (x < 70 ? 0x80000000u : 0xFF000000u));
  folder.Write("shape.png", EncodePng(shape, 120, 80));

  auto* root = new CControlUI;
  root->SetBkColor(0xFF00FF00u);
  m_host.Manager().AttachDialog(root);
  m_host.Manager().SetLayered(true);
  m_host.Manager().SetLayeredImage(L"shape.png");
  // Painted twice, as in the other layered tests, so the capture shows a paint that went all the
  // way through.
  m_host.Paint();
  m_host.Paint();

  PixelCanvas shot(120, 80);
  Capture(shot);
  EXPECT_EQ(shot.At(10, 40), 0u) << "transparent where the shape is, even under a painted control";
  // Opaque green scaled by the shape's alpha 0x80 and premultiplied gives 0x80008000.
  EXPECT_EQ(shot.At(65, 40), 0x80008000u);
  EXPECT_EQ(shot.At(100, 40), 0xFF00FF00u);
  CPaintManagerUI::SetResourcePath(L"");
}
