#pragma once
// Internal: what the window manager offers to the rest of the layer without a static initialiser.

#include "platform/base/types.h"

namespace w32 {
// The User32 and msimg32 entries that programs look up by name with GetProcAddress.
void RegisterUserBuiltins();
// Broadcast window messages of the root reach this process's top-level windows from now on.
void StartBroadcastDelivery();
// Registers the system's window class of that name ("tooltips_class32") on its first use; false
// for a name that is no system class or that is registered already.
bool RegisterSystemClass(LPCWSTR name);
void RegisterTooltipClass();
}  // namespace w32
