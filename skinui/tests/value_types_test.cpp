#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "skinui/utils/StdPtrArray.h"
#include "skinui/utils/StdStringPtrMap.h"
#include "skinui/utils/StdValArray.h"
#include "skinui/utils/UIGeometry.h"
#include "skinui/utils/UIString.h"
#include "skinui/utils/UIWaitCursor.h"

using namespace SkinUI;

bool operator==(const RECT& a, const RECT& b)
{
  return EqualRect(&a, &b);
}

void PrintTo(const RECT& rc, std::ostream* os)
{
  *os << "(" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << ")";
}

namespace {

std::wstring Repeat(wchar_t ch, int count)
{
  return std::wstring(static_cast<size_t>(count), ch);
}

// A string lives inline exactly when its data pointer lies inside the object itself.
bool IsInline(const CUIString& s)
{
  auto data = reinterpret_cast<const char*>(s.GetData());
  auto self = reinterpret_cast<const char*>(&s);
  return data >= self && data < self + sizeof(CUIString);
}

}  // namespace

TEST(UIString, SwitchesBetweenInlineAndHeapStorageAt63Characters)
{
  CUIString s(Repeat(L'a', 62).c_str());
  EXPECT_TRUE(IsInline(s));
  s = Repeat(L'b', 63).c_str();
  EXPECT_FALSE(IsInline(s));
  EXPECT_EQ(s.GetLength(), 63);
  s = L"short";
  EXPECT_TRUE(IsInline(s));
  EXPECT_EQ(s, L"short");

  // Appending across the boundary moves to the heap and keeps the old characters.
  CUIString grown(Repeat(L'x', 60).c_str());
  grown += L"yyy";
  EXPECT_FALSE(IsInline(grown));
  EXPECT_EQ(std::wstring(grown.GetData()), Repeat(L'x', 60) + L"yyy");

  // Assigning a part of itself is safe on both storages.
  CUIString self(Repeat(L'z', 70).c_str());
  self.Assign(self.GetData() + 10);
  EXPECT_EQ(self.GetLength(), 60);
  self.Assign(self.GetData() + 1, 3);
  EXPECT_EQ(self, L"zzz");
}

TEST(UIString, ConstructionAssignmentAndConcatenation)
{
  EXPECT_TRUE(CUIString().IsEmpty());
  EXPECT_EQ(CUIString(L'Q'), L"Q");
  EXPECT_EQ(CUIString(L"abcdef", 3), L"abc");
  EXPECT_EQ(CUIString(static_cast<LPCWSTR>(nullptr)), L"");

  CUIString s(L"x");
  s = static_cast<LPCWSTR>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  s = "\xE5\xAE\x89\xE8\xA3\x85";  // 8-bit text in the ANSI code page (UTF-8 here)
  EXPECT_EQ(s, L"\x5B89\x88C5");
  s = static_cast<LPCSTR>(nullptr);
  EXPECT_TRUE(s.IsEmpty());

  CUIString a(L"ab");
  a += static_cast<LPCWSTR>(nullptr);
  a += L'c';
  a += "d";
  EXPECT_EQ(a, L"abcd");
  EXPECT_EQ(a + static_cast<LPCWSTR>(nullptr), L"abcd");
  EXPECT_EQ(a + CUIString(L"e"), L"abcde");
}

TEST(UIString, ComparisonAndCase)
{
  CUIString s(L"Button");
  EXPECT_TRUE(s == L"Button");
  EXPECT_TRUE(s != L"button");
  EXPECT_TRUE(s < L"C");
  EXPECT_TRUE(s >= L"Button");
  EXPECT_EQ(s.CompareNoCase(L"BUTTON"), 0);
  s.MakeUpper();
  EXPECT_EQ(s, L"BUTTON");
  s.MakeLower();
  EXPECT_EQ(s, L"button");
}

TEST(UIString, LeftRightMidClamp)
{
  CUIString abc(L"abc");
  EXPECT_EQ(abc.Right(10), L"abc");
  EXPECT_EQ(abc.Right(2), L"bc");
  EXPECT_EQ(abc.Left(-1), L"");
  EXPECT_EQ(abc.Left(10), L"abc");
  EXPECT_EQ(abc.Mid(1), L"bc");
  EXPECT_EQ(abc.Mid(1, 1), L"b");
  EXPECT_EQ(abc.Mid(2, 10), L"c");
  EXPECT_EQ(abc.Mid(5), L"");
  EXPECT_EQ(abc.Mid(3, 1), L"");
}

