#pragma once
#include "skinui/control/ContainerUI.h"

namespace SkinUI {

class CTxtWinHost;

// A windowless text field: the text services hold, edit, lay out and draw the text while a host
// (CTxtWinHost) answers their questions for the control. The control sees every window message
// before the paint manager (it is a message filter) and hands the services the mouse messages over
// its text area and the keyboard while it has the focus; Return becomes "return" and text changes
// become "textchanged". The framework draws the caret itself, since no system caret is shown on
// this platform. While the field is empty and unfocused a placeholder (the tip value) shows instead.
// Implemented in RichEditUI.cpp (settings), RichEditText.cpp (text operations and scrolling),
// RichEditInput.cpp (messages, events, focus and the context menu) and RichEditPaint.cpp (placement
// and painting).
class CRichEditUI : public CContainerUI, public IMessageFilterUI {
public:
  CRichEditUI();
  ~CRichEditUI() override;

  static CControlUI* CreateControl();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  // Style and formats
  bool IsMultiLine() const;
  void SetMultiLine(bool multiLine);
  bool IsWantTab() const;
  void SetWantTab(bool wantTab = true);
  bool IsWantReturn() const;
  void SetWantReturn(bool wantReturn = true);
  bool IsWantCtrlReturn() const;
  void SetWantCtrlReturn(bool wantCtrlReturn = true);
  bool IsTransparent() const;
  void SetTransparent(bool transparent = true);
  bool IsRich() const;
  void SetRich(bool rich = true);
  bool IsReadOnly() const;
  void SetReadOnly(bool readOnly = true);
  bool IsWordWrap() const;
  void SetWordWrap(bool wordWrap = true);
  bool IsParagraphIndent() const;
  void SetParagraphIndent(bool indent = true);
  bool IsAccumulateDBCMode() const;
  void SetAccumulateDBCMode(bool accumulate);
  int GetFont() const;
  void SetFont(int index);
  void SetFont(LPCWSTR fontName, int size, bool bold, bool underline, bool italic);
  LONG GetWinStyle() const;
  void SetWinStyle(LONG style);
  DWORD GetTextColor() const;
  void SetTextColor(DWORD color);
  int GetLimitText() const;
  void SetLimitText(int chars);
  RECT GetTextPadding() const;
  void SetTextPadding(RECT padding);
  UINT GetVAlign() const;

  LPCWSTR GetNormalImage();
  void SetNormalImage(LPCWSTR image);
  LPCWSTR GetHotImage();
  void SetHotImage(LPCWSTR image);
  LPCWSTR GetFocusedImage();
  void SetFocusedImage(LPCWSTR image);
  LPCWSTR GetDisabledImage();
  void SetDisabledImage(LPCWSTR image);

  // The placeholder. Its text comes from the language package by resource id when the package has
  // one, as control texts do.
  CUIString GetTipValue() const;
  void SetTipValue(LPCWSTR value);
  DWORD GetTipValueColor() const;
  void SetTipValueColor(LPCWSTR color);
  void SetTipValueColor(DWORD color);
  UINT GetTipValueAlign() const;
  void SetTipValueAlign(UINT align);

  // Text. GetText asks the services; SetText replaces the whole text without undo.
  CUIString GetText() const override;
  void SetText(LPCWSTR text) override;
  long GetTextLength(DWORD flags = GTL_DEFAULT) const;
  CUIString GetTextRange(long startChar, long endChar) const;
  void GetSel(CHARRANGE& cr) const;
  void GetSel(long& startChar, long& endChar) const;
  int SetSel(CHARRANGE& cr);
  int SetSel(long startChar, long endChar);
  int SetSelAll();
  int SetSelNone();
  void ReplaceSel(LPCWSTR newText, bool canUndo);
  void ReplaceSelW(LPCWSTR newText, bool canUndo = false);
  CUIString GetSelText() const;
  WORD GetSelectionType() const;
  void InsertText(long startChar, LPCWSTR text, bool canUndo = false);
  void AppendText(LPCWSTR text, bool canUndo = false);

  bool Undo();
  bool Redo();
  bool CanUndo();
  bool CanRedo();
  bool CanPaste(UINT format = 0);
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void EmptyUndoBuffer();
  UINT SetUndoLimit(UINT undoLimit);
  bool IsModify() const;
  void SetModify(bool modified = true) const;

