// The system's window classes that programs use without registering them.
#include "platform/base/crt.h"
#include "platform/user/builtins.h"
#include "platform/user/tooltip.h"

namespace w32 {

bool RegisterSystemClass(LPCWSTR name)
{
  if (name == nullptr || IS_INTRESOURCE(name) || _wcsicmp(name, TOOLTIPS_CLASSW) != 0)
    return false;
  WNDCLASSEXW existing;
  if (GetClassInfoExW(nullptr, TOOLTIPS_CLASSW, &existing))
    return false;
  RegisterTooltipClass();
  return true;
}

}  // namespace w32
