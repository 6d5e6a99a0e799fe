#pragma once
// The one question programs ask of the desktop compositor: is it composing now? Looked up by name
// from "dwmapi" (GetProcAddress), as programs that also run without one do.
#include "platform/base/types.h"

// TRUE in *enabled while the display blends the per-pixel alpha of layered windows with what lies
// below them (an X compositor runs; always on the headless display). Without a compositor a soft
// picture such as a window shadow cannot be seen: its mostly transparent pixels are cut away.
HRESULT DwmIsCompositionEnabled(BOOL* enabled);
