// HTML-like text: each tag family, links and their rectangles, alignment, line breaking, the
// ellipsis, malformed text, and a golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/control/TextUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// Link slots handed to each DrawHtmlText call. The count argument goes in as the capacity and
// comes back as the number of links recorded, so Html resets linkCount before every call.
constexpr int kCapacity = 8;

// A manager of a real (headless) window, so that the mouse position and the paint DC exist.
class HtmlTextTest : public ::testing::Test {
protected:
  // Fonts 1 to 3 are the face at size 14. Font 2 has the bold flag and font 3 the next flag, the
  // one that a {f ... bold underline} tag maps to. The tests measure ordinary text with 1, bold
  // with 2 and link text with 3.
  void SetUp() override
  {
    manager().SetDefaultFont(L"微软雅黑", 14, false, false, false);
    manager().AddFont(1, L"微软雅黑", 14, false, false, false);
    manager().AddFont(2, L"微软雅黑", 14, true, false, false);
    manager().AddFont(3, L"微软雅黑", 14, false, true, false);
  }
  CPaintManagerUI& manager() { return host.Manager(); }

  // Draws (or with DT_CALCRECT measures) into `canvas`; the link arrays are the fixture's.
  RECT Html(PixelCanvas& canvas, const std::wstring& text, RECT rc, UINT style, DWORD color = 0xFF000000)
  {
    linkCount = kCapacity;
    CRenderEngine::DrawHtmlText(canvas.Dc(), &manager(), rc, text.c_str(), color, links, linkTexts, linkCount, 1,
                                style);
    return rc;
  }
  // Plain GDI measurement with the manager's font selected. The old font is put back, so later
  // drawing on the canvas is unaffected.
  int Width(PixelCanvas& canvas, const wchar_t* text, int font)
  {
    HGDIOBJ old = ::SelectObject(canvas.Dc(), manager().GetFont(font));
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(canvas.Dc(), text, static_cast<int>(wcslen(text)), &size);
    ::SelectObject(canvas.Dc(), old);
    return size.cx;
  }
  // The height the tests expect for one line of the given font.
  int LineHeight(int font)
  {
    const TFontInfo* info = manager().GetFontInfo(font);
    return info->tm.tmHeight + info->tm.tmExternalLeading;
  }
  // Draws runs of (text, font, colour) one after another on one line, as the expected picture.
  void Runs(PixelCanvas& canvas, int x, int y, std::initializer_list<std::tuple<const wchar_t*, int, COLORREF>> runs)
  {
    ::SetBkMode(canvas.Dc(), TRANSPARENT);
    for (const auto& run : runs) {
      HGDIOBJ old = ::SelectObject(canvas.Dc(), manager().GetFont(std::get<1>(run)));
      ::SetTextColor(canvas.Dc(), std::get<2>(run));
      const wchar_t* text = std::get<0>(run);
      ::TextOutW(canvas.Dc(), x, y, text, static_cast<int>(wcslen(text)));
      ::SelectObject(canvas.Dc(), old);
      x += Width(canvas, text, std::get<1>(run));
    }
  }
  // Both canvases must have the same size; the count is the number of pixels that differ.
  static int Differences(const PixelCanvas& a, const PixelCanvas& b)
  {
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.At(x, y) != b.At(x, y)) ++differ;
    return differ;
  }
  // Any pixel that is not white, alpha ignored, counts as ink. The box starts inverted, so a blank
  // canvas yields right 0 and left equal to the width.
  static RECT InkBox(const PixelCanvas& canvas)
  {
    RECT box = {canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if ((canvas.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  // Turns the colour into the canvas's own pixel value. For example, RGB(0xD3, 0x21, 0x5F) becomes
  // 0xFFD3215F.
  static bool HasColour(const PixelCanvas& canvas, COLORREF color)
  {
    const uint32_t wanted = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.At(x, y) == wanted) return true;
    return false;
  }

  // A real 400x200 window, so the manager has a paint window and mouse messages reach it.
  HostWindow host{400, 200};
  RECT links[kCapacity] = {};
  CUIString linkTexts[kCapacity];
  int linkCount = 0;
};

PixelCanvas& White(PixelCanvas& canvas)
{
  canvas.Clear(0xFFFFFFFF);
  return canvas;
}

}  // namespace

TEST_F(HtmlTextTest, BoldAndColourRunsDrawLikeTheirFontsSideBySide)
{
  PixelCanvas html(300, 40), expected(300, 40);
  White(html);
  White(expected);
  // Font 2 for the bold run, font 1 for the rest, and red for the {c} run.
  Html(html, L"{b}bold{/b} normal {c #FF0000}red{/c}", RECT{0, 0, 300, 40}, DT_SINGLELINE);
  Runs(expected, 0, 0, {{L"bold", 2, RGB(0, 0, 0)}, {L" normal ", 1, RGB(0, 0, 0)}, {L"red", 1, RGB(255, 0, 0)}});
  EXPECT_EQ(Differences(html, expected), 0);

  // The alpha byte of a tag's colour is ignored.
  PixelCanvas withAlpha(300, 40);
  Html(White(withAlpha), L"{b}bold{/b} normal {c #80FF0000}red{/c}", RECT{0, 0, 300, 40}, DT_SINGLELINE);
  EXPECT_EQ(Differences(withAlpha, expected), 0);
}

TEST_F(HtmlTextTest, FontTagsPushVariantsAndEachEndTagTakesBackItsOwn)
{
  PixelCanvas canvas(400, 40);
  // The widths of "ab" in bold and "c" in normal, measured each as one string.
  const int bold = Width(canvas, L"ab", 2);
  const int normal = Width(canvas, L"c", 1);
  // A {b} inside bold text changes nothing, but its {/b} must not end the outer bold.
  RECT rc = Html(canvas, L"{b}{b}a{/b}b{/b}c", RECT{0, 0, 400, 40}, DT_SINGLELINE | DT_CALCRECT);
  // Each character is measured alone, which matches the HTML drawer's per-run measuring exactly.
  EXPECT_EQ(rc.right, Width(canvas, L"a", 2) + Width(canvas, L"b", 2) + normal);
  // Measuring the two bold letters as one string may differ by a pixel of rounding.
  EXPECT_LE(std::abs(static_cast<int>(rc.right) - (bold + normal)), 1);

  // {f id}, {f face size attributes}, {u} and {i}: fonts by id and by properties, made when missing.
  const int before = static_cast<int>(manager().GetCustomFontCount());
  rc = Html(canvas, L"{f 2}x{/f}{f 微软雅黑 20 bold underline}y{/f}{u}z{/u}{i}w{/i}", RECT{0, 0, 400, 100},
            DT_SINGLELINE | DT_CALCRECT);
  EXPECT_NE(manager().GetFont(L"微软雅黑", 20, true, true, false), nullptr);
  EXPECT_NE(manager().GetFont(L"微软雅黑", 14, false, false, true), nullptr);
  // The font of size 20 sets the line height.
  manager().AddFont(9, L"微软雅黑", 20, true, true, false);
  EXPECT_EQ(rc.bottom, LineHeight(9));
  // Drawing again makes no new fonts.
  const int made = static_cast<int>(manager().GetCustomFontCount());
  EXPECT_GT(made, before);
  Html(canvas, L"{f 2}x{/f}{f 微软雅黑 20 bold underline}y{/f}{u}z{/u}{i}w{/i}", RECT{0, 0, 400, 100}, DT_SINGLELINE);
  EXPECT_EQ(static_cast<int>(manager().GetCustomFontCount()), made);
}

TEST_F(HtmlTextTest, ALinkReportsItsRectangleAndTextAndTurnsTheHoverColourUnderTheMouse)
{
  PixelCanvas canvas(300, 40);
  const int lead = Width(canvas, L"see ", 1);
  const int word = Width(canvas, L"link", 3);
  // The rectangle starts at (10, 5), so link rectangles are expected in canvas coordinates with
  // that offset.
  Html(White(canvas), L"see {a target}link{/a} here", RECT{10, 5, 300, 40}, DT_SINGLELINE, 0);
  ASSERT_EQ(linkCount, 1);
  EXPECT_EQ(linkTexts[0], L"target");
  // For example, if "see " is 24 px wide, the link starts at x 34.
  EXPECT_EQ(links[0].left, 10 + lead);
  EXPECT_EQ(links[0].right, 10 + lead + word);
  EXPECT_EQ(links[0].top, 5);
  EXPECT_EQ(links[0].bottom, 5 + LineHeight(1));
  // Text colour 0: links take the default link colour.
  EXPECT_TRUE(HasColour(canvas, RGB(0, 0, 0xFF)));

  // The next paint with the mouse over the link draws it in the hover colour.
  host.Send(WM_MOUSEMOVE, 0, MAKELPARAM(links[0].left + 2, links[0].top + 5));
  Html(White(canvas), L"see {a target}link{/a} here", RECT{10, 5, 300, 40}, DT_SINGLELINE, 0);
  EXPECT_TRUE(HasColour(canvas, RGB(0xD3, 0x21, 0x5F)));
  EXPECT_FALSE(HasColour(canvas, RGB(0, 0, 0xFF)));
  // Hovering changes only the colour; the link is still recorded once.
  EXPECT_EQ(linkCount, 1);
}

TEST_F(HtmlTextTest, ALinkSplitOverTwoLinesHasTwoRectanglesWithTheSameText)
{
  PixelCanvas canvas(200, 100);
  // Wide enough for "Read the licence" plus 4 px, so "agreement" cannot follow on the first line.
  const int width = Width(canvas, L"Read the licence", 1) + 4;
  Html(White(canvas), L"Read the {a http://licence}licence agreement{/a} now", RECT{0, 0, width, 100},
       DT_WORDBREAK);
  ASSERT_EQ(linkCount, 2);
  EXPECT_EQ(linkTexts[0], L"http://licence");
  EXPECT_EQ(linkTexts[1], L"http://licence");
  EXPECT_EQ(links[0].left, Width(canvas, L"Read the ", 1));
  EXPECT_EQ(links[0].top, 0);
  EXPECT_EQ(links[0].bottom, LineHeight(1));
  EXPECT_EQ(links[1].left, 0);
  EXPECT_EQ(links[1].top, LineHeight(1));
  EXPECT_EQ(links[1].bottom, 2 * LineHeight(1));
  // The second rectangle ends right after "agreement"; the blank and "now" are not part of the
  // link.
  EXPECT_EQ(links[1].right, Width(canvas, L"agreement", 3));
}

TEST_F(HtmlTextTest, ClickingTheSecondHalfOfASplitLinkReachesTheSameLink)
{
  // Records the wParam of each link notification, which is the index of the clicked link.
  struct Recorder : INotifyUI {
    void Notify(TNotifyUI& msg) override
    {
      if (msg.type == UINotify::Link) clicks.push_back(static_cast<int>(msg.wParam));
    }
    std::vector<int> clicks;
  } recorder;
  auto* root = new CVerticalLayoutUI;
  auto* text = new CTextUI;
  text->SetName(L"licence");
  text->SetShowHtml(true);
  text->SetAttribute(L"valign", L"top");
  text->SetAttribute(L"wordbreak", L"true");
  text->SetAttribute(L"font", L"1");
  text->SetFixedHeight(80);
  // The text control draws this string with its own layout, font 1, top-aligned and word-wrapped.
  text->SetText(L"I have read the {a http://licence}user licence agreement{/a} of Velmora");
  root->Add(text);
  manager().AttachDialog(root);
  manager().AddNotifier(&recorder);
  // Narrow enough to wrap inside the link.
  ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, 160, 100, SWP_NOMOVE | SWP_NOZORDER);
  host.Paint();

  ASSERT_NE(text->GetLinkContent(1), nullptr) << "the link should wrap onto a second line";
  // Along the middle of the second line, the first point that clicks a link reaches link 1.
  const int hitY = LineHeight(1) + LineHeight(1) / 2;
  int hitX = -1;
  // Scans right along the second line, one pixel per step. Each step moves, presses and releases,
  // and the scan stops at the first x that produced a link notification.
  for (int x = 0; x < 150 && hitX < 0; ++x) {
    host.Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, hitY));
    host.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, hitY));
    host.Send(WM_LBUTTONUP, 0, MAKELPARAM(x, hitY));
    if (!recorder.clicks.empty()) hitX = x;
  }
  ASSERT_GE(hitX, 0) << "no click reached the second half";
  ASSERT_NE(text->GetLinkContent(0), nullptr);
  EXPECT_EQ(*text->GetLinkContent(1), L"http://licence");
  EXPECT_EQ(*text->GetLinkContent(0), *text->GetLinkContent(1));
  // Every earlier x produced nothing, and the one hit reached index 1 and no other link.
  EXPECT_EQ(recorder.clicks, std::vector<int>{1});
  manager().RemoveNotifier(&recorder);
}

