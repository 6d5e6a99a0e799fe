/*
 * Writes language files into a temporary resource folder and checks the lookup rules of
 * CLangManagerUI packages, its static string table, and the CResourceManager singleton. SetUp
 * writes English, Chinese and lower-case-root folders and points the resource path at them. Each
 * test picks a folder with SetLanguage before creating packages. TearDown clears the language and
 * the path so this static state does not carry into later tests.
 */
#include <gtest/gtest.h>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/markup/ResourceManager.h"
#include "TestFolder.h"

using namespace SkinUI;

namespace {

// A resource folder with two languages.
class LanguageTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    CPaintManagerUI::Term();
    m_folder.Write("Lang/English/MainFrame.lng",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language>\n"
                   "  <Text id=\"1\" text=\"Install now\" tooltip=\"Start\"/>\n"
                   "  <Text id=\"4\" text=\"I agree to the <licence>\"/>\n"  // a literal "<" in a value
                   "  <Text id=\"5\" text=\"first\"/>\n"
                   "  <Text id=\"5\" text=\"second\" tooltip=\"kept\"/>\n"
                   "  <text id=\"6\" text=\"lower-case element\"/>\n"
                   "  <Text id=\"0x10\" tipvalue=\"hex id\"/>\n"
                   "  <Text id=\"12\" text=\"\"/>\n"
                   "  <Text text=\"no id\"/>\n"
                   "  <Other id=\"7\" text=\"ignored\"/>\n"
                   "</Language>\n");
    m_folder.Write("Lang/English/StringTable.lng",
                   "<Language><String id=\"1\" text1=\"Select the folder directory from below:\" text2=\"extra\" text3=\"x\"/>"
                   "<String id=\"1\" text1=\"second\"/><string id=\"2\"/></Language>");
    // The Chinese files are written as raw UTF-8 bytes, so reading them also covers decoding of
    // non-ASCII text.
    m_folder.Write("Lang/Chinese/MainFrame.lng", "<Language><Text id=\"1\" text=\"\xE7\xAB\x8B\xE5\x8D\xB3\xE5\xAE\x89\xE8\xA3\x85\"/></Language>");
    m_folder.Write("Lang/Chinese/StringTable.lng", "<Language><String id=\"1\" text1=\"\xE4\xB8\xAD\"/></Language>");
    // The root element here is lower-case, which the packages do not accept.
    m_folder.Write("Lang/Lower/MainFrame.lng", "<language><Text id=\"1\" text=\"never read\"/></language>");
    CPaintManagerUI::SetResourcePath(m_folder.Windows());
  }
  void TearDown() override
  {
    CLangManagerUI::SetLanguage(L"", L"");
    CPaintManagerUI::SetResourcePath(L"");
  }

  TestFolder m_folder;
};

}  // namespace

