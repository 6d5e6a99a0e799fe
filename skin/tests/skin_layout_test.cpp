// The two window layouts: window settings, fonts, pages, the controls the installer looks up,
// the entries kept as shipped, and how image descriptions cut the images into frames.

#include "SkinPackage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

using Controls = std::map<std::string, pugi::xml_node>;

// Tags listed here are resources, not controls, so CollectControls neither records them nor walks
// into them; every other element tag counts as a control.
bool IsResourceElement(const char* tag)
{
    for (const char* resource : {"Font", "Style", "Image", "Default", "Import", "Script"}) {
        if (std::strcmp(tag, resource) == 0)
            return true;
    }
    return false;
}

// Walks depth first and maps each named element to its node, skipping text, comments and resource
// elements. emplace leaves an existing key alone, so when two controls share a name the first in
// document order is kept.
void CollectControls(pugi::xml_node parent, Controls& controls)
{
    for (pugi::xml_node node : parent.children()) {
        if (node.type() != pugi::node_element || IsResourceElement(node.name()))
            continue;
        if (pugi::xml_attribute name = node.attribute("name"))
            controls.emplace(name.value(), node);
        CollectControls(node, controls);
    }
}

class SkinLayoutTest : public ::testing::Test {
protected:
    // Runs once before the suite: loads both layouts, then indexes the controls under each Window
    // element. An ASSERT failure returns from this function, so any file after a failed one stays
    // unloaded.
    static void SetUpTestSuite()
    {
        for (const char* file : {"MainFrame.xml", "MsgWnd.xml"}) {
            ASSERT_TRUE(LoadSkinXml(file, Document(file)));
            CollectControls(Document(file).child("Window"), ControlsOf(file));
        }
    }
    // Function-local static maps keep each parsed document for the whole suite. operator[] builds
    // the xml_document in place, which pugixml needs because documents cannot be copied. The nodes
    // ControlsOf stores point into these documents.
    static pugi::xml_document& Document(const std::string& file)
    {
        static std::map<std::string, pugi::xml_document> documents;
        return documents[file];
    }
    static Controls& ControlsOf(const std::string& file)
    {
        static std::map<std::string, Controls> controls;
        return controls[file];
    }
    // An unknown name yields a null node, which converts to false. Tests can expect absence with
    // it, and .attribute() on it gives a null attribute.
    static pugi::xml_node Control(const std::string& file, const std::string& name)
    {
        auto found = ControlsOf(file).find(name);
        return found == ControlsOf(file).end() ? pugi::xml_node() : found->second;
    }
};

