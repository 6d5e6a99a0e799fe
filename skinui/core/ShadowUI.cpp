// Settings of the window shadow. The shadow window, its parent procedure and the picture live in
// ShadowWindow.cpp.
#include "skinui/core/ShadowUI.h"

namespace SkinUI {

void CShadowUI::ShowShadow(bool show)
{
  // Only the flag changes, with no redraw: Create does nothing while it is off, and Refresh
  // returns early.
  m_bIsShowShadow = show;
}

bool CShadowUI::IsShowShadow() const
{
  return m_bIsShowShadow;
}

bool CShadowUI::IsDisableShadow() const
{
  return m_bIsDisableShadow;
}

bool CShadowUI::SetSize(int size)
{
  // The range fits the signed char field; a size of 0 gives a computed shadow nothing to draw, so
  // Refresh hides it.
  if (size > 35 || size < -35) return false;
  m_nSize = static_cast<signed char>(size);
  Redraw();
  return true;
}

bool CShadowUI::SetSharpness(unsigned int sharpness)
{
  if (sharpness > 35) return false;
  m_nSharpness = static_cast<unsigned char>(sharpness);
  Redraw();
  return true;
}

bool CShadowUI::SetDarkness(unsigned int darkness)
{
  if (darkness > 255) return false;
  m_nDarkness = static_cast<unsigned char>(darkness);
  Redraw();
  return true;
}

bool CShadowUI::SetPosition(int x, int y)
{
  if (x > 35 || x < -35 || y > 35 || y < -35) return false;
  m_nxOffset = static_cast<signed char>(x);
  m_nyOffset = static_cast<signed char>(y);
  Redraw();
  return true;
}

bool CShadowUI::SetColor(COLORREF color)
{
  m_Color = color;
  Redraw();
  return true;
}

bool CShadowUI::SetImage(LPCWSTR image)
{
  if (image == nullptr) return false;
  m_bIsImageMode = true;
  m_sShadowImage = image;
  Redraw();
  return true;
}

bool CShadowUI::SetShadowCorner(RECT rcCorner)
{
  if (rcCorner.left < 0 || rcCorner.top < 0 || rcCorner.right < 0 || rcCorner.bottom < 0) return false;
  m_rcShadowCorner = rcCorner;
  Redraw();
  return true;
}

// Each setter redraws the target in turn, and their results are ignored. The copied values already
// lie within each setter's range.
bool CShadowUI::CopyShadow(CShadowUI* shadow)
{
  if (m_bIsImageMode) {
    shadow->SetImage(m_sShadowImage);
    shadow->SetShadowCorner(m_rcShadowCorner);
    shadow->SetSize(m_nSize);
  } else {
    shadow->SetSize(m_nSize);
    shadow->SetSharpness(m_nSharpness);
    shadow->SetDarkness(m_nDarkness);
    shadow->SetColor(m_Color);
    shadow->SetPosition(m_nxOffset, m_nyOffset);
  }
  shadow->ShowShadow(m_bIsShowShadow);
  return true;
}

void CShadowUI::Redraw()
{
  // Forgetting first makes PictureIsCurrent fail, so a changed setting is rendered anew even when
  // the size is unchanged.
  ForgetPicture();
  if (m_hWnd != nullptr && IsVisibleState()) Update(::GetParent(m_hWnd));
}

bool CShadowUI::IsVisibleState() const
{
  // This bit is cleared while the parent is hidden, minimised or maximised, or while the shadow is
  // disabled.
  return (m_Status & 0x2) != 0;
}

}  // namespace SkinUI
