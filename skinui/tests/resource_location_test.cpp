/*
 * Tests how skins are located: resource path normalisation, zip packages held in memory or opened
 * from disk, passwords, damaged members and absolute names. Each test sets the manager's static
 * resource state through SetResourcePath and SetResourceZip. It then loads a skin through
 * CXmlDocumentUI and compares the error text. SetUp and TearDown both reset that shared static
 * state, so no test sees another's package or path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/XmlDocumentUI.h"
#include "TestFolder.h"

using namespace SkinUI;

namespace {

// Reads the whole fixture as bytes; a file that cannot be opened gives an empty vector.
std::vector<BYTE> Fixture(const std::string& name)
{
  std::ifstream in(std::string(SKINUI_ZIP_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CUIString FixtureFolder()
{
  // Builds a Windows-style folder on drive Z with backslashes and a trailing separator, e.g. "/fx"
  // becomes "Z:\fx\".
  std::string path = std::string("Z:") + SKINUI_ZIP_FIXTURES + "/";
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return FromUtf8(path.c_str());
}

class ResourceLocationTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Term runs before the path is cleared, so every test starts with no package and an empty
  // resource path.
  static void Reset()
  {
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourcePath(L"");
  }
  // Loads a skin by name and returns "" or the error text.
  static std::wstring Load(const wchar_t* name)
  {
    CXmlDocumentUI doc;
    // An empty result means the load succeeded.
    return doc.load_file(name) ? std::wstring() : std::wstring(doc.GetError().GetData());
  }
};

}  // namespace

TEST_F(ResourceLocationTest, ResourcePathGetsOneSeparator)
{
  struct {
    const wchar_t* given;
    const wchar_t* stored;
  } cases[] = {{L"C:\\skin", L"C:\\skin\\"}, {L"C:\\skin\\", L"C:\\skin\\"}, {L"C:/skin/", L"C:/skin/"}, {L"", L""}};
  for (const auto& c : cases) {
    CPaintManagerUI::SetResourcePath(c.given);
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), c.stored) << c.given;
  }
}

TEST_F(ResourceLocationTest, PackageInMemoryMatchesNamesIgnoringCaseButNothingElse)
{
  static std::vector<BYTE> bytes = Fixture("deflated.zip");  // must outlive the package
  CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size()));
  // A package given as bytes reports "membuffer" as its name instead of a file name.
  EXPECT_EQ(CPaintManagerUI::GetResourceZip(), L"membuffer");
  ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);

  struct {
    const wchar_t* name;
    const wchar_t* error;
  } cases[] = {
      {L"MainFrame.xml", L""},
      {L"mainframe.XML", L""},
      {L".\\MainFrame.xml", L"Could not find ziped file"},
      {L"Lang\\English\\MsgWnd.lng", L""},
      {L"lang/english/msgwnd.lng", L""},
      {L"Missing.xml", L"Could not find ziped file"},
  };
  // Names match regardless of case and slash direction, but a leading ".\" is not stripped and so
  // finds nothing.
  for (const auto& c : cases)
    EXPECT_EQ(Load(c.name), c.error) << c.name;

  // The first package in memory stays, whatever bytes a second call hands over.
  HZIPPACKAGE first = CPaintManagerUI::GetResourceZipHandle();
  static std::vector<BYTE> other = Fixture("stored.zip");
  CPaintManagerUI::SetResourceZip(other.data(), static_cast<unsigned>(other.size()));
  EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), first);
}

TEST_F(ResourceLocationTest, PackageFilesCachedOrOpenedForEachRead)
{
  CPaintManagerUI::SetResourcePath(FixtureFolder());
  for (const wchar_t* zip : {L"comment.zip", L"prefixed.zip", L"stored.zip"}) {
    for (bool cached : {true, false}) {
      // With caching the handle stays open; without it the handle is null and each Load reopens
      // the file below the resource path.
      CPaintManagerUI::SetResourceZip(zip, cached);
      EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle() != nullptr, cached) << zip;
      EXPECT_EQ(Load(L"Lang\\English\\MsgWnd.lng"), L"") << zip << (cached ? " cached" : " per read");
    }
  }
  CPaintManagerUI::SetResourceZip(L"encrypted.zip", true, L"secret");
  EXPECT_EQ(Load(L"MainFrame.xml"), L"");
  // A wrong password still opens the package but fails when the member is unzipped.
  CPaintManagerUI::SetResourceZip(L"encrypted.zip", false, L"wrong");
  EXPECT_EQ(Load(L"MainFrame.xml"), L"Could not unzip file");
  // A missing package gives the same error whether cached or opened per read.
  CPaintManagerUI::SetResourceZip(L"missing.zip", true);
  EXPECT_EQ(Load(L"MainFrame.xml"), L"Error opening zip file");
  CPaintManagerUI::SetResourceZip(L"missing.zip", false);
  EXPECT_EQ(Load(L"MainFrame.xml"), L"Error opening zip file");
}

TEST_F(ResourceLocationTest, DamagedMemberCannotBeUnzipped)
{
  static std::vector<BYTE> bytes = Fixture("stored.zip");
  // Flip one byte inside the stored MainFrame.xml: its checksum no longer matches.
  std::string text(bytes.begin(), bytes.end());
  // The member is stored uncompressed, so its text appears in the raw bytes; XOR with 0x20 changes
  // one letter's case.
  size_t at = text.find("Velmora");
  ASSERT_NE(at, std::string::npos);
  bytes[at] ^= 0x20;
  CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size()));
  EXPECT_EQ(Load(L"MainFrame.xml"), L"Could not unzip file");
}

TEST_F(ResourceLocationTest, SkinsAreNeverReadFromAnAbsolutePath)
{
  TestFolder folder;
  folder.Write("Absolute.xml", "<Window/>");
  static std::vector<BYTE> bytes = Fixture("deflated.zip");
  CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size()));
  CUIString absolute = folder.Windows() + L"Absolute.xml";
  // With a package loaded, the absolute path is treated as a member name and is not found.
  EXPECT_EQ(Load(absolute), L"Could not find ziped file");
  // Dropping the package makes loads fall back to files below the resource path.
  CPaintManagerUI::Term();
  CPaintManagerUI::SetResourcePath(FixtureFolder());
  EXPECT_EQ(Load(absolute), L"Error opening file");  // below the resource path, not as given
}
