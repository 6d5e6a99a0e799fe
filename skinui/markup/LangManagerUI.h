#pragma once
#include <map>

#include "skinui/markup/LangPackageUI.h"
#include "skinui/utils/StdStringPtrMap.h"

namespace SkinUI {

typedef struct tagStringTable {
  int id;
  CUIString text1;
  CUIString text2;
} TStringTable;

// The language packages of one window, one per skin file built for it, read from the current
// language folder. The current language and the process-wide string table are static.
class CLangManagerUI {
public:
  CLangManagerUI() = default;
  ~CLangManagerUI();
  CLangManagerUI(const CLangManagerUI&) = delete;
  CLangManagerUI& operator=(const CLangManagerUI&) = delete;

  // Stores the language folder (relative to the resource location, e.g. "Lang\English") and name,
  // and reloads the string table at once. Windows keep their packages until ReloadLanguage.
  static void SetLanguage(LPCWSTR langPath, LPCWSTR langName);
  static CUIString GetLangPath();
  static CUIString GetLangName();
  // text1 (GetString) or text2 (GetStringExtra) of a string table entry, or "" when there is none.
  // The second argument is not consulted.
  static CUIString GetString(int id, LPCWSTR text = nullptr);
  static CUIString GetStringExtra(int id, LPCWSTR text = nullptr);
  static void ReleaseStringTable();

  // Registers a skin file and reads its package; null when the file was registered before.
  CLangPackageUI* AddPackage(LPCWSTR skinFile);
  CLangPackageUI* GetPackage(LPCWSTR skinFile) const;
  // Reads every registered skin file's package again from the current language folder.
  void ReloadLanguage();

private:
  static CUIString PackagePath(LPCWSTR skinFile);
  CLangPackageUI* LoadPackage(LPCWSTR skinFile);
  void DeletePackages();

  static CUIString s_sLangPath;
  static CUIString s_sLangName;
  static std::map<int, TStringTable*> m_mStringTable;

  CStdStringPtrMap m_mPackages;   // skin file -> CLangPackageUI*
  CStdStringPtrMap m_mSkinFiles;  // skin file -> CUIString* (its name)
};

}  // namespace SkinUI
