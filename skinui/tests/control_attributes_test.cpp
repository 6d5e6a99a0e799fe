// The value grammars of control attributes, style names as values, attribute lists and custom
// attributes.
#include <gtest/gtest.h>

#include "skinui/control/ControlAttributes.h"
#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

struct ColorCase {
  const wchar_t* name;
  const wchar_t* value;
  DWORD expected;
};

DWORD ColorAfter(const ColorCase& c)
{
  CControlUI control;
  control.SetAttribute(c.name, c.value);
  const CUIString name(c.name);
  if (name == L"bkcolor" || name == L"bkcolor1") return control.GetBkColor();
  if (name == L"bkcolor2") return control.GetBkColor2();
  if (name == L"forecolor") return control.GetForeColor();
  return control.GetBorderColor();
}

}  // namespace

TEST(ControlAttributeGrammar, Colors)
{
  const ColorCase cases[] = {
      {L"bkcolor", L"#FF00FF00", 0xFF00FF00},
      {L"bkcolor", L" #FF00FF00", 0xFF00FF00},      // blanks before "#" are skipped for fills
      {L"bkcolor", L"0x444444", 0x00444444},        // six digits: alpha 0
      {L"bkcolor", L"#123456789", 0xFFFFFFFF},      // past 32 bits saturates
      {L"bkcolor", L"#FFG0", 0x000000FF},           // stops at the first non-hex character
      {L"bkcolor2", L"#80FFFFFF", 0x80FFFFFF},
      {L"forecolor", L"  #FF112233", 0xFF112233},
      {L"bordercolor", L"#FFD1D1D1", 0xFFD1D1D1},
      {L"bordercolor", L" #FFD1D1D1", 0x00000000},  // other colours take no blank before "#"
      {L"bordercolor", L"0xFFD1D1D1", 0xFFD1D1D1},
      {L"bordercolor", L"", 0x00000000},
  };
  for (const ColorCase& c : cases) EXPECT_EQ(ColorAfter(c), c.expected) << c.name << "=\"" << ToUtf8(c.value) << '"';
}

TEST(ControlAttributeGrammar, BooleansIntegersRectanglesAndPairs)
{
  EXPECT_TRUE(AttributeValue::ToBool(L"TRUE"));
  EXPECT_TRUE(AttributeValue::ToBool(L"true"));
  EXPECT_FALSE(AttributeValue::ToBool(L"1"));
  EXPECT_FALSE(AttributeValue::ToBool(L"yes"));
  EXPECT_FALSE(AttributeValue::ToBool(L" true"));

  EXPECT_EQ(AttributeValue::ToInt(L"  -12px"), -12);
  EXPECT_EQ(AttributeValue::ToInt(L"abc"), 0);
  EXPECT_EQ(AttributeValue::ToInt(L"2147483648"), 2147483647);
  EXPECT_EQ(AttributeValue::ToInt(L"-3000000000"), -2147483647 - 1);

  struct RectCase {
    const wchar_t* text;
    RECT expected;
  } rects[] = {
      {L"1,2,3,4", {1, 2, 3, 4}},
      {L"1;2 3|4", {1, 2, 3, 4}},  // any single separator
      {L"10,20", {10, 20, 0, 0}},  // missing numbers read as 0
      {L"", {0, 0, 0, 0}},
      {L"-3000000000,0,0,0", {-2147483647 - 1, 0, 0, 0}},
  };
  for (const auto& c : rects) {
    RECT rc = AttributeValue::ToRect(c.text);
    EXPECT_EQ(rc.left, c.expected.left) << ToUtf8(c.text);
    EXPECT_EQ(rc.top, c.expected.top);
    EXPECT_EQ(rc.right, c.expected.right);
    EXPECT_EQ(rc.bottom, c.expected.bottom);
  }
  SIZE size = AttributeValue::ToSize(L"7,9");
  EXPECT_EQ(size.cx, 7);
  EXPECT_EQ(size.cy, 9);
}

