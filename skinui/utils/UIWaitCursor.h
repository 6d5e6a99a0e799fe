#pragma once
#include "platform/win32.h"

namespace SkinUI {

// Shows the system wait cursor for the lifetime of the object, then restores the previous cursor.
class CUIWaitCursor {
public:
  CUIWaitCursor();
  ~CUIWaitCursor();
  CUIWaitCursor(const CUIWaitCursor&) = delete;
  CUIWaitCursor& operator=(const CUIWaitCursor&) = delete;

private:
  HCURSOR m_hOrigCursor;
};

}  // namespace SkinUI
