/*
 * Checks the layer's basic Win32 helpers: MulDiv rounding and overflow, UTF-8 conversions through
 * the code page calls, ASCII-only case-insensitive comparison, rectangle arithmetic and standard
 * cursors.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/win32.h"

TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsOverflow)
{
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {10, 3, 4, 8},          // 7.5 rounds up
      {-10, 3, 4, -8},        // -7.5 rounds away from zero
      {10, -3, -4, 8},
      {7, 96, 96, 7},
      {100, 150, 100, 150},
      {5, 1, 0, -1},          // division by zero
      {INT_MAX, 2, 1, -1},    // does not fit
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  // 10*3/4 = 7.5 gives 8, INT_MAX*2 does not fit an int so the result is -1, and
  // INT_MAX*INT_MAX/INT_MAX must still give INT_MAX, so the product cannot be held in an int.
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << "*" << c.numerator << "/" << c.denominator;
}

TEST(CodePage, Utf8RoundTripWithChineseAndAstralCharacters)
{
  const char* utf8 = "Velmora \xE5\xAE\x89\xE8\xA3\x85 \xF0\x9F\x98\x80";  // "Velmora 安装 😀"
  // CP_ACP is used here to show the ANSI code page is UTF-8; 13 counts 8 characters before the
  // Chinese ones, 2 Chinese, a space, one astral character taking a single wchar_t, and the
  // terminator.
  int needed = MultiByteToWideChar(CP_ACP, 0, utf8, -1, nullptr, 0);
  ASSERT_EQ(needed, 13);  // 12 code points and the terminator
  wchar_t wide[16];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 16), 13);
  EXPECT_EQ(std::wstring(wide), L"Velmora \x5B89\x88C5 \x1F600");

  char back[32];
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, sizeof back, nullptr, nullptr);
  // With a length of -1 the terminator is converted too, hence strlen plus 1.
  EXPECT_EQ(bytes, static_cast<int>(std::strlen(utf8)) + 1);
  EXPECT_STREQ(back, utf8);
}

TEST(CodePage, MalformedInputAndSmallBuffers)
{
  wchar_t wide[8];
  // A lone continuation byte and a truncated sequence each become U+FFFD.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\x80" "b\xE5\xAE", 5, wide, 8), 4);
  EXPECT_EQ(wide[1], 0xFFFD);
  EXPECT_EQ(wide[3], 0xFFFD);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\x80", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  // "abcdef" with its terminator needs 7 units, more than the 3 given, so the call fails rather
  // than truncating.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  char narrow[3];
  // U+5B89 needs three UTF-8 bytes but only two are allowed.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\x5B89", 1, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Crt, CaseInsensitiveComparisonFoldsAsciiOnly)
{
  EXPECT_EQ(_wcsicmp(L"MainFrame.XML", L"mainframe.xml"), 0);
  EXPECT_LT(_wcsicmp(L"abc", L"ABD"), 0);
  EXPECT_GT(_wcsicmp(L"abc", L"AB"), 0);
  EXPECT_NE(_wcsicmp(L"\x00C4", L"\x00E4"), 0);  // Ä and ä differ in the default locale
  EXPECT_EQ(_wcsnicmp(L"ButtonX", L"BUTTONY", 6), 0);
  EXPECT_EQ(_stricmp("Lang", "LANG"), 0);
}

TEST(Rect, IntersectAndUnionFollowTheEmptyRectangleRules)
{
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, empty{3, 3, 3, 9}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  RECT expected{5, 5, 10, 10};
  EXPECT_TRUE(EqualRect(&r, &expected));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  // A failed intersection leaves the output as the all-zero rectangle.
  EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);

  // The zero-width rectangle adds nothing to the union.
  EXPECT_TRUE(UnionRect(&r, &a, &empty));
  EXPECT_TRUE(EqualRect(&r, &a));
  EXPECT_TRUE(UnionRect(&r, &a, &far));
  EXPECT_EQ(r.right, 40);
  EXPECT_FALSE(UnionRect(&r, &empty, &empty));

  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge is exclusive
}

TEST(Cursor, SetCursorReturnsThePreviousOne)
{
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), wait);
  EXPECT_EQ(w32::StandardCursorId(wait), 32514);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(before), wait);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}
