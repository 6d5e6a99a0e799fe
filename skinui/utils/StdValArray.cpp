/*
 * Keeps records of m_iElementSize bytes each, packed in one malloc'ed block and copied in by value
 * with memcpy. Add grows the block the same way CStdPtrArray's Grow does, and Remove closes the
 * gap with memmove.
 */
#include "skinui/utils/StdValArray.h"

#include <cstdlib>
#include <cstring>

#include "skinui/utils/ArrayGrowth.h"

namespace SkinUI {

CStdValArray::CStdValArray(int elementSize, int preallocSize) : m_iElementSize(elementSize)
{
  // A record size of 0 or less skips the preallocation.
  if (preallocSize > 0 && elementSize > 0) {
    m_pVoid = static_cast<LPBYTE>(std::malloc(static_cast<size_t>(preallocSize) * elementSize));
    if (m_pVoid)
      m_nAllocated = preallocSize;
  }
}

CStdValArray::CStdValArray(const CStdValArray& src) : m_iElementSize(src.m_iElementSize)
{
  for (int i = 0; i < src.m_nCount; ++i)
    Add(src.GetAt(i));
}

CStdValArray& CStdValArray::operator=(const CStdValArray& src)
{
  if (this != &src) {
    std::free(m_pVoid);
    m_pVoid = nullptr;
    m_nCount = m_nAllocated = 0;
    // The element size is taken from the source, so the copied records have the source's size.
    m_iElementSize = src.m_iElementSize;
    for (int i = 0; i < src.m_nCount; ++i)
      Add(src.GetAt(i));
  }
  return *this;
}

CStdValArray::~CStdValArray()
{
  std::free(m_pVoid);
}

void CStdValArray::Empty()
{
  m_nCount = 0;
}

bool CStdValArray::IsEmpty() const
{
  return m_nCount == 0;
}

bool CStdValArray::Add(LPCVOID data)
{
  ++m_nCount;
  if (m_nCount >= m_nAllocated) {
    int allocation = detail::NextAllocation(m_nAllocated);
    LPBYTE block = allocation == 0 ? nullptr
                                   : static_cast<LPBYTE>(std::realloc(m_pVoid, static_cast<size_t>(allocation) * m_iElementSize));
    if (!block) {
      --m_nCount;
      return false;
    }
    m_pVoid = block;
    m_nAllocated = allocation;
  }
  // `data` must point to at least m_iElementSize readable bytes.
  std::memcpy(m_pVoid + static_cast<size_t>(m_nCount - 1) * m_iElementSize, data, m_iElementSize);
  return true;
}

bool CStdValArray::Remove(int index)
{
  if (index < 0 || index >= m_nCount)
    return false;
  --m_nCount;
  // Example: records of 8 bytes, 4 of them, remove at 1. The count becomes 3, and 2 records (16
  // bytes) move down from offset 16 to offset 8.
  if (index < m_nCount)
    std::memmove(m_pVoid + static_cast<size_t>(index) * m_iElementSize,
                 m_pVoid + static_cast<size_t>(index + 1) * m_iElementSize,
                 static_cast<size_t>(m_nCount - index) * m_iElementSize);
  return true;
}

int CStdValArray::GetSize() const
{
  return m_nCount;
}

LPVOID CStdValArray::GetData()
{
  return m_pVoid;
}

LPVOID CStdValArray::GetAt(int index) const
{
  if (index < 0 || index >= m_nCount)
    return nullptr;
  // The pointer into the block stays valid only until an Add reallocates it.
  return m_pVoid + static_cast<size_t>(index) * m_iElementSize;
}

LPVOID CStdValArray::operator[](int index) const
{
  // Unlike GetAt, the index is not checked.
  return m_pVoid + static_cast<size_t>(index) * m_iElementSize;
}

}  // namespace SkinUI