TEST_F(SkinLayoutTest, WindowsCarryTheirSizeCaptionAndShadow)
{
    struct Case {
        const char* file;
        const char* attribute;
        const char* value;
    };
    const Case cases[] = {
        {"MainFrame.xml", "size", "650,416"},      {"MainFrame.xml", "caption", "0,0,0,416"},
        {"MainFrame.xml", "showshadow", "true"},   {"MainFrame.xml", "shadowsize", "5"},
        {"MainFrame.xml", "shadowcorner", "5,5,5,5"}, {"MainFrame.xml", "shadowcolor", "0xcccccc"},
        {"MainFrame.xml", "shadowsharpness", "150"}, {"MainFrame.xml", "shadowdarkness", "122"},
        {"MsgWnd.xml", "size", "400,195"},         {"MsgWnd.xml", "caption", "0,0,0,40"},
        {"MsgWnd.xml", "showshadow", "true"},      {"MsgWnd.xml", "shadowsize", "5"},
        {"MsgWnd.xml", "shadowcorner", "5,5,5,5"}, {"MsgWnd.xml", "shadowcolor", "0xcccccc"},
        {"MsgWnd.xml", "shadowsharpness", "150"},  {"MsgWnd.xml", "shadowdarkness", "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.attribute);
        // document_element is the file's first element; the name check makes sure the attributes
        // come from a Window root.
        pugi::xml_node window = Document(c.file).document_element();
        EXPECT_STREQ(window.name(), "Window");
        EXPECT_STREQ(window.attribute(c.attribute).value(), c.value);
    }
}

TEST_F(SkinLayoutTest, FontsAreDeclaredWithTheirSizesAndFlags)
{
    struct Case {
        const char* file;
        int id;
        int size;
        bool underline;
        bool isDefault;
    };
    const Case cases[] = {
        {"MainFrame.xml", 0, 14, false, true}, {"MainFrame.xml", 1, 23, false, false},
        {"MainFrame.xml", 2, 26, false, false}, {"MainFrame.xml", 3, 16, true, false},
        {"MainFrame.xml", 4, 12, false, false}, {"MainFrame.xml", 5, 28, false, false},
        {"MainFrame.xml", 6, 13, false, false}, {"MainFrame.xml", 7, 15, false, false},
        {"MainFrame.xml", 8, 12, true, false},  {"MsgWnd.xml", 0, 16, false, true},
        {"MsgWnd.xml", 1, 14, false, false},
    };
    // Counts only direct Font children of the root. The nine and two must agree with the rows in
    // cases, so a new font needs both a count and a row.
    std::map<std::string, int> fontCount;
    for (pugi::xml_node font : Document("MainFrame.xml").document_element().children("Font"))
        fontCount["MainFrame.xml"] += font ? 1 : 0;
    for (pugi::xml_node font : Document("MsgWnd.xml").document_element().children("Font"))
        fontCount["MsgWnd.xml"] += font ? 1 : 0;
    EXPECT_EQ(fontCount["MainFrame.xml"], 9);
    EXPECT_EQ(fontCount["MsgWnd.xml"], 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " font " + std::to_string(c.id));
        // Looks the font up by its id as text, so id 3 becomes "3". If two fonts share an id, the
        // first is checked.
        pugi::xml_node font =
            Document(c.file).document_element().find_child_by_attribute("Font", "id", std::to_string(c.id).c_str());
        ASSERT_TRUE(font);
        EXPECT_STREQ(font.attribute("name").value(), "微软雅黑");
        EXPECT_EQ(font.attribute("size").as_int(), c.size);
        // as_bool yields false for a missing attribute, so a font written without underline or
        // default passes a false row.
        EXPECT_EQ(font.attribute("underline").as_bool(), c.underline);
        EXPECT_EQ(font.attribute("default").as_bool(), c.isDefault);
    }
}

// Reads only the first Style element. The unticked cell is the top 14x14 of common_choose.png and
// the ticked one runs from y=56 to 70. Both are drawn into the same 14x14 box, and opt_User must
// name the style.
TEST_F(SkinLayoutTest, CheckBoxStyleIsSharedAndCutsTheUntickedAndTickedRows)
{
    pugi::xml_node style = Document("MainFrame.xml").document_element().child("Style");
    EXPECT_STREQ(style.attribute("name").value(), "option_outfile_ext_style");
    EXPECT_STREQ(style.attribute("shared").value(), "true");
    EXPECT_STREQ(style.attribute("value").value(),
                 "normalimage=\"file='common_choose.png' source='0,0,14,14' dest='0,0,14,14'\" "
                 "selectedimage=\"file='common_choose.png' source='0,56,14,70' dest='0,0,14,14'\"");
    EXPECT_STREQ(Control("MainFrame.xml", "opt_User").attribute("style").value(), "option_outfile_ext_style");
}

// Each listed name must resolve in its own file, MessageTitle and MessageText must resolve in
// neither, and three controls must have the stated element types.
TEST_F(SkinLayoutTest, ControlsTheInstallerLooksUpExistAndTheMessageLabelsDoNot)
{
    const char* mainFrame[] = {"page_home",      "page_install", "page_finished",   "page_fail",  "btn_Close",
                               "btn_Install",    "opt_User",     "btn_User",        "btn_Alter",  "edit_Installdir",
                               "pro_Percent",    "lb_Percent",   "btn_Offline",     "btn_OfflinePatch",
                               "btn_Reinstall",  "btn_Run"};
    const char* msgWnd[] = {"btn_Close", "btn_confirm", "btn_cancel", "lb_Title", "lb_Text"};
    for (const char* name : mainFrame)
        EXPECT_TRUE(Control("MainFrame.xml", name)) << name;
    for (const char* name : msgWnd)
        EXPECT_TRUE(Control("MsgWnd.xml", name)) << name;
    for (const char* file : {"MainFrame.xml", "MsgWnd.xml"}) {
        EXPECT_FALSE(Control(file, "MessageTitle")) << file;
        EXPECT_FALSE(Control(file, "MessageText")) << file;
    }
    EXPECT_STREQ(Control("MainFrame.xml", "pro_Percent").name(), "Progress");
    EXPECT_STREQ(Control("MainFrame.xml", "edit_Installdir").name(), "RichEdit");
    EXPECT_STREQ(Control("MainFrame.xml", "opt_User").name(), "Option");
}

