// Where the bytes of a named file come from: the program's resources, the resource package, the
// resource folder, and finally the name as a path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "TestFolder.h"

using namespace SkinUI;

namespace {

// The bytes LoadImage2Memory finds, or "<none>".
std::string Bytes(const STRINGorID& name, LPCWSTR type = nullptr)
{
  LPBYTE data = nullptr;
  DWORD size = CRenderEngine::LoadImage2Memory(name, type, data);
  if (size == 0)
    return "<none>";
  EXPECT_EQ(data[size], 0) << "one zero byte follows the data";
  std::string bytes(reinterpret_cast<char*>(data), size);
  CRenderEngine::FreeMemory(data);
  return bytes;
}

std::vector<BYTE> Fixture(const std::string& name)
{
  std::ifstream in(std::string(SKINUI_ZIP_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ImageSourceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    CPaintManagerUI::Term();
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    m_folder.Write("skin/loose.png", "loose bytes");
    m_folder.Write("elsewhere/absolute.png", "absolute bytes");
    CPaintManagerUI::SetResourcePath(m_folder.Windows() + L"skin");
  }
  void TearDown() override
  {
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourcePath(L"");
  }

  TestFolder m_folder;
};

}  // namespace

TEST_F(ImageSourceTest, ResourcesOfTheProgramByIdAndType)
{
  EXPECT_EQ(Bytes(7u, L"PNGRES"), "bytes embedded in the test program\n");
  EXPECT_EQ(Bytes(8u, L"PNGRES"), "<none>");
  EXPECT_EQ(Bytes(7u), "<none>");  // an identifier needs a type
}

TEST_F(ImageSourceTest, LooseFilesThenTheNameAsAPath)
{
  EXPECT_EQ(Bytes(L"loose.png"), "loose bytes");
  CUIString absolute = m_folder.Windows() + L"elsewhere\\absolute.png";
  EXPECT_EQ(Bytes(absolute.GetData()), "absolute bytes");
  EXPECT_EQ(Bytes(L"missing.png"), "<none>");
}

TEST_F(ImageSourceTest, ThePackageComesBeforeTheFolder)
{
  static std::vector<BYTE> zip = Fixture("deflated.zip");
  m_folder.Write("skin/MainFrame.xml", "the loose copy");
  CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned>(zip.size()));
  std::string packaged = Bytes(L"mainframe.XML");
  EXPECT_NE(packaged.find("<Window"), std::string::npos);
  EXPECT_NE(Bytes(L"Lang\\English\\MsgWnd.lng").find("<Language>"), std::string::npos);
  // With a package the folder is not consulted, but an existing path still is.
  EXPECT_EQ(Bytes(L"loose.png"), "<none>");
  CUIString absolute = m_folder.Windows() + L"elsewhere\\absolute.png";
  EXPECT_EQ(Bytes(absolute.GetData()), "absolute bytes");
}
