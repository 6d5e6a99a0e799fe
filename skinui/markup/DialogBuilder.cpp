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

// Bounds of one build on this thread together with everything it includes. Real skins stay far
// below each of them; a skin that includes itself, repeats includes or nests without end stops at
// one of them instead of filling the stack or the memory.
// Includes nested deeper than this are skipped (a skin that includes itself, directly or through
// other skins); passing the other bounds fails the whole build.
constexpr int kMaxIncludeDepth = 16;
// Levels of control elements, counted across included skins. Every pass over the tree (attaching,
// layout, painting, destruction) recurses once per level.
constexpr int kMaxNesting = 256;
// Controls made, and skins included, by one top-level build. A skin file holds at most 4 MiB of
// markup, room for about 600,000 of the shortest control elements.
constexpr int kMaxControls = 600000;
constexpr int kMaxIncludedSkins = 1024;

// The state of the build running on this thread. Builds made inside it (includes, or a callback
// that builds) count against its bounds; the outermost one starts and ends it.
struct BuildState {
  int builds = 0;
  int includeDepth = 0;
  int nesting = 0;
  int controls = 0;
  int keptControls = 0;
  int includedSkins = 0;
  CUIString failure;
};
thread_local BuildState t_build;

bool BuildFailed()
{
  return !t_build.failure.IsEmpty();
}

// Records the first bound the build passed; `reason` names the bound with one %d.
void FailBuild(LPCWSTR reason, int bound)
{
  if (!BuildFailed()) t_build.failure.Format(reason, bound);
}

// Deletes a control that the build made but keeps nowhere. While its attributes were applied it was
// attached to the manager, which may have listed it (an option in its group): attached again, its
// destructor takes it out of the manager's lists.
void Discard(CControlUI* control, CPaintManagerUI* manager)
{
  if (control == nullptr) return;
  if (manager != nullptr) control->SetManager(manager, nullptr, false);
  delete control;
}

}  // namespace

CXmlDocumentUI* CDialogBuilder::GetMarkup()
{
  return &m_xml;
}

