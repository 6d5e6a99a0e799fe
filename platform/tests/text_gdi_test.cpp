// The GDI font and text functions on memory DCs: font objects, metrics, measuring, TextOutW,
// ExtTextOutW and DrawTextW with the DC's colours, background mode, clip and window origin, and
// private fonts from memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/text.h"
#include "platform/tests/gdi_test_util.h"
#include "platform/win32.h"
#include "text_canvas.h"
#include "text_golden_cases.h"

using testutil::Dib;

namespace {

// Opaque white in the DIB's pixel layout, with alpha in the top byte followed by red, green and
// blue.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Width 0 lets the width follow the height. Escapement, orientation, italic and strike-out are
// off, and charset, precision and pitch are defaults.
HFONT MakeFont(const wchar_t* face, int height, int weight = FW_NORMAL, bool underline = false)
{
  return CreateFontW(height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, face);
}

bool IsInk(uint32_t p)
{
  // A pixel counts as ink when any of its red, green or blue channels is below 200. Anti-aliased
  // edges and coloured output count, since pure red has zero green and blue. Alpha is ignored.
  return std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 200;
}

RECT InkBounds(Dib& dib)
{
  // Starts with an inverted rectangle and grows it around each ink pixel, with right and bottom
  // exclusive. When nothing is inked, right stays 0, which is not greater than left, so an empty
  // rectangle is returned.
  RECT r{dib.Width(), dib.Height(), 0, 0};
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x)
      if (IsInk(dib.At(x, y))) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r.right > r.left ? r : RECT{0, 0, 0, 0};
}

int InkCount(Dib& dib, RECT r)
{
  int n = 0;
  // The rectangle is clamped to the DIB, so a rectangle running past an edge counts only pixels
  // that exist.
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, dib.Height()); ++y)
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, dib.Width()); ++x)
      n += IsInk(dib.At(x, y));
  return n;
}

// A white DIB with a font selected, restored and deleted at the end.
class TextDc : public ::testing::Test {
 protected:
  void Use(const wchar_t* face, int height, int weight = FW_NORMAL, bool underline = false)
  {
    // Release runs first so the previous font is deselected and deleted before the next is made.
    // old_ then again holds the DC's own font.
    Release();
    font_ = MakeFont(face, height, weight, underline);
    ASSERT_NE(font_, nullptr);
    old_ = SelectObject(dib_.Dc(), font_);
  }
  void TearDown() override { Release(); }
  void Release()
  {
    if (font_) {
      // The DC's earlier object is reselected before DeleteObject, so the font is no longer
      // selected in the DC when its deletion is expected to succeed.
      SelectObject(dib_.Dc(), old_);
      EXPECT_TRUE(DeleteObject(font_));
      font_ = nullptr;
    }
  }
  SIZE Extent(const std::wstring& text)
  {
    SIZE size{};
    // A failed call records a test failure, and the zero size is returned.
    EXPECT_TRUE(GetTextExtentPoint32W(dib_.Dc(), text.c_str(), static_cast<int>(text.size()), &size));
    return size;
  }

