#pragma once
#include "skinui/utils/UIString.h"

namespace SkinUI {

class CUIFrameWnd;

// Profile values (integers, strings, binary blobs) in the registry below
// HKEY_CURRENT_USER\software\<company>\<application>, or in a profile (INI) file when no company is
// set (the application name is then the file's name).
class CUIAppRegistryKey {
public:
  CUIAppRegistryKey() = default;
  virtual ~CUIAppRegistryKey();
  CUIAppRegistryKey(const CUIAppRegistryKey&) = delete;
  CUIAppRegistryKey& operator=(const CUIAppRegistryKey&) = delete;

  void SetRegistryKey(LPCWSTR company, LPCWSTR application);

  virtual UINT ReadInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
  virtual BOOL WriteInt(LPCWSTR section, LPCWSTR entry, int value);
  virtual CUIString ReadString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue);
  virtual BOOL WriteString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
  // The buffer is allocated with new[]; the caller frees it.
  virtual BOOL ReadBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes);
  virtual BOOL WriteBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes);
  virtual bool GetValue(LPCWSTR section, LPCWSTR entry, CUIString& value);
  virtual bool GetValue(LPCWSTR section, LPCWSTR entry, int& value);
  virtual bool SetValue(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
  virtual bool SetValue(LPCWSTR section, LPCWSTR entry, int value);

private:
  // The section's key below the application key, created when missing (null on failure).
  HKEY OpenSectionKey(LPCWSTR section);
  HKEY OpenAppKey();

  LPWSTR m_pszRegistryKey = nullptr;
  LPWSTR m_pszProfileName = nullptr;
};

// The application object, one per process: where the skin lives, the single-instance check, the
// message loop, and the main window object it owns.
class CUIApplication {
public:
  CUIApplication();
  virtual ~CUIApplication();
  CUIApplication(const CUIApplication&) = delete;
  CUIApplication& operator=(const CUIApplication&) = delete;

  virtual void SetResType_File(LPCWSTR folder);
  virtual void SetResType_Resource(LPCWSTR folder, LPCWSTR resourceName, LPCWSTR resourceType);
  virtual void SetResType_ZIP(LPCWSTR folder, LPCWSTR zipFile, bool cache = false, LPCWSTR password = nullptr);
  // Note the order: the password comes second, the resource id third.
  virtual void SetResType_ZipResource(LPCWSTR folder, LPCWSTR password, UINT resourceId, LPCWSTR resourceType);

  virtual bool InitInstance(HINSTANCE instance);
  virtual void Run();

  virtual UINT GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue);
  virtual BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
  virtual CUIString GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
  virtual BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
  virtual BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes);
  virtual BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes);

  bool SetSingleApplication(bool single, LPCWSTR name);
  void SetAppName(LPCWSTR name);
  LPCWSTR GetAppName() const;
  CUIString GetAppPath() const;
  CUIFrameWnd* GetMainWnd() const;
  void SetMainWnd(CUIFrameWnd* window) { m_pMainWnd = window; }
  void SetRegistryKey(LPCWSTR company, LPCWSTR application);
  UINT GetActivateMessage() const { return m_uActivateMessage; }

  virtual int ExitInstance();

protected:
  virtual void InitResource();

  CUIAppRegistryKey m_registry;
  CUIFrameWnd* m_pMainWnd = nullptr;
  CUIString m_sAppPath;
  CUIString m_sAppName;
  int m_nResType = 0;
  CUIString m_sSkinFolder;
  CUIString m_sResourceName;
  CUIString m_sResourceType;
  CUIString m_sZipFile;
  bool m_bCacheZip = false;
  CUIString m_sZipPassword;
  UINT m_uZipResourceId = 0;
  CUIString m_sZipResourceType;
  bool m_bSingleInstance = false;
  CUIString m_sSingleInstanceName;
  HANDLE m_hInstanceMutex = nullptr;
  UINT m_uActivateMessage = 0;
};

// The last application object constructed in this process.
CUIApplication* UIGetApp();

}  // namespace SkinUI
