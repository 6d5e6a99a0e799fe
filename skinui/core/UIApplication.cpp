/*
 * Implements the application object and its profile store. The constructor makes the object the
 * process-wide instance. InitInstance starts COM and OLE, gives the module and skin location to
 * CPaintManagerUI, loads resources and, when single-instance mode is set, takes a named mutex. Run
 * gives the application to the main window and enters the message loop. ExitInstance deletes the
 * main window and shuts down in reverse order. CUIAppRegistryKey keeps profile values under the
 * current user's registry, or in an INI file through the private-profile calls when no company is
 * set.
 */
#include "skinui/core/UIApplication.h"

#include <cwchar>
#include <memory>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/UIFrameWnd.h"
#include "skinui/markup/ResourceManager.h"

namespace SkinUI {

namespace {

// Points at the most recently constructed application. It becomes null when that object is
// destroyed, even if an older application object still exists.
CUIApplication* g_application = nullptr;

// Returns a new[] copy that includes the terminator; CUIAppRegistryKey frees it with delete[]. A
// null input stays null, so an unset name stays unset.
LPWSTR CopyOf(LPCWSTR text)
{
  if (text == nullptr) return nullptr;
  const size_t length = wcslen(text);
  auto* copy = new wchar_t[length + 1];
  wmemcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

CUIApplication* UIGetApp()
{
  return g_application;
}

CUIApplication::CUIApplication()
{
  g_application = this;
}

CUIApplication::~CUIApplication()
{
  if (g_application == this) g_application = nullptr;
}

// --- Configuration ---

void CUIApplication::SetResType_File(LPCWSTR folder)
{
  // Each SetResType_ call only records the choice. Nothing is loaded until InitInstance calls
  // InitResource, so these calls must come before it.
  m_nResType = UILIB_FILE;
  m_sSkinFolder = folder;
}

void CUIApplication::SetResType_Resource(LPCWSTR folder, LPCWSTR resourceName, LPCWSTR resourceType)
{
  m_nResType = UILIB_RESOURCE;
  m_sSkinFolder = folder;
  m_sResourceName = resourceName;
  m_sResourceType = resourceType;
}

void CUIApplication::SetResType_ZIP(LPCWSTR folder, LPCWSTR zipFile, bool cache, LPCWSTR password)
{
  m_nResType = UILIB_ZIP;
  m_sSkinFolder = folder;
  m_sZipFile = zipFile;
  m_bCacheZip = cache;
  m_sZipPassword = password;
}

void CUIApplication::SetResType_ZipResource(LPCWSTR folder, LPCWSTR password, UINT resourceId, LPCWSTR resourceType)
{
  m_nResType = UILIB_ZIPRESOURCE;
  m_sSkinFolder = folder;
  m_sZipPassword = password;
  m_uZipResourceId = resourceId;
  m_sZipResourceType = resourceType;
}

bool CUIApplication::SetSingleApplication(bool single, LPCWSTR name)
{
  // A null or empty name is refused and leaves the earlier setting untouched, because the name
  // becomes both the mutex name and the activate message name.
  if (name == nullptr || name[0] == L'\0') return false;
  m_bSingleInstance = single;
  m_sSingleInstanceName = name;
  return true;
}

void CUIApplication::SetAppName(LPCWSTR name)
{
  m_sAppName = name;
}

LPCWSTR CUIApplication::GetAppName() const
{
  return m_sAppName;
}

CUIString CUIApplication::GetAppPath() const
{
  return m_sAppPath;
}

CUIFrameWnd* CUIApplication::GetMainWnd() const
{
  return m_pMainWnd;
}

void CUIApplication::SetRegistryKey(LPCWSTR company, LPCWSTR application)
{
  m_registry.SetRegistryKey(company, application);
}

// --- Life cycle ---

bool CUIApplication::InitInstance(HINSTANCE instance)
{
  // If COM fails, the method returns false before it changes any other state.
  if (FAILED(::CoInitialize(nullptr))) return false;
  ::OleInitialize(nullptr);
  CPaintManagerUI::SetInstance(instance);
  // m_sAppPath is the prefix that InitResource puts in front of the skin folder and the zip file,
  // so it is set before InitResource runs.
  m_sAppPath = CPaintManagerUI::GetInstancePath();
  InitResource();
  // Resources are loaded even in a second instance that is about to quit, because the instance
  // check comes after InitResource.
  if (!m_bSingleInstance || m_sSingleInstanceName.IsEmpty()) return true;

  // Every process that registers the same name gets the same message id. The running instance's
  // main window recognises that id in HandleMessage and brings itself to the front.
  m_uActivateMessage = ::RegisterWindowMessageW(m_sSingleInstanceName);
  m_hInstanceMutex = ::CreateMutexW(nullptr, FALSE, m_sSingleInstanceName);
  // When the named mutex already exists, CreateMutexW sets ERROR_ALREADY_EXISTS and still returns
  // a handle, which ExitInstance closes. Any other outcome, including a failure to create the
  // mutex, counts as the first instance.
  if (::GetLastError() != ERROR_ALREADY_EXISTS) return true;
  // Another instance runs: ask it to show itself.
  DWORD recipients = BSM_APPLICATIONS;
  ::BroadcastSystemMessageW(BSF_NOHANG, &recipients, m_uActivateMessage, 0, 0);
  // False tells the caller that another instance already runs and this one should not start its
  // loop.
  return false;
}

void CUIApplication::InitResource()
{
  CPaintManagerUI::SetResourceType(m_nResType);
  // Each branch sets this path, which is the skin folder under the application path, as the
  // resource path.
  const CUIString resourcePath = m_sAppPath + m_sSkinFolder;
  switch (CPaintManagerUI::GetResourceType()) {
    case UILIB_FILE:
      CPaintManagerUI::SetResourcePath(resourcePath);
      CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
      break;
    case UILIB_ZIP:
      CPaintManagerUI::SetResourcePath(resourcePath);
      // Unlike the file and zip-resource branches, this branch loads no res.xml itself.
      CPaintManagerUI::SetResourceZip((m_sAppPath + m_sZipFile).GetData(), m_bCacheZip, m_sZipPassword);
      break;
    case UILIB_RESOURCE:
      CPaintManagerUI::SetResourcePath(resourcePath);
      CResourceManager::GetInstance()->LoadResource(m_sResourceName.GetData(), m_sResourceType);
      break;
    case UILIB_ZIPRESOURCE: {
      CPaintManagerUI::SetResourcePath(resourcePath);
      HINSTANCE module = CPaintManagerUI::GetResourceDll();
      HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(m_uZipResourceId), m_sZipResourceType);
      // If the resource is not found, the paint manager keeps only the resource path and gets no
      // zip.
      if (resource == nullptr) break;
      HGLOBAL loaded = ::LoadResource(module, resource);
      const DWORD size = ::SizeofResource(module, resource);
      // A resource that cannot be loaded, or that has zero size, sets no zip and loads no res.xml.
      if (loaded != nullptr && size > 0) {
        // The archive's bytes stay in the module image for the life of the process.
        CPaintManagerUI::SetResourceZip(::LockResource(loaded), size, m_sZipPassword);
        CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
      }
      if (loaded != nullptr) ::FreeResource(loaded);
      break;
    }
    default:
      break;
  }
}

void CUIApplication::Run()
{
  // The window receives the application so that it can answer the activate message. Without a main
  // window, the loop still runs.
  if (m_pMainWnd != nullptr) m_pMainWnd->SetApplication(this);
  CPaintManagerUI::MessageLoop();
}

int CUIApplication::ExitInstance()
{
  if (m_pMainWnd != nullptr) {
    // The main window may still exist (the loop can end before it is destroyed): destroy it first,
    // so that no message reaches the object after it is deleted.
    HWND window = m_pMainWnd->GetHWND();
    // IsWindow skips a handle whose window is already gone, so DestroyWindow is only called on a
    // live window.
    if (window != nullptr && ::IsWindow(window)) ::DestroyWindow(window);
    // The application owns the main window object, so whatever was passed to SetMainWnd must have
    // been allocated with new.
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
  }
  if (m_hInstanceMutex != nullptr) {
    ::CloseHandle(m_hInstanceMutex);
    m_hInstanceMutex = nullptr;
  }
  // Shutdown runs in the reverse order of InitInstance: the paint manager, then OLE, then COM.
  CPaintManagerUI::Term();
  ::OleUninitialize();
  ::CoUninitialize();
  return 0;
}

// --- Profile values ---

UINT CUIApplication::GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
  // Every profile call forwards to m_registry. It chooses the registry or the INI file depending
  // on whether SetRegistryKey set a company.
  return m_registry.ReadInt(section, entry, defaultValue);
}

BOOL CUIApplication::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
  return m_registry.WriteInt(section, entry, value);
}

