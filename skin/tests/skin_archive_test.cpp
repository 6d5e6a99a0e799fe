// The archive's entries, their order and methods, and that each member unpacks to its source.

#include "SkinPackage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Mirrors how the packer adds each entry: as a directory, stored or deflated.
enum class Kind { Directory, Stored, Deflated };

struct ExpectedEntry {
    const char* name;
    Kind kind;
};

// The package table: archive order and compression method of every entry.
const ExpectedEntry kPackage[] = {
    {"Lang/", Kind::Directory},
    {"Lang/ChineseSimplified/", Kind::Directory},
    {"Lang/ChineseSimplified/MainFrame.lng", Kind::Deflated},
    {"Lang/ChineseSimplified/MsgWnd.lng", Kind::Deflated},
    {"Lang/ChineseSimplified/StringTable.lng", Kind::Stored},
    {"Lang/English/", Kind::Directory},
    {"Lang/English/MainFrame.lng", Kind::Deflated},
    {"Lang/English/MsgWnd.lng", Kind::Deflated},
    {"Lang/English/StringTable.lng", Kind::Deflated},
    {"MainFrame.xml", Kind::Deflated},
    {"MsgWnd.xml", Kind::Deflated},
    {"btn_Browser.png", Kind::Deflated},
    {"btn_alter.png", Kind::Deflated},
    {"btn_close.png", Kind::Stored},
    {"btn_dlgclose.png", Kind::Stored},
    {"btn_dlgno.png", Kind::Deflated},
    {"btn_dlgyes.png", Kind::Deflated},
    {"btn_startrun.png", Kind::Deflated},
    {"common_choose.png", Kind::Stored},
    {"logo.ico", Kind::Deflated},
    {"page_finished.png", Kind::Deflated},
    {"page_home.png", Kind::Deflated},
    {"page_install.png", Kind::Deflated},
    {"png_message.png", Kind::Stored},
    {"png_question.png", Kind::Stored},
    {"pro_bk.png", Kind::Deflated},
    {"pro_loading.png", Kind::Deflated},
};

// A missing source file yields an empty string, which the test below treats as a failure.
std::string ReadSourceFile(const std::string& name)
{
    std::ifstream file(std::string(SKIN_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SkinArchive, HoldsThePackageEntriesInOrderWithTheirMethods)
{
    const auto& entries = SkinArchive().Entries();
    // The count is asserted first so the loop below never indexes past the table.
    ASSERT_EQ(entries.size(), std::size(kPackage));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(kPackage[i].name);
        const auto& entry = entries[i];
        EXPECT_EQ(entry.name, kPackage[i].name);
        // Bit 0 of the general purpose flags is the ZIP encryption bit.
        EXPECT_EQ(entry.flags & 1, 0) << "no member is encrypted";
        switch (kPackage[i].kind) {
        case Kind::Directory:
            // Directory entries carry no data, so both sizes are zero.
            EXPECT_EQ(entry.method, 0);
            EXPECT_EQ(entry.size, 0u);
            EXPECT_EQ(entry.compressedSize, 0u);
            break;
        case Kind::Stored:
            EXPECT_EQ(entry.method, 0);
            // A stored member's data is its content, so the two sizes match.
            EXPECT_EQ(entry.compressedSize, entry.size);
            break;
        case Kind::Deflated:
            // Only the method is checked, as the deflated size depends on the compressor.
            EXPECT_EQ(entry.method, 8);
            break;
        }
    }
}

// Directories are skipped because they have no source file.
TEST(SkinArchive, EveryMemberUnpacksToItsSourceFile)
{
    for (const ExpectedEntry& expected : kPackage) {
        if (expected.kind == Kind::Directory)
            continue;
        SCOPED_TRACE(expected.name);
        const std::string source = ReadSourceFile(expected.name);
        // A non-empty source keeps the comparison from passing on two empty strings.
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(ReadSkinMember(expected.name), source);
    }
}

}  // namespace

TEST(SkinEmbedding, ProgramCarriesTheArchiveAndTheIconGroup)
{
    EXPECT_FALSE(SkinArchive().Entries().empty());
    // Icon 131 must load from the program's own module, and its icon group resource must exist as
    // well.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(131));
    EXPECT_NE(icon, nullptr);
    HRSRC group = FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(131), RT_GROUP_ICON);
    EXPECT_NE(group, nullptr);
}
