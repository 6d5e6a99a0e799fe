// The attributes of the control base: the value grammars, the table from attribute name to setter,
// style names as values, attribute lists and the store of custom attributes.
#include "skinui/control/ControlAttributes.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "skinui/control/ControlUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/UINumber.h"

namespace SkinUI {

namespace AttributeValue {

bool ToBool(LPCWSTR value)
{
  // A null value is false, as is any text other than those four letters in some case, such as "1"
  // or "yes".
  return value != nullptr && _wcsicmp(value, L"true") == 0;
}

int ToInt(LPCWSTR value)
{
  // A null value reads as 0 without calling the parser.
  return value ? static_cast<int>(UIStrToL(value, nullptr, 10)) : 0;
}

DWORD ToColor(LPCWSTR value, bool skipBlanks)
{
  if (value == nullptr) return 0;
  if (skipBlanks) {
    while (*value == L' ') ++value;
  }
  // At most one "#" is dropped and the rest is parsed in base 16, so "#FF0000FF" gives 0xFF0000FF.
  if (*value == L'#') ++value;
  return UIStrToUL(value, nullptr, 16);
}

RECT ToRect(LPCWSTR value)
{
  // A null value is given to the parser as empty text, so null and "" read the same; the size and
  // point readers below do the same.
  return CUIRect(value ? value : L"");
}

SIZE ToSize(LPCWSTR value)
{
  return CUISize(value ? value : L"");
}

POINT ToPoint(LPCWSTR value)
{
  return CUIPoint(value ? value : L"");
}

void ForEachPair(LPCWSTR list, bool nestedQuotes, const std::function<void(LPCWSTR, LPCWSTR)>& apply)
{
  // A null list applies nothing.
  if (list == nullptr) return;
  CUIString text(list);
  // The list is copied so that each &quot; can become a double quote before parsing; an escaped
  // quote then delimits exactly like a literal one.
  text.Replace(L"&quot;", L"\"");
  const wchar_t* p = text.GetData();
  while (*p != L'\0') {
    // Names and values are taken as whole spans: appending a character at a time copies the text
    // each time, which a long value turns into minutes.
    const wchar_t* nameStart = p;
    while (*p != L'\0' && *p != L'=') ++p;
    // A name runs to the first "="; text without one ends the list, and the pairs already applied
    // stay applied.
    if (*p != L'=') return;
    const CUIString name(nameStart, static_cast<int>(p - nameStart));
    ++p;
    // The value must open with a double quote right after the "="; a blank between them ends the
    // list.
    if (*p != L'"') return;
    ++p;

    const wchar_t* valueStart = p;
    bool sawEquals = false;
    bool inNested = false;
    // Scans to the closing quote. Without nestedQuotes only a double quote closes the value. With
    // it, a single quote closes it too, unless an "=" has been seen in the value: in file='a.png'
    // corner='1,1' each quote after "file=" and "corner=" toggles into or out of a nested part,
    // and the final double quote then closes the value.
    for (;;) {
      // An unclosed value is dropped, not applied.
      if (*p == L'\0') return;
      const wchar_t ch = *p;
      const bool quote = ch == L'"' || ch == L'\'';
      if (nestedQuotes && quote && (sawEquals || inNested)) {
        // After an "=" inside the value, a quote opens a nested part and the next one closes it.
        ++p;
        // Leaving a nested part forgets the "=", so a later quote needs another "=" before it can
        // open a nested part again.
        if (inNested) sawEquals = false;
        inNested = !inNested;
        continue;
      }
      if (nestedQuotes ? quote : ch == L'"') break;
      if (nestedQuotes && ch == L'=') sawEquals = true;
      ++p;
    }
    const CUIString value(valueStart, static_cast<int>(p - valueStart));
    // A single quote that closes the value at top level fails this test, and the list stops with
    // this pair unapplied.
    if (*p != L'"') return;
    ++p;
    // Pairs are applied as soon as they are read, so a malformed tail leaves the earlier pairs in
    // effect.
    apply(name, value);

    // A single blank separates pairs; with more than one, the next name begins with the extra
    // blanks.
    if (*p == L' ') {
      ++p;
      continue;
    }
    if (*p == L'\0') return;
    // Otherwise one character is stepped over and the next must be a comma, or the list ends
    // there.
    ++p;
    if (*p != L',') return;
    ++p;
  }
}

}  // namespace AttributeValue

namespace {

using namespace AttributeValue;

WORD CursorFromWord(LPCWSTR word)
{
  static const struct {
    LPCWSTR name;
    WORD id;
  } cursors[] = {
      {L"arrow", 32512}, {L"ibeam", 32513},    {L"wait", 32514},     {L"cross", 32515},  {L"uparrow", 32516},
      {L"size", 32640},  {L"icon", 32641},     {L"sizenwse", 32642}, {L"sizenesw", 32643}, {L"sizewe", 32644},
      {L"sizens", 32645}, {L"sizeall", 32646}, {L"no", 32648},       {L"hand", 32649},
  };
  // Words are matched ignoring case; an unknown word gives 0, which the "cursor" attribute takes
  // as "leave the cursor unchanged".
  for (const auto& cursor : cursors) {
    if (_wcsicmp(word, cursor.name) == 0) return cursor.id;
  }
  return 0;
}

bool AnimationFromWord(LPCWSTR word, UIAnim& kind)
{
  static const LPCWSTR words[] = {L"null", L"vertical", L"horizontal", L"scalevertical", L"scalehorizontal",
                                  L"scalesize", L"alpha"};
  // The position of the word in the list is cast to UIAnim, so the list must keep the order of
  // that enum; an unknown word leaves kind untouched and returns false.
  for (int i = 0; i < 7; ++i) {
    if (_wcsicmp(word, words[i]) == 0) {
      kind = static_cast<UIAnim>(i);
      return true;
    }
  }
  return false;
}

// Applies the words of floatalign one after the other to the current bits.
UINT FloatAlignFromWords(UINT align, LPCWSTR words)
{
  // Words are split at commas or blanks, and a later word overrides an earlier one on the same
  // axis: "right,center" on 0 first gives DT_RIGHT, then DT_CENTER alone. "null" clears both axes,
  // and unknown words are ignored.
  CUIString text(words);
  const wchar_t* p = text.GetData();
  while (*p != L'\0') {
    while (*p == L',' || *p == L' ') ++p;
    const wchar_t* start = p;
    while (*p != L'\0' && *p != L',' && *p != L' ') ++p;
    const CUIString word(start, static_cast<int>(p - start));
    // An empty word only occurs at the end of the text, after trailing separators.
    if (word.IsEmpty()) break;
    if (word == L"null") align = 0;
    else if (word == L"left") align &= ~(DT_CENTER | DT_RIGHT);
    else if (word == L"center") align = (align & ~DT_RIGHT) | DT_CENTER;
    else if (word == L"right") align = (align & ~DT_CENTER) | DT_RIGHT;
    else if (word == L"top") align &= ~(DT_VCENTER | DT_BOTTOM);
    else if (word == L"vcenter") align = (align & ~DT_BOTTOM) | DT_VCENTER;
    else if (word == L"bottom") align = (align & ~DT_VCENTER) | DT_BOTTOM;
  }
  return align;
}

// Four decimal fractions, each followed by one separator.
TPercentInfo FractionsFromText(LPCWSTR value)
{
  double numbers[4] = {0, 0, 0, 0};
  const wchar_t* p = value;
  // Each number is read by wcstod and exactly one character after it is skipped, so "0.5,0,1,1"
  // gives 0.5, 0, 1 and 1. Reading stops at the end of the text, fractions not reached stay 0,
  // text that is no number reads as 0, and a fifth number is ignored.
  for (double& number : numbers) {
    wchar_t* end = nullptr;
    number = wcstod(p, &end);
    if (*end == L'\0') break;
    p = end + 1;
  }
  TPercentInfo percent;
  percent.left = numbers[0];
  percent.top = numbers[1];
  percent.right = numbers[2];
  percent.bottom = numbers[3];
  return percent;
}

}  // namespace

// One row of the attribute table: the name (compared ignoring case) and what it does.
struct ControlAttributeRow {
  LPCWSTR name;
  // The captureless lambdas of the table convert to this plain function pointer.
  void (*apply)(CControlUI& control, LPCWSTR value);
};

namespace {

// The table, in the order in which names are looked up.
const ControlAttributeRow kControlAttributes[] = {
    {L"pos",
     [](CControlUI& c, LPCWSTR v) {
       // For "10,20,110,60" the fixed position is (10,20) and the size 100 by 40. A negative left
       // or top takes the right or bottom as that coordinate instead.
       RECT rc = ToRect(v);
       c.SetFixedXY(SIZE{rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom});
       // The extents of numbers at both ends of the range do not fit an int: they saturate.
       auto extent = [](LONG from, LONG to) {
         // From INT_MIN to INT_MAX the difference does not fit an int, so it is taken in long long
         // and clamped to INT_MAX. A negative extent from reversed ends is ignored by the size
         // setters, so the old size stays.
         return static_cast<int>(std::clamp<long long>(static_cast<long long>(to) - from, INT_MIN, INT_MAX));
       };
       c.SetFixedWidth(extent(rc.left, rc.right));
       c.SetFixedHeight(extent(rc.top, rc.bottom));
     }},
    {L"float",
     [](CControlUI& c, LPCWSTR v) {
       // A value without a comma is a plain flag; with one it is read as four fractions of the
       // parent, such as "0.5,0,1,1", and floating is turned on as well.
       if (wcschr(v, L',') == nullptr) {
         c.SetFloat(ToBool(v));
       } else {
         c.SetFloatPercent(FractionsFromText(v));
         c.SetFloat(true);
       }
     }},
    {L"floatpercent",
     [](CControlUI& c, LPCWSTR v) {
       RECT rc = ToRect(v);
       TPercentInfo percent;
       // floatpercent takes whole percents, so "50,0,100,100" stores 0.5, 0, 1 and 1, which
       // SetFloatPercent then holds within -1 to 1.
       percent.left = rc.left / 100.0;
       percent.top = rc.top / 100.0;
       percent.right = rc.right / 100.0;
       percent.bottom = rc.bottom / 100.0;
       c.SetFloatPercent(percent);
     }},
    {L"floatalign", [](CControlUI& c, LPCWSTR v) { c.SetFloatAlign(FloatAlignFromWords(c.GetFloatAlign(), v)); }},
    {L"floatvalign",
     [](CControlUI& c, LPCWSTR v) {
       UINT align = c.GetFloatAlign();
       const UINT horizontal = align & ~(DT_VCENTER | DT_BOTTOM);
       // Only the vertical bits are replaced. The words are searched as substrings in this order,
       // so a value holding both "top" and "bottom" takes top, and a value with no known word
       // leaves the alignment as it was.
       if (wcsstr(v, L"top") != nullptr) align = horizontal;
       else if (wcsstr(v, L"vcenter") != nullptr) align = horizontal | DT_VCENTER;
       else if (wcsstr(v, L"bottom") != nullptr) align = horizontal | DT_BOTTOM;
       c.SetFloatAlign(align);
     }},
    {L"floatposition", [](CControlUI& c, LPCWSTR v) { c.SetFloatPosition(ToPoint(v)); }},
    {L"padding", [](CControlUI& c, LPCWSTR v) { c.SetPadding(ToRect(v)); }},
    {L"gradient", [](CControlUI& c, LPCWSTR v) { c.SetGradient(v); }},
    {L"bkcolor", [](CControlUI& c, LPCWSTR v) { c.SetBkColor(ToColor(v, true)); }},
    {L"bkcolor1", [](CControlUI& c, LPCWSTR v) { c.SetBkColor(ToColor(v, true)); }},
    {L"bkcolor2", [](CControlUI& c, LPCWSTR v) { c.SetBkColor2(ToColor(v, true)); }},
    {L"bkcolor3", [](CControlUI& c, LPCWSTR v) { c.SetBkColor3(ToColor(v, true)); }},
    {L"hotbkcolor", [](CControlUI& c, LPCWSTR v) { c.SetHotBkColor(ToColor(v)); }},
    {L"focusbkcolor", [](CControlUI& c, LPCWSTR v) { c.SetFocusBkColor(ToColor(v)); }},
    {L"forecolor", [](CControlUI& c, LPCWSTR v) { c.SetForeColor(ToColor(v, true)); }},
    {L"bordercolor", [](CControlUI& c, LPCWSTR v) { c.SetBorderColor(ToColor(v)); }},
    {L"focusbordercolor", [](CControlUI& c, LPCWSTR v) { c.SetFocusBorderColor(ToColor(v)); }},
    {L"hotbordercolor", [](CControlUI& c, LPCWSTR v) { c.SetHotBorderColor(ToColor(v)); }},
    {L"colorhsl", [](CControlUI& c, LPCWSTR v) { c.SetColorHSL(ToBool(v)); }},
    {L"bordersize",
     [](CControlUI& c, LPCWSTR v) {
       // A single number sets the uniform size and clears the per-side sizes; a list sets only the
       // per-side sizes and leaves the uniform size as it was.
       if (wcschr(v, L',') == nullptr) {
         c.SetBorderSize(ToInt(v));
         c.SetBorderSize(RECT{0, 0, 0, 0});
       } else {
         c.SetBorderSize(ToRect(v));
       }
     }},
    {L"leftbordersize", [](CControlUI& c, LPCWSTR v) { c.SetLeftBorderSize(ToInt(v)); }},
    {L"topbordersize", [](CControlUI& c, LPCWSTR v) { c.SetTopBorderSize(ToInt(v)); }},
    {L"rightbordersize", [](CControlUI& c, LPCWSTR v) { c.SetRightBorderSize(ToInt(v)); }},
    {L"bottombordersize", [](CControlUI& c, LPCWSTR v) { c.SetBottomBorderSize(ToInt(v)); }},
    {L"borderstyle", [](CControlUI& c, LPCWSTR v) { c.SetBorderStyle(ToInt(v)); }},
    {L"borderround", [](CControlUI& c, LPCWSTR v) { c.SetBorderRound(ToSize(v)); }},
    {L"bkimage", [](CControlUI& c, LPCWSTR v) { c.SetBkImage(v); }},
    {L"foreimage", [](CControlUI& c, LPCWSTR v) { c.SetForeImage(v); }},
    {L"width", [](CControlUI& c, LPCWSTR v) { c.SetFixedWidth(ToInt(v)); }},
    {L"height", [](CControlUI& c, LPCWSTR v) { c.SetFixedHeight(ToInt(v)); }},
    {L"widthpercent", [](CControlUI& c, LPCWSTR v) { c.SetFixedWidthPercent(ToInt(v)); }},
    {L"heightpercent", [](CControlUI& c, LPCWSTR v) { c.SetFixedHeightPercent(ToInt(v)); }},
    {L"minwidth", [](CControlUI& c, LPCWSTR v) { c.SetMinWidth(ToInt(v)); }},
    {L"minheight", [](CControlUI& c, LPCWSTR v) { c.SetMinHeight(ToInt(v)); }},
    {L"maxwidth", [](CControlUI& c, LPCWSTR v) { c.SetMaxWidth(ToInt(v)); }},
    {L"maxheight", [](CControlUI& c, LPCWSTR v) { c.SetMaxHeight(ToInt(v)); }},
    {L"name", [](CControlUI& c, LPCWSTR v) { c.SetName(v); }},
    {L"drag", [](CControlUI& c, LPCWSTR v) { c.SetDragEnable(ToBool(v)); }},
    {L"drop", [](CControlUI& c, LPCWSTR v) { c.SetDropEnable(ToBool(v)); }},
    {L"resourcetext", [](CControlUI& c, LPCWSTR v) { c.SetResourceText(ToBool(v)); }},
    {L"resourceid", [](CControlUI& c, LPCWSTR v) { c.SetResourceID(ToInt(v)); }},
    {L"text", [](CControlUI& c, LPCWSTR v) { c.SetText(v); }},
    {L"tooltip", [](CControlUI& c, LPCWSTR v) { c.SetToolTip(v); }},
    {L"userdata", [](CControlUI& c, LPCWSTR v) { c.SetUserData(v); }},
    {L"enabled", [](CControlUI& c, LPCWSTR v) { c.SetEnabled(ToBool(v)); }},
    {L"mouse", [](CControlUI& c, LPCWSTR v) { c.SetMouseEnabled(ToBool(v)); }},
    {L"keyboard", [](CControlUI& c, LPCWSTR v) { c.SetKeyboardEnabled(ToBool(v)); }},
    {L"visible", [](CControlUI& c, LPCWSTR v) { c.SetVisible(ToBool(v)); }},
    {L"shortcut", [](CControlUI& c, LPCWSTR v) { c.SetShortcut(v[0]); }},
    {L"menu", [](CControlUI& c, LPCWSTR v) { c.SetContextMenuUsed(ToBool(v)); }},
    {L"cursor",
     [](CControlUI& c, LPCWSTR v) {
       WORD cursor = CursorFromWord(v);
       if (cursor != 0) c.SetCursor(cursor);
     }},
    {L"virtualwnd", [](CControlUI& c, LPCWSTR v) { c.SetVirtualWnd(v); }},
    {L"innerstyle",
     [](CControlUI& c, LPCWSTR v) {
       // The inner list is read without nested quotes, and each pair goes back through
       // SetAttribute, so a value there can itself name a style.
       ForEachPair(v, false, [&c](LPCWSTR name, LPCWSTR value) { c.SetAttribute(name, value); });
     }},
    {L"autocalcwidth", [](CControlUI& c, LPCWSTR v) { c.SetAutoCalcWidth(ToBool(v)); }},
    {L"autocalcheight", [](CControlUI& c, LPCWSTR v) { c.SetAutoCalcHeight(ToBool(v)); }},
    {L"animation",
     [](CControlUI& c, LPCWSTR v) {
       UIAnim kind;
       // kind is read only after a match, so an unknown word keeps the current animation.
       if (AnimationFromWord(v, kind)) c.SetAnimation(kind);
     }},
    {L"framecount", [](CControlUI& c, LPCWSTR v) { c.SetFrameCount(ToInt(v)); }},
    {L"framedelay", [](CControlUI& c, LPCWSTR v) { c.SetFrameDelay(ToInt(v)); }},
};

// Script hook names are compared with case.
const LPCWSTR kScriptHookNames[ScriptHookCount] = {
    L"OnInit",          L"OnEvent",          L"OnNotify",           L"OnDestroy",    L"OnSize",
    L"OnPaint",         L"OnPaintBkColor",   L"OnPaintBkImage",     L"OnPaintStatusImage",
    L"OnPaintForeColor", L"OnPaintForeImage", L"OnPaintText",       L"OnPaintBorder",
};

// The styles being expanded on this thread. A style whose list leads back to its own name (directly,
// or through other styles) is not expanded again: its name is then an ordinary value.
thread_local std::vector<LPCWSTR> t_expandingStyles;

class StyleExpansion {
public:
  // The push and pop are tied to the object's lifetime, so the stack stays balanced even if a
  // setter leaves by an exception; copying is deleted so that no pop happens twice.
  explicit StyleExpansion(LPCWSTR list) { t_expandingStyles.push_back(list); }
  ~StyleExpansion() { t_expandingStyles.pop_back(); }
  StyleExpansion(const StyleExpansion&) = delete;
  StyleExpansion& operator=(const StyleExpansion&) = delete;
};

// The attribute list of the manager's style named `value`, unless that style is being expanded.
LPCWSTR ExpandableStyle(CPaintManagerUI* manager, LPCWSTR value)
{
  if (manager == nullptr) return nullptr;
  LPCWSTR list = manager->GetStyle(value);
  if (list == nullptr) return nullptr;
  // Styles are compared by the list pointer the manager returns, not by name. If style A's list
  // holds x="A", A is expanded once; inside it, A's list is found on the stack, and x takes the
  // text "A".
  for (LPCWSTR expanding : t_expandingStyles) {
    if (expanding == list) return nullptr;
  }
  return list;
}

}  // namespace

void CControlUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  if (name == nullptr) return;
  // A null value becomes empty text, so the setters never see null.
  if (value == nullptr) value = L"";

