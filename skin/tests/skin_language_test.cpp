// The language packages and string tables of both languages, text by text.

#include "SkinPackage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One text id with the expected English and Simplified Chinese text.
struct Translation {
    int id;
    const char* english;
    const char* chinese;
};

// Ids run from 1 to 20 in order; id 12 must be present in both languages with an empty text.
const Translation kMainFrame[] = {
    {1, "Velmora", "Velmora"},
    {2, "Install Now", "立即安装"},
    {3, "I have read and agree", "我已阅读并同意"},
    {4, "<User License Agreement>", "《用户使用许可协议》"},
    {5, "Install to:", "安装到："},
    {6, "Alter", "更改"},
    {7, "High-definition picture compression, fast compression, clear picture quality",
     "可对图片进行高清的压缩，压缩速度快，图片质量清晰"},
    {8, "Quickly compress the video, and set the video FPS and BPS",
     "可对视频进行快速的压缩，可设置视频FPS与BPS来控制视频大小"},
    {9, "Compress PDF files in various ways, and view ratio and size",
     "可对PDF文件进行多种压缩，并实时查看压缩率和压缩后的文件大小"},
    {10, "Quickly remove restrictions", "极速解除使用限制"},
    {11, "Installing,please wait...", "正在安装中，请稍等..."},
    {12, "", ""},
    {13, "Installation is too slow?", "安装速度太慢？"},
    {14, "Download offline package", "下载离线安装包"},
    {15, "Installation Complete", "安装完成"},
    {16, "imple to use, easy to use", "简单易用、轻松上手"},
    {17, "Run now", "立即体验"},
    {18, "Re-install", "重新安装"},
    {19, "installation failed", "安装失败"},
    {20, "Offline package", "离线安装包"},
};

const Translation kMsgWnd[] = {
    {1, "Tips", "提示"},
    {2, "Are you sure to exit?", "您确定要退出安装吗？"},
    {3, "YES", "是"},
    {4, "NO", "否"},
};

// The texts of a package by id, each id appearing once.
std::map<int, std::string> ReadPackage(const std::string& member)
{
    // An unreadable or malformed member returns an empty map, and LoadSkinXml has already recorded
    // the failure.
    std::map<int, std::string> texts;
    pugi::xml_document document;
    if (!LoadSkinXml(member, document))
        return texts;
    pugi::xml_node root = document.document_element();
    // Each package's root element must be Language.
    EXPECT_STREQ(root.name(), "Language") << member;
    for (pugi::xml_node text : root.children("Text")) {
        // emplace keeps the first text for an id and reports a repeat as not added; a missing id
        // attribute reads as 0 and a missing text as an empty string.
        const bool added = texts.emplace(text.attribute("id").as_int(), text.attribute("text").value()).second;
        EXPECT_TRUE(added) << member << " repeats id " << text.attribute("id").value();
        // The text attribute must exist even when its value is empty, as for id 12.
        EXPECT_TRUE(text.attribute("text")) << member << " id " << text.attribute("id").value();
    }
    return texts;
}

TEST(SkinLanguages, PackagesHoldEveryTextOfBothLanguages)
{
    struct Package {
        const char* file;
        const Translation* texts;
        size_t count;
    };
    const Package packages[] = {{"MainFrame.lng", kMainFrame, std::size(kMainFrame)},
                                {"MsgWnd.lng", kMsgWnd, std::size(kMsgWnd)}};
    for (const Package& package : packages) {
        const auto english = ReadPackage(std::string("Lang/English/") + package.file);
        const auto chinese = ReadPackage(std::string("Lang/ChineseSimplified/") + package.file);
        // Equal sizes catch any text that the tables do not list.
        EXPECT_EQ(english.size(), package.count) << package.file;
        EXPECT_EQ(chinese.size(), package.count) << package.file;
        for (size_t i = 0; i < package.count; ++i) {
            const Translation& t = package.texts[i];
            SCOPED_TRACE(std::string(package.file) + " id " + std::to_string(t.id));
            // Asserted before at(), which throws for a missing id.
            ASSERT_TRUE(english.count(t.id));
            ASSERT_TRUE(chinese.count(t.id));
            EXPECT_EQ(english.at(t.id), t.english);
            EXPECT_EQ(chinese.at(t.id), t.chinese);
        }
    }
}

TEST(SkinLanguages, EnglishLicenceLinkKeepsItsLiteralAngleBracket)
{
    // The framework's parser accepts a raw "<" inside an attribute value; the file relies on it.
    const std::string text = ReadSkinMember("Lang/English/MainFrame.lng");
    // Searches the raw file rather than the parsed value, so the bracket must stand unescaped in
    // the file itself.
    EXPECT_NE(text.find("text=\"<User License Agreement>\""), std::string::npos);
}

TEST(SkinLanguages, StringTablesGiveTheFolderBrowserTitle)
{
    const std::pair<const char*, const char*> tables[] = {
        {"Lang/English/StringTable.lng", "Select the folder directory from below:"},
        {"Lang/ChineseSimplified/StringTable.lng", "从下面选文件夹目录:"},
    };
    for (const auto& [member, title] : tables) {
        SCOPED_TRACE(member);
        pugi::xml_document document;
        ASSERT_TRUE(LoadSkinXml(member, document));
        pugi::xml_node root = document.document_element();
        EXPECT_STREQ(root.name(), "Language");
        // Exactly one String element, counted over all children with that name.
        ASSERT_EQ(std::distance(root.children("String").begin(), root.children("String").end()), 1);
        pugi::xml_node entry = root.child("String");
        EXPECT_EQ(entry.attribute("id").as_int(), 1);
        // text1 holds the title; text2 and text3 must hold their fixed values in both languages.
        EXPECT_STREQ(entry.attribute("text1").value(), title);
        EXPECT_STREQ(entry.attribute("text2").value(), "0002");
        EXPECT_STREQ(entry.attribute("text3").value(), "0003");
    }
}

}  // namespace
