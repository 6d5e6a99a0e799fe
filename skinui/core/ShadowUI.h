#pragma once
#include "skinui/utils/UIString.h"

namespace SkinUI {

class CPaintManagerUI;

// The soft shadow around a skinned window: a click-through layered window with per-pixel alpha
// placed right behind its parent, following it through the parent's subclassed window procedure.
// The picture is computed from the parent's outline, or drawn from a nine-grid image.
class CShadowUI {
public:
  CShadowUI() = default;
  // Does not destroy the shadow window (the parent's destruction does); a parent that outlives
  // its shadow object keeps working.
  virtual ~CShadowUI();
  CShadowUI(const CShadowUI&) = delete;
  CShadowUI& operator=(const CShadowUI&) = delete;

  // Registers the window class of shadows once; false when it was registered before.
  static bool Initialize(HINSTANCE instance);

  void ShowShadow(bool show);
  bool IsShowShadow() const;
  void DisableShadow(bool disable);
  bool IsDisableShadow() const;

  // Each setter refuses values out of its range (false, the old value stays) and redraws a visible
  // shadow on success.
  bool SetSize(int size);
  bool SetSharpness(unsigned int sharpness);
  bool SetDarkness(unsigned int darkness);
  bool SetPosition(int x, int y);
  bool SetColor(COLORREF color);
  bool SetImage(LPCWSTR image);
  bool SetShadowCorner(RECT rcCorner);
  bool CopyShadow(CShadowUI* shadow);

  // Creates the shadow window for the manager's window when showing is on.
  void Create(CPaintManagerUI* manager);
  // Redraws the shadow of the parent window when it is shown.
  void Update(HWND parent);

  // Read back by tests and by the skin renderer.
  int GetSize() const { return m_nSize; }
  unsigned int GetSharpness() const { return m_nSharpness; }
  unsigned int GetDarkness() const { return m_nDarkness; }
  COLORREF GetColor() const { return m_Color; }
  POINT GetPosition() const { return POINT{m_nxOffset, m_nyOffset}; }
  // An image shadow ignores the position offsets; a computed one follows them.
  bool IsImageMode() const { return m_bIsImageMode; }
  RECT GetShadowCorner() const { return m_rcShadowCorner; }
  HWND GetHWND() const { return m_hWnd; }
  // Renders the shadow picture of a parent of the given window rectangle into a new 32-bit bitmap of
  // (width + 2 size) by (height + 2 size); null when there is nothing to draw.
  HBITMAP RenderShadow(HWND parent, const RECT& rcParent, BYTE** bits);

protected:
  static LRESULT CALLBACK ParentProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  void MakeShadow(DWORD* shadowBits, HWND parent, const RECT& rcParent);
  bool IsVisibleState() const;
  // The picture on screen was made for this size and outline; a changed setting forgets it.
  bool PictureIsCurrent(HWND parent, int width, int height) const;
  void RememberPicture(HWND parent, int width, int height);
  void ForgetPicture();
  // A setting changed: a visible shadow is drawn again.
  void Redraw();
  // Follows the parent's place and size: with the picture where it can be seen, otherwise hidden.
  void Refresh(HWND parent, bool withPicture);
  // Reactions of the parent procedure.
  void FollowParent(HWND parent);
  void OnParentSize(HWND parent, WPARAM wParam, LPARAM lParam);
  void OnParentShow(bool show);

  CPaintManagerUI* m_pManager = nullptr;
  HWND m_hWnd = nullptr;
  LONG_PTR m_OriParentProc = 0;
  BYTE m_Status = 0;
  bool m_bIsImageMode = false;
  bool m_bIsShowShadow = false;
  bool m_bIsDisableShadow = false;
  unsigned char m_nDarkness = 150;
  unsigned char m_nSharpness = 5;
  signed char m_nSize = 0;
  signed char m_nxOffset = 0;
  signed char m_nyOffset = 0;
  LPARAM m_WndSize = 0;
  bool m_bUpdate = false;
  COLORREF m_Color = 0;
  CUIString m_sShadowImage;
  RECT m_rcShadowCorner = {0, 0, 0, 0};
  int m_nDrawnWidth = 0;
  int m_nDrawnHeight = 0;
  HRGN m_hDrawnOutline = nullptr;
};

}  // namespace SkinUI
