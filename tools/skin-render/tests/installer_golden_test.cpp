// The installer's four pages and its confirmation box in both languages at 100 % and 115 %,
// rendered from skin/ and compared with the references in tools/skin-render/golden.
//
// After an intended change, regenerate the references and look at every one before committing:
//   SKINUI_UPDATE_GOLDEN=1 build/tools/skin-render/tests/skin_render_tests --gtest_filter='InstallerGolden*'
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RenderTestSupport.h"
#include "skinui/tests/TestFolder.h"

namespace {

using namespace SkinRenderTest;

struct GoldenCase {
  const char* name;
  Page page;
  const wchar_t* language;
  int dpi;
};

const GoldenCase kCases[] = {
    {"home_en_100", Page::Home, L"Lang\\English", 96},
    {"home_en_115", Page::Home, L"Lang\\English", 110},
    {"home_zh_100", Page::Home, L"Lang\\ChineseSimplified", 96},
    {"home_zh_115", Page::Home, L"Lang\\ChineseSimplified", 110},
    {"install_en_100", Page::Install, L"Lang\\English", 96},
    {"install_en_115", Page::Install, L"Lang\\English", 110},
    {"install_zh_100", Page::Install, L"Lang\\ChineseSimplified", 96},
    {"install_zh_115", Page::Install, L"Lang\\ChineseSimplified", 110},
    {"finished_en_100", Page::Finished, L"Lang\\English", 96},
    {"finished_en_115", Page::Finished, L"Lang\\English", 110},
    {"finished_zh_100", Page::Finished, L"Lang\\ChineseSimplified", 96},
    {"finished_zh_115", Page::Finished, L"Lang\\ChineseSimplified", 110},
    {"fail_en_100", Page::Fail, L"Lang\\English", 96},
    {"fail_en_115", Page::Fail, L"Lang\\English", 110},
    {"fail_zh_100", Page::Fail, L"Lang\\ChineseSimplified", 96},
    {"fail_zh_115", Page::Fail, L"Lang\\ChineseSimplified", 110},
    {"msgwnd_en_100", Page::ConfirmationBox, L"Lang\\English", 96},
    {"msgwnd_en_115", Page::ConfirmationBox, L"Lang\\English", 110},
    {"msgwnd_zh_100", Page::ConfirmationBox, L"Lang\\ChineseSimplified", 96},
    {"msgwnd_zh_115", Page::ConfirmationBox, L"Lang\\ChineseSimplified", 110},
};

class InstallerGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(InstallerGolden, MatchesTheReference)
{
  const GoldenCase& golden = GetParam();
  const RenderResult result = RenderSkin(InstallerPage(golden.page, golden.language, golden.dpi));
  ASSERT_TRUE(result.Ok()) << result.error;
  // The skin's window with the shadow the skin asks for (5 pixels on each side).
  const bool mainWindow = golden.page != Page::ConfirmationBox;
  const SIZE window = golden.dpi == 110 ? (mainWindow ? SIZE{747, 478} : SIZE{460, 224})
                                        : (mainWindow ? SIZE{650, 416} : SIZE{400, 195});
  EXPECT_EQ(result.window.right - result.window.left, window.cx);
  EXPECT_EQ(result.window.bottom - result.window.top, window.cy);
  EXPECT_EQ(result.width, window.cx + 10);
  EXPECT_EQ(result.height, window.cy + 10);
  EXPECT_EQ(CompareWithReference(result, golden.name), "");
}

INSTANTIATE_TEST_SUITE_P(Pages, InstallerGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// A copy of the skin folder with one text replaced in one file.
class ModifiedSkin {
public:
  ModifiedSkin(const std::string& file, const std::string& from, const std::string& to)
  {
    std::filesystem::copy(SkinDir(), m_folder.Host(), std::filesystem::copy_options::recursive |
                                                          std::filesystem::copy_options::overwrite_existing);
    const std::string path = m_folder.Host() + "/" + file;
    std::stringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    std::string text = content.str();
    const size_t at = text.find(from);
    m_found = at != std::string::npos;
    if (m_found)
      text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  bool Found() const { return m_found; }
  const std::string& Folder() const { return m_folder.Host(); }

private:
  TestFolder m_folder;
  bool m_found = false;
};

// The suite notices a layout change of one pixel: the install button moved one pixel to the right
// (a left padding of 1 in a row that centres it) fails the comparison and leaves the actual and the
// difference picture behind.
TEST(InstallerGoldenShift, OnePixelMoveOfOneControlFailsTheComparison)
{
  ModifiedSkin skin("MainFrame.xml", "<Button name=\"btn_Install\" ", "<Button name=\"btn_Install\" padding=\"1,0,0,0\" ");
  ASSERT_TRUE(skin.Found());
  RenderRequest request = InstallerPage(Page::Home, L"Lang\\English", 110);
  request.source = skin.Folder();

  const std::string output = std::string(SKIN_RENDER_GOLDEN_OUTPUT) + "/shifted/home_en_115";
  std::filesystem::remove(output + ".diff.png");
  std::filesystem::remove(output + ".actual.png");
  const RenderResult moved = RenderSkin(request);
  ASSERT_TRUE(moved.Ok()) << moved.error;
  const RenderResult original = RenderSkin(InstallerPage(Page::Home, L"Lang\\English", 110));
  ASSERT_TRUE(original.Ok()) << original.error;
  const ControlRect* before = FindRect(original, L"btn_Install");
  const ControlRect* after = FindRect(moved, L"btn_Install");
  ASSERT_TRUE(before != nullptr && after != nullptr);
  EXPECT_EQ(after->rect.left, before->rect.left + 1);

  const std::string failure = CompareWithReference(moved, "home_en_115", GoldenUpdate::Never, "shifted");
  EXPECT_NE(failure, "");
  EXPECT_TRUE(std::filesystem::exists(output + ".diff.png")) << failure;
  EXPECT_TRUE(std::filesystem::exists(output + ".actual.png")) << failure;
}

}  // namespace
