// The window shadow on the headless display: its settings, its computed picture (golden image and
// pixels), and the shadow window following its parent through the parent's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <vector>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/core/ShadowUI.h"

using namespace SkinUI;

namespace {

// The installer's settings: size 5, sharpness 150 (refused, so 5 stays), darkness 122, colour 0xcccccc.
void ApplyInstallerSettings(CShadowUI& shadow)
{
  shadow.ShowShadow(true);
  EXPECT_TRUE(shadow.SetSize(5));
  EXPECT_FALSE(shadow.SetSharpness(150));
  EXPECT_TRUE(shadow.SetDarkness(122));
  EXPECT_TRUE(shadow.SetColor(0xCCCCCC));
}

DWORD Premultiplied(DWORD rgb, int alpha)
{
  return (static_cast<DWORD>(alpha) << 24) | ((((rgb >> 16) & 0xFF) * alpha / 255) << 16) |
         ((((rgb >> 8) & 0xFF) * alpha / 255) << 8) | ((rgb & 0xFF) * alpha / 255);
}

// A window of a plain class of its own (the platform has no system classes such as "STATIC").
HWND PlainWindow(DWORD style, int width, int height)
{
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"ShadowTestPlain";
    ::RegisterClassExW(&wc);
    registered = true;
  }
  return ::CreateWindowExW(0, L"ShadowTestPlain", L"", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

// A rendered picture, read back as premultiplied 0xAARRGGBB pixels.
struct Picture {
  Picture(CShadowUI& shadow, HWND parent, RECT rc) : width(rc.right - rc.left), height(rc.bottom - rc.top)
  {
    BYTE* bits = nullptr;
    bitmap = shadow.RenderShadow(parent, rc, &bits);
    if (bitmap != nullptr) {
      width += 2 * shadow.GetSize();
      height += 2 * shadow.GetSize();
      // The picture is a bottom-up bitmap; it is kept here top row first.
      const CDibRows rows(bits, width, height);
      for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), rows.Row(y), rows.Row(y) + width);
    }
  }
  ~Picture()
  {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
  }
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }

  HBITMAP bitmap = nullptr;
  int width;
  int height;
  std::vector<DWORD> pixels;
};

}  // namespace