  Dib dib_{400, 120, kWhite};
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

TEST(TextGdiFonts, LogfontRoundTripsThroughGetObject)
{
  LOGFONTW lf{};
  lf.lfHeight = -15;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = TRUE;
  lf.lfUnderline = TRUE;
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  wcscpy(lf.lfFaceName, L"微软雅黑");
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  // With no buffer, GetObjectW reports the size a full copy needs: one LOGFONTW.
  EXPECT_EQ(GetObjectW(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTW)));
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -15);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfUnderline, 1);
  EXPECT_EQ(back.lfCharSet, GB2312_CHARSET);
  EXPECT_STREQ(back.lfFaceName, L"微软雅黑");
  EXPECT_TRUE(DeleteObject(font));
  // A null LOGFONT pointer gives no font.
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);

  // A face name without its terminating zero is cut, not read past the structure.
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'A');
  HFONT longName = CreateFontIndirectW(&lf);
  ASSERT_NE(longName, nullptr);
  GetObjectW(longName, sizeof back, &back);
  // With LF_FACESIZE 32, the face keeps 31 characters and the last slot becomes the terminator.
  EXPECT_EQ(wcslen(back.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
  DeleteObject(longName);
}

TEST(TextGdiFonts, DefaultGuiFontIsAUsableSansSerifFont)
{
  HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(stock, nullptr);
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(stock, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_LT(lf.lfHeight, 0);
  EXPECT_GT(wcslen(lf.lfFaceName), 0u);
  EXPECT_TRUE(DeleteObject(stock));  // stock objects survive deletion

  Dib dib(10, 10);
  SelectObject(dib.Dc(), stock);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dib.Dc(), &tm));
  // The cell height is at least the em the stock font asks for.
  EXPECT_GE(tm.tmHeight, -lf.lfHeight);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  SIZE size{};
  // The count 5 covers the whole string: two Latin letters, a space and two ideographs.
  ASSERT_TRUE(GetTextExtentPoint32W(dib.Dc(), L"OK 确定", 5, &size));
  EXPECT_GT(size.cx, 20);
}

TEST_F(TextDc, TextMetricsDescribeTheSelectedFont)
{
  struct Case {
    const wchar_t* face;
    int height, weight;
    bool underline;
  } cases[] = {{L"微软雅黑", -14, FW_NORMAL, false}, {L"微软雅黑", -23, FW_BOLD, false}, {L"微软雅黑", -16, FW_HEAVY, false},
               {L"Arial", -12, FW_NORMAL, true}, {L"Tahoma", -28, FW_NORMAL, false}, {L"宋体", 20, FW_NORMAL, false}};
  for (const Case& c : cases) {
    Use(c.face, c.height, c.weight, c.underline);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dib_.Dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A negative height sets the em, which is height minus internal leading. A positive height
    // must fit the cell.
    if (c.height < 0)
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
    else
      EXPECT_LE(tm.tmHeight, c.height);
    EXPECT_EQ(tm.tmWeight, c.weight);
    EXPECT_EQ(tm.tmUnderlined != 0, c.underline);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    // The extent of one line is exactly the font's height.
    EXPECT_EQ(Extent(L"x").cy, tm.tmHeight);
  }
}

TEST_F(TextDc, CalcRectAgreesWithTheExtentOfOneLine)
{
  const std::wstring texts[] = {L"Velmora", L"立即安装", L"下载离线安装包 (64 MB)", L"我已阅读并同意《用户使用许可协议》"};
  for (const wchar_t* face : {L"微软雅黑", L"Microsoft YaHei", L"宋体", L"Arial", L"Segoe UI", L"Tahoma", L"Verdana"}) {
    for (int height : {-12, -13, -15, -16, -23, -28}) {
      Use(face, height);
      for (const std::wstring& text : texts) {
        SIZE extent = Extent(text);
        // DT_CALCRECT must resize this 50 by 10 starting rectangle to exactly the extent in both
        // directions. It must also return the height.
        RECT rect{3, 4, 3 + 50, 4 + 10};
        int returned = DrawTextW(dib_.Dc(), text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CALCRECT);
        EXPECT_EQ(rect.right - rect.left, extent.cx);
        EXPECT_EQ(rect.bottom - rect.top, extent.cy);
        EXPECT_EQ(returned, extent.cy);
      }
    }
  }
  // Measuring draws nothing.
  EXPECT_EQ(InkCount(dib_, {0, 0, 400, 120}), 0);
}

