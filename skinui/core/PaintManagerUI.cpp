/*
 * Runs the life cycle of the manager for one window and holds the process-wide state that all
 * managers share. The constructor copies the shared default colours and starts GDI+. Init binds
 * the manager to a window and its DC and adds it to m_aPreMessages, the list that name lookup and
 * SetHSL walk. AttachDialog swaps in a new control tree and queues the old one for deletion, and
 * the destructor tears everything down in a fixed order. The static members keep the resource
 * path, the package, the HSL setting, plug-ins and the script engine until Term releases them.
 */
#include "skinui/core/PaintManagerUI.h"

#include "skinui/access/AccessEvents.h"

#include <algorithm>

#include "skinui/control/ControlUI.h"
#include "skinui/core/ShadowUI.h"
#include "skinui/core/SystemEntries.h"
#include "skinui/markup/ControlFactory.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/markup/ResourceManager.h"
#include "skinui/utils/TextConvert.h"

namespace SkinUI {

namespace {
// The package name recorded for an in-memory package; the memory overload of SetResourceZip
// compares against it so that only the first memory package is opened.
constexpr const wchar_t* kMemoryZipName = L"membuffer";
}

HINSTANCE CPaintManagerUI::m_hInstance = nullptr;
HINSTANCE CPaintManagerUI::m_hResourceInstance = nullptr;
CUIString CPaintManagerUI::m_pStrResourcePath;
CUIString CPaintManagerUI::m_pStrResourceZip;
CUIString CPaintManagerUI::m_pStrResourceZipPwd;
// Starts true, matching the value Term restores.
bool CPaintManagerUI::m_bCachedResourceZip = true;
HZIPPACKAGE CPaintManagerUI::m_hResourceZip = nullptr;
int CPaintManagerUI::m_nResType = UILIB_FILE;
TResInfo CPaintManagerUI::m_SharedResInfo;
bool CPaintManagerUI::m_bUseHSL = false;
// SetHSL clamps H to 0..360 and S and L to 0..200; these start values lie inside those ranges.
short CPaintManagerUI::m_H = 180;
short CPaintManagerUI::m_S = 100;
short CPaintManagerUI::m_L = 100;
// Holds each manager from Init until its destructor; GetPaintManager, GetPaintManagers and SetHSL
// iterate it.
CStdPtrArray CPaintManagerUI::m_aPreMessages;
CStdPtrArray CPaintManagerUI::m_aPlugins;
IScriptEngineUI* CPaintManagerUI::m_pScriptEngine = nullptr;
bool CPaintManagerUI::UIDESIGNMODE = false;

CPaintManagerUI::CPaintManagerUI()
{
  // The shared tables are set up before the five default colours are copied from them into this
  // manager's own table.
  InitSharedResInfo();
  m_ResInfo.m_dwDefaultDisabledColor = m_SharedResInfo.m_dwDefaultDisabledColor;
  m_ResInfo.m_dwDefaultFontColor = m_SharedResInfo.m_dwDefaultFontColor;
  m_ResInfo.m_dwDefaultLinkFontColor = m_SharedResInfo.m_dwDefaultLinkFontColor;
  m_ResInfo.m_dwDefaultLinkHoverFontColor = m_SharedResInfo.m_dwDefaultLinkHoverFontColor;
  m_ResInfo.m_dwDefaultSelectedBkColor = m_SharedResInfo.m_dwDefaultSelectedBkColor;
  ::InitializeCriticalSectionAndSpinCount(&m_lockAsyncNotify, 5000);
  Gdiplus::GdiplusStartupInput startup;
  // Each manager starts GDI+ for itself; the token is shut down as the destructor's last step.
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &startup, nullptr);
  m_pShadow = new CShadowUI;
  // Receives whatever SetInstance stored, which is nullptr if it was never called.
  CShadowUI::Initialize(m_hInstance);
}