CUIString CUIApplication::GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
  return m_registry.ReadString(section, entry, defaultValue);
}

BOOL CUIApplication::WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
  return m_registry.WriteString(section, entry, value);
}

BOOL CUIApplication::GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes)
{
  return m_registry.ReadBinary(section, entry, data, bytes);
}

BOOL CUIApplication::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes)
{
  return m_registry.WriteBinary(section, entry, data, bytes);
}

// --- The profile store ---

CUIAppRegistryKey::~CUIAppRegistryKey()
{
  // Both strings come from CopyOf, and either one may be null.
  delete[] m_pszRegistryKey;
  delete[] m_pszProfileName;
}

void CUIAppRegistryKey::SetRegistryKey(LPCWSTR company, LPCWSTR application)
{
  // Calling this again frees both old names and replaces them.
  delete[] m_pszRegistryKey;
  delete[] m_pszProfileName;
  m_pszRegistryKey = CopyOf(company);
  m_pszProfileName = CopyOf(application);
}

HKEY CUIAppRegistryKey::OpenAppKey()
{
  // Every level is opened with the same rights, so the application key can create section keys
  // below it.
  const REGSAM rights = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
  HKEY software = nullptr;
  // The base key is only opened, while the company and application keys are created when missing.
  // Callers reach this only after checking that a company is set.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"software", 0, rights, &software) != ERROR_SUCCESS) return nullptr;
  HKEY company = nullptr;
  DWORD disposition = 0;
  HKEY app = nullptr;
  if (::RegCreateKeyExW(software, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, rights, nullptr, &company,
                        &disposition) == ERROR_SUCCESS) {
    ::RegCreateKeyExW(company, m_pszProfileName ? m_pszProfileName : L"", 0, nullptr, REG_OPTION_NON_VOLATILE, rights,
                      nullptr, &app, &disposition);
    ::RegCloseKey(company);
  }
  ::RegCloseKey(software);
  // Returns null if any step failed. The intermediate handles are always closed, and the caller
  // closes the one returned.
  return app;
}

