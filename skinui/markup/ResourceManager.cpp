/*
 * Keeps one lazily created manager with two id-to-path indexes and a key-to-text map, each value a
 * heap CUIString owned by its map and freed by DeleteStrings. Index files fill the path maps,
 * keeping the first entry; language files and the provider fill the text map, keeping the last.
 * GetText looks in the map, then asks the provider and caches its answer, and ReloadText asks the
 * provider again for every cached key.
 */
#include "skinui/markup/ResourceManager.h"

#include "skinui/markup/MarkupSource.h"

namespace SkinUI {

namespace {
CResourceManager* g_instance = nullptr;
}

CResourceManager* CResourceManager::GetInstance()
{
  if (g_instance == nullptr)
    g_instance = new CResourceManager;
  return g_instance;
}

void CResourceManager::Release()
{
  // Only the registered instance is forgotten, so releasing another object leaves the pointer
  // GetInstance returns untouched.
  if (g_instance == this)
    g_instance = nullptr;
  delete this;
}

CResourceManager::CResourceManager() = default;

CResourceManager::~CResourceManager()
{
  ResetTextMap();
  ResetResourceMap();
}

void CResourceManager::DeleteStrings(CStdStringPtrMap& map)
{
  for (int i = 0; i < map.GetSize(); ++i)
    delete static_cast<CUIString*>(map.Find(map.GetAt(i), false));
  map.RemoveAll();
}

BOOL CResourceManager::LoadResource(const STRINGorID& xml, LPCWSTR type)
{
  // The markup is parsed into the member m_xml, so the document outlives this call.
  if (!LoadMarkup(m_xml, xml, type))
    return FALSE;
  return LoadResource(m_xml);
}

BOOL CResourceManager::LoadResource(const CXmlNodeUI& document)
{
  CXmlNodeUI root = RootElement(document);
  // The root name is matched case-sensitively, while the child names below are matched
  // case-insensitively.
  if (!root || wcscmp(root.name(), L"Res") != 0)
    return FALSE;
  for (CXmlNodeUI node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != node_element_ui)
      continue;
    CStdStringPtrMap* index = nullptr;
    if (_wcsicmp(node.name(), L"Image") == 0)
      index = &m_mImageHashMap;
    else if (_wcsicmp(node.name(), L"Xml") == 0)
      index = &m_mXmlHashMap;
    if (index == nullptr)
      continue;
    LPCWSTR id = node.attribute(L"id").value();
    if (index->Find(id) != nullptr)
      continue;
    index->Insert(id, new CUIString(node.attribute(L"path").value()));
  }
  return TRUE;
}

LPCWSTR CResourceManager::GetImagePath(LPCWSTR id)
{
  auto* path = static_cast<CUIString*>(m_mImageHashMap.Find(id));
  return path ? path->GetData() : nullptr;
}

LPCWSTR CResourceManager::GetXmlPath(LPCWSTR id)
{
  auto* path = static_cast<CUIString*>(m_mXmlHashMap.Find(id));
  return path ? path->GetData() : nullptr;
}

void CResourceManager::ResetResourceMap()
{
  DeleteStrings(m_mImageHashMap);
  DeleteStrings(m_mXmlHashMap);
}

void CResourceManager::SetText(LPCWSTR key, LPCWSTR text)
{
  // The pointer Set returns is deleted, so replacing a key's text frees the earlier string.
  auto* previous = static_cast<CUIString*>(m_mTextResourceHashMap.Set(key, new CUIString(text)));
  delete previous;
}

BOOL CResourceManager::LoadLanguage(LPCWSTR xml)
{
  CXmlDocumentUI document;
  if (!LoadMarkup(document, xml, nullptr))
    return FALSE;
  CXmlNodeUI root = RootElement(document);
  if (!root || wcscmp(root.name(), L"Res") != 0)
    return FALSE;
  for (CXmlNodeUI node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() == node_element_ui && _wcsicmp(node.name(), L"Text") == 0)
      SetText(node.attribute(L"id").value(), node.attribute(L"value").value());
  }
  return TRUE;
}

void CResourceManager::SetLanguage(LPCWSTR language)
{
  m_sLanguage = language;
}

LPCWSTR CResourceManager::GetLanguage() const
{
  return m_sLanguage;
}

CUIString CResourceManager::GetText(LPCWSTR key, LPCWSTR type)
{
  if (key == nullptr)
    return CUIString();
  if (auto* text = static_cast<CUIString*>(m_mTextResourceHashMap.Find(key)))
    return *text;
  // Without a provider the key itself comes back and nothing is stored.
  if (m_pQuerypInterface == nullptr)
    return CUIString(key);
  LPCWSTR answer = m_pQuerypInterface->QueryControlText(key, type);
  // A null answer is stored as an empty string, so later calls for that key get "" from the map
  // without asking the provider again.
  SetText(key, answer ? answer : L"");
  return CUIString(answer ? answer : L"");
}

void CResourceManager::ReloadText()
{
  if (m_pQuerypInterface == nullptr)
    return;
  // Only keys already in the map are asked again, with no type; a null answer keeps the old text.
  for (int i = 0; i < m_mTextResourceHashMap.GetSize(); ++i) {
    LPCWSTR key = m_mTextResourceHashMap.GetAt(i);
    LPCWSTR answer = m_pQuerypInterface->QueryControlText(key, nullptr);
    if (answer == nullptr)
      continue;
    // Replace in place: a Set would reorder the chain under the iteration.
    auto* text = static_cast<CUIString*>(m_mTextResourceHashMap.Find(key, false));
    *text = answer;
  }
}

void CResourceManager::SetTextQueryInterface(IQueryControlText* provider)
{
  m_pQuerypInterface = provider;
}

void CResourceManager::ResetTextMap()
{
  DeleteStrings(m_mTextResourceHashMap);
}

}  // namespace SkinUI
