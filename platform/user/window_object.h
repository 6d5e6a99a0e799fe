#pragma once
// Internal: the window manager's state. Windows live in a handle table with generation counters, so
// an HWND of a destroyed window never reaches freed memory: lookups of stale handles simply fail.
//
// Locking: one recursive lock (UserLock) guards the table, the classes and the global input state.
// It is never held while a window procedure runs or while a thread waits; code that calls out
// looks the window up again afterwards, because the call may have destroyed it.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/dc_object.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

namespace w32 {

struct ThreadQueue;

struct WindowClass {
  std::wstring name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<BYTE> extra;
};

enum class ShowState { Normal, Minimized, Maximized };

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<ThreadQueue> queue;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  HWND parent = nullptr;
  HWND owner = nullptr;
  // Front to back.
  std::vector<HWND> children;
  // The window rectangle in the parent's client coordinates (screen coordinates at the top level)
  // and the client rectangle relative to the window's top-left corner.
  RECT rect{0, 0, 0, 0};
  RECT client{0, 0, 0, 0};
  std::wstring text;
  std::map<std::wstring, HANDLE> props;
  ShowState show = ShowState::Normal;
  RECT restoreRect{0, 0, 0, 0};
  // A window minimised from the maximised state goes back to it on SW_RESTORE.
  bool restoreMaximized = false;
  bool destroying = false;
  bool redraw = true;
  // Invalid part of the client area, in client coordinates.
  Region update;
  bool erase = false;
  HRGN windowRegion = nullptr;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  BYTE layeredAlpha = 255;
  COLORREF layeredKey = 0;
  DWORD layeredFlags = 0;
  // The layered attributes came from UpdateLayeredWindow (ULW_ flags: ULW_ALPHA means per-pixel
  // alpha) rather than from SetLayeredWindowAttributes (LWA_ flags: LWA_ALPHA is a constant alpha).
  bool layeredByUpdate = false;
  // Keyboard cues (UISF_ bits); hidden until the user navigates with the keyboard.
  WORD uiState = UISF_HIDEFOCUS | UISF_HIDEACCEL;
  // Top-level windows only.
  std::shared_ptr<PixelBuffer> backing;
  // The backing has been handed out for drawing (a window DC, UpdateLayeredWindow): until then it
  // holds nothing, and a resize has nothing to keep.
  bool backingDrawn = false;
};

std::recursive_mutex& UserLock();
using UserGuard = std::lock_guard<std::recursive_mutex>;

// The window behind a handle (lock held), or null with ERROR_INVALID_WINDOW_HANDLE.
Window* LookupWindow(HWND hwnd);
Window* LookupWindowQuiet(HWND hwnd);
HWND AllocateHandle(std::unique_ptr<Window> window);
void FreeHandle(HWND hwnd);
// Top-level windows of the process, front to back.
std::vector<HWND>& TopLevelOrder();
// All windows of a thread, parents before children, in z-order.
std::vector<HWND> WindowsOfThread(const ThreadQueue* queue);

bool IsTopLevel(const Window* w);
HWND RootOf(HWND hwnd);
// Screen position of the window's top-left corner and of its client area.
POINT WindowScreenOrigin(HWND hwnd);
POINT ClientScreenOrigin(HWND hwnd);
// Visible all the way up (WS_VISIBLE on the window and all its ancestors).
bool IsReallyVisible(HWND hwnd);
void EnsureBacking(Window* w);

// The class of a window (lock held).
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance);

