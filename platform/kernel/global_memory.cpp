/*
 * Emulates Global and Local memory blocks on the C heap. A registry map, keyed by address and
 * guarded by g_lock, records each block's requested size and lock count. Every call except
 * GlobalAlloc consults this map first, so an address it never gave out is refused with
 * ERROR_INVALID_HANDLE.
 */
#include "platform/kernel/global_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/error.h"
#include "platform/kernel/errors.h"

namespace {

struct Block {
  // bytes is the size asked for, which may be 0 even though at least one byte is allocated. locks
  // is the count of GlobalLock calls not yet undone.
  SIZE_T bytes = 0;
  int locks = 0;
};

std::mutex g_lock;
std::unordered_map<void*, Block>& Blocks()
{
  // The map is allocated once and never destroyed, so calls made during static destruction still
  // find it.
  static auto* blocks = new std::unordered_map<void*, Block>;
  return *blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
  // Every block has at least one byte, so that two blocks never share an address.
  void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (memory == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  // The requested size is recorded, so a zero-byte block reports 0 from GlobalSize.
  Blocks()[memory] = Block{bytes, 0};
  return memory;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
  if (memory == nullptr)
    return nullptr;
  std::lock_guard<std::mutex> guard(g_lock);
  // erase returns how many entries it removed. An unknown address is handed back unchanged, and
  // nothing is freed.
  if (Blocks().erase(memory) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  std::free(memory);
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL memory)
{
  std::lock_guard<std::mutex> guard(g_lock);
  auto found = Blocks().find(memory);
  if (found == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Locking only counts, because the block's address never changes.
  ++found->second.locks;
  return memory;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
  std::lock_guard<std::mutex> guard(g_lock);
  auto found = Blocks().find(memory);
  if (found == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (found->second.locks > 0)
    --found->second.locks;
  // As on Windows: FALSE with no error once the block is no longer locked.
  SetLastError(ERROR_SUCCESS);
  // For example, two locks followed by one unlock return TRUE, and a second unlock returns FALSE.
  // Further unlocks keep the count at 0.
  return found->second.locks > 0;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
  std::lock_guard<std::mutex> guard(g_lock);
  auto found = Blocks().find(memory);
  if (found == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return found->second.bytes;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
  // Only LMEM_ZEROINIT is carried over. Every other local flag is dropped.
  return GlobalAlloc((flags & LMEM_ZEROINIT) ? GMEM_ZEROINIT : GMEM_FIXED, bytes);
}

HLOCAL LocalFree(HLOCAL memory)
{
  return GlobalFree(memory);
}

HANDLE GetProcessHeap()
{
  // The address of a static object is a unique, stable handle for the one heap.
  static int processHeap = 0;
  return &processHeap;
}

SIZE_T HeapCompact(HANDLE heap, DWORD)
{
  if (heap != GetProcessHeap()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // malloc_trim(0) is the glibc call that returns freed heap pages to the system.
  malloc_trim(0);
  SetLastError(ERROR_SUCCESS);
  return 0;
}
