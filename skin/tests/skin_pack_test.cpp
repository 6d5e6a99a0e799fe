// skin-pack refuses bad input with an error and leaves no archive behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SkinPackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("skin-pack-test-" + std::to_string(::getpid()));
        fs::create_directories(m_folder / "Lang");
        std::ofstream(m_folder / "Lang" / "a.lng") << "<Language/>";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Runs skin-pack on the test folder; returns its exit status.
    int Pack(const std::string& entries) const
    {
        const std::string command = std::string("\"") + SKIN_PACK_PROGRAM + "\" \"" + Archive().string() +
                                    "\" \"" + m_folder.string() + "\" " + entries + " 2>/dev/null";
        return std::system(command.c_str());
    }
    fs::path Archive() const { return m_folder / "out.zip"; }

    fs::path m_folder;
};

TEST_F(SkinPackTest, BadEntriesFailWithoutLeavingAnArchive)
{
    const char* cases[] = {
        "Lang/ deflate:Lang/missing.lng",  // a member that does not exist
        "Lang/ zip:Lang/a.lng",            // an unknown method
        "Lang/ Lang",                      // a folder without its slash, read as a file
        "Lang/ store:Lang/",               // a directory given as a file
    };
    for (const char* entries : cases) {
        SCOPED_TRACE(entries);
        EXPECT_NE(Pack(entries), 0);
        EXPECT_FALSE(fs::exists(Archive()));
        EXPECT_FALSE(fs::exists(Archive().string() + ".part"));
    }
}

TEST_F(SkinPackTest, AFailedRunKeepsThePreviousArchive)
{
    ASSERT_EQ(Pack("Lang/ store:Lang/a.lng"), 0);
    const auto size = fs::file_size(Archive());
    EXPECT_NE(Pack("Lang/ store:Lang/missing.lng"), 0);
    ASSERT_TRUE(fs::exists(Archive()));
    EXPECT_EQ(fs::file_size(Archive()), size);
}

}  // namespace