TEST_F(HtmlTextTest, LinksBeyondTheCallersSlotsAreCountedOut)
{
  PixelCanvas canvas(400, 40);
  // Room for two links only. The third string checks that nothing is written past the count.
  RECT rcs[2] = {};
  CUIString texts[3];
  texts[2] = L"untouched";
  int count = 2;
  RECT rc = {0, 0, 400, 40};
  CRenderEngine::DrawHtmlText(canvas.Dc(), &manager(), rc, L"{a 1}one{/a} {a 2}two{/a} {a 3}three{/a}",
                              0xFF000000, rcs, texts, count, 1, DT_SINGLELINE);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(texts[0], L"1");
  EXPECT_EQ(texts[1], L"2");
  EXPECT_EQ(texts[2], L"untouched");
  // Without arrays nothing is recorded.
  int none = 5;
  rc = RECT{0, 0, 400, 40};
  CRenderEngine::DrawHtmlText(canvas.Dc(), &manager(), rc, L"{a 1}one{/a}", 0xFF000000, nullptr, nullptr, none, 1,
                              DT_SINGLELINE);
  EXPECT_EQ(none, 0);
}

TEST_F(HtmlTextTest, EscapedBracketsAndStrayBracketsAreText)
{
  PixelCanvas html(300, 30), plain(300, 30);
  // The expected runs below read "<{>" as a "{" and "{<}" as a "<".
  Html(White(html), L"a<{>b{<}c {x} <3 {/} {b", RECT{0, 0, 300, 30}, DT_SINGLELINE);
  White(plain);
  // Runs end at every bracket; "{x}" is a tag (moving the pen by 0); "{/}" and "{b" at the end are
  // no tags.
  Runs(plain, 0, 0,
       {{L"a", 1, 0}, {L"{", 1, 0}, {L"b", 1, 0}, {L"<", 1, 0}, {L"c ", 1, 0}, {L" ", 1, 0}, {L"<3 ", 1, 0},
        {L"{/} ", 1, 0}, {L"{b", 1, 0}});
  EXPECT_EQ(Differences(html, plain), 0);
}

