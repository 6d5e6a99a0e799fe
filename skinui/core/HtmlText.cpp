// HTML-like text of the render engine: tags for fonts, colours, links, inline images, paragraphs,
// raw and selected text, laid out in lines whose items share the line's bottom.
//
// The text is read once, item by item (a text run, a tag, an escaped bracket), and never by
// recursion: every tag changes a small layout state whose stacks are bounded, so text of any
// length or nesting depth costs memory in proportion to nothing but the line being laid out.
// In drawing mode each line is passed twice: a measuring pass finds the line's height (and records
// the links), then the state saved at the line start is restored and the drawing pass paints the
// same items with that height. Tags are in HtmlTextTags.cpp, text runs in HtmlTextRuns.cpp.
#include <algorithm>
#include <climits>

#include "skinui/core/HtmlTextLayout.h"

namespace SkinUI {

using namespace htmltext;

namespace {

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

  // Alignment: the text is measured first. A single line moves as a whole; one wider than the
  // rectangle is placed as plain text places it (centred: cut at both ends), unless it ends with an
  // ellipsis, which makes it fit from the left. Lines of a multi-line text are aligned one by one as
  // they are drawn.
  if (ctx.drawing && (style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM))) {
    RECT measured = {0, 0, ctx.multiLine ? rc.right - rc.left : 9999, 9999};
    int none = 0;
    DrawHtmlText(hDC, manager, measured, text, textColor, nullptr, nullptr, none, font, style | DT_CALCRECT);
    const LONG width = measured.right - measured.left;
    const LONG height = measured.bottom - measured.top;
    const LONG room = rc.right - rc.left;
    if (!ctx.multiLine && width < room) {
      if (style & DT_CENTER) {
        ctx.rc.left = rc.left + room / 2 - width / 2;
        ctx.rc.right = ctx.rc.left + width;
      } else if (style & DT_RIGHT) {
        ctx.rc.left = rc.right - width;
      }
    } else if (!ctx.multiLine && width > room && (style & DT_END_ELLIPSIS) == 0 &&
               (style & (DT_CENTER | DT_RIGHT)) != 0) {
      ctx.rc.left = (style & DT_CENTER) ? rc.left + (room - width) / 2 : rc.right - width;
      ctx.rc.right = ctx.rc.left + width;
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