CPaintManagerUI::~CPaintManagerUI()
{
  *m_pAlive = false;
  CAccessUI::RaiseWindow(this, AccessWindowDestroyed);
  delete m_pLangManager;
  m_pLangManager = nullptr;

  // Controls queued by AttachDialog and AddDelayedCleanup are owned here and deleted before the
  // current root.
  for (int i = 0; i < m_aDelayedCleanup.GetSize(); ++i) delete static_cast<CControlUI*>(m_aDelayedCleanup[i]);
  m_aDelayedCleanup.Empty();
  ::EnterCriticalSection(&m_lockAsyncNotify);
  for (int i = 0; i < m_aAsyncNotify.GetSize(); ++i) delete static_cast<TNotifyUI*>(m_aAsyncNotify[i]);
  m_aAsyncNotify.Empty();
  ::LeaveCriticalSection(&m_lockAsyncNotify);

  // The name table is emptied and m_pRoot is cleared before the tree is deleted, so code running
  // during that deletion finds neither names nor a root.
  m_mNameHash.Resize(0);
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;

  RemoveOwnResources();
  RemoveAllWindowCustomAttribute();
  RemoveAllOptionGroups();
  RemoveAllTimers();
  RemoveAllDrawInfos();
  FreeFontInfo(&m_ResInfo.m_DefaultFontInfo);
  for (int i = 0; i < m_aFonts.GetSize(); ++i) ::RemoveFontMemResourceEx(static_cast<HANDLE>(m_aFonts[i]));
  m_aFonts.Empty();

  if (m_hwndTooltip != nullptr) {
    ::DestroyWindow(m_hwndTooltip);
    m_hwndTooltip = nullptr;
  }
  DeleteOffscreen();
  if (m_hDragBitmap != nullptr) ::DeleteObject(m_hDragBitmap);
  if (m_hDcPaint != nullptr) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
  // Leaves the registry only after its window resources are gone; until then GetPaintManager can
  // still return it.
  m_aPreMessages.Remove(this);

  delete m_pShadow;
  m_pShadow = nullptr;
  delete m_pDPI;
  m_pDPI = nullptr;
  ::DeleteCriticalSection(&m_lockAsyncNotify);
  // Runs after every image, font and child object has been released.
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

void CPaintManagerUI::Init(HWND hWnd, LPCWSTR name)
{
  // A second Init on the same manager resets the name table, its own resources, custom attributes,
  // option groups and timers.
  m_mNameHash.Resize();
  RemoveOwnResources();
  RemoveAllWindowCustomAttribute();
  RemoveAllOptionGroups();
  RemoveAllTimers();

  m_sName = name;
  // The DC is kept when the window is unchanged; a new window releases the old DC from the old
  // window first. The Find check keeps a re-initialised manager from being registered twice.
  if (m_hWndPaint != hWnd) {
    if (m_hDcPaint != nullptr) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    m_hWndPaint = hWnd;
    m_hDcPaint = ::GetDC(hWnd);
    if (m_aPreMessages.Find(this) < 0) m_aPreMessages.Add(this);
  }
  // A screen reader known to run before this window gets the bridge now; otherwise the window
  // hears of it through WM_SETTINGCHANGE.
  CAccessUI::StartIfWanted();
}

bool CPaintManagerUI::AttachDialog(CControlUI* control)
{
  m_pShadow->Create(this);
  // A kill-focus handler of the old tree may close the window.
  const std::shared_ptr<bool> alive = m_pAlive;
  SetFocus(nullptr);
  if (!*alive) return false;
  // These pointers refer into the old tree and must not outlive it.
  m_pEventKey = nullptr;
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  if (m_pRoot != nullptr) {
    m_aPostPaintControls.Empty();
    // The old root is not deleted here; it waits in the delayed-cleanup list (the destructor at
    // the latest), and post-paint entries, which point into it, are dropped now.
    AddDelayedCleanup(m_pRoot);
  }
  m_pRoot = control;
  m_bUpdateNeeded = true;
  m_bFirstLayout = true;
  m_bFocusNeeded = true;
  // When initialisation fails, the window-created accessibility event is not raised.
  if (!InitControls(control)) return false;
  CAccessUI::RaiseWindow(this, AccessWindowCreated);
  return true;
}

CControlUI* CPaintManagerUI::GetRoot() const
{
  return m_pRoot;
}

CUIString CPaintManagerUI::GetName() const
{
  return m_sName;
}

HWND CPaintManagerUI::GetPaintWindow() const
{
  return m_hWndPaint;
}

HWND CPaintManagerUI::GetTooltipWindow() const
{
  return m_hwndTooltip;
}

CShadowUI* CPaintManagerUI::GetShadow()
{
  return m_pShadow;
}

CLangManagerUI* CPaintManagerUI::GetLangManager()
{
  // Created on first use and deleted by the destructor.
  if (m_pLangManager == nullptr) m_pLangManager = new CLangManagerUI;
  return m_pLangManager;
}

CPaintManagerUI* CPaintManagerUI::GetPaintManager(LPCWSTR name)
{
  // A null or empty name matches nothing; with duplicate names the manager registered first wins.
  if (name == nullptr || name[0] == L'\0') return nullptr;
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    auto* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
    if (manager->m_sName == name) return manager;
  }
  return nullptr;
}

