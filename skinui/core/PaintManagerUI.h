#pragma once
#include <memory>

#include "skinui/core/DPI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/core/UIDefines.h"
#include "skinui/utils/StdPtrArray.h"
#include "skinui/utils/StdStringPtrMap.h"
#include "skinui/utils/ZipPackage.h"

namespace SkinUI {

class CControlUI;
class CShadowUI;
class CLangManagerUI;

// How the application stores its skin (stored and returned only; the application object reads it).
enum UILIB_RESOURCETYPE {
  UILIB_FILE = 1,
  UILIB_ZIP,
  UILIB_RESOURCE,
  UILIB_ZIPRESOURCE,
};

// A cached font. The size is the character height in skin pixels; the handle is made at the
// manager's scale.
typedef struct tagTFontInfo {
  int id = 0;
  HFONT hFont = nullptr;
  CUIString sFontName;
  int iSize = 0;
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  TEXTMETRICW tm = {};
} TFontInfo;

// One control timer multiplexed onto a native window timer.
typedef struct tagTimerRecord {
  CControlUI* pSender = nullptr;
  UINT nLocalID = 0;
  HWND hWnd = nullptr;
  UINT uWinTimer = 0;
  bool bKilled = false;
} TimerRecord;

// The resource tables of one manager, or the process-wide shared ones.
typedef struct tagTResInfo {
  DWORD m_dwDefaultDisabledColor = 0;
  DWORD m_dwDefaultFontColor = 0;
  DWORD m_dwDefaultLinkFontColor = 0;
  DWORD m_dwDefaultLinkHoverFontColor = 0;
  DWORD m_dwDefaultSelectedBkColor = 0;
  TFontInfo m_DefaultFontInfo;
  CStdStringPtrMap m_CustomFonts;       // id as decimal text -> TFontInfo*
  CStdStringPtrMap m_ImageHash;         // image key -> TImageInfo*
  CStdStringPtrMap m_AttrHash;          // control class -> CUIString* attribute list
  CStdStringPtrMap m_StyleHash;         // style name -> CUIString* attribute list
  CStdStringPtrMap m_DrawInfoHash;      // description + modify -> TDrawInfo*
} TResInfo;

// Loads scripts for the hooks a skin names; none is loaded unless the application installs one.
class IScriptEngineUI {
public:
  virtual ~IScriptEngineUI() = default;
  virtual LPVOID GetFunAddress(LPCWSTR name) = 0;
  // Runs a hook for a control; true when the script handled the call.
  virtual bool Run(LPVOID function, CControlUI* control, void* argument) = 0;
};

// The manager of one window's control tree: it turns window messages into control events and
// notifications, keeps focus, hover, capture and timers, lays the tree out and paints it through an
// offscreen bitmap, and caches fonts, images, styles and default attributes (per window and shared).
// Its members are split over several sources by concern: PaintManagerUI.cpp (life cycle, statics and
// window attributes), PaintManagerInput.cpp (messages, hover, notifications, message loop),
// PaintManagerFocus.cpp (focus, tab order, timers, lookups, option groups), PaintManagerPaint.cpp
// (layout and painting) and PaintManagerResources.cpp (fonts, images, styles, defaults, DPI).
class CPaintManagerUI {
public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // --- Life cycle and tree ---
  void Init(HWND hWnd, LPCWSTR name = nullptr);
  bool AttachDialog(CControlUI* control);
  CControlUI* GetRoot() const;
  CUIString GetName() const;
  HWND GetPaintWindow() const;
  HWND GetTooltipWindow() const;
  CLangManagerUI* GetLangManager();
  static CPaintManagerUI* GetPaintManager(LPCWSTR name);
  static CStdPtrArray* GetPaintManagers();
  // False once this manager is destroyed. Code that calls out to handlers keeps a copy to notice
  // that a handler closed the window and deleted the object that owns the manager.
  std::shared_ptr<const bool> GetAliveToken() const { return m_pAlive; }

