#pragma once
#include "platform/win32.h"

namespace SkinUI {

// A growable array of fixed-size records, copied in by value. Grows like CStdPtrArray; Empty keeps
// the block for reuse.
class CStdValArray {
public:
  explicit CStdValArray(int elementSize, int preallocSize = 0);
  CStdValArray(const CStdValArray& src);
  CStdValArray& operator=(const CStdValArray& src);
  ~CStdValArray();

  void Empty();
  bool IsEmpty() const;
  bool Add(LPCVOID data);
  bool Remove(int index);
  int GetSize() const;
  // Records allocated, used and spare.
  int GetAllocated() const { return m_nAllocated; }
  LPVOID GetData();
  LPVOID GetAt(int index) const;
  LPVOID operator[](int index) const;

private:
  LPBYTE m_pVoid = nullptr;
  int m_iElementSize;
  int m_nCount = 0;
  int m_nAllocated = 0;
};

}  // namespace SkinUI