TEST_F(HtmlTextTest, RawTextIsDrawnLiterallyUpToItsEndTag)
{
  PixelCanvas html(300, 30), plain(300, 30);
  // The {b} inside {r} is drawn as text, and the bold after {/r} applies again.
  Html(White(html), L"{r}{b}<i>{/b}{/r}{b}x{/b}", RECT{0, 0, 300, 30}, DT_SINGLELINE);
  White(plain);
  Runs(plain, 0, 0, {{L"{b}<i>{/b}", 1, RGB(0, 0, 0)}, {L"x", 2, RGB(0, 0, 0)}});
  EXPECT_EQ(Differences(html, plain), 0);
}

TEST_F(HtmlTextTest, SelectedTextHasTheSelectionBackground)
{
  PixelCanvas canvas(200, 30);
  // The colour the selection background is expected to have.
  Html(White(canvas), L"a{s}selected{/s}b", RECT{0, 0, 200, 30}, DT_SINGLELINE);
  EXPECT_TRUE(HasColour(canvas, RGB(0xBA, 0xE4, 0xFF)));
  Html(White(canvas), L"a selected b", RECT{0, 0, 200, 30}, DT_SINGLELINE);
  EXPECT_FALSE(HasColour(canvas, RGB(0xBA, 0xE4, 0xFF)));
}

