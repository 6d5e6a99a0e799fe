/*
 * Keeps untyped pointers in one malloc'ed block, with m_nCount slots in use out of m_nAllocated.
 * Add and InsertAt go through Grow, which raises the count and reallocates the block, and the
 * removals shift the tail down with memmove. While the index map is on, each change also updates
 * m_mIndex, and each shift rewrites the entries behind the changed slot through Reindex.
 */
#include "skinui/utils/StdPtrArray.h"

#include <cstdlib>
#include <cstring>

#include "skinui/utils/ArrayGrowth.h"

namespace SkinUI {

CStdPtrArray::CStdPtrArray(int preallocSize)
{
  if (preallocSize > 0) {
    // When this allocation fails the array starts with no slots, and the first Add allocates as
    // usual.
    m_ppVoid = static_cast<LPVOID*>(std::malloc(static_cast<size_t>(preallocSize) * sizeof(LPVOID)));
    if (m_ppVoid)
      m_nAllocated = preallocSize;
  }
}

CStdPtrArray::CStdPtrArray(const CStdPtrArray& src)
{
  // The copy starts with the index map off and copies only the pointers, one Add each.
  for (int i = 0; i < src.GetSize(); ++i)
    Add(src.GetAt(i));
}

CStdPtrArray& CStdPtrArray::operator=(const CStdPtrArray& src)
{
  if (this != &src) {
    // Empty clears the map but keeps this array's own index-map setting, so the Adds below
    // re-record each element when it is on.
    Empty();
    for (int i = 0; i < src.GetSize(); ++i)
      Add(src.GetAt(i));
  }
  return *this;
}

CStdPtrArray::~CStdPtrArray()
{
  std::free(m_ppVoid);
}

void CStdPtrArray::Empty()
{
  std::free(m_ppVoid);
  m_ppVoid = nullptr;
  m_nCount = m_nAllocated = 0;
  m_mIndex.clear();
}

void CStdPtrArray::Resize(int size)
{
  Empty();
  if (size <= 0)
    return;
  // calloc makes every slot null, and a failure leaves the array empty. The block is full
  // afterwards, so the next Add reallocates.
  m_ppVoid = static_cast<LPVOID*>(std::calloc(static_cast<size_t>(size), sizeof(LPVOID)));
  if (!m_ppVoid)
    return;
  m_nAllocated = size;
  m_nCount = size;
}

bool CStdPtrArray::IsEmpty() const
{
  return m_nCount == 0;
}

// Raises the count by one, growing the block when the new count reaches the allocation. On failure
// the count and the block stay as they were.
bool CStdPtrArray::Grow()
{
  ++m_nCount;
  if (m_nCount >= m_nAllocated) {
    int allocation = detail::NextAllocation(m_nAllocated);
    // An allocation of 0 from NextAllocation is treated like a failed realloc.
    LPVOID* block = allocation == 0 ? nullptr
                                    : static_cast<LPVOID*>(std::realloc(m_ppVoid, static_cast<size_t>(allocation) * sizeof(LPVOID)));
    if (!block) {
      --m_nCount;
      return false;
    }
    m_ppVoid = block;
    m_nAllocated = allocation;
  }
  return true;
}

void CStdPtrArray::Reindex(int from)
{
  for (int i = from; i < m_nCount; ++i)
    m_mIndex[m_ppVoid[i]] = i;
}

int CStdPtrArray::Find(LPVOID item) const
{
  if (m_bSaveIndexMap)
    return FindInMap(item);
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppVoid[i] == item)
      return i;
  return -1;
}

bool CStdPtrArray::Add(LPVOID item)
{
  if (!Grow())
    return false;
  m_ppVoid[m_nCount - 1] = item;
  // A pointer held twice has one map entry, holding the index written last.
  if (m_bSaveIndexMap)
    m_mIndex[item] = m_nCount - 1;
  return true;
}

bool CStdPtrArray::InsertAt(int index, LPVOID item)
{
  if (index == m_nCount)
    return Add(item);
  if (index < 0 || index > m_nCount)
    return false;
  if (!Grow())
    return false;
  // Example: 3 elements, insert at 1. Grow makes the count 4, and 4 - 1 - 1 = 2 slots (1 and 2)
  // move up to 2 and 3.
  std::memmove(&m_ppVoid[index + 1], &m_ppVoid[index], static_cast<size_t>(m_nCount - index - 1) * sizeof(LPVOID));
  m_ppVoid[index] = item;
  if (m_bSaveIndexMap)
    Reindex(index);
  return true;
}

bool CStdPtrArray::SetAt(int index, LPVOID item)
{
  if (index < 0 || index >= m_nCount)
    return false;
  if (m_bSaveIndexMap) {
    m_mIndex.erase(m_ppVoid[index]);
    m_mIndex[item] = index;
  }
  m_ppVoid[index] = item;
  return true;
}

bool CStdPtrArray::Remove(int index)
{
  if (index < 0 || index >= m_nCount)
    return false;
  if (m_bSaveIndexMap)
    m_mIndex.erase(m_ppVoid[index]);
  --m_nCount;
  // Example: 4 elements, remove at 1. The count becomes 3, and 3 - 1 = 2 slots (2 and 3) move down
  // to 1 and 2.
  if (index < m_nCount)
    std::memmove(&m_ppVoid[index], &m_ppVoid[index + 1], static_cast<size_t>(m_nCount - index) * sizeof(LPVOID));
  if (m_bSaveIndexMap)
    Reindex(index);
  return true;
}

bool CStdPtrArray::Remove(LPVOID item)
{
  // Scans the slots even while the map is on, and removes only the first match.
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppVoid[i] == item)
      return Remove(i);
  return false;
}

int CStdPtrArray::GetSize() const
{
  return m_nCount;
}

LPVOID* CStdPtrArray::GetData()
{
  // Null until a block is allocated; any growth may move the block.
  return m_ppVoid;
}

LPVOID CStdPtrArray::GetAt(int index) const
{
  if (index < 0 || index >= m_nCount)
    return nullptr;
  return m_ppVoid[index];
}

LPVOID CStdPtrArray::operator[](int index) const
{
  // Unlike GetAt, the index is not checked; it must lie in 0 to GetSize() - 1.
  return m_ppVoid[index];
}

void CStdPtrArray::SetSaveIndexMap(bool save)
{
  m_bSaveIndexMap = save;
  if (!save)
    m_mIndex.clear();
}

int CStdPtrArray::FindInMap(LPVOID item) const
{
  auto it = m_mIndex.find(item);
  return it == m_mIndex.end() ? -1 : it->second;
}

}  // namespace SkinUI
