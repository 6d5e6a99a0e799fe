/*
 * Keeps the current language folder, a process-wide string table and, per instance, one language
 * package per skin file. SetLanguage refills the static table from the folder's StringTable.lng.
 * AddPackage records a skin file once in m_mSkinFiles and loads its package from the matching .lng
 * file. ReloadLanguage frees every package and loads each recorded file again from whatever folder
 * is current at that moment.
 */
#include "skinui/markup/LangManagerUI.h"

#include "skinui/markup/MarkupSource.h"

namespace SkinUI {

CUIString CLangManagerUI::s_sLangPath;
CUIString CLangManagerUI::s_sLangName;
std::map<int, TStringTable*> CLangManagerUI::m_mStringTable;

namespace {

CUIString WithBackslash(const CUIString& folder)
{
  CUIString result(folder);
  // The separator is added only when missing: "Lang\English" and "Lang\English\" both give
  // "Lang\English\", and an empty folder gives "\".
  if (result.IsEmpty() || result[result.GetLength() - 1] != L'\\')
    result += L'\\';
  return result;
}

}  // namespace

CLangManagerUI::~CLangManagerUI()
{
  DeletePackages();
  for (int i = 0; i < m_mSkinFiles.GetSize(); ++i)
    delete static_cast<CUIString*>(m_mSkinFiles.Find(m_mSkinFiles.GetAt(i), false));
}

void CLangManagerUI::SetLanguage(LPCWSTR langPath, LPCWSTR langName)
{
  s_sLangPath = langPath;
  s_sLangName = langName;
  // The table is emptied before loading, so a missing or malformed StringTable.lng leaves no
  // strings at all rather than the previous language's.
  ReleaseStringTable();

  CXmlDocumentUI document;
  CUIString path = WithBackslash(s_sLangPath) + L"StringTable.lng";
  if (!document.load_file(path))
    return;
  CXmlNodeUI root = RootElement(document);
  if (!root || wcscmp(root.name(), L"Language") != 0)
    return;
  for (CXmlNodeUI node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != node_element_ui || _wcsicmp(node.name(), L"String") != 0)
      continue;
    CXmlAttributeUI id = node.attribute(L"id");
    // An entry without an id is skipped, and a repeated id keeps its first texts. The root name
    // above must match exactly, while "String" matches in any letter case.
    if (!id || m_mStringTable.count(id.as_int()) != 0)
      continue;
    auto* entry = new TStringTable{id.as_int(), node.attribute(L"text1").value(), node.attribute(L"text2").value()};
    m_mStringTable[entry->id] = entry;
  }
}

CUIString CLangManagerUI::GetLangPath()
{
  return s_sLangPath;
}

CUIString CLangManagerUI::GetLangName()
{
  return s_sLangName;
}

CUIString CLangManagerUI::GetString(int id, LPCWSTR)
{
  auto it = m_mStringTable.find(id);
  return it == m_mStringTable.end() ? CUIString() : it->second->text1;
}

CUIString CLangManagerUI::GetStringExtra(int id, LPCWSTR)
{
  auto it = m_mStringTable.find(id);
  return it == m_mStringTable.end() ? CUIString() : it->second->text2;
}

void CLangManagerUI::ReleaseStringTable()
{
  for (auto& entry : m_mStringTable)
    delete entry.second;
  m_mStringTable.clear();
}

// The package of MainFrame.xml in "Lang\English" is "Lang\English\MainFrame.lng".
CUIString CLangManagerUI::PackagePath(LPCWSTR skinFile)
{
  CUIString name(skinFile);
  int dot = name.ReverseFind(L'.');
  // Only the suffix after the last dot is replaced. A name without a dot is used unchanged, so
  // "MainFrame" looks for "MainFrame" with no ".lng".
  if (dot >= 0)
    name = name.Left(dot) + L".lng";
  return WithBackslash(s_sLangPath) + name;
}

// A package is kept even when its file could not be read; it then has no texts.
CLangPackageUI* CLangManagerUI::LoadPackage(LPCWSTR skinFile)
{
  auto* package = new CLangPackageUI;
  package->SetSkinFile(skinFile);
  package->LoadResource(PackagePath(skinFile).GetData());
  m_mPackages.Insert(skinFile, package);
  return package;
}

CLangPackageUI* CLangManagerUI::AddPackage(LPCWSTR skinFile)
{
  // The name is recorded before loading. Building the same skin again for this manager therefore
  // yields null here, and CDialogBuilder::Create then builds it with no package.
  if (skinFile == nullptr || m_mSkinFiles.Find(skinFile) != nullptr)
    return nullptr;
  m_mSkinFiles.Insert(skinFile, new CUIString(skinFile));
  return LoadPackage(skinFile);
}

CLangPackageUI* CLangManagerUI::GetPackage(LPCWSTR skinFile) const
{
  if (skinFile == nullptr)
    return nullptr;
  return static_cast<CLangPackageUI*>(m_mPackages.Find(skinFile));
}

void CLangManagerUI::DeletePackages()
{
  for (int i = 0; i < m_mPackages.GetSize(); ++i)
    delete static_cast<CLangPackageUI*>(m_mPackages.Find(m_mPackages.GetAt(i), false));
  m_mPackages.RemoveAll();
}

void CLangManagerUI::ReloadLanguage()
{
  DeletePackages();
  for (int i = 0; i < m_mSkinFiles.GetSize(); ++i)
    LoadPackage(m_mSkinFiles.GetAt(i));
}

}  // namespace SkinUI