  int GetLine(int index, LPWSTR buffer, int maxLength) const;
  int GetLineCount() const;
  int LineIndex(int line = -1) const;
  int LineLength(int line = -1) const;
  long LineFromChar(long index) const;
  bool LineScroll(int lines, int chars = 0);
  POINT PosFromChar(UINT charIndex) const;
  int CharFromPos(POINT pt) const;
  POINT GetCharPos(long cp) const;
  bool GetZoom(int& num, int& den) const;
  bool SetZoom(int num, int den);
  bool SetZoomOff();
  bool GetAutoURLDetect() const;
  bool SetAutoURLDetect(bool autoDetect = true);
  DWORD GetEventMask() const;
  DWORD SetEventMask(DWORD eventMask);
  void SetDropAcceptFile(bool accept);
  DWORD GetDefaultCharFormat(CHARFORMAT2W& cf) const;
  bool SetDefaultCharFormat(CHARFORMAT2W& cf);
  DWORD GetSelectionCharFormat(CHARFORMAT2W& cf) const;
  bool SetSelectionCharFormat(CHARFORMAT2W& cf);
  bool SetWordCharFormat(CHARFORMAT2W& cf);
  DWORD GetParaFormat(PARAFORMAT2& pf) const;
  bool SetParaFormat(PARAFORMAT2& pf);
  void HideSelection(bool hide = true, bool changeStyle = false);
  void ScrollCaret();
  long StreamIn(int format, EDITSTREAM& es);
  long StreamOut(int format, EDITSTREAM& es);
  IDropTarget* GetTxDropTarget();

  // The services' messages; each returns the services' answer and does nothing without services.
  virtual HRESULT TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plresult) const;
  virtual bool OnTxViewChanged();
  virtual void OnTxNotify(DWORD iNotify, void* pv);

  // The container's scroll steps move the text instead of children.
  void SetScrollPos(SIZE pos, bool notify = true) override;
  void LineUp() override;
  void LineDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void LineLeft() override;
  void LineRight() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;

  void DoInit() override;
  void SetEnabled(bool enable = true) override;
  SIZE EstimateSize(SIZE available) override;
  void SetPos(RECT rc, bool needInvalidate = true) override;
  void Move(SIZE offset, bool needInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* stopControl) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  bool OnEnableResponseDefaultKeyEvent(WPARAM key) override;

  // IMessageFilterUI
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

  // The text area (the host's client rectangle), empty without services.
  RECT GetTextArea() const;
  // Whether the framework's caret is drawn now: focused, the window focused, caret shown, blink on.
  bool IsCaretVisible() const;

  // The context menu's command ids.
  enum MenuCommand : UINT {
    MenuUndo = 101,
    MenuCut = 102,
    MenuCopy = 103,
    MenuPaste = 104,
    MenuClear = 105,
    MenuSelectAll = 106,
    MenuRedo = 107,
  };
  // The caret's blink timer.
  enum { CaretTimerId = 20 };

protected:
  // RichEditPaint.cpp
  RECT PlaceTextArea(RECT rc);
  void PlaceScrollBars(const RECT& content);
  void PaintTextServices(HDC hDC, const RECT& rcPaint);
  void PaintCaret(HDC hDC);
  void PaintTipValue(HDC hDC);
  int SingleLineHeight();

  // RichEditInput.cpp
  bool FilterMouse(UINT uMsg, WPARAM wParam, LPARAM lParam, POINT& pt);
  void ShowContextMenu(POINT screen);
  bool RunMenuCommand(UINT id);
  LRESULT PassToServices(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
  void MoveImeWindow();
  void OnCaretTimer();
  void UpdateCaretTimer();

  void ApplyFontToHost();
  void ApplyColorToHost();
  void ScrollWith(UINT msg, WORD code, WORD position = 0);

  CTxtWinHost* m_pTwh = nullptr;
  bool m_bWantTab = true;
  bool m_bWantReturn = false;
  bool m_bWantCtrlReturn = false;
  bool m_bTransparent = true;
  bool m_bRich = false;
  bool m_bReadOnly = false;
  bool m_bWordWrap = false;
  bool m_bParagraphIndent = false;
  DWORD m_dwTextColor = 0;
  int m_iFont = -1;
  int m_iLimitText = 0x7FFF;
  LONG m_lTwhStyle = 0x400000;  // ES_ and WS_ bits handed to the host (WS_BORDER kept for callers)
  bool m_bDrawCaret = true;
  bool m_bInited = false;
  bool m_fAccumulateDBC = false;
  UINT m_uVAlign = 0;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  UINT m_uButtonState = 0;
  CUIString m_sNormalImage;
  CUIString m_sHotImage;
  CUIString m_sFocusedImage;
  CUIString m_sDisabledImage;
  CUIString m_sTipValue;
  DWORD m_dwTipValueColor = 0xFFBAC0C5;
  UINT m_uTipValueAlign = DT_SINGLELINE | DT_LEFT;
  bool m_bUseFixedWidth = true;
  bool m_bUseFixedHeight = true;

  // Input bookkeeping of the filter.
  mutable bool m_bSwallowReturnChar = false;  // the Return that became "return" has a character to drop
  bool m_bCaretTimer = false;         // timer 20 runs (only while focused)
  RECT m_rcOldCaret = {0, 0, 0, 0};
};

}  // namespace SkinUI
