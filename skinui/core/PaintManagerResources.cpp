// The resource tables of the paint manager: fonts, default attribute lists, styles, window custom
// attributes and default colours, each per window and shared by the process; and the DPI of a window.
#include <algorithm>
#include <climits>
#include <cwchar>
#include <vector>

#include "skinui/control/ControlUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/UINumber.h"

namespace SkinUI {

namespace {

// The LOGFONT height for a scaled size: the size negated (a character height). The most negative
// int has no positive counterpart and saturates.
LONG CharacterHeight(int scaled)
{
  // For example, a scaled size of 18 gives an lfHeight of -18.
  return scaled == INT_MIN ? INT_MAX : -scaled;
}

// Custom fonts are keyed by the decimal text of their id, so id 12 is stored under "12".
// GetFontIndex parses the key back in base 10.
CUIString FontKey(int id)
{
  CUIString key;
  key.SmallFormat(L"%d", id);
  return key;
}

// Frees the CUIString values of a map and empties it.
void ClearStrings(CStdStringPtrMap& map)
{
  for (int i = 0; i < map.GetSize(); ++i) {
    LPCWSTR key = map.GetAt(i);
    // A null key from GetAt is skipped, so Find is never called with it.
    if (key != nullptr) delete static_cast<CUIString*>(map.Find(key, false));
  }
  map.Resize();
}

// Stores a copy of the value under the name, replacing (and freeing) an older value.
void SetString(CStdStringPtrMap& map, LPCWSTR name, LPCWSTR value)
{
  // Set hands back the value it replaced, or null for a new name. Deleting that keeps a repeated
  // name from leaking the earlier copy.
  auto* old = static_cast<CUIString*>(map.Set(name, new CUIString(value)));
  delete old;
}

// Frees the stored copy before removing the entry. Returns false with nothing changed when the
// name is absent, and otherwise what Remove reports.
bool RemoveString(CStdStringPtrMap& map, LPCWSTR name)
{
  auto* value = static_cast<CUIString*>(map.Find(name, false));
  if (value == nullptr) return false;
  delete value;
  return map.Remove(name);
}

// The returned pointer lives only until the entry is replaced or removed, because both of those
// delete the stored copy.
LPCWSTR FindString(const CStdStringPtrMap& map, LPCWSTR name)
{
  auto* value = static_cast<CUIString*>(map.Find(name));
  return value ? value->GetData() : nullptr;
}

// The description of the system's default GUI font.
LOGFONTW DefaultGuiFont()
{
  // Zero-filled, so a failing GetObjectW leaves an empty face name and a zero height rather than
  // garbage.
  LOGFONTW font = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &font);
  return font;
}

}  // namespace

void CPaintManagerUI::InitSharedResInfo()
{
  // A non-empty shared default font name marks the shared tables as filled, so repeated calls
  // return at once. ReleaseSharedResInfo empties the name, so the next call fills them again.
  if (!m_SharedResInfo.m_DefaultFontInfo.sFontName.IsEmpty()) return;
  m_SharedResInfo.m_dwDefaultDisabledColor = 0xFFA7A6AA;
  m_SharedResInfo.m_dwDefaultFontColor = 0xFF000000;
  m_SharedResInfo.m_dwDefaultLinkFontColor = 0xFF0000FF;
  m_SharedResInfo.m_dwDefaultLinkHoverFontColor = 0xFFD3215F;
  m_SharedResInfo.m_dwDefaultSelectedBkColor = 0xFFBAE4FF;

  LOGFONTW font = DefaultGuiFont();
  TFontInfo& info = m_SharedResInfo.m_DefaultFontInfo;
  info.id = -1;
  info.hFont = ::CreateFontIndirectW(&font);
  info.sFontName = font.lfFaceName;
  // The stock lfHeight is taken as a negative character height, so negating it gives a positive
  // size; for example, -12 becomes 12.
  info.iSize = -font.lfHeight;
  // Weights of 700 (FW_BOLD) and above count as bold.
  info.bBold = font.lfWeight > 699;
  info.bUnderline = font.lfUnderline == TRUE;
  info.bItalic = font.lfItalic == TRUE;
  // Zeroed metrics let GetDefaultFontInfo measure the font on first use, once a paint DC exists.
  info.tm = TEXTMETRICW{};
}

