#pragma once
// Internal: MessageBoxW as a window of the layer (a caption, the text and a row of buttons, modal to
// its owner), for display drivers that show real windows.
#include "platform/base/types.h"

namespace w32 {
int WindowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
}  // namespace w32