// Global input state.
struct InputState {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  POINT cursor{0, 0};
  BYTE asyncKeys[256] = {};
  BYTE syncKeys[256] = {};
  // Double-click detection.
  HWND lastClickWindow = nullptr;
  UINT lastClickMessage = 0;
  DWORD lastClickTime = 0;
  POINT lastClickPoint{0, 0};
  // TrackMouseEvent.
  HWND tracked = nullptr;
  DWORD trackFlags = 0;
  DWORD hoverTime = 400;
  std::chrono::steady_clock::time_point hoverStart;
  POINT hoverOrigin{0, 0};
  // A caption drag or border resize that the layer tracks itself: where the button went down, the
  // window's rectangle then, and the size limits that hold while sizing.
  HWND moving = nullptr;
  int moveHit = 0;
  POINT moveStart{0, 0};
  RECT moveRect{0, 0, 0, 0};
  SIZE moveMin{0, 0};
  SIZE moveMax{0, 0};
  // Where the pointer was when the left button last went up.
  POINT leftUpAt{0, 0};
  // Caret.
  HWND caretWindow = nullptr;
  POINT caretPos{0, 0};
  SIZE caretSize{0, 0};
  int caretHide = 1;
  UINT caretBlink = 530;
};
InputState& Input();
// The pointer position, read under the lock (any thread).
POINT CursorNow();

// Windows whose size WM_GETMINMAXINFO limits: those with a sizing border, and overlapped windows.
bool HasSizeLimits(DWORD style);
// The window's size limits: defaults for its style and place, then WM_GETMINMAXINFO. False when the
// window is gone afterwards.
bool QueryMinMax(HWND hwnd, MINMAXINFO* info);
// A size held within the tracking limits; a minimised window is exempt from the minimum.
SIZE ClampToTrackSize(SIZE size, const MINMAXINFO& info, bool minimized);

// Frame thickness of a style: how far the client area is inset from the window rectangle.
RECT FrameInsets(DWORD style, DWORD exStyle);

// Calls the window procedure on this thread (the caller has checked the thread).
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sets position and size without the messages of SetWindowPos (lock held).
void PlaceWindow(Window* w, const RECT& rect);
// SetActiveWindow with the WM_ACTIVATE state to report: WA_ACTIVE, or WA_CLICKACTIVE when a click
// activates the window.
HWND ActivateWindow(HWND hwnd, WORD how);
// Moves activation away from a window that is being hidden or destroyed.
void ActivateOtherThan(HWND hwnd);
// Clears focus, capture, tracking and caret references to a window that is going away.
void ForgetWindow(HWND hwnd);
// Brings the window that the layer moves or sizes up to the pointer's latest position, and ends
// the move when the button is already up (after a press that waited in the queue).
void CatchUpMove();
// Resets the hover timer after the mouse moved (lock held).
void NoteMouseMoved(POINT screen);
// Tells the display driver when the current cursor has changed since the last call.
void NoteCursor();
// Writes pending pixel changes to the display driver.
void FlushPixels();
// Frees a window and its children without calling their procedures: for windows whose thread
// has ended, where the objects behind the procedures may already be gone.
void ReleaseSilently(HWND hwnd);
// Asks the window for its client area again (WM_NCCALCSIZE), telling it the window and client
// rectangles it had before the change (parent coordinates).
void RecalcClient(HWND hwnd, WINDOWPOS* pos, const RECT& oldRect, const RECT& oldClient);
// Puts owned top-level windows back in front of their owners after `moved` changed its place in
// the z-order (lock held).
void KeepOwnedAbove(HWND moved);
// Sends WM_PARENTNOTIFY about a child's creation or destruction (`event`) to its parent, unless the
// child has WS_EX_NOPARENTNOTIFY.
void NotifyParent(HWND child, UINT event);
// Invalidates the whole client area of a window and all its descendants.
void InvalidateTree(HWND hwnd);
// The window that mouse input at a screen point goes to; `blocked` when a disabled top-level
// window under the point swallows it.
HWND InputWindowFromPoint(POINT pt, bool* blocked);
// Where mouse input goes when the window under the point answers HTTRANSPARENT: a window further
// back under the point (a sibling, or another top-level window), or else the window's parent.
HWND InputWindowBelow(HWND hwnd, POINT screen);

}  // namespace w32
