/*
 * Serves window-station queries for one process-wide station. GetProcessWindowStation returns a
 * fixed handle, and GetUserObjectInformationW accepts only that handle, deriving its flags and
 * name from whether the display is interactive.
 */
#include "platform/user/station.h"

#include <cstring>

#include "platform/base/error.h"
#include "platform/driver/display_driver.h"
#include "platform/kernel/errors.h"

namespace {

// The one station of the process; its handle is only ever compared.
HWINSTA const kStation = reinterpret_cast<HWINSTA>(static_cast<intptr_t>(0x57530001));

// Always reports the size needed first, so a caller can probe with a null buffer, then fails with
// ERROR_INSUFFICIENT_BUFFER unless the buffer holds the whole value.
BOOL Answer(const void* value, DWORD size, PVOID info, DWORD length, LPDWORD lengthNeeded)
{
  if (lengthNeeded != nullptr)
    *lengthNeeded = size;
  if (info == nullptr || length < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(info, value, size);
  return TRUE;
}

}  // namespace

HWINSTA GetProcessWindowStation()
{
  return kStation;
}

BOOL GetUserObjectInformationW(HANDLE object, int index, PVOID info, DWORD length, LPDWORD lengthNeeded)
{
  if (object != static_cast<HANDLE>(kStation)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const bool visible = w32::DisplayIsInteractive();
  if (index == UOI_FLAGS) {
    USEROBJECTFLAGS flags = {FALSE, FALSE, static_cast<DWORD>(visible ? WSF_VISIBLE : 0)};
    return Answer(&flags, sizeof flags, info, length, lengthNeeded);
  }
  if (index == UOI_NAME) {
    const wchar_t* name = visible ? L"WinSta0" : L"Service-0x0-3e7$";
    // The size counts the terminating null: "WinSta0" takes 8 wide characters.
    return Answer(name, static_cast<DWORD>((wcslen(name) + 1) * sizeof(wchar_t)), info, length, lengthNeeded);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
