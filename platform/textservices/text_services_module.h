#pragma once
// Internal: the text services as a built-in module of the layer.

namespace w32 {
// Adds "CreateTextServices" and the interface ids to the built-in "Riched20" and "Msftedit"
// modules (idempotent).
void RegisterTextServicesBuiltins();
}  // namespace w32
