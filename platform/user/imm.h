#pragma once
// Input method contexts (imm.h). Text from input methods reaches the layer's windows as committed
// characters (WM_CHAR) through the display driver; there is no input method editor of the layer's
// own, so windows have no input context and the context functions only answer that.
#include "platform/base/types.h"

struct HIMC__;
typedef struct HIMC__* HIMC;

#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCE_POSITION 0x0020
#define CFS_CANDIDATEPOS 0x0040
#define CFS_EXCLUDE 0x0080

typedef struct tagCOMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
} COMPOSITIONFORM, *PCOMPOSITIONFORM, *LPCOMPOSITIONFORM;

// Null: the window has no input context.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
HIMC ImmAssociateContext(HWND hwnd, HIMC context);
// FALSE for a null context.
BOOL ImmSetCompositionWindow(HIMC context, LPCOMPOSITIONFORM form);
