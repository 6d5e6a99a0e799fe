// HTML-like text: reading tags from the text, the fonts and colours of the current style, and
// text runs (measured, cut for word breaks and the ellipsis, drawn).
#include <climits>
#include <cwchar>

#include "skinui/core/HtmlTextLayout.h"

namespace SkinUI {
namespace htmltext {

namespace {

bool IsTagLetter(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

int UnusedFontId(CPaintManagerUI* manager)
{
  // An unknown id answers the default font.
  TFontInfo* fallback = manager->GetDefaultFontInfo();
  int id = kFirstTagFontId;
  while (id < INT_MAX && manager->GetFontInfo(id) != fallback) ++id;
  return id;
}

int TextWidth(HDC dc, LPCWSTR text, int count)
{
  SIZE size = {0, 0};
  if (count <= 0 || !::GetTextExtentPoint32W(dc, text, count, &size)) return 0;
  return static_cast<int>(size.cx);
}

// The number of leading characters whose width fits into `room`.
int FitCount(HDC dc, LPCWSTR text, int count, int room)
{
  int low = 0;
  int high = count;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (TextWidth(dc, text, middle) <= room) low = middle;
    else high = middle - 1;
  }
  return low;
}

void DrawRun(const HtmlContext& ctx, const HtmlCursor& cur, const LinePass& pass, TFontInfo* font, LPCWSTR text,
             int shown, int width, bool ellipsis)
{
  const TEXTMETRICW& tm = Metrics(ctx, font);
  const int x = pass.x + pass.xOffset;
  const int y = pass.top + pass.height - static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
  ::SelectObject(ctx.dc, font->hFont);
  ::SetTextColor(ctx.dc, ToColorRef(CurrentColor(ctx, cur.style)));
  ::SetBkMode(ctx.dc, cur.style.selected ? OPAQUE : TRANSPARENT);
  if (shown > 0) ::TextOutW(ctx.dc, x, y, text, shown);
  if (ellipsis) ::TextOutW(ctx.dc, x + width, y, L"...", 3);
}

}  // namespace

// --- Reading the text ---

// The closing bracket at or after p, or the end of the text.
LPCWSTR FindClose(LPCWSTR p)
{
  while (*p != L'\0' && !IsClose(*p)) ++p;
  return p;
}

LPCWSTR AfterClose(LPCWSTR close)
{
  return *close == L'\0' ? close : close + 1;
}

// Reads a tag or an escaped bracket ("<{>" is "{", "{<}" is "<") at p. False when the bracket there
// is ordinary text. Each test reads a character only after the one before it proved not to be the
// end of the text.
bool ReadToken(LPCWSTR p, Token* token)
{
  if (!IsOpen(p[0])) return false;
  if ((p[0] == L'<' && p[1] == L'{' && p[2] == L'>') || (p[0] == L'{' && p[1] == L'<' && p[2] == L'}')) {
    token->kind = TokenKind::Literal;
    token->letter = p[1];
    token->next = p + 3;
    return true;
  }
  if (p[1] == L'/' && IsTagLetter(p[2])) {
    token->kind = TokenKind::EndTag;
    token->letter = p[2];
    token->next = AfterClose(FindClose(p + 3));
    return true;
  }
  if (IsTagLetter(p[1]) && (p[2] == L' ' || IsClose(p[2]))) {
    token->kind = TokenKind::StartTag;
    token->letter = p[1];
    LPCWSTR arg = p + 2;
    while (*arg == L' ') ++arg;
    LPCWSTR close = FindClose(arg);
    LPCWSTR end = close;
    while (end > arg && end[-1] == L' ') --end;
    token->arg = arg;
    token->argLength = static_cast<int>(end - arg);
    token->next = AfterClose(close);
    return true;
  }
  return false;
}

bool IsRawEnd(LPCWSTR p)
{
  return IsOpen(p[0]) && p[1] == L'/' && p[2] == L'r';
}

// --- Fonts and colours of the current style ---

TFontInfo* CurrentFont(const HtmlContext& ctx, const HtmlStyle& style)
{
  TFontInfo* const* top = style.fonts.Top();
  return top != nullptr ? *top : ctx.baseFont;
}

DWORD CurrentColor(const HtmlContext& ctx, const HtmlStyle& style)
{
  const DWORD* top = style.colors.Top();
  return top != nullptr ? *top : ctx.textColor;
}

int CurrentExtra(const HtmlStyle& style)
{
  const int* top = style.extras.Top();
  return top != nullptr ? *top : 0;
}

// Metrics of a cached font, read through the drawing DC when the manager had no DC to read them.
const TEXTMETRICW& Metrics(const HtmlContext& ctx, TFontInfo* font)
{
  if (font->tm.tmHeight == 0 && font->hFont != nullptr) {
    HGDIOBJ old = ::SelectObject(ctx.dc, font->hFont);
    ::GetTextMetricsW(ctx.dc, &font->tm);
    ::SelectObject(ctx.dc, old);
  }
  return font->tm;
}

int FontHeight(const HtmlContext& ctx, TFontInfo* font)
{
  const TEXTMETRICW& tm = Metrics(ctx, font);
  return static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
}

// The cached font of these properties, made and cached when missing; null when it cannot be made.
TFontInfo* FindOrAddFont(const HtmlContext& ctx, LPCWSTR face, int size, bool bold, bool underline, bool italic)
{
  // The cache keeps at most 31 characters of a face name, and so must the lookup, or a longer name
  // would make a new font at every paint.
  wchar_t name[LF_FACESIZE] = {};
  wcsncpy(name, face, LF_FACESIZE - 1);
  HFONT font = ctx.manager->GetFont(name, size, bold, underline, italic);
  if (font == nullptr) font = ctx.manager->AddFont(UnusedFontId(ctx.manager), name, size, bold, underline, italic);
  if (font == nullptr) return nullptr;
  return ctx.manager->GetFontInfo(font);
}

TFontInfo* Variant(const HtmlContext& ctx, TFontInfo* font, bool bold, bool underline, bool italic)
{
  if (font->bBold == bold && font->bUnderline == underline && font->bItalic == italic) return font;
  TFontInfo* variant = FindOrAddFont(ctx, font->sFontName, font->iSize, bold, underline, italic);
  return variant != nullptr ? variant : font;
}

// Every font tag pushes exactly one font, even when the font does not change, so that each closing
// tag takes back its own.
void PushFont(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, TFontInfo* font)
{
  cur.style.fonts.Push(font);
  if (!pass.draw) pass.height = std::max(pass.height, FontHeight(ctx, font) + CurrentExtra(cur.style));
}

void PopFont(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass)
{
  TFontInfo* before = CurrentFont(ctx, cur.style);
  cur.style.fonts.Pop();
  TFontInfo* after = CurrentFont(ctx, cur.style);
  // Leaving italic text, the pen makes room for the slant of the last glyph.
  if (before->bItalic && !after->bItalic) {
    ABC abc = {0, 0, 0};
    ::SelectObject(ctx.dc, before->hFont);
    if (::GetCharABCWidthsW(ctx.dc, L' ', L' ', &abc)) pass.x += abc.abcC / 2;
  }
}

// --- Text runs ---

// Lays out (and in the drawing pass draws) one text run of `length` characters that stands for
// `sourceLength` characters of the text. Answers true when the run ends the line.
bool PlaceText(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, LPCWSTR text, int length, int sourceLength)
{
  TFontInfo* font = CurrentFont(ctx, cur.style);
  ::SelectObject(ctx.dc, font->hFont);
  const int room = static_cast<int>(std::max<LONG>(0, ctx.rc.right - pass.x));
  int width = TextWidth(ctx.dc, text, length);
  int shown = length;
  int consumed = length;
  bool endsLine = false;
  bool ellipsis = false;

  if (width > room) {
    // Pass 1: what fits; a line holds at least one character, or the text would never move on.
    endsLine = true;
    int cut = FitCount(ctx.dc, text, length, room);
    if (cut == 0 && pass.x <= ctx.rc.left) cut = 1;
    shown = consumed = cut;
    // Pass 2: word breaking cuts after the last character that is not a Latin letter; a blank right
    // after what fits is a break too, and is taken along.
    if (ctx.style & DT_WORDBREAK) {
      if (cut < length && text[cut] == L' ') {
        consumed = cut + 1;
      } else {
        for (int i = cut - 1; i >= 0; --i) {
          if (!IsAsciiLetter(text[i])) {
            shown = consumed = i + 1;
            break;
          }
        }
      }
    }
    // Pass 3: room for the ellipsis: two more characters go, and more while the dots do not fit.
    if (ctx.style & DT_END_ELLIPSIS) {
      ellipsis = true;
      shown = std::max(0, shown - 2);
      const int dots = TextWidth(ctx.dc, L"...", 3);
      while (shown > 0 && TextWidth(ctx.dc, text, shown) + dots > room) --shown;
    }
    width = TextWidth(ctx.dc, text, shown);
  }

  if (pass.draw) DrawRun(ctx, cur, pass, font, text, shown, width, ellipsis);
  pass.placed = true;
  if (sourceLength >= 0) cur.p += consumed == length ? sourceLength : 0;
  else cur.p += consumed;
  pass.x += width;
  if (ellipsis) pass.x = std::max<int>(pass.x, ctx.rc.right);
  pass.maxX = std::max(pass.maxX, pass.x);
  return endsLine;
}

// Raw text runs to the end tag of r, which ends raw mode.
bool PlaceRawText(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass)
{
  if (IsRawEnd(cur.p)) {
    cur.p = AfterClose(FindClose(cur.p + 3));
    cur.style.raw = false;
    return false;
  }
  LPCWSTR end = cur.p + 1;
  while (*end != L'\0' && *end != L'\n' && *end != L'\r' && !IsRawEnd(end) && end - cur.p < kMaxRun) ++end;
  return PlaceText(ctx, cur, pass, cur.p, static_cast<int>(end - cur.p), -1);
}

bool PlainText(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass)
{
  LPCWSTR end = cur.p + 1;
  while (*end != L'\0' && *end != L'\n' && *end != L'\r' && !IsOpen(*end) && end - cur.p < kMaxRun) ++end;
  return PlaceText(ctx, cur, pass, cur.p, static_cast<int>(end - cur.p), -1);
}

}  // namespace htmltext
}  // namespace SkinUI