TEST(ShadowSettings, OutOfRangeValuesAreRefusedAndTheOldValueStays)
{
  CShadowUI shadow;
  EXPECT_EQ(shadow.GetSharpness(), 5u);
  EXPECT_EQ(shadow.GetDarkness(), 150u);
  struct {
    bool (*set)(CShadowUI&, int);
    int value;
    bool accepted;
  } cases[] = {
      {[](CShadowUI& s, int v) { return s.SetSize(v); }, 35, true},
      {[](CShadowUI& s, int v) { return s.SetSize(v); }, 36, false},
      {[](CShadowUI& s, int v) { return s.SetSize(v); }, -35, true},
      {[](CShadowUI& s, int v) { return s.SetSize(v); }, -36, false},
      {[](CShadowUI& s, int v) { return s.SetSharpness(static_cast<unsigned>(v)); }, 35, true},
      {[](CShadowUI& s, int v) { return s.SetSharpness(static_cast<unsigned>(v)); }, 150, false},
      {[](CShadowUI& s, int v) { return s.SetDarkness(static_cast<unsigned>(v)); }, 255, true},
      {[](CShadowUI& s, int v) { return s.SetDarkness(static_cast<unsigned>(v)); }, 256, false},
      {[](CShadowUI& s, int v) { return s.SetPosition(v, -v); }, 35, true},
      {[](CShadowUI& s, int v) { return s.SetPosition(v, 0); }, 36, false},
      {[](CShadowUI& s, int v) { return s.SetPosition(0, v); }, -36, false},
      {[](CShadowUI& s, int v) { return s.SetShadowCorner(RECT{v, 0, 0, 0}); }, -1, false},
      {[](CShadowUI& s, int v) { return s.SetShadowCorner(RECT{v, v, v, v}); }, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    const int size = shadow.GetSize();
    const unsigned sharpness = shadow.GetSharpness();
    const unsigned darkness = shadow.GetDarkness();
    const POINT position = shadow.GetPosition();
    EXPECT_EQ(c.set(shadow, c.value), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(shadow.GetSize(), size);
      EXPECT_EQ(shadow.GetSharpness(), sharpness);
      EXPECT_EQ(shadow.GetDarkness(), darkness);
      EXPECT_EQ(shadow.GetPosition().x, position.x);
      EXPECT_EQ(shadow.GetPosition().y, position.y);
    }
  }
  EXPECT_FALSE(shadow.SetImage(nullptr));

  CShadowUI installer;
  ApplyInstallerSettings(installer);
  EXPECT_EQ(installer.GetSharpness(), 5u);
  CShadowUI copy;
  EXPECT_TRUE(installer.CopyShadow(&copy));
  EXPECT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(copy.GetDarkness(), 122u);
  EXPECT_EQ(copy.GetColor(), 0xCCCCCCu);
  EXPECT_TRUE(copy.IsShowShadow());
}

TEST(ShadowPicture, TheInstallersComputedShadowOfA400By195Window)
{
  CShadowUI shadow;
  ApplyInstallerSettings(shadow);
  Picture picture(shadow, nullptr, RECT{100, 100, 500, 295});
  ASSERT_NE(picture.bitmap, nullptr);
  ASSERT_EQ(picture.width, 410);
  ASSERT_EQ(picture.height, 205);
  EXPECT_EQ(CompareWithGolden(reinterpret_cast<const BYTE*>(picture.pixels.data()), 410, 205, "shadow_installer"), "");

  // Nothing under the window; a soft band of 5 pixels around it, darkest next to the window:
  // alpha = (1 - d / 6) x 122 at distance d, with the colour premultiplied.
  for (int y : {5, 100, 199})
    for (int x : {5, 200, 404}) EXPECT_EQ(picture.At(x, y), 0u) << x << "," << y;
  const int band[] = {101, 81, 61, 40, 20};
  for (int d = 1; d <= 5; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(picture.At(5 - d, 100), Premultiplied(0xCCCCCC, band[d - 1]));   // left
    EXPECT_EQ(picture.At(404 + d, 100), Premultiplied(0xCCCCCC, band[d - 1])); // right
    EXPECT_EQ(picture.At(200, 5 - d), Premultiplied(0xCCCCCC, band[d - 1]));   // top
    EXPECT_EQ(picture.At(200, 199 + d), Premultiplied(0xCCCCCC, band[d - 1])); // bottom
  }
  // Round corners: the corner pixel of the picture lies past the kernel's radius.
  EXPECT_EQ(picture.At(0, 0), 0u);
  EXPECT_EQ(picture.Alpha(2, 2), static_cast<int>((1.0 - std::sqrt(18.0) / 6) * 122));
}

TEST(ShadowPicture, OffsetsSizesAndSharpnessShapeThePicture)
{
  CShadowUI shadow;
  ApplyInstallerSettings(shadow);
  // The shadow moves by the offsets; the window's own area (seen from the shadow) stays clear.
  ASSERT_TRUE(shadow.SetPosition(3, 3));
  {
    Picture picture(shadow, nullptr, RECT{0, 0, 100, 60});
    ASSERT_NE(picture.bitmap, nullptr);
    EXPECT_EQ(picture.At(2, 2), 0u);     // under the window
    EXPECT_EQ(picture.At(101, 61), 0u);  // under the window
    EXPECT_EQ(picture.Alpha(103, 63), 122) << "the part of the silhouette beside the window is filled";
  }
  ASSERT_TRUE(shadow.SetPosition(0, 0));

  // A larger size than sharpness gives a solid centre: full darkness a few pixels out.
  ASSERT_TRUE(shadow.SetSize(12));
  ASSERT_TRUE(shadow.SetSharpness(4));
  {
    Picture picture(shadow, nullptr, RECT{0, 0, 100, 60});
    ASSERT_NE(picture.bitmap, nullptr);
    EXPECT_EQ(picture.Alpha(12 - 5, 30), 122);
    EXPECT_LT(picture.Alpha(12 - 11, 30), 122);
    EXPECT_GT(picture.Alpha(12 - 11, 30), 0);
  }

  // Size 0 draws nothing, whatever the sharpness; a negative size stays inside the window.
  ASSERT_TRUE(shadow.SetSize(0));
  ASSERT_TRUE(shadow.SetSharpness(20));
  EXPECT_EQ(Picture(shadow, nullptr, RECT{0, 0, 100, 60}).bitmap, nullptr);
  ASSERT_TRUE(shadow.SetSize(-3));
  {
    Picture picture(shadow, nullptr, RECT{0, 0, 100, 60});
    ASSERT_NE(picture.bitmap, nullptr);
    EXPECT_EQ(picture.width, 94);
    EXPECT_EQ(picture.height, 54);
  }
  // A window smaller than a negative shadow gives no picture.
  EXPECT_EQ(Picture(shadow, nullptr, RECT{0, 0, 4, 4}).bitmap, nullptr);
}

TEST(ShadowPicture, TheOutlineFollowsTheWindowRegion)
{
  HWND window = PlainWindow(WS_POPUP, 100, 60);
  ASSERT_NE(window, nullptr);
  CShadowUI shadow;
  ApplyInstallerSettings(shadow);
  Picture square(shadow, window, RECT{0, 0, 100, 60});
  ::SetWindowRgn(window, ::CreateRoundRectRgn(0, 0, 101, 61, 20, 20), FALSE);
  Picture round(shadow, window, RECT{0, 0, 100, 60});
  ASSERT_NE(round.bitmap, nullptr);
  // Beside a straight edge both are the same; at a corner the rounded outline's shadow is fainter.
  EXPECT_EQ(round.At(2, 30), square.At(2, 30));
  EXPECT_LT(round.Alpha(4, 4), square.Alpha(4, 4));
  // The outline stands upright: a region of the window's top half casts its shadow beside the top
  // half only.
  ::SetWindowRgn(window, ::CreateRectRgn(0, 0, 100, 30), FALSE);
  Picture top(shadow, window, RECT{0, 0, 100, 60});
  ASSERT_NE(top.bitmap, nullptr);
  EXPECT_EQ(top.At(2, 20), square.At(2, 20));
  EXPECT_NE(square.At(2, 50), 0u);
  EXPECT_EQ(top.At(2, 50), 0u);
  ::DestroyWindow(window);
}

TEST(ShadowPicture, ImageModeWithoutAnImageDrawsNothing)
{
  CShadowUI shadow;
  shadow.ShowShadow(true);
  ASSERT_TRUE(shadow.SetSize(5));
  ASSERT_TRUE(shadow.SetImage(L""));
  EXPECT_EQ(Picture(shadow, nullptr, RECT{0, 0, 100, 60}).bitmap, nullptr);
  ASSERT_TRUE(shadow.SetImage(L"file='no-such-shadow.png'"));
  EXPECT_EQ(Picture(shadow, nullptr, RECT{0, 0, 100, 60}).bitmap, nullptr);
}

namespace {

// A window that records the clicks it gets, for click-through tests.
class ClickTarget {
public:
  explicit ClickTarget(RECT rc)
  {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc = {};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = &ClickTarget::Proc;
      wc.lpszClassName = L"ShadowTestClickTarget";
      ::RegisterClassExW(&wc);
      registered = true;
    }
    hwnd = ::CreateWindowExW(0, L"ShadowTestClickTarget", L"", WS_POPUP | WS_VISIBLE, rc.left, rc.top,
                             rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
  }
  ~ClickTarget() { ::DestroyWindow(hwnd); }
  static std::vector<HWND>& Clicks()
  {
    static std::vector<HWND> clicks;
    return clicks;
  }
  HWND hwnd;

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    if (msg == WM_LBUTTONDOWN) Clicks().push_back(hwnd);
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
};

// A shadowed host window of the installer's exit box size, at 100,100.
class ShadowWindowTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ::SetWindowPos(host.Hwnd(), nullptr, 100, 100, 400, 195, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyInstallerSettings(Shadow());
  }
  CShadowUI& Shadow() { return *host.Manager().GetShadow(); }
  void Attach()
  {
    host.Manager().AttachDialog(new CVerticalLayoutUI);
    host.Paint();
  }
  RECT ShadowRect()
  {
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(Shadow().GetHWND(), &rc);
    return rc;
  }
  RECT HostRect()
  {
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(host.Hwnd(), &rc);
    return rc;
  }
  // The shadow covers the host and 5 pixels around it.
  void ExpectAroundHost()
  {
    const RECT expected = HostRect();
    const RECT actual = ShadowRect();
    EXPECT_EQ(actual.left, expected.left - 5);
    EXPECT_EQ(actual.top, expected.top - 5);
    EXPECT_EQ(actual.right, expected.right + 5);
    EXPECT_EQ(actual.bottom, expected.bottom + 5);
  }
  bool ShadowVisible() { return ::IsWindowVisible(Shadow().GetHWND()) != FALSE; }

  HostWindow host{400, 195};
};

int CountShadowWindows(HWND owner)
{
  struct Count {
    HWND owner;
    int count;
  } count = {owner, 0};
  ::EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* c = reinterpret_cast<Count*>(data);
        wchar_t name[64] = {};
        ::GetClassNameW(hwnd, name, 64);
        if (wcscmp(name, L"QuillShadowWnd") == 0 && ::GetWindow(hwnd, GW_OWNER) == c->owner) ++c->count;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.count;
}

}  // namespace