TEST(UIString, FindPositions)
{
  CUIString s(L"abcdef");
  struct Case {
    LPCWSTR text;
    int pos;
    int expected;
  } texts[] = {
      {L"", 3, 3},     // an empty text is found at the position
      {L"x", 6, -1},   // the empty tail is searched
      {L"cd", 0, 2},
      {L"cd", 3, -1},
      {L"a", 7, -1},   // past the length
      {L"a", -1, -1},
  };
  for (const Case& c : texts)
    EXPECT_EQ(s.Find(c.text, c.pos), c.expected) << "text '" << c.text << "' from " << c.pos;

  EXPECT_EQ(s.Find(L'x', 6), -1);  // position 6 is out of range for a character
  EXPECT_EQ(s.Find(L'f', 5), 5);
  EXPECT_EQ(s.Find(L'a', 1), -1);
  EXPECT_EQ(CUIString().Find(L'a'), -1);
  EXPECT_EQ(CUIString(L"a.b.c").ReverseFind(L'.'), 3);
  EXPECT_EQ(s.ReverseFind(L'z'), -1);
}

TEST(UIString, ReplaceDoesNotRescanInsertedText)
{
  CUIString s(L"aXa");
  EXPECT_EQ(s.Replace(L"a", L"aa"), 2);
  EXPECT_EQ(s, L"aaXaa");

  CUIString remove(L"a,b,,c");
  EXPECT_EQ(remove.Replace(L",", L""), 3);
  EXPECT_EQ(remove, L"abc");

  CUIString untouched(L"abc");
  EXPECT_EQ(untouched.Replace(L"", L""), 0);  // an empty search text replaces nothing
  EXPECT_EQ(untouched.Replace(L"", L"x"), 0);
  EXPECT_EQ(untouched, L"abc");

  CUIString longer(Repeat(L'.', 100).c_str());
  EXPECT_EQ(longer.Replace(L".", L"\\."), 100);
  EXPECT_EQ(longer.GetLength(), 200);
}

TEST(UIString, FormatUsesWideConventionsAndSmallFormatCuts)
{
  CUIString s;
  EXPECT_EQ(s.Format(L"%ls:\\Brixel\\%d", L"C", 7), 11);
  EXPECT_EQ(s, L"C:\\Brixel\\7");
  // "%s" takes an 8-bit string; wide arguments are always written "%ls".
  s.Format(L"%s|%ls|%lc", "narrow", L"wide", L'w');
  EXPECT_EQ(s, L"narrow|wide|w");

  std::wstring seventy = Repeat(L'7', 70);
  EXPECT_EQ(s.SmallFormat(L"%ls", seventy.c_str()), -1);
  EXPECT_EQ(std::wstring(s.GetData()), Repeat(L'7', 63));
  EXPECT_EQ(s.Format(L"%ls", seventy.c_str()), 70);
  EXPECT_EQ(std::wstring(s.GetData()), seventy);
  EXPECT_EQ(s.SmallFormat(L"%d%%", 40), 3);
  EXPECT_EQ(s, L"40%");

  std::wstring big = Repeat(L'b', 100000);
  EXPECT_EQ(s.Format(L"<%ls>", big.c_str()), 100002);
}