// Pages must be direct VerticalLayout children of the root layout in this order, since the loop
// steps with next_sibling. Example: page_home's rows add to 392, leaving 24 of the window's 416
// for its last row.
TEST_F(SkinLayoutTest, PagesStackTheirRowsToTheWindowHeight)
{
    // Row heights from the top; 0 is a row without height that takes the remaining space.
    const std::pair<const char*, std::vector<int>> pages[] = {
        {"page_home", {20, 14, 106, 37, 34, 40, 51, 14, 44, 32, 0}},
        {"page_install", {20, 26, 54, 21, 36, 21, 36, 21, 108, 18, 12, 10, 10, 20, 0}},
        {"page_finished", {20, 26, 144, 40, 20, 110, 40, 0}},
        {"page_fail", {140, 26, 34, 40, 95, 32, 10, 32, 0}},
    };
    pugi::xml_node root = Document("MainFrame.xml").document_element().child("VerticalLayout");
    EXPECT_STREQ(root.attribute("childalign").value(), "center");
    pugi::xml_node page = root.child("VerticalLayout");
    for (const auto& [name, rows] : pages) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(page);
        EXPECT_STREQ(page.attribute("name").value(), name);
        // Only page_home must carry visible="true"; every other page must say "false".
        EXPECT_STREQ(page.attribute("visible").value(), std::strcmp(name, "page_home") == 0 ? "true" : "false");
        EXPECT_STREQ(page.attribute("childalign").value(), "center");
        EXPECT_STREQ(page.attribute("inset").value(), "0,0,0,0");
        std::vector<int> heights;
        int total = 0;
        for (pugi::xml_node row : page.children()) {
            if (row.type() != pugi::node_element)
                continue;
            EXPECT_STREQ(row.name(), "HorizontalLayout");
            heights.push_back(row.attribute("height").as_int());
            total += heights.back();
        }
        EXPECT_EQ(heights, rows);
        // 416 is the height in MainFrame's size attribute. A missing height reads as 0 through
        // as_int and adds nothing to the total.
        EXPECT_LE(total, 416);
        page = page.next_sibling("VerticalLayout");
    }
    // After the fourth page the sibling walk must run out; a fifth VerticalLayout fails here.
    EXPECT_FALSE(page) << "only four pages";
}

