#pragma once
#include <map>

#include "platform/win32.h"

namespace SkinUI {

// A growable array of untyped pointers. It owns the block of slots, never the objects pointed to.
// Growth: the first Add allocates 11 slots and the allocation doubles whenever an Add fills it, so
// one slot always stays spare. An optional index map answers Find without a scan.
class CStdPtrArray {
public:
  explicit CStdPtrArray(int preallocSize = 0);
  CStdPtrArray(const CStdPtrArray& src);
  CStdPtrArray& operator=(const CStdPtrArray& src);
  ~CStdPtrArray();

  void Empty();
  // Empties the array, then makes `size` null slots.
  void Resize(int size);
  bool IsEmpty() const;
  int Find(LPVOID item) const;
  bool Add(LPVOID item);
  bool SetAt(int index, LPVOID item);
  bool InsertAt(int index, LPVOID item);
  bool Remove(int index);
  bool Remove(LPVOID item);
  int GetSize() const;
  // Slots allocated, used and spare.
  int GetAllocated() const { return m_nAllocated; }
  LPVOID* GetData();
  LPVOID GetAt(int index) const;
  LPVOID operator[](int index) const;

  // While on, every change records element -> index and Find answers from that map. Turning it on
  // does not index elements already present.
  void SetSaveIndexMap(bool save);
  int FindInMap(LPVOID item) const;

private:
  bool Grow();
  void Reindex(int from);

  LPVOID* m_ppVoid = nullptr;
  int m_nCount = 0;
  int m_nAllocated = 0;
  bool m_bSaveIndexMap = false;
  std::map<LPVOID, int> m_mIndex;
};

}  // namespace SkinUI