CStdPtrArray* CPaintManagerUI::GetPaintManagers()
{
  return &m_aPreMessages;
}

// --- Window attributes ---

HDC CPaintManagerUI::GetPaintDC() const
{
  return m_hDcPaint;
}

POINT CPaintManagerUI::GetClientSize() const
{
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(m_hWndPaint, &client);
  // Without a valid window GetClientRect fails, the rectangle stays zeroed and {0, 0} is returned.
  return POINT{client.right - client.left, client.bottom - client.top};
}

SIZE CPaintManagerUI::GetInitSize()
{
  return m_szInitWindowSize;
}

void CPaintManagerUI::SetInitSize(int cx, int cy)
{
  m_szInitWindowSize = SIZE{cx, cy};
  // The window is resized only before a tree is attached; afterwards the value is just stored.
  if (m_pRoot == nullptr && m_hWndPaint != nullptr)
    ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

RECT& CPaintManagerUI::GetSizeBox()
{
  return m_rcSizeBox;
}

void CPaintManagerUI::SetSizeBox(RECT& rcSizeBox)
{
  m_rcSizeBox = rcSizeBox;
}

RECT& CPaintManagerUI::GetCaptionRect()
{
  return m_rcCaption;
}

void CPaintManagerUI::SetCaptionRect(RECT& rcCaption)
{
  m_rcCaption = rcCaption;
}

SIZE CPaintManagerUI::GetRoundCorner() const
{
  return m_szRoundCorner;
}

void CPaintManagerUI::SetRoundCorner(int cx, int cy)
{
  m_szRoundCorner = SIZE{cx, cy};
}

SIZE CPaintManagerUI::GetMinInfo() const
{
  return m_szMinWindow;
}

void CPaintManagerUI::SetMinInfo(int cx, int cy)
{
  m_szMinWindow = SIZE{cx, cy};
}

SIZE CPaintManagerUI::GetMaxInfo() const
{
  return m_szMaxWindow;
}

void CPaintManagerUI::SetMaxInfo(int cx, int cy)
{
  m_szMaxWindow = SIZE{cx, cy};
}

bool CPaintManagerUI::IsShowUpdateRect() const
{
  return m_bShowUpdateRect;
}

void CPaintManagerUI::SetShowUpdateRect(bool show)
{
  m_bShowUpdateRect = show;
}

bool CPaintManagerUI::IsLayered() const
{
  return m_bLayered;
}

void CPaintManagerUI::SetLayered(bool layered)
{
  // Ignored without a window, for an unchanged value, for child windows, or when the
  // UpdateLayeredWindow entry point is unavailable.
  if (m_hWndPaint == nullptr || layered == m_bLayered) return;
  if ((::GetWindowLongW(m_hWndPaint, GWL_STYLE) & WS_CHILD) != 0) return;
  if (SystemEntries::UpdateLayeredWindow() == nullptr) return;
  m_bLayered = layered;
  if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
  Invalidate();
}

BYTE CPaintManagerUI::GetOpacity() const
{
  return m_nOpacity;
}

void CPaintManagerUI::SetOpacity(BYTE opacity)
{
  // The value is kept even without a window. Otherwise WS_EX_LAYERED is added if missing and the
  // alpha is applied to the whole window at once.
  m_nOpacity = opacity;
  if (m_hWndPaint == nullptr) return;
  auto setAttributes = SystemEntries::SetLayeredWindowAttributes();
  if (setAttributes == nullptr) return;
  LONG exStyle = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
  if ((exStyle & WS_EX_LAYERED) == 0) ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  setAttributes(m_hWndPaint, 0, opacity, LWA_ALPHA);
}

// Reads the same field as GetOpacity; SetOpacity and SetLayeredOpacity both write it.
BYTE CPaintManagerUI::GetLayeredOpacity() const
{
  return m_nOpacity;
}

void CPaintManagerUI::SetLayeredOpacity(BYTE opacity)
{
  // Only flags the layered composition for the next paint; no window style is changed.
  m_nOpacity = opacity;
  m_bLayeredChanged = true;
  Invalidate();
}

RECT& CPaintManagerUI::GetLayeredInset()
{
  return m_rcLayeredInset;
}

void CPaintManagerUI::SetLayeredInset(RECT& rcLayeredInset)
{
  m_rcLayeredInset = rcLayeredInset;
  m_bLayeredChanged = true;
  Invalidate();
}

LPCWSTR CPaintManagerUI::GetLayeredImage()
{
  return m_diLayered.sDrawString;
}

void CPaintManagerUI::SetLayeredImage(LPCWSTR image)
{
  // The previous parse is cleared so that nothing from the old description survives.
  m_diLayered.Clear();
  m_diLayered.sDrawString = image;
  m_diLayered.Parse(image, nullptr, this);
  m_bLayeredChanged = true;
  Invalidate();
}

bool CPaintManagerUI::IsUseGdiplusText() const
{
  return m_bUseGdiplusText;
}

void CPaintManagerUI::SetUseGdiplusText(bool use)
{
  m_bUseGdiplusText = use;
}

int CPaintManagerUI::GetGdiplusTextRenderingHint() const
{
  return m_trh;
}

void CPaintManagerUI::SetGdiplusTextRenderingHint(int hint)
{
  m_trh = hint;
}

// --- Global colour adjustment, plug-ins and scripts ---

void CPaintManagerUI::SetHSL(bool useHSL, short H, short S, short L)
{
  // Example: with HSL off, a call with useHSL false returns at once. With HSL on, identical H, S
  // and L return at the next check. Turning HSL off continues with any values so the images regain
  // their own colours.
  if (!m_bUseHSL && !useHSL) return;
  // Switching on or off re-colours even with the same values: off gives the images their own colours.
  const bool switched = m_bUseHSL != useHSL;
  m_bUseHSL = useHSL;
  if (!switched && H == m_H && S == m_S && L == m_L) return;
  // Example: H = 400, S = -5, L = 250 are stored as 360, 0 and 200.
  m_H = static_cast<short>(std::clamp<int>(H, 0, 360));
  m_S = static_cast<short>(std::clamp<int>(S, 0, 200));
  m_L = static_cast<short>(std::clamp<int>(L, 0, 200));
  // Shared images are adjusted first, then each registered manager's own images, and every tree
  // with a root is repainted.
  AdjustSharedImagesHSL();
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    auto* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
    manager->AdjustImagesHSL();
    if (manager->GetRoot() != nullptr) manager->GetRoot()->Invalidate();
  }
}

