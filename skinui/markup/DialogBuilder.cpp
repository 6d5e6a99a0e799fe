#include "skinui/markup/DialogBuilder.h"

#include <cwchar>

#include "skinui/control/ContainerUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/ShadowUI.h"
#include "skinui/markup/ControlFactory.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/markup/MarkupSource.h"
#include "skinui/markup/ResourceManager.h"

namespace SkinUI {

namespace {

bool IsResourceElement(LPCWSTR name)
{
  static const LPCWSTR names[] = {L"Image", L"Font", L"Default", L"Style", L"Script", L"Import"};
  for (LPCWSTR candidate : names) {
    if (_wcsicmp(name, candidate) == 0) return true;
  }
  return false;
}

BYTE LowByte(int value)
{
  return static_cast<BYTE>(value & 0xFF);
}

// Includes nested deeper than this are skipped: a skin that includes itself, directly or through
// other skins, would otherwise recurse until the stack runs out. Builds of one thread nest; builds
// on other threads count for themselves.
constexpr int kMaxIncludeDepth = 16;
thread_local int t_includeDepth = 0;

}  // namespace

CXmlDocumentUI* CDialogBuilder::GetMarkup()
{
  return &m_xml;
}

CUIString CDialogBuilder::GetLastErrorMessage() const
{
  return m_xml.GetError();
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCWSTR type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
  // A skin name may be mapped to another path by the resource index.
  if (!xml.IsId() && xml.m_lpstr != nullptr && xml.m_lpstr[0] != L'<') {
    LPCWSTR mapped = CResourceManager::GetInstance()->GetXmlPath(xml.m_lpstr);
    if (mapped != nullptr && mapped[0] != L'\0') xml = STRINGorID(mapped);
  }
  m_pCallback = callback;
  if (xml.IsId()) {
    HINSTANCE module = m_instance ? m_instance : CPaintManagerUI::GetResourceDll();
    if (!LoadMarkup(m_xml, xml, type, module)) return nullptr;
    m_pstrtype = type;
  } else if (!LoadMarkup(m_xml, xml, nullptr)) {
    return nullptr;
  }

  CLangPackageUI* package = nullptr;
  if (manager != nullptr && !xml.IsId()) package = manager->GetLangManager()->AddPackage(xml.m_lpstr);
  return Create(callback, manager, parent, package);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent,
                                   CLangPackageUI* langPackage)
{
  m_pCallback = callback;
  CXmlNodeUI root = RootElement(m_xml);
  if (!root) return nullptr;
  if (manager != nullptr) {
    ApplyResourceElements(root, manager);
    if (_wcsicmp(root.name(), L"Window") == 0 && manager->GetPaintWindow() != nullptr &&
        !manager->IsInitWindowParameter()) {
      ApplyWindowAttributes(root, manager);
      manager->SetInitWindowParameter(true);
    }
  }
  return Parse(root, parent, manager, langPackage);
}

// Step 1: images, fonts, default attribute lists, styles and font files, in document order.
void CDialogBuilder::ApplyResourceElements(const CXmlNodeUI& root, CPaintManagerUI* manager)
{
  for (CXmlNodeUI node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != node_element_ui) continue;
    LPCWSTR name = node.name();
    if (_wcsicmp(name, L"Image") == 0) {
      LPCWSTR image = node.attribute(L"name").as_string();
      if (image[0] == L'\0') continue;
      LPCWSTR type = node.attribute(L"restype").as_string();
      manager->AddImage(image, type[0] != L'\0' ? type : nullptr, node.attribute(L"mask").as_uicolor(), 0, 0, 0,
                        false, node.attribute(L"shared").as_bool());
    } else if (_wcsicmp(name, L"Font") == 0) {
      const int id = node.attribute(L"id").as_int(-1);
      if (id < 0) continue;
      LPCWSTR face = node.attribute(L"name").as_string();
      const int size = node.attribute(L"size").as_int(12);
      const bool bold = node.attribute(L"bold").as_bool();
      const bool underline = node.attribute(L"underline").as_bool();
      const bool italic = node.attribute(L"italic").as_bool();
      const bool shared = node.attribute(L"shared").as_bool();
      manager->AddFont(id, face, size, bold, underline, italic, shared);
      // The default font takes the size in skin pixels like every other font; SetDefaultFont scales it.
      if (node.attribute(L"default").as_bool()) manager->SetDefaultFont(face, size, bold, underline, italic, shared);
    } else if (_wcsicmp(name, L"Default") == 0) {
      LPCWSTR control = node.attribute(L"name").as_string();
      if (control[0] == L'\0') continue;
      manager->AddDefaultAttributeList(control, node.attribute(L"value").as_string(),
                                       node.attribute(L"shared").as_bool());
    } else if (_wcsicmp(name, L"Style") == 0) {
      LPCWSTR style = node.attribute(L"name").as_string();
      if (style[0] == L'\0') continue;
      manager->AddStyle(style, node.attribute(L"value").as_string(), node.attribute(L"shared").as_bool());
    } else if (_wcsicmp(name, L"Import") == 0) {
      LPCWSTR file = node.attribute(L"fontfile").as_string();
      if (file[0] != L'\0') manager->AddFontArray(file);
    }
  }
}

