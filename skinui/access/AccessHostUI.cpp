/*
 * Supplies the host that the screen reader module is handed, and starts and stops that module.
 * StartIfWanted acts only while the system reports a screen reader. It loads skinui-atk.dll, calls
 * its SkinUIAccessStart export with the host and kAccessModuleVersion, and installs the listener
 * that comes back. Stop clears that listener before it calls SkinUIAccessStop. While running, the
 * host answers the module by creating accessible nodes and by listing the top-level paint managers
 * that have a control tree.
 */
#include "skinui/access/AccessHostUI.h"

#include "skinui/core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Top-level windows only: a child window's tree is part of its parent's.
bool IsTopLevelManager(CPaintManagerUI* manager)
{
  HWND hwnd = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  return hwnd != nullptr && ::IsWindow(hwnd) && (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0 &&
         manager->GetRoot() != nullptr;
}

class CAccessHostUI : public IAccessHostUI {
public:
  CAccessibleUI* NodeOf(CControlUI* control) override { return new CAccessibleUI(control); }
  CAccessibleUI* NodeOfWindow(CPaintManagerUI* manager) override { return new CAccessibleUI(manager); }

  int GetWindowCount() override
  {
    int count = 0;
    CStdPtrArray* managers = CPaintManagerUI::GetPaintManagers();
    for (int i = 0; i < managers->GetSize(); ++i)
      if (IsTopLevelManager(static_cast<CPaintManagerUI*>(managers->GetAt(i)))) ++count;
    return count;
  }

  CPaintManagerUI* GetWindowAt(int index) override
  {
    CStdPtrArray* managers = CPaintManagerUI::GetPaintManagers();
    for (int i = 0; i < managers->GetSize(); ++i) {
      auto* manager = static_cast<CPaintManagerUI*>(managers->GetAt(i));
      // index counts only managers that pass IsTopLevelManager, in the same order GetWindowCount
      // counts them, so index 1 returns the second qualifying manager; an index past the end gives
      // null.
      if (IsTopLevelManager(manager) && index-- == 0) return manager;
    }
    return nullptr;
  }

  std::wstring GetApplicationName() override
  {
    wchar_t path[MAX_PATH] = {0};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    // Strips the folder and the last extension, so a path ending in \setup.exe gives "setup"; dot
    // > 0 keeps whole a name that only begins with a dot.
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    return name;
  }

  void* GetLayerProc(const char* name) override
  {
    HMODULE user = ::GetModuleHandleW(L"user32.dll");
    return user != nullptr ? reinterpret_cast<void*>(::GetProcAddress(user, name)) : nullptr;
  }
};

// The module gets this object's address, so it has to live for the whole program.
CAccessHostUI g_host;
HMODULE g_module = nullptr;
// Set once a screen reader is seen, whether or not loading then works, so the module is tried at
// most once per process. Calls made while no reader is reported leave it unset, and a later call
// can still try.
bool g_tried = false;

// Beside the program first, then where the framework was installed, then the build tree.
HMODULE LoadAccessModule()
{
  wchar_t path[MAX_PATH] = {0};
  if (::GetModuleFileNameW(nullptr, path, MAX_PATH) > 0) {
    std::wstring beside = path;
    const size_t slash = beside.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
      beside.resize(slash + 1);
      if (HMODULE module = ::LoadLibraryW((beside + L"skinui-atk.dll").c_str())) return module;
    }
  }
#ifdef SKINUI_ACCESS_MODULE_DIRS
  for (LPCWSTR folder : {SKINUI_ACCESS_MODULE_DIRS}) {
    // Each configured folder gets a Z: drive prefix, and its forward slashes become backslashes
    // before loading.
    std::wstring file = std::wstring(L"Z:") + folder + L"/skinui-atk.dll";
    for (wchar_t& c : file)
      if (c == L'/') c = L'\\';
    if (HMODULE module = ::LoadLibraryW(file.c_str())) return module;
  }
#endif
  return nullptr;
}

}  // namespace

void CAccessUI::StartIfWanted()
{
  if (g_tried) return;
  BOOL screenReader = FALSE;
  if (!::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &screenReader, 0) || !screenReader) return;
  g_tried = true;
  g_module = LoadAccessModule();
  auto start = g_module != nullptr ? reinterpret_cast<AccessStartProc>(::GetProcAddress(g_module, "SkinUIAccessStart")) : nullptr;
  if (start == nullptr) return;
  SetObserver(start(&g_host, kAccessModuleVersion));
}

void CAccessUI::Stop()
{
  if (g_module == nullptr) return;
  auto stop = reinterpret_cast<AccessStopProc>(::GetProcAddress(g_module, "SkinUIAccessStop"));
  // The listener is cleared before the module's stop runs, so no event reaches it during or after
  // shutdown. g_tried stays set, so StartIfWanted will not load the module again.
  SetObserver(nullptr);
  g_module = nullptr;
  if (stop != nullptr) stop();
  // The module stays loaded: the libraries under it cannot be unloaded safely.
}

}  // namespace SkinUI
