/*
 * Tests CXmlDocumentUI and its node and attribute handles: loading from files, byte buffers and
 * wide strings, the error text with its line and column, attribute conversions, and editing
 * followed by saving. Each test gets a fresh TestFolder set as the paint manager's resource path,
 * so the relative names given to load_file resolve inside that folder. Several checks rely on the
 * error state surviving a later successful load, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/XmlDocumentUI.h"
#include "TestFolder.h"

using namespace SkinUI;

namespace {

// Resets the paint manager around each test so a resource path set by one test is not seen by the
// next.
class XmlDocumentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Term runs before the path is set so state from an earlier test is dropped first; TearDown
    // clears the path so later suites do not resolve names into this fixture's folder.
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourcePath(m_folder.Windows());
  }
  void TearDown() override
  {
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourcePath(L"");
  }

  // A document of exactly `size` bytes: an element padded with a comment.
  static std::string MarkupOfSize(size_t size)
  {
    std::string head = "<Window><!--";
    std::string tail = "--></Window>";
    // Head and tail are 12 bytes each, so MarkupOfSize(4194304) pads with 4194280 'x' characters;
    // size must be at least 24 or the subtraction wraps.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  }

  TestFolder m_folder;
};

}  // namespace

TEST_F(XmlDocumentTest, LoadsFilesUpToFourMebibytes)
{
  // 4194304 bytes is the four mebibytes the test name allows; one byte more must be refused as
  // "File too large" before any parsing.
  m_folder.Write("exact.xml", MarkupOfSize(4194304));
  m_folder.Write("over.xml", MarkupOfSize(4194305));
  m_folder.Write("empty.xml", "");
  CXmlDocumentUI doc;
  EXPECT_TRUE(doc.load_file(L"exact.xml"));
  EXPECT_STREQ(doc.first_child().name(), L"Window");
  EXPECT_FALSE(doc.load_file(L"over.xml"));
  EXPECT_EQ(doc.GetError(), L"File too large");
  EXPECT_TRUE(doc.empty());  // a failed load leaves the document empty
  EXPECT_FALSE(doc.load_file(L"empty.xml"));
  EXPECT_EQ(doc.GetError(), L"File is empty");
  EXPECT_FALSE(doc.load_file(L"missing.xml"));
  EXPECT_EQ(doc.GetError(), L"Error opening file");
  EXPECT_TRUE(doc.load_string(L"<a/>"));
  EXPECT_EQ(doc.GetError(), L"Error opening file");  // a success keeps the last error
}

TEST_F(XmlDocumentTest, DetectsEncodingsAndReportsParserErrors)
{
  CXmlDocumentUI doc;
  // UTF-8 bytes without a byte order mark; the attribute checks show they decode to the same two
  // wide characters with and without the mark.
  const std::string utf8 = "<Label text=\"\xE5\xAE\x89\xE8\xA3\x85\"/>";
  const std::string withBom = "\xEF\xBB\xBF" + utf8;
  // The length 10 is given explicitly because the literal holds zero bytes that a C-string
  // constructor would stop at; FF FE marks UTF-16 little-endian.
  const std::string utf16le("\xFF\xFE<\0a\0/\0>\0", 10);
  EXPECT_TRUE(doc.load_buffer(utf8.data(), utf8.size()));
  EXPECT_STREQ(doc.first_child().attribute(L"text").value(), L"\x5B89\x88C5");
  EXPECT_TRUE(doc.load_buffer(withBom.data(), withBom.size()));
  EXPECT_STREQ(doc.first_child().attribute(L"text").value(), L"\x5B89\x88C5");
  EXPECT_TRUE(doc.load_buffer(utf16le.data(), utf16le.size()));
  EXPECT_STREQ(doc.first_child().name(), L"a");

  EXPECT_FALSE(doc.load_string(L"<Window><Label</Window>"));
  EXPECT_EQ(doc.GetError(), L"Error parsing start element tag");
  // Whitespace alone has no syntax error but no element either, so it yields a different message
  // from a malformed tag.
  EXPECT_FALSE(doc.load_string(L"   "));
  EXPECT_EQ(doc.GetError(), L"No document element found");
}

// The place of a parse error is counted in lines and characters of the text as written, whatever
// the form it was given in; failures that are not parse errors have no place.
TEST_F(XmlDocumentTest, ParseErrorsNameTheirLineAndColumn)
{
  struct Case {
    std::string bytes;      // given to load_buffer when not empty
    const wchar_t* text;    // given to load_string otherwise
    int line;
    int column;
  };
  const std::string chinese = "\xE5\xAE\x89\xE8\xA3\x85";  // two characters, six bytes
  const Case cases[] = {
      {"<Window>\n  <Label text=\"a\"\n  <Button/>\n</Window>", nullptr, 3, 3},
      {"\xEF\xBB\xBF<Window>\n<Label text=\"" + chinese + "\"></Button>", nullptr, 2, 20},
      {"<a>" + chinese + "<", nullptr, 1, 6},
      {"", L"<Window>\n\n<Label text=\"\x5B89\x88C5\"></Button>", 3, 20},
      {"", L"<Window><Label</Window>", 1, 16},
  };
  for (const Case& c : cases) {
    CXmlDocumentUI doc;
    // An empty bytes field picks load_string; the text pointer decides, not the bytes.
    const bool loaded = c.text != nullptr ? doc.load_string(c.text) : doc.load_buffer(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(loaded);
    EXPECT_EQ(doc.GetErrorLine(), c.line) << doc.GetError().GetData();
    EXPECT_EQ(doc.GetErrorColumn(), c.column) << doc.GetError().GetData();
  }

  CXmlDocumentUI doc;
  ASSERT_FALSE(doc.load_string(L"<a>\n<b>"));
  EXPECT_EQ(doc.GetErrorLine(), 2);
  EXPECT_TRUE(doc.load_string(L"<a/>"));  // a success keeps the last error and its place
  EXPECT_EQ(doc.GetErrorLine(), 2);
  EXPECT_FALSE(doc.load_file(L"no-such-file.xml"));
  EXPECT_EQ(doc.GetError(), L"Error opening file");
  EXPECT_EQ(doc.GetErrorLine(), 0);
  EXPECT_EQ(doc.GetErrorColumn(), 0);
}

TEST_F(XmlDocumentTest, AttributeConversions)
{
  CXmlDocumentUI doc;
  ASSERT_TRUE(doc.load_string(L"<c bk=\"  #FFB9B9B9\" fg=\"0x444444\" plain=\"ff00ff\" bad=\"#zz\" "
                              L"pos=\"5,5,5,5\" size=\"650,416\" pt=\"3\" n=\"0x10\" big=\"99999999999\" "
                              L"yes=\"Yes\" style=\"s\"/>"));
  CXmlNodeUI c = doc.first_child();
  struct {
    const wchar_t* name;
    DWORD colour;
  } colours[] = {{L"bk", 0xFFB9B9B9}, {L"fg", 0x00444444}, {L"plain", 0x00FF00FF}, {L"bad", 0}, {L"absent", 0}};
  for (const auto& colour : colours)
    EXPECT_EQ(c.attribute(colour.name).as_uicolor(), colour.colour) << colour.name;

  CUIRect rc = c.attribute(L"pos").as_rect(0, 0, 0, 0);
  EXPECT_TRUE(rc.left == 5 && rc.top == 5 && rc.right == 5 && rc.bottom == 5);
  EXPECT_TRUE(c.attribute(L"absent").as_rect(0, 0, 0, 0).IsNull());
  EXPECT_EQ(c.attribute(L"absent").as_rect(1, 2, 3, 4).right, 3);
  EXPECT_EQ(c.attribute(L"size").as_size().cy, 416);
  EXPECT_EQ(c.attribute(L"pt").as_point(9, 9).y, 0);  // a missing number reads as 0, not the default
  // The 0x prefix is read as hexadecimal, so "0x10" gives 16.
  EXPECT_EQ(c.attribute(L"n").as_int(), 16);
  // 99999999999 does not fit an int and reads as INT_MAX rather than wrapping.
  EXPECT_EQ(c.attribute(L"big").as_int(), 2147483647);
  EXPECT_EQ(c.attribute(L"absent").as_int(-7), -7);
  EXPECT_TRUE(c.attribute(L"yes").as_bool());
  EXPECT_STREQ(c.attribute(L"absent").as_string(L"def"), L"def");
  EXPECT_TRUE(c.attribute(L"style"));
  EXPECT_FALSE(c.attribute(L"Style"));  // attribute names are case-sensitive

  // Empty handles read as empty and refuse edits.
  CXmlAttributeUI none;
  EXPECT_STREQ(none.value(), L"");
  EXPECT_FALSE(none.set_value(L"x"));
  // child on a default node returns another empty node, whose name reads as an empty string.
  EXPECT_STREQ(CXmlNodeUI().child(L"a").name(), L"");
}

TEST_F(XmlDocumentTest, EditingAndSavingRoundTrip)
{
  CXmlDocumentUI doc;
  ASSERT_TRUE(doc.load_string(L"<Window><Label/></Window>"));
  CXmlNodeUI window = doc.first_child();
  CXmlNodeUI label = window.child(L"Label");
  EXPECT_TRUE(label.append_attribute(L"text").set_value(L"\x5B89\x88C5"));
  EXPECT_TRUE(label.attribute_auto(L"bkcolor").set_uicolor(0xFF5078DE));
  EXPECT_TRUE(label.attribute_auto(L"pos").set_value(RECT{1, 2, 3, 4}));
  CXmlNodeUI button = window.append_child(L"Button");
  EXPECT_TRUE(button.append_attribute(L"width").set_value(90));
  // child_auto finds the Button already appended instead of adding a second one; == compares the
  // handles.
  EXPECT_TRUE(window.child_auto(L"Button") == button);
  // The copy (width 90) goes first; once Label is removed the window holds the copy then the
  // original, which is why the saved file reads 90 first and 91 last after the edit below.
  EXPECT_TRUE(window.prepend_copy(button));
  EXPECT_TRUE(window.remove_child(L"Label"));

  // The same pointer may be reused by an edit: the text read afterwards is the new one.
  CXmlAttributeUI width = button.attribute(L"width");
  EXPECT_STREQ(width.value(), L"90");
  width.set_value(91);
  EXPECT_STREQ(width.value(), L"91");

  m_folder.Write("placeholder", "");
  CUIString path = m_folder.Windows() + L"saved.xml";
  ASSERT_TRUE(doc.save_file(path));
  CXmlDocumentUI again;
  ASSERT_TRUE(again.load_file(L"saved.xml"));
  // The declaration comes first, so the saved root is fetched with child(L"Window") rather than
  // first_child.
  EXPECT_EQ(again.first_child().type(), node_declaration_ui);  // saving writes a declaration
  CXmlNodeUI saved = again.child(L"Window");
  EXPECT_EQ(saved.first_child().attribute(L"width").as_int(), 90);
  EXPECT_EQ(saved.last_child().attribute(L"width").as_int(), 91);
  // A folder that does not exist makes save_file return false.
  EXPECT_FALSE(doc.save_file(L"Z:\\no\\such\\folder\\x.xml"));
}
