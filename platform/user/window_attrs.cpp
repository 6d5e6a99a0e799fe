// Window longs, properties, text and the relations between windows.
#include <algorithm>
#include <cstring>

#include "platform/base/crt.h"
#include "platform/base/error.h"
#include "platform/driver/display_driver.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

#ifndef ERROR_INVALID_INDEX
#define ERROR_INVALID_INDEX 1413L
#endif

namespace {

// The four indexes whose values are addresses or handles; GWLP_ID is not among them.
bool IsPointerIndex(int index)
{
  return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT || index == GWLP_USERDATA;
}

// Turns a property name into the map key: an integer atom becomes '#' and its decimal value, so
// atom 5 gives L"#5", the same key as the string L"#5"; any other name is copied as given.
std::wstring PropKey(LPCWSTR name)
{
  if (IS_INTRESOURCE(name))
    return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

// Serves the fixed indexes from the window's fields and a non-negative index from the extra bytes;
// *ok tells a failure apart from a stored zero, since both return 0.
LRESULT ReadLong(w32::Window* w, int index, bool* ok)
{
  *ok = true;
  switch (index) {
  case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
  case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
  case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
  case GWLP_ID: return w->id;
  // The LONG cast sign-extends: a style of 0x80000000 reads as -2147483648.
  case GWL_STYLE: return static_cast<LONG>(w->style);
  case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
  case GWLP_USERDATA: return w->userData;
  }
  // memcpy because the offset need not be aligned; with 16 extra bytes, index 8 passes as 8 + 8 <=
  // 16 and index 9 does not.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR value;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
  }
  *ok = false;
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  bool ok;
  return w == nullptr ? 0 : ReadLong(w, index, &ok);
}

// Reads the previous value first, which also checks the index, so the extra-bytes write below
// stays inside the buffer. Fields without side effects are set under the lock and returned at
// once; an owner or style change leaves the locked block so the driver and the window procedure
// are called without the lock held.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
  using namespace w32;
  LONG_PTR previous;
  {
    UserGuard guard(UserLock());
    Window* w = LookupWindow(hwnd);
    bool ok;
    if (w == nullptr)
      return 0;
    previous = ReadLong(w, index, &ok);
    if (!ok)
      return 0;
    switch (index) {
    case GWLP_WNDPROC:
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return previous;
    case GWLP_HWNDPARENT:
      // A child's parent is not changed here; the call just returns the parent.
      if (w->parent != nullptr)
        return previous;
      w->owner = RootOf(reinterpret_cast<HWND>(value));
      break;
    case GWLP_ID: w->id = value; return previous;
    case GWLP_USERDATA: w->userData = value; return previous;
    case GWL_STYLE:
    case GWL_EXSTYLE: break;
    default: std::memcpy(w->extra.data() + index, &value, sizeof value); return previous;
    }
  }
  if (index == GWLP_HWNDPARENT) {
    Driver().WindowStyleChanged(hwnd);
    return previous;
  }
  // Style changes are announced before and after.
  STYLESTRUCT change{static_cast<DWORD>(previous), static_cast<DWORD>(value)};
  CallProc(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  bool layeredChanged = false;
  bool topLevel = false;
  {
    UserGuard guard(UserLock());
    // The procedure may have destroyed the window during WM_STYLECHANGING, so it is looked up
    // again; a vanished window yields 0 instead of the previous value.
    Window* w = LookupWindowQuiet(hwnd);
    if (w == nullptr)
      return 0;
    if (index == GWL_STYLE) {
      // Visibility changes only through ShowWindow and SetWindowPos.
      DWORD keep = w->style & WS_VISIBLE;
      // Example: a visible window set to WS_CHILD alone keeps WS_CHILD | WS_VISIBLE; a hidden one
      // set to WS_CHILD | WS_VISIBLE stays hidden.
      w->style = (change.styleNew & ~static_cast<DWORD>(WS_VISIBLE)) | keep;
    } else {
      // XOR with the new value leaves the bit set only if WS_EX_LAYERED is being switched on or
      // off.
      layeredChanged = ((w->exStyle ^ change.styleNew) & WS_EX_LAYERED) != 0;
      w->exStyle = change.styleNew;
      if (!(w->exStyle & WS_EX_LAYERED))
        w->layeredByUpdate = false;
    }
    topLevel = IsTopLevel(w);
    // The driver is told only of changes to top-level windows.
    layeredChanged = layeredChanged && topLevel;
  }
  CallProc(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  if (layeredChanged)
    Driver().WindowLayeredChanged(hwnd);
  // WM_STYLECHANGED may destroy the window, so it is checked before the driver is told.
  if (topLevel && IsWindow(hwnd))
    Driver().WindowStyleChanged(hwnd);
  return previous;
}

// The 32-bit forms cannot hold a pointer on this 64-bit platform: they refuse the pointer indexes
// instead of truncating a procedure or object address into a value that would crash when used.
LONG GetWindowLongW(HWND hwnd, int index)
{
  if (IsPointerIndex(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
  if (IsPointerIndex(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Replaces the data of an existing property of the same name.
  w->props[PropKey(name)] = data;
  return TRUE;
}

// A missing property and a property stored as null both give null.
HANDLE GetPropW(HWND hwnd, LPCWSTR name)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr || name == nullptr)
    return nullptr;
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr || name == nullptr)
    return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end())
    return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

// A null text is sent as an empty string; the result is what the window procedure returns for
// WM_SETTEXT, nonzero meaning success.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
  if (!IsWindow(hwnd))
    return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) != 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size)
{
  if (buffer == nullptr || size <= 0)
    return 0;
  // The buffer holds an empty string even when the window is not found.
  buffer[0] = 0;
  std::shared_ptr<w32::ThreadQueue> queue;
  {
    w32::UserGuard guard(w32::UserLock());
    w32::Window* w = w32::LookupWindow(hwnd);
    if (w == nullptr)
      return 0;
    queue = w->queue;
    // Another thread's window is read straight from its stored text, without waiting on that
    // thread; with size 4 and text L"Hello" the buffer gets L"Hel" and 3 is returned.
    if (queue != w32::CurrentQueue()) {
      int count = std::min<int>(size - 1, static_cast<int>(w->text.size()));
      std::copy_n(w->text.c_str(), count, buffer);
      buffer[count] = 0;
      return count;
    }
  }
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd)
{
  if (!IsWindow(hwnd))
    return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Relations ---------------------------------------------------------------------------------------

namespace {

// Top-level windows are siblings in the global top-level order; a child's siblings are its
// parent's children, or none if the parent can no longer be found.
const std::vector<HWND>* Siblings(w32::Window* w)
{
  if (w->parent == nullptr)
    return &w32::TopLevelOrder();
  w32::Window* parent = w32::LookupWindowQuiet(w->parent);
  return parent == nullptr ? nullptr : &parent->children;
}

}  // namespace

HWND GetWindow(HWND hwnd, UINT command)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr)
    return nullptr;
  const std::vector<HWND>* siblings = Siblings(w);
  switch (command) {
  case GW_OWNER: return w->owner;
  case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
  case GW_HWNDFIRST: return siblings && !siblings->empty() ? siblings->front() : nullptr;
  case GW_HWNDLAST: return siblings && !siblings->empty() ? siblings->back() : nullptr;
  case GW_HWNDNEXT:
  case GW_HWNDPREV: {
    if (siblings == nullptr)
      return nullptr;
    // Linear search for the window's own place in its sibling list.
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    if (it == siblings->end())
      return nullptr;
    if (command == GW_HWNDNEXT)
      return it + 1 == siblings->end() ? nullptr : *(it + 1);
    return it == siblings->begin() ? nullptr : *(it - 1);
  }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetParent(HWND hwnd)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr)
    return nullptr;
  if (w->style & WS_CHILD)
    return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr)
    return nullptr;
  switch (flags) {
  // A top-level window's parent here is the desktop window.
  case GA_PARENT: return w->parent != nullptr ? w->parent : GetDesktopWindow();
  case GA_ROOT: return w32::RootOf(hwnd);
  // Starts at the root and follows owners until a window without one; the root itself is returned
  // when it has no owner.
  case GA_ROOTOWNER: {
    HWND root = w32::RootOf(hwnd);
    for (w32::Window* r = w32::LookupWindowQuiet(root); r != nullptr && r->owner != nullptr;
         r = w32::LookupWindowQuiet(root))
      root = r->owner;
    return root;
  }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Walks up the parent chain, so a grandchild counts; owners are not followed, and a window is not
// its own child.
BOOL IsChild(HWND parent, HWND hwnd)
{
  w32::UserGuard guard(w32::UserLock());
  for (w32::Window* w = w32::LookupWindowQuiet(hwnd); w != nullptr && w->parent != nullptr;
       w = w32::LookupWindowQuiet(w->parent))
    if (w->parent == parent)
      return TRUE;
  return FALSE;
}

HWND SetParent(HWND child, HWND parent)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(child);
  w32::Window* p = parent == nullptr ? nullptr : w32::LookupWindow(parent);
  if (w == nullptr || (parent != nullptr && p == nullptr) || child == parent || IsChild(child, parent) ||
      w->parent == nullptr || p == nullptr) {
    // Moving windows between the top level and a parent is not supported.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND previous = w->parent;
  w32::Window* old = w32::LookupWindowQuiet(previous);
  if (old != nullptr)
    old->children.erase(std::remove(old->children.begin(), old->children.end(), child), old->children.end());
  // The moved child goes to the front of its new parent's children, so GW_CHILD returns it.
  p->children.insert(p->children.begin(), child);
  w->parent = parent;
  return previous;
}

HWND GetDesktopWindow()
{
  // A function-local static: built once on the first call, under C++'s thread-safe static
  // initialisation, and never rebuilt.
  static HWND desktop = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"#32769";
    wc.style = CS_GLOBALCLASS;
    RegisterClassExW(&wc);
    auto window = std::make_unique<w32::Window>();
    window->cls = w32::FindClass(L"#32769", nullptr);
    window->queue = w32::CurrentQueue();
    window->proc = DefWindowProcW;
    window->style = WS_VISIBLE | WS_POPUP | WS_CLIPCHILDREN;
    window->rect = w32::Driver().ScreenRect();
    window->client = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    return w32::AllocateHandle(std::move(window));
  }();
  return desktop;
}

