/*
 * Drives velmora-setup under X for tests. LayOutSkin builds a skin from the program's embedded
 * archive on a throwaway host window and records each named control's rectangle, so a test knows
 * where to click. InstallerProcess spawns the installer with a merged environment and its standard
 * output on a nonblocking pipe, finds its window through xwininfo, and clicks and types through
 * xdotool. Running reaps the child and caches its exit code, which WaitForExit returns;
 * WaitForExit and the destructor kill a child still running.
 */
#include "InstallerWindowDriver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "skinui/control/ContainerUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/LangManagerUI.h"

extern char** environ;

namespace VelmoraTest {

using namespace SkinUI;

namespace {

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Walks the control tree depth first, recording the position of every named control; a later
// control with the same name overwrites an earlier one. Controls without the "Container" interface
// end the recursion.
void CollectNamed(CControlUI* control, std::map<std::wstring, RECT>& rects)
{
  if (control == nullptr) return;
  const CUIString name = control->GetName();
  if (!name.IsEmpty()) rects[std::wstring(name.GetData())] = control->GetPos();
  auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
  for (int i = 0; container != nullptr && i < container->GetCount(); ++i) CollectNamed(container->GetItemAt(i), rects);
}

// Returns everything the shell command printed, or nothing when popen fails; its exit status is
// ignored.
std::string Run(const std::string& command)
{
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace

SkinLayout LayOutSkin(const wchar_t* skinFile, LANGID langId, const wchar_t* visiblePage, int dpi)
{
  SkinLayout layout;
  // SetResourceZip and SetLanguage are static, so the layout runs between two Term calls.
  CPaintManagerUI::Term();
  HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(130), L"ZIPRES");
  // Without the archive resource the layout stays empty: a 0x0 window and no rects.
  if (resource == nullptr) return layout;
  HGLOBAL data = ::LoadResource(nullptr, resource);
  CPaintManagerUI::SetResourceZip(::LockResource(data), ::SizeofResource(nullptr, resource));
  // 0x0804 is Chinese (Simplified); any other language id gets the English package.
  if (langId == 0x0804) CLangManagerUI::SetLanguage(L"Lang\\ChineseSimplified", L"chs");
  else CLangManagerUI::SetLanguage(L"Lang\\English", L"en");

  WNDCLASSW wc = {};
  wc.lpfnWndProc = HostProc;
  wc.lpszClassName = L"VelmoraLayoutHost";
  ::RegisterClassW(&wc);
  HWND host = ::CreateWindowExW(0, L"VelmoraLayoutHost", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  {
    CPaintManagerUI manager;
    manager.Init(host);
    manager.SetDPI(dpi);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(skinFile), nullptr, nullptr, &manager);
    if (root != nullptr) {
      manager.AttachDialog(root);
      if (visiblePage != nullptr) {
        // Only these four pages are toggled, each visible only when it is `visiblePage`; a null
        // page keeps the skin's own visibility.
        for (const wchar_t* page : {L"page_home", L"page_install", L"page_finished", L"page_fail"}) {
          CControlUI* control = manager.FindControl(page);
          if (control != nullptr) control->SetVisible(wcscmp(page, visiblePage) == 0);
        }
      }
      const SIZE size = manager.GetInitSize();
      layout.window = size;
      // The root sits at 0,0, so every rect is relative to the window's top-left corner, which
      // Click adds back.
      root->SetPos(RECT{0, 0, size.cx, size.cy}, false);
      CollectNamed(root, layout.rects);
    }
  }
  ::DestroyWindow(host);
  CPaintManagerUI::Term();
  return layout;
}

InstallerProcess::InstallerProcess(const std::vector<std::string>& environment)
{
  // A variable given here replaces the test's own of the same name (the first of two would win).
  std::vector<std::string> variables;
  // The text before the first '=', or the whole string when it has none.
  auto nameOf = [](const std::string& v) { return v.substr(0, v.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string variable(*e);
    bool replaced = false;
    // Example: with {"DISPLAY=:9"} the inherited DISPLAY is dropped and DISPLAY=:9 is appended at
    // the end.
    for (const std::string& extra : environment) replaced = replaced || nameOf(extra) == nameOf(variable);
    if (!replaced) variables.push_back(variable);
  }
  for (const std::string& extra : environment) variables.push_back(extra);
  std::vector<char*> envp;
  // envp points into `variables`, which must stay alive until posix_spawn has returned.
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = VELMORA_SETUP_PATH;
  char* argv[] = {program.data(), nullptr};

  int fds[2] = {-1, -1};
  // If the pipe cannot be made, m_pid and m_stdout stay -1, so Running is false and Output reads
  // nothing.
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) == 0) m_pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that reads see end-of-file once the child has exited.
  close(fds[1]);
  m_stdout = fds[0];
  // Nonblocking, so Output returns at once with whatever the pipe holds.
  fcntl(m_stdout, F_SETFL, O_NONBLOCK);
}

InstallerProcess::~InstallerProcess()
{
  if (Running()) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  if (m_stdout >= 0) close(m_stdout);
}

// The window tree lists windows before they are mapped and placed: a window of the wanted size counts
// once the server shows it (viewable) at the same place in two reads 100 ms apart.
bool InstallerProcess::WaitForWindow(SIZE size, int milliseconds, RECT* where)
{
  char wanted[64];
  // Example: a 460x320 window gives " 460x320+", which matches the geometry in a tree line such as
  // "460x320+12+34".
  std::snprintf(wanted, sizeof wanted, " %ldx%ld+", static_cast<long>(size.cx), static_cast<long>(size.cy));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  bool seen = false;
  POINT last = {0, 0};
  while (std::chrono::steady_clock::now() < until) {
    const std::string tree = Run("xwininfo -root -tree 2>/dev/null");
    for (size_t at = tree.find(wanted); at != std::string::npos; at = tree.find(wanted, at + 1)) {
      // On the first line rfind gives npos, and npos + 1 wraps to 0, the start of the text.
      const size_t line = tree.rfind('\n', at) + 1;
      unsigned long id = 0;
      if (std::sscanf(tree.c_str() + line, " 0x%lx", &id) != 1) continue;
      const std::string info = Run("xwininfo -id " + std::to_string(id) + " 2>/dev/null");
      long x = 0, y = 0;
      const size_t ax = info.find("Absolute upper-left X:");
      const size_t ay = info.find("Absolute upper-left Y:");
      if (info.find("Map State: IsViewable") == std::string::npos || ax == std::string::npos ||
          ay == std::string::npos || std::sscanf(info.c_str() + ax + 22, "%ld", &x) != 1 ||
          std::sscanf(info.c_str() + ay + 22, "%ld", &y) != 1)
        continue;
      // Only the first viewable match of each read is kept (see the break below).
      if (seen && last.x == x && last.y == y) {
        if (where != nullptr)
          *where = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + size.cx), static_cast<LONG>(y + size.cy)};
        return true;
      }
      seen = true;
      last = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
      break;
    }
    // Ends early when the installer has exited.
    if (!Running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(seen ? 100 : 50));
  }
  return false;
}