// Step 2: the root's window attributes, once per manager.
void CDialogBuilder::ApplyWindowAttributes(const CXmlNodeUI& root, CPaintManagerUI* manager)
{
  CShadowUI* shadow = manager->GetShadow();
  for (CXmlAttributeUI attribute = root.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    LPCWSTR name = attribute.name();
    auto is = [name](LPCWSTR candidate) { return _wcsicmp(name, candidate) == 0; };
    auto exactly = [name](LPCWSTR candidate) { return wcscmp(name, candidate) == 0; };
    if (is(L"size")) {
      const CUIPoint size = attribute.as_point();
      manager->SetInitSize(manager->GetDPIObj()->Scale(static_cast<int>(size.x)),
                           manager->GetDPIObj()->Scale(static_cast<int>(size.y)));
    } else if (is(L"sizebox")) {
      RECT box = attribute.as_rect();
      manager->SetSizeBox(box);
    } else if (is(L"caption")) {
      RECT caption = attribute.as_rect();
      manager->SetCaptionRect(caption);
    } else if (is(L"roundcorner")) {
      const CUIPoint corner = attribute.as_point();
      manager->SetRoundCorner(corner.x, corner.y);
    } else if (is(L"mininfo")) {
      const CUIPoint size = attribute.as_point();
      manager->SetMinInfo(size.x, size.y);
    } else if (is(L"maxinfo")) {
      const CUIPoint size = attribute.as_point();
      manager->SetMaxInfo(size.x, size.y);
    } else if (is(L"showdirty")) {
      manager->SetShowUpdateRect(attribute.as_bool());
    } else if (is(L"opacity") || is(L"alpha")) {
      manager->SetOpacity(LowByte(attribute.as_int()));
    } else if (exactly(L"layeredopacity")) {
      manager->SetLayeredOpacity(LowByte(attribute.as_int()));
    } else if (exactly(L"layered") || exactly(L"bktrans")) {
      manager->SetLayered(attribute.as_bool());
    } else if (exactly(L"layeredimage")) {
      manager->SetLayered(true);
      manager->SetLayeredImage(attribute.as_string());
    } else if (exactly(L"noactivate")) {
      manager->SetNoActivate(attribute.as_bool());
    } else if (is(L"disabledfontcolor")) {
      manager->SetDefaultDisabledColor(attribute.as_uicolor());
    } else if (is(L"defaultfontcolor")) {
      manager->SetDefaultFontColor(attribute.as_uicolor());
    } else if (is(L"linkfontcolor")) {
      manager->SetDefaultLinkFontColor(attribute.as_uicolor());
    } else if (is(L"linkhoverfontcolor")) {
      manager->SetDefaultLinkHoverFontColor(attribute.as_uicolor());
    } else if (is(L"selectedcolor")) {
      manager->SetDefaultSelectedBkColor(attribute.as_uicolor());
    } else if (is(L"shadowsize")) {
      shadow->SetSize(attribute.as_int());
    } else if (is(L"shadowsharpness")) {
      shadow->SetSharpness(static_cast<unsigned int>(attribute.as_int()));
    } else if (is(L"shadowdarkness")) {
      shadow->SetDarkness(static_cast<unsigned int>(attribute.as_int()));
    } else if (is(L"shadowposition")) {
      const CUIPoint position = attribute.as_point();
      shadow->SetPosition(position.x, position.y);
    } else if (is(L"shadowcolor")) {
      shadow->SetColor(attribute.as_uicolor());
    } else if (is(L"shadowcorner")) {
      shadow->SetShadowCorner(attribute.as_rect());
    } else if (is(L"shadowimage")) {
      shadow->SetImage(attribute.as_string());
    } else if (is(L"showshadow")) {
      shadow->ShowShadow(attribute.as_bool());
    } else if (is(L"gdiplustext")) {
      manager->SetUseGdiplusText(attribute.as_bool());
    } else if (is(L"textrenderinghint")) {
      manager->SetGdiplusTextRenderingHint(attribute.as_int());
    } else if (is(L"tooltiphovertime")) {
      manager->SetHoverTime(attribute.as_int());
    }
  }
}