TEST_F(TextDc, AbcWidthsAddUpToTheExtent)
{
  Use(L"Arial", -18);
  ABC abc[26];
  // The range 'A' to 'Z' is inclusive and fills all 26 entries, one per capital.
  ASSERT_TRUE(GetCharABCWidthsW(dib_.Dc(), 'A', 'Z', abc));
  for (int i = 0; i < 26; ++i) {
    wchar_t c[2] = {static_cast<wchar_t>('A' + i), 0};
    EXPECT_EQ(abc[i].abcA + static_cast<int>(abc[i].abcB) + abc[i].abcC, Extent(c).cx) << static_cast<char>(c[0]);
    EXPECT_GT(abc[i].abcB, 0u);
  }
  // A reversed range and a null buffer are both refused.
  EXPECT_FALSE(GetCharABCWidthsW(dib_.Dc(), 'Z', 'A', abc));
  EXPECT_FALSE(GetCharABCWidthsW(dib_.Dc(), 'A', 'B', nullptr));
}

TEST_F(TextDc, TextFaceIsTheRequestedName)
{
  Use(L"微软雅黑", -15);
  wchar_t name[LF_FACESIZE];
  // The count includes the terminator: four characters plus one gives 5.
  EXPECT_EQ(GetTextFaceW(dib_.Dc(), LF_FACESIZE, name), 5);
  EXPECT_STREQ(name, L"微软雅黑");
  // With no buffer, the call reports the size needed.
  EXPECT_EQ(GetTextFaceW(dib_.Dc(), 0, nullptr), 5);
  // A buffer of 3 holds two characters and the terminator, and the call returns 3.
  EXPECT_EQ(GetTextFaceW(dib_.Dc(), 3, name), 3);
  EXPECT_STREQ(name, L"微软");

  Use(L"", -15);
  // An empty request still reports a non-empty resolved name. A result above 1 means more than
  // just the terminator.
  ASSERT_GT(GetTextFaceW(dib_.Dc(), LF_FACESIZE, name), 1);
  EXPECT_GT(wcslen(name), 0u);
}

