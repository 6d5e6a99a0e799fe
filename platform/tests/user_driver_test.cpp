// The display-driver seam, seen from a driver: this program installs a recording driver before
// anything else touches the window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/driver/display_driver.h"
#include "platform/gdi/gdi_object.h"
#include "platform/tests/user_test_util.h"

using namespace testutil;

namespace {

// One driver callback: its label and the window it concerned; a cursor event stores the cursor
// handle cast to HWND.
struct Event {
  std::string what;
  HWND hwnd;
};

// A function-local static, so the log already exists when the first driver callback runs, however
// static initialization is ordered.
std::vector<Event>& Events()
{
  static std::vector<Event> events;
  return events;
}

// Reports an 800x600 screen whose work area is 40 pixels shorter, and turns every window
// notification into an Event instead of drawing anything.
class RecordingDriver : public w32::DisplayDriver {
public:
  const char* Name() const override { return "recording"; }
  RECT ScreenRect() const override { return RECT{0, 0, 800, 600}; }
  RECT WorkArea() const override { return RECT{0, 0, 800, 560}; }
  void WindowCreated(HWND h) override { Events().push_back({"created", h}); }
  void WindowDestroyed(HWND h) override { Events().push_back({"destroyed", h}); }
  void WindowShown(HWND h, bool visible) override { Events().push_back({visible ? "shown" : "hidden", h}); }
  void WindowMoved(HWND h, const RECT&) override { Events().push_back({"moved", h}); }
  void WindowPixelsChanged(HWND h) override { Events().push_back({"pixels", h}); }
  void WindowShapeChanged(HWND h) override { Events().push_back({"shape", h}); }
  void WindowTextChanged(HWND h) override { Events().push_back({"text", h}); }
  void WindowIconChanged(HWND h) override { Events().push_back({"icon", h}); }
  void ActiveWindowChanged(HWND h) override { Events().push_back({"active", h}); }
  void CursorChanged(HCURSOR c) override { Events().push_back({"cursor", reinterpret_cast<HWND>(c)}); }
};

// Runs during static initialization, before main and before anything reaches the window manager;
// the factory is registered, then W32_DISPLAY is set to its name, and the final 1 makes setenv
// overwrite any existing value.
const bool g_installed = [] {
  w32::RegisterDriverFactory("recording", [] { return std::unique_ptr<w32::DisplayDriver>(new RecordingDriver); });
  setenv("W32_DISPLAY", "recording", 1);
  return true;
}();

// Linear scan of the whole log for a label and handle pair; order and repeats are ignored.
bool Saw(const std::string& what, HWND hwnd)
{
  for (const Event& e : Events())
    if (e.what == what && e.hwnd == hwnd)
      return true;
  return false;
}

TEST(DisplayDriver, TopLevelWindowsAreMirroredThroughTheDriver)
{
  ASSERT_TRUE(g_installed);
  EXPECT_STREQ(w32::Driver().Name(), "recording");
  // 800 and 560 come straight from ScreenRect and WorkArea.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work.bottom, 560);

  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, {10, 10, 60, 40});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, hwnd);
  EXPECT_TRUE(Saw("created", hwnd));
  // Only the top-level window is created in the driver.
  EXPECT_FALSE(Saw("created", child)) << "child windows stay inside the layer";
  EXPECT_TRUE(Saw("shown", hwnd));
  EXPECT_TRUE(Saw("active", hwnd));

  // Painting reaches the driver once the loop runs out of work; so do moves, text, icon, shape.
  Events().clear();
  Pump();
  MSG msg;
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  HDC dc = GetDC(child);
  RECT r{0, 0, 5, 5};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, dc);
  // A 1 ms wait lets the loop go idle, so the pending repaint of the child is delivered, and it is
  // reported under hwnd.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  EXPECT_TRUE(Saw("pixels", hwnd)) << "a child's drawing is reported for its top-level window";

  // The new size is 50 by 30; the image width checked below follows from it.
  MoveWindow(hwnd, 20, 20, 50, 30, TRUE);
  SetWindowTextW(hwnd, L"title");
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0);
  // The region covers (0,0)-(10,10), so (5,5) lies in the shape and (15,5) does not.
  SetWindowRgn(hwnd, CreateRectRgn(0, 0, 10, 10), FALSE);
  for (const char* what : {"moved", "text", "icon", "shape"})
    EXPECT_TRUE(Saw(what, hwnd)) << what;

  // The image carries the pixel buffer and a shape region; the caller deletes the shape.
  w32::WindowImage image{};
  ASSERT_TRUE(w32::GetWindowImage(hwnd, &image));
  EXPECT_EQ(image.pixels->width, 50);
  // The child's black fill at client (0,0) shows in the top-level image's first pixel.
  EXPECT_EQ(image.pixels->Row(0)[0], 0xFF000000u);
  ASSERT_NE(image.shape, nullptr);
  EXPECT_TRUE(PtInRegion(image.shape, 5, 5));
  EXPECT_FALSE(PtInRegion(image.shape, 15, 5));
  DeleteObject(image.shape);
  EXPECT_FALSE(w32::GetWindowImage(child, &image));

  // A cursor set by a window's own WM_SETCURSOR handling reaches the driver.
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  // A handler returns true to mark the message handled, with *r as the reply.
  Handlers()[hwnd] = [hand](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_SETCURSOR)
      return false;
    SetCursor(hand);
    *r = TRUE;
    return true;
  };
  // Both points lie inside the moved window, which now spans 20..70 by 20..50.
  MoveTo(25, 25);
  MoveTo(26, 25);
  Pump();
  EXPECT_TRUE(Saw("cursor", reinterpret_cast<HWND>(hand)));

  DestroyWindow(hwnd);
  // Destroying a shown window reports it hidden as well as destroyed.
  EXPECT_TRUE(Saw("hidden", hwnd));
  EXPECT_TRUE(Saw("destroyed", hwnd));
}

}  // namespace
