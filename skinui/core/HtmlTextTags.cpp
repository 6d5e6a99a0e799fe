// HTML-like text: the effects of the tags on the layout state, and inline images.
#include <cwctype>

#include "skinui/core/HtmlTextLayout.h"
#include "skinui/utils/UINumber.h"

namespace SkinUI {
namespace htmltext {

// Ends the link rectangle being recorded at `right`, `bottom`; only the measuring pass writes it.
void CloseLinkRect(const HtmlContext& ctx, HtmlCursor& cur, const LinePass& pass, int right, int bottom)
{
  HtmlStyle& style = cur.style;
  if (!pass.draw && style.linkIndex < ctx.linkCapacity)
    ctx.links[style.linkIndex] = RECT{style.linkStart.x, style.linkStart.y, right, bottom};
  ++style.linkIndex;
  style.inLink = false;
}

namespace {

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

}  // namespace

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

}  // namespace htmltext
}  // namespace SkinUI
