#pragma once
#include "skinui/utils/UIString.h"

namespace SkinUI {

// A hash map from case-sensitive text keys to untyped pointers. It owns its items and keys, never
// the data. Chains are doubly linked; new items and optimising lookups go to the head of a chain, and
// iteration visits the buckets from the last one down, so the order changes with use.
class CStdStringPtrMap {
public:
  explicit CStdStringPtrMap(int size = 83);
  CStdStringPtrMap(const CStdStringPtrMap&) = delete;
  CStdStringPtrMap& operator=(const CStdStringPtrMap&) = delete;
  ~CStdStringPtrMap();

  // Discards every item (nothing is rehashed) and makes `size` empty buckets.
  void Resize(int size = 83);
  LPVOID Find(LPCWSTR key, bool optimize = true) const;
  // False when there are no buckets or the key already has non-null data.
  bool Insert(LPCWSTR key, LPVOID data);
  // Replaces the data of a present key and returns the old data; otherwise inserts and returns null.
  LPVOID Set(LPCWSTR key, LPVOID data);
  bool Remove(LPCWSTR key);
  void RemoveAll();
  int GetSize() const;
  // The key of the index-th item in iteration order, or null.
  LPCWSTR GetAt(int index) const;
  LPCWSTR operator[](int index) const;

private:
  struct TITEM {
    CUIString Key;
    LPVOID Data;
    TITEM* pPrev;
    TITEM* pNext;
  };

  UINT BucketOf(LPCWSTR key) const;
  TITEM* FindItem(LPCWSTR key, bool optimize) const;
  void FreeItems();
  // False when the buckets could not be allocated.
  bool MakeBuckets();

  TITEM** m_aT = nullptr;
  int m_nBuckets = 0;
  int m_nCount = 0;
};

}  // namespace SkinUI
