/*
 * Input-method calls that only report that no window has a context: lookups give null, and only a
 * null context releases successfully.
 */
#include "platform/user/imm.h"

#include "platform/base/error.h"

HIMC ImmGetContext(HWND)
{
  return nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context)
{
  return context == nullptr;
}

HIMC ImmAssociateContext(HWND, HIMC)
{
  return nullptr;
}

BOOL ImmSetCompositionWindow(HIMC context, LPCOMPOSITIONFORM form)
{
  if (context == nullptr || form == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
