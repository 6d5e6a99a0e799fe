/*
 * Answers DwmIsCompositionEnabled from the display driver's ComposesAlpha; a null pointer gets
 * E_INVALIDARG.
 */
#include "platform/user/dwm.h"

#include "platform/base/error.h"
#include "platform/driver/display_driver.h"

HRESULT DwmIsCompositionEnabled(BOOL* enabled)
{
  if (enabled == nullptr)
    return E_INVALIDARG;
  *enabled = w32::Driver().ComposesAlpha() ? TRUE : FALSE;
  return S_OK;
}
