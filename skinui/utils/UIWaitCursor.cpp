/*
 * Swaps in the wait cursor at construction and restores the replaced one on destruction.
 */
#include "skinui/utils/UIWaitCursor.h"

namespace SkinUI {

CUIWaitCursor::CUIWaitCursor() : m_hOrigCursor(::SetCursor(::LoadCursor(nullptr, IDC_WAIT)))
{
}

CUIWaitCursor::~CUIWaitCursor()
{
  ::SetCursor(m_hOrigCursor);
}

}  // namespace SkinUI