  // --- Messages and notifications ---
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool TranslateAccelerator(LPMSG msg);
  static bool TranslateMessage(const LPMSG msg);
  static void MessageLoop();

  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);
  bool AddPreMessageFilter(IMessageFilterUI* filter);
  bool RemovePreMessageFilter(IMessageFilterUI* filter);
  bool AddMessageFilter(IMessageFilterUI* filter);
  bool RemoveMessageFilter(IMessageFilterUI* filter);
  bool AddTranslateAccelerator(ITranslateAccelerator* translateAccelerator);
  bool RemoveTranslateAccelerator(ITranslateAccelerator* translateAccelerator);

  void SendNotify(TNotifyUI& msg, bool async = false);
  void SendNotify(CControlUI* control, LPCWSTR message, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false);
  void UsedVirtualWnd(bool used);

  POINT GetMousePos() const;
  int GetHoverTime() const;
  void SetHoverTime(int time);
  bool IsNoActivate() const;
  void SetNoActivate(bool noActivate);

  // --- Focus, capture, timers and lookups ---
  CControlUI* GetFocus() const;
  CControlUI* GetLastFocus() const;
  void SetFocus(CControlUI* control);
  void SetFocusNeeded(CControlUI* control);
  bool SetNextTabControl(bool forward = true);
  // Keyboard cues: the focused control shows a focus rectangle once the user has moved the focus
  // with the keyboard (WM_CHANGEUISTATE, UISF_HIDEFOCUS), never for a mouse-only user.
  bool IsFocusCueShown() const;
  void ShowFocusCues();

  bool SetTimer(CControlUI* control, UINT timerId, UINT elapse);
  bool KillTimer(CControlUI* control, UINT timerId);
  void KillTimer(CControlUI* control);
  void RemoveAllTimers();

  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const;

  bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
  void ReapObjects(CControlUI* control);
  void AddDelayedCleanup(CControlUI* control);

  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(LPCWSTR name) const;
  CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* parent, LPCWSTR name) const;
  CControlUI* FindSubControlByClass(CControlUI* parent, LPCWSTR className, int index = 0);
  CStdPtrArray* FindSubControlsByClass(CControlUI* parent, LPCWSTR className);
  CStdPtrArray* GetFoundControls();

  bool AddOptionGroup(LPCWSTR groupName, CControlUI* control);
  CStdPtrArray* GetOptionGroup(LPCWSTR groupName);
  void RemoveOptionGroup(LPCWSTR groupName, CControlUI* control);
  void RemoveAllOptionGroups();

  bool AddMouseLeaveNeeded(CControlUI* control);
  bool RemoveMouseLeaveNeeded(CControlUI* control);

  bool AddNativeWindow(CControlUI* control, HWND hChildWnd);
  bool RemoveNativeWindow(HWND hChildWnd);
  RECT GetNativeWindowRect(HWND hChildWnd) const;

  bool AddPostPaint(CControlUI* control);
  bool RemovePostPaint(CControlUI* control);
  bool SetPostPaintIndex(CControlUI* control, int index);

  // --- Layout, painting and window attributes ---
  void Invalidate();
  void Invalidate(RECT& rcItem);
  void NeedUpdate();
  bool IsUpdateNeeded() const;
  bool IsValid() const;
  void LockUpdate(bool lock);
  bool IsLockUpdate() const;
  bool IsPainting() const;
  void SetPainting(bool painting);
  HDC GetPaintDC() const;
  POINT GetClientSize() const;  // width in x, height in y
  SIZE GetInitSize();
  void SetInitSize(int cx, int cy);
  RECT& GetSizeBox();
  void SetSizeBox(RECT& rcSizeBox);
  RECT& GetCaptionRect();
  void SetCaptionRect(RECT& rcCaption);
  SIZE GetRoundCorner() const;
  void SetRoundCorner(int cx, int cy);
  SIZE GetMinInfo() const;
  void SetMinInfo(int cx, int cy);
  SIZE GetMaxInfo() const;
  void SetMaxInfo(int cx, int cy);
  bool IsShowUpdateRect() const;
  void SetShowUpdateRect(bool show);
  // Set once the first skin built for the window has applied its window attributes.
  bool IsInitWindowParameter() const { return m_bIsInitWindowParameter; }
  void SetInitWindowParameter(bool initialised) { m_bIsInitWindowParameter = initialised; }

  bool IsLayered() const;
  void SetLayered(bool layered);
  BYTE GetOpacity() const;
  void SetOpacity(BYTE opacity);
  BYTE GetLayeredOpacity() const;
  void SetLayeredOpacity(BYTE opacity);
  RECT& GetLayeredInset();
  void SetLayeredInset(RECT& rcLayeredInset);
  LPCWSTR GetLayeredImage();
  void SetLayeredImage(LPCWSTR image);

  bool IsUseGdiplusText() const;
  void SetUseGdiplusText(bool use);
  int GetGdiplusTextRenderingHint() const;
  void SetGdiplusTextRenderingHint(int hint);

  CShadowUI* GetShadow();

  // --- DPI ---
  CDPI* GetDPIObj();
  void SetDPI(int dpi);
  static void SetAllDPI(int dpi);
  void ResetDPIAssets();
  void RebuildFont(TFontInfo* fontInfo);

  // --- Fonts ---
  void SetDefaultFont(LPCWSTR fontName, int size, bool bold, bool underline, bool italic, bool shared = false);
  DWORD GetCustomFontCount(bool shared = false) const;
  void AddFontArray(LPCWSTR path);
  HFONT AddFont(int id, LPCWSTR fontName, int size, bool bold, bool underline, bool italic, bool shared = false);
  HFONT GetFont(int id);
  HFONT GetFont(LPCWSTR fontName, int size, bool bold, bool underline, bool italic);
  int GetFontIndex(HFONT hFont, bool shared = false);
  int GetFontIndex(LPCWSTR fontName, int size, bool bold, bool underline, bool italic, bool shared = false);
  void RemoveFont(HFONT hFont, bool shared = false);
  void RemoveFont(int id, bool shared = false);
  void RemoveAllFonts(bool shared = false);
  TFontInfo* GetFontInfo(int id);
  TFontInfo* GetFontInfo(HFONT hFont);
  TFontInfo* GetDefaultFontInfo();

  // --- Images ---
  const TImageInfo* GetImage(LPCWSTR key);
  const TImageInfo* GetImageEx(LPCWSTR bitmap, LPCWSTR type = nullptr, DWORD mask = 0, int width = 0,
                               int height = 0, DWORD fillColor = 0, bool useHSL = false,
                               HINSTANCE instance = nullptr);
  const TImageInfo* AddImage(LPCWSTR bitmap, LPCWSTR type = nullptr, DWORD mask = 0, int width = 0, int height = 0,
                             DWORD fillColor = 0, bool useHSL = false, bool shared = false,
                             HINSTANCE instance = nullptr);
  const TImageInfo* GetImageString(LPCWSTR image, LPCWSTR modify = nullptr);
  void RemoveImage(LPCWSTR key, bool shared = false);
  void RemoveAllImages(bool shared = false);
  static void ReloadSharedImages();
  void ReloadImages();
  static void ReloadSkin();

  // --- Parsed image descriptions (never shared) ---
  const TDrawInfo* GetDrawInfo(LPCWSTR image, LPCWSTR modify);
  void RemoveDrawInfo(LPCWSTR image, LPCWSTR modify);
  void RemoveAllDrawInfos();

  // --- Default attribute lists, styles and window custom attributes ---
  void AddDefaultAttributeList(LPCWSTR controlName, LPCWSTR controlAttrList, bool shared = false);
  LPCWSTR GetDefaultAttributeList(LPCWSTR controlName) const;
  bool RemoveDefaultAttributeList(LPCWSTR controlName, bool shared = false);
  void RemoveAllDefaultAttributeList(bool shared = false);

  void AddStyle(LPCWSTR name, LPCWSTR style, bool shared = false);
  LPCWSTR GetStyle(LPCWSTR name) const;
  bool RemoveStyle(LPCWSTR name, bool shared = false);
  const CStdStringPtrMap& GetStyles(bool shared = false) const;
  void RemoveAllStyle(bool shared = false);

  void AddWindowCustomAttribute(LPCWSTR name, LPCWSTR attr);
  LPCWSTR GetWindowCustomAttribute(LPCWSTR name) const;
  bool RemoveWindowCustomAttribute(LPCWSTR name);
  void RemoveAllWindowCustomAttribute();

  // --- Default colours ---
  DWORD GetDefaultDisabledColor() const;
  void SetDefaultDisabledColor(DWORD color, bool shared = false);
  DWORD GetDefaultFontColor() const;
  void SetDefaultFontColor(DWORD color, bool shared = false);
  DWORD GetDefaultLinkFontColor() const;
  void SetDefaultLinkFontColor(DWORD color, bool shared = false);
  DWORD GetDefaultLinkHoverFontColor() const;
  void SetDefaultLinkHoverFontColor(DWORD color, bool shared = false);
  DWORD GetDefaultSelectedBkColor() const;
  void SetDefaultSelectedBkColor(DWORD color, bool shared = false);

  bool IsForceUseSharedRes() const;
  void SetForceUseSharedRes(bool force);

  // --- Process-wide statics ---
  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE instance);
  // The folder of the program file with a trailing backslash; empty without an instance.
  static CUIString GetInstancePath();
  static HINSTANCE GetResourceDll();
  static void SetResourceDll(HINSTANCE instance);

  static const CUIString& GetResourcePath();
  // A non-empty path that ends with neither "\" nor "/" gets a "\".
  static void SetResourcePath(LPCWSTR path);
  static const CUIString& GetResourceZip();
  // The package file: the resource path + the package name, or the name alone when it is a full path.
  static CUIString GetResourceZipPath();
  static const CUIString& GetResourceZipPwd();
  static bool IsCachedResourceZip();
  static HZIPPACKAGE GetResourceZipHandle();
  // A package file relative to the resource path, opened now and kept when cached.
  static void SetResourceZip(LPCWSTR zipName, bool cachedResourceZip = false, LPCWSTR password = nullptr);
  // A package in memory that the caller keeps alive for the life of the process. The first one stays.
  static void SetResourceZip(LPVOID data, unsigned int length, LPCWSTR password = nullptr);
  static int GetResourceType();
  static void SetResourceType(int type);

  static CUIString GetCurrentPath();
  static void SetCurrentPath(LPCWSTR path);

  static void SetHSL(bool useHSL, short H, short S, short L);
  static void GetHSL(short* H, short* S, short* L, bool* useHSL = nullptr);

  // Control plug-ins: libraries exporting "CreateControl".
  static bool LoadPlugin(LPCWSTR moduleName);
  static CStdPtrArray* GetPlugins();
  // The script engine for the hooks a skin names (none by default).
  static void SetScriptEngine(IScriptEngineUI* engine);
  static IScriptEngineUI* GetScriptEngine();
  static LPVOID GetScriptFunAddress(LPCWSTR name);

  // Releases the process-wide state at the end of the program.
  static void Term();

  // When set, SetFocus does not move the native focus (a designer hosts the tree).
  static bool UIDESIGNMODE;

