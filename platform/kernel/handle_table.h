#pragma once
// Internal: the process's table of kernel handles. A HANDLE (or HKEY) is a number issued by this
// table, never a pointer, so a closed or made-up handle is simply not found and the caller reports
// ERROR_INVALID_HANDLE instead of touching freed memory. Numbers are never reused.
#include <memory>

#include "platform/base/types.h"

namespace w32 {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waits until the object is signalled. Returns WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED (with
  // the last error set). Objects that cannot be waited on fail with ERROR_INVALID_HANDLE.
  virtual DWORD Wait(DWORD milliseconds);
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object behind `handle`, or null with ERROR_INVALID_HANDLE set.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
// Removes the handle; the object dies with its last handle. False for an unknown handle.
bool RemoveHandle(HANDLE handle);

void SetLastErrorInvalidHandle();

// The object behind `handle` when it is of type T; otherwise null with ERROR_INVALID_HANDLE set.
template <class T>
std::shared_ptr<T> FindHandleOf(HANDLE handle)
{
  auto object = std::dynamic_pointer_cast<T>(FindHandle(handle));
  if (!object)
    SetLastErrorInvalidHandle();
  return object;
}

}  // namespace w32