void InstallerProcess::Click(POINT origin, const RECT& rect)
{
  // Example: origin (100,200) and rect {10,20,50,40} click at (130,230).
  const long x = origin.x + (rect.left + rect.right) / 2;
  const long y = origin.y + (rect.top + rect.bottom) / 2;
  const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  std::system(command.c_str());
}

void InstallerProcess::Key(const char* keys)
{
  std::system((std::string("xdotool key ") + keys).c_str());
}

bool InstallerProcess::Running()
{
  // -2 means not yet reaped; once reaped, the pid is never waited for again, since it may belong
  // to another process by then.
  if (m_pid <= 0 || m_exitCode != -2) return false;
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    // A child ended by a signal counts as -1.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  return true;
}

int InstallerProcess::WaitForExit(int milliseconds)
{
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (Running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Still running at the deadline: killed and reaped, and the result is -1.
  if (Running()) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_exitCode = -1;
  }
  return m_exitCode;
}

std::string InstallerProcess::Output()
{
  char buffer[4096];
  ssize_t n = 0;
  while (m_stdout >= 0 && (n = read(m_stdout, buffer, sizeof buffer)) > 0) m_output.append(buffer, static_cast<size_t>(n));
  return m_output;
}

void InstallerProcess::CloseOutput()
{
  // The child's later writes then fail with SIGPIPE or EPIPE, as into an ended reader.
  if (m_stdout >= 0) close(m_stdout);
  m_stdout = -1;
}

}  // namespace VelmoraTest
