#pragma once
#include "skinui/utils/STRINGorID.h"
#include "skinui/utils/XmlDocumentUI.h"

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;
class CLangPackageUI;

// Supplies controls for skin tags that neither the factory nor a plug-in knows.
class IDialogBuilderCallback {
public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(LPCWSTR className) = 0;
};

// Builds one skin into a tree of controls for a paint manager: the resource elements (images,
// fonts, default attribute lists, styles, font files), the window attributes of the root, then one
// control per element with its attributes, attached to its parent container.
class CDialogBuilder {
public:
  CDialogBuilder() = default;
  CDialogBuilder(const CDialogBuilder&) = delete;
  CDialogBuilder& operator=(const CDialogBuilder&) = delete;

  // `xml` is a skin name, a markup text starting with "<", or a resource identifier of `type`.
  // Returns the first control built at the top level, or null: GetLastErrorMessage tells why. A
  // build that exceeds one of the builder's bounds (nesting depth, controls made, skins included)
  // builds nothing and takes back what it added to `parent`.
  CControlUI* Create(STRINGorID xml, LPCWSTR type = nullptr, IDialogBuilderCallback* callback = nullptr,
                     CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  // Builds from the document already loaded by the first form.
  CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                     CControlUI* parent = nullptr, CLangPackageUI* langPackage = nullptr);

  CXmlDocumentUI* GetMarkup();
  CUIString GetLastErrorMessage() const;
  void SetInstance(HINSTANCE instance) { m_instance = instance; }

private:
  void ApplyResourceElements(const CXmlNodeUI& root, CPaintManagerUI* manager);
  void ApplyWindowAttributes(const CXmlNodeUI& root, CPaintManagerUI* manager);
  CControlUI* Parse(const CXmlNodeUI& element, CControlUI* parent, CPaintManagerUI* manager,
                    CLangPackageUI* langPackage);
  CControlUI* CreateForTag(const CXmlNodeUI& node, LPCWSTR tag, CLangPackageUI* langPackage);
  void IncludeSkin(const CXmlNodeUI& node, CControlUI* parent, CPaintManagerUI* manager);
  static void ApplyElement(CControlUI* control, const CXmlNodeUI& node, LPCWSTR tag, CPaintManagerUI* manager);
  static void ApplyAttributes(CControlUI* control, const CXmlNodeUI& node);

  CXmlDocumentUI m_xml;
  IDialogBuilderCallback* m_pCallback = nullptr;
  LPCWSTR m_pstrtype = nullptr;
  HINSTANCE m_instance = nullptr;
  CUIString m_sBuildError;
};

}  // namespace SkinUI