TEST_F(HtmlTextTest, LineTagsBreakMoveAndSetHeights)
{
  PixelCanvas canvas(300, 200);
  const int line = LineHeight(1);
  // Each case gives the measured width and height. "{x -500}" cannot shrink the width below "ab",
  // and "{y -40}" gives height 0. "x{p 10}ab{/p}y" makes three lines: the paragraph starts its own
  // line, 10 px taller, and "y" follows on a new line. Empty text still measures one line.
  struct {
    const wchar_t* text;
    UINT style;
    int width;
    int height;
  } cases[] = {
      {L"ab{n}a", 0, Width(canvas, L"ab", 1), 2 * line},
      {L"ab{n}cd", DT_SINGLELINE, Width(canvas, L"ab", 1) + Width(canvas, L"cd", 1), line},
      {L"ab\na", 0, Width(canvas, L"ab", 1), 2 * line},
      {L"ab\r\na", 0, Width(canvas, L"ab", 1), 2 * line},
      {L"ab{x 30}cd", DT_SINGLELINE, Width(canvas, L"ab", 1) + 30 + Width(canvas, L"cd", 1), line},
      {L"ab{x -500}a", DT_SINGLELINE, Width(canvas, L"ab", 1), line},
      {L"{y 40}ab", 0, Width(canvas, L"ab", 1), 40},
      {L"{y -40}ab", 0, Width(canvas, L"ab", 1), 0},
      {L"{p 10}ab{/p}", 0, Width(canvas, L"ab", 1), line + 10},
      {L"x{p 10}ab{/p}y", 0, Width(canvas, L"ab", 1), line + (line + 10) + line},
      {L"", 0, 0, line},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const RECT rc = Html(canvas, c.text, RECT{0, 0, 300, 200}, c.style | DT_CALCRECT);
    EXPECT_EQ(rc.right, c.width);
    EXPECT_EQ(rc.bottom, c.height);
  }
}

