// The scroll bar: geometry of buttons, track and thumb; input as a small state machine fed by
// events (which part is pushed, hot or captured); painting reads that state.
#include "skinui/control/ScrollBarUI.h"
#include "skinui/access/AccessEvents.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>

#include "skinui/control/ControlAttributes.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"

namespace SkinUI {

namespace {

// A position plus a step or a drag, held in the int range: near the end of a range close to 2^31 the
// sum would wrap to the other end.
int AddSaturated(int position, long long delta)
{
  // The sum is taken in long long so it cannot wrap, then clamped. For example, INT_MAX - 10 plus
  // 50 gives INT_MAX, and INT_MIN + 5 minus 20 gives INT_MIN.
  return static_cast<int>(std::clamp<long long>(position + delta, INT_MIN, INT_MAX));
}

}  // namespace

CScrollBarUI::CScrollBarUI()
{
  // A new bar is vertical: only its width is fixed, to DEFAULT_SCROLLBAR_SIZE.
  m_cxyFixed.cx = DEFAULT_SCROLLBAR_SIZE;
}

CControlUI* CScrollBarUI::CreateControl()
{
  return new CScrollBarUI;
}

LPCWSTR CScrollBarUI::GetClass() const
{
  return L"ScrollBarUI";
}

LPVOID CScrollBarUI::GetInterface(LPCWSTR name)
{
  if (name != nullptr && wcscmp(name, L"ScrollBar") == 0) return static_cast<CScrollBarUI*>(this);
  return CControlUI::GetInterface(name);
}

CContainerUI* CScrollBarUI::GetOwner() const
{
  return m_pOwner;
}

void CScrollBarUI::SetOwner(CContainerUI* owner)
{
  m_pOwner = owner;
}

void CScrollBarUI::SetVisible(bool visible)
{
  // The owner's scroll-bar processing lays itself out again after showing or hiding a bar.
  if (m_bVisible == visible) return;
  // Focus is dropped on every change of visibility. Accessibility listeners hear of the visible
  // and showing states together.
  m_bVisible = visible;
  m_bFocused = false;
  CAccessUI::RaiseState(this, AccessStateVisible | AccessStateShowing, visible);
}

void CScrollBarUI::SetEnabled(bool enable)
{
  CControlUI::SetEnabled(enable);
  // Disabling zeroes every part's state bits, so no button stays pushed or hot and a thumb drag
  // loses its capture.
  if (!IsEnabled()) {
    m_uButton1State = 0;
    m_uButton2State = 0;
    m_uThumbState = 0;
  }
}

void CScrollBarUI::SetFocus()
{
  // A bar with an owner hands focus requests to the owner, so the owner, not the bar, becomes
  // focused.
  if (m_pOwner != nullptr) m_pOwner->SetFocus();
  else CControlUI::SetFocus();
}

bool CScrollBarUI::IsHorizontal() const
{
  return m_bHorizontal;
}

void CScrollBarUI::SetHorizontal(bool horizontal)
{
  if (m_bHorizontal == horizontal) return;
  m_bHorizontal = horizontal;
  if (m_bHorizontal) {
    // The fixed size moves to the new axis only when that axis has none set. For example, a
    // vertical bar with cx 17 and cy 0 turning horizontal gets cx 0 and cy DEFAULT_SCROLLBAR_SIZE,
    // while a bar that already has a cy keeps both values.
    if (m_cxyFixed.cy == 0) {
      m_cxyFixed.cx = 0;
      m_cxyFixed.cy = DEFAULT_SCROLLBAR_SIZE;
    }
  } else if (m_cxyFixed.cx == 0) {
    m_cxyFixed.cx = DEFAULT_SCROLLBAR_SIZE;
    m_cxyFixed.cy = 0;
  }
  // The owner lays its bars out again; a bar without an owner asks its parent.
  if (m_pOwner != nullptr) m_pOwner->NeedUpdate();
  else NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const
{
  return m_nRange;
}

void CScrollBarUI::SetScrollRange(int range)
{
  if (m_nRange == range) return;
  // A negative range is stored as 0, and the position is pulled back into the new range before the
  // parts are placed again.
  m_nRange = std::max(range, 0);
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  SetPos(m_rcItem, true);
  CAccessUI::RaiseValueChanged(this);
}

int CScrollBarUI::GetScrollPos() const
{
  return m_nScrollPos;
}

void CScrollBarUI::SetScrollPos(int pos)
{
  if (m_nScrollPos == pos) return;
  // The position is clamped to 0..m_nRange; for example, 150 with range 100 stores 100. The early
  // return compares the unclamped argument.
  m_nScrollPos = std::clamp(pos, 0, m_nRange);
  SetPos(m_rcItem, true);
  CAccessUI::RaiseValueChanged(this);
}

int CScrollBarUI::GetLineSize() const
{
  return m_nLineSize;
}

void CScrollBarUI::SetLineSize(int size)
{
  // The value is not checked. It is the step a bar without an owner moves by on a button press.
  m_nLineSize = size;
}

bool CScrollBarUI::GetShowButton1() const
{
  return m_bShowButton1;
}

void CScrollBarUI::SetShowButton1(bool show)
{
  m_bShowButton1 = show;
  // The parts are placed again, so the track grows or shrinks by one button.
  SetPos(m_rcItem, true);
}

bool CScrollBarUI::GetShowButton2() const
{
  return m_bShowButton2;
}

void CScrollBarUI::SetShowButton2(bool show)
{
  m_bShowButton2 = show;
  SetPos(m_rcItem, true);
}

// --- Images ---

#define SKINUI_SCROLLBAR_IMAGE(Name, field)         \
  LPCWSTR CScrollBarUI::Get##Name() const           \
  {                                                 \
    return field;                                   \
  }                                                 \
  void CScrollBarUI::Set##Name(LPCWSTR image)       \
  {                                                 \
    field = image;                                  \
    Invalidate();                                   \
  }

// Each expansion defines a getter and a setter that stores the string and repaints.
SKINUI_SCROLLBAR_IMAGE(Button1NormalImage, m_sButton1NormalImage)
SKINUI_SCROLLBAR_IMAGE(Button1HotImage, m_sButton1HotImage)
SKINUI_SCROLLBAR_IMAGE(Button1PushedImage, m_sButton1PushedImage)
SKINUI_SCROLLBAR_IMAGE(Button1DisabledImage, m_sButton1DisabledImage)
SKINUI_SCROLLBAR_IMAGE(Button2NormalImage, m_sButton2NormalImage)
SKINUI_SCROLLBAR_IMAGE(Button2HotImage, m_sButton2HotImage)
SKINUI_SCROLLBAR_IMAGE(Button2PushedImage, m_sButton2PushedImage)
SKINUI_SCROLLBAR_IMAGE(Button2DisabledImage, m_sButton2DisabledImage)
SKINUI_SCROLLBAR_IMAGE(ThumbNormalImage, m_sThumbNormalImage)
SKINUI_SCROLLBAR_IMAGE(ThumbHotImage, m_sThumbHotImage)
SKINUI_SCROLLBAR_IMAGE(ThumbPushedImage, m_sThumbPushedImage)
SKINUI_SCROLLBAR_IMAGE(ThumbDisabledImage, m_sThumbDisabledImage)
SKINUI_SCROLLBAR_IMAGE(RailNormalImage, m_sRailNormalImage)
SKINUI_SCROLLBAR_IMAGE(RailHotImage, m_sRailHotImage)
SKINUI_SCROLLBAR_IMAGE(RailPushedImage, m_sRailPushedImage)
SKINUI_SCROLLBAR_IMAGE(RailDisabledImage, m_sRailDisabledImage)
SKINUI_SCROLLBAR_IMAGE(BkNormalImage, m_sBkNormalImage)
SKINUI_SCROLLBAR_IMAGE(BkHotImage, m_sBkHotImage)
SKINUI_SCROLLBAR_IMAGE(BkPushedImage, m_sBkPushedImage)
SKINUI_SCROLLBAR_IMAGE(BkDisabledImage, m_sBkDisabledImage)

#undef SKINUI_SCROLLBAR_IMAGE

// --- Geometry ---

void CScrollBarUI::SetPos(RECT rc, bool needInvalidate)
{
  CControlUI::SetPos(rc, needInvalidate);
  // The base class may adjust the rectangle, so the rest works from the stored m_rcItem rather
  // than the argument.
  rc = m_rcItem;
  // Worked out along the bar's axis: `along` is the bar's length, `across` its thickness.
  const bool horizontal = m_bHorizontal;
  const LONG start = horizontal ? rc.left : rc.top;
  const LONG end = horizontal ? rc.right : rc.bottom;
  const LONG side = horizontal ? rc.top : rc.left;
  const int length = end - start;
  // Buttons are square: their length along the axis equals the bar's fixed thickness.
  const int button = horizontal ? GetFixedHeight() : GetFixedWidth();
  // track is the length left for the thumb. For example, length 200 with button 17 and both
  // buttons shown gives 166.
  int track = length;
  if (m_bShowButton1) track -= button;
  if (m_bShowButton2) track -= button;

  // Rectangles from positions along the axis and across it.
  auto part = [&](LONG from, LONG to) {
    return horizontal ? RECT{from, side, to, side + button} : RECT{side, from, side + button, to};
  };

  // The normal layout needs the track to be longer than one button; otherwise the shrunken layout
  // below is used.
  if (button < track) {
    // A hidden button becomes an empty rectangle at its end of the bar, so button1End and
    // button2Start still bound the track.
    m_rcButton1 = m_bShowButton1 ? part(start, start + button) : part(start, start);
    m_rcButton2 = m_bShowButton2 ? part(end - button, end) : part(end, end);
    const LONG button1End = horizontal ? m_rcButton1.right : m_rcButton1.bottom;
    const LONG button2Start = horizontal ? m_rcButton2.left : m_rcButton2.top;
    // With nothing to scroll, the thumb fills the whole track.
    if (m_nRange < 1) {
      m_rcThumb = part(button1End, button2Start);
      return;
    }
    // Thumb length is track × length / (range + length), never shorter than a button. For example,
    // track 166, length 200 and range 300 give 33200 / 500 = 66.
    const int thumb = std::max(button, static_cast<int>(static_cast<long long>(track) * length / (static_cast<long long>(m_nRange) + length)));
    // The start moves through track - thumb in proportion to position / range. For example, a bar
    // starting at 0 with position 150 of 300 gives 17 + 100 × 150 / 300 = 67.
    LONG thumbStart = button1End + static_cast<LONG>(static_cast<long long>(track - thumb) * m_nScrollPos / m_nRange);
    // Pulls the thumb back so its end never passes the start of the second button.
    if (thumbStart + thumb > button2Start) thumbStart = button2Start - thumb;
    m_rcThumb = part(thumbStart, thumbStart + thumb);
  } else {
    // Too short for the buttons and a track: shrunken buttons, no thumb.
    const int shrunk = std::min(button, length / 2);
    m_rcButton1 = part(start, start + shrunk);
    m_rcButton2 = part(end - shrunk, end);
    m_rcThumb = RECT{0, 0, 0, 0};
  }
}

// --- Input ---

void CScrollBarUI::DoEvent(TEventUI& event)
{
  const bool mouseEvent = event.kind > EventMouseFirst && event.kind < EventMouseLast;
  // A bar that takes no mouse input passes its mouse events unchanged to the owner, or to the base
  // class when there is none.
  if (!IsMouseEnabled() && mouseEvent) {
    if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
    return;
  }

  const bool horizontal = m_bHorizontal;
  auto stepBack = [this, horizontal] {
    // A bar without an owner moves itself by m_nLineSize; with an owner, the owner's line step for
    // the matching axis runs instead.
    if (m_pOwner == nullptr) SetScrollPos(AddSaturated(m_nScrollPos, -static_cast<long long>(m_nLineSize)));
    else if (horizontal) m_pOwner->LineLeft();
    else m_pOwner->LineUp();
  };
  auto stepForward = [this, horizontal] {
    if (m_pOwner == nullptr) SetScrollPos(AddSaturated(m_nScrollPos, m_nLineSize));
    else if (horizontal) m_pOwner->LineRight();
    else m_pOwner->LineDown();
  };
  auto pageTowards = [this, horizontal](POINT pt) {
    const LONG coordinate = horizontal ? pt.x : pt.y;
    const LONG thumbStart = horizontal ? m_rcThumb.left : m_rcThumb.top;
    const LONG thumbEnd = horizontal ? m_rcThumb.right : m_rcThumb.bottom;
    // The page of a bar without an owner is the bar's own length, for example 200 for a 200-pixel
    // vertical bar.
    const int page = horizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
    // A point inside the thumb's span pages neither way.
    if (coordinate < thumbStart) {
      if (m_pOwner == nullptr) SetScrollPos(AddSaturated(m_nScrollPos, -static_cast<long long>(page)));
      else if (horizontal) m_pOwner->PageLeft();
      else m_pOwner->PageUp();
    } else if (coordinate > thumbEnd) {
      if (m_pOwner == nullptr) SetScrollPos(AddSaturated(m_nScrollPos, page));
      else if (horizontal) m_pOwner->PageRight();
      else m_pOwner->PageDown();
    }
  };
  // Scrolling the owner sends its own "scroll", whose handler may delete this bar or close the window.
  CControlGuard guard(this);
  auto notifyScroll = [this, &guard] {
    // The notify is skipped when an earlier handler in this event destroyed the bar.
    if (guard.IsAlive() && m_pManager != nullptr) m_pManager->SendNotify(this, UINotify::Scroll);
  };

  switch (event.kind) {
    // Focus changes and context menus stop here and never reach the owner.
    case EventSetFocus:
    case EventKillFocus:
    case EventContextMenu:
      return;
    case EventButtonDown:
    case EventDoubleClick: {
      if (!IsEnabled()) return;
      // Each press resets both counters and starts the repeat timer, which drives auto-repeat and
      // thumb drags alike.
      m_nLastScrollOffset = 0;
      m_nScrollRepeatDelay = 0;
      SetTimer(DEFAULT_TIMERID, 50U);
      if (::PtInRect(&m_rcButton1, event.mousePoint)) {
        m_uButton1State |= UISTATE_PUSHED;
        stepBack();
      } else if (::PtInRect(&m_rcButton2, event.mousePoint)) {
        m_uButton2State |= UISTATE_PUSHED;
        stepForward();
      } else if (::PtInRect(&m_rcThumb, event.mousePoint)) {
        m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        // Later moves measure from this press point and position, not from the previous move.
        m_ptLastMouse = event.mousePoint;
        m_nLastScrollPos = m_nScrollPos;
      } else {
        pageTowards(event.mousePoint);
      }
      // A notify goes out even for a thumb press, where nothing has moved yet.
      notifyScroll();
      return;
    }
    case EventButtonUp:
      m_nScrollRepeatDelay = 0;
      m_nLastScrollOffset = 0;
      KillTimer(DEFAULT_TIMERID);
      // The thumb is checked first, and only one part's pushed state is cleared per release.
      if ((m_uThumbState & UISTATE_CAPTURED) != 0) {
        m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        Invalidate();
      } else if ((m_uButton1State & UISTATE_PUSHED) != 0) {
        m_uButton1State &= ~UISTATE_PUSHED;
        Invalidate();
      } else if ((m_uButton2State & UISTATE_PUSHED) != 0) {
        m_uButton2State &= ~UISTATE_PUSHED;
        Invalidate();
      }
      return;
    case EventMouseMove:
      // During a drag only the offset is computed here; the next timer tick applies it.
      if ((m_uThumbState & UISTATE_CAPTURED) != 0) {
        const int track = horizontal ? (m_rcItem.right - m_rcItem.left - (m_rcButton1.right - m_rcButton1.left) -
                                        (m_rcButton2.right - m_rcButton2.left))
                                     : (m_rcItem.bottom - m_rcItem.top - (m_rcButton1.bottom - m_rcButton1.top) -
                                        (m_rcButton2.bottom - m_rcButton2.top));
        const int thumb = horizontal ? m_rcThumb.right - m_rcThumb.left : m_rcThumb.bottom - m_rcThumb.top;
        const int free = track - thumb;
        // free is the thumb's travel. Zero means the thumb cannot move, and returning also avoids
        // dividing by zero.
        if (free == 0) return;
        const LONG moved = horizontal ? event.mousePoint.x - m_ptLastMouse.x : event.mousePoint.y - m_ptLastMouse.y;
        // Mouse travel maps onto the range. For example, 50 pixels with free 100 and range 300
        // gives an offset of 150.
        m_nLastScrollOffset = AddSaturated(0, static_cast<long long>(moved) * m_nRange / std::abs(static_cast<long long>(free)));
      } else {
        const bool inside = IsEnabled() && ::PtInRect(&m_rcThumb, event.mousePoint);
        const bool wasHot = (m_uThumbState & UISTATE_HOT) != 0;
        // Hover tracks only the thumb, and the bar repaints only when its hot state flips.
        if (inside != wasHot) {
          if (inside) m_uThumbState |= UISTATE_HOT;
          else m_uThumbState &= ~UISTATE_HOT;
          Invalidate();
        }
      }
      return;
    case EventTimer:
      // Other timers fall through to the owner at the end.
      if (event.wParam != DEFAULT_TIMERID) break;
      ++m_nScrollRepeatDelay;
      if ((m_uThumbState & UISTATE_CAPTURED) != 0) {
        // The drag target is the start position plus the offset. It is set on the owner's matching
        // axis while the other axis keeps its position.
        const int pos = AddSaturated(m_nLastScrollPos, m_nLastScrollOffset);
        if (m_pOwner != nullptr) {
          SIZE scroll = m_pOwner->GetScrollPos();
          if (horizontal) scroll.cx = pos;
          else scroll.cy = pos;
          m_pOwner->SetScrollPos(scroll);
          // The owner's SetScrollPos can run handlers that delete this bar, so no member is
          // touched afterwards unless the bar is still alive.
          if (!guard.IsAlive()) return;
        } else {
          SetScrollPos(pos);
        }
        Invalidate();
      } else if ((m_uButton1State & UISTATE_PUSHED) != 0) {
        // A held button waits for more than five ticks before repeating, so a single click steps
        // only once.
        if (m_nScrollRepeatDelay <= 5) return;
        stepBack();
      } else if ((m_uButton2State & UISTATE_PUSHED) != 0) {
        if (m_nScrollRepeatDelay <= 5) return;
        stepForward();
      } else {
        if (m_nScrollRepeatDelay <= 5) return;
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        if (m_pManager != nullptr) ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        pageTowards(pt);
      }
      notifyScroll();
      return;
    case EventMouseEnter:
      if (IsEnabled()) {
        // Entering lights both buttons at once, but the thumb only when the pointer is on it.
        m_uButton1State |= UISTATE_HOT;
        m_uButton2State |= UISTATE_HOT;
        if (::PtInRect(&m_rcThumb, event.mousePoint)) m_uThumbState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case EventMouseLeave:
      if (IsEnabled()) {
        m_uButton1State &= ~UISTATE_HOT;
        m_uButton2State &= ~UISTATE_HOT;
        m_uThumbState &= ~UISTATE_HOT;
        Invalidate();
      }
      return;
    default:
      break;
  }
  // Events not handled above go to the owner, or to the base class when there is no owner.
  if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
  else CControlUI::DoEvent(event);
}

// --- Attributes ---

void CScrollBarUI::SetAttribute(LPCWSTR name, LPCWSTR value)
{
  using namespace AttributeValue;
  if (name == nullptr) return;
  if (value == nullptr) value = L"";
  // Image names are looked up in a table of setter pointers, case-insensitively; the first match
  // sets the image and returns.
  static const struct {
    LPCWSTR name;
    void (CScrollBarUI::*set)(LPCWSTR);
  } images[] = {
      {L"button1normalimage", &CScrollBarUI::SetButton1NormalImage},
      {L"button1hotimage", &CScrollBarUI::SetButton1HotImage},
      {L"button1pushedimage", &CScrollBarUI::SetButton1PushedImage},
      {L"button1disabledimage", &CScrollBarUI::SetButton1DisabledImage},
      {L"button2normalimage", &CScrollBarUI::SetButton2NormalImage},
      {L"button2hotimage", &CScrollBarUI::SetButton2HotImage},
      {L"button2pushedimage", &CScrollBarUI::SetButton2PushedImage},
      {L"button2disabledimage", &CScrollBarUI::SetButton2DisabledImage},
      {L"thumbnormalimage", &CScrollBarUI::SetThumbNormalImage},
      {L"thumbhotimage", &CScrollBarUI::SetThumbHotImage},
      {L"thumbpushedimage", &CScrollBarUI::SetThumbPushedImage},
      {L"thumbdisabledimage", &CScrollBarUI::SetThumbDisabledImage},
      {L"railnormalimage", &CScrollBarUI::SetRailNormalImage},
      {L"railhotimage", &CScrollBarUI::SetRailHotImage},
      {L"railpushedimage", &CScrollBarUI::SetRailPushedImage},
      {L"raildisabledimage", &CScrollBarUI::SetRailDisabledImage},
      {L"bknormalimage", &CScrollBarUI::SetBkNormalImage},
      {L"bkhotimage", &CScrollBarUI::SetBkHotImage},
      {L"bkpushedimage", &CScrollBarUI::SetBkPushedImage},
      {L"bkdisabledimage", &CScrollBarUI::SetBkDisabledImage},
  };
  for (const auto& image : images) {
    if (_wcsicmp(name, image.name) == 0) {
      (this->*image.set)(value);
      return;
    }
  }
  // "range" and "value" go through the clamping setters, so a "value" given before "range" is
  // clamped to the range in force at that moment.
  if (_wcsicmp(name, L"hor") == 0) SetHorizontal(ToBool(value));
  else if (_wcsicmp(name, L"linesize") == 0) SetLineSize(ToInt(value));
  else if (_wcsicmp(name, L"range") == 0) SetScrollRange(ToInt(value));
  else if (_wcsicmp(name, L"value") == 0) SetScrollPos(ToInt(value));
  else if (_wcsicmp(name, L"showbutton1") == 0) SetShowButton1(ToBool(value));
  else if (_wcsicmp(name, L"showbutton2") == 0) SetShowButton2(ToBool(value));
  else CControlUI::SetAttribute(name, value);
}

// --- Painting ---

namespace {

// The state image of a part: disabled, else pushed, else hot; the normal image when that one is empty
// or cannot be drawn. False when nothing could be drawn.
bool DrawPartImage(CScrollBarUI& bar, HDC hDC, UINT state, const CUIString& normal, const CUIString& hot,
                   const CUIString& pushed, const CUIString& disabled, const CUIString& modify)
{
  const CUIString* chosen = nullptr;
  if ((state & UISTATE_DISABLED) != 0) chosen = &disabled;
  else if ((state & UISTATE_PUSHED) != 0) chosen = &pushed;
  else if ((state & UISTATE_HOT) != 0) chosen = &hot;
  // The disabled bit wins over pushed and hot when several are set.
  if (chosen != nullptr && !chosen->IsEmpty() && bar.DrawImage(hDC, *chosen, modify)) return true;
  return !normal.IsEmpty() && bar.DrawImage(hDC, normal, modify);
}

void RefreshDisabled(UINT& state, bool enabled)
{
  // Brings a part's disabled bit in line with the bar before it paints, since SetEnabled zeroes
  // the state but never sets this bit.
  if (enabled) state &= ~UISTATE_DISABLED;
  else state |= UISTATE_DISABLED;
}

}  // namespace

bool CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI*)
{
  ::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem);
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintBk(hDC);
  PaintButton1(hDC);
  PaintButton2(hDC);
  PaintThumb(hDC);
  PaintRail(hDC);
  PaintBorder(hDC);
  return true;
}

namespace {

// "dest='l,t,r,b'" of a part relative to the bar, in skin pixels.
CUIString DestModifier(const RECT& part, const RECT& bar, CPaintManagerUI* manager)
{
  // Offsets are turned back into skin units by 100 / scale; for example, an offset of 34 at scale
  // 200 becomes 17. Without a manager the scale is 100 and offsets stay as they are.
  const int scale = manager ? static_cast<int>(manager->GetDPIObj()->GetScale()) : 100;
  auto skin = [scale](LONG value) { return ::MulDiv(static_cast<int>(value), 100, scale); };
  CUIString modify;
  modify.SmallFormat(L"dest='%d,%d,%d,%d'", skin(part.left - bar.left), skin(part.top - bar.top),
                     skin(part.right - bar.left), skin(part.bottom - bar.top));
  return modify;
}

void DrawOutline(HDC hDC, const RECT& rc)
{
  // A frame 2 wide, drawn for a part that has no drawable image.
  CRenderEngine::DrawRect(hDC, rc, 2, 0xFF85E4FF);
}

}  // namespace

void CScrollBarUI::PaintBk(HDC hDC)
{
  // The background follows the thumb's state, so it turns hot or pushed with the thumb. It is
  // drawn without a dest modifier.
  RefreshDisabled(m_uThumbState, IsEnabled());
  DrawPartImage(*this, hDC, m_uThumbState, m_sBkNormalImage, m_sBkHotImage, m_sBkPushedImage, m_sBkDisabledImage,
                CUIString());
}

void CScrollBarUI::PaintButton1(HDC hDC)
{
  if (!m_bShowButton1) return;
  PaintPart(hDC, m_rcButton1, m_uButton1State, m_sButton1NormalImage, m_sButton1HotImage, m_sButton1PushedImage,
            m_sButton1DisabledImage);
}

void CScrollBarUI::PaintButton2(HDC hDC)
{
  if (!m_bShowButton2) return;
  PaintPart(hDC, m_rcButton2, m_uButton2State, m_sButton2NormalImage, m_sButton2HotImage, m_sButton2PushedImage,
            m_sButton2DisabledImage);
}

void CScrollBarUI::PaintThumb(HDC hDC)
{
  // The thumb is empty only in the shrunken layout, where no thumb is painted.
  if (::IsRectEmpty(&m_rcThumb)) return;
  PaintPart(hDC, m_rcThumb, m_uThumbState, m_sThumbNormalImage, m_sThumbHotImage, m_sThumbPushedImage,
            m_sThumbDisabledImage);
}

// A button or the thumb in the image of its state, placed on the part, or an outline when no image
// draws.
void CScrollBarUI::PaintPart(HDC hDC, const RECT& part, UINT& state, const CUIString& normal, const CUIString& hot,
                             const CUIString& pushed, const CUIString& disabled)
{
  RefreshDisabled(state, IsEnabled());
  // The dest string is kept in m_sImageModify and is overwritten by each part painted.
  m_sImageModify = DestModifier(part, m_rcItem, m_pManager);
  if (!DrawPartImage(*this, hDC, state, normal, hot, pushed, disabled, m_sImageModify)) DrawOutline(hDC, part);
}

void CScrollBarUI::PaintRail(HDC hDC)
{
  // Like the thumb, the rail is skipped in the shrunken layout.
  if (::IsRectEmpty(&m_rcThumb)) return;
  RefreshDisabled(m_uThumbState, IsEnabled());
  // A grip as long as the bar's stored thickness, centred on the thumb.
  RECT rail = m_rcThumb;
  if (m_bHorizontal) {
    // For example, a vertical thumb from 67 to 133 with a fixed width of 17 has its middle at 100,
    // giving a rail from 92 to 109.
    const LONG middle = (m_rcThumb.left + m_rcThumb.right) / 2;
    rail.left = middle - m_cxyFixed.cy / 2;
    rail.right = rail.left + m_cxyFixed.cy;
  } else {
    const LONG middle = (m_rcThumb.top + m_rcThumb.bottom) / 2;
    rail.top = middle - m_cxyFixed.cx / 2;
    rail.bottom = rail.top + m_cxyFixed.cx;
  }
  m_sImageModify = DestModifier(rail, m_rcItem, m_pManager);
  DrawPartImage(*this, hDC, m_uThumbState, m_sRailNormalImage, m_sRailHotImage, m_sRailPushedImage,
                m_sRailDisabledImage, m_sImageModify);
}

}  // namespace SkinUI