// Format measures by growing its buffer; results at and around each growth step, empty results and
// very long ones must come out whole.
TEST(UIString, FormatKeepsEmptyAndLongResultsWhole)
{
  CUIString s(L"previous text");
  EXPECT_EQ(s.Format(L""), 0);
  EXPECT_TRUE(s.IsEmpty());
  s = L"previous text";
  EXPECT_EQ(s.Format(L"%ls", L""), 0);
  EXPECT_TRUE(s.IsEmpty());

  for (int length : {62, 63, 255, 256, 257, 511, 512, 513, 4096, 1 << 20}) {
    std::wstring text = Repeat(L'x', length - 1) + L"y";
    EXPECT_EQ(s.Format(L"%ls", text.c_str()), length) << length;
    EXPECT_EQ(std::wstring(s.GetData()), text) << length;
  }
  // Several arguments, the last one read after the buffer has grown.
  std::wstring half = Repeat(L'h', 300);
  EXPECT_EQ(s.Format(L"%ls|%d|%ls|%lc", half.c_str(), -2147483647 - 1, half.c_str(), L'z'), 615);
  EXPECT_EQ(std::wstring(s.GetData()), half + L"|-2147483648|" + half + L"|z");

  // A narrow argument that is not text in the run-time's character set is a format error.
  s = L"previous text";
  EXPECT_EQ(s.Format(L"%s", "\xFF\xFE"), -1);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(StdPtrArray, GrowsTo11Then22Then44)
{
  CStdPtrArray array;
  CStdValArray records(sizeof(int));
  std::vector<int> values(50);
  EXPECT_EQ(array.GetAllocated(), 0);
  for (int i = 1; i <= 22; ++i) {
    ASSERT_TRUE(array.Add(&values[i]));
    ASSERT_TRUE(records.Add(&values[i]));
    int expected = i < 11 ? 11 : (i < 22 ? 22 : 44);  // one slot always stays spare
    EXPECT_EQ(array.GetAllocated(), expected) << "after Add " << i;
    EXPECT_EQ(records.GetAllocated(), expected) << "after Add " << i;
  }
  for (int i = 0; i < 22; ++i)
    EXPECT_EQ(array[i], &values[i + 1]);
  EXPECT_EQ(CStdPtrArray(5).GetAllocated(), 5);
}

TEST(StdPtrArray, InsertRemoveAndRangeChecks)
{
  int a, b, c, d;
  CStdPtrArray array;
  EXPECT_FALSE(array.InsertAt(1, &a));
  EXPECT_TRUE(array.InsertAt(0, &a));  // equal to the count: an Add
  EXPECT_TRUE(array.Add(&c));
  EXPECT_TRUE(array.InsertAt(1, &b));
  EXPECT_TRUE(array.InsertAt(3, &d));
  ASSERT_EQ(array.GetSize(), 4);
  EXPECT_EQ(array.Find(&c), 2);
  EXPECT_EQ(array.GetAt(4), nullptr);
  EXPECT_EQ(array.GetAt(-1), nullptr);
  EXPECT_FALSE(array.SetAt(4, &a));
  EXPECT_FALSE(array.Remove(4));
  EXPECT_TRUE(array.Remove(&b));
  EXPECT_EQ(array.GetAt(1), &c);
  EXPECT_FALSE(array.Remove(&b));

  array.Resize(3);
  EXPECT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array.GetAt(2), nullptr);

  CStdPtrArray copy(array);
  EXPECT_EQ(copy.GetSize(), 3);
  EXPECT_NE(copy.GetData(), array.GetData());
}

TEST(StdPtrArray, IndexMapFollowsInsertRemoveAndSet)
{
  int items[5];
  CStdPtrArray array;
  array.SetSaveIndexMap(true);
  for (int& item : items)
    array.Add(&item);
  EXPECT_EQ(array.Find(&items[3]), 3);

  // The same pointer twice: the map keeps the index recorded last, and InsertAt re-records every
  // element from the insertion point on, so the later copy wins.
  array.InsertAt(1, &items[4]);
  EXPECT_EQ(array.FindInMap(&items[4]), 5);
  EXPECT_EQ(array.Find(&items[3]), 4);

  array.Remove(0);
  EXPECT_EQ(array.Find(&items[0]), -1);
  EXPECT_EQ(array.Find(&items[3]), 3);

  int replacement;
  array.SetAt(0, &replacement);  // replaces the first &items[4]: its only entry goes
  EXPECT_EQ(array.Find(&replacement), 0);
  EXPECT_EQ(array.Find(&items[4]), -1);

  array.Empty();
  EXPECT_EQ(array.FindInMap(&items[1]), -1);
}

TEST(StdValArray, CopiesRecordsAndKeepsTheBlockOnEmpty)
{
  struct Record {
    int id;
    double weight;
  };
  CStdValArray array(sizeof(Record));
  for (int i = 0; i < 30; ++i) {
    Record r{i, i * 0.5};
    ASSERT_TRUE(array.Add(&r));
  }
  EXPECT_EQ(static_cast<Record*>(array.GetAt(29))->id, 29);
  EXPECT_EQ(array.GetAt(30), nullptr);
  EXPECT_TRUE(array.Remove(0));
  EXPECT_EQ(static_cast<Record*>(array.GetAt(0))->id, 1);
  LPVOID block = array.GetData();
  array.Empty();
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(array.GetData(), block);
}

namespace {

// The bucket of a key in a 16-bucket map: h = h * 33 + c over the characters from the last.
unsigned Bucket16(const std::wstring& key)
{
  unsigned h = 0;
  for (auto it = key.rbegin(); it != key.rend(); ++it)
    h = h * 33u + static_cast<unsigned>(*it);
  return h % 16;
}

}  // namespace