HKEY CUIAppRegistryKey::OpenSectionKey(LPCWSTR section)
{
  HKEY app = OpenAppKey();
  if (app == nullptr) return nullptr;
  HKEY key = nullptr;
  DWORD disposition = 0;
  ::RegCreateKeyExW(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                    &disposition);
  ::RegCloseKey(app);
  return key;
}

UINT CUIAppRegistryKey::ReadInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
  // With no company, the application name serves as the INI file name.
  if (m_pszRegistryKey == nullptr)
    return ::GetPrivateProfileIntW(section, entry, defaultValue, m_pszProfileName);
  HKEY key = OpenSectionKey(section);
  // A negative default comes back as a large UINT. GetValue casts it back to int.
  if (key == nullptr) return static_cast<UINT>(defaultValue);
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof(value);
  const LSTATUS status = ::RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  ::RegCloseKey(key);
  // A missing value, a value of another type, or one larger than four bytes all yield the default.
  if (status != ERROR_SUCCESS || type != REG_DWORD) return static_cast<UINT>(defaultValue);
  return value;
}

BOOL CUIAppRegistryKey::WriteInt(LPCWSTR section, LPCWSTR entry, int value)
{
  if (m_pszRegistryKey == nullptr) {
    wchar_t text[16];
    // Sixteen characters hold any int; for example, -2147483648 needs eleven plus the terminator.
    swprintf(text, 16, L"%d", value);
    return ::WritePrivateProfileStringW(section, entry, text, m_pszProfileName);
  }
  HKEY key = OpenSectionKey(section);
  if (key == nullptr) return FALSE;
  // A negative value is stored as its bit pattern. For example, -1 is stored as 0xFFFFFFFF, and
  // ReadInt then returns 4294967295.
  const DWORD data = static_cast<DWORD>(value);
  const LSTATUS status =
      ::RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

CUIString CUIAppRegistryKey::ReadString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
  if (m_pszRegistryKey == nullptr) {
    // Text longer than 4095 characters is cut to fit the buffer, and a null default is passed as
    // empty text.
    wchar_t buffer[4096] = {0};
    ::GetPrivateProfileStringW(section, entry, defaultValue ? defaultValue : L"", buffer, 4096, m_pszProfileName);
    return CUIString(buffer);
  }
  HKEY key = OpenSectionKey(section);
  if (key == nullptr) return CUIString(defaultValue);
  DWORD type = 0;
  DWORD size = 0;
  CUIString value(defaultValue);
  // The first query asks only for the size in bytes. Only REG_SZ is accepted, so values of any
  // other type leave the default in place.
  if (::RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0) {
    // One zeroed wchar_t is added after the data because a stored string need not end in a
    // terminator. For example, a size of 6 (three characters, no terminator) gets 8 zeroed bytes.
    std::unique_ptr<BYTE[]> data(new BYTE[size + sizeof(wchar_t)]());
    // If the value grew between the two queries, the second query fails and the default stays.
    if (::RegQueryValueExW(key, entry, nullptr, &type, data.get(), &size) == ERROR_SUCCESS)
      value = reinterpret_cast<LPCWSTR>(data.get());
  }
  ::RegCloseKey(key);
  return value;
}

