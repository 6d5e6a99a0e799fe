#pragma once
#include "skinui/control/LabelUI.h"

namespace SkinUI {

// A value between a minimum and a maximum shown as the filled part of the control: the fore colour
// and fore image are drawn only up to the point the value reaches.
class CProgressUI : public CLabelUI {
public:
  CProgressUI();

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  bool IsShowText() const;
  void SetShowText(bool showText = true);
  bool IsHorizontal() const;
  void SetHorizontal(bool horizontal = true);
  bool IsStretchForeImage() const;
  void SetStretchForeImage(bool stretch = true);
  int GetMinValue() const;
  void SetMinValue(int min);
  int GetMaxValue() const;
  void SetMaxValue(int max);
  int GetValue() const;
  // Values outside the range are ignored, not clamped.
  void SetValue(int value);

  virtual void UpdateText();

  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintForeColor(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;

protected:
  // Corrects a range whose minimum is not below its maximum and a value outside it.
  void Normalize();
  // The value's part of `extent`, computed in floating point: the range may span all of int.
  int ValueShare(int extent) const;

  bool m_bShowText = false;
  bool m_bHorizontal = true;
  bool m_bStretchForeImage = true;
  int m_nMax = 100;
  int m_nMin = 0;
  int m_nValue = 0;
  CUIString m_sForeImageModify;
};

}  // namespace SkinUI
