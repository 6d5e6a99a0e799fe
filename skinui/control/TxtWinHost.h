#pragma once
#include "skinui/utils/UIString.h"

namespace SkinUI {

class CRichEditUI;

// The text services' view of a rich edit field: it answers their questions (where the text goes,
// its formats, the caret, timers, scroll bars, invalidation) on behalf of the control, and owns the
// services. Coordinates are the paint window's client coordinates.
class CTxtWinHost : public ITextHost {
public:
  CTxtWinHost();
  virtual ~CTxtWinHost();
  CTxtWinHost(const CTxtWinHost&) = delete;
  CTxtWinHost& operator=(const CTxtWinHost&) = delete;

  // Sets the formats from the control and makes the services. False when the text-services library,
  // its entry point or the interface is missing; the host then has no services.
  bool Init(CRichEditUI* re, const CREATESTRUCTW* pcs);
  ITextServices* GetTextServices() const { return m_pServices; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ITextHost
  HDC TxGetDC() override;
  INT TxReleaseDC(HDC hdc) override;
  BOOL TxShowScrollBar(INT fnBar, BOOL fShow) override;
  BOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) override;
  BOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL fRedraw) override;
  BOOL TxSetScrollPos(INT fnBar, INT nPos, BOOL fRedraw) override;
  void TxInvalidateRect(LPCRECT prc, BOOL fMode) override;
  void TxViewChange(BOOL fUpdate) override;
  BOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) override;
  BOOL TxShowCaret(BOOL fShow) override;
  BOOL TxSetCaretPos(INT x, INT y) override;
  BOOL TxSetTimer(UINT idTimer, UINT uTimeout) override;
  void TxKillTimer(UINT idTimer) override;
  void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate, LPRECT lprcUpdate,
                        UINT fuScroll) override;
  void TxSetCapture(BOOL fCapture) override;
  void TxSetFocus() override;
  void TxSetCursor(HCURSOR hcur, BOOL fText) override;
  BOOL TxScreenToClient(LPPOINT lppt) override;
  BOOL TxClientToScreen(LPPOINT lppt) override;
  HRESULT TxActivate(LONG* plOldState) override;
  HRESULT TxDeactivate(LONG lNewState) override;
  HRESULT TxGetClientRect(LPRECT prc) override;
  HRESULT TxGetViewInset(LPRECT prc) override;
  HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override;
  HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override;
  COLORREF TxGetSysColor(int nIndex) override;
  HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) override;
  HRESULT TxGetMaxLength(DWORD* plength) override;
  HRESULT TxGetScrollBars(DWORD* pdwScrollBar) override;
  HRESULT TxGetPasswordChar(TCHAR* pch) override;
  HRESULT TxGetAcceleratorPos(LONG* pcp) override;
  HRESULT TxGetExtent(LPSIZEL lpExtent) override;
  HRESULT OnTxCharFormatChange(const CHARFORMATW* pcf) override;
  HRESULT OnTxParaFormatChange(const PARAFORMAT* ppf) override;
  HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) override;
  HRESULT TxNotify(DWORD iNotify, void* pv) override;
  HIMC TxImmGetContext() override;
  void TxImmReleaseContext(HIMC himc) override;
  HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) override;

  // Settings of the control, passed on to the services.
  bool IsCaptured() const { return m_fCaptured; }
  bool IsShowCaret() const { return m_fShowCaret; }
  void NeedFreshCaret(bool need = true) { m_fNeedFreshCaret = need; }
  bool IsNeedFreshCaret() const { return m_fNeedFreshCaret; }
  bool GetWordWrap() const { return m_fWordWrap; }
  void SetWordWrap(bool wordWrap);
  bool GetReadOnly() const;
  void SetReadOnly(bool readOnly);
  void SetFont(HFONT hFont);
  void SetColor(DWORD dwColor);
  SIZEL* GetExtent() { return &m_sizelExtent; }
  void SetExtent(SIZEL* psizelExtent);
  void LimitText(LONG nChars);
  bool GetAllowBeep() const { return m_fAllowBeep; }
  void SetAllowBeep(bool allowBeep);
  WORD GetDefaultAlign() const;
  void SetDefaultAlign(WORD align);
  bool GetRichTextFlag() const { return m_fRich; }
  void SetRichTextFlag(bool rich);
  LONG GetDefaultLeftIndent() const;
  void SetDefaultLeftIndent(LONG indent);
  void SetClientRect(RECT* prc);
  RECT* GetClientRect() { return &m_rcClient; }
  bool SetSaveSelection(bool saveSelection);
  HRESULT OnTxInPlaceDeactivate();
  HRESULT OnTxInPlaceActivate(LPCRECT prcClient);
  bool GetActiveState() const { return m_fInplaceActive; }
  bool DoSetCursor(RECT* prc, POINT* pt);
  void SetTransparent(bool transparent);
  void GetControlRect(LPRECT prc);
  LONG SetAccelPos(LONG accelPos);
  wchar_t SetPasswordChar(wchar_t chPasswordChar);
  void SetDisabled(bool on);
  LONG SetSelBarWidth(LONG selBarWidth);
  bool GetTimerState() const { return m_fTimer; }
  void SetCharFormat(const CHARFORMAT2W& c);
  void SetParaFormat(const PARAFORMAT2& p);
  // The caret's rectangle in client coordinates, as the services last placed and sized it.
  RECT GetCaretRect() const;
  // The window style the host was made with, and the style bits the services read.
  DWORD GetStyle() const { return m_dwStyle; }
  void SetStyle(DWORD style);

private:
  // Fills the character format from a font handle (its LOGFONT) at the paint DC's resolution.
  void InitCharFormat(HFONT hFont);
  void InitParaFormat();
  // Invalidates a rectangle of the caret's size at its position on a layered window, where the
  // framework draws the caret itself.
  void InvalidateCaret();
  void ReleaseServices();

  CRichEditUI* m_re = nullptr;
  ULONG m_cRefs = 1;
  ITextServices* m_pServices = nullptr;
  HMODULE m_hLibrary = nullptr;

  DWORD m_dwStyle = 0;
  bool m_fEnableAutoWordSel = false;
  bool m_fWordWrap = false;
  bool m_fAllowBeep = false;
  bool m_fRich = false;
  bool m_fSaveSelection = false;
  bool m_fInplaceActive = false;
  bool m_fTransparent = false;
  bool m_fTimer = false;
  bool m_fCaptured = false;
  bool m_fShowCaret = false;
  bool m_fNeedFreshCaret = false;

  LONG m_lSelBarWidth = 0;
  LONG m_cchTextMost = 0;
  RECT m_rcClient = {0, 0, 0, 0};
  SIZEL m_sizelExtent = {0, 0};
  CHARFORMAT2W m_cf = {};
  PARAFORMAT2 m_pf = {};
  LONG m_laccelpos = -1;
  wchar_t m_chPasswordChar = L'*';
  POINT m_ptCaret = {0, 0};
  SIZE m_szCaret = {0, 0};
  SIZE m_szOldCaret = {0, 0};
};

}  // namespace SkinUI
