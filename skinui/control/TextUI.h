#pragma once
#include "skinui/control/LabelUI.h"

namespace SkinUI {

// A label whose HTML-like text may hold links; a click on a link sends "link" with its index.
class CTextUI : public CLabelUI {
public:
  enum { MAX_LINK = 8 };

  CTextUI();

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  const CUIString* GetLinkContent(int index) const;
  int GetLinkCount() const { return m_nLinks; }
  RECT GetLinkRect(int index) const { return index >= 0 && index < m_nLinks ? m_rcLinks[index] : RECT{0, 0, 0, 0}; }

  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE available) override;
  void PaintText(HDC hDC) override;

protected:
  int LinkAt(POINT pt) const;

  int m_nLinks = 0;
  RECT m_rcLinks[MAX_LINK] = {};
  CUIString m_sLinks[MAX_LINK];
  int m_nHoverLink = -1;
};

}  // namespace SkinUI
