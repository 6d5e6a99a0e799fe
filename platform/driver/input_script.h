#pragma once
// A user's input for headless runs, read from a file: what xdotool does for a real display. Once
// the program's first top-level window shows, the steps run one after another inside the program's
// own message loop (as thread timers of the window's thread), each against the foreground window:
//
//   wait MS          pause before the next step
//   move X Y         the pointer to (X, Y) of the window's client area
//   click X Y        move there, press and release the left button
//   key NAME         press and release a key: a letter or digit, Tab, Return, space, Escape,
//                    BackSpace, Delete, Home, End, Left, Right, Up, Down, F1-F12; with modifiers
//                    joined by '+' (alt+F4, shift+Tab, ctrl+a)
//   type TEXT        the rest of the line as characters
//   shot FILE        the window's pixels to a PNG file
//
// Blank lines and lines starting with '#' are skipped; a step that cannot be read is reported on
// standard error and skipped. W32_SCRIPT=<file> gives the headless driver its script.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace w32 {

class InputScript {
public:
  // Null when the file cannot be read.
  static std::unique_ptr<InputScript> Load(const std::string& path);

  // A top-level window was shown: the first one starts the script on its thread.
  void WindowShown(HWND hwnd);

private:
  struct Step {
    std::string verb;
    std::string argument;
    int line = 0;
  };

  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
  void RunNext();
  void Run(const Step& step);

  std::vector<Step> m_steps;
  size_t m_next = 0;
  bool m_started = false;
};

}  // namespace w32