TEST_F(HtmlTextTest, WordBreakCutsAfterTheLastNonLetterAndEveryLineTakesSomething)
{
  PixelCanvas canvas(300, 200);
  const int line = LineHeight(1);
  // Wrapping at a blank: "alpha " then "beta".
  RECT rc = Html(canvas, L"alpha beta", RECT{0, 0, Width(canvas, L"alpha be", 1), 200}, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(rc.bottom, 2 * line);
  // A word wider than the rectangle is cut by characters; a rectangle narrower than any character
  // still takes one character per line.
  rc = Html(canvas, L"abcdef", RECT{0, 0, 1, 2000}, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(rc.bottom, 6 * line);
  // Chinese text breaks anywhere.
  const int twoChars = Width(canvas, L"安装", 1);
  rc = Html(canvas, L"安装程序正在下载", RECT{0, 0, twoChars, 2000}, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(rc.bottom, 4 * line);
}

TEST_F(HtmlTextTest, AnOverflowingRunLosesThreeCharactersToTheEllipsis)
{
  PixelCanvas html(200, 30), expected(200, 30);
  const wchar_t* text = L"abcdefghijklmnopqrstuvwxyz";
  // Exactly "abcdefghijklm" fits.
  const int width = Width(html, L"abcdefghijklm", 1);
  Html(White(html), text, RECT{0, 0, width, 30}, DT_SINGLELINE | DT_END_ELLIPSIS);
  White(expected);
  // "abcdefghijklm" fits, "n" overflows: with two characters more for room "abcdefghijk" is left.
  Runs(expected, 0, 0, {{L"abcdefghijk", 1, RGB(0, 0, 0)}, {L"...", 1, RGB(0, 0, 0)}});
  // The expected picture is not clipped; compare inside the rectangle only.
  int differ = 0;
  // Only pixels inside the drawing rectangle are compared.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < width; ++x)
      if (html.At(x, y) != expected.At(x, y)) ++differ;
  EXPECT_EQ(differ, 0);
  // Nothing is drawn past the rectangle.
  EXPECT_LE(InkBox(html).right, width);
}

TEST_F(HtmlTextTest, SingleLineAlignmentMovesTheWholeTextAndMultiLineAlignsEachLine)
{
  PixelCanvas centred(300, 40), left(300, 40);
  const wchar_t* text = L"{b}Hello{/b} world";
  const int width = Width(centred, L"Hello", 2) + Width(centred, L" world", 1);
  // First single-line, then multi-line, both centred and each against a plain draw moved right by
  // hand.
  for (UINT lines : {static_cast<UINT>(DT_SINGLELINE), 0u}) {
    SCOPED_TRACE(lines ? "single line" : "multi-line");
    Html(White(centred), text, RECT{0, 0, 300, 40}, lines | DT_CENTER);
    // Half of the rectangle's 300 px minus half the text, with integer division. For example, text
    // 81 px wide gives a shift of 150 - 40 = 110.
    const int shift = 150 - width / 2;
    Html(White(left), text, RECT{shift, 0, 300, 40}, lines);
    // Both runs move together; nothing overlaps.
    EXPECT_LE(Differences(centred, left), 0);
  }
  // Right alignment and vertical centring.
  PixelCanvas right(300, 40);
  Html(White(right), text, RECT{0, 0, 300, 40}, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  const RECT box = InkBox(right);
  EXPECT_LE(box.right, 300);
  // The text ends within 4 px of the right edge.
  EXPECT_GE(box.right, 296);
  // Vertical centring leaves at least half the spare height above the first ink.
  EXPECT_GE(box.top, (40 - LineHeight(1)) / 2);
}

TEST_F(HtmlTextTest, AnOverflowingSingleLineShowsTheSamePartAsPlainText)
{
  PixelCanvas html(300, 30), plain(300, 30);
  const wchar_t* text = L"abcdefghijklmnopqrstuvwxyz";
  // 80 px wide, starting at x 100.
  const RECT rc = {100, 0, 180, 30};  // narrower than the text
  ASSERT_GT(Width(html, text, 1), rc.right - rc.left);
  for (UINT align : {static_cast<UINT>(DT_CENTER), static_cast<UINT>(DT_RIGHT)}) {
    SCOPED_TRACE(align == DT_CENTER ? "centred" : "right-aligned");
    Html(White(html), text, rc, DT_SINGLELINE | align);
    White(plain);
    RECT plainRc = rc;
    // The reference is drawn by DrawTextW with the same font, colour and alignment, so the HTML
    // drawer must show the same part of the text.
    HGDIOBJ old = ::SelectObject(plain.Dc(), manager().GetFont(1));
    ::SetBkMode(plain.Dc(), TRANSPARENT);
    ::SetTextColor(plain.Dc(), RGB(0, 0, 0));
    ::DrawTextW(plain.Dc(), text, -1, &plainRc, DT_SINGLELINE | align);
    ::SelectObject(plain.Dc(), old);
    EXPECT_EQ(Differences(html, plain), 0);
    EXPECT_GE(InkBox(html).left, rc.left);
    EXPECT_LE(InkBox(html).right, rc.right);
  }
}

TEST_F(HtmlTextTest, MalformedTextDrawsWhatItCanAndEnds)
{
  // Unfinished tags, bad numbers, huge values, missing images and unbalanced end tags. Each must
  // draw and measure without fault.
  std::vector<std::wstring> cases = {
      L"{b",          L"{b ",         L"<b",         L"{c",           L"{c}",          L"{c #}red",
      L"{c zz}red",   L"{c #12",      L"{a",         L"{a x",         L"{a}",          L"{/a}{/a}x",
      L"{/",          L"{/b",         L"{/b}{/i}{/u}{/f}{/c}{/p}x",   L"{f",           L"{f}",
      L"{f 99999}x",  L"{f Arial 2147483648 bold}x",                  L"{f Arial -5}x", L"{x 2147483648}x",
      L"{x -2147483648}x",            L"{y 2147483647}x",             L"{p 2147483647}x{/p}",
      L"{r}never closed {b}",         L"{r",           L"{s}",        L"}{>}><",       L"\n\n\n\r",
      L"{n}{n}{n}",   L"{i}",         L"{i missing.png 3 7}x",        L"{i file='missing.png' restype='PNG' 2 1}",
      L"{i file='",   L"{i file='' 0 0}", L"{a {b}x{/a}{/b}",         L"{a one}{a two}x{/a}{/a}y",
      L"&#x",         L"{p}{p}{p}",  L"{q unknown}x{/q}",
  };
  // Deep nesting and long texts: bounded stacks, no recursion.
  std::wstring deep;
  // 10000 levels of four nested tags, closed in reverse.
  for (int i = 0; i < 10000; ++i) deep += L"{b}{c #ff0000}{a x}{p 1}";
  deep += L"text";
  for (int i = 0; i < 10000; ++i) deep += L"{/p}{/a}{/c}{/b}";
  cases.push_back(deep);
  // 20000 opening brackets, none of them closed.
  cases.push_back(std::wstring(20000, L'{'));
  cases.push_back(std::wstring(50000, L'x'));
  std::wstring moves;
  // 5000 moves of 100000 px, 500,000,000 px in all, still inside an int.
  for (int i = 0; i < 5000; ++i) moves += L"{x 100000}y";
  cases.push_back(moves);

  PixelCanvas canvas(120, 60);
  for (const std::wstring& text : cases) {
    SCOPED_TRACE(ToUtf8(text.substr(0, 40).c_str()));
    // Every prefix of the short cases: the text may end anywhere inside a tag.
    const size_t prefixes = text.size() < 64 ? text.size() : 0;
    for (size_t length = 0; length <= prefixes; ++length) {
      // A buffer of exactly the text: reading past its end shows under the address sanitizer.
      std::vector<wchar_t> buffer(text.begin(), text.begin() + static_cast<long>(length));
      buffer.push_back(L'\0');
      // Three styles: plain multi-line; single-line centred both ways; and word-break with an
      // ellipsis, right-aligned.
      for (UINT style : {0u, static_cast<UINT>(DT_SINGLELINE | DT_CENTER | DT_VCENTER), static_cast<UINT>(
                                                                                                DT_WORDBREAK | DT_END_ELLIPSIS | DT_RIGHT)}) {
        Html(canvas, buffer.data(), RECT{0, 0, 120, 60}, style);
        EXPECT_LE(linkCount, kCapacity);
        const RECT measured = Html(canvas, buffer.data(), RECT{0, 0, 120, 60}, style | DT_CALCRECT);
        // Measuring must stay within the 120 px given, and a height may not be negative.
        EXPECT_LE(measured.right, 120);
        EXPECT_GE(measured.bottom, 0);
      }
    }
    // Long texts are still drawn and measured whole, with word breaking.
    std::vector<wchar_t> whole(text.begin(), text.end());
    whole.push_back(L'\0');
    Html(canvas, whole.data(), RECT{0, 0, 120, 60}, DT_WORDBREAK);
    Html(canvas, whole.data(), RECT{0, 0, 120, 60}, DT_WORDBREAK | DT_CALCRECT);
  }
}

TEST_F(HtmlTextTest, NothingIsDrawnWithoutTextManagerOrRoom)
{
  PixelCanvas canvas(100, 30);
  White(canvas);
  // Preset to a non-empty rectangle, so a call that records nothing has to clear it.
  links[0] = RECT{1, 1, 5, 5};
  int count = kCapacity;
  RECT rc = {0, 0, 100, 30};
  // Null text: the count drops to 0 and the first rectangle is emptied.
  CRenderEngine::DrawHtmlText(canvas.Dc(), &manager(), rc, nullptr, 0xFF000000, links, linkTexts, count, 1, 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(::IsRectEmpty(&links[0])) << "no stale link rectangle stays behind";
  count = kCapacity;
  // No manager: nothing is recorded either.
  CRenderEngine::DrawHtmlText(canvas.Dc(), nullptr, rc, L"x", 0xFF000000, links, linkTexts, count, 1, 0);
  EXPECT_EQ(count, 0);
  // A rectangle of zero width.
  RECT empty = {10, 10, 10, 30};
  Html(canvas, L"{a x}text{/a}", empty, 0);
  EXPECT_EQ(linkCount, 0);
  // A right edge of 0 means no pixel was inked anywhere on the canvas.
  EXPECT_EQ(InkBox(canvas).right, 0);
}

TEST_F(HtmlTextTest, InlineImagesTakeTheirFrameWidthAndRaiseTheLine)
{
  // Points image loading at the skin directory for this test only and restores an empty path
  // afterwards, even when the test skips.
  struct ResourcePath {
    ResourcePath() { CPaintManagerUI::SetResourcePath(L"" SKINUI_SKIN_DIR); }
    ~ResourcePath() { CPaintManagerUI::SetResourcePath(L""); }
  } resources;
  const TImageInfo* image = manager().GetImageEx(L"btn_close.png");
  if (image == nullptr) GTEST_SKIP() << "images cannot be decoded yet in this build";
  PixelCanvas canvas(400, 200);
  // With "4 1" the image counts as four frames, so its width in the line is a quarter of the
  // picture's.
  const int frame = image->nX / 4;
  RECT rc = Html(canvas, L"a{i btn_close.png 4 1}b", RECT{0, 0, 400, 200}, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(rc.right, Width(canvas, L"a", 1) + frame + Width(canvas, L"b", 1));
  // A line holding the image is as tall as the image or the font, whichever is taller.
  EXPECT_EQ(rc.bottom, std::max(image->nY, LineHeight(1)));
  // An image description with file=, and one that does not exist (skipped).
  rc = Html(canvas, L"a{i file='btn_close.png' 4 1}{i nothing.png}b", RECT{0, 0, 400, 200},
            DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(rc.right, Width(canvas, L"a", 1) + frame + Width(canvas, L"b", 1));
  // An image that does not fit goes to the next line.
  rc = Html(canvas, L"abc{i btn_close.png 4 1}", RECT{0, 0, Width(canvas, L"abc", 1) + frame / 2, 200},
            DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(rc.bottom, LineHeight(1) + std::max(image->nY, LineHeight(1)));
}

TEST_F(HtmlTextTest, GoldenHtmlText)
{
  PixelCanvas canvas(360, 60);
  const wchar_t* text =
      L"{b}Velmora{/b} setup: {c #E03020}colour{/c}, a {a licence}link{/a} and a {a hovered}hovered link{/a}{n}"
      L"{f 微软雅黑 12}{i}small italic{/i}{/f} and {s}selected{/s} text";
  // The default text colour is 0xFF333333, in a rectangle inset 4 px on every side.
  Html(White(canvas), text, RECT{4, 4, 356, 56}, 0, 0xFF333333);
  ASSERT_EQ(linkCount, 2);
  // Hovers 3 px inside the second link and draws again, so the golden image shows that link in its
  // hover colour. An empty result from the comparison means it matched.
  host.Send(WM_MOUSEMOVE, 0, MAKELPARAM(links[1].left + 3, links[1].top + 3));
  Html(White(canvas), text, RECT{4, 4, 356, 56}, 0, 0xFF333333);
  EXPECT_EQ(CompareWithGolden(canvas.TopDown(), canvas.Width(), canvas.Height(), "html_text"), "");
}