TEST(StdStringPtrMap, IterationFollowsBucketsFromTheLast)
{
  CStdStringPtrMap map(4);  // raised to 16 buckets
  int one, two;
  // "a" = 97 lands in bucket 1, "b" = 98 in bucket 2: "b" comes first whatever the insertion order.
  ASSERT_EQ(Bucket16(L"a"), 1u);
  ASSERT_EQ(Bucket16(L"b"), 2u);
  EXPECT_TRUE(map.Insert(L"a", &one));
  EXPECT_TRUE(map.Insert(L"b", &two));
  EXPECT_STREQ(map.GetAt(0), L"b");
  EXPECT_STREQ(map.GetAt(1), L"a");
  EXPECT_EQ(map.GetAt(2), nullptr);
  EXPECT_EQ(map[-1], nullptr);
}

TEST(StdStringPtrMap, ChainsPutNewItemsAndLookupHitsFirst)
{
  // "a" and "q" collide in 16 buckets (97 and 113).
  ASSERT_EQ(Bucket16(L"a"), Bucket16(L"q"));
  CStdStringPtrMap map(16);
  int x, y, z;
  map.Insert(L"a", &x);
  map.Insert(L"q", &y);
  EXPECT_STREQ(map.GetAt(0), L"q");  // inserted last, at the head
  EXPECT_EQ(map.Find(L"a"), &x);     // moves "a" to the front
  EXPECT_STREQ(map.GetAt(0), L"a");
  EXPECT_EQ(map.Find(L"q", false), &y);  // a plain lookup leaves the order alone
  EXPECT_STREQ(map.GetAt(0), L"a");

  EXPECT_FALSE(map.Insert(L"a", &z));
  EXPECT_EQ(map.Set(L"a", &z), &x);
  EXPECT_EQ(map.Set(L"new", &x), nullptr);
  EXPECT_EQ(map.Find(L"A"), nullptr);  // keys are case-sensitive
  EXPECT_TRUE(map.Remove(L"q"));
  EXPECT_FALSE(map.Remove(L"q"));
  EXPECT_EQ(map.GetSize(), 2);
}

TEST(StdStringPtrMap, SetReplacesDataInPlaceWithoutReordering)
{
  // "a", "q" and "Q" (97, 113, 81) share bucket 1 of 16; "b" has bucket 2 to itself.
  ASSERT_EQ(Bucket16(L"a"), Bucket16(L"Q"));
  CStdStringPtrMap map(16);
  int x, y, z, w;
  map.Insert(L"a", &x);
  map.Insert(L"q", &y);
  map.Insert(L"Q", &z);
  map.Insert(L"b", &w);
  auto order = [&] {
    std::vector<std::wstring> keys;
    for (int i = 0; i < map.GetSize(); ++i)
      keys.push_back(map.GetAt(i));
    return keys;
  };
  const std::vector<std::wstring> before = {L"b", L"Q", L"q", L"a"};
  ASSERT_EQ(order(), before);
  EXPECT_EQ(map.Set(L"a", &w), &x);  // the tail of its chain
  EXPECT_EQ(map.Set(L"q", nullptr), &y);
  EXPECT_EQ(order(), before);
  EXPECT_EQ(map.Find(L"a", false), &w);
  EXPECT_EQ(map.Find(L"q", false), nullptr);
  EXPECT_EQ(order(), before);
}

TEST(StdStringPtrMap, NullDataCountsAsAbsentAndResizeDiscards)
{
  CStdStringPtrMap map;
  int data;
  EXPECT_TRUE(map.Insert(L"k", nullptr));
  EXPECT_TRUE(map.Insert(L"k", &data));  // the null entry does not block a second insert
  EXPECT_EQ(map.GetSize(), 2);
  EXPECT_EQ(map.Find(L"k"), &data);

  map.Resize(-3);  // no buckets at all
  EXPECT_EQ(map.GetSize(), 0);
  EXPECT_FALSE(map.Insert(L"k", &data));
  EXPECT_EQ(map.Set(L"k", &data), &data);
  EXPECT_EQ(map.Find(L"k"), nullptr);

  map.Resize(83);
  EXPECT_TRUE(map.Insert(L"k", &data));
  map.RemoveAll();
  EXPECT_EQ(map.GetSize(), 0);
  EXPECT_TRUE(map.Insert(L"k", &data));
}

