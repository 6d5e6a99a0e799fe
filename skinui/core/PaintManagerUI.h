#pragma once
#include "skinui/utils/UIString.h"
#include "skinui/utils/ZipPackage.h"

namespace SkinUI {

// How the application stores its skin (stored and returned only; the application object reads it).
enum UILIB_RESOURCETYPE {
  UILIB_FILE = 1,
  UILIB_ZIP,
  UILIB_RESOURCE,
  UILIB_ZIPRESOURCE,
};

// The per-window manager of the control tree. The process-wide resource settings live here as
// statics: where every name a skin uses is looked up (a folder, a ZIP package on disk or in memory,
// or the program's resources).
class CPaintManagerUI {
public:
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

  // Releases the process-wide state at the end of the program.
  static void Term();

private:
  static void CloseCachedZip();

  static HINSTANCE m_hInstance;
  static HINSTANCE m_hResourceInstance;
  static CUIString m_pStrResourcePath;
  static CUIString m_pStrResourceZip;
  static CUIString m_pStrResourceZipPwd;
  static bool m_bCachedResourceZip;
  static HZIPPACKAGE m_hResourceZip;
  static int m_nResType;
};

}  // namespace SkinUI
