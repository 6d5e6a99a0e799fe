#pragma once
#include "skinui/control/ControlUI.h"

namespace SkinUI {

// A line (or block) of text in a skin font and colour, aligned inside the control less a text
// padding, optionally with the HTML-like markup. With autocalcwidth/autocalcheight it measures its
// text and becomes exactly as wide or tall as the text needs.
class CLabelUI : public CControlUI {
public:
  CLabelUI();

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  void SetTextStyle(UINT style);
  UINT GetTextStyle() const;
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const;
  void SetDisabledTextColor(DWORD color);
  DWORD GetDisabledTextColor() const;
  void SetFont(int index);
  int GetFont() const;
  RECT GetTextPadding() const;
  void SetTextPadding(RECT padding);
  bool IsShowHtml() const;
  void SetShowHtml(bool showHtml = true);

  void SetText(LPCWSTR text) override;
  SIZE EstimateSize(SIZE available) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintText(HDC hDC) override;

protected:
  // Replaces zero text colours by the manager's defaults, as painting does.
  void ResolveDefaultColors();
  // Draws text through the plain or the HTML renderer.
  void DrawLabelText(HDC hDC, RECT rc, const CUIString& text, DWORD color, int font, UINT style);

  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  bool m_bShowHtml = false;
};

}  // namespace SkinUI
