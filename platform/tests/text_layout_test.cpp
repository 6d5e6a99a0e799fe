// The DrawTextW layout on plain cairo canvases: line feeds, word breaking, ellipsis, alignment,
// prefixes, the calculated rectangle and clipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/text.h"
#include "platform/text/text.h"
#include "platform/text/text_layout.h"
#include "text_canvas.h"

using w32::LayoutText;
using w32::TextFont;
using w32::TextLayout;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  // The em size is negated, as in the golden test.
  static std::shared_ptr<const TextFont> Font(const wchar_t* face, int em)
  {
    w32::FontDescription description;
    description.face = face;
    description.height = -em;
    return TextFont::Create(description);
  }

  // Rebuilds each line from its [begin, end) slice of layout.text and appends "..." when the line
  // is cut, so tests compare what would be drawn.
  static std::vector<std::wstring> Lines(const TextLayout& layout)
  {
    std::vector<std::wstring> lines;
    for (const w32::TextLine& line : layout.lines)
      lines.push_back(layout.text.substr(line.begin, line.end - line.begin) + (line.ellipsis ? L"..." : L""));
    return lines;
  }

  std::shared_ptr<const TextFont> yahei = Font(L"微软雅黑", 15);
  std::shared_ptr<const TextFont> arial = Font(L"Arial", 14);
};

}  // namespace

