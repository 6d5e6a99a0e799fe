// Numbers the skins write read as the 32-bit Windows run-time reads them: at and past the limits of
// 32 bits they saturate, never wrap.
#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <random>
#include <string>

#include "skinui/utils/UIGeometry.h"
#include "skinui/utils/UINumber.h"
#include "skinui/utils/UIString.h"
#include "skinui/utils/XmlDocumentUI.h"

using namespace SkinUI;

namespace {

constexpr LONG kMin = -2147483647 - 1;
constexpr LONG kMax = 2147483647;

}  // namespace

TEST(UINumber, SignedReadsSaturateAtThe32BitRange)
{
  struct Case {
    const wchar_t* text;
    int base;
    LONG value;
    int consumed;  // characters read; 0: none, the end is the text itself
  } cases[] = {
      {L"0", 10, 0, 1},
      {L"  +42px", 10, 42, 5},
      {L"2147483647", 10, kMax, 10},
      {L"2147483648", 10, kMax, 10},
      {L"99999999999999999999999", 10, kMax, 23},
      {L"-2147483648", 10, kMin, 11},
      {L"-2147483649", 10, kMin, 11},
      {L"-3000000000", 10, kMin, 11},
      {L"4294967296", 10, kMax, 10},  // 2^32: wraps to 0 when cut from a 64-bit long
      {L"-4294967297", 10, kMin, 11},
      {L"0x7FFFFFFF", 16, kMax, 10},
      {L"0x80000000", 16, kMax, 10},
      {L"FFFFFFFF", 16, kMax, 8},
      {L"-0x80000000", 0, kMin, 11},
      {L"0x10", 0, 16, 4},
      {L"010", 0, 8, 3},
      {L"0xg", 16, 0, 1},  // no hexadecimal digit: only the "0" is read
      {L"\t\n-", 10, 0, 0},
      {L"", 10, 0, 0},
      {L"z", 36, 35, 1},
      {L"12", 1, 0, 0},  // no such base
  };
  for (const Case& c : cases) {
    LPWSTR end = nullptr;
    EXPECT_EQ(UIStrToL(c.text, &end, c.base), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
  EXPECT_EQ(UIStrToL(nullptr, nullptr, 10), 0);
  // The texts of CUIString are read the same way.
  CUIString text(L"-2147483649");
  EXPECT_EQ(UIStrToL(text, nullptr, 10), kMin);
}

TEST(UINumber, UnsignedReadsNegateModulo32BitsAndSaturate)
{
  struct Case {
    const wchar_t* text;
    int base;
    DWORD value;
  } cases[] = {
      {L"4294967295", 10, 0xFFFFFFFFu},
      {L"4294967296", 10, 0xFFFFFFFFu},
      {L"123456789", 16, 0xFFFFFFFFu},  // nine hexadecimal digits
      {L"0xFFB9B9B9", 16, 0xFFB9B9B9u},
      {L"-1", 10, 0xFFFFFFFFu},
      {L"-4294967295", 10, 1u},
      {L"-4294967296", 10, 0xFFFFFFFFu},
      {L"  0x444444", 16, 0x00444444u},
      {L"#1", 16, 0u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UIStrToUL(c.text, nullptr, c.base), c.value) << c.text;
}

// Within 64 bits the C library reads the same digits; cut to 32 bits by saturation it must agree
// with the helper on the value and on where reading stopped.
TEST(UINumber, AgreesWithTheLibraryReaderClampedTo32Bits)
{
  const wchar_t alphabet[] = L" -+0x19afgFZ";
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(wcslen(alphabet)) - 1);
  std::uniform_int_distribution<int> size(0, 14);
  for (int round = 0; round < 20000; ++round) {
    std::wstring text;
    for (int n = size(random); n > 0; --n)
      text += alphabet[pick(random)];
    for (int base : {0, 8, 10, 16}) {
      wchar_t* libraryEnd = nullptr;
      long long expected = std::wcstoll(text.c_str(), &libraryEnd, base);
      expected = expected > kMax ? kMax : (expected < kMin ? kMin : expected);
      LPWSTR end = nullptr;
      ASSERT_EQ(UIStrToL(text.c_str(), &end, base), expected) << "'" << std::string(text.begin(), text.end()) << "' base " << base;
      ASSERT_EQ(end, libraryEnd) << "'" << std::string(text.begin(), text.end()) << "' base " << base;
    }
  }
}

TEST(UINumber, GeometryAndColoursSaturate)
{
  struct RectCase {
    const wchar_t* text;
    RECT expected;
  } rects[] = {
      {L"-3000000000,2147483648,4294967296,-2147483649", {kMin, kMax, kMax, kMin}},
      {L"2147483647,-2147483648,0,1", {kMax, kMin, 0, 1}},
      {L"99999999999999999999,1,2,3", {kMax, 1, 2, 3}},
  };
  for (const RectCase& c : rects) {
    CUIRect rc(c.text);
    EXPECT_EQ(rc.left, c.expected.left) << "rect";
    EXPECT_EQ(rc.top, c.expected.top) << "rect";
    EXPECT_EQ(rc.right, c.expected.right) << "rect";
    EXPECT_EQ(rc.bottom, c.expected.bottom) << "rect";
  }
  CUIPoint pt(L"-3000000000,3000000000");
  EXPECT_EQ(pt.x, kMin);
  EXPECT_EQ(pt.y, kMax);
  CUISize sz(L"2147483648,-2147483649");
  EXPECT_EQ(sz.cx, kMax);
  EXPECT_EQ(sz.cy, kMin);
  EXPECT_EQ(CUIRect(L"-3000000000,0,2147483648,0").ToString(), L"-2147483648,0,2147483647,0");

  struct ColourCase {
    const wchar_t* attribute;
    DWORD colour;
  } colours[] = {
      {L"#123456789", 0xFFFFFFFFu}, {L"0x1FFFFFFFF", 0xFFFFFFFFu}, {L"#FFFFFFFF", 0xFFFFFFFFu},
      {L"#00000000", 0u},           {L"  #FF112233", 0xFF112233u}, {L"#-1", 0xFFFFFFFFu},
  };
  for (const ColourCase& c : colours) {
    CXmlDocumentUI doc;
    std::wstring markup = std::wstring(L"<c v=\"") + c.attribute + L"\"/>";
    ASSERT_TRUE(doc.load_string(markup.c_str()));
    EXPECT_EQ(doc.first_child().attribute(L"v").as_uicolor(), c.colour) << c.attribute;
  }
}