TEST(Geometry, FromStringReadsNumbersWithAnySeparator)
{
  struct Case {
    LPCWSTR text;
    bool ok;
    RECT expected;
  } cases[] = {
      {L"1,2,3,4", true, {1, 2, 3, 4}},
      {L"1;2;3;4", true, {1, 2, 3, 4}},
      {L" -5,+6,7,8", true, {-5, 6, 7, 8}},
      {L"1, 2 ,3,4", true, {1, 2, 0, 3}},  // exactly one character is skipped: " ," reads a 0
      {L"1,2", true, {1, 2, 0, 0}},
      {L"1,", true, {1, 0, 0, 0}},
      {L"", false, {0, 0, 0, 0}},
      {nullptr, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CUIRect rc(9, 9, 9, 9);
    EXPECT_EQ(rc.FromString(c.text), c.ok);
    EXPECT_EQ(static_cast<RECT&>(rc), c.expected) << (c.text ? "text" : "null");
  }
  EXPECT_EQ(CUIRect(L"1,2,3,4").ToString(), L"1,2,3,4");
  CUISize size(L"650,416");
  EXPECT_EQ(size.cx, 650);
  EXPECT_EQ(size.cy, 416);
  EXPECT_EQ(CUIPoint(L"7").ToString(), L"7,0");
}

TEST(Geometry, PointFromMessageParameterIsSignExtended)
{
  CUIPoint pt(static_cast<LPARAM>(0xFFFF0001u));
  EXPECT_EQ(pt.x, 1);
  EXPECT_EQ(pt.y, -1);
  CUIPoint neg(MAKELPARAM(-20, 300));
  EXPECT_EQ(neg.x, -20);
  EXPECT_EQ(neg.y, 300);
}

TEST(Geometry, RectangleOperations)
{
  CUIRect rc(10, 20, 30, 60);
  EXPECT_EQ(rc.GetWidth(), 20);
  EXPECT_EQ(rc.GetHeight(), 40);
  POINT centre = rc.CenterPoint();
  EXPECT_EQ(centre.x, 20);
  EXPECT_EQ(centre.y, 40);

  CUIRect moved = rc;
  moved.ResetOffset();
  EXPECT_EQ(moved, CUIRect(0, 0, 20, 40));

  CUIRect inverted(5, 6, 1, 2);
  inverted.Normalize();
  EXPECT_EQ(inverted, CUIRect(1, 2, 5, 6));

  CUIRect joined(0, 0, 1, 1);
  joined.Join(CUIRect(5, 5, 5, 5));  // no test for empty rectangles
  EXPECT_EQ(joined, CUIRect(0, 0, 5, 5));
  CUIRect united(0, 0, 1, 1);
  CUIRect empty(5, 5, 5, 5);
  united.Union(empty);  // the platform's union ignores empty rectangles
  EXPECT_EQ(united, CUIRect(0, 0, 1, 1));

  CUIRect inter;
  EXPECT_TRUE(inter.IntersectRect(CUIRect(0, 0, 10, 10), CUIRect(5, 5, 15, 15)));
  EXPECT_EQ(inter, CUIRect(5, 5, 10, 10));
  EXPECT_FALSE(inter.IntersectRect(CUIRect(0, 0, 1, 1), CUIRect(5, 5, 15, 15)));
  EXPECT_TRUE(inter.IsNull());

  CUIRect deflated(0, 0, 10, 10);
  deflated.Deflate(2, 3);
  EXPECT_EQ(deflated, CUIRect(2, 3, 8, 7));
  EXPECT_EQ(CUISize(CUIRect(2, 3, 8, 7)).cx, 6);
}

TEST(Geometry, AlignRectCentresWithTruncatingDivision)
{
  struct Case {
    UINT flags;
    CUIRect expected;
  } cases[] = {
      {0x0, CUIRect(100, 200, 107, 205)},
      {0x1, CUIRect(147, 200, 153, 205)},  // centre 150, width 7: 150 - 3 .. 150 + 3
      {0x4, CUIRect(100, 248, 107, 252)},  // centre 250, height 5: 250 - 2 .. 250 + 2
      {0x5, CUIRect(147, 248, 153, 252)},
  };
  for (const Case& c : cases) {
    CUIRect rc(0, 0, 7, 5);
    rc.AlignRect(CUIRect(100, 200, 200, 300), c.flags);
    EXPECT_EQ(rc, c.expected) << "flags " << c.flags << " gave " << rc.ToString().GetData();
  }
}

TEST(UIWaitCursor, ShowsTheWaitCursorAndRestores)
{
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  {
    CUIWaitCursor wait;
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  }
  EXPECT_EQ(GetCursor(), arrow);
}
