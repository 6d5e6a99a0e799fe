#pragma once
#include <memory>
#include "skinui/control/UIAnimation.h"
#include "skinui/core/Delegate.h"
#include "skinui/core/UIDefines.h"
#include "skinui/utils/StdStringPtrMap.h"
#include "skinui/utils/UIGeometry.h"

namespace SkinUI {

class CPaintManagerUI;
class CLangPackageUI;
class CControlGuard;

// Relative placement of a floating control: fractions of the parent's extent.
typedef struct tagTPercentInfo {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
} TPercentInfo;

// Animation kinds of the `animation` attribute. The base acts on the three scale kinds.
enum UIAnim {
  UIANIM_NONE = 0,
  UIANIM_VERTICAL = 1,
  UIANIM_HORIZONTAL = 2,
  UIANIM_SCALE_VERTICAL = 3,
  UIANIM_SCALE_HORIZONTAL = 4,
  UIANIM_SCALE_SIZE = 5,
  UIANIM_ALPHA = 6,
};

// Timer ids of the pane animation.
enum { PANE_ANIMATION_SHOW = 9990, PANE_ANIMATION_HIDE = 9991 };

// Script hooks a skin may name; they run only when a script engine is loaded.
enum ScriptHookUI {
  ScriptOnInit,
  ScriptOnEvent,
  ScriptOnNotify,
  ScriptOnDestroy,
  ScriptOnSize,
  ScriptOnPaint,
  ScriptOnPaintBkColor,
  ScriptOnPaintBkImage,
  ScriptOnPaintStatusImage,
  ScriptOnPaintForeColor,
  ScriptOnPaintForeImage,
  ScriptOnPaintText,
  ScriptOnPaintBorder,
  ScriptHookCount,
};

// The base of every element of a window's control tree: a windowless rectangle with a manager and a
// parent, settings from named attributes, a fixed order of painting layers, and events that it turns
// into notifications or hands to its parent. Sizes are stored in skin pixels; the getters of sizes
// answer device pixels through the manager's DPI object.
class CControlUI : public CUIAnimation {
public:
  CControlUI();
  ~CControlUI() override;
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  static CControlUI* CreateControl();

  // Identity
  virtual CUIString GetName() const;
  virtual void SetName(LPCWSTR name);
  virtual LPCWSTR GetClass() const;
  virtual LPVOID GetInterface(LPCWSTR name);
  virtual UINT GetControlFlags() const;
  virtual bool Activate();

  // Tree
  virtual CPaintManagerUI* GetManager() const;
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  virtual CControlUI* GetParent() const;
  void SetExtraParent(CControlUI* parent) { m_pExtraParent = parent; }
  CControlUI* GetExtraParent() const { return m_pExtraParent; }

  // Text
  virtual CUIString GetText() const;
  virtual void SetText(LPCWSTR text);
  virtual int GetTextN() const;
  virtual void SetTextN(int n);
  virtual void SetTextV(LPCWSTR format, ...);
  virtual bool IsResourceText() const;
  virtual void SetResourceText(bool resource);
  virtual int GetResourceID() const;
  virtual void SetResourceID(int id);
  virtual CLangPackageUI* GetLangPackage() const;
  virtual void SetSkinFile(LPCWSTR skinFile);
  virtual CUIString GetSkinFile() const;
  virtual bool IsDragEnabled() const;
  virtual void SetDragEnable(bool enable);
  virtual bool IsDropEnabled() const;
  virtual void SetDropEnable(bool enable);