void CPaintManagerUI::GetHSL(short* H, short* S, short* L, bool* useHSL)
{
  *H = m_H;
  *S = m_S;
  *L = m_L;
  if (useHSL != nullptr) *useHSL = m_bUseHSL;
}

bool CPaintManagerUI::LoadPlugin(LPCWSTR moduleName)
{
  if (moduleName == nullptr) return false;
  HMODULE module = ::LoadLibraryW(moduleName);
  if (module == nullptr) return false;
  auto create = reinterpret_cast<LPVOID>(::GetProcAddress(module, "CreateControl"));
  // A module without the export returns false. A repeated load yields the same address, which is
  // stored only once.
  if (create == nullptr) return false;
  if (m_aPlugins.Find(create) < 0) m_aPlugins.Add(create);
  return true;
}

CStdPtrArray* CPaintManagerUI::GetPlugins()
{
  return &m_aPlugins;
}

void CPaintManagerUI::SetScriptEngine(IScriptEngineUI* engine)
{
  m_pScriptEngine = engine;
}

IScriptEngineUI* CPaintManagerUI::GetScriptEngine()
{
  return m_pScriptEngine;
}

LPVOID CPaintManagerUI::GetScriptFunAddress(LPCWSTR name)
{
  // Without an installed engine every name resolves to nullptr.
  return m_pScriptEngine ? m_pScriptEngine->GetFunAddress(name) : nullptr;
}

