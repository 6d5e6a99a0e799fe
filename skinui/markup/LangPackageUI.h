#pragma once
#include <map>

#include "skinui/utils/STRINGorID.h"
#include "skinui/utils/XmlDocumentUI.h"

namespace SkinUI {

// The texts of one skin file in the current language: control texts, tooltips and tip values by
// control resource id. The first text recorded for an id stays.
class CLangPackageUI {
public:
  CLangPackageUI() = default;
  CLangPackageUI(const CLangPackageUI&) = delete;
  CLangPackageUI& operator=(const CLangPackageUI&) = delete;

  void SetSkinFile(LPCWSTR skinFile);
  LPCWSTR GetSkinFile() const;

  // 1 when stored, 0 when the id already has a text of that kind.
  int AddText(int id, LPCWSTR text);
  int AddToolTip(int id, LPCWSTR text);
  int AddTipValue(int id, LPCWSTR text);
  LPCWSTR GetText(int id) const;
  LPCWSTR GetToolTip(int id) const;
  LPCWSTR GetTipValue(int id) const;

  // Reads a language file (a name, a markup text or a resource id): 1 when its root element
  // "Language" was found and read, else 0.
  int LoadResource(const STRINGorID& xml, LPCWSTR type = nullptr);
  int LoadResource(const CXmlNodeUI& document);
  void ResetResource();

private:
  typedef std::map<int, CUIString> TextMap;
  static int Add(TextMap& map, int id, LPCWSTR text);
  static LPCWSTR Get(const TextMap& map, int id);

  CUIString m_sSkinFile;
  TextMap m_mTexts;
  TextMap m_mToolTips;
  TextMap m_mTipValues;
};

}  // namespace SkinUI
