#pragma once
#include "skinui/utils/STRINGorID.h"
#include "skinui/utils/StdStringPtrMap.h"
#include "skinui/utils/XmlDocumentUI.h"

namespace SkinUI {

// Supplies texts for controls whose text is a key (controls marked as resource text).
class IQueryControlText {
public:
  virtual ~IQueryControlText() = default;
  virtual LPCWSTR QueryControlText(LPCWSTR key, LPCWSTR type) = 0;
};

// The process-wide resource index (identifiers mapped to image and skin paths) and the key-to-text
// map with its optional text provider.
class CResourceManager {
public:
  static CResourceManager* GetInstance();
  // Destroys the instance; the next GetInstance makes a new one.
  void Release();

  // Reads a resource index (a name, a markup text or a resource id) with the root "Res": 1 when
  // read. The first path recorded for an id stays.
  BOOL LoadResource(const STRINGorID& xml, LPCWSTR type = nullptr);
  BOOL LoadResource(const CXmlNodeUI& document);
  LPCWSTR GetImagePath(LPCWSTR id);
  LPCWSTR GetXmlPath(LPCWSTR id);
  void ResetResourceMap();

  // Reads a text file (a name or a markup text) with the root "Res" and "Text" children (id, value);
  // a later text for a key replaces the earlier one.
  BOOL LoadLanguage(LPCWSTR xml);
  void SetLanguage(LPCWSTR language);
  LPCWSTR GetLanguage() const;
  // The text of a key: from the map, else asked from the provider (and stored), else the key itself.
  CUIString GetText(LPCWSTR key, LPCWSTR type = nullptr);
  void ReloadText();
  void SetTextQueryInterface(IQueryControlText* provider);
  void ResetTextMap();

private:
  CResourceManager();
  ~CResourceManager();
  static void DeleteStrings(CStdStringPtrMap& map);
  void SetText(LPCWSTR key, LPCWSTR text);

  CStdStringPtrMap m_mTextResourceHashMap;  // key -> CUIString*
  CStdStringPtrMap m_mImageHashMap;         // id -> CUIString* path
  CStdStringPtrMap m_mXmlHashMap;           // id -> CUIString* path
  CXmlDocumentUI m_xml;
  CUIString m_sLanguage;
  IQueryControlText* m_pQuerypInterface = nullptr;
};

}  // namespace SkinUI
