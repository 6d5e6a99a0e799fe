// The text engine's fonts: face matching with the alias table, per-character fallback, metrics,
// measuring and drawing on plain cairo canvases, bold and underlined variants, private fonts.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/text.h"
#include "platform/text/font_matcher.h"
#include "platform/text/text_font.h"
#include "text_canvas.h"

using w32::FontDescription;
using w32::TextFont;

namespace {

// Builds a FontDescription from the arguments and returns the shared font TextFont::Create makes
// for it. The metrics test below shows the sign rule: a negative height asks for that many em
// pixels, and a positive height is the whole cell height.
std::shared_ptr<const TextFont> Font(const std::wstring& face, int height, int weight = 400, bool underline = false)
{
  FontDescription description;
  description.face = face;
  description.height = height;
  description.weight = weight;
  description.underline = underline;
  return TextFont::Create(description);
}

}  // namespace

// Each case pairs a requested face with the family the matcher must resolve it to. The lowercase
// spelling resolves like the mixed-case one, so names match regardless of case. Native-script and
// Latin spellings of a face land on one family. The streamed UTF-8 face labels a failing case.
TEST(TextFontMatching, WindowsFaceNamesMapToInstalledEquivalents)
{
  struct Case {
    const wchar_t* face;
    const char* family;
  } cases[] = {
      {L"微软雅黑", "WenQuanYi Micro Hei"}, {L"Microsoft YaHei", "WenQuanYi Micro Hei"},
      {L"microsoft yahei", "WenQuanYi Micro Hei"}, {L"宋体", "WenQuanYi Micro Hei"},
      {L"SimSun", "WenQuanYi Micro Hei"}, {L"Arial", "Liberation Sans"},
      {L"Tahoma", "DejaVu Sans"}, {L"Verdana", "DejaVu Sans"},
      {L"Segoe UI", "DejaVu Sans"}, {L"DejaVu Serif", "DejaVu Serif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Font(c.face, -14)->Family(), c.family) << w32::ToUtf8(c.face);
}

// Both an empty name and a name no font carries must still resolve to some family that measures
// and has a positive height, so callers never get a font that cannot lay out text.
TEST(TextFontMatching, UnknownAndEmptyNamesStillGiveAWorkingFont)
{
  for (const wchar_t* face : {L"", L"No Such Face 123"}) {
    auto font = Font(face, -14);
    EXPECT_FALSE(font->Family().empty());
    EXPECT_GT(font->Measure(L"Hello"), 0);
    EXPECT_GT(font->Metrics().height, 0);
  }
}

TEST(TextFontFallback, CharactersMissingFromTheFaceComeFromAFaceThatHasThem)
{
  auto latin = Font(L"Arial", -16);
  auto cjk = Font(L"微软雅黑", -16);
  // FaceIndexOf returns 0 when the font's own face holds the character and a positive index when a
  // fallback face supplies it. The Latin face holds 'A' itself, but the ideograph comes from a
  // fallback.
  EXPECT_EQ(latin->FaceIndexOf(L'A'), 0);
  EXPECT_GT(latin->FaceIndexOf(L'中'), 0);
  EXPECT_EQ(cjk->FaceIndexOf(L'中'), 0);

  // The fallback glyph is the real ideograph, not a missing-glyph box: it draws exactly as in the
  // CJK face at the same size.
  TextCanvas a(40, 30), b(40, 30);
  latin->Draw(a.cr(), 4, 4, L"中");
  cjk->Draw(b.cr(), 4, 4, L"中");
  // This guard keeps the equality below from passing trivially when neither canvas gets any ink.
  // Both canvases have the same size and origin, so equal ink counts mean identical glyphs.
  ASSERT_GT(a.InkCount(), 30);
  EXPECT_EQ(a.InkCount(), b.InkCount());
  // Equal advances keep layout with a fallback glyph identical to layout in the face that owns it.
  EXPECT_EQ(latin->Advance(L'中'), cjk->Advance(L'中'));
}

TEST(TextFontFallback, EveryCharacterOfTheInstallerTextsHasARealGlyphInEveryAliasFace)
{
  // These strings hold every character the installer screens draw, plus a check mark outside the
  // CJK and Latin ranges.
  const std::wstring texts[] = {L"Velmora 立即安装 我已阅读并同意《用户使用许可协议》", L"安装到：C:\\Program Files (x86)\\Brixel",
                                L"正在安装中，请稍等... 0% 安装速度太慢？下载离线安装包", L"安装完成 简单易用、轻松上手 立即体验",
                                L"重新安装 安装失败 离线安装包 提示 您确定要退出安装吗？是 否", L"\u2713 Hello"};
  // Each face in the alias table is checked, in native and Latin spellings, at one size. A failure
  // prints the face and the code point in hex.
  for (const wchar_t* face : {L"微软雅黑", L"Microsoft YaHei", L"宋体", L"SimSun", L"Segoe UI", L"Tahoma", L"Arial", L"Verdana"}) {
    auto font = Font(face, -15);
    for (const std::wstring& text : texts)
      for (wchar_t c : text)
        EXPECT_TRUE(font->HasGlyph(c)) << w32::ToUtf8(face) << " U+" << std::hex << static_cast<int>(c);
    // A private-use character that no font has is reported as missing, not silently boxed.
    EXPECT_FALSE(font->HasGlyph(static_cast<wchar_t>(0x10FFFD)));
  }
}

TEST(TextFontMetrics, HeightsFollowTheLogfontConventionAtSeveralSizes)
{
  for (const wchar_t* face : {L"微软雅黑", L"Arial", L"Tahoma"}) {
    for (int em : {12, 15, 23, 28}) {
      auto font = Font(face, -em);
      const w32::FontMetrics& m = font->Metrics();
      SCOPED_TRACE(w32::ToUtf8(face) + " " + std::to_string(em));
      // With a negative height, the em is exactly the requested pixel count, height is ascent plus
      // descent, and internal leading is the rest. For em 15, height may range from 15 to 15 * 3 /
      // 2 + 2 = 24.
      EXPECT_EQ(m.emPixels, em);
      EXPECT_EQ(m.height, m.ascent + m.descent);
      EXPECT_EQ(m.internalLeading, m.height - em);
      EXPECT_GE(m.height, em);
      EXPECT_LE(m.height, em * 3 / 2 + 2);
      EXPECT_GT(m.aveCharWidth, 0);
      EXPECT_GE(m.maxCharWidth, m.aveCharWidth);
      // The widest character bounds every advance, also of characters drawn from fallback faces:
      // width estimates (count times the widest) must never fall short.
      for (wchar_t c : std::wstring(L"WM@%中文，…"))
        EXPECT_LE(font->Advance(c), m.maxCharWidth) << static_cast<int>(c);
    }
    // A positive height is the cell height.
    for (int cell : {16, 20, 32}) {
      // A positive height bounds the whole cell. For a cell of 20, the font's height must fall
      // between 18 and 20.
      auto font = Font(face, cell);
      EXPECT_LE(font->Metrics().height, cell) << w32::ToUtf8(face) << " " << cell;
      EXPECT_GE(font->Metrics().height, cell - 2) << w32::ToUtf8(face) << " " << cell;
    }
  }
}

TEST(TextFontMeasure, MeasuresAreSumsOfAdvancesAndMatchWhatIsDrawn)
{
  const std::wstring texts[] = {L"Velmora setup", L"正在安装中，请稍等...", L"安装到 C:\\Program Files"};
  for (const wchar_t* face : {L"微软雅黑", L"Arial"}) {
    for (int em : {12, 15, 23}) {
      auto font = Font(face, -em);
      for (const std::wstring& text : texts) {
        int sum = 0;
        for (wchar_t c : text)
          sum += font->Advance(c);
        int width = font->Measure(text);
        // Measure must equal the plain sum of per-character advances, so it applies no pair
        // adjustment between characters.
        EXPECT_EQ(width, sum);
        // The canvas is padded by 40 pixels across and 20 down so ink is never cut at an edge. The
        // text is drawn at (10, 10).
        TextCanvas canvas(width + 40, font->Metrics().height + 20);
        font->Draw(canvas.cr(), 10, 10, text);
        RECT ink = canvas.InkBounds();
        SCOPED_TRACE(w32::ToUtf8(face) + " " + std::to_string(em) + " " + w32::ToUtf8(text));
        // One pixel of slack at each side absorbs anti-aliased bleed. The top check shows that
        // Draw's y is the top of the cell, not the baseline.
        EXPECT_GE(ink.left, 10 - 1);
        EXPECT_LE(ink.right, 10 + width + 1);
        EXPECT_GE(ink.top, 10);
        EXPECT_LE(ink.bottom, 10 + font->Metrics().height);
        // The ink must span more than three quarters of the measured width. For example, a width
        // of 100 needs more than 75 inked columns, which shows the whole string was drawn.
        EXPECT_GT(ink.right - ink.left, width * 3 / 4);
      }
    }
  }
}

TEST(TextFontMeasure, AbcWidthsAddUpToTheAdvance)
{
  auto font = Font(L"Arial", -20);
  for (wchar_t c : std::wstring(L"AWfij中 ")) {
    w32::CharAbc abc = font->Abc(c);
    // b is cast to int so that a negative a or c is added as a signed value instead of being
    // converted to unsigned.
    EXPECT_EQ(abc.a + static_cast<int>(abc.b) + abc.c, font->Advance(c)) << static_cast<int>(c);
  }
}

TEST(TextFontVariants, BoldAndUnderlineReallyChangeTheOutput)
{
  for (const wchar_t* face : {L"Arial", L"微软雅黑"}) {
    SCOPED_TRACE(w32::ToUtf8(face));
    auto regular = Font(face, -16);
    auto bold = Font(face, -16, 700);
    auto underlined = Font(face, -16, 400, true);
    const std::wstring text = L"Install 安装";
    TextCanvas r(200, 40), b(200, 40), u(200, 40);
    regular->Draw(r.cr(), 2, 2, text);
    bold->Draw(b.cr(), 2, 2, text);
    underlined->Draw(u.cr(), 2, 2, text);
    // Bold must add more than a tenth to the ink. For example, 1000 regular pixels need more than
    // 1100 bold ones.
    EXPECT_GT(b.InkCount(), r.InkCount() * 11 / 10);
    // The underline is a row of ink below the baseline across the whole text.
    RECT aboveBaseline{0, 0, 200, 2 + regular->Metrics().ascent + 1};
    EXPECT_GE(u.InkOutside(aboveBaseline) - r.InkOutside(aboveBaseline), regular->Measure(text) * 9 / 10);
  }
}

namespace {

// Asks fontconfig for the best match to the family after config and default substitution. It
// returns that match's file path, or an empty string when there is no match or no file. Both
// patterns are destroyed before returning.
std::string InstalledFontFile(const char* family)
{
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match)
    FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// Renames every occurrence of a family name in a font's bytes, in both name-table encodings.
void Rename(std::vector<char>& bytes, const std::string& from, const std::string& to)
{
  // The names must have equal lengths so the bytes are replaced in place and every table offset
  // and length in the font stays valid. The ASSERT returns from Rename only.
  ASSERT_EQ(from.size(), to.size());
  auto replace = [&](const std::string& a, const std::string& b) {
    // Each search restarts one byte past the previous hit and overwrites every occurrence.
    for (auto it = std::search(bytes.begin(), bytes.end(), a.begin(), a.end()); it != bytes.end();
         it = std::search(it + 1, bytes.end(), a.begin(), a.end()))
      std::copy(b.begin(), b.end(), it);
  };
  // Produces big-endian UTF-16 for ASCII text, putting a zero byte before each character. This is
  // the form of the name table's Unicode records.
  auto utf16 = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      out += '\0';
      out += c;
    }
    return out;
  };
  replace(from, to);
  replace(utf16(from), utf16(to));
}

}  // namespace

