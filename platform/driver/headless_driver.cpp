// The headless driver: a virtual screen with no display at all. Windows, focus and pixels live in
// the window manager; this driver only reports the screen size and, for debugging, can write every
// repainted top-level window to a PNG file.
//
// W32_DUMP_PNG=<folder>: after each change of a top-level window's pixels reaches the message loop,
// the window is written to <folder>/window-<handle>.png (see w32::SaveWindowPng in user/paint.h).
// W32_SCRIPT=<file>: a user's input, played once the first window shows (see input_script.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/driver/display_driver.h"
#include "platform/driver/input_script.h"
#include "platform/user/paint.h"

namespace w32 {

namespace {

class HeadlessDriver : public DisplayDriver {
public:
  HeadlessDriver()
  {
    if (const char* size = std::getenv("W32_SCREEN")) {
      int w = 0, h = 0;
      if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        m_screen.right = w;
        m_screen.bottom = h;
      }
    }
    if (const char* folder = std::getenv("W32_DUMP_PNG"))
      m_dumpFolder = folder;
    if (const char* script = std::getenv("W32_SCRIPT"); script != nullptr && *script)
      m_script = InputScript::Load(script);
  }

  const char* Name() const override { return "headless"; }
  RECT ScreenRect() const override { return m_screen; }
  RECT WorkArea() const override { return m_screen; }

  void WindowShown(HWND hwnd, bool visible) override
  {
    if (visible && m_script)
      m_script->WindowShown(hwnd);
  }

  void WindowPixelsChanged(HWND hwnd) override
  {
    if (m_dumpFolder.empty())
      return;
    char name[64];
    std::snprintf(name, sizeof name, "/window-%p.png", static_cast<void*>(hwnd));
    SaveWindowPng(hwnd, (m_dumpFolder + name).c_str());
  }

private:
  RECT m_screen{0, 0, 1920, 1080};
  std::string m_dumpFolder;
  std::unique_ptr<InputScript> m_script;
};

}  // namespace

std::unique_ptr<DisplayDriver> CreateHeadlessDriver()
{
  return std::make_unique<HeadlessDriver>();
}

}  // namespace w32
