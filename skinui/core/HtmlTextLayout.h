#pragma once
// The layout state of HTML-like text and the steps that HtmlText.cpp, HtmlTextRuns.cpp and
// HtmlTextTags.cpp share. Internal to the render engine.
#include <algorithm>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {
namespace htmltext {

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

enum class TokenKind { Literal, StartTag, EndTag };

struct Token {
  TokenKind kind = TokenKind::Literal;
  wchar_t letter = 0;  // the tag's letter, or the character a literal stands for
  LPCWSTR arg = nullptr;
  int argLength = 0;
  LPCWSTR next = nullptr;
};

inline LONG Clamp(LONG value, LONG low, LONG high)
{
  return std::min(std::max(value, low), high);
}

inline COLORREF ToColorRef(DWORD argb)
{
  return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

// Reading the text (HtmlTextRuns.cpp).
inline bool IsOpen(wchar_t c) { return c == L'<' || c == L'{'; }
inline bool IsClose(wchar_t c) { return c == L'>' || c == L'}'; }
LPCWSTR FindClose(LPCWSTR p);
LPCWSTR AfterClose(LPCWSTR close);
bool ReadToken(LPCWSTR p, Token* token);
bool IsRawEnd(LPCWSTR p);

// Fonts and colours of the current style (HtmlTextRuns.cpp).
TFontInfo* CurrentFont(const HtmlContext& ctx, const HtmlStyle& style);
DWORD CurrentColor(const HtmlContext& ctx, const HtmlStyle& style);
int CurrentExtra(const HtmlStyle& style);
const TEXTMETRICW& Metrics(const HtmlContext& ctx, TFontInfo* font);
int FontHeight(const HtmlContext& ctx, TFontInfo* font);
TFontInfo* FindOrAddFont(const HtmlContext& ctx, LPCWSTR face, int size, bool bold, bool underline, bool italic);
TFontInfo* Variant(const HtmlContext& ctx, TFontInfo* font, bool bold, bool underline, bool italic);
void PushFont(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, TFontInfo* font);
void PopFont(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass);

// Text runs (HtmlTextRuns.cpp). Each answers true when the run ends the line.
bool PlaceText(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, LPCWSTR text, int length, int sourceLength);
bool PlaceRawText(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass);
bool PlainText(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass);

// Tags (HtmlTextTags.cpp).
TagResult ApplyTag(const HtmlContext& ctx, HtmlCursor& cur, LinePass& pass, const Token& token);
void CloseLinkRect(const HtmlContext& ctx, HtmlCursor& cur, const LinePass& pass, int right, int bottom);

}  // namespace htmltext
}  // namespace SkinUI
