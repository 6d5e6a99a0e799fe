/*
 * Makes window-manager and graphics functions findable by module and name, and routes broadcast
 * messages to this process's top-level windows. Each registration function does its work inside
 * std::call_once, so calling it again, or from several threads, registers nothing twice. The
 * broadcast receiver is a local function that hands every broadcast it is given to PostMessageW
 * with HWND_BROADCAST.
 */
#include "platform/user/builtins.h"

#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/window_message.h"
#include "platform/user/dwm.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/wait_source.h"
#include "platform/user/window.h"

namespace w32 {

namespace {

void PostToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam)
{
  // The message is posted, not sent, so the broadcaster does not wait for any window to handle it.
  PostMessageW(HWND_BROADCAST, message, wParam, lParam);
}

}  // namespace

void RegisterUserBuiltins()
{
  static std::once_flag once;
  std::call_once(once, [] {
    // Each entry is keyed by the module name and the exported name as a lookup by name would pass
    // them.
    RegisterBuiltinExport(L"User32", "UpdateLayeredWindow", reinterpret_cast<void*>(&UpdateLayeredWindow));
    RegisterBuiltinExport(L"User32", "SetLayeredWindowAttributes", reinterpret_cast<void*>(&SetLayeredWindowAttributes));
    // Not User32's own: how a module of ours serves its event loop from the message wait.
    RegisterBuiltinExport(L"User32", "W32AddWaitSource", reinterpret_cast<void*>(&W32AddWaitSource));
    RegisterBuiltinExport(L"User32", "W32RemoveWaitSource", reinterpret_cast<void*>(&W32RemoveWaitSource));
    RegisterBuiltinExport(L"dwmapi", "DwmIsCompositionEnabled", reinterpret_cast<void*>(&DwmIsCompositionEnabled));
    RegisterBuiltinExport(L"msimg32", "AlphaBlend", reinterpret_cast<void*>(&AlphaBlend));
    RegisterBuiltinExport(L"msimg32", "GradientFill", reinterpret_cast<void*>(&GradientFill));
  });
}

void StartBroadcastDelivery()
{
  static std::once_flag once;
  // Installs the receiver only once; later calls leave the first installation in place.
  std::call_once(once, [] { SetBroadcastReceiver(&PostToTopLevelWindows); });
}

}  // namespace w32