BOOL CUIAppRegistryKey::WriteString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
  // In the INI calls, a null entry deletes the section and a null value deletes the entry. The
  // registry branch below does the same in both cases.
  if (m_pszRegistryKey == nullptr) return ::WritePrivateProfileStringW(section, entry, value, m_pszProfileName);
  if (entry == nullptr) {
    // No entry: the whole section goes.
    HKEY app = OpenAppKey();
    if (app == nullptr) return FALSE;
    // RegDeleteKeyW cannot remove a section key that still has subkeys; the call then fails and
    // FALSE is returned.
    const LSTATUS status = ::RegDeleteKeyW(app, section);
    ::RegCloseKey(app);
    return status == ERROR_SUCCESS;
  }
  HKEY key = OpenSectionKey(section);
  if (key == nullptr) return FALSE;
  LSTATUS status;
  if (value == nullptr) {
    status = ::RegDeleteValueW(key, entry);
  } else {
    // The size in bytes includes the terminator, so "abc" stores 8 bytes.
    const DWORD size = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    status = ::RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size);
  }
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

BOOL CUIAppRegistryKey::ReadBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes)
{
  *data = nullptr;
  *bytes = 0;
  if (m_pszRegistryKey == nullptr) {
    // Two characters per byte, low nibble first, each nibble as 'A' + value.
    const CUIString text = ReadString(section, entry, nullptr);
    // Any odd trailing character is ignored. Empty or absent text gives FALSE with null data and a
    // zero count.
    const int count = text.GetLength() / 2;
    if (count == 0) return FALSE;
    *data = new BYTE[count];
    for (int i = 0; i < count; ++i) {
      // Each difference is masked to four bits. For example, 'M' gives 12 as the low nibble and
      // 'D' gives 3 as the high nibble, which rebuilds 0x3C.
      const int low = text[2 * i] - L'A';
      const int high = text[2 * i + 1] - L'A';
      (*data)[i] = static_cast<BYTE>(((high & 0x0F) << 4) | (low & 0x0F));
    }
    *bytes = static_cast<UINT>(count);
    return TRUE;
  }
  HKEY key = OpenSectionKey(section);
  if (key == nullptr) return FALSE;
  DWORD type = 0;
  DWORD size = 0;
  BOOL found = FALSE;
  if (::RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
    *data = new BYTE[size > 0 ? size : 1];
    if (::RegQueryValueExW(key, entry, nullptr, &type, *data, &size) == ERROR_SUCCESS) {
      *bytes = size;
      found = TRUE;
    } else {
      // After a failed second read, the buffer is freed and the pointer reset, so the caller has
      // nothing to free.
      delete[] *data;
      *data = nullptr;
    }
  }
  ::RegCloseKey(key);
  return found;
}

BOOL CUIAppRegistryKey::WriteBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes)
{
  if (m_pszRegistryKey == nullptr) {
    CUIString text;
    for (UINT i = 0; i < bytes; ++i) {
      // The low nibble is written first, so 0x3C is written as "MD": 'A'+12, then 'A'+3.
      text += static_cast<wchar_t>(L'A' + (data[i] & 0x0F));
      text += static_cast<wchar_t>(L'A' + ((data[i] >> 4) & 0x0F));
    }
    return WriteString(section, entry, text);
  }
  HKEY key = OpenSectionKey(section);
  if (key == nullptr) return FALSE;
  // The bytes are written exactly as given.
  const LSTATUS status = ::RegSetValueExW(key, entry, 0, REG_BINARY, data, bytes);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool CUIAppRegistryKey::GetValue(LPCWSTR section, LPCWSTR entry, CUIString& value)
{
  // GetValue always returns true, so a missing entry shows only in the value. For the int
  // overload, a missing entry reads as 0.
  value = ReadString(section, entry, nullptr);
  return true;
}

bool CUIAppRegistryKey::GetValue(LPCWSTR section, LPCWSTR entry, int& value)
{
  value = static_cast<int>(ReadInt(section, entry, 0));
  return true;
}

bool CUIAppRegistryKey::SetValue(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
  // SetValue converts the BOOL result of the write into bool.
  return WriteString(section, entry, value) != FALSE;
}

bool CUIAppRegistryKey::SetValue(LPCWSTR section, LPCWSTR entry, int value)
{
  return WriteInt(section, entry, value) != FALSE;
}

}  // namespace SkinUI