void CPaintManagerUI::FreeFonts(CStdStringPtrMap& table)
{
  for (int i = 0; i < table.GetSize(); ++i) {
    auto* info = static_cast<TFontInfo*>(table.Find(table.GetAt(i), false));
    if (info == nullptr) continue;
    FreeFontInfo(info);
    delete info;
  }
  table.Resize();
}

void CPaintManagerUI::ReleaseSharedResInfo()
{
  FreeFonts(m_SharedResInfo.m_CustomFonts);
  ClearStrings(m_SharedResInfo.m_AttrHash);
  ClearStrings(m_SharedResInfo.m_StyleHash);
  ReleaseSharedImages();
  FreeFontInfo(&m_SharedResInfo.m_DefaultFontInfo);
  m_SharedResInfo.m_DefaultFontInfo = TFontInfo{};
}

TResInfo& CPaintManagerUI::TargetResInfo(bool shared)
{
  // Picks the table that a write or removal goes to. The shared one is used when asked for or when
  // this manager forces sharing, and this window's own otherwise. Lookups such as GetFont search
  // both tables instead.
  return (shared || m_bForceUseSharedRes) ? m_SharedResInfo : m_ResInfo;
}

// Init and the destructor clear only what belongs to this window: the shared tables of a manager
// that forces sharing belong to every window of the process.
void CPaintManagerUI::RemoveOwnResources()
{
  const bool forced = m_bForceUseSharedRes;
  // With the flag cleared, each RemoveAll call below hits this window's own tables. Restoring the
  // flag afterwards keeps later writes going to the shared tables.
  m_bForceUseSharedRes = false;
  RemoveAllFonts();
  RemoveAllImages();
  RemoveAllStyle();
  RemoveAllDefaultAttributeList();
  m_bForceUseSharedRes = forced;
}

void CPaintManagerUI::FreeFontInfo(TFontInfo* fontInfo)
{
  // Only the GDI font is released and its handle nulled, so a second call does nothing. The caller
  // still owns, and must delete, the TFontInfo.
  if (fontInfo->hFont != nullptr) ::DeleteObject(fontInfo->hFont);
  fontInfo->hFont = nullptr;
}

void CPaintManagerUI::FillTextMetrics(TFontInfo* fontInfo)
{
  // Without a paint DC or font, the metrics stay as they are. The getters retry later, because
  // they test for tmHeight == 0.
  if (m_hDcPaint == nullptr || fontInfo->hFont == nullptr) return;
  // The font is selected only for measuring, and the previous object is restored, so the DC's
  // drawing state is unchanged.
  HGDIOBJ old = ::SelectObject(m_hDcPaint, fontInfo->hFont);
  ::GetTextMetricsW(m_hDcPaint, &fontInfo->tm);
  ::SelectObject(m_hDcPaint, old);
}

// --- Fonts ---