TEST(ControlAttributes, PositionSizesAndBorders)
{
  CControlUI control;
  control.SetAttribute(L"pos", L"0,0,160,0");
  EXPECT_EQ(control.GetFixedXY().cx, 0);
  EXPECT_EQ(control.GetFixedWidth(), 160);
  EXPECT_EQ(control.GetFixedHeight(), 0);

  control.SetAttribute(L"pos", L"-1,5,20,3");  // negative left: x from right; negative height ignored
  EXPECT_EQ(control.GetFixedXY().cx, 20);
  EXPECT_EQ(control.GetFixedXY().cy, 5);
  EXPECT_EQ(control.GetFixedWidth(), 21);
  EXPECT_EQ(control.GetFixedHeight(), 0);

  control.SetAttribute(L"bordersize", L"1");
  EXPECT_EQ(control.GetBorderSize(), 1);
  control.SetAttribute(L"bordersize", L"0,0,0,2");
  EXPECT_EQ(control.GetBorderSize(), 1);  // the four-number form keeps the uniform size
  EXPECT_EQ(control.GetBottomBorderSize(), 2);
  control.SetAttribute(L"bordersize", L"3");
  EXPECT_EQ(control.GetBottomBorderSize(), 0);

  control.SetAttribute(L"WIDTH", L"-5");  // negative widths are ignored, names ignore case
  EXPECT_EQ(control.GetFixedWidth(), 21);
  control.SetAttribute(L"widthpercent", L"101");
  EXPECT_EQ(control.GetFixedWidthPercent(), 0);
  control.SetAttribute(L"widthpercent", L"50");
  EXPECT_EQ(control.GetFixedWidthPercent(), 50);
}

TEST(ControlAttributes, WordsAndUnknownNames)
{
  CControlUI control;
  control.SetAttribute(L"cursor", L"hand");
  EXPECT_EQ(control.GetCursor(), 32649);
  control.SetAttribute(L"cursor", L"pointer");  // unknown words leave it
  EXPECT_EQ(control.GetCursor(), 32649);
  control.SetAttribute(L"corser", L"hand");
  control.SetAttribute(L"vaule", L"33");
  EXPECT_STREQ(control.GetCustomAttribute(L"corser"), L"hand");
  EXPECT_STREQ(control.GetCustomAttribute(L"vaule"), L"33");

  control.SetAttribute(L"animation", L"scalesize");
  EXPECT_EQ(control.GetAnimation(), UIANIM_SCALE_SIZE);
  control.SetAttribute(L"animation", L"spin");
  EXPECT_EQ(control.GetAnimation(), UIANIM_SCALE_SIZE);

  control.SetAttribute(L"floatalign", L"right,vcenter");
  EXPECT_EQ(control.GetFloatAlign(), static_cast<UINT>(DT_RIGHT | DT_VCENTER));
  control.SetAttribute(L"floatalign", L"center bottom");
  EXPECT_EQ(control.GetFloatAlign(), static_cast<UINT>(DT_CENTER | DT_BOTTOM));
  control.SetAttribute(L"float", L"0.5,0,1,0.25");
  EXPECT_TRUE(control.IsFloat());
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().left, 0.5);
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().bottom, 0.25);

  control.SetAttribute(L"shortcut", L"");  // an empty value gives no shortcut and reads nothing past it
  EXPECT_EQ(control.GetShortcut(), L'\0');
  control.SetAttribute(L"OnInit", L"whatever");  // no script engine: the hook stays empty
}

TEST(ControlAttributes, CustomAttributesKeepTheFirstValue)
{
  CControlUI control;
  control.AddCustomAttribute(L"tag", L"first");
  control.AddCustomAttribute(L"tag", L"second");
  control.AddCustomAttribute(L"", L"x");
  control.AddCustomAttribute(L"empty", L"");
  EXPECT_STREQ(control.GetCustomAttribute(L"tag"), L"first");
  EXPECT_EQ(control.GetCustomAttribute(L"empty"), nullptr);
  EXPECT_TRUE(control.RemoveCustomAttribute(L"tag"));
  EXPECT_FALSE(control.RemoveCustomAttribute(L"tag"));
  control.AddCustomAttribute(L"tag", L"third");
  control.RemoveAllCustomAttribute();
  EXPECT_EQ(control.GetCustomAttribute(L"tag"), nullptr);
}

