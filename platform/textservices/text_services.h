#pragma once
// Internal: the layer's text services object behind ITextServices. The class is split by concern:
// text_services.cpp (life cycle, host properties, layout, scrolling, caret), text_services_edit.cpp
// (editing, clipboard, text messages), text_services_input.cpp (keyboard and mouse) and
// text_services_draw.cpp (TxDraw).
//
// Calling out: every host callback may re-enter the services or release them. Notifications are
// therefore collected while a call runs and delivered to the host last; and once the host has
// released its last reference (it is going away), the services stop calling it altogether.
#include <string>
#include <vector>

#include "platform/base/rect.h"
#include "platform/textservices/field_font.h"
#include "platform/textservices/text_document.h"
#include "platform/textservices/text_lines.h"
#include "platform/textservices/textserv.h"

namespace w32 {

class TextServices : public ITextServices {
public:
  explicit TextServices(ITextHost* host);
  virtual ~TextServices();
  TextServices(const TextServices&) = delete;
  TextServices& operator=(const TextServices&) = delete;

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ITextServices
  HRESULT TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) override;
  HRESULT TxDraw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
                 LPCRECTL lprcBounds, LPCRECTL lprcWBounds, LPRECT lprcUpdate, BOOL(CALLBACK* pfnContinue)(DWORD),
                 DWORD dwContinue, LONG lViewId) override;
  HRESULT TxGetHScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled) override;
  HRESULT TxGetVScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled) override;
  HRESULT OnTxSetCursor(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw,
                        HDC hicTargetDev, LPCRECT lprcClient, INT x, INT y) override;
  HRESULT TxQueryHitPoint(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw,
                          HDC hicTargetDev, LPCRECT lprcClient, INT x, INT y, DWORD* pHitResult) override;
  HRESULT OnTxInPlaceActivate(LPCRECT prcClient) override;
  HRESULT OnTxInPlaceDeactivate() override;
  HRESULT OnTxUIActivate() override;
  HRESULT OnTxUIDeactivate() override;
  HRESULT TxGetText(BSTR* pbstrText) override;
  HRESULT TxSetText(LPCWSTR pszText) override;
  HRESULT TxGetCurTargetX(LONG* x) override;
  HRESULT TxGetBaseLinePos(LONG* y) override;
  HRESULT TxGetNaturalSize(DWORD dwAspect, HDC hdcDraw, HDC hicTargetDev, DVTARGETDEVICE* ptd, DWORD dwMode,
                           const SIZEL* psizelExtent, LONG* pwidth, LONG* pheight) override;
  HRESULT TxGetDropTarget(IDropTarget** ppDropTarget) override;
  HRESULT OnTxPropertyBitsChange(DWORD dwMask, DWORD dwBits) override;
  HRESULT TxGetCachedSize(DWORD* pdwWidth, DWORD* pdwHeight) override;