TEST_F(TextLayoutTest, SingleLineCalcRectIsTheMeasuredExtentAtSeveralSizes)
{
  // The empty string checks that a layout with no text has zero width and zero height.
  const std::wstring texts[] = {L"Velmora", L"立即安装", L"安装到 C:\\Program Files (x86)", L""};
  for (const wchar_t* face : {L"微软雅黑", L"Arial", L"Tahoma"}) {
    for (int em : {12, 14, 15, 23, 28}) {
      auto font = Font(face, em);
      for (const std::wstring& text : texts) {
        // A limit narrower than the text does not matter: single-line text measures full width.
        RECT rect{5, 7, 5 + 10, 7 + 10};
        TextLayout layout = LayoutText(*font, text, rect, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
        int width = font->Measure(text);
        EXPECT_EQ(layout.bounds.left, 5);
        EXPECT_EQ(layout.bounds.top, 7);
        EXPECT_EQ(layout.bounds.right, 5 + width);
        EXPECT_EQ(layout.bounds.bottom, 7 + (text.empty() ? 0 : font->Metrics().height));
      }
    }
  }
}

TEST_F(TextLayoutTest, LineFeedsStartLinesUnlessSingleLine)
{
  RECT rect{0, 0, 500, 500};
  // \n, \r\n and \r each end a line; \r\n counts once, giving four lines rather than five.
  EXPECT_EQ(Lines(LayoutText(*arial, L"one\ntwo\r\nthree\rfour", rect, DT_NOPREFIX)),
            (std::vector<std::wstring>{L"one", L"two", L"three", L"four"}));
  EXPECT_EQ(Lines(LayoutText(*arial, L"one\ntwo", rect, DT_SINGLELINE)), (std::vector<std::wstring>{L"onetwo"}));
  // The empty middle line still takes a full line height, so three heights in all.
  TextLayout calc = LayoutText(*arial, L"a\n\nb", rect, DT_CALCRECT);
  EXPECT_EQ(calc.bounds.bottom, 3 * arial->Metrics().height);
  EXPECT_EQ(calc.height, 3 * arial->Metrics().height);
}

TEST_F(TextLayoutTest, WordBreakingFollowsBlanksAndCjkBoundaries)
{
  // CJK widths below are multiples of this advance, so a width of cjk * 3 holds exactly three
  // ideographs.
  int cjk = yahei->Advance(L'安');
  int space = arial->Advance(L' ');
  // Traced examples: "blanks" is one pixel short of "quick brown" plus a space, so "fox" moves
  // down; for the comma case four ideographs fit, but "，请稍等" may not start a line, so "装" goes
  // down with it: "正在安", "装，请稍", "等".
  struct Case {
    const char* what;
    std::shared_ptr<const TextFont> font;
    std::wstring text;
    int width;
    UINT format;
    std::vector<std::wstring> lines;
  } cases[] = {
      {"blanks", arial, L"quick brown fox", arial->Measure(L"quick brown") + space - 1, DT_WORDBREAK,
       {L"quick brown", L"fox"}},
      {"fits exactly", arial, L"quick brown", arial->Measure(L"quick brown"), DT_WORDBREAK, {L"quick brown"}},
      {"between ideographs", yahei, L"正在安装中请稍等", cjk * 3, DT_WORDBREAK, {L"正在安", L"装中请", L"稍等"}},
      {"no line starts with a comma", yahei, L"正在安装，请稍等", cjk * 4, DT_WORDBREAK, {L"正在安", L"装，请稍", L"等"}},
      {"latin word after CJK", yahei, L"安装Velmora", cjk * 3, DT_WORDBREAK, {L"安装", L"Velmora"}},
      {"long word overflows", arial, L"Supercalifragilistic yes", 40, DT_WORDBREAK, {L"Supercalifragilistic", L"yes"}},
      {"without word break one line", arial, L"quick brown fox", 30, 0, {L"quick brown fox"}},
  };
  for (const Case& c : cases) {
    // DT_NOPREFIX keeps any ampersand literal.
    TextLayout layout = LayoutText(*c.font, c.text, RECT{0, 0, c.width, 400}, c.format | DT_NOPREFIX);
    EXPECT_EQ(Lines(layout), c.lines) << c.what;
  }

  // With DT_EDITCONTROL a word longer than the line breaks inside it, and every line fits.
  TextLayout edit = LayoutText(*arial, L"Supercalifragilistic", RECT{0, 0, 40, 400}, DT_WORDBREAK | DT_EDITCONTROL);
  // More than two lines proves the breaks fell inside the word, not only at a blank.
  ASSERT_GT(edit.lines.size(), 2u);
  std::wstring joined;
  for (const auto& line : Lines(edit)) {
    EXPECT_LE(arial->Measure(line), 40);
    joined += line;
  }
  // Joining the lines gives the word back, so breaking neither drops nor repeats characters.
  EXPECT_EQ(joined, L"Supercalifragilistic");
}

TEST_F(TextLayoutTest, EndEllipsisShortensWhatDoesNotFit)
{
  const std::wstring text = L"下载离线安装包 and more words";
  int width = yahei->Measure(text) / 2;
  TextLayout cut = LayoutText(*yahei, text, RECT{0, 0, width, 30}, DT_SINGLELINE | DT_END_ELLIPSIS);
  ASSERT_EQ(cut.lines.size(), 1u);
  EXPECT_TRUE(cut.lines[0].ellipsis);
  EXPECT_LE(cut.lines[0].width, width);
  // The kept part loses less than one ideograph plus the ellipsis, so the layout keeps as many
  // characters as fit.
  EXPECT_GT(cut.lines[0].width, width - yahei->Advance(L'安') - yahei->Measure(L"..."));

  // At exactly the full width nothing is cut.
  TextLayout fits = LayoutText(*yahei, text, RECT{0, 0, yahei->Measure(text), 30}, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_FALSE(fits.lines[0].ellipsis);

  // Wrapped text that runs below the rectangle ends its last visible line with "...".
  int lineHeight = arial->Metrics().height;
  // The box is one "one two" wide and two lines tall; the text needs more lines, so only two are
  // laid out and the second is marked.
  TextLayout wrapped = LayoutText(*arial, L"one two three four five six", RECT{0, 0, arial->Measure(L"one two"), 2 * lineHeight},
                                  DT_WORDBREAK | DT_END_ELLIPSIS);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_TRUE(wrapped.lines[1].ellipsis);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRectangle)
{
  const std::wstring text = L"Velmora";
  int w = arial->Measure(text);
  int h = arial->Metrics().height;
  RECT rect{10, 20, 210, 80};
  // Centring uses integer division of the free space; e.g. a 61-pixel line in the 200-pixel box
  // starts at 10 + 139 / 2 = 79.
  struct Case {
    UINT format;
    int x, y;
  } cases[] = {
      {DT_SINGLELINE, 10, 20},
      {DT_SINGLELINE | DT_CENTER, 10 + (200 - w) / 2, 20},
      {DT_SINGLELINE | DT_RIGHT, 210 - w, 20},
      {DT_SINGLELINE | DT_VCENTER, 10, 20 + (60 - h) / 2},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 210 - w, 80 - h},
      {DT_VCENTER, 10, 20},  // vertical placement is for single-line text only
  };
  for (const Case& c : cases) {
    TextLayout layout = LayoutText(*arial, text, rect, c.format);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].x, c.x) << std::hex << c.format;
    EXPECT_EQ(layout.lines[0].y, c.y) << std::hex << c.format;
  }
  // For centred single-line text the return value reaches the bottom of the drawn line.
  EXPECT_EQ(LayoutText(*arial, text, rect, DT_SINGLELINE | DT_VCENTER).height, (60 - h) / 2 + h);
}