// Step 3: one level of control elements, recursively.
CControlUI* CDialogBuilder::Parse(const CXmlNodeUI& element, CControlUI* parent, CPaintManagerUI* manager,
                                  CLangPackageUI* langPackage)
{
  IContainerUI* container = nullptr;
  bool containerAsked = false;
  CControlUI* result = nullptr;
  for (CXmlNodeUI node = element.first_child(); node; node = node.next_sibling()) {
    if (node.type() != node_element_ui) continue;
    LPCWSTR tag = node.name();
    if (IsResourceElement(tag)) continue;
    if (_wcsicmp(tag, L"Include") == 0) {
      IncludeSkin(node, parent, manager);
      continue;
    }

    CControlUI* control = CreateForTag(node, tag, langPackage);
    if (control == nullptr) continue;
    control->SetExtraParent(parent);
    if (langPackage != nullptr) control->SetSkinFile(langPackage->GetSkinFile());

    if (node.first_child()) Parse(node, control, manager, langPackage);

    if (parent != nullptr) {
      if (!containerAsked) {
        container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        containerAsked = true;
      }
      if (container == nullptr) {
        delete control;
        return nullptr;
      }
      if (!container->Add(control)) {
        delete control;
        continue;
      }
    }

    if (manager != nullptr) {
      control->SetManager(manager, nullptr, false);
      LPCWSTR defaults = manager->GetDefaultAttributeList(tag);
      if (defaults != nullptr) control->ApplyAttributeList(defaults);
    }
    ApplyAttributes(control, node);
    if (manager != nullptr) control->SetManager(nullptr, nullptr, false);

    if (result == nullptr) result = control;
  }
  return result;
}

// The tag's control: the factory's class "C<tag>UI", a plug-in, the callback, and in design mode the
// class the element says it is based on. Unknown tags are reported once and skipped.
CControlUI* CDialogBuilder::CreateForTag(const CXmlNodeUI& node, LPCWSTR tag, CLangPackageUI* langPackage)
{
  CUIString className;
  className.Format(L"C%lsUI", tag);
  CControlUI* control = CControlFactory::GetInstance()->CreateControl(className);
  if (control == nullptr) {
    CStdPtrArray* plugins = CPaintManagerUI::GetPlugins();
    for (int i = 0; i < plugins->GetSize() && control == nullptr; ++i) {
      auto create = reinterpret_cast<CControlUI* (*)(LPCWSTR)>(plugins->GetAt(i));
      control = create(tag);
    }
  }
  if (control == nullptr && m_pCallback != nullptr) control = m_pCallback->CreateControl(tag);
  if (control == nullptr && CPaintManagerUI::UIDESIGNMODE) {
    LPCWSTR base = node.attribute(L"custombasedfrom").as_string();
    if (base[0] != L'\0') {
      CUIString baseClass;
      baseClass.Format(L"C%lsUI", base);
      control = CControlFactory::GetInstance()->CreateControl(baseClass);
    }
  }
  if (control == nullptr) {
    CUIString message;
    message.Format(L"CDialogBuilder::_Parse Error\r\nFile: %ls\r\nControl: %ls",
                   langPackage ? langPackage->GetSkinFile() : L"", tag);
    ::MessageBoxW(nullptr, message, L"Create Control Failed", MB_OK);
  }
  return control;
}

void CDialogBuilder::IncludeSkin(const CXmlNodeUI& node, CControlUI* parent, CPaintManagerUI* manager)
{
  CXmlAttributeUI source = node.attribute(L"source");
  if (!source) return;
  if (t_includeDepth >= kMaxIncludeDepth) return;
  const int count = node.attribute(L"count").as_int(1);
  ++t_includeDepth;
  for (int i = 0; i < count; ++i) {
    CDialogBuilder nested;
    CControlUI* built = nullptr;
    if (m_pstrtype != nullptr) {
      const UINT id = static_cast<UINT>(source.as_int()) & 0xFFFF;
      nested.SetInstance(m_instance);
      built = nested.Create(STRINGorID(id), m_pstrtype, m_pCallback, manager, parent);
    } else {
      built = nested.Create(STRINGorID(source.as_string()), nullptr, m_pCallback, manager, parent);
    }
    // A repeat that built nothing (a missing or broken skin, a parent that takes no children) would
    // build nothing every time: a huge count must not turn that into hours of retrying.
    if (built == nullptr) break;
  }
  --t_includeDepth;
}

// The element's attributes: "style" (written exactly so) first, then the others in document order.
void CDialogBuilder::ApplyAttributes(CControlUI* control, const CXmlNodeUI& node)
{
  CXmlAttributeUI style = node.attribute(L"style");
  if (style) control->SetAttribute(L"style", style.value());
  for (CXmlAttributeUI attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    if (_wcsicmp(attribute.name(), L"style") == 0) continue;
    control->SetAttribute(attribute.name(), attribute.value());
  }
}

}  // namespace SkinUI
