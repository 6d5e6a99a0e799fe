#pragma once
#include "platform/win32.h"

namespace SkinUI {

// A text or a 16-bit resource identifier in one pointer-sized argument; values below 0x10000 are
// identifiers.
class STRINGorID {
public:
  STRINGorID(LPCWSTR text) : m_lpstr(text) {}
  STRINGorID(UINT id) : m_lpstr(MAKEINTRESOURCEW(id)) {}

  bool IsId() const { return IS_INTRESOURCE(m_lpstr); }

  LPCWSTR m_lpstr;
};

}  // namespace SkinUI