TEST_F(TextDc, TextOutUsesTheTextColourOriginClipAndBackgroundMode)
{
  Use(L"Arial", -20);
  SetTextColor(dib_.Dc(), RGB(255, 0, 0));
  SetBkMode(dib_.Dc(), TRANSPARENT);
  SIZE extent = Extent(L"Hello");
  ASSERT_TRUE(TextOutW(dib_.Dc(), 10, 10, L"Hello", 5));
  RECT ink = InkBounds(dib_);
  EXPECT_GE(ink.left, 10 - 1);
  EXPECT_LE(ink.right, 10 + extent.cx + 1);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + extent.cy);
  // The darkest pixel is pure red: the text colour, not black.
  uint32_t darkest = kWhite;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x)
      if ((dib_.At(x, y) & 0xFF) < (darkest & 0xFF))
        darkest = dib_.At(x, y);
  EXPECT_EQ(darkest, 0xFFFF0000);

  // The window origin moves logical coordinates.
  Dib moved(400, 120, kWhite);
  SelectObject(moved.Dc(), font_);
  // With the window origin at (-30, -20), logical (10, 10) maps to device (40, 30), so the ink
  // moves 30 pixels right and 20 down.
  SetWindowOrgEx(moved.Dc(), -30, -20, nullptr);
  TextOutW(moved.Dc(), 10, 10, L"Hello", 5);
  RECT movedInk = InkBounds(moved);
  EXPECT_EQ(movedInk.left, ink.left + 30);
  EXPECT_EQ(movedInk.top, ink.top + 20);

  // The clip region limits the pixels touched.
  Dib clipped(400, 120, kWhite);
  SelectObject(clipped.Dc(), font_);
  // The clip spans x 10 to 30 and y 10 to 60. The text starts at its corner, so some ink falls
  // inside, and every ink pixel must.
  HRGN clip = CreateRectRgn(10, 10, 30, 60);
  SelectClipRgn(clipped.Dc(), clip);
  TextOutW(clipped.Dc(), 10, 10, L"Hello", 5);
  EXPECT_GT(InkCount(clipped, {10, 10, 30, 60}), 0);
  EXPECT_EQ(InkCount(clipped, {0, 0, 400, 120}), InkCount(clipped, {10, 10, 30, 60}));
  DeleteObject(clip);

  // An opaque background fills the character cells with the background colour.
  Dib opaque(400, 120, kWhite);
  SelectObject(opaque.Dc(), font_);
  SetBkMode(opaque.Dc(), OPAQUE);
  SetBkColor(opaque.Dc(), RGB(0, 0, 255));
  TextOutW(opaque.Dc(), 5, 5, L"Hi", 2);
  SIZE hi = Extent(L"Hi");
  // The cell's top-left and bottom-right pixels are blue, and the pixel just right of the cell is
  // white. So the fill covers exactly the measured cell.
  EXPECT_EQ(opaque.At(5, 5), 0xFF0000FFu);
  EXPECT_EQ(opaque.At(5 + hi.cx - 1, 5 + hi.cy - 1), 0xFF0000FFu);
  EXPECT_EQ(opaque.At(5 + hi.cx, 5), kWhite);
  // A stock font replaces font_ in the extra DCs, so font_ is selected only in dib_ when TearDown
  // deletes it.
  SelectObject(moved.Dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(clipped.Dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(opaque.Dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(TextDc, ExtTextOutFillsAndClipsToItsRectangle)
{
  Use(L"Arial", -20);
  SetBkColor(dib_.Dc(), RGB(0, 255, 0));
  SetBkMode(dib_.Dc(), TRANSPARENT);
  RECT box{10, 10, 40, 40};
  // ETO_OPAQUE fills the box with the background colour although the mode is transparent, and
  // ETO_CLIPPED confines the glyphs to the box. The text is far wider than the box's 30 pixels.
  ASSERT_TRUE(ExtTextOutW(dib_.Dc(), 12, 12, ETO_OPAQUE | ETO_CLIPPED, &box, L"Wide text here", 14, nullptr));
  // The bottom row of the box, y 39 (bottom is exclusive), is filled green. Green has red 0, so
  // the fill counts as ink, and the equality below means nothing lies outside the box.
  EXPECT_EQ(dib_.At(10, 39), 0xFF00FF00u);
  EXPECT_EQ(InkCount(dib_, {0, 0, 400, 120}), InkCount(dib_, box));
  EXPECT_EQ(dib_.At(45, 20), kWhite);
}

TEST_F(TextDc, DrawTextDrawsInsideItsRectangle)
{
  Use(L"微软雅黑", -15);
  SetBkMode(dib_.Dc(), TRANSPARENT);
  const std::wstring text = L"安装速度太慢？下载离线安装包 instead of waiting for the slow download";
  // The rectangle starts with zero height. DT_CALCRECT grows its bottom to hold the wrapped lines
  // inside the 200-pixel width.
  RECT calc{20, 10, 220, 10};
  int height = DrawTextW(dib_.Dc(), text.c_str(), -1, &calc, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  EXPECT_EQ(height, calc.bottom - calc.top);
  // The wrapped text needs at least two lines.
  EXPECT_GT(calc.bottom - calc.top, 2 * Extent(L"安").cy - 1);
  EXPECT_LE(calc.right, 220);
  RECT drawn = calc;
  // Drawing with the computed rectangle returns the same height.
  EXPECT_EQ(DrawTextW(dib_.Dc(), text.c_str(), -1, &drawn, DT_WORDBREAK | DT_CENTER), height);
  EXPECT_GT(InkCount(dib_, calc), 200);
  EXPECT_EQ(InkCount(dib_, {0, 0, 400, 120}), InkCount(dib_, calc));

  // Without DT_NOCLIP a long single line stops at the rectangle; with it, it goes on.
  Dib a(400, 40, kWhite), b(400, 40, kWhite);
  for (Dib* dib : {&a, &b}) {
    SelectObject(dib->Dc(), font_);
    RECT r{0, 0, 60, 30};
    // DIB a draws without DT_NOCLIP and b with it. Everything else is identical, so ink right of x
    // 60 appears only in b.
    DrawTextW(dib->Dc(), text.c_str(), -1, &r, DT_SINGLELINE | (dib == &b ? DT_NOCLIP : 0));
    // The stock font is reselected before font_ is deleted in TearDown.
    SelectObject(dib->Dc(), GetStockObject(SYSTEM_FONT));
  }
  EXPECT_EQ(InkCount(a, {60, 0, 400, 40}), 0);
  EXPECT_GT(InkCount(b, {60, 0, 400, 40}), 100);
}

TEST(TextGdiFonts, BadArgumentsAreRefusedWithoutDrawing)
{
  SIZE size{};
  EXPECT_FALSE(GetTextExtentPoint32W(nullptr, L"x", 1, &size));
  Dib dib(20, 20, kWhite);
  EXPECT_FALSE(GetTextExtentPoint32W(dib.Dc(), L"x", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32W(dib.Dc(), L"x", 1, nullptr));
  EXPECT_FALSE(GetTextMetricsW(dib.Dc(), nullptr));
  EXPECT_FALSE(TextOutW(dib.Dc(), 0, 0, nullptr, 3));
  // A null string with a count of 0 has nothing to draw and succeeds, while the same pointer with
  // a count of 3 fails.
  EXPECT_TRUE(TextOutW(dib.Dc(), 0, 0, nullptr, 0));
  EXPECT_EQ(DrawTextW(dib.Dc(), L"x", -1, nullptr, 0), 0);
  RECT r{0, 0, 20, 20};
  EXPECT_EQ(DrawTextW(nullptr, L"x", -1, &r, 0), 0);
  EXPECT_EQ(InkCount(dib, {0, 0, 20, 20}), 0);

  // Absurd heights are limited instead of exhausting memory or overflowing.
  for (int height : {INT_MIN, INT_MAX, -1, 1}) {
    HFONT font = MakeFont(L"Arial", height);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dib.Dc(), font);
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dib.Dc(), &tm));
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_LE(tm.tmHeight, 4000);
    EXPECT_TRUE(GetTextExtentPoint32W(dib.Dc(), L"Wi", 2, &size));
    EXPECT_TRUE(TextOutW(dib.Dc(), 0, 0, L"Wi", 2));
    SelectObject(dib.Dc(), old);
    DeleteObject(font);
  }
}

namespace {

// Reads the font file at this fixed path, then replaces every occurrence of its family name, in
// single-byte and big-endian UTF-16 form, with `to`. `to` must be exactly as long as the family
// name, 15 characters, so the bytes change in place. A missing file gives an empty vector, which
// the caller's size check catches.
std::vector<char> LiberationSansRenamed(const std::string& to)
{
  std::ifstream in("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "Liberation Sans";
  std::string from16, to16;
  for (size_t i = 0; i < from.size(); ++i) {
    from16 += std::string(1, '\0') + from[i];
    to16 += std::string(1, '\0') + to[i];
  }
  for (const auto& [a, b] : {std::make_pair(from, to), std::make_pair(from16, to16)})
    for (auto it = std::search(bytes.begin(), bytes.end(), a.begin(), a.end()); it != bytes.end();
         it = std::search(it + 1, bytes.end(), a.begin(), a.end()))
      std::copy(b.begin(), b.end(), it);
  return bytes;
}

}  // namespace

TEST_F(TextDc, MemoryFontIsFoundByNameAfterAdding)
{
  std::vector<char> bytes = LiberationSansRenamed("Skin Face Test1");
  ASSERT_GT(bytes.size(), 1000u) << "Liberation Sans is part of the project's packages";
  Use(L"Liberation Sans", -20);
  SIZE reference = Extent(L"Private memory font");
  Use(L"Skin Face Test1", -20);
  SIZE before = Extent(L"Private memory font");
  // Before adding, the renamed face resolves to a fallback that measures differently from the
  // reference.
  EXPECT_NE(before.cx, reference.cx) << "the renamed face must not exist before it is added";

  DWORD count = 0;
  // On success, count receives the number of faces in the data and a handle is returned.
  HANDLE added = AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &count);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(count, 1u);
  Use(L"Skin Face Test1", -20);
  // After adding, the name finds the copy, which measures exactly like the original.
  EXPECT_EQ(Extent(L"Private memory font").cx, reference.cx);
  // The font is deselected and deleted before its memory font is removed.
  Release();
  EXPECT_TRUE(RemoveFontMemResourceEx(added));
  // A removed handle cannot be removed again.
  EXPECT_FALSE(RemoveFontMemResourceEx(added));

  char junk[64] = "not a font";
  EXPECT_EQ(AddFontMemResourceEx(junk, sizeof junk, nullptr, &count), nullptr);
  EXPECT_EQ(AddFontMemResourceEx(nullptr, 10, nullptr, &count), nullptr);
}

TEST_F(TextDc, BoldAndUnderlinedFontsDrawDifferently)
{
  // The entries hold regular, bold and underlined ink counts, chosen by the loop index.
  int ink[3];
  const std::wstring text = L"安装 Install";
  for (int i = 0; i < 3; ++i) {
    Dib dib(200, 40, kWhite);
    HFONT font = MakeFont(L"微软雅黑", -16, i == 1 ? FW_BOLD : FW_NORMAL, i == 2);
    HGDIOBJ old = SelectObject(dib.Dc(), font);
    SetBkMode(dib.Dc(), TRANSPARENT);
    TextOutW(dib.Dc(), 2, 2, text.c_str(), static_cast<int>(text.size()));
    ink[i] = InkCount(dib, {0, 0, 200, 40});
    SelectObject(dib.Dc(), old);
    DeleteObject(font);
  }
  // Bold must add more than a tenth to the ink, and the underline must add more than 50 pixels.
  EXPECT_GT(ink[1], ink[0] * 11 / 10);
  EXPECT_GT(ink[2], ink[0] + 50);

  // A weight past the heaviest (normal plus a bold increment of 700) is still a heavy font.
  HFONT heavy = MakeFont(L"微软雅黑", -16, FW_NORMAL + 700);
  HGDIOBJ old = SelectObject(dib_.Dc(), heavy);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dib_.Dc(), &tm));
  EXPECT_EQ(tm.tmWeight, 1000);
  SetBkMode(dib_.Dc(), TRANSPARENT);
  TextOutW(dib_.Dc(), 2, 2, text.c_str(), static_cast<int>(text.size()));
  EXPECT_GT(InkCount(dib_, {0, 0, 200, 40}), ink[0] * 11 / 10);
  SelectObject(dib_.Dc(), old);
  DeleteObject(heavy);
}

TEST(TextGdiGolden, DrawTextOnADibMatchesTheReferenceImages)
{
  for (const GoldenTextCase& c : kGoldenTextCases) {
    // The canvas extends past the rectangle by its left and top offsets, giving equal margins. For
    // example, left 10 and right 110 make a width of 120.
    const int width = c.rect.right + c.rect.left, height = c.rect.bottom + c.rect.top;
    Dib dib(width, height, kWhite);
    HFONT font = MakeFont(c.face, -c.em);
    HGDIOBJ old = SelectObject(dib.Dc(), font);
    SetTextColor(dib.Dc(), c.color);
    SetBkMode(dib.Dc(), TRANSPARENT);
    RECT rect = c.rect;
    DrawTextW(dib.Dc(), c.text, -1, &rect, c.format);
    SelectObject(dib.Dc(), old);
    DeleteObject(font);
    // The cairo surface wraps the DIB's pixels without copying, with 4 bytes per pixel per row,
    // and is destroyed before the DIB. CompareWithGolden returns an empty string on a match.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(&dib.At(0, 0)), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    EXPECT_EQ(CompareWithGolden(surface, c.name), "") << c.name;
    cairo_surface_destroy(surface);
  }
}