HFONT CPaintManagerUI::AddFont(int id, LPCWSTR fontName, int size, bool bold, bool underline, bool italic, bool shared)
{
  LOGFONTW font = DefaultGuiFont();
  if (fontName != nullptr && fontName[0] != L'\0') {
    // At most LF_FACESIZE - 1 characters are copied and the string is terminated explicitly,
    // because wcsncpy leaves no terminator for a name that long.
    wcsncpy(font.lfFaceName, fontName, LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  font.lfCharSet = DEFAULT_CHARSET;
  // Only the GDI height is scaled for this manager's DPI. iSize keeps the unscaled value, so
  // RebuildFont can scale it again after a DPI change.
  font.lfHeight = CharacterHeight(GetDPIObj()->Scale(size));
  // Bold sets the weight to FW_BOLD exactly, whereas SetDefaultFont and RebuildFont add FW_BOLD to
  // the stock weight.
  if (bold) font.lfWeight = FW_BOLD;
  font.lfUnderline = underline ? TRUE : FALSE;
  font.lfItalic = italic ? TRUE : FALSE;
  HFONT hFont = ::CreateFontIndirectW(&font);
  // If creation fails, nothing is stored and any existing font with this id stays.
  if (hFont == nullptr) return nullptr;

  auto* info = new TFontInfo;
  info->id = id;
  info->hFont = hFont;
  info->sFontName = font.lfFaceName;
  info->iSize = size;
  info->bBold = bold;
  info->bUnderline = underline;
  info->bItalic = italic;
  FillTextMetrics(info);

  TResInfo& table = TargetResInfo(shared);
  const CUIString key = FontKey(id);
  // A font with the same id is freed and removed first, so calling AddFont(3, ...) twice leaves
  // one entry under "3", holding the second font.
  auto* old = static_cast<TFontInfo*>(table.m_CustomFonts.Find(key, false));
  if (old != nullptr) {
    FreeFontInfo(old);
    delete old;
    table.m_CustomFonts.Remove(key);
  }
  // If the insert still fails, the new font is released and null is returned, so the caller never
  // gets a handle that no table holds.
  if (!table.m_CustomFonts.Insert(key, info)) {
    FreeFontInfo(info);
    delete info;
    return nullptr;
  }
  return hFont;
}

// The table is chosen by the shared argument alone; unlike writes made through TargetResInfo,
// m_bForceUseSharedRes is not consulted.
void CPaintManagerUI::SetDefaultFont(LPCWSTR fontName, int size, bool bold, bool underline, bool italic, bool shared)
{
  LOGFONTW font = DefaultGuiFont();
  if (fontName != nullptr && fontName[0] != L'\0') {
    wcsncpy(font.lfFaceName, fontName, LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfHeight = CharacterHeight(GetDPIObj()->Scale(size));
  if (bold) font.lfWeight += FW_BOLD;
  font.lfUnderline = underline ? TRUE : FALSE;
  font.lfItalic = italic ? TRUE : FALSE;
  HFONT hFont = ::CreateFontIndirectW(&font);
  if (hFont == nullptr) return;

  TFontInfo& info = shared ? m_SharedResInfo.m_DefaultFontInfo : m_ResInfo.m_DefaultFontInfo;
  // The old font is freed only after the new one exists, so a failed creation leaves the previous
  // default in place.
  FreeFontInfo(&info);
  info.id = -1;
  info.hFont = hFont;
  info.sFontName = font.lfFaceName;
  info.iSize = size;
  info.bBold = bold;
  info.bUnderline = underline;
  info.bItalic = italic;
  // Cleared metrics mean a missing paint DC leaves tmHeight at zero, and GetDefaultFontInfo then
  // measures later.
  info.tm = TEXTMETRICW{};
  FillTextMetrics(&info);
}

DWORD CPaintManagerUI::GetCustomFontCount(bool shared) const
{
  return static_cast<DWORD>(shared ? m_SharedResInfo.m_CustomFonts.GetSize() : m_ResInfo.m_CustomFonts.GetSize());
}

void CPaintManagerUI::AddFontArray(LPCWSTR path)
{
  LPBYTE data = nullptr;
  // Loads a font file into memory and registers it with GDI for this process. The bytes are freed
  // at once, because AddFontMemResourceEx keeps its own copy; the handle is kept in m_aFonts.
  DWORD size = CRenderEngine::LoadImage2Memory(path, nullptr, data);
  if (size == 0 || data == nullptr) return;
  DWORD fonts = 0;
  HANDLE handle = ::AddFontMemResourceEx(data, size, nullptr, &fonts);
  CRenderEngine::FreeMemory(data);
  if (handle != nullptr) m_aFonts.Add(handle);
}

HFONT CPaintManagerUI::GetFont(int id)
{
  // Negative ids mean the default font. Otherwise this window's table is searched, then the shared
  // one, then the default is used, so an unknown id still yields the default handle.
  if (id < 0) return GetDefaultFontInfo()->hFont;
  const CUIString key = FontKey(id);
  auto* info = static_cast<TFontInfo*>(m_ResInfo.m_CustomFonts.Find(key));
  if (info == nullptr) info = static_cast<TFontInfo*>(m_SharedResInfo.m_CustomFonts.Find(key));
  if (info == nullptr) return GetDefaultFontInfo()->hFont;
  return info->hFont;
}

HFONT CPaintManagerUI::GetFont(LPCWSTR fontName, int size, bool bold, bool underline, bool italic)
{
  // Matches on name, unscaled size and style flags, searching the window table first. It returns
  // null when nothing matches, unlike the id lookup, which falls back to the default font.
  for (CStdStringPtrMap* table : {&m_ResInfo.m_CustomFonts, &m_SharedResInfo.m_CustomFonts}) {
    for (int i = 0; i < table->GetSize(); ++i) {
      auto* info = static_cast<TFontInfo*>(table->Find(table->GetAt(i), false));
      if (info != nullptr && info->sFontName == fontName && info->iSize == size && info->bBold == bold &&
          info->bUnderline == underline && info->bItalic == italic)
        return info->hFont;
    }
  }
  return nullptr;
}

int CPaintManagerUI::GetFontIndex(HFONT hFont, bool shared)
{
  // Searches only the table named by the argument, without the force-sharing flag, and returns the
  // id parsed from the first key whose font has this handle, or -1.
  const CStdStringPtrMap& table = shared ? m_SharedResInfo.m_CustomFonts : m_ResInfo.m_CustomFonts;
  for (int i = 0; i < table.GetSize(); ++i) {
    LPCWSTR key = table.GetAt(i);
    auto* info = static_cast<TFontInfo*>(table.Find(key, false));
    if (info != nullptr && info->hFont == hFont) return static_cast<int>(UIStrToL(key, nullptr, 10));
  }
  return -1;
}

int CPaintManagerUI::GetFontIndex(LPCWSTR fontName, int size, bool bold, bool underline, bool italic, bool shared)
{
  const CStdStringPtrMap& table = shared ? m_SharedResInfo.m_CustomFonts : m_ResInfo.m_CustomFonts;
  for (int i = 0; i < table.GetSize(); ++i) {
    LPCWSTR key = table.GetAt(i);
    auto* info = static_cast<TFontInfo*>(table.Find(key, false));
    if (info != nullptr && info->sFontName == fontName && info->iSize == size && info->bBold == bold &&
        info->bUnderline == underline && info->bItalic == italic)
      return static_cast<int>(UIStrToL(key, nullptr, 10));
  }
  return -1;
}

void CPaintManagerUI::RemoveFont(HFONT hFont, bool shared)
{
  CStdStringPtrMap& table = TargetResInfo(shared).m_CustomFonts;
  for (int i = 0; i < table.GetSize(); ++i) {
    LPCWSTR key = table.GetAt(i);
    auto* info = static_cast<TFontInfo*>(table.Find(key, false));
    // Removing the first match and returning at once means Remove never shifts positions under a
    // loop that keeps running.
    if (info != nullptr && info->hFont == hFont) {
      FreeFontInfo(info);
      delete info;
      table.Remove(key);
      return;
    }
  }
}

void CPaintManagerUI::RemoveFont(int id, bool shared)
{
  CStdStringPtrMap& table = TargetResInfo(shared).m_CustomFonts;
  const CUIString key = FontKey(id);
  auto* info = static_cast<TFontInfo*>(table.Find(key, false));
  // An absent id is ignored.
  if (info == nullptr) return;
  FreeFontInfo(info);
  delete info;
  table.Remove(key);
}

void CPaintManagerUI::RemoveAllFonts(bool shared)
{
  FreeFonts(TargetResInfo(shared).m_CustomFonts);
}

TFontInfo* CPaintManagerUI::GetFontInfo(int id)
{
  if (id < 0) return GetDefaultFontInfo();
  const CUIString key = FontKey(id);
  auto* info = static_cast<TFontInfo*>(m_ResInfo.m_CustomFonts.Find(key));
  if (info == nullptr) info = static_cast<TFontInfo*>(m_SharedResInfo.m_CustomFonts.Find(key));
  if (info == nullptr) return GetDefaultFontInfo();
  // Same lookup order as GetFont(id); a found font's metrics are measured lazily while still zero.
  if (info->tm.tmHeight == 0) FillTextMetrics(info);
  return info;
}

TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont)
{
  for (CStdStringPtrMap* table : {&m_ResInfo.m_CustomFonts, &m_SharedResInfo.m_CustomFonts}) {
    for (int i = 0; i < table->GetSize(); ++i) {
      auto* info = static_cast<TFontInfo*>(table->Find(table->GetAt(i), false));
      if (info != nullptr && info->hFont == hFont) {
        if (info->tm.tmHeight == 0) FillTextMetrics(info);
        return info;
      }
    }
  }
  // An unknown handle falls back to the default info, so callers always get a non-null TFontInfo.
  return GetDefaultFontInfo();
}

TFontInfo* CPaintManagerUI::GetDefaultFontInfo()
{
  // A window uses its own default font only once one has been set, shown by a non-empty name;
  // until then the shared default is used.
  TFontInfo* info = m_ResInfo.m_DefaultFontInfo.sFontName.IsEmpty() ? &m_SharedResInfo.m_DefaultFontInfo
                                                                      : &m_ResInfo.m_DefaultFontInfo;
  if (info->tm.tmHeight == 0) FillTextMetrics(info);
  return info;
}

void CPaintManagerUI::RebuildFont(TFontInfo* fontInfo)
{
  if (fontInfo->hFont != nullptr) ::DeleteObject(fontInfo->hFont);
  LOGFONTW font = DefaultGuiFont();
  wcsncpy(font.lfFaceName, fontInfo->sFontName, LF_FACESIZE - 1);
  font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  // Recreates the font in place from the stored unscaled size at the current DPI. For example, if
  // Scale maps 12 to 18, iSize 12 gives an lfHeight of -18.
  font.lfHeight = CharacterHeight(GetDPIObj()->Scale(fontInfo->iSize));
  if (fontInfo->bBold) font.lfWeight += FW_BOLD;
  font.lfUnderline = fontInfo->bUnderline ? TRUE : FALSE;
  font.lfItalic = fontInfo->bItalic ? TRUE : FALSE;
  // If creation fails, the handle becomes null and FillTextMetrics leaves the metrics zeroed.
  fontInfo->hFont = ::CreateFontIndirectW(&font);
  fontInfo->tm = TEXTMETRICW{};
  FillTextMetrics(fontInfo);
}

// --- Default attribute lists and styles ---

void CPaintManagerUI::AddDefaultAttributeList(LPCWSTR controlName, LPCWSTR controlAttrList, bool shared)
{
  if (controlName == nullptr || controlAttrList == nullptr) return;
  // A repeated control name replaces the stored list.
  SetString(TargetResInfo(shared).m_AttrHash, controlName, controlAttrList);
}

LPCWSTR CPaintManagerUI::GetDefaultAttributeList(LPCWSTR controlName) const
{
  if (controlName == nullptr) return nullptr;
  LPCWSTR list = FindString(m_ResInfo.m_AttrHash, controlName);
  // The window table is searched first, so a window entry hides a shared entry with the same name.
  return list ? list : FindString(m_SharedResInfo.m_AttrHash, controlName);
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCWSTR controlName, bool shared)
{
  return controlName != nullptr && RemoveString(TargetResInfo(shared).m_AttrHash, controlName);
}

void CPaintManagerUI::RemoveAllDefaultAttributeList(bool shared)
{
  ClearStrings(TargetResInfo(shared).m_AttrHash);
}

void CPaintManagerUI::AddStyle(LPCWSTR name, LPCWSTR style, bool shared)
{
  if (name == nullptr || style == nullptr) return;
  SetString(TargetResInfo(shared).m_StyleHash, name, style);
}

LPCWSTR CPaintManagerUI::GetStyle(LPCWSTR name) const
{
  if (name == nullptr) return nullptr;
  LPCWSTR style = FindString(m_ResInfo.m_StyleHash, name);
  // Same lookup order as default attribute lists.
  return style ? style : FindString(m_SharedResInfo.m_StyleHash, name);
}

bool CPaintManagerUI::RemoveStyle(LPCWSTR name, bool shared)
{
  return name != nullptr && RemoveString(TargetResInfo(shared).m_StyleHash, name);
}

const CStdStringPtrMap& CPaintManagerUI::GetStyles(bool shared) const
{
  // Returns the table itself, not a copy, and ignores the force-sharing flag.
  return shared ? m_SharedResInfo.m_StyleHash : m_ResInfo.m_StyleHash;
}

void CPaintManagerUI::RemoveAllStyle(bool shared)
{
  ClearStrings(TargetResInfo(shared).m_StyleHash);
}

// --- Window custom attributes ---

void CPaintManagerUI::AddWindowCustomAttribute(LPCWSTR name, LPCWSTR attr)
{
  if (name == nullptr || name[0] == L'\0' || attr == nullptr || attr[0] == L'\0') return;
  // An existing name keeps its value: unlike styles, a second add does not replace it.
  if (m_mWindowCustomAttrHash.Find(name) != nullptr) return;
  auto* value = new CUIString(attr);
  // If the insert fails, the copy is freed so no value is left unowned.
  if (!m_mWindowCustomAttrHash.Insert(name, value)) delete value;
}

LPCWSTR CPaintManagerUI::GetWindowCustomAttribute(LPCWSTR name) const
{
  return name ? FindString(m_mWindowCustomAttrHash, name) : nullptr;
}

bool CPaintManagerUI::RemoveWindowCustomAttribute(LPCWSTR name)
{
  return name != nullptr && RemoveString(m_mWindowCustomAttrHash, name);
}

void CPaintManagerUI::RemoveAllWindowCustomAttribute()
{
  ClearStrings(m_mWindowCustomAttrHash);
}

// --- Default colours. A shared change reaches this manager too, unless it changed the colour itself.

namespace {

void SetDefaultColor(DWORD& own, DWORD& sharedValue, DWORD color, bool shared)
{
  if (!shared) {
    own = color;
    return;
  }
  // A window still showing the shared colour follows the shared change, while one that set its own
  // keeps it. With own = shared = A, a shared set to B makes both B; with own = C, only shared
  // becomes B.
  if (own == sharedValue) own = color;
  sharedValue = color;
}

}  // namespace

DWORD CPaintManagerUI::GetDefaultDisabledColor() const
{
  // Only this window's colour is read; SetDefaultColor keeps it in step with shared changes.
  return m_ResInfo.m_dwDefaultDisabledColor;
}

void CPaintManagerUI::SetDefaultDisabledColor(DWORD color, bool shared)
{
  SetDefaultColor(m_ResInfo.m_dwDefaultDisabledColor, m_SharedResInfo.m_dwDefaultDisabledColor, color, shared);
}

DWORD CPaintManagerUI::GetDefaultFontColor() const
{
  return m_ResInfo.m_dwDefaultFontColor;
}

void CPaintManagerUI::SetDefaultFontColor(DWORD color, bool shared)
{
  SetDefaultColor(m_ResInfo.m_dwDefaultFontColor, m_SharedResInfo.m_dwDefaultFontColor, color, shared);
}

DWORD CPaintManagerUI::GetDefaultLinkFontColor() const
{
  return m_ResInfo.m_dwDefaultLinkFontColor;
}

void CPaintManagerUI::SetDefaultLinkFontColor(DWORD color, bool shared)
{
  SetDefaultColor(m_ResInfo.m_dwDefaultLinkFontColor, m_SharedResInfo.m_dwDefaultLinkFontColor, color, shared);
}

DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() const
{
  return m_ResInfo.m_dwDefaultLinkHoverFontColor;
}

void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD color, bool shared)
{
  SetDefaultColor(m_ResInfo.m_dwDefaultLinkHoverFontColor, m_SharedResInfo.m_dwDefaultLinkHoverFontColor, color,
                  shared);
}

DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const
{
  return m_ResInfo.m_dwDefaultSelectedBkColor;
}

void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD color, bool shared)
{
  SetDefaultColor(m_ResInfo.m_dwDefaultSelectedBkColor, m_SharedResInfo.m_dwDefaultSelectedBkColor, color, shared);
}

bool CPaintManagerUI::IsForceUseSharedRes() const
{
  return m_bForceUseSharedRes;
}

void CPaintManagerUI::SetForceUseSharedRes(bool force)
{
  // Affects only the writes and removals that go through TargetResInfo; lookups always search both
  // tables.
  m_bForceUseSharedRes = force;
}

// --- DPI ---

CDPI* CPaintManagerUI::GetDPIObj()
{
  // Created lazily on first use, so DPI-dependent calls may run before SetDPI.
  if (m_pDPI == nullptr) m_pDPI = new CDPI;
  return m_pDPI;
}

void CPaintManagerUI::SetDPI(int dpi)
{
  // The scale is read before and after the change so the window can be resized by their ratio; an
  // old scale of 0 skips the resizing.
  const int oldScale = static_cast<int>(GetDPIObj()->GetScale());
  GetDPIObj()->SetScale(static_cast<UINT>(dpi));
  const int newScale = static_cast<int>(GetDPIObj()->GetScale());
  // Fonts and images are rebuilt before the window is resized, so any layout run during the resize
  // measures with the new fonts.
  ResetDPIAssets();

  if (m_hWndPaint != nullptr) {
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(m_hWndPaint, &rc);
    if (!::IsZoomed(m_hWndPaint) && oldScale > 0) {
      // For example, a 400-pixel-wide window going from scale 100 to 150 becomes 400 * 150 / 100 =
      // 600 wide, with its top-left corner unchanged.
      const int width = (rc.right - rc.left) * newScale / oldScale;
      const int height = (rc.bottom - rc.top) * newScale / oldScale;
      rc.right = rc.left + width;
      rc.bottom = rc.top + height;
    }
    ::SetWindowPos(m_hWndPaint, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
  if (m_hWndPaint != nullptr) ::PostMessageW(m_hWndPaint, WM_USER + 3, 0, 0);
}

void CPaintManagerUI::SetAllDPI(int dpi)
{
  // Sets the DPI of each manager registered in m_aPreMessages.
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) static_cast<CPaintManagerUI*>(m_aPreMessages[i])->SetDPI(dpi);
}

void CPaintManagerUI::ResetDPIAssets()
{
  // Drops cached draw infos and this window's images, then rebuilds every font in both tables at
  // the new scale. The window default is rebuilt only if it has a handle, while the shared default
  // is always rebuilt.
  RemoveAllDrawInfos();
  RemoveAllImages(false);

  for (int i = 0; i < m_ResInfo.m_CustomFonts.GetSize(); ++i) {
    auto* info = static_cast<TFontInfo*>(m_ResInfo.m_CustomFonts.Find(m_ResInfo.m_CustomFonts.GetAt(i), false));
    if (info != nullptr) RebuildFont(info);
  }
  if (m_ResInfo.m_DefaultFontInfo.hFont != nullptr) RebuildFont(&m_ResInfo.m_DefaultFontInfo);
  for (int i = 0; i < m_SharedResInfo.m_CustomFonts.GetSize(); ++i) {
    auto* info =
        static_cast<TFontInfo*>(m_SharedResInfo.m_CustomFonts.Find(m_SharedResInfo.m_CustomFonts.GetAt(i), false));
    if (info != nullptr) RebuildFont(info);
  }
  RebuildFont(&m_SharedResInfo.m_DefaultFontInfo);

  ResetRichEditFonts();
}

void CPaintManagerUI::ResetRichEditFonts()
{
  if (m_pRoot == nullptr) return;
  // A copy: the found-controls list is scratch space that a font change could reuse.
  std::vector<CControlUI*> fields;
  // Rich-edit controls are found by class name. Each one re-applies its current font, so it picks
  // up the rebuilt handle.
  CStdPtrArray* found = FindSubControlsByClass(m_pRoot, L"RichEditUI");
  for (int i = 0; found != nullptr && i < found->GetSize(); ++i)
    fields.push_back(static_cast<CControlUI*>(found->GetAt(i)));
  for (CControlUI* control : fields) {
    auto* edit = static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit"));
    // GetInterface returns null for a control that is not a rich edit, and such a control is
    // skipped.
    if (edit != nullptr) edit->SetFont(edit->GetFont());
  }
}

}  // namespace SkinUI
