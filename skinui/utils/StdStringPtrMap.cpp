/*
 * Stores items in doubly linked chains, one chain per bucket chosen by HashKey modulo the bucket
 * count. The bucket block is allocated lazily by MakeBuckets on the first Insert or Set, and
 * FreeItems deletes the items but keeps that block. Lookups go through FindItem, which compares
 * whole keys and can move a hit to the head of its chain.
 */
#include "skinui/utils/StdStringPtrMap.h"

#include <cstdlib>

namespace SkinUI {

namespace {

// h = h * 33 + c over the characters from the last to the first, modulo 2^32.
UINT HashKey(LPCWSTR key)
{
  UINT h = 0;
  for (size_t i = wcslen(key); i > 0; --i)
    h = h * 33u + static_cast<UINT>(key[i - 1]);
  return h;
}

}  // namespace

CStdStringPtrMap::CStdStringPtrMap(int size)
{
  // Fewer than 16 buckets are raised to 16, so asking for 5 gives 16.
  Resize(size < 16 ? 16 : size);
}

CStdStringPtrMap::~CStdStringPtrMap()
{
  FreeItems();
  std::free(m_aT);
}

void CStdStringPtrMap::FreeItems()
{
  if (m_aT == nullptr) {
    m_nCount = 0;
    return;
  }
  for (int i = 0; i < m_nBuckets; ++i) {
    TITEM* item = m_aT[i];
    while (item) {
      TITEM* next = item->pNext;
      delete item;
      item = next;
    }
    // The bucket block survives, so later inserts reuse it.
    m_aT[i] = nullptr;
  }
  m_nCount = 0;
}

void CStdStringPtrMap::Resize(int size)
{
  FreeItems();
  std::free(m_aT);
  m_aT = nullptr;
  // The buckets are made by the first insertion: most maps (a control's custom attributes) stay
  // empty for their whole life.
  m_nBuckets = size > 0 ? size : 0;
}

bool CStdStringPtrMap::MakeBuckets()
{
  // Fails when Resize was given 0 or fewer buckets or when calloc fails; a later call tries again.
  if (m_aT == nullptr && m_nBuckets > 0)
    m_aT = static_cast<TITEM**>(std::calloc(static_cast<size_t>(m_nBuckets), sizeof(TITEM*)));
  return m_aT != nullptr;
}

UINT CStdStringPtrMap::BucketOf(LPCWSTR key) const
{
  return HashKey(key) % static_cast<UINT>(m_nBuckets);
}

CStdStringPtrMap::TITEM* CStdStringPtrMap::FindItem(LPCWSTR key, bool optimize) const
{
  // A count above 0 means an insert succeeded, so m_aT is allocated past this check.
  if (m_nBuckets == 0 || m_nCount == 0 || key == nullptr)
    return nullptr;
  UINT slot = BucketOf(key);
  for (TITEM* item = m_aT[slot]; item; item = item->pNext) {
    if (item->Key != key)
      continue;
    // Example: chain A, B, C and a hit on C. B loses its next, C takes prev null and next A, A's
    // prev becomes C, and the chain reads C, A, B.
    if (optimize && item != m_aT[slot]) {
      // Move to front: unlink, then put at the head of the chain.
      item->pPrev->pNext = item->pNext;
      if (item->pNext)
        item->pNext->pPrev = item->pPrev;
      item->pPrev = nullptr;
      item->pNext = m_aT[slot];
      m_aT[slot]->pPrev = item;
      m_aT[slot] = item;
    }
    return item;
  }
  return nullptr;
}

LPVOID CStdStringPtrMap::Find(LPCWSTR key, bool optimize) const
{
  TITEM* item = FindItem(key, optimize);
  return item ? item->Data : nullptr;
}

bool CStdStringPtrMap::Insert(LPCWSTR key, LPVOID data)
{
  if (key == nullptr || !MakeBuckets())
    return false;
  // This lookup optimises, so an existing key moves to the head of its chain even though the
  // insert is refused.
  if (Find(key))
    return false;
  UINT slot = BucketOf(key);
  auto* item = new TITEM{CUIString(key), data, nullptr, m_aT[slot]};
  if (m_aT[slot])
    m_aT[slot]->pPrev = item;
  m_aT[slot] = item;
  ++m_nCount;
  return true;
}

LPVOID CStdStringPtrMap::Set(LPCWSTR key, LPVOID data)
{
  // Without buckets nothing is stored and the given data comes back.
  if (key == nullptr || !MakeBuckets())
    return data;
  // Replacing data is not a lookup: the chain keeps its order, since callers iterate the map.
  if (TITEM* item = FindItem(key, false)) {
    LPVOID previous = item->Data;
    item->Data = data;
    return previous;
  }
  Insert(key, data);
  return nullptr;
}

bool CStdStringPtrMap::Remove(LPCWSTR key)
{
  TITEM* item = FindItem(key, false);
  if (!item)
    return false;
  // The head item has no previous item, so the bucket itself is pointed past it.
  if (item->pPrev)
    item->pPrev->pNext = item->pNext;
  else
    m_aT[BucketOf(key)] = item->pNext;
  if (item->pNext)
    item->pNext->pPrev = item->pPrev;
  delete item;
  --m_nCount;
  return true;
}

void CStdStringPtrMap::RemoveAll()
{
  FreeItems();
}

int CStdStringPtrMap::GetSize() const
{
  return m_nCount;
}

LPCWSTR CStdStringPtrMap::GetAt(int index) const
{
  if (index < 0 || index >= m_nCount)
    return nullptr;
  int position = 0;
  // Each call counts again from the head of the last bucket; a count above 0 means the buckets
  // exist.
  for (int bucket = m_nBuckets - 1; bucket >= 0; --bucket)
    for (const TITEM* item = m_aT[bucket]; item; item = item->pNext)
      if (position++ == index)
        return item->Key;
  return nullptr;
}

LPCWSTR CStdStringPtrMap::operator[](int index) const
{
  return GetAt(index);
}

}  // namespace SkinUI
