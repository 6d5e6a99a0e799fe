#pragma once
// The seam between the window manager and what shows windows on a screen. The window manager keeps
// all window state itself (tree, z-order, focus, backing pixels) and tells the driver about changes;
// a driver only mirrors them (the x11 driver onto real X windows) and feeds input back through
// SendInput-style injection. Everything driver-specific stays behind this class.
//
// Drivers feed input back as injected input through w32::SendDisplayInput (input.h): pointer
// motion, buttons, wheel and keys (KEYEVENTF_UNICODE for composed text). A window moved or resized by the window
// system is updated with SetWindowPos, which reports back through WindowMoved: a driver ignores
// that echo.
//
// Choosing a driver: W32_DISPLAY=headless|x11; without it, x11 when DISPLAY is set, headless
// otherwise. W32_SCREEN=<width>x<height> sets the headless screen
// (default 1920x1080).
#include <memory>

#include "platform/base/types.h"

namespace w32 {

class DisplayDriver {
public:
  virtual ~DisplayDriver() = default;

  virtual const char* Name() const = 0;
  // The one monitor's rectangle and work area in screen coordinates.
  virtual RECT ScreenRect() const = 0;
  virtual RECT WorkArea() const = 0;

  // Top-level windows only; child windows live inside the layer.
  virtual void WindowCreated(HWND) {}
  virtual void WindowDestroyed(HWND) {}
  virtual void WindowShown(HWND, bool /*visible*/) {}
  virtual void WindowMoved(HWND, const RECT& /*screenRect*/) {}
  virtual void WindowRestacked(HWND) {}
  virtual void WindowTextChanged(HWND) {}
  virtual void WindowIconChanged(HWND) {}
  virtual void WindowShapeChanged(HWND) {}
  virtual void WindowLayeredChanged(HWND) {}
  // The style, extended style or owner of a window changed (decorations, taskbar entry, type).
  virtual void WindowStyleChanged(HWND) {}
  // The window's backing pixels changed; a real display copies them out.
  virtual void WindowPixelsChanged(HWND) {}
  virtual void ActiveWindowChanged(HWND) {}
  virtual void CursorChanged(HCURSOR) {}
  // The program moved the pointer (SetCursorPos, SendInput): a real display moves its pointer too.
  virtual void MovePointer(POINT /*screenPoint*/) {}
  // Asked to let the window system move or size a window after a press on its caption or border
  // (hit-test code). False: the layer tracks the move itself.
  virtual bool BeginMoveSize(HWND, int /*hitTest*/, POINT /*screenPoint*/) { return false; }
  // An open popup menu takes all pointer and keyboard input of the display, so that a click
  // anywhere reaches the layer and can close it; null gives the input back.
  virtual void GrabInput(HWND /*popup*/) {}

  // Whether the per-pixel alpha of layered windows is blended with what lies below them now (a
  // compositor runs). Without it only their mostly opaque pixels can be shown.
  virtual bool ComposesAlpha() { return true; }

  // A descriptor the message loop polls next to its own wake-up descriptor, or -1; when it becomes
  // readable the loop calls ProcessEvents on the polling thread.
  virtual int EventDescriptor() const { return -1; }
  virtual void ProcessEvents() {}
};

// What a driver reads of a top-level window: its pixels (32-bit premultiplied BGRA, top-down, the
// window's full size), its rectangle, its shape (null: rectangular) and its constant alpha.
struct PixelBuffer;
struct WindowImage {
  std::shared_ptr<PixelBuffer> pixels;
  RECT screenRect;
  HRGN shape;  // a copy the caller deletes, or null
  BYTE alpha;
  bool layered;
};
bool GetWindowImage(HWND hwnd, WindowImage* image);

// The process's driver, created on first use.
DisplayDriver& Driver();
// True when the process's windows can be seen and used: a real display, or the headless driver
// asked for by name (W32_DISPLAY=headless, as tests do). False when no display was named or none
// could be reached and the headless driver stands in. Chooses the driver when none is chosen yet.
bool DisplayIsInteractive();

// One factory per driver. The x11 factory gives null (and says so on standard error) when no
// display can be reached; the headless driver is then used.
std::unique_ptr<DisplayDriver> CreateHeadlessDriver();
std::unique_ptr<DisplayDriver> CreateX11Driver();
// Registers another driver's factory (the x11 driver does this from its own source file).
using DriverFactory = std::unique_ptr<DisplayDriver> (*)();
bool RegisterDriverFactory(const char* name, DriverFactory factory);

}  // namespace w32
