#pragma once
// Internal: X key symbols to virtual-key codes.
#include <X11/X.h>

namespace w32 {

// The virtual-key code of an unshifted key symbol, or 0 for keys the layer has no code for.
int VirtualKeyOfKeysym(KeySym keysym);
// The X cursor font shape for a standard cursor's IDC_ number.
unsigned CursorShapeOf(int standardCursorId);

}  // namespace w32