  // Look
  virtual void SetGradient(LPCWSTR gradient);
  CUIString GetGradient() const { return Rare().gradient; }
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD color);
  DWORD GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(DWORD color);
  DWORD GetBkColor3() const { return m_dwBackColor3; }
  void SetBkColor3(DWORD color);
  DWORD GetHotBkColor() const { return m_dwHotBackColor; }
  void SetHotBkColor(DWORD color);
  DWORD GetFocusBkColor() const { return m_dwFocusBackColor; }
  void SetFocusBkColor(DWORD color);
  DWORD GetForeColor() const { return m_dwForeColor; }
  void SetForeColor(DWORD color);
  CUIString GetBkImage() const { return m_sBkImage; }
  virtual void SetBkImage(LPCWSTR image);
  CUIString GetForeImage() const { return Rare().foreImage; }
  void SetForeImage(LPCWSTR image);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD color);
  DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
  void SetFocusBorderColor(DWORD color);
  DWORD GetHotBorderColor() const { return m_dwHotBorderColor; }
  void SetHotBorderColor(DWORD color);
  bool IsColorHSL() const { return m_bColorHSL; }
  void SetColorHSL(bool colorHSL);
  int GetBorderSize() const;
  void SetBorderSize(int size);
  void SetBorderSize(RECT rc);
  int GetLeftBorderSize() const;
  void SetLeftBorderSize(int size);
  int GetTopBorderSize() const;
  void SetTopBorderSize(int size);
  int GetRightBorderSize() const;
  void SetRightBorderSize(int size);
  int GetBottomBorderSize() const;
  void SetBottomBorderSize(int size);
  int GetBorderStyle() const { return m_nBorderStyle; }
  void SetBorderStyle(int style);
  SIZE GetBorderRound() const;
  void SetBorderRound(SIZE round);
  DWORD GetAdjustColor(DWORD color) const;
  bool DrawImage(HDC hDC, LPCWSTR image, LPCWSTR modify = nullptr);

  // Geometry
  virtual RECT GetRelativePos() const;
  virtual RECT GetClientPos() const;
  virtual const RECT& GetPos() const;
  virtual void SetPos(RECT rc, bool needInvalidate = true);
  virtual void Move(SIZE offset, bool needInvalidate = true);
  virtual bool CalcPos(CControlUI* child, RECT& rc);
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual int GetX() const;
  virtual int GetY() const;
  virtual RECT GetPadding() const;
  virtual void SetPadding(RECT padding);
  virtual SIZE GetFixedXY() const;
  virtual void SetFixedXY(SIZE xy);
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  virtual int GetFixedWidthPercent() const;
  virtual void SetFixedWidthPercent(int percent);
  virtual int GetFixedHeightPercent() const;
  virtual void SetFixedHeightPercent(int percent);
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  virtual TPercentInfo GetFloatPercent() const;
  virtual void SetFloatPercent(TPercentInfo percent);
  virtual void SetFloatAlign(UINT align);
  virtual UINT GetFloatAlign() const;
  virtual void SetFloatPosition(POINT pt);
  virtual POINT GetFloatPosition() const;
  virtual bool IsAutoCalcWidth() const;
  virtual void SetAutoCalcWidth(bool autoCalc);
  virtual bool IsAutoCalcHeight() const;
  virtual void SetAutoCalcHeight(bool autoCalc);

  // Tooltip, cursor, shortcut and user data
  virtual CUIString GetToolTip() const;
  virtual void SetToolTip(LPCWSTR text);
  virtual void SetToolTipWidth(int width);
  virtual int GetToolTipWidth() const;
  virtual WORD GetCursor() const;
  virtual void SetCursor(WORD cursor);
  virtual wchar_t GetShortcut() const;
  virtual void SetShortcut(wchar_t ch);
  virtual bool IsContextMenuUsed() const;
  virtual void SetContextMenuUsed(bool menuUsed);
  virtual const CUIString& GetUserData() const;
  virtual void SetUserData(LPCWSTR text);
  virtual UINT_PTR GetTag() const;
  virtual void SetTag(UINT_PTR tag);
  CUIString GetVirtualWnd() const;
  void SetVirtualWnd(LPCWSTR value);
  // For screen readers: the name of a control that shows no text (an image-only button), and
  // whether the control is its window's main action (the default button).
  void SetAccessibleName(LPCWSTR name);
  const CUIString& GetAccessibleName() const { return Rare().accessibleName; }
  void SetAccessibleDefault(bool isDefault);
  bool IsAccessibleDefault() const { return m_bAccessibleDefault; }

  // State
  virtual bool IsVisible() const;
  virtual void SetVisible(bool visible = true);
  virtual void SetInternVisible(bool visible = true);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool enable = true);
  virtual bool IsMouseEnabled() const;
  virtual void SetMouseEnabled(bool enable = true);
  virtual bool IsKeyboardEnabled() const;
  virtual void SetKeyboardEnabled(bool enable = true);
  virtual bool IsFocused() const;
  virtual void SetFocus();
  virtual bool IsFloat() const;
  virtual void SetFloat(bool isFloat = true);
  virtual bool IsHot() const;
  virtual void SetHot(bool hot = true);
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate();
  void NeedParentUpdate();
  void Invalidate();

  virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);

  // Life of the control in a tree
  virtual void Init();
  virtual void DoInit();
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);

  // Attributes
  virtual void SetAttribute(LPCWSTR name, LPCWSTR value);
  CControlUI* ApplyAttributeList(LPCWSTR list);
  // Keeps the first value of a name; names past the first kMaxCustomAttributes are dropped.
  static constexpr int kMaxCustomAttributes = 1024;
  void AddCustomAttribute(LPCWSTR name, LPCWSTR value);
  LPCWSTR GetCustomAttribute(LPCWSTR name) const;
  bool RemoveCustomAttribute(LPCWSTR name);
  void RemoveAllCustomAttribute();

  virtual SIZE EstimateSize(SIZE available);

  // Painting. Paint answers false only when the stop control was reached.
  virtual bool Paint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl = nullptr);
  virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintForeColor(HDC hDC);
  virtual void PaintForeImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);
  virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

  // Asked by the paint manager before its default handling of a key.
  virtual bool OnEnableResponseDefaultKeyEvent(WPARAM key);

  // Pane animation
  virtual void SetPaneVisible(bool visible);
  virtual bool IsPaneVisible() const;
  virtual void SetAnimation(UIAnim animation);
  virtual UIAnim GetAnimation() const;
  virtual void SetFrameCount(int count);
  virtual int GetFrameCount() const;
  virtual void SetFrameDelay(int delay);
  virtual int GetFrameDelay() const;

  void OnAnimationStart(int animationId, BOOL firstLoop) override;
  void OnAnimationStep(int totalFrame, int currentFrame, int animationId) override;
  void OnAnimationStop(int animationId) override;

  // Control timers through the manager; false without a manager.
  bool SetTimer(UINT timerId, UINT elapse);
  void KillTimer(UINT timerId);

  void __AddRef() { ++m_nRefCount; }
  void __ReleaseRef();
  void setInstance(HINSTANCE instance) { m_instance = instance; }

  CEventSource OnInit;
  CEventSource OnDestroy;
  CEventSource OnSize;
  CEventSource OnEvent;
  CEventSource OnNotify;
  CEventSource OnPaint;