TEST_F(LanguageTest, PackageRules)
{
  // The language folder must be set before AddPackage, since the package for MainFrame.xml reads
  // MainFrame.lng from that folder.
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  CLangManagerUI manager;
  CLangPackageUI* package = manager.AddPackage(L"MainFrame.xml");
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(manager.AddPackage(L"MainFrame.xml"), nullptr);  // a skin file is registered once
  EXPECT_EQ(manager.GetPackage(L"MainFrame.xml"), package);
  EXPECT_STREQ(package->GetSkinFile(), L"MainFrame.xml");

  // The id "0x10" is read as 16. The "text" element is accepted in either case, while the "Other"
  // element gives id 7 nothing, and the absent id 99 gives empty strings for all three kinds.
  struct Case {
    int id;
    const wchar_t* text;
    const wchar_t* tooltip;
    const wchar_t* tipvalue;
  } cases[] = {
      {1, L"Install now", L"Start", L""},
      {4, L"I agree to the <licence>", L"", L""},
      {5, L"first", L"kept", L""},  // the first text of an id stays; a tooltip is its own kind
      {6, L"lower-case element", L"", L""},
      {16, L"", L"", L"hex id"},
      {12, L"", L"", L""},          // an empty translation: controls fall back to their own text
      {7, L"", L"", L""},
      {99, L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(package->GetText(c.id), c.text) << c.id;
    EXPECT_STREQ(package->GetToolTip(c.id), c.tooltip) << c.id;
    EXPECT_STREQ(package->GetTipValue(c.id), c.tipvalue) << c.id;
  }
  // AddText returns 0 for an id that already has a text and keeps the old one; it returns 1 for a
  // new id.
  EXPECT_EQ(package->AddText(1, L"again"), 0);
  EXPECT_EQ(package->AddText(50, L"new"), 1);
}

TEST_F(LanguageTest, RootMustBeLanguageExactlyAndMissingFilesLeaveEmptyPackages)
{
  CLangManagerUI::SetLanguage(L"Lang\\Lower", L"x");
  CLangManagerUI manager;
  CLangPackageUI* lower = manager.AddPackage(L"MainFrame.xml");
  ASSERT_NE(lower, nullptr);
  EXPECT_STREQ(lower->GetText(1), L"");
  CLangPackageUI* missing = manager.AddPackage(L"Nowhere.xml");
  ASSERT_NE(missing, nullptr);  // kept although nothing could be read
  EXPECT_STREQ(missing->GetText(1), L"");
  // LoadResource returns 0 for a lower-case root and 1 for an exact "Language" root, even one with
  // no entries.
  EXPECT_EQ(CLangPackageUI().LoadResource(L"<language><Text id=\"1\" text=\"x\"/></language>"), 0);
  EXPECT_EQ(CLangPackageUI().LoadResource(L"<Language/>"), 1);
}

TEST_F(LanguageTest, StringTableAndReloading)
{
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  // GetString returns text1 of the first String with id 1, and GetStringExtra returns its text2.
  // Id 2 exists without text1 and id 3 does not exist at all; both give "", and the default
  // argument is ignored.
  EXPECT_EQ(CLangManagerUI::GetString(1), L"Select the folder directory from below:");
  EXPECT_EQ(CLangManagerUI::GetStringExtra(1), L"extra");
  EXPECT_EQ(CLangManagerUI::GetString(2, L"ignored default"), L"");
  EXPECT_EQ(CLangManagerUI::GetString(3, L"ignored default"), L"");
  EXPECT_EQ(CLangManagerUI::GetLangName(), L"en");

  CLangManagerUI manager;
  manager.AddPackage(L"MainFrame.xml");
  EXPECT_STREQ(manager.GetPackage(L"MainFrame.xml")->GetText(1), L"Install now");

  // The string table follows at once; the window's packages only after ReloadLanguage.
  CLangManagerUI::SetLanguage(L"Lang/Chinese/", L"chs");  // a folder ending in "/" gets a "\" too
  // The string table follows the new language at once, but the existing package keeps the English
  // text until ReloadLanguage reads the Chinese file.
  EXPECT_EQ(CLangManagerUI::GetString(1), L"\x4E2D");
  EXPECT_STREQ(manager.GetPackage(L"MainFrame.xml")->GetText(1), L"Install now");
  manager.ReloadLanguage();
  EXPECT_STREQ(manager.GetPackage(L"MainFrame.xml")->GetText(1), L"\x7ACB\x5373\x5B89\x88C5");
}

namespace {

// It counts every query and answers only the key "known". Because answer is a pointer, the test
// can change it between queries.
class Provider : public IQueryControlText {
public:
  LPCWSTR QueryControlText(LPCWSTR key, LPCWSTR) override
  {
    ++asked;
    if (wcscmp(key, L"known") == 0)
      return answer;
    return nullptr;
  }
  int asked = 0;
  LPCWSTR answer = L"from provider";
};

}  // namespace

TEST_F(LanguageTest, ResourceManagerTextsAndIndex)
{
  CResourceManager* resources = CResourceManager::GetInstance();
  EXPECT_EQ(resources->GetText(L"plain key"), L"plain key");  // no provider: the key itself
  EXPECT_EQ(resources->GetText(nullptr), L"");

  EXPECT_TRUE(resources->LoadLanguage(L"<Res><Text id=\"greeting\" value=\"Hello\"/><text id=\"greeting\" value=\"Hi\"/></Res>"));
  EXPECT_EQ(resources->GetText(L"greeting"), L"Hi");  // a later text replaces the earlier one
  // A lower-case empty root is refused.
  EXPECT_FALSE(resources->LoadLanguage(L"<res/>"));

  Provider provider;
  resources->SetTextQueryInterface(&provider);
  EXPECT_EQ(resources->GetText(L"known"), L"from provider");
  EXPECT_EQ(resources->GetText(L"unknown"), L"");  // the provider's null is stored as ""
  provider.answer = L"changed";
  // ReloadText queries the provider again, so "known" picks up the changed answer. "greeting",
  // loaded by LoadLanguage, stays "Hi".
  resources->ReloadText();
  EXPECT_EQ(resources->GetText(L"known"), L"changed");
  EXPECT_EQ(resources->GetText(L"greeting"), L"Hi");

  // For images, the first path of a duplicated id is kept, unlike texts. XML and image ids are
  // looked up separately, and the "Other" element is ignored.
  EXPECT_TRUE(resources->LoadResource(L"<Res><Image id=\"logo\" path=\"a.png\"/><Image id=\"logo\" path=\"b.png\"/>"
                                      L"<XML id=\"main\" path=\"MainFrame.xml\"/><Other id=\"x\" path=\"y\"/></Res>"));
  EXPECT_STREQ(resources->GetImagePath(L"logo"), L"a.png");
  EXPECT_STREQ(resources->GetXmlPath(L"main"), L"MainFrame.xml");
  EXPECT_EQ(resources->GetXmlPath(L"logo"), nullptr);
  EXPECT_EQ(resources->GetImagePath(L"x"), nullptr);
  // The provider is a local of this test while the resource manager is a shared instance, so the
  // pointer is cleared before Release.
  resources->SetTextQueryInterface(nullptr);
  resources->Release();
}