private:
  // Keeps the services alive for one call from outside and delivers the notifications collected
  // during it when the outermost call ends.
  class CallScope {
  public:
    explicit CallScope(TextServices& services);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

  private:
    TextServices& m_services;
  };

  struct Notification {
    DWORD code = 0;
    CHANGENOTIFY change{};
    SELCHANGE selection{};
    REQRESIZE resize{};
  };

  // text_services.cpp: host properties and geometry.
  bool HostAlive() const { return m_host != nullptr && !m_hostGone; }
  void ReadHostProperties(DWORD changes);
  void ReadCharFormat();
  void ReadParaFormat();
  void ReadClientRect();
  void SetClientRect(const RECT& client);
  void RebuildFont();
  int Dpi();
  bool SingleLine() const { return !(m_properties & TXTBIT_MULTILINE); }
  bool ReadOnly() const { return (m_properties & TXTBIT_READONLY) != 0; }
  bool Password() const { return (m_properties & TXTBIT_USEPASSWORD) != 0 && m_passwordChar != 0; }
  bool WrapsWords() const;
  std::wstring ShownText() const;

  // Layout, scrolling and the caret.
  void Relayout();
  void EnsureLayout();
  int AlignOffset(const TextLine& line) const;
  POINT CaretPoint(LONG cp, bool preferEnd) const;
  LONG PositionFromPoint(POINT pt, bool* atLineEnd) const;
  int ContentHeight() const;
  int ViewWidth() const { return m_view.right - m_view.left; }
  int ViewHeight() const { return m_view.bottom - m_view.top; }
  void ScrollToCaret();
  void ScrollTo(int x, int y);
  void UpdateScrollBars();
  void UpdateCaret();
  void Invalidate();
  void RequestResizeIfNeeded();

  // Notifications.
  void Notify(DWORD code);
  void NotifyChange();
  void FlushNotifications();

  // text_services_edit.cpp: editing and the text messages.
  bool ReplaceSelection(std::wstring text, EditKind kind, bool undoable, bool applyLimit);
  bool ReplaceRange(LONG from, LONG to, std::wstring text, EditKind kind, bool undoable, bool applyLimit);
  void SetWholeText(std::wstring_view text);
  void AfterTextChange();
  void MoveSelection(LONG anchor, LONG caret, bool preferEnd = false);
  std::wstring Normalize(std::wstring_view text) const;
  std::wstring WithCrLf(std::wstring_view text) const;
  bool Copy();
  bool Cut();
  bool Paste();
  bool Clear();
  bool Undo();
  bool Redo();
  bool HandleTextMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);
  bool HandleFormatMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);
  bool HandleLineMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);
  bool HandleStreamMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);

  // text_services_input.cpp: keyboard and mouse.
  bool OnKeyDown(WPARAM key);
  bool OnChar(wchar_t c);
  bool OnMouse(UINT msg, WPARAM wparam, LPARAM lparam);
  bool OnScroll(UINT msg, WPARAM wparam);
  bool OnWheel(WPARAM wparam);
  void SetFocused(bool focused);
  void MoveCaretBy(WPARAM key, bool control, bool extend);
  void ShowIBeam(POINT pt);

  // text_services_draw.cpp
  void DrawLine(HDC dc, std::wstring_view shown, int index, COLORREF text, COLORREF highlight, COLORREF highlightText,
                bool showSelection);

  ITextHost* m_host;
  ULONG m_references = 1;
  int m_calls = 0;      // calls from outside in progress, nested ones included
  int m_selfHolds = 0;  // references that those calls hold
  bool m_hostGone = false;
  std::vector<Notification> m_pending;
  LONG m_anchorAtCall = 0;
  LONG m_caretAtCall = 0;

  TextDocument m_document;
  TextLines m_lines;
  FieldFont m_font;
  bool m_layoutValid = false;

  // Host properties.
  DWORD m_properties = 0;
  DWORD m_scrollBars = 0;
  DWORD m_maxLength = 32767;
  wchar_t m_passwordChar = 0;
  TXTBACKSTYLE m_backStyle = TXTBACK_OPAQUE;
  CHARFORMAT2W m_charFormat{};
  PARAFORMAT2 m_paraFormat{};
  RECT m_client{0, 0, 0, 0};
  RECT m_inset{0, 0, 0, 0};
  RECT m_view{0, 0, 0, 0};
  int m_dpi = 0;

  // State of the services themselves.
  DWORD m_eventMask = ENM_NONE;
  DWORD m_langOptions = 0;
  DWORD m_textMode = TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE;
  BOOL m_autoUrlDetect = FALSE;
  bool m_hideSelection = false;  // EM_HIDESELECTION
  bool m_noWrap = false;         // EM_SETTARGETDEVICE with a line width of 1
  bool m_useSystemBackground = true;
  COLORREF m_background = 0;
  int m_zoomNumerator = 0;
  int m_zoomDenominator = 0;
  bool m_focused = false;
  bool m_active = false;
  bool m_caretCreated = false;
  bool m_caretShown = false;
  int m_caretHeight = 0;
  bool m_caretAtLineEnd = false;
  int m_targetX = -1;  // the x that Up and Down keep
  bool m_selecting = false;
  int m_scrollX = 0;
  int m_scrollY = 0;
  bool m_scrollBarShown[2] = {false, false};
  int m_barRange[2] = {-1, -1};
  int m_barPosition[2] = {-1, -1};
  bool m_needsPaint = false;
  bool m_textChanged = false;
  int m_requestedHeight = -1;
  wchar_t m_highSurrogate = 0;
};

}  // namespace w32