protected:
  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CUIString m_sName;
  bool m_bUpdateNeeded = true;
  bool m_bMenuUsed = false;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPadding = {0, 0, 0, 0};
  SIZE m_cXY = {0, 0};
  SIZE m_cxyFixed = {0, 0};
  int m_nFixedWidthPercent = 0;
  int m_nFixedHeightPercent = 0;
  SIZE m_cxyMin = {0, 0};
  SIZE m_cxyMax = {9999, 9999};
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bPaneVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  bool m_bIsHot = false;
  TPercentInfo m_piFloatPercent;
  UINT m_uFloatAlign = 0;
  POINT m_ptFloatPosition = {0, 0};
  bool m_bSetPos = false;
  bool m_bAutoCalcWidth = false;
  bool m_bAutoCalcHeight = false;
  bool m_bDragEnabled = false;
  bool m_bDropEnabled = false;
  bool m_bResourceText = false;
  int m_iResourceID = 0;
  CUIString m_sSkinFile;
  CUIString m_sText;
  wchar_t m_chShortcut = 0;
  UINT_PTR m_pTag = 0;
  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBackColor3 = 0;
  DWORD m_dwHotBackColor = 0;
  DWORD m_dwFocusBackColor = 0;
  DWORD m_dwForeColor = 0;
  CUIString m_sBkImage;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  DWORD m_dwHotBorderColor = 0;
  bool m_bColorHSL = false;
  int m_nBorderSize = 0;
  int m_nBorderStyle = 0;
  int m_nTooltipWidth = 300;
  WORD m_wCursor = 0;
  SIZE m_cxyBorderRound = {0, 0};
  RECT m_rcPaint = {0, 0, 0, 0};
  RECT m_rcBorderSize = {0, 0, 0, 0};
  HINSTANCE m_instance = nullptr;
  CStdStringPtrMap m_mCustomAttrHash;
  UIAnim m_animation = UIANIM_NONE;
  int m_nFrameCount = 24;
  int m_nFrameDelay = 5;
  SIZE m_szAnimationTotal = {0, 0};
  SIZE m_szAnimationCurrent = {0, 0};
  LPVOID m_pScriptHooks[ScriptHookCount] = {};
  int m_nRefCount = 1;
  CControlUI* m_pExtraParent = nullptr;

  // Texts that few controls set live in a block made for the first one that is not empty: inline,
  // the six strings would cost every control about 1.6 KB.
  struct RareTexts {
    CUIString virtualWnd;
    CUIString toolTip;
    CUIString userData;
    CUIString gradient;
    CUIString foreImage;
    CUIString accessibleName;
  };
  std::unique_ptr<RareTexts> m_pRareTexts;
  // The block, or an empty one when none was made.
  const RareTexts& Rare() const;
  void SetRareText(CUIString RareTexts::*field, LPCWSTR text);
  bool m_bAccessibleDefault = false;

  // The stored value scaled for the manager's DPI, or unchanged without a manager.
  int ScaleValue(int value) const;
  RECT ScaleValue(RECT value) const;
  SIZE ScaleValue(SIZE value) const;
  // Draws the border in one colour: a rounded rectangle, the side lines or a rectangle.
  void PaintBorderInColor(HDC hDC, DWORD color);
  // Runs a script hook when one is set and a script engine is loaded; true when it handled the call.
  bool RunScript(ScriptHookUI hook, void* argument);

private:
  friend class CControlGuard;
  std::vector<CControlGuard*> m_aGuards;
};

// Tells whether a control survived a call out: a notification handler may delete the control, its
// parent or the whole window.
class CControlGuard {
public:
  explicit CControlGuard(CControlUI* control);
  ~CControlGuard();
  CControlGuard(const CControlGuard&) = delete;
  CControlGuard& operator=(const CControlGuard&) = delete;

  bool IsAlive() const { return m_pControl != nullptr; }
  // The control, or null once it is deleted.
  CControlUI* Get() const { return m_pControl; }

private:
  friend class CControlUI;
  CControlUI* m_pControl;
};

}  // namespace SkinUI