private:
  // Painting (PaintManagerPaint.cpp)
  bool OnPaint(LRESULT& lRes);
  // The first tab stop takes the focus once the first layout is done. False when a focus handler
  // closed the window.
  bool FocusIfNeeded();
  bool OnPrintClient(WPARAM wParam, LPARAM lParam);
  bool LayoutIfNeeded(const RECT& rcClient, bool& sizeNotifyDue);
  void PaintLayeredChildren(const RECT& rcPaint);
  void ComposeLayeredOutput(const RECT& rcClient, const RECT& rcPaint);
  void DeleteOffscreen();

  // Input (PaintManagerInput.cpp; the mouse in PaintManagerMouse.cpp)
  bool OnButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam);
  bool OnButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam);
  bool OnContextMenu(WPARAM wParam, LPARAM lParam);
  bool OnMouseWheel(WPARAM wParam, LPARAM lParam);
  bool OnMouseMove(WPARAM wParam, LPARAM lParam);
  bool OnMouseHover(WPARAM wParam, LPARAM lParam);
  bool OnMouseLeave();
  // Moves the native focus to the window before a press (unless the window never activates). The
  // focus messages run handlers: false when one of them closed the window.
  bool TakeNativeFocus();
  void DeliverNotify(TNotifyUI& msg);
  void DrainAsyncNotify();
  void PostAsyncNotify();
  TEventUI MakeEvent(int kind, CControlUI* sender, WPARAM wParam, LPARAM lParam, WORD keyState) const;
  static WORD CurrentKeyState();
  // The client point of a mouse message (signed 16-bit halves).
  static POINT ClientPointOf(LPARAM lParam);
  // The client point of a message that carries screen coordinates (the wheel, the context menu).
  POINT ClientPointOfScreen(LPARAM lParam) const;
  // The tooltip of a control under the resting pointer (PaintManagerTooltip.cpp).
  void ShowTooltip(CControlUI* control);
  void HideTooltip();
  DWORD TooltipDelay() const;
  static bool WantsTab(CControlUI* control);
  void OnUpdateUIState(WPARAM wParam);
  // The native id for a new control timer, or kNoTimerId when all are in use (PaintManagerFocus.cpp).
  UINT NextNativeTimerId();
  static constexpr UINT kNativeTimerIds = 0xF0;
  static constexpr UINT kNoTimerId = 0xFFFFFFFF;

  // Resources (PaintManagerResources.cpp)
  TResInfo& TargetResInfo(bool shared);
  // Empties the manager's own fonts, images, styles and default attribute lists, also when its
  // additions go to the shared tables.
  void RemoveOwnResources();
  static void FreeFontInfo(TFontInfo* fontInfo);
  static void FreeFonts(CStdStringPtrMap& table);
  void FillTextMetrics(TFontInfo* fontInfo);
  static void InitSharedResInfo();
  // Frees the shared fonts (the default font too), default attribute lists, styles and images, at
  // the end of the program; a later window starts from fresh shared tables.
  static void ReleaseSharedResInfo();
  static void ReleaseSharedImages();
  void AdjustImagesHSL();
  static void AdjustSharedImagesHSL();
  // Rich edit fields hold their own font handle; after a DPI change they take the rebuilt one.
  void ResetRichEditFonts();

  static CControlUI* CALLBACK __FindControlFromNameHash(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromCount(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromPoint(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromTab(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromShortcut(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromName(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromClass(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlsFromClass(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlsFromUpdate(CControlUI* control, LPVOID data);

  CUIString m_sName;
  HWND m_hWndPaint = nullptr;
  HDC m_hDcPaint = nullptr;
  HDC m_hDcOffscreen = nullptr;
  HDC m_hDcBackground = nullptr;
  HBITMAP m_hbmpOffscreen = nullptr;
  BYTE* m_pOffscreenBits = nullptr;
  HBITMAP m_hbmpBackground = nullptr;
  BYTE* m_pBackgroundBits = nullptr;

  // Tooltip
  HWND m_hwndTooltip = nullptr;
  TOOLINFOW m_ToolTip = {};
  CUIString m_sToolTipText;  // the text the tool record points to
  int m_iHoverTime = 400;
  bool m_bNoActivate = false;
  bool m_bShowUpdateRect = false;

  // Control tree and input state
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pLastFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  CControlUI* m_pEventKey = nullptr;
  POINT m_ptLastMousePos = {-1, -1};
  UINT m_uTimerID = 0x1000;
  bool m_bFirstLayout = true;
  bool m_bFirstPaintDone = false;
  bool m_bUpdateNeeded = false;
  bool m_bFocusNeeded = false;
  bool m_bOffscreenPaint = true;
  bool m_bMouseTracking = false;
  bool m_bMouseCapture = false;
  bool m_bIsPainting = false;
  bool m_bUsedVirtualWnd = false;
  bool m_bAsyncNotifyPosted = false;
  bool m_bDragMode = false;
  HBITMAP m_hDragBitmap = nullptr;
  bool m_bLockUpdate = false;
  bool m_bIsInitWindowParameter = false;
  bool m_bHideFocusCues = true;

  // Layered windows
  BYTE m_nOpacity = 255;
  bool m_bLayered = false;
  RECT m_rcLayeredInset = {0, 0, 0, 0};
  bool m_bLayeredChanged = false;
  RECT m_rcLayeredUpdate = {0, 0, 0, 0};
  TDrawInfo m_diLayered;

  // Lists (the manager owns only the timer records, the delayed-cleanup controls and the queued
  // notifications)
  CStdPtrArray m_aNotifiers;
  CStdPtrArray m_aTimers;
  CStdPtrArray m_aTranslateAccelerator;
  CStdPtrArray m_aPreMessageFilters;
  CStdPtrArray m_aMessageFilters;
  CStdPtrArray m_aPostPaintControls;
  CStdPtrArray m_aNativeWindow;
  CStdPtrArray m_aNativeWindowControl;
  CStdPtrArray m_aDelayedCleanup;
  CStdPtrArray m_aAsyncNotify;
  CRITICAL_SECTION m_lockAsyncNotify;
  CStdPtrArray m_aFoundControls;
  CStdPtrArray m_aNeedMouseLeaveNeeded;
  CStdStringPtrMap m_mNameHash;
  CStdStringPtrMap m_mWindowCustomAttrHash;
  CStdStringPtrMap m_mOptionGroup;

  // Window attributes
  SIZE m_szMinWindow = {0, 0};
  SIZE m_szMaxWindow = {0, 0};
  SIZE m_szInitWindowSize = {0, 0};
  RECT m_rcSizeBox = {0, 0, 0, 0};
  SIZE m_szRoundCorner = {0, 0};
  RECT m_rcCaption = {0, 0, 0, 0};
  bool m_bUseGdiplusText = false;
  int m_trh = 0;
  ULONG_PTR m_gdiplusToken = 0;

  // Shared with code that calls out to listeners: false once this manager is destroyed, so a caller
  // notices that a handler closed the window.
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);

  CDPI* m_pDPI = nullptr;
  CShadowUI* m_pShadow = nullptr;
  CLangManagerUI* m_pLangManager = nullptr;

  // Resources
  TResInfo m_ResInfo;
  bool m_bForceUseSharedRes = false;
  CStdPtrArray m_aFonts;  // memory font handles of AddFontArray

  static HINSTANCE m_hInstance;
  static HINSTANCE m_hResourceInstance;
  static CUIString m_pStrResourcePath;
  static CUIString m_pStrResourceZip;
  static CUIString m_pStrResourceZipPwd;
  static bool m_bCachedResourceZip;
  static HZIPPACKAGE m_hResourceZip;
  static int m_nResType;
  static TResInfo m_SharedResInfo;
  static bool m_bUseHSL;
  static short m_H;
  static short m_S;
  static short m_L;
  static CStdPtrArray m_aPreMessages;
  static CStdPtrArray m_aPlugins;
  static IScriptEngineUI* m_pScriptEngine;

  static void CloseCachedZip();
};

// Holds back window redrawing for its life and repaints the whole window at the end.
class CLockWindowUpdateUI {
public:
  explicit CLockWindowUpdateUI(CPaintManagerUI* manager);
  ~CLockWindowUpdateUI();
  CLockWindowUpdateUI(const CLockWindowUpdateUI&) = delete;
  CLockWindowUpdateUI& operator=(const CLockWindowUpdateUI&) = delete;

private:
  CPaintManagerUI* m_pManager;
};

}  // namespace SkinUI