TEST(ControlAttributeLists, PairsSeparatorsAndQuotes)
{
  struct Case {
    const wchar_t* list;
    const wchar_t* name;     // a custom attribute read back
    const wchar_t* value;    // expected value, null for "not applied"
  } cases[] = {
      {L"a=\"1\" b=\"2\"", L"b", L"2"},                  // one blank between pairs
      {L"a=\"1\",b=\"2\"", L"b", nullptr},               // a comma directly after the quote ends the list
      {L"a=\"1\"x,b=\"2\"", L"b", L"2"},                 // one character, then a comma
      {L"a=\"1\"xy,b=\"2\"", L"b", nullptr},             // two characters: stop
      {L"a=&quot;1&quot; b=&quot;2&quot;", L"b", L"2"},  // &quot; stands for a quote
      {L"a=\"1\" b=\"2", L"b", nullptr},                 // unterminated: stops, a stays
      {L"a=1 b=\"2\"", L"a", nullptr},                   // value without quotes
      {L"img=\"file='a.png' source='0,0,14,14'\"", L"img", L"file='a.png' source='0,0,14,14'"},
      {L"img=\"a'b\"", L"img", nullptr},                 // a single quote ends a plain value
      {L"", L"a", nullptr},
  };
  for (const Case& c : cases) {
    CControlUI control;
    control.ApplyAttributeList(c.list);
    if (c.value == nullptr) {
      EXPECT_EQ(control.GetCustomAttribute(c.name), nullptr) << ToUtf8(c.list);
    } else {
      ASSERT_NE(control.GetCustomAttribute(c.name), nullptr) << ToUtf8(c.list);
      EXPECT_STREQ(control.GetCustomAttribute(c.name), c.value);
    }
  }
  CControlUI stopped;
  stopped.ApplyAttributeList(L"a=\"1\" b=\"2");
  EXPECT_STREQ(stopped.GetCustomAttribute(L"a"), L"1");
}

TEST(ControlAttributeLists, InnerStyleEndsValuesAtTheFirstDoubleQuote)
{
  CControlUI control;
  control.SetAttribute(L"innerstyle", L"k=\"it's\" j=\"2\"");
  EXPECT_STREQ(control.GetCustomAttribute(L"k"), L"it's");
  EXPECT_STREQ(control.GetCustomAttribute(L"j"), L"2");
}

TEST(ControlAttributeStyles, AValueNamingAStyleAppliesItUnderAnyName)
{
  CPaintManagerUI manager;
  manager.AddStyle(L"blue_style", L"bkcolor=\"#FF0000FF\" width=\"30\"");
  CControlUI control;
  control.SetManager(&manager, nullptr, false);

  control.SetAttribute(L"style", L"blue_style");
  EXPECT_EQ(control.GetBkColor(), 0xFF0000FFu);
  EXPECT_EQ(control.GetFixedWidth(), 30);

  CControlUI other;
  other.SetManager(&manager, nullptr, false);
  other.SetAttribute(L"anything", L"blue_style");
  EXPECT_EQ(other.GetBkColor(), 0xFF0000FFu);
  other.SetAttribute(L"style", L"no_such_style");
  EXPECT_STREQ(other.GetCustomAttribute(L"style"), L"no_such_style");
  EXPECT_EQ(other.ApplyAttributeList(L"blue_style"), &other);
}