  // Any attribute whose value names a style of the manager applies that style.
  if (LPCWSTR style = ExpandableStyle(m_pManager, value)) {
    // The guard lives while the style's list is applied, and this attribute's own name is not
    // used: the style's pairs take its place.
    StyleExpansion expansion(style);
    ApplyAttributeList(style);
    return;
  }
  // The first row whose name matches ignoring case wins; the script hooks after it are compared
  // with case, and any other name is stored as custom.
  for (const ControlAttributeRow& row : kControlAttributes) {
    if (_wcsicmp(name, row.name) == 0) {
      row.apply(*this, value);
      return;
    }
  }
  for (int hook = 0; hook < ScriptHookCount; ++hook) {
    if (wcscmp(name, kScriptHookNames[hook]) == 0) {
      // The value names a script function looked up through the manager; whatever the lookup
      // returns replaces the hook.
      m_pScriptHooks[hook] = CPaintManagerUI::GetScriptFunAddress(value);
      return;
    }
  }
  AddCustomAttribute(name, value);
}

CControlUI* CControlUI::ApplyAttributeList(LPCWSTR list)
{
  if (list == nullptr) return this;
  // The whole list may itself be a style name, in which case that style's list is applied instead.
  if (LPCWSTR style = ExpandableStyle(m_pManager, list)) {
    StyleExpansion expansion(style);
    return ApplyAttributeList(style);
  }
  // Nested quotes are allowed here, unlike in innerstyle.
  AttributeValue::ForEachPair(list, true, [this](LPCWSTR name, LPCWSTR value) { SetAttribute(name, value); });
  return this;
}

