#pragma once
// Helpers shared by the window-manager tests: a window class whose procedure records every
// message, a message pump, and mouse and keyboard injection in screen coordinates.
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "platform/win32.h"

namespace testutil {

// The window-manager tests run on the headless driver even where a display is available, unless
// a driver is chosen explicitly.
inline const bool kHeadless = (setenv("W32_DISPLAY", "headless", 0), true);

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages seen by windows of the recording class, and optional per-window reactions.
inline std::vector<Logged>& Log()
{
  static std::vector<Logged> log;
  return log;
}

using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
inline std::map<HWND, Handler>& Handlers()
{
  static std::map<HWND, Handler> handlers;
  return handlers;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  Log().push_back(Logged{hwnd, message, wParam, lParam});
  auto it = Handlers().find(hwnd);
  LRESULT result = 0;
  if (it != Handlers().end() && it->second(hwnd, message, wParam, lParam, &result))
    return result;
  if (message == WM_NCDESTROY)
    Handlers().erase(hwnd);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline const wchar_t* kClass = L"RecordingWindow";
inline const wchar_t* kDblClass = L"RecordingDblClkWindow";

inline void RegisterClasses()
{
  for (auto [name, style] : {std::pair{kClass, 0u}, std::pair{kDblClass, static_cast<UINT>(CS_DBLCLKS)}}) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 16;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }
}

inline HWND Make(DWORD style, RECT r, HWND parent = nullptr, DWORD exStyle = 0, const wchar_t* cls = kClass,
                 LPVOID param = nullptr)
{
  RegisterClasses();
  return CreateWindowExW(exStyle, cls, L"test", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                         nullptr, nullptr, param);
}

// Dispatches everything that is pending now.
inline void Pump()
{
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline std::vector<UINT> MessagesOf(HWND hwnd, const std::vector<UINT>& interesting)
{
  std::vector<UINT> out;
  for (const Logged& e : Log())
    if (e.hwnd == hwnd)
      for (UINT m : interesting)
        if (e.message == m)
          out.push_back(m);
  return out;
}

inline std::vector<Logged> Find(UINT message)
{
  std::vector<Logged> out;
  for (const Logged& e : Log())
    if (e.message == message)
      out.push_back(e);
  return out;
}

inline void Mouse(DWORD flags, int x = 0, int y = 0, DWORD time = 0, DWORD data = 0)
{
  INPUT in{};
  in.type = INPUT_MOUSE;
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = static_cast<LONG>((static_cast<long long>(x) * 65536 + width / 2) / width);
  in.mi.dy = static_cast<LONG>((static_cast<long long>(y) * 65536 + height / 2) / height);
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  in.mi.time = time;
  in.mi.mouseData = data;
  SendInput(1, &in, sizeof in);
}

inline void MoveTo(int x, int y, DWORD time = 0) { Mouse(MOUSEEVENTF_MOVE, x, y, time); }

inline void Click(int x, int y, DWORD time = 0)
{
  Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, x, y, time);
  Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, x, y, time);
}

inline void Key(WORD vk, bool up = false)
{
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

inline void Type(WORD vk)
{
  Key(vk);
  Key(vk, true);
}

// Destroys every top-level window the test left behind and forgets the log.
inline void Reset()
{
  std::vector<HWND> windows;
  EnumWindows([](HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&windows));
  for (HWND hwnd : windows)
    DestroyWindow(hwnd);
  ReleaseCapture();
  Pump();
  Log().clear();
  Handlers().clear();
}

}  // namespace testutil