CLockWindowUpdateUI::CLockWindowUpdateUI(CPaintManagerUI* manager) : m_pManager(manager)
{
  // Both ends act only while the window exists, so a window destroyed inside the scope is left
  // untouched.
  if (::IsWindow(m_pManager->GetPaintWindow()))
    ::SendMessageW(m_pManager->GetPaintWindow(), WM_SETREDRAW, FALSE, 0);
}

CLockWindowUpdateUI::~CLockWindowUpdateUI()
{
  if (::IsWindow(m_pManager->GetPaintWindow())) {
    ::SendMessageW(m_pManager->GetPaintWindow(), WM_SETREDRAW, TRUE, 0);
    m_pManager->Invalidate();
  }
}


HINSTANCE CPaintManagerUI::GetInstance()
{
  return m_hInstance;
}

void CPaintManagerUI::SetInstance(HINSTANCE instance)
{
  m_hInstance = instance;
}

CUIString CPaintManagerUI::GetInstancePath()
{
  if (m_hInstance == nullptr)
    return CUIString();
  wchar_t path[MAX_PATH + 1] = {0};
  ::GetModuleFileNameW(m_hInstance, path, MAX_PATH);
  CUIString folder(path);
  int separator = folder.ReverseFind(L'\\');
  if (separator < 0)
    return CUIString();
  return folder.Left(separator + 1);
}

HINSTANCE CPaintManagerUI::GetResourceDll()
{
  // Falls back to the program instance when no resource library is set.
  return m_hResourceInstance ? m_hResourceInstance : m_hInstance;
}

void CPaintManagerUI::SetResourceDll(HINSTANCE instance)
{
  m_hResourceInstance = instance;
}

const CUIString& CPaintManagerUI::GetResourcePath()
{
  return m_pStrResourcePath;
}

void CPaintManagerUI::SetResourcePath(LPCWSTR path)
{
  m_pStrResourcePath = path;
  if (m_pStrResourcePath.IsEmpty())
    return;
  // Example: "skin" becomes "skin\", while "skin/" and "skin\" are kept as they are.
  wchar_t last = m_pStrResourcePath[m_pStrResourcePath.GetLength() - 1];
  if (last != L'\\' && last != L'/')
    m_pStrResourcePath += L'\\';
}