HWND GetTopWindow(HWND hwnd)
{
  if (hwnd == nullptr) {
    w32::UserGuard guard(w32::UserLock());
    // Null asks for the front top-level window.
    return w32::TopLevelOrder().empty() ? nullptr : w32::TopLevelOrder().front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDlgItem(HWND dialog, int id)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(dialog);
  if (w == nullptr)
    return nullptr;
  for (HWND child : w->children)
    if (w32::Window* c = w32::LookupWindowQuiet(child); c != nullptr && c->id == id)
      return child;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  // Top-level windows report 0 whatever their id field holds.
  return w == nullptr || w->parent == nullptr ? 0 : static_cast<int>(w->id);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Copies the order under the lock and calls back without it, so the callback can create or
  // destroy windows; windows destroyed meanwhile are skipped and new ones are not visited. The
  // result is TRUE even when the callback stops early.
  std::vector<HWND> windows;
  {
    w32::UserGuard guard(w32::UserLock());
    windows = w32::TopLevelOrder();
  }
  for (HWND hwnd : windows)
    if (IsWindow(hwnd) && !proc(hwnd, lParam))
      break;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
  // Unlike EnumWindows, a null callback sets no error.
  if (proc == nullptr)
    return FALSE;
  std::vector<HWND> windows;
  {
    w32::UserGuard guard(w32::UserLock());
    // A stack: children are pushed in reverse so the first child is popped first. With children A
    // and B, and A1 under A, the order is A, A1, B.
    std::vector<HWND> pending;
    if (w32::Window* p = w32::LookupWindow(parent))
      pending.assign(p->children.rbegin(), p->children.rend());
    while (!pending.empty()) {
      HWND next = pending.back();
      pending.pop_back();
      windows.push_back(next);
      if (w32::Window* w = w32::LookupWindowQuiet(next))
        pending.insert(pending.end(), w->children.rbegin(), w->children.rend());
    }
  }
  for (HWND hwnd : windows)
    if (IsWindow(hwnd) && !proc(hwnd, lParam))
      break;
  return TRUE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
  w32::UserGuard guard(w32::UserLock());
  for (HWND hwnd : w32::TopLevelOrder()) {
    w32::Window* w = w32::LookupWindowQuiet(hwnd);
    if (w == nullptr)
      continue;
    // A string class name matches case-insensitively, an atom matches the class atom, the title
    // matches exactly, and null for either matches any; only top-level windows are searched, front
    // to back.
    if (className != nullptr && !IS_INTRESOURCE(className) && _wcsicmp(w->cls->name.c_str(), className) != 0)
      continue;
    if (className != nullptr && IS_INTRESOURCE(className) &&
        w->cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className)))
      continue;
    if (windowName != nullptr && w->text != windowName)
      continue;
    return hwnd;
  }
  return nullptr;
}

HMENU GetMenu(HWND)
{
  return nullptr;
}
