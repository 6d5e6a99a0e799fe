#include "app/InstallerWindowBridge.h"

#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <string>

namespace Velmora {

namespace {

constexpr UINT WM_BRIDGE_PROGRESS = WM_APP + 1;
constexpr UINT WM_BRIDGE_PAGE = WM_APP + 2;
constexpr UINT WM_BRIDGE_READDIR = WM_APP + 3;
const wchar_t kClassName[] = L"VelmoraInstallerBridge";

struct PageSwitch {
  std::wstring hide;
  std::wstring show;
};

struct DirRead {
  SkinUI::CUIString text;
  bool found = false;
  std::promise<void> answered;
};
using DirReadPtr = std::shared_ptr<DirRead>;

}  // namespace

CInstallerWindowBridge::CInstallerWindowBridge(IInstallerWindow* window) : m_pWindow(window)
{
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BridgeProc;
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // registered once per process; later attempts fail harmlessly
  m_hWnd = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CInstallerWindowBridge::~CInstallerWindowBridge()
{
  Close();
}

void CInstallerWindowBridge::Close()
{
  m_bClosed.store(true);
  if (IsWindow(m_hWnd)) {
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
}

void CInstallerWindowBridge::ShowProgress(int percent)
{
  if (!m_bClosed.load())
    PostMessageW(m_hWnd, WM_BRIDGE_PROGRESS, static_cast<WPARAM>(percent), 0);
}

void CInstallerWindowBridge::SwitchPage(LPCWSTR hide, LPCWSTR show)
{
  if (m_bClosed.load())
    return;
  auto* request = new (std::nothrow) PageSwitch{hide ? hide : L"", show ? show : L""};
  if (request != nullptr && !PostMessageW(m_hWnd, WM_BRIDGE_PAGE, 0, reinterpret_cast<LPARAM>(request)))
    delete request;  // the window is gone
}

// The read is posted like everything else, so it keeps its place behind earlier progress, and the
// worker waits for the answer. A window that goes away first answers "no field".
bool CInstallerWindowBridge::ReadInstallDirText(SkinUI::CUIString& text)
{
  if (m_bClosed.load())
    return false;
  auto read = std::make_shared<DirRead>();
  std::future<void> answer = read->answered.get_future();
  auto* carried = new DirReadPtr(read);
  if (!PostMessageW(m_hWnd, WM_BRIDGE_READDIR, 0, reinterpret_cast<LPARAM>(carried))) {
    delete carried;
    return false;
  }
  // Close answers a queued read; the look at the window covers a UI thread that ended without it.
  while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    if (!IsWindow(m_hWnd))
      return false;
  text = read->text;
  return read->found;
}

LRESULT CALLBACK CInstallerWindowBridge::BridgeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  auto* bridge = reinterpret_cast<CInstallerWindowBridge*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
  case WM_BRIDGE_PROGRESS:
    if (bridge)
      bridge->m_pWindow->ShowProgress(static_cast<int>(wParam));
    return 0;
  case WM_BRIDGE_PAGE: {
    auto* request = reinterpret_cast<PageSwitch*>(lParam);
    if (bridge)
      bridge->m_pWindow->SwitchPage(request->hide.c_str(), request->show.c_str());
    delete request;
    return 0;
  }
  case WM_BRIDGE_READDIR: {
    auto* read = reinterpret_cast<DirReadPtr*>(lParam);
    if (bridge)
      (*read)->found = bridge->m_pWindow->ReadInstallDirText((*read)->text);
    (*read)->answered.set_value();
    delete read;
    return 0;
  }
  case WM_NCDESTROY: {
    // Calls still queued when the window goes: page switches are dropped, reads answered "no field".
    MSG pending;
    while (PeekMessageW(&pending, hwnd, WM_BRIDGE_PAGE, WM_BRIDGE_READDIR, PM_REMOVE)) {
      if (pending.message == WM_BRIDGE_PAGE) {
        delete reinterpret_cast<PageSwitch*>(pending.lParam);
      } else if (pending.message == WM_BRIDGE_READDIR) {
        auto* read = reinterpret_cast<DirReadPtr*>(pending.lParam);
        (*read)->answered.set_value();
        delete read;
      }
    }
    break;
  }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace Velmora
