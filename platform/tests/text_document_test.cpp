// The pieces of the text services that need no window: the document with its undo history, line
// breaking over fixed-width glyphs, and word movement.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/textservices/text_document.h"
#include "platform/textservices/text_lines.h"

namespace {

using w32::EditKind;
using w32::TextDocument;

// Every character is 10 pixels wide, tab stops every 40 pixels.
class FixedMetrics : public w32::GlyphMetrics {
public:
  int Advance(wchar_t) override { return 10; }
  int NextTabStop(int x) override { return (x / 40 + 1) * 40; }
};

struct WrapCase {
  const char* name;
  std::wstring text;
  int wrapWidth;
  std::vector<std::wstring> lines;  // what each line shows, hanging spaces included
};

std::wstring LineText(const std::wstring& text, const w32::TextLine& line)
{
  return text.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.end - line.start));
}

TEST(TextLines, BreakAtSpacesBreaksAndIdeographsAndInsideOverlongWords)
{
  const WrapCase cases[] = {
      {"no wrap keeps paragraphs", L"hello world\rsecond", 0, {L"hello world", L"second"}},
      {"a word that does not fit goes down", L"hello world", 60, {L"hello ", L"world"}},
      {"spaces hang past the width", L"ab     cd", 30, {L"ab     ", L"cd"}},
      {"an overlong word breaks where it stops fitting", L"abcdefgh", 30, {L"abc", L"def", L"gh"}},
      {"ideographs break between any two", L"中文输入法", 30, {L"中文输", L"入法"}},
      {"a latin word before ideographs", L"ab中文", 30, {L"ab中", L"文"}},
      {"a final line break gives an empty last line", L"one\r", 0, {L"one", L""}},
      {"empty text is one empty line", L"", 50, {L""}},
      {"a width below one character still advances", L"abc", 5, {L"a", L"b", L"c"}},
  };
  FixedMetrics metrics;
  for (const WrapCase& c : cases) {
    w32::TextLines lines;
    lines.Build(c.text, c.wrapWidth, metrics);
    std::vector<std::wstring> got;
    for (const w32::TextLine& line : lines.Lines())
      got.push_back(LineText(c.text, line));
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

// DrawTextW's layout has a w32::TextLine too. Built into one program, the two types once shared the
// linker's code for std::vector<TextLine>, and a field growing its line list wrote past the buffer
// made for the smaller type (found by the attribute fuzzer). No behaviour shows which code the linker
// kept, so the distinct name is checked itself.
TEST(TextLines, TheLineTypeHasANameOfItsOwnForTheLinker)
{
  EXPECT_NE(std::string(typeid(w32::TextLine).name()).find("textservices"), std::string::npos);
}

TEST(TextLines, PositionsCaretsAndHitTests)
{
  FixedMetrics metrics;
  w32::TextLines lines;
  const std::wstring text = L"ab\tc\rhello world";
  lines.Build(text, 60, metrics);
  ASSERT_EQ(lines.Count(), 3);
  // The tab advances to the next stop at 40.
  EXPECT_EQ(lines[0].x, (std::vector<int>{0, 10, 20, 40, 50}));
  EXPECT_EQ(lines.XOf(0, 3), 40);
  // A caret where a line wraps belongs to the line below unless the end of the line above is meant.
  LONG wrap = lines[2].start;
  EXPECT_EQ(lines.LineOf(wrap), 2);
  EXPECT_EQ(lines.LineOf(wrap, true), 1);
  EXPECT_EQ(lines.LineOf(4), 0) << "the position before a line break is on its line";
  EXPECT_EQ(lines.LineOf(5), 1);
  // Hit tests round to the nearer edge of a character.
  EXPECT_EQ(lines.HitTest(1, 14), lines[1].start + 1);
  EXPECT_EQ(lines.HitTest(1, 16), lines[1].start + 2);
  EXPECT_EQ(lines.HitTest(1, -30), lines[1].start);
  EXPECT_EQ(lines.HitTest(1, 500), lines[1].end);
  // Hanging spaces do not count in the width used for alignment.
  EXPECT_EQ(lines[1].width, 50);
  EXPECT_EQ(lines[1].x.back(), 60);
}

TEST(WordMovement, StopsAtWordStartsAndSelectsRunsOfOneKind)
{
  const std::wstring text = L"C:\\Program Files\\Velmora  中文x\rnext";
  struct Case {
    LONG from;
    LONG next;
    LONG previous;
  };
  const Case cases[] = {
      {0, 1, 0},     // "C" -> ":\\"
      {3, 11, 1},    // "Program" -> "Files"; back to the punctuation before it
      {10, 11, 3},   // the space after "Program"
      {17, 26, 16},  // "Velmora" and its two spaces -> the ideographs
      {26, 28, 17},  // the ideographs -> "x"; back over the spaces to "Velmora"
      {29, 30, 28},  // before the line break -> past it
      {30, 34, 29},  // "next": back onto the line break
      {34, 34, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w32::NextWordStart(text, c.from), c.next) << "from " << c.from;
    EXPECT_EQ(w32::PreviousWordStart(text, c.from), c.previous) << "from " << c.from;
  }
  LONG start, end;
  w32::WordAround(text, 5, &start, &end);
  EXPECT_EQ(text.substr(start, end - start), L"Program");
  w32::WordAround(text, 27, &start, &end);
  EXPECT_EQ(text.substr(start, end - start), L"中文");
  w32::WordAround(text, 29, &start, &end);  // on the line break: the word before it
  EXPECT_EQ(text.substr(start, end - start), L"x");
  w32::WordAround(L"", 0, &start, &end);
  EXPECT_EQ(start, end);
}

TEST(TextDocument, TypingAndDeletingAtOnePlaceAreOneUndoStepEach)
{
  TextDocument doc;
  for (wchar_t c : std::wstring(L"hello"))
    doc.Replace(doc.Caret(), doc.Caret(), std::wstring(1, c), EditKind::Typing, true);
  doc.BreakUndoGroup();
  doc.Replace(doc.Caret(), doc.Caret(), L" world", EditKind::Typing, true);
  // Two backspaces at the end, then one step of typing again.
  doc.Select(11, 10);
  doc.Replace(10, 11, L"", EditKind::Backspace, true);
  doc.Select(10, 9);
  doc.Replace(9, 10, L"", EditKind::Backspace, true);
  EXPECT_EQ(doc.Text(), L"hello wor");
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Text(), L"hello world");
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Text(), L"hello");
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.Text(), L"hello world");
  EXPECT_EQ(doc.Caret(), 11);
  ASSERT_TRUE(doc.Undo());
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Text(), L"");
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_TRUE(doc.CanRedo());
  // A new edit ends the redo history.
  doc.Replace(0, 0, L"x", EditKind::Other, true);
  EXPECT_FALSE(doc.CanRedo());
}

TEST(TextDocument, LimitsAndUnrecordedEditsBoundTheHistory)
{
  TextDocument doc;
  doc.SetUndoLimit(2);
  for (const wchar_t* word : {L"a", L"b", L"c"})
    doc.Replace(doc.Length(), doc.Length(), word, EditKind::Other, true);
  EXPECT_TRUE(doc.Undo());
  EXPECT_TRUE(doc.Undo());
  EXPECT_FALSE(doc.Undo()) << "the oldest step was dropped";
  EXPECT_EQ(doc.Text(), L"a");
  // An edit that is not recorded invalidates the positions of every recorded one.
  doc.Replace(0, 0, L"zz", EditKind::Other, true);
  doc.Replace(0, 1, L"", EditKind::Other, false);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());
  doc.SetUndoLimit(0);
  doc.Replace(0, 0, L"q", EditKind::Typing, true);
  EXPECT_FALSE(doc.CanUndo());
  // Positions out of range are clamped, in either order.
  doc.Replace(99, -5, L"all", EditKind::Other, false);
  EXPECT_EQ(doc.Text(), L"all");
}

}  // namespace