CUIString CDialogBuilder::GetLastErrorMessage() const
{
  return m_sBuildError.IsEmpty() ? m_xml.GetError() : m_sBuildError;
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCWSTR type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
  m_sBuildError.Empty();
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
  m_sBuildError.Empty();
  m_pCallback = callback;
  CXmlNodeUI root = RootElement(m_xml);
  if (!root) return nullptr;

  const bool outermost = t_build.builds == 0;
  if (outermost) t_build = BuildState();
  auto* container = parent != nullptr ? static_cast<IContainerUI*>(parent->GetInterface(L"IContainer")) : nullptr;
  const int childrenBefore = container != nullptr ? container->GetCount() : 0;

  ++t_build.builds;
  if (manager != nullptr) {
    ApplyResourceElements(root, manager);
    if (_wcsicmp(root.name(), L"Window") == 0 && manager->GetPaintWindow() != nullptr &&
        !manager->IsInitWindowParameter()) {
      ApplyWindowAttributes(root, manager);
      manager->SetInitWindowParameter(true);
    }
  }
  CControlUI* result = Parse(root, parent, manager, langPackage);
  --t_build.builds;
  if (!outermost || !BuildFailed()) return result;

  // A build that ran out of a bound builds nothing: what it added to the parent goes again.
  m_sBuildError = t_build.failure;
  t_build = BuildState();
  if (container != nullptr) {
    while (container->GetCount() > childrenBefore) container->RemoveAt(container->GetCount() - 1);
  } else if (parent == nullptr) {
    Discard(result, manager);
  }
  return nullptr;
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

// Step 3: one level of control elements, recursively (at most kMaxNesting levels deep).
CControlUI* CDialogBuilder::Parse(const CXmlNodeUI& element, CControlUI* parent, CPaintManagerUI* manager,
                                  CLangPackageUI* langPackage)
{
  ++t_build.nesting;
  IContainerUI* container = nullptr;
  bool containerAsked = false;
  CControlUI* result = nullptr;
  for (CXmlNodeUI node = element.first_child(); node && !BuildFailed(); node = node.next_sibling()) {
    if (node.type() != node_element_ui) continue;
    LPCWSTR tag = node.name();
    if (IsResourceElement(tag)) continue;
    if (_wcsicmp(tag, L"Include") == 0) {
      IncludeSkin(node, parent, manager);
      continue;
    }
    if (t_build.nesting > kMaxNesting) {
      FailBuild(L"the skin nests controls more than %d levels deep", kMaxNesting);
      break;
    }
    if (t_build.controls >= kMaxControls) {
      FailBuild(L"the skin and its includes make more than %d controls", kMaxControls);
      break;
    }

    CControlUI* control = CreateForTag(node, tag, langPackage);
    if (control == nullptr) continue;
    ++t_build.controls;
    control->SetExtraParent(parent);
    if (langPackage != nullptr) control->SetSkinFile(langPackage->GetSkinFile());

    if (node.first_child()) Parse(node, control, manager, langPackage);
    if (BuildFailed()) {
      Discard(control, manager);
      break;
    }

    if (parent != nullptr && !containerAsked) {
      container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
      containerAsked = true;
    }
    if (parent != nullptr && container == nullptr) {
      Discard(control, manager);
      result = nullptr;
      break;
    }
    // A parent that already belongs to a window takes the finished control, so that the window
    // initialises it with its name and attributes in place; any other parent takes it first.
    const bool liveParent = parent != nullptr && parent->GetManager() != nullptr;
    if (parent != nullptr && !liveParent && !container->Add(control)) {
      Discard(control, manager);
      continue;
    }
    ApplyElement(control, node, tag, manager);
    if (liveParent && !container->Add(control)) {
      Discard(control, manager);
      continue;
    }
    if (parent == nullptr && result != nullptr) {
      // Only the first control without a parent is handed back; nobody could reach another one.
      Discard(control, manager);
      continue;
    }
    ++t_build.keptControls;
    if (result == nullptr) result = control;
  }
  --t_build.nesting;
  return result;
}

// Steps 8 to 10 of one control: the tag's default attributes and the element's own, applied while
// the manager is attached so that styles and the manager's resources resolve.
void CDialogBuilder::ApplyElement(CControlUI* control, const CXmlNodeUI& node, LPCWSTR tag, CPaintManagerUI* manager)
{
  if (manager != nullptr) {
    control->SetManager(manager, nullptr, false);
    LPCWSTR defaults = manager->GetDefaultAttributeList(tag);
    if (defaults != nullptr) control->ApplyAttributeList(defaults);
  }
  ApplyAttributes(control, node);
  if (manager != nullptr) control->SetManager(nullptr, nullptr, false);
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
  if (t_build.includeDepth >= kMaxIncludeDepth) return;
  const int count = node.attribute(L"count").as_int(1);
  ++t_build.includeDepth;
  for (int i = 0; i < count && !BuildFailed(); ++i) {
    if (t_build.includedSkins >= kMaxIncludedSkins) {
      FailBuild(L"the skin includes more than %d skins", kMaxIncludedSkins);
      break;
    }
    ++t_build.includedSkins;
    const int keptBefore = t_build.keptControls;
    CDialogBuilder nested;
    CControlUI* built = nullptr;
    if (m_pstrtype != nullptr) {
      const UINT id = static_cast<UINT>(source.as_int()) & 0xFFFF;
      nested.SetInstance(m_instance);
      built = nested.Create(STRINGorID(id), m_pstrtype, m_pCallback, manager, parent);
    } else {
      built = nested.Create(STRINGorID(source.as_string()), nullptr, m_pCallback, manager, parent);
    }
    // Without a parent the included controls belong to nobody: they never become this level's result.
    if (parent == nullptr) Discard(built, manager);
    // A repeat that added nothing (a missing or broken skin, a parent that takes no children) would
    // add nothing every time: a huge count must not turn that into hours of retrying.
    if (t_build.keptControls == keptBefore) break;
  }
  --t_build.includeDepth;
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