void CControlUI::AddCustomAttribute(LPCWSTR name, LPCWSTR value)
{
  // Empty names and empty values are never stored, so an attribute set to empty text reads back as
  // null from GetCustomAttribute.
  if (name == nullptr || name[0] == L'\0' || value == nullptr || value[0] == L'\0') return;
  // The map keeps a fixed number of buckets, so each insertion walks a chain that grows with the
  // count: a bound keeps a skin with hundreds of thousands of unknown attributes from taking hours.
  if (m_mCustomAttrHash.GetSize() >= kMaxCustomAttributes) return;
  // The first value of a name is kept: a later duplicate is dropped, not replaced.
  if (m_mCustomAttrHash.Find(name) != nullptr) return;
  auto* stored = new CUIString(value);
  // The string belongs to the map only if the insertion succeeds; otherwise it is freed here.
  if (!m_mCustomAttrHash.Insert(name, stored)) delete stored;
}

LPCWSTR CControlUI::GetCustomAttribute(LPCWSTR name) const
{
  if (name == nullptr) return nullptr;
  // The returned text is the stored string's own buffer, which lives until the attribute is
  // removed.
  auto* value = static_cast<CUIString*>(m_mCustomAttrHash.Find(name));
  return value ? value->GetData() : nullptr;
}

bool CControlUI::RemoveCustomAttribute(LPCWSTR name)
{
  if (name == nullptr) return false;
  auto* value = static_cast<CUIString*>(m_mCustomAttrHash.Find(name));
  if (value == nullptr) return false;
  // The entry points at a string owned by this control, so the string is freed before the entry
  // goes.
  delete value;
  return m_mCustomAttrHash.Remove(name);
}

void CControlUI::RemoveAllCustomAttribute()
{
  // Always the first item: walking by index would count from the first item for every index.
  while (m_mCustomAttrHash.GetSize() > 0) {
    LPCWSTR key = m_mCustomAttrHash.GetAt(0);
    delete static_cast<CUIString*>(m_mCustomAttrHash.Find(key, false));
    m_mCustomAttrHash.Remove(key);
  }
  m_mCustomAttrHash.Resize(83);
}

}  // namespace SkinUI
