// The real installer under the desktops people run: no window manager, the common window managers
// and a compositor, each on a private Xvfb. On every one the window comes up undecorated and centred,
// stays put without spending CPU, follows a caption drag exactly, shows its confirmation box at its
// size over itself, lives only once in the taskbar, minimises and restores through the window manager,
// and ends with the X server.
//
// VELMORA_DESKTOP_SHOTS=<folder> keeps screenshots of the home page and of the confirmation box of each
// desktop there (docs/screenshots holds the ones the README shows).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "DesktopSession.h"
#include "InstallerTestEnvironment.h"
#include "InstallerWindowDriver.h"

using namespace VelmoraTest;

namespace {

const SIZE kMainWindow = {747, 478};  // 650 x 416 at 115 %
const SIZE kMessageBox = {400, 195};
const SIZE kShadow = {757, 488};      // the main window and 5 pixels around it

const Desktop kDesktops[] = {
    {"none", "", false},        {"fluxbox", "fluxbox", false}, {"openbox", "openbox", false},
    {"xfwm4", "xfwm4", false},  {"metacity", "metacity", false}, {"icewm", "icewm", false},
    {"picom", "openbox", true},
};

bool Installed(const std::string& program)
{
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// User and system CPU time of a process so far, in clock ticks.
long CpuTicks(int pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

POINT Centre(const RECT& r)
{
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string Describe(const RECT& r)
{
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

class DesktopTest : public InstallerTest, public ::testing::WithParamInterface<Desktop> {
protected:
  static void SetUpTestSuite()
  {
    // This program looks at the desktops from outside; its own windows (the skin layouts) stay in memory.
    setenv("W32_DISPLAY", "headless", 1);
  }

  std::unique_ptr<InstallerProcess> Launch(const DesktopSession& session)
  {
    return std::make_unique<InstallerProcess>(
        std::vector<std::string>{"DISPLAY=" + session.Display(), "W32_DISPLAY=x11", "W32_LANGID=0x0409"});
  }

  // Waits for the main window to be painted where the program put it: it shows at the top left of
  // the screen, unpainted, from its creation until the skin is built and the window centred.
  bool WaitForMainWindow(DesktopSession& session, ServerWindow* main)
  {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (!session.WaitForWindow(kMainWindow, 20000, main)) return false;
      if (session.PixelAt(POINT{main->rect.left + 20, main->rect.top + 60}) != 0)
        return session.WaitForWindow(kMainWindow, 2000, main);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Clicks a named control of a skin file inside the window at `origin`.
  void Click(DesktopSession& session, POINT origin, const wchar_t* skinFile, const wchar_t* page, int dpi,
             const wchar_t* control)
  {
    SkinLayout layout = LayOutSkin(skinFile, 0x0409, page, dpi);
    ASSERT_TRUE(layout.rects.count(control)) << "no control";
    const POINT at = Centre(layout.rects[control]);
    session.Run("xdotool mousemove " + std::to_string(origin.x + at.x) + " " + std::to_string(origin.y + at.y) +
                " click 1");
  }

  // Opens the confirmation box with the close button and waits for it.
  bool OpenBox(DesktopSession& session, const ServerWindow& main, ServerWindow* box)
  {
    Click(session, POINT{main.rect.left, main.rect.top}, L"MainFrame.xml", L"page_home", 110, L"btn_Close");
    return session.WaitForWindow(kMessageBox, 5000, box);
  }

  void Shot(DesktopSession& session, const char* what)
  {
    const char* folder = std::getenv("VELMORA_DESKTOP_SHOTS");
    if (folder == nullptr || *folder == 0) return;
    // The window has painted by the time it is found; a moment lets a compositor catch up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.Screenshot(std::string(folder) + "/desktop-" + GetParam().name + "-" + what + ".png");
  }

  // Nothing of the installer in the taskbar but its main window.
  void ExpectOnlyTheMainWindowInTheTaskbar(DesktopSession& session, const ServerWindow& main, const char* when)
  {
    if (!session.ManagerRuns()) return;
    std::vector<unsigned long> ours;
    for (unsigned long entry : session.TaskbarEntries()) {
      auto pid = session.Longs(entry, "_NET_WM_PID");
      if (!pid.empty() && static_cast<int>(pid[0]) == m_pid) ours.push_back(entry);
    }
    EXPECT_EQ(ours, std::vector<unsigned long>{main.id}) << when;
  }

  int m_pid = -1;
};

}  // namespace

TEST_P(DesktopTest, TheInstallerLooksAndBehavesAsItShould)
{
  const Desktop& desktop = GetParam();
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
  if (*desktop.manager != 0 && !Installed(desktop.manager)) GTEST_SKIP() << desktop.manager << " is not installed";
  if (desktop.compositor && !Installed("picom")) GTEST_SKIP() << "picom is not installed";
  DesktopSession session(desktop);
  ASSERT_TRUE(session.Ready()) << session.Problem();
  StartServices({});
  auto installer = Launch(session);
  m_pid = installer->Pid();

  // Undecorated, centred in the work area.
  ServerWindow main;
  ASSERT_TRUE(WaitForMainWindow(session, &main)) << "no main window";
  EXPECT_EQ(Describe(main.frame), Describe(main.rect)) << "no title bar or border around the skinned window";
  const RECT work = session.WorkArea();
  EXPECT_NEAR(main.rect.left, (work.left + work.right - kMainWindow.cx) / 2, 1) << Describe(work);
  EXPECT_NEAR(main.rect.top, (work.top + work.bottom - kMainWindow.cy) / 2, 1) << Describe(work);

  // It stays there, and neither the installer nor the server spends CPU on it.
  const long installerBefore = CpuTicks(installer->Pid()), serverBefore = CpuTicks(session.ServerPid());
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const long installerSpent = CpuTicks(installer->Pid()) - installerBefore;
  const long serverSpent = CpuTicks(session.ServerPid()) - serverBefore;
  const RECT placed = main.rect;
  ASSERT_TRUE(session.Refresh(&main));
  EXPECT_EQ(Describe(main.rect), Describe(placed)) << "the window moved by itself";
  EXPECT_LE(installerSpent, 5) << "clock ticks of the installer in a second of idling";
  EXPECT_LE(serverSpent, 5) << "clock ticks of the X server in a second of idling";

  // What the desktop reads: a normal window with an icon, its title in UTF-8.
  EXPECT_EQ(session.Atoms(main.id, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  EXPECT_GT(session.Longs(main.id, "_NET_WM_ICON").size(), 2u);
  std::string title;
  EXPECT_TRUE(session.Utf8Text(main.id, "_NET_WM_NAME", &title));
  EXPECT_EQ(title, "Velmora");
  ExpectOnlyTheMainWindowInTheTaskbar(session, main, "home page");
  // The shadow shows, with per-pixel alpha, only where a compositor can show it.
  ServerWindow shadow;
  const bool composited = session.CompositorRuns();
  if (composited) {
    ASSERT_TRUE(session.WaitForWindow(kShadow, 10000, &shadow, true, false));
    EXPECT_EQ(shadow.depth, 32);
  } else {
    EXPECT_FALSE(session.WaitForWindow(kShadow, 500, &shadow, true, false)) << "no shadow without a compositor";
  }
  Shot(session, "home");

  // A caption drag moves it by exactly the pointer's travel.
  const POINT grab = {main.rect.left + 100, main.rect.top + 10};
  std::string drag = "xdotool mousemove " + std::to_string(grab.x) + " " + std::to_string(grab.y) + " mousedown 1";
  for (int step = 1; step <= 5; ++step)
    drag += " sleep 0.05 mousemove " + std::to_string(grab.x + step * 20) + " " + std::to_string(grab.y + step * 12);
  ASSERT_TRUE(session.Run(drag + " sleep 0.1 mouseup 1"));
  const RECT dragged = {placed.left + 100, placed.top + 60, placed.right + 100, placed.bottom + 60};
  for (int wait = 0; wait < 30 && Describe(main.rect) != Describe(dragged); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(session.Refresh(&main));
  }
  EXPECT_EQ(Describe(main.rect), Describe(dragged));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(session.Refresh(&main));
  EXPECT_EQ(Describe(main.rect), Describe(dragged)) << "and stays there";

  // The close button's box: its own size, centred over the window and in front of it, a dialog of
  // the window, not in the taskbar. "NO" leaves the installer running.
  ServerWindow box;
  ASSERT_TRUE(OpenBox(session, main, &box)) << "no confirmation box of its size";
  EXPECT_NEAR(Centre(box.rect).x, Centre(main.rect).x, 1);
  EXPECT_NEAR(Centre(box.rect).y, Centre(main.rect).y, 1);
  ASSERT_TRUE(session.Refresh(&main));
  EXPECT_GT(box.stackIndex, main.stackIndex) << "the box is in front of the window";
  EXPECT_EQ(session.TransientFor(box.id), main.id);
  EXPECT_EQ(session.Atoms(box.id, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
  ExpectOnlyTheMainWindowInTheTaskbar(session, main, "confirmation box");
  Shot(session, "confirm");
  Click(session, POINT{box.rect.left, box.rect.top}, L"MsgWnd.xml", nullptr, 96, L"btn_cancel");
  EXPECT_TRUE(session.WaitUntilGone(kMessageBox, 3000)) << "the box closes";
  EXPECT_TRUE(installer->Running());

  // Minimise and restore through the window manager (a taskbar does the same); the shadow follows.
  if (session.ManagerRuns()) {
    const std::string id = std::to_string(main.id);
    ASSERT_TRUE(session.Run("xdotool windowminimize " + id));
    for (int wait = 0; wait < 30 && main.viewable; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_TRUE(session.Refresh(&main));
    }
    EXPECT_FALSE(main.viewable) << "minimised";
    if (composited) {
      EXPECT_TRUE(session.WaitUntilGone(kShadow, 3000)) << "the shadow goes with the window";
    }
    ASSERT_TRUE(session.Run("xdotool windowactivate " + id));
    EXPECT_TRUE(session.WaitForWindow(kMainWindow, 3000, &main)) << "restored";
    EXPECT_EQ(Describe(main.rect), Describe(dragged)) << "where it was";
    if (composited) {
      ASSERT_TRUE(session.WaitForWindow(kShadow, 10000, &shadow)) << "the shadow comes back";
      EXPECT_EQ(Describe(shadow.rect), Describe(RECT{dragged.left - 5, dragged.top - 5, dragged.right + 5, dragged.bottom + 5}));
    }
  }

  // "YES" ends the installer normally, with the user's abort reported.
  ASSERT_TRUE(OpenBox(session, main, &box));
  Click(session, POINT{box.rect.left, box.rect.top}, L"MsgWnd.xml", nullptr, 96, L"btn_confirm");
  EXPECT_EQ(installer->WaitForExit(10000), 0);
  EXPECT_EQ(Sorted(Events()), Sorted({Event("INSTALL_START"), Event("INSTALL_USERABORT")}));

  // The X server goes away under a running installer: it ends within a few seconds, with an error,
  // and gives up its single-instance lock, so that the next start opens a window.
  installer = Launch(session);
  ASSERT_TRUE(WaitForMainWindow(session, &main));
  session.KillServer();
  const int code = installer->WaitForExit(5000);
  EXPECT_GT(code, 0) << "the installer's exit code after the server went away (-1: still running, or a signal)";
  DesktopSession next(Desktop{"none", "", false});
  ASSERT_TRUE(next.Ready()) << next.Problem();
  auto again = Launch(next);
  EXPECT_TRUE(WaitForMainWindow(next, &main)) << "a new start shows its window";
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });
