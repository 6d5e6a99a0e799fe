/*
 * Holds one skin file's texts, tooltips and tip values in three maps keyed by control id, filled
 * from a Language document by LoadResource. Add keeps the first text for an id and returns 0 for
 * later ones. Loading a second document therefore adds only ids not seen yet, unless ResetResource
 * empties the maps first.
 */
#include "skinui/markup/LangPackageUI.h"

#include "skinui/markup/MarkupSource.h"

namespace SkinUI {

void CLangPackageUI::SetSkinFile(LPCWSTR skinFile)
{
  m_sSkinFile = skinFile;
}

LPCWSTR CLangPackageUI::GetSkinFile() const
{
  return m_sSkinFile;
}

int CLangPackageUI::Add(TextMap& map, int id, LPCWSTR text)
{
  if (map.count(id) != 0)
    return 0;
  map.emplace(id, CUIString(text));
  return 1;
}

LPCWSTR CLangPackageUI::Get(const TextMap& map, int id)
{
  auto it = map.find(id);
  // An unknown id gives "", never null. A returned pointer is the map's own string, so it lasts
  // only until ResetResource or until the package is destroyed.
  return it == map.end() ? L"" : it->second.GetData();
}

int CLangPackageUI::AddText(int id, LPCWSTR text) { return Add(m_mTexts, id, text); }
int CLangPackageUI::AddToolTip(int id, LPCWSTR text) { return Add(m_mToolTips, id, text); }
int CLangPackageUI::AddTipValue(int id, LPCWSTR text) { return Add(m_mTipValues, id, text); }
LPCWSTR CLangPackageUI::GetText(int id) const { return Get(m_mTexts, id); }
LPCWSTR CLangPackageUI::GetToolTip(int id) const { return Get(m_mToolTips, id); }
LPCWSTR CLangPackageUI::GetTipValue(int id) const { return Get(m_mTipValues, id); }

int CLangPackageUI::LoadResource(const STRINGorID& xml, LPCWSTR type)
{
  CXmlDocumentUI document;
  if (!LoadMarkup(document, xml, type))
    return 0;
  return LoadResource(document);
}

int CLangPackageUI::LoadResource(const CXmlNodeUI& document)
{
  CXmlNodeUI root = RootElement(document);
  if (!root || wcscmp(root.name(), L"Language") != 0)
    return 0;
  for (CXmlNodeUI node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != node_element_ui || _wcsicmp(node.name(), L"Text") != 0)
      continue;
    CXmlAttributeUI id = node.attribute(L"id");
    if (!id)
      continue;
    const int key = id.as_int();
    // Each attribute is added only when present, so one element may set a tooltip without a text.
    if (CXmlAttributeUI text = node.attribute(L"text"))
      AddText(key, text.value());
    if (CXmlAttributeUI tooltip = node.attribute(L"tooltip"))
      AddToolTip(key, tooltip.value());
    if (CXmlAttributeUI tipvalue = node.attribute(L"tipvalue"))
      AddTipValue(key, tipvalue.value());
  }
  // Returns 1 whenever the root matched, even if no Text element was used.
  return 1;
}

void CLangPackageUI::ResetResource()
{
  m_mTexts.clear();
  m_mToolTips.clear();
  m_mTipValues.clear();
}

}  // namespace SkinUI