// A style whose list leads back to its own name, directly or through another style, is expanded
// once; inside its own expansion its name is an ordinary value. A style whose whole list names
// another style still applies that one.
TEST(ControlAttributeStyles, AStyleIsNotExpandedInsideItself)
{
  CPaintManagerUI manager;
  manager.AddStyle(L"hand", L"cursor=\"hand\" width=\"10\"");
  manager.AddStyle(L"a", L"a");
  manager.AddStyle(L"x", L"height=\"4\" tooltip=\"y\"");
  manager.AddStyle(L"y", L"width=\"3\" userdata=\"x\"");
  manager.AddStyle(L"alias", L"target");
  manager.AddStyle(L"target", L"width=\"7\"");
  struct Case {
    const wchar_t* style;
    WORD cursor;
    int width;
    int height;
    const wchar_t* toolTip;
    const wchar_t* userData;
  } cases[] = {
      {L"hand", 32649, 10, 0, L"", L""},
      {L"a", 0, 0, 0, L"", L""},
      {L"x", 0, 3, 4, L"", L"x"},  // x expands y, whose "x" is then a plain value
      {L"alias", 0, 7, 0, L"", L""},
  };
  for (const Case& c : cases) {
    CControlUI control;
    control.SetManager(&manager, nullptr, false);
    control.SetAttribute(L"style", c.style);
    EXPECT_EQ(control.GetCursor(), c.cursor) << ToUtf8(c.style);
    EXPECT_EQ(control.GetFixedWidth(), c.width) << ToUtf8(c.style);
    EXPECT_EQ(control.GetFixedHeight(), c.height) << ToUtf8(c.style);
    EXPECT_EQ(control.GetToolTip(), c.toolTip) << ToUtf8(c.style);
    EXPECT_EQ(control.GetUserData(), c.userData) << ToUtf8(c.style);
    EXPECT_EQ(control.ApplyAttributeList(c.style), &control);
  }
}

// Numbers at the ends of what a coordinate holds: extents saturate, fractions that are no number
// read as 0 and the others stay within one extent of the parent.
TEST(ControlAttributes, NumbersPastACoordinateAreClamped)
{
  CControlUI control;
  control.SetAttribute(L"pos", L"-2147483648,-2147483648,2147483647,2147483647");
  EXPECT_EQ(control.GetFixedWidth(), 2147483647);
  EXPECT_EQ(control.GetFixedHeight(), 2147483647);

  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    double left, top, right, bottom;
  } cases[] = {
      {L"float", L"nan,1e30,-1e30,0.25", 0.0, 1.0, -1.0, 0.25},
      {L"float", L"inf,-inf,0.5,1", 0.0, 0.0, 0.5, 1.0},
      {L"floatpercent", L"2147483647,-2147483648,50,100", 1.0, -1.0, 0.5, 1.0},
  };
  for (const Case& c : cases) {
    control.SetAttribute(c.name, c.value);
    const TPercentInfo percent = control.GetFloatPercent();
    EXPECT_EQ(percent.left, c.left) << ToUtf8(c.value);
    EXPECT_EQ(percent.top, c.top) << ToUtf8(c.value);
    EXPECT_EQ(percent.right, c.right) << ToUtf8(c.value);
    EXPECT_EQ(percent.bottom, c.bottom) << ToUtf8(c.value);
  }
}

// Long values and many unknown names: a 400,000-character value arrives whole, and a control keeps
// the first 1024 unknown names (the store's chains grow with every name).
TEST(ControlAttributes, LongValuesAndManyUnknownNames)
{
  CControlUI control;
  const std::wstring image(400000, L'x');
  control.ApplyAttributeList((L"bkimage=\"" + image + L"\" tooltip=\"t\"").c_str());
  EXPECT_EQ(control.GetBkImage().GetLength(), 400000);
  EXPECT_EQ(control.GetToolTip(), L"t");

  for (int i = 0; i < 40000; ++i) control.SetAttribute((L"a" + std::to_wstring(i)).c_str(), L"1");
  EXPECT_STREQ(control.GetCustomAttribute(L"a0"), L"1");
  EXPECT_STREQ(control.GetCustomAttribute(L"a1023"), L"1");
  EXPECT_EQ(control.GetCustomAttribute(L"a1024"), nullptr);
  control.RemoveAllCustomAttribute();
  EXPECT_EQ(control.GetCustomAttribute(L"a0"), nullptr);
  control.AddCustomAttribute(L"again", L"2");
  EXPECT_STREQ(control.GetCustomAttribute(L"again"), L"2");
}