TEST(TextPrivateFonts, FontFromMemoryIsFoundByItsNameUntilRemoved)
{
  std::string file = InstalledFontFile("Liberation Sans");
  ASSERT_FALSE(file.empty());
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  // A family that no installed font has: only the private copy can answer to it.
  Rename(bytes, "Liberation Sans", "Velmora PrivSan");
  const std::wstring name = L"Velmora PrivSan";
  // Before the private copy is added, the new name resolves to some other family.
  EXPECT_NE(Font(name, -20)->Family(), "Velmora PrivSan");

  unsigned faces = 0;
  // AddPrivateFont returns a nonzero id on success and stores the number of faces found through
  // the last argument.
  size_t id = w32::AddPrivateFont(bytes.data(), bytes.size(), &faces);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(faces, 1u);
  auto privateFont = Font(name, -20);
  EXPECT_EQ(privateFont->Family(), "Velmora PrivSan");
  // Only the names changed, so the private copy measures exactly like the installed original.
  EXPECT_EQ(privateFont->Measure(L"Private font"), Font(L"Liberation Sans", -20)->Measure(L"Private font"));
  // Bold is synthesised from the regular face.
  EXPECT_GT(Font(name, -20, 700)->Measure(L"Private font"), 0);

  EXPECT_TRUE(w32::RemovePrivateFont(id));
  // Once removed, the id is spent, and a second removal reports failure.
  EXPECT_FALSE(w32::RemovePrivateFont(id));
  EXPECT_NE(Font(name, -20)->Family(), "Velmora PrivSan");
  // A font made while the private font existed keeps working after the removal.
  EXPECT_GT(privateFont->Measure(L"still alive"), 0);
  TextCanvas canvas(200, 40);
  privateFont->Draw(canvas.cr(), 2, 2, L"still alive");
  EXPECT_GT(canvas.InkCount(), 50);
}

TEST(TextPrivateFonts, DataThatIsNoFontIsRefused)
{
  const char junk[] = "this is not a font file at all";
  // The face count starts at 7 so that the check below shows a refusal resets it to 0.
  unsigned faces = 7;
  EXPECT_EQ(w32::AddPrivateFont(junk, sizeof junk, &faces), 0u);
  EXPECT_EQ(faces, 0u);
  // Null data is refused even with a nonzero size.
  EXPECT_EQ(w32::AddPrivateFont(nullptr, 100, &faces), 0u);
}
