#include "platform/kernel/handle_table.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/error.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"

namespace w32 {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Handles are multiples of four from 0x1000 on, like the real ones, so that they are never null,
  // never INVALID_HANDLE_VALUE and never one of the predefined registry keys.
  uintptr_t next = 0x1000;
};

Table& GetTable()
{
  static Table* table = new Table;  // never destroyed: handles may be closed during exit
  return *table;
}

}  // namespace

DWORD KernelObject::Wait(DWORD)
{
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

void SetLastErrorInvalidHandle()
{
  SetLastError(ERROR_INVALID_HANDLE);
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool RemoveHandle(HANDLE handle)
{
  std::shared_ptr<KernelObject> object;  // released outside the lock: destructors may call back
  Table& table = GetTable();
  {
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end())
      return false;
    object = std::move(it->second);
    table.objects.erase(it);
  }
  return true;
}

}  // namespace w32