TEST_F(ShadowWindowTest, AttachingCreatesAClickThroughLayeredWindowOwnedByTheParent)
{
  Attach();
  HWND shadow = Shadow().GetHWND();
  ASSERT_NE(shadow, nullptr);
  wchar_t name[64] = {};
  ::GetClassNameW(shadow, name, 64);
  EXPECT_STREQ(name, L"QuillShadowWnd");
  const LONG exStyle = ::GetWindowLongW(shadow, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_LAYERED);
  EXPECT_TRUE(exStyle & WS_EX_TRANSPARENT);
  EXPECT_EQ(::GetWindow(shadow, GW_OWNER), host.Hwnd());
  EXPECT_TRUE(ShadowVisible());
  ExpectAroundHost();
  // The first paint gave the shadow its picture.
  PixelCanvas canvas(410, 205);
  ASSERT_TRUE(::PrintWindow(shadow, canvas.Dc(), 0));
  EXPECT_EQ(AlphaOf(canvas.At(4, 100)), 101);
  EXPECT_EQ(canvas.At(200, 100), 0u);
  // A second dialog on the same window keeps the one shadow and the one subclassing.
  Attach();
  EXPECT_EQ(CountShadowWindows(host.Hwnd()), 1);
  ::SetWindowPos(host.Hwnd(), nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectAroundHost();
}

TEST_F(ShadowWindowTest, ShowingAfterTheDialogWasAttachedWaitsForTheNextAttach)
{
  Shadow().ShowShadow(false);
  Attach();
  EXPECT_EQ(Shadow().GetHWND(), nullptr);
  Shadow().ShowShadow(true);
  host.Paint();
  EXPECT_EQ(Shadow().GetHWND(), nullptr);
  Attach();
  EXPECT_NE(Shadow().GetHWND(), nullptr);
}

TEST_F(ShadowWindowTest, TheShadowFollowsMovesMinimiseMaximiseAndRestore)
{
  Attach();
  struct Step {
    const char* what;
    int show;  // ShowWindow command, or -1 to move
    bool visible;
  } steps[] = {
      {"move", -1, true},
      {"minimise", SW_MINIMIZE, false},
      {"restore", SW_RESTORE, true},
      {"maximise", SW_MAXIMIZE, false},
      {"restore again", SW_RESTORE, true},
      {"hide", SW_HIDE, false},
      {"show", SW_SHOW, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.show < 0) ::SetWindowPos(host.Hwnd(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    else ::ShowWindow(host.Hwnd(), step.show);
    host.Paint();
    EXPECT_EQ(ShadowVisible(), step.visible);
    if (step.visible) ExpectAroundHost();
  }
}

TEST_F(ShadowWindowTest, GrowingRedrawsAtTheNextPaintAndShrinkingAtOnce)
{
  Attach();
  ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, 450, 220, SWP_NOMOVE | SWP_NOZORDER);
  RECT rc = ShadowRect();
  EXPECT_EQ(rc.right - rc.left, 410) << "growing waits for the parent's paint";
  host.Paint();
  ExpectAroundHost();
  ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
  ExpectAroundHost();
}

TEST_F(ShadowWindowTest, AClickOnTheShadowReachesTheWindowBelow)
{
  ClickTarget below(RECT{50, 50, 600, 400});
  ::SetWindowPos(host.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Attach();
  ClickTarget::Clicks().clear();
  // In the shadow's band left of the host, and in the host itself (the shadow lies in front of it).
  EXPECT_EQ(::WindowFromPoint(POINT{97, 200}), below.hwnd);
  EXPECT_EQ(::WindowFromPoint(POINT{300, 200}), host.Hwnd());
  ::SetCursorPos(97, 200);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, clicks, sizeof(INPUT));
  HostWindow::Pump();
  ASSERT_EQ(ClickTarget::Clicks().size(), 1u);
  EXPECT_EQ(ClickTarget::Clicks()[0], below.hwnd);
}

TEST_F(ShadowWindowTest, ADisabledShadowHidesAndComesBackInPlace)
{
  Attach();
  Shadow().DisableShadow(true);
  EXPECT_TRUE(Shadow().IsDisableShadow());
  EXPECT_FALSE(ShadowVisible());
  // Moves of the parent go by unseen, and do not show the shadow.
  ::SetWindowPos(host.Hwnd(), nullptr, 250, 180, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(ShadowVisible());
  Shadow().DisableShadow(false);
  EXPECT_TRUE(ShadowVisible());
  ExpectAroundHost();
  // Re-enabled while the parent is hidden: the shadow stays hidden.
  Shadow().DisableShadow(true);
  ::ShowWindow(host.Hwnd(), SW_HIDE);
  Shadow().DisableShadow(false);
  EXPECT_FALSE(ShadowVisible());
}

TEST_F(ShadowWindowTest, ChangingASettingRedrawsAVisibleShadow)
{
  Attach();
  ASSERT_TRUE(Shadow().SetSize(10));
  RECT rc = ShadowRect();
  EXPECT_EQ(rc.right - rc.left, 420);
  PixelCanvas canvas(420, 215);
  ASSERT_TRUE(::PrintWindow(Shadow().GetHWND(), canvas.Dc(), 0));
  EXPECT_GT(AlphaOf(canvas.At(8, 100)), 0);
}

TEST_F(ShadowWindowTest, NothingToDrawHidesTheOldPictureUntilThereIsOneAgain)
{
  Attach();
  ASSERT_TRUE(ShadowVisible());
  ASSERT_TRUE(Shadow().SetSize(0));
  EXPECT_FALSE(ShadowVisible()) << "size 0";
  // Moved and grown meanwhile, the shadow comes back around the window with its new picture.
  ::SetWindowPos(host.Hwnd(), nullptr, 150, 120, 420, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(Shadow().SetSize(5));
  EXPECT_TRUE(ShadowVisible());
  ExpectAroundHost();
  ASSERT_TRUE(Shadow().SetImage(L"no-such-shadow.png"));
  EXPECT_FALSE(ShadowVisible()) << "an image that cannot be loaded";
}

TEST(ShadowLifetime, DestroyingTheParentDestroysTheShadowAndAParentMayOutliveItsShadow)
{
  auto* host = new HostWindow(200, 100);
  ApplyInstallerSettings(*host->Manager().GetShadow());
  host->Manager().AttachDialog(new CVerticalLayoutUI);
  host->Paint();
  HWND shadow = host->Manager().GetShadow()->GetHWND();
  ASSERT_TRUE(::IsWindow(shadow));
  delete host;
  EXPECT_FALSE(::IsWindow(shadow));

  // A parent whose manager (and so its shadow object) is gone keeps its own procedure.
  HWND window = PlainWindow(WS_POPUP | WS_VISIBLE, 100, 60);
  auto* manager = new CPaintManagerUI;
  manager->Init(window);
  ApplyInstallerSettings(*manager->GetShadow());
  manager->AttachDialog(new CVerticalLayoutUI);
  delete manager;
  ::SetWindowPos(window, nullptr, 10, 10, 120, 80, SWP_NOZORDER);
  ::ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(::DestroyWindow(window));
}

TEST_F(ShadowWindowTest, ThePictureIsMadeAgainWhenTheOutlineChangesAtTheSameSize)
{
  Attach();
  PixelCanvas before(410, 205);
  ASSERT_TRUE(::PrintWindow(Shadow().GetHWND(), before.Dc(), 0));
  // Round corners, the size unchanged: the shadow's corner follows.
  ::SetWindowRgn(host.Hwnd(), ::CreateRoundRectRgn(0, 0, 401, 196, 40, 40), TRUE);
  Shadow().Update(host.Hwnd());
  PixelCanvas after(410, 205);
  ASSERT_TRUE(::PrintWindow(Shadow().GetHWND(), after.Dc(), 0));
  EXPECT_GT(AlphaOf(before.At(3, 3)), 0);
  EXPECT_EQ(AlphaOf(after.At(3, 3)), 0);
  EXPECT_EQ(AlphaOf(after.At(4, 100)), AlphaOf(before.At(4, 100)));
}
