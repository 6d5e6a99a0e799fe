/*
 * Declares a scroll bar control made of two end buttons, a thumb, a rail and a background. Each
 * part is drawn from up to four images, one for each of the normal, hot, pushed and disabled
 * looks, and each image has a getter and setter pair. The scroll state is a range, a position and
 * a line size. The rich edit host in this program sets the range to how far content overflows the
 * view, and passes the position through from the text services. Each end button and the thumb also
 * keep a rectangle and a state word beside their images.
 */
#pragma once
#include "skinui/control/ControlUI.h"

namespace SkinUI {

// Only pointers to the owning container appear here, so a forward declaration is enough.
class CContainerUI;

// A vertical or horizontal bar with two arrow buttons, a track and a thumb. A container that owns
// the bar is scrolled through its own scroll operations.
class CScrollBarUI : public CControlUI {
public:
  CScrollBarUI();

  // Returns a newly allocated bar typed as its base, the same pattern as CTextUI::CreateControl.
  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  CContainerUI* GetOwner() const;
  void SetOwner(CContainerUI* owner);

  void SetVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void SetFocus() override;

  bool IsHorizontal() const;
  void SetHorizontal(bool horizontal = true);
  int GetScrollRange() const;
  // CTxtWinHost passes the content extent minus the visible extent here, for example 500 - 0 - 200
  // = 300, and passes 0 when the content fits.
  void SetScrollRange(int range);
  int GetScrollPos() const;
  // CTxtWinHost forwards the text services' position here unchanged.
  void SetScrollPos(int pos);
  int GetLineSize() const;
  void SetLineSize(int size);

  bool GetShowButton1() const;
  void SetShowButton1(bool show);
  LPCWSTR GetButton1NormalImage() const;
  void SetButton1NormalImage(LPCWSTR image);
  LPCWSTR GetButton1HotImage() const;
  void SetButton1HotImage(LPCWSTR image);
  LPCWSTR GetButton1PushedImage() const;
  void SetButton1PushedImage(LPCWSTR image);
  LPCWSTR GetButton1DisabledImage() const;
  void SetButton1DisabledImage(LPCWSTR image);

  bool GetShowButton2() const;
  void SetShowButton2(bool show);
  LPCWSTR GetButton2NormalImage() const;
  void SetButton2NormalImage(LPCWSTR image);
  LPCWSTR GetButton2HotImage() const;
  void SetButton2HotImage(LPCWSTR image);
  LPCWSTR GetButton2PushedImage() const;
  void SetButton2PushedImage(LPCWSTR image);
  LPCWSTR GetButton2DisabledImage() const;
  void SetButton2DisabledImage(LPCWSTR image);

  LPCWSTR GetThumbNormalImage() const;
  void SetThumbNormalImage(LPCWSTR image);
  LPCWSTR GetThumbHotImage() const;
  void SetThumbHotImage(LPCWSTR image);
  LPCWSTR GetThumbPushedImage() const;
  void SetThumbPushedImage(LPCWSTR image);
  LPCWSTR GetThumbDisabledImage() const;
  void SetThumbDisabledImage(LPCWSTR image);

  LPCWSTR GetRailNormalImage() const;
  void SetRailNormalImage(LPCWSTR image);
  LPCWSTR GetRailHotImage() const;
  void SetRailHotImage(LPCWSTR image);
  LPCWSTR GetRailPushedImage() const;
  void SetRailPushedImage(LPCWSTR image);
  LPCWSTR GetRailDisabledImage() const;
  void SetRailDisabledImage(LPCWSTR image);

  LPCWSTR GetBkNormalImage() const;
  void SetBkNormalImage(LPCWSTR image);
  LPCWSTR GetBkHotImage() const;
  void SetBkHotImage(LPCWSTR image);
  LPCWSTR GetBkPushedImage() const;
  void SetBkPushedImage(LPCWSTR image);
  LPCWSTR GetBkDisabledImage() const;
  void SetBkDisabledImage(LPCWSTR image);

  void SetPos(RECT rc, bool needInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl) override;

  void PaintBk(HDC hDC);
  void PaintButton1(HDC hDC);
  void PaintButton2(HDC hDC);
  void PaintThumb(HDC hDC);
  void PaintRail(HDC hDC);

  // Geometry read by tests: the parts in window coordinates.
  RECT GetButton1Rect() const { return m_rcButton1; }
  RECT GetButton2Rect() const { return m_rcButton2; }
  RECT GetThumbRect() const { return m_rcThumb; }

protected:
  enum { DEFAULT_SCROLLBAR_SIZE = 16, DEFAULT_TIMERID = 10 };

  // Shared painter for one part: it takes the part's rectangle, its state word by non-const
  // reference, and the four images for the normal, hot, pushed and disabled looks.
  void PaintPart(HDC hDC, const RECT& part, UINT& state, const CUIString& normal, const CUIString& hot,
                 const CUIString& pushed, const CUIString& disabled);

  bool m_bHorizontal = false;
  // Starting values are a range of 100, a position of 0 and a line size of 8.
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nLineSize = 8;
  CContainerUI* m_pOwner = nullptr;
  POINT m_ptLastMouse = {0, 0};
  int m_nLastScrollPos = 0;
  int m_nLastScrollOffset = 0;
  int m_nScrollRepeatDelay = 0;

  // Zero until assigned, so the test getters return empty rectangles before that.
  RECT m_rcButton1 = {0, 0, 0, 0};
  UINT m_uButton1State = 0;
  CUIString m_sButton1NormalImage;
  CUIString m_sButton1HotImage;
  CUIString m_sButton1PushedImage;
  CUIString m_sButton1DisabledImage;
  // Separate show switches let either end button be turned off independently; both start shown.
  bool m_bShowButton1 = true;

  RECT m_rcButton2 = {0, 0, 0, 0};
  UINT m_uButton2State = 0;
  CUIString m_sButton2NormalImage;
  CUIString m_sButton2HotImage;
  CUIString m_sButton2PushedImage;
  CUIString m_sButton2DisabledImage;
  bool m_bShowButton2 = true;

  RECT m_rcThumb = {0, 0, 0, 0};
  UINT m_uThumbState = 0;
  CUIString m_sThumbNormalImage;
  CUIString m_sThumbHotImage;
  CUIString m_sThumbPushedImage;
  CUIString m_sThumbDisabledImage;

  // The rail and the background have only images here; they have no rectangle or state field of
  // their own.
  CUIString m_sRailNormalImage;
  CUIString m_sRailHotImage;
  CUIString m_sRailPushedImage;
  CUIString m_sRailDisabledImage;

  CUIString m_sBkNormalImage;
  CUIString m_sBkHotImage;
  CUIString m_sBkPushedImage;
  CUIString m_sBkDisabledImage;

  CUIString m_sImageModify;
};

}  // namespace SkinUI