// Names and values are compared exactly as they stand in the file, including the spellings corser
// and vaule, so they must stay as shown.
TEST_F(SkinLayoutTest, KeepsTheUnusualEntriesAsShipped)
{
    struct Case {
        const char* control;
        const char* attribute;
        const char* value;
    };
    const Case cases[] = {
        {"btn_Install", "corser", "hand"},
        {"btn_Run", "corser", "hand"},
        {"btn_Reinstall", "corser", "hand"},
        {"pro_Percent", "vaule", "33"},
        {"btn_User", "bindtablayoutname", "maintab"},
        {"btn_Offline", "bindtablayoutname", "maintab"},
        {"btn_OfflinePatch", "bindtablayoutname", "maintab"},
        {"btn_User", "hottextcolor", "0x5078DEF"},
        {"page_home", "bkimage", "file='page_home.png' source='0,0,650,416' corner='5,5,5,5'"},
        {"page_install", "bkimage", "file='page_install.png' source='0,0,650,416' corner='5,5,5,5 "},
        {"page_finished", "bkimage", "file='page_finished.png' source='0,0,650,416' corner='5,5,5,5 "},
        {"page_fail", "bkimage", "file='page_home.png' source='0,0,650,416' corner='5,5,5,5 "},
        {"lb_Percent", "text", "0%"},
        {"lb_Tip1", "text", ""},
        {"edit_Installdir", "text", "C:\\Program Files (x86)\\Brixel\\Velmora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.attribute);
        pugi::xml_attribute attribute = Control("MainFrame.xml", c.control).attribute(c.attribute);
        // ASSERT ends the test on a missing control or attribute, so lb_Tip1's empty expected text
        // still requires the attribute to exist.
        ASSERT_TRUE(attribute);
        EXPECT_STREQ(attribute.value(), c.value);
    }
    // The counterpart checks: these buttons carry no cursor attribute, the progress bar no value
    // attribute, and no control in either file is named maintab, the name the three buttons bind
    // to.
    for (const char* button : {"btn_Install", "btn_Run", "btn_Reinstall"})
        EXPECT_FALSE(Control("MainFrame.xml", button).attribute("cursor")) << button;
    EXPECT_FALSE(Control("MainFrame.xml", "pro_Percent").attribute("value"));
    for (const char* file : {"MainFrame.xml", "MsgWnd.xml"})
        EXPECT_FALSE(Control(file, "maintab")) << file;
}

TEST_F(SkinLayoutTest, FourthTipAndAlternativeTipBlockLiveOnlyInComments)
{
    EXPECT_FALSE(Control("MainFrame.xml", "lb_Tip4"));
    pugi::xml_document withComments;
    // Default parsing drops comments, so the shared documents never hold them; this file is parsed
    // again with parse_comments into a local document.
    ASSERT_TRUE(LoadSkinXml("MainFrame.xml", withComments, pugi::parse_default | pugi::parse_comments));
    std::string comments;
    int commentCount = 0;
    pugi::xml_node page =
        withComments.document_element().child("VerticalLayout").find_child_by_attribute("name", "page_install");
    // Only direct comment children of page_install are gathered. Their texts are joined, so
    // lb_Tip4 and resourceid 10 may sit in any of them.
    for (pugi::xml_node node : page.children()) {
        if (node.type() == pugi::node_comment) {
            comments += node.value();
            ++commentCount;
        }
    }
    EXPECT_NE(comments.find("name=\"lb_Tip4\""), std::string::npos);
    EXPECT_NE(comments.find("resourceid=\"10\""), std::string::npos);
    // At least two comment nodes, because the tip row and the alternative block are expected in
    // separate comments.
    EXPECT_GE(commentCount, 2) << "the fourth tip row and the alternative block";
}

// One image description: the file it names and the source rectangle it cuts, when it has one.
struct Description {
    std::string file;
    std::vector<int> source;
    // corner stays empty when the description has no corner key; source stays empty unless all
    // four numbers parse.
    std::string corner;
};

// The quoted value of key='value' in an image description, empty when the key is absent.
std::string DescriptionValue(const std::string& text, const std::string& key, size_t from = 0)
{
    const size_t start = text.find(key + "='", from);
    if (start == std::string::npos)
        return "";
    // Skips the key, the '=' and the opening quote. Example: key file in "file='a.png' source=…"
    // gives start 0, value 6, close 11, result "a.png". A missing closing quote also gives empty.
    const size_t value = start + key.size() + 2;
    const size_t close = text.find('\'', value);
    return close == std::string::npos ? "" : text.substr(value, close - value);
}

Description ParseDescription(const std::string& text)
{
    Description d;
    d.file = DescriptionValue(text, "file");
    d.corner = DescriptionValue(text, "corner");
    int l, t, r, b;
    if (std::sscanf(DescriptionValue(text, "source").c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) == 4)
        d.source = {l, t, r, b};
    return d;
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& png)
{
    // Width and height are big-endian 32-bit values at bytes 16 and 20 of a PNG. Data shorter than
    // 24 bytes, including an empty read, gives 0 by 0.
    if (png.size() < 24)
        return {0, 0};
    // Each byte passes through uint8_t first, so a negative char does not sign-extend into the
    // upper bits.
    auto u32 = [&](size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    return {static_cast<int>(u32(16)), static_cast<int>(u32(20))};
}

// Frames stack top to bottom, each h high. For btn_startrun.png (160x40), hotimage is frame 1 and
// must cut 0,40,160,80. The PNG must then be 160 wide and at least 80 tall.
TEST_F(SkinLayoutTest, ButtonStateImagesCutTheMatchingFrameOfTheirStrip)
{
    // Frame index of each state attribute in a vertical strip.
    const std::map<std::string, int> stateFrame = {
        {"normalimage", 0}, {"hotimage", 1}, {"pushedimage", 2}, {"disabledimage", 3}};
    const std::map<std::string, std::pair<int, int>> frameSize = {
        {"btn_close.png", {14, 14}},  {"btn_dlgclose.png", {14, 14}}, {"btn_startrun.png", {160, 40}},
        {"btn_alter.png", {74, 32}},  {"btn_dlgyes.png", {96, 32}},   {"btn_dlgno.png", {96, 32}},
    };
    int checked = 0;
    for (const char* file : {"MainFrame.xml", "MsgWnd.xml"}) {
        for (const auto& [name, node] : ControlsOf(file)) {
            for (const auto& [attribute, frame] : stateFrame) {
                pugi::xml_attribute value = node.attribute(attribute.c_str());
                // A state attribute whose whole value is the style's name is not an image
                // description and is passed over.
                if (!value || std::strcmp(value.value(), "option_outfile_ext_style") == 0)
                    continue;
                SCOPED_TRACE(name + " " + attribute);
                const Description d = ParseDescription(value.value());
                auto size = frameSize.find(d.file);
                // Each image a state attribute names must be listed in frameSize; an unlisted file
                // ends the test.
                ASSERT_NE(size, frameSize.end()) << d.file;
                const auto [w, h] = size->second;
                EXPECT_EQ(d.source, (std::vector<int>{0, frame * h, w, (frame + 1) * h}));
                const auto [imageW, imageH] = PngSize(ReadSkinMember(d.file));
                EXPECT_EQ(imageW, w);
                EXPECT_GE(imageH, (frame + 1) * h);
                // The four-state buttons stretch through a nine-grid; the close glyphs draw 1:1.
                EXPECT_EQ(d.corner, w > 14 ? "5,5,5,5" : "");
                ++checked;
            }
        }
    }
    // 28 checks in all, read as four states on six controls plus two states on two; adding or
    // removing any state attribute changes the count.
    EXPECT_EQ(checked, 4 * 6 + 2 * 2);
}

// Searches the raw XML text rather than parsed nodes, so comments and style values count too. The
// set must equal the list exactly, so an image gaining or losing its last reference fails.
TEST_F(SkinLayoutTest, ReferencedImagesExistAndThreeFilesStayUnreferenced)
{
    std::set<std::string> referenced;
    for (const char* file : {"MainFrame.xml", "MsgWnd.xml"}) {
        const std::string text = ReadSkinMember(file);
        // at + 1 moves past the current match, and DescriptionValue reads the value of the
        // occurrence found at at.
        for (size_t at = text.find("file='"); at != std::string::npos; at = text.find("file='", at + 1))
            referenced.insert(DescriptionValue(text, "file", at));
    }
    const std::set<std::string> expected = {
        "btn_alter.png",   "btn_close.png",     "btn_dlgclose.png",  "btn_dlgno.png",    "btn_dlgyes.png",
        "btn_startrun.png", "common_choose.png", "page_finished.png", "page_home.png",   "page_install.png",
        "png_question.png", "pro_bk.png",        "pro_loading.png"};
    EXPECT_EQ(referenced, expected);
    for (const std::string& image : referenced)
        EXPECT_NE(PngSize(ReadSkinMember(image)).first, 0) << image;
}

// Each .lng file sits under Lang/<language>/ with the layout's base name. Each control with a
// resourceid needs a Text element with that id under the Language root, in both languages.
TEST_F(SkinLayoutTest, EveryResourceIdHasATextInBothLanguages)
{
    for (const char* file : {"MainFrame", "MsgWnd"}) {
        for (const char* language : {"English", "ChineseSimplified"}) {
            SCOPED_TRACE(std::string(file) + " " + language);
            pugi::xml_document package;
            ASSERT_TRUE(LoadSkinXml(std::string("Lang/") + language + "/" + file + ".lng", package));
            for (const auto& [name, node] : ControlsOf(std::string(file) + ".xml")) {
                if (pugi::xml_attribute id = node.attribute("resourceid")) {
                    EXPECT_TRUE(package.child("Language").find_child_by_attribute("Text", "id", id.value()))
                        << name << " id " << id.value();
                }
            }
        }
    }
}

}  // namespace
