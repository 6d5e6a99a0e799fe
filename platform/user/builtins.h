#pragma once
// Internal: what the window manager offers to the rest of the layer without a static initialiser.

namespace w32 {
// The User32 and msimg32 entries that programs look up by name with GetProcAddress.
void RegisterUserBuiltins();
// Broadcast window messages of the root reach this process's top-level windows from now on.
void StartBroadcastDelivery();
}  // namespace w32
