// HTML-like text of the render engine: tags for fonts, colours, links, inline images, paragraphs,
// raw and selected text, laid out in lines whose items share the line's bottom.
//
// The text is read once, item by item (a text run, a tag, an escaped bracket), and never by
// recursion: every tag changes a small layout state whose stacks are bounded, so text of any
// length or nesting depth costs memory in proportion to nothing but the line being laid out.
// In drawing mode each line is passed twice: a measuring pass finds the line's height (and records
// the links), then the state saved at the line start is restored and the drawing pass paints the
// same items with that height.
#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "skinui/utils/UINumber.h"

namespace SkinUI {

namespace {

// Nesting deeper than this is counted but not stored: the styles of the deepest stored level stay
// in effect until the extra levels are closed again.
constexpr size_t kMaxNesting = 128;
// Text runs are measured in pieces of at most this many characters.
constexpr int kMaxRun = 512;
// Pixel arguments of tags ({x}, {y}, {p}) and font sizes are kept within sane ranges.
constexpr LONG kMaxPixels = 0x10000;
constexpr LONG kMaxFontSize = 512;
// Fonts that tags create get ids from here up, clear of the ids skins use.
constexpr int kFirstTagFontId = 0x10000;

template <typename T>
class BoundedStack {
public:
  void Push(const T& value)
  {
    if (m_items.size() < kMaxNesting) m_items.push_back(value);
    else ++m_overflow;
  }
  void Pop()
  {
    if (m_overflow > 0) --m_overflow;
    else if (!m_items.empty()) m_items.pop_back();
  }
  const T* Top() const { return m_items.empty() ? nullptr : &m_items.back(); }

private:
  std::vector<T> m_items;
  size_t m_overflow = 0;
};

// What the tags have set so far. A copy is kept at each line start so that the drawing pass can
// replay the line.
struct HtmlStyle {
  BoundedStack<TFontInfo*> fonts;
  BoundedStack<DWORD> colors;
  BoundedStack<int> extras;  // paragraph extra height
  int linkDepth = 0;         // open {a} tags, each of which pushed a colour and a font
  bool inLink = false;       // a link rectangle is being recorded
  bool raw = false;
  bool selected = false;
  int linkIndex = 0;
  POINT linkStart = {0, 0};
};

struct HtmlCursor {
  LPCWSTR p = nullptr;
  HtmlStyle style;
};

// What stays the same for the whole text.
struct HtmlContext {
  HDC dc = nullptr;
  CPaintManagerUI* manager = nullptr;
  RECT rc = {0, 0, 0, 0};    // layout rectangle (single-line alignment moves it)
  RECT clip = {0, 0, 0, 0};  // the caller's rectangle
  UINT style = 0;
  bool drawing = false;
  bool multiLine = false;
  TFontInfo* baseFont = nullptr;
  DWORD textColor = 0;
  DWORD linkColor = 0;
  DWORD hoverColor = 0;
  CUIString hoverLink;
  RECT* links = nullptr;
  CUIString* linkTexts = nullptr;
  int linkCapacity = 0;
};

// One pass over one line.
struct LinePass {
  bool draw = false;
  LPCWSTR stop = nullptr;  // drawing pass: where the measuring pass ended the line
  int top = 0;
  int height = 0;   // grows during the measuring pass, fixed during the drawing pass
  int x = 0;        // the pen
  int xOffset = 0;  // alignment of the whole line of a multi-line text (drawing pass)
  int maxX = 0;
  int imageBottom = 0;
  int firstLink = 0;
  bool placed = false;  // text or an image was laid out on the line
};

enum class LineEnd { EndOfText, NewLine, Wrap, Break };
enum class TagResult { Continue, EndsLine };

// --- Reading the text ---

enum class TokenKind { Literal, StartTag, EndTag };

struct Token {
  TokenKind kind = TokenKind::Literal;
  wchar_t letter = 0;  // the tag's letter, or the character a literal stands for
  LPCWSTR arg = nullptr;
  int argLength = 0;
  LPCWSTR next = nullptr;
};

bool IsOpen(wchar_t c) { return c == L'<' || c == L'{'; }
bool IsClose(wchar_t c) { return c == L'>' || c == L'}'; }
bool IsTagLetter(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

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

LONG Clamp(LONG value, LONG low, LONG high)
{
  return std::min(std::max(value, low), high);
}

// --- Fonts and colours of the current style ---

COLORREF ToColorRef(DWORD argb)
{
  return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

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

int UnusedFontId(CPaintManagerUI* manager)
{
  // An unknown id answers the default font.
  TFontInfo* fallback = manager->GetDefaultFontInfo();
  int id = kFirstTagFontId;
  while (id < INT_MAX && manager->GetFontInfo(id) != fallback) ++id;
  return id;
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

// --- Tags ---

CUIString Argument(const Token& token)
{
  return token.argLength > 0 ? CUIString(token.arg, token.argLength) : CUIString();
}

// {b}, {i}, {u}, {f ...} and their end tags.
TagResult ApplyFontTag(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, const Token& token)
{
  cur.p = token.next;
  if (token.kind == TokenKind::EndTag) {
    PopFont(ctx, cur, pass);
    return TagResult::Continue;
  }
  TFontInfo* font = CurrentFont(ctx, cur.style);
  TFontInfo* pushed = font;
  if (token.letter == L'b') {
    pushed = Variant(ctx, font, true, font->bUnderline, font->bItalic);
  } else if (token.letter == L'i') {
    pushed = Variant(ctx, font, font->bBold, font->bUnderline, true);
  } else if (token.letter == L'u') {
    pushed = Variant(ctx, font, font->bBold, true, font->bItalic);
  } else if (token.argLength > 0 && iswdigit(token.arg[0])) {
    pushed = ctx.manager->GetFontInfo(static_cast<int>(UIStrToL(Argument(token), nullptr, 10)));
  } else if (token.argLength > 0) {
    // A face name (one word), a size and attribute words.
    const CUIString arg = Argument(token);
    int blank = arg.Find(L' ');
    const CUIString face = blank < 0 ? arg : arg.Left(blank);
    const CUIString rest = blank < 0 ? CUIString() : arg.Mid(blank);
    LPWSTR end = nullptr;
    LONG size = UIStrToL(rest, &end, 10);
    if (end == rest.GetData()) size = 10;
    CUIString attributes(end);
    attributes.MakeLower();
    TFontInfo* made = FindOrAddFont(ctx, face, static_cast<int>(Clamp(size, 1, kMaxFontSize)),
                                    attributes.Find(L"bold") >= 0, attributes.Find(L"underline") >= 0,
                                    attributes.Find(L"italic") >= 0);
    if (made != nullptr) pushed = made;
  }
  PushFont(ctx, cur, pass, pushed != nullptr ? pushed : font);
  return TagResult::Continue;
}

// {c #rrggbb} and {/c}. A tag without a colour keeps the current one, so that its end tag still
// matches it.
TagResult ApplyColorTag(const HtmlContext& ctx, HtmlCursor& cur, const Token& token)
{
  cur.p = token.next;
  if (token.kind == TokenKind::EndTag) {
    cur.style.colors.Pop();
    return TagResult::Continue;
  }
  const CUIString arg = Argument(token);
  LPCWSTR digits = arg.GetData();
  if (*digits == L'#') ++digits;
  LPWSTR end = nullptr;
  const DWORD value = UIStrToUL(digits, &end, 16);
  cur.style.colors.Push(end == digits ? CurrentColor(ctx, cur.style) : (0xFF000000 | (value & 0x00FFFFFF)));
  return TagResult::Continue;
}

// Ends the link rectangle being recorded at `right`, `bottom`; only the measuring pass writes it.
void CloseLinkRect(const HtmlContext& ctx, HtmlCursor& cur, const LinePass& pass, int right, int bottom)
{
  HtmlStyle& style = cur.style;
  if (!pass.draw && style.linkIndex < ctx.linkCapacity)
    ctx.links[style.linkIndex] = RECT{style.linkStart.x, style.linkStart.y, right, bottom};
  ++style.linkIndex;
  style.inLink = false;
}

// {a text} and {/a}.
TagResult ApplyLinkTag(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, const Token& token)
{
  cur.p = token.next;
  HtmlStyle& style = cur.style;
  if (token.kind == TokenKind::EndTag) {
    if (style.inLink) CloseLinkRect(ctx, cur, pass, pass.x, pass.top + FontHeight(ctx, CurrentFont(ctx, style)));
    if (style.linkDepth > 0) {
      --style.linkDepth;
      style.colors.Pop();
      PopFont(ctx, cur, pass);
    }
    return TagResult::Continue;
  }
  // A link inside a link ends the outer one's rectangle here.
  if (style.inLink) CloseLinkRect(ctx, cur, pass, pass.x, pass.top + FontHeight(ctx, CurrentFont(ctx, style)));
  const CUIString target = Argument(token);
  const bool hovered = !ctx.hoverLink.IsEmpty() && target == ctx.hoverLink;
  style.colors.Push(hovered ? ctx.hoverColor : ctx.linkColor);
  TFontInfo* font = CurrentFont(ctx, style);
  PushFont(ctx, cur, pass, Variant(ctx, font, font->bBold, true, font->bItalic));
  if (!pass.draw && style.linkIndex < ctx.linkCapacity) ctx.linkTexts[style.linkIndex] = target;
  style.linkStart = POINT{pass.x, pass.top};
  style.inLink = true;
  ++style.linkDepth;
  return TagResult::Continue;
}

// {n}, {p extra}...{/p}, {x n} and {y n}.
TagResult ApplyLineTag(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, const Token& token)
{
  const bool start = token.kind == TokenKind::StartTag;
  const LONG number = start ? UIStrToL(Argument(token), nullptr, 10) : 0;
  switch (token.letter) {
    case L'n':
      cur.p = token.next;
      return start && ctx.multiLine ? TagResult::EndsLine : TagResult::Continue;
    case L'p':
      // A paragraph begins and ends at a line start: the tag waits for the next line.
      if (pass.x > ctx.rc.left) return TagResult::EndsLine;
      cur.p = token.next;
      if (start) {
        cur.style.extras.Push(static_cast<int>(Clamp(number, 0, kMaxPixels)));
        if (!pass.draw)
          pass.height = std::max(pass.height, FontHeight(ctx, CurrentFont(ctx, cur.style)) + CurrentExtra(cur.style));
      } else {
        cur.style.extras.Pop();
        // The line after a paragraph has its own height.
        if (!pass.draw && !pass.placed) pass.height = FontHeight(ctx, CurrentFont(ctx, cur.style)) + CurrentExtra(cur.style);
      }
      return TagResult::Continue;
    case L'x':
      cur.p = token.next;
      if (start) pass.x = std::max<int>(ctx.rc.left, pass.x + static_cast<int>(Clamp(number, -kMaxPixels, kMaxPixels)));
      pass.maxX = std::max(pass.maxX, pass.x);
      return TagResult::Continue;
    default:  // y
      cur.p = token.next;
      if (start && !pass.draw) pass.height = static_cast<int>(Clamp(number, 0, kMaxPixels));
      return TagResult::Continue;
  }
}

// {r}...{/r} and {s}...{/s}.
TagResult ApplyModeTag(HtmlCursor& cur, const Token& token)
{
  cur.p = token.next;
  const bool start = token.kind == TokenKind::StartTag;
  if (token.letter == L'r') {
    if (start) cur.style.raw = true;
  } else {
    cur.style.selected = start;
  }
  return TagResult::Continue;
}

// {i name frames index}: one frame of an image, the image split horizontally into `frames`.
struct InlineImage {
  CUIString name;
  CUIString type;
  int frames = 1;
  int index = 0;
};

InlineImage ReadInlineImage(const Token& token)
{
  InlineImage image;
  const CUIString arg = Argument(token);
  CUIString rest;
  if (arg.Find(L"file='") >= 0 || arg.Find(L"res='") >= 0) {
    // An image description: only its file and restype keys are used.
    const int quote = arg.ReverseFind(L'\'');
    TDrawInfo info;
    info.Parse(arg.Left(quote + 1), nullptr, nullptr);
    image.name = info.sImageName;
    image.type = info.sResType;
    rest = arg.Mid(quote + 1);
  } else {
    const int blank = arg.Find(L' ');
    image.name = blank < 0 ? arg : arg.Left(blank);
    if (blank >= 0) rest = arg.Mid(blank);
  }
  LPWSTR end = nullptr;
  image.frames = static_cast<int>(Clamp(UIStrToL(rest, &end, 10), 1, kMaxPixels));
  image.index = static_cast<int>(UIStrToL(end, nullptr, 10));
  if (image.index < 0 || image.index >= image.frames) image.index = 0;
  return image;
}

TagResult PlaceImage(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, const Token& token)
{
  const InlineImage spec = ReadInlineImage(token);
  const TImageInfo* image = nullptr;
  if (!spec.name.IsEmpty())
    image = ctx.manager->GetImageEx(spec.name, spec.type.IsEmpty() ? nullptr : spec.type.GetData());
  // An image that cannot be loaded is skipped.
  if (image == nullptr || image->nX / spec.frames <= 0 || image->nY <= 0) {
    cur.p = token.next;
    return TagResult::Continue;
  }
  const int width = image->nX / spec.frames;
  const int height = image->nY;
  if (ctx.multiLine && pass.x > ctx.rc.left && static_cast<long long>(pass.x) + width > ctx.rc.right)
    return TagResult::EndsLine;
  cur.p = token.next;

  if (!pass.draw) {
    pass.height = std::max(pass.height, height);
    pass.imageBottom = std::max(pass.imageBottom, pass.top + height);
  } else if (spec.name.Find(L'\'') < 0 && spec.type.Find(L'\'') < 0) {
    // Bottom on the line's bottom; an image lower than the line sits in its middle.
    const int y = height < pass.height ? pass.top + (pass.height - height) / 2 : pass.top + pass.height - height;
    const int x = pass.x + pass.xOffset;
    const RECT item = {x, y, x + width, y + height};
    CUIString description;
    description.Format(L"file='%ls' source='%d,0,%d,%d'", spec.name.GetData(), spec.index * width,
                       (spec.index + 1) * width, height);
    if (!spec.type.IsEmpty()) description += CUIString(L" restype='") + spec.type + L"'";
    CRenderEngine::DrawImageString(ctx.dc, ctx.manager, item, ctx.clip, description);
  }
  pass.x += width;
  pass.maxX = std::max(pass.maxX, pass.x);
  pass.placed = true;
  return TagResult::Continue;
}

TagResult ApplyTag(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, const Token& token)
{
  switch (token.letter) {
    case L'i':
      if (token.kind == TokenKind::StartTag && token.argLength > 0) return PlaceImage(ctx, cur, pass, token);
      return ApplyFontTag(ctx, cur, pass, token);
    case L'b':
    case L'u':
    case L'f':
      return ApplyFontTag(ctx, cur, pass, token);
    case L'c':
      return ApplyColorTag(ctx, cur, token);
    case L'a':
      return ApplyLinkTag(ctx, cur, pass, token);
    case L'n':
    case L'p':
    case L'x':
    case L'y':
      return ApplyLineTag(ctx, cur, pass, token);
    case L'r':
    case L's':
      return ApplyModeTag(cur, token);
    default:
      // Unknown letters are read over without effect.
      cur.p = token.next;
      return TagResult::Continue;
  }
}

// --- Lines ---

void BeginLine(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass)
{
  pass.x = ctx.rc.left;
  pass.maxX = ctx.rc.left;
  pass.imageBottom = pass.top;
  pass.firstLink = cur.style.linkIndex;
  if (!pass.draw) pass.height = FontHeight(ctx, CurrentFont(ctx, cur.style)) + CurrentExtra(cur.style);
  if (cur.style.inLink) cur.style.linkStart = POINT{ctx.rc.left, pass.top};
}

LineEnd RunItems(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass)
{
  for (;;) {
    if (pass.stop != nullptr && cur.p >= pass.stop) return LineEnd::Wrap;
    // The pen only moves past the left edge by taking an item, so every line takes something.
    if (pass.x >= ctx.rc.right) return LineEnd::Wrap;
    const wchar_t c = *cur.p;
    if (c == L'\0') return LineEnd::EndOfText;
    if (c == L'\n') {
      ++cur.p;
      return LineEnd::NewLine;
    }
    if (c == L'\r' && cur.p[1] == L'\n') {
      cur.p += 2;
      return LineEnd::NewLine;
    }
    if (cur.style.raw) {
      if (PlaceRawText(ctx, cur, pass)) return LineEnd::Wrap;
      continue;
    }
    Token token;
    if (!ReadToken(cur.p, &token)) {
      if (PlainText(ctx, cur, pass)) return LineEnd::Wrap;
    } else if (token.kind == TokenKind::Literal) {
      if (PlaceText(ctx, cur, pass, &token.letter, 1, 3)) return LineEnd::Wrap;
    } else if (ApplyTag(ctx, cur, pass, token) == TagResult::EndsLine) {
      return LineEnd::Break;
    }
  }
}

// End of a line in the measuring pass: a link still open gets its rectangle up to the pen and goes
// on in the next slot with the same text; the line's link rectangles take the line's bottom; a line
// of a multi-line text is aligned as a whole.
void FinishLine(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass)
{
  HtmlStyle& style = cur.style;
  const int bottom = pass.top + pass.height;
  if (style.inLink) {
    CloseLinkRect(ctx, cur, pass, std::min<int>(pass.x, ctx.rc.right), bottom);
    if (style.linkIndex < ctx.linkCapacity) ctx.linkTexts[style.linkIndex] = ctx.linkTexts[style.linkIndex - 1];
    style.inLink = true;
  }
  if (ctx.drawing && ctx.multiLine && pass.maxX < ctx.rc.right) {
    const int width = static_cast<int>(ctx.rc.right - ctx.rc.left);
    const int line = pass.maxX - static_cast<int>(ctx.rc.left);
    if (ctx.style & DT_CENTER) pass.xOffset = width / 2 - line / 2;
    else if (ctx.style & DT_RIGHT) pass.xOffset = width - line;
  }
  for (int i = pass.firstLink; i < style.linkIndex && i < ctx.linkCapacity; ++i) {
    ctx.links[i].bottom = bottom;
    ctx.links[i].left += pass.xOffset;
    ctx.links[i].right += pass.xOffset;
  }
}

LineEnd MeasureLine(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass)
{
  BeginLine(ctx, cur, pass);
  const LineEnd end = RunItems(ctx, cur, pass);
  FinishLine(ctx, cur, pass);
  return end;
}

void DrawLine(const HtmlContext& ctx, HtmlCursor& cur, const LinePass& measured, LPCWSTR stop)
{
  LinePass pass;
  pass.draw = true;
  pass.stop = stop;
  pass.top = measured.top;
  pass.height = measured.height;
  pass.xOffset = measured.xOffset;
  BeginLine(ctx, cur, pass);
  RunItems(ctx, cur, pass);
}

struct HtmlLayout {
  int bottom = 0;
  int maxX = 0;
  int imageBottom = 0;
  int links = 0;
};

HtmlLayout LayoutLines(const HtmlContext& ctx, LPCWSTR text)
{
  HtmlLayout layout;
  layout.maxX = ctx.rc.left;
  layout.imageBottom = ctx.rc.top;
  HtmlCursor cur;
  cur.p = text;
  int top = ctx.rc.top;
  int height = 0;
  for (int line = 0;; ++line) {
    LinePass pass;
    pass.top = top;
    const HtmlCursor start = cur;
    const LineEnd end = MeasureLine(ctx, cur, pass);
    // A last line with nothing on it (after a line break or a paragraph's end) takes no room.
    if (end == LineEnd::EndOfText && !pass.placed && line > 0) {
      top -= height;
      break;
    }
    if (ctx.drawing) {
      // The drawing pass replays the line from the state saved at its start and stops where the
      // measuring pass ended it; the layout goes on from the measured end.
      HtmlCursor replay = start;
      DrawLine(ctx, replay, pass, cur.p);
    }
    layout.maxX = std::max(layout.maxX, pass.maxX);
    layout.imageBottom = std::max(layout.imageBottom, pass.imageBottom);
    height = pass.height;
    if (!ctx.multiLine || end == LineEnd::EndOfText || cur.p == start.p) break;
    const long long next = static_cast<long long>(top) + height;
    if (next >= ctx.rc.bottom) break;
    top = static_cast<int>(next);
  }
  layout.bottom = static_cast<int>(std::min<long long>(static_cast<long long>(top) + height, INT_MAX));
  layout.links = cur.style.linkIndex;
  return layout;
}

}  // namespace

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor,
                                 RECT* links, CUIString* linkTexts, int& linkCount, int font, UINT style)
{
  const int capacity = (links != nullptr && linkTexts != nullptr) ? std::max(0, linkCount) : 0;
  linkCount = 0;
  HtmlContext ctx;
  ctx.drawing = (style & DT_CALCRECT) == 0;

  // The link under the mouse, from the rectangles of the previous paint.
  if (ctx.drawing && manager != nullptr) {
    const POINT mouse = manager->GetMousePos();
    for (int i = 0; i < capacity; ++i) {
      if (::PtInRect(&links[i], mouse)) {
        ctx.hoverLink = linkTexts[i];
        break;
      }
    }
  }
  for (int i = 0; i < capacity; ++i) links[i] = RECT{0, 0, 0, 0};
  if (text == nullptr || manager == nullptr || hDC == nullptr || ::IsRectEmpty(&rc)) return;

  ctx.dc = hDC;
  ctx.manager = manager;
  ctx.rc = rc;
  ctx.clip = rc;
  ctx.style = style;
  ctx.multiLine = (style & DT_SINGLELINE) == 0;
  ctx.baseFont = manager->GetFontInfo(font);
  ctx.textColor = textColor;
  ctx.linkColor = textColor != 0 ? textColor : manager->GetDefaultLinkFontColor();
  ctx.hoverColor = manager->GetDefaultLinkHoverFontColor();
  ctx.links = links;
  ctx.linkTexts = linkTexts;
  ctx.linkCapacity = capacity;

  // Alignment: the text is measured first. A single line moves as a whole when it is narrower than
  // the rectangle (a wider one keeps its place, to be cut or ended with an ellipsis); lines of a
  // multi-line text are aligned one by one as they are drawn.
  if (ctx.drawing && (style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM))) {
    RECT measured = {0, 0, ctx.multiLine ? rc.right - rc.left : 9999, 9999};
    int none = 0;
    DrawHtmlText(hDC, manager, measured, text, textColor, nullptr, nullptr, none, font, style | DT_CALCRECT);
    const LONG width = measured.right - measured.left;
    const LONG height = measured.bottom - measured.top;
    if (!ctx.multiLine && width < rc.right - rc.left) {
      if (style & DT_CENTER) {
        ctx.rc.left = rc.left + (rc.right - rc.left) / 2 - width / 2;
        ctx.rc.right = ctx.rc.left + width;
      } else if (style & DT_RIGHT) {
        ctx.rc.left = rc.right - width;
      }
    }
    if (style & DT_VCENTER) {
      ctx.rc.top = rc.top + (rc.bottom - rc.top) / 2 - height / 2;
      ctx.rc.bottom = ctx.rc.top + height;
    } else if (style & DT_BOTTOM) {
      ctx.rc.top = rc.bottom - height;
    }
  }

  const int saved = ::SaveDC(hDC);
  if (ctx.drawing) {
    HRGN clip = ::CreateRectRgnIndirect(&rc);
    ::ExtSelectClipRgn(hDC, clip, RGN_AND);
    ::DeleteObject(clip);
  }
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetBkColor(hDC, ToColorRef(manager->GetDefaultSelectedBkColor()));
  const HtmlLayout layout = LayoutLines(ctx, text);
  ::RestoreDC(hDC, saved);

  if (!ctx.drawing) {
    rc.bottom = std::max(layout.bottom, layout.imageBottom);
    rc.right = std::min<LONG>(rc.right, layout.maxX);
  }
  linkCount = std::min(layout.links, capacity);
}

}  // namespace SkinUI