TEST_F(TextLayoutTest, AmpersandPrefixesUnlessNoPrefix)
{
  struct Case {
    std::wstring text;
    UINT format;
    std::wstring shown;
    size_t underlined;
  } cases[] = {
      {L"&File", 0, L"File", 0},
      {L"Save &As", 0, L"Save As", 5},
      {L"A&&B", 0, L"A&B", std::wstring::npos},
      {L"end&", 0, L"end", std::wstring::npos},
      {L"&File", DT_NOPREFIX, L"&File", std::wstring::npos},
  };
  for (const Case& c : cases) {
    TextLayout layout = LayoutText(*arial, c.text, RECT{0, 0, 300, 40}, c.format | DT_SINGLELINE);
    EXPECT_EQ(layout.text, c.shown);
    EXPECT_EQ(layout.prefixIndex, c.underlined) << w32::ToUtf8(c.text);
  }
  // The prefixed letter gets a line under it; the measured width ignores the ampersand.
  TextLayout plain = LayoutText(*arial, L"File", RECT{0, 0, 300, 40}, DT_SINGLELINE);
  TextLayout prefixed = LayoutText(*arial, L"&File", RECT{0, 0, 300, 40}, DT_SINGLELINE);
  // The ampersand takes no width.
  EXPECT_EQ(plain.lines[0].width, prefixed.lines[0].width);
  TextCanvas a(300, 40), b(300, 40);
  w32::DrawLayout(a.cr(), *arial, plain, {});
  w32::DrawLayout(b.cr(), *arial, prefixed, {});
  // The extra ink is the underline under F, at least its advance less one pixel.
  EXPECT_GE(b.InkCount() - a.InkCount(), arial->Advance(L'F') - 1);
}

TEST_F(TextLayoutTest, DrawnGlyphsStayInsideTheCalculatedRectangle)
{
  const std::wstring texts[] = {L"Velmora", L"您确定要退出安装吗？", L"安装速度太慢？ Try the offline package instead, it is quicker.",
                                L"简单易用、轻松上手\nsecond line"};
  for (UINT format : {UINT(DT_SINGLELINE), UINT(DT_WORDBREAK), UINT(DT_WORDBREAK | DT_CENTER), UINT(DT_RIGHT)}) {
    for (const std::wstring& text : texts) {
      RECT rect{20, 10, 20 + 150, 10 + 400};
      TextLayout calc = LayoutText(*yahei, text, rect, format | DT_CALCRECT);
      // The canvas is larger than any computed rectangle, so ink that strays outside can be
      // counted.
      TextCanvas canvas(700, 460);
      // Laying out again inside the computed rectangle requires the calculation and the drawing to
      // agree.
      w32::DrawLayout(canvas.cr(), *yahei, LayoutText(*yahei, text, calc.bounds, format), {});
      SCOPED_TRACE(w32::ToUtf8(text) + " format " + std::to_string(format));
      EXPECT_GT(canvas.InkCount(), 0);
      EXPECT_EQ(canvas.InkOutside(calc.bounds), 0);
      RECT ink = canvas.InkBounds();
      // The ink reaches within one ideograph of the right edge, so the computed rectangle is not
      // oversized.
      EXPECT_GT(ink.right, calc.bounds.right - yahei->Advance(L'安'));
    }
  }
}

TEST_F(TextLayoutTest, ClipsToTheRectangleUnlessNoClip)
{
  const std::wstring text = L"A line much wider than its box";
  RECT rect{10, 10, 60, 40};
  TextCanvas clipped(300, 60), unclipped(300, 60);
  w32::DrawLayout(clipped.cr(), *arial, LayoutText(*arial, text, rect, DT_SINGLELINE), {});
  w32::DrawLayout(unclipped.cr(), *arial, LayoutText(*arial, text, rect, DT_SINGLELINE | DT_NOCLIP), {});
  EXPECT_GT(clipped.InkCount(), 0);
  EXPECT_EQ(clipped.InkOutside(rect), 0);
  // Without clipping the overflow leaves well over a hundred inked pixels outside the box.
  EXPECT_GT(unclipped.InkOutside(rect), 100);
}

TEST_F(TextLayoutTest, OpaqueBackgroundFillsEachLineCell)
{
  TextCanvas canvas(200, 60);
  w32::TextPaint paint;
  paint.opaque = true;
  paint.bkRed = paint.bkGreen = paint.bkBlue = 0;
  w32::TextLayout layout = LayoutText(*arial, L"Hi there", RECT{0, 0, 200, 60}, DT_SINGLELINE);
  w32::DrawLayout(canvas.cr(), *arial, layout, paint);
  // The fill covers exactly the line cell from the origin, width by line height, and nothing more.
  EXPECT_EQ(canvas.InkBounds().right, layout.lines[0].width);
  EXPECT_EQ(canvas.InkBounds().bottom, arial->Metrics().height);
  EXPECT_EQ(canvas.InkCount(), layout.lines[0].width * arial->Metrics().height);
}