CUIString CPaintManagerUI::GetResourceZipPath()
{
  // A full path (the application object names its archive by the program's folder) is used as it is.
  const CUIString& name = m_pStrResourceZip;
  // A leading slash or a drive letter counts as a full path; the length check guards the read of
  // name[1]. Example: "res.zip" with path "skin\" gives "skin\res.zip", while "D:\res.zip" is
  // returned unchanged.
  const bool full = name[0] == L'\\' || name[0] == L'/' || (name.GetLength() >= 2 && name[1] == L':');
  return full ? name : m_pStrResourcePath + name;
}

const CUIString& CPaintManagerUI::GetResourceZip()
{
  return m_pStrResourceZip;
}

const CUIString& CPaintManagerUI::GetResourceZipPwd()
{
  return m_pStrResourceZipPwd;
}

bool CPaintManagerUI::IsCachedResourceZip()
{
  return m_bCachedResourceZip;
}

HZIPPACKAGE CPaintManagerUI::GetResourceZipHandle()
{
  return m_hResourceZip;
}

void CPaintManagerUI::CloseCachedZip()
{
  if (m_hResourceZip != nullptr) {
    CloseZipPackage(m_hResourceZip);
    m_hResourceZip = nullptr;
  }
}

void CPaintManagerUI::SetResourceZip(LPCWSTR zipName, bool cachedResourceZip, LPCWSTR password)
{
  // The same name and caching mode return early, so a new password is then ignored.
  if (m_pStrResourceZip == zipName && m_bCachedResourceZip == cachedResourceZip)
    return;
  if (m_bCachedResourceZip)
    CloseCachedZip();
  m_pStrResourceZip = zipName;
  m_bCachedResourceZip = cachedResourceZip;
  m_pStrResourceZipPwd = password;
  // Only a cached package is opened here; otherwise the handle stays nullptr. The password is
  // converted to ANSI for the package API.
  if (m_bCachedResourceZip) {
    m_hResourceZip = OpenZipPackage(GetResourceZipPath(), ToAnsi(m_pStrResourceZipPwd).c_str());
  }
}

void CPaintManagerUI::SetResourceZip(LPVOID data, unsigned int length, LPCWSTR password)
{
  // Once a memory package is in place, later memory packages are ignored; a cached file package is
  // closed and replaced.
  if (m_pStrResourceZip == kMemoryZipName)
    return;
  if (m_bCachedResourceZip)
    CloseCachedZip();
  m_pStrResourceZip = kMemoryZipName;
  m_bCachedResourceZip = true;
  m_pStrResourceZipPwd = password;
  m_hResourceZip = OpenZipPackage(static_cast<LPCVOID>(data), static_cast<DWORD>(length),
                                  ToAnsi(m_pStrResourceZipPwd).c_str());
}

int CPaintManagerUI::GetResourceType()
{
  return m_nResType;
}

void CPaintManagerUI::SetResourceType(int type)
{
  m_nResType = type;
}

CUIString CPaintManagerUI::GetCurrentPath()
{
  // If the directory does not fit in MAX_PATH, the buffer is left zeroed and an empty string is
  // returned.
  wchar_t path[MAX_PATH] = {0};
  ::GetCurrentDirectoryW(MAX_PATH, path);
  return CUIString(path);
}

void CPaintManagerUI::SetCurrentPath(LPCWSTR path)
{
  ::SetCurrentDirectoryW(path);
}

// The end of the program, after every window: the shared resources and the process-wide registries
// go, and a cached package is closed.
void CPaintManagerUI::Term()
{
  // The accessibility bridge stops first. The statics are then reset to their start values, so a
  // later SetResourceZip begins from scratch.
  CAccessUI::Stop();
  ReleaseSharedResInfo();
  CResourceManager::GetInstance()->Release();
  CControlFactory::GetInstance()->Release();
  CLangManagerUI::ReleaseStringTable();
  CloseCachedZip();
  m_pStrResourceZip.Empty();
  m_pStrResourceZipPwd.Empty();
  m_bCachedResourceZip = true;
}

}  // namespace SkinUI
