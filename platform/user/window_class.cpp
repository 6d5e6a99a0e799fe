/*
 * Keeps a process-wide list of window classes and implements the Win32 class functions over it.
 * Registration checks the description, refuses a name already registered under the same module,
 * takes an atom from a counter and appends a shared WindowClass. Lookups match a class by atom or
 * by case-insensitive name, and every list access happens under UserLock. Windows hold the same
 * shared class object, so a class value set through one window applies to all windows of that
 * class.
 */
#include <algorithm>

#include "platform/base/crt.h"
#include "platform/base/error.h"
#include "platform/user/builtins.h"
#include "platform/user/window_object.h"

namespace w32 {

namespace {

// Kept in registration order. Erasing an entry does not free a class object that a window still
// holds through its shared_ptr.
std::vector<std::shared_ptr<WindowClass>>& Classes()
{
  static std::vector<std::shared_ptr<WindowClass>> classes;
  return classes;
}

ATOM NextAtom()
{
  // Atoms run from 0xC000 to 0xFFFE, which is 16383 classes. Once the counter reaches 0xFFFF,
  // every later call returns 0.
  static ATOM next = 0xC000;
  return next == 0xFFFF ? 0 : next++;
}

bool NameMatches(const WindowClass& cls, LPCWSTR name)
{
  // An integer-resource name is compared with the atom. Any other name is compared
  // case-insensitively, so "Button" matches "BUTTON".
  if (IS_INTRESOURCE(name))
    return cls.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return _wcsicmp(cls.name.c_str(), name) == 0;
}

}  // namespace

// Local classes of the given module come first, then global classes (CS_GLOBALCLASS or registered
// without a module). A null module matches a class of any module.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance)
{
  if (name == nullptr)
    return nullptr;
  UserGuard guard(UserLock());
  for (auto& cls : Classes())
    if (NameMatches(*cls, name) && cls->instance == instance)
      return cls;
  // This second pass runs only when no class of the exact module matched.
  for (auto& cls : Classes())
    if (NameMatches(*cls, name) && ((cls->style & CS_GLOBALCLASS) || cls->instance == nullptr || instance == nullptr))
      return cls;
  // The system's own classes exist without registration: they are registered on first use.
  if (RegisterSystemClass(name))
    return FindClass(name, instance);
  return nullptr;
}

}  // namespace w32

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
  // Limits: at most 40 extra bytes per class and per window, and a class name of 1 to 255
  // characters that is a real string, not an atom.
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW) || wc->lpszClassName == nullptr ||
      IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == 0 || wc->lpfnWndProc == nullptr ||
      wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40 || wc->cbWndExtra > 40 ||
      wcslen(wc->lpszClassName) > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  w32::UserGuard guard(w32::UserLock());
  // A duplicate needs both the same name and the same module, so another module may register the
  // same name.
  for (auto& cls : w32::Classes())
    if (_wcsicmp(cls->name.c_str(), wc->lpszClassName) == 0 && cls->instance == wc->hInstance) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  auto cls = std::make_shared<w32::WindowClass>();
  cls->atom = w32::NextAtom();
  // No entry is added once the atoms are used up.
  if (cls->atom == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->iconSmall = wc->hIconSm;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  // The class's extra bytes start at zero, cbClsExtra of them.
  cls->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  w32::Classes().push_back(cls);
  return cls->atom;
}

ATOM RegisterClassW(const WNDCLASSW* wc)
{
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Copies the fields into the extended form with a null small icon, so every check happens in
  // RegisterClassExW.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
  w32::UserGuard guard(w32::UserLock());
  auto& classes = w32::Classes();
  auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& cls) {
    // A null name matches nothing, so the call fails with ERROR_CLASS_DOES_NOT_EXIST.
    return className != nullptr && w32::NameMatches(*cls, className) && cls->instance == instance;
  });
  if (it == classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class with live windows stays registered.
  for (HWND hwnd : w32::WindowsOfThread(nullptr)) {
    w32::Window* w = w32::LookupWindowQuiet(hwnd);
    if (w != nullptr && w->cls == *it) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  classes.erase(it);
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW out)
{
  if (out == nullptr || className == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  w32::UserGuard guard(w32::UserLock());
  std::shared_ptr<w32::WindowClass> cls;
  // The loop keeps the last match, so a class registered later wins. This differs from FindClass,
  // which prefers the exact module.
  for (auto& c : w32::Classes())
    if (w32::NameMatches(*c, className) && (c->instance == instance || (c->style & CS_GLOBALCLASS) ||
                                            c->instance == nullptr))
      cls = c;
  if (cls == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->cbSize = sizeof(WNDCLASSEXW);
  out->style = cls->style;
  out->lpfnWndProc = cls->proc;
  out->cbClsExtra = cls->clsExtra;
  out->cbWndExtra = cls->wndExtra;
  out->hInstance = cls->instance;
  out->hIcon = cls->icon;
  out->hCursor = cls->cursor;
  out->hbrBackground = cls->background;
  out->lpszMenuName = nullptr;
  // Points into the registry's own string, which stays valid only while the class object lives.
  out->lpszClassName = cls->name.c_str();
  out->hIconSm = cls->iconSmall;
  // The atom is at least 0xC000, so success always reads as nonzero.
  return cls->atom;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr || buffer == nullptr || size <= 0)
    return 0;
  // Keeps room for the terminator. For example, the name "Button" with size 4 copies "But" and
  // returns 3.
  int count = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::copy_n(w->cls->name.c_str(), count, buffer);
  buffer[count] = 0;
  return count;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr)
    return 0;
  switch (index) {
  case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
  case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(w->cls->background);
  case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(w->cls->icon);
  case GCL_STYLE: return w->cls->style;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
  w32::UserGuard guard(w32::UserLock());
  w32::Window* w = w32::LookupWindow(hwnd);
  if (w == nullptr)
    return 0;
  // Reads the old value first through the recursive lock. For an unknown index that call has
  // already returned 0 and set the error.
  ULONG_PTR previous = GetClassLongPtrW(hwnd, index);
  switch (index) {
  case GCLP_HCURSOR: w->cls->cursor = reinterpret_cast<HCURSOR>(value); break;
  case GCLP_HBRBACKGROUND: w->cls->background = reinterpret_cast<HBRUSH>(value); break;
  case GCLP_HICON: w->cls->icon = reinterpret_cast<HICON>(value); break;
  case GCL_STYLE: w->cls->style = static_cast<UINT>(value); break;
  default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  return previous;
}
