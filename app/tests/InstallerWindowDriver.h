#pragma once
// Drives the real installer in a real window under the test program's private Xvfb: starts
// velmora-setup with the test's environment, finds its windows on the screen, clicks its controls
// where the skin's layout puts them, presses keys and waits for it to end.
#include <map>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace VelmoraTest {

// Where every named control of a skin lies inside its window, at the installer's scale.
struct SkinLayout {
  std::map<std::wstring, RECT> rects;
  SIZE window = {0, 0};
};

// Lays a skin of the embedded archive out as the installer shows it: MainFrame.xml at 115 % (dpi 110)
// with `visiblePage` shown, or MsgWnd.xml at 100 %; texts of `langId`'s package.
SkinLayout LayOutSkin(const wchar_t* skinFile, LANGID langId, const wchar_t* visiblePage, int dpi);

class InstallerProcess {
public:
  // Starts velmora-setup with the current environment plus `environment` ("NAME=value"), which
  // replaces variables of the same name.
  explicit InstallerProcess(const std::vector<std::string>& environment = {});
  ~InstallerProcess();
  InstallerProcess(const InstallerProcess&) = delete;
  InstallerProcess& operator=(const InstallerProcess&) = delete;

  // Waits for a mapped window of the given size; false after `milliseconds`.
  bool WaitForWindow(SIZE size, int milliseconds, RECT* where = nullptr);
  // Clicks the middle of `rect` inside the window at `origin`.
  static void Click(POINT origin, const RECT& rect);
  static void Key(const char* keys);
  // Waits for the process to end: its exit code, or -1 after `milliseconds` (then it is killed).
  int WaitForExit(int milliseconds);
  bool Running();
  int Pid() const { return m_pid; }
  // Everything the installer wrote to its standard output so far.
  std::string Output();
  // Closes the reading end of the installer's standard output, as a pipe into a program that has
  // ended does (`velmora-setup | true`).
  void CloseOutput();

private:
  int m_pid = -1;
  int m_stdout = -1;
  std::string m_output;
  int m_exitCode = -2;
};

}  // namespace VelmoraTest
