// Layouts compared with expected rectangles from tables. The installer's home page is built in code
// as its skin describes it (labels stand in as fixed-width controls: their text measuring is not
// the subject here).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PixelCanvas.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

struct ExpectedRect {
  const char* name;
  RECT rc;
};

// A tree of controls whose rectangles are checked by name.
class LayoutTree {
public:
  template <class T = CControlUI>
  T* Make(const char* name, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes = {})
  {
    T* control = new T;
    for (const auto& attribute : attributes) control->SetAttribute(attribute.first, attribute.second);
    if (name != nullptr) m_controls[name] = control;
    return control;
  }
  // A top-level control that the tree deletes (when no manager owns it).
  template <class T>
  T* MakeRoot(const char* name, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes = {})
  {
    T* control = Make<T>(name, attributes);
    m_roots.emplace_back(control);
    return control;
  }
  CControlUI* Get(const char* name) const { return m_controls.at(name); }

  void CheckSizes(const std::vector<ExpectedRect>& expected) const
  {
    for (const ExpectedRect& e : expected) {
      const RECT& rc = Get(e.name)->GetPos();
      EXPECT_EQ(rc.left, e.rc.left) << e.name;
      EXPECT_EQ(rc.top, e.rc.top) << e.name;
      EXPECT_EQ(rc.right, e.rc.right) << e.name;
      EXPECT_EQ(rc.bottom, e.rc.bottom) << e.name;
    }
  }

private:
  std::map<std::string, CControlUI*> m_controls;
  std::vector<std::unique_ptr<CControlUI>> m_roots;
};

// The home page of MainFrame.xml. Auto-width labels are given the width their text has.
CVerticalLayoutUI* BuildHomePage(LayoutTree& tree)
{
  auto* root = tree.Make<CVerticalLayoutUI>("root", {{L"childalign", L"center"}});
  auto* page = tree.Make<CVerticalLayoutUI>("page_home", {{L"childalign", L"center"}, {L"inset", L"0,0,0,0"}});
  root->Add(page);
  const wchar_t* heights[] = {L"20", L"14", L"106", L"37", L"34", L"40", L"51", L"14", L"44", L"32"};
  const char* names[] = {"row0", "row1", "row2", "row3", "row4", "row5", "row6", "row7", "row8", "row9"};
  CHorizontalLayoutUI* rows[11] = {};
  for (int i = 0; i < 10; ++i) {
    rows[i] = tree.Make<CHorizontalLayoutUI>(names[i], {{L"height", heights[i]}});
    page->Add(rows[i]);
  }
  rows[10] = tree.Make<CHorizontalLayoutUI>("row10");
  page->Add(rows[10]);

  rows[1]->SetAttribute(L"inset", L"0,0,20,0");
  rows[1]->Add(tree.Make("close_spacer"));
  rows[1]->Add(tree.Make("btn_Close", {{L"width", L"14"}, {L"height", L"14"}}));

  rows[3]->SetAttribute(L"childalign", L"center");
  rows[3]->Add(tree.Make("lb_AppName", {{L"width", L"92"}}));

  rows[5]->SetAttribute(L"childalign", L"center");
  rows[5]->Add(tree.Make("btn_Install", {{L"width", L"160"}, {L"pos", L"0,0,160,0"}}));

  rows[7]->SetAttribute(L"inset", L"20,0,20,0");
  rows[7]->SetAttribute(L"childvalign", L"center");  // "center" is not a vertical word: top stays
  rows[7]->Add(tree.Make("opt_User", {{L"height", L"14"}, {L"width", L"104"}}));
  rows[7]->Add(tree.Make("btn_User", {{L"height", L"14"}, {L"width", L"130"}}));

  rows[9]->SetAttribute(L"inset", L"20,0,20,0");
  rows[9]->SetAttribute(L"childvalign", L"vcenter");
  rows[9]->Add(tree.Make("lb_Path", {{L"width", L"64"}}));
  rows[9]->Add(tree.Make("edit_Installdir", {{L"width", L"414"}, {L"height", L"60"}}));
  rows[9]->Add(tree.Make("path_gap", {{L"pos", L"0,0,20,0"}}));
  rows[9]->Add(tree.Make("btn_Alter"));
  return root;
}

}  // namespace

TEST(LinearLayout, HomePageAt100Percent)
{
  LayoutTree tree;
  CPaintManagerUI manager;
  manager.AttachDialog(BuildHomePage(tree));
  tree.Get("root")->SetPos(RECT{0, 0, 650, 416});
  tree.CheckSizes({
      {"page_home", {0, 0, 650, 416}},
      {"row0", {0, 0, 650, 20}},
      {"row1", {0, 20, 650, 34}},
      {"row2", {0, 34, 650, 140}},
      {"row3", {0, 140, 650, 177}},
      {"row4", {0, 177, 650, 211}},
      {"row5", {0, 211, 650, 251}},
      {"row6", {0, 251, 650, 302}},
      {"row7", {0, 302, 650, 316}},
      {"row8", {0, 316, 650, 360}},
      {"row9", {0, 360, 650, 392}},
      {"row10", {0, 392, 650, 416}},  // the stretching row takes the remaining 24
      {"close_spacer", {0, 20, 616, 34}},
      {"btn_Close", {616, 20, 630, 34}},
      {"lb_AppName", {279, 140, 371, 177}},
      {"btn_Install", {245, 211, 405, 251}},
      {"opt_User", {20, 302, 124, 316}},
      {"btn_User", {124, 302, 254, 316}},
      {"lb_Path", {20, 360, 84, 392}},
      {"edit_Installdir", {84, 360, 498, 392}},  // 60 high, cut to the 32-high row
      {"path_gap", {498, 360, 518, 392}},
      {"btn_Alter", {518, 360, 630, 392}},  // the button without width takes the rest
  });
}

TEST(LinearLayout, HomePageAt115Percent)
{
  LayoutTree tree;
  CPaintManagerUI manager;
  manager.SetDPI(110);
  manager.AttachDialog(BuildHomePage(tree));
  tree.Get("root")->SetPos(RECT{0, 0, 747, 478});
  tree.CheckSizes({
      {"row0", {0, 0, 747, 23}},
      {"row1", {0, 23, 747, 39}},
      {"row2", {0, 39, 747, 161}},
      {"row3", {0, 161, 747, 204}},
      {"row4", {0, 204, 747, 243}},
      {"row5", {0, 243, 747, 289}},
      {"row6", {0, 289, 747, 348}},
      {"row7", {0, 348, 747, 364}},
      {"row8", {0, 364, 747, 415}},
      {"row9", {0, 415, 747, 452}},
      {"row10", {0, 452, 747, 478}},
      {"btn_Close", {708, 23, 724, 39}},
      {"btn_Install", {281, 243, 465, 289}},
      {"edit_Installdir", {97, 415, 573, 452}},
      {"btn_Alter", {596, 415, 724, 452}},
  });
}

TEST(LinearLayout, ProgressRowAndAlignmentWords)
{
  LayoutTree tree;
  auto* row = tree.MakeRoot<CHorizontalLayoutUI>("row", {{L"inset", L"40,0,40,0"}, {L"childvalign", L"vcenter"}});
  row->Add(tree.Make("pro_Percent", {{L"height", L"10"}}));
  row->SetPos(RECT{0, 0, 650, 10});
  tree.CheckSizes({{"pro_Percent", {40, 0, 610, 10}}});

  // Case matters for alignment names and words.
  auto* upper = tree.MakeRoot<CHorizontalLayoutUI>("upper", {{L"childalign", L"Center"}});
  auto* named = tree.MakeRoot<CHorizontalLayoutUI>("named", {{L"ChildAlign", L"center"}});
  upper->Add(tree.Make("u", {{L"width", L"100"}}));
  named->Add(tree.Make("n", {{L"width", L"100"}}));
  upper->SetPos(RECT{0, 0, 300, 20});
  named->SetPos(RECT{0, 0, 300, 20});
  tree.CheckSizes({{"u", {0, 0, 100, 20}}, {"n", {0, 0, 100, 20}}});
}

TEST(LinearLayout, VerticalAlignmentWithAndWithoutAStretchingChild)
{
  LayoutTree tree;
  auto* block = tree.MakeRoot<CVerticalLayoutUI>("block", {{L"childvalign", L"vcenter"}});
  block->Add(tree.Make("a", {{L"height", L"20"}}));
  block->Add(tree.Make("b", {{L"height", L"30"}}));
  block->SetPos(RECT{0, 0, 100, 100});
  tree.CheckSizes({{"a", {0, 25, 100, 45}}, {"b", {0, 45, 100, 75}}});

  auto* stretched = tree.MakeRoot<CVerticalLayoutUI>("stretched", {{L"childvalign", L"bottom"}});
  stretched->Add(tree.Make("c", {{L"height", L"20"}}));
  stretched->Add(tree.Make("d"));
  stretched->SetPos(RECT{0, 0, 100, 100});
  tree.CheckSizes({{"c", {0, 0, 100, 20}}, {"d", {0, 20, 100, 100}}});
}

TEST(LinearLayout, StretchShareRemainderLimitsPaddingAndHiddenChildren)
{
  LayoutTree tree;
  auto* column = tree.MakeRoot<CVerticalLayoutUI>("column", {{L"childpadding", L"2"}});
  column->Add(tree.Make("s1"));
  column->Add(tree.Make("s2", {{L"maxheight", L"10"}}));
  column->Add(tree.Make("hidden", {{L"height", L"40"}, {L"visible", L"false"}}));
  column->Add(tree.Make("s3", {{L"padding", L"5,3,5,4"}}));
  column->Add(tree.Make("fixed", {{L"height", L"15"}, {L"minwidth", L"300"}, {L"maxwidth", L"50"}}));
  column->SetPos(RECT{0, 0, 100, 101});
  // Available 101; fixed 15 + paddings 7 + child padding 2 * 3 = 28; share (101 - 28) / 3 = 24.
  // s2 is clamped to 10; the last stretching child takes what is left: 101 - 28 - 24 - 10 = 39.
  tree.CheckSizes({
      {"s1", {0, 0, 100, 24}},
      {"s2", {0, 26, 100, 36}},
      {"s3", {5, 41, 95, 80}},
      {"fixed", {0, 86, 300, 101}},  // the minimum width wins over the maximum
  });
  EXPECT_FALSE(tree.Get("hidden")->IsVisible());
}

TEST(LinearLayout, FloatChildrenTakeNoSpaceFromTheFlow)
{
  LayoutTree tree;
  auto* row = tree.MakeRoot<CHorizontalLayoutUI>("row");
  row->Add(tree.Make("flow"));
  row->Add(tree.Make("fixedxy", {{L"float", L"true"}, {L"pos", L"10,5,40,25"}}));
  row->Add(tree.Make("centred", {{L"float", L"true"}, {L"pos", L"0,0,20,10"}, {L"floatalign", L"center,vcenter"}}));
  row->Add(tree.Make("percent", {{L"float", L"0.5,0,1,0.5"}}));
  row->Add(tree.Make("positioned", {{L"float", L"true"}, {L"floatposition", L"25,50"}, {L"width", L"10"}, {L"height", L"10"}}));
  row->SetPos(RECT{100, 100, 300, 200});
  tree.CheckSizes({
      {"flow", {100, 100, 300, 200}},
      {"fixedxy", {110, 105, 140, 125}},
      {"centred", {190, 145, 210, 155}},
      {"percent", {200, 100, 300, 150}},
      {"positioned", {150, 150, 160, 160}},
  });
}

TEST(LinearLayout, AutoSizedContainersSumTheirChildren)
{
  LayoutTree tree;
  auto* outer = tree.MakeRoot<CHorizontalLayoutUI>("outer", {{L"childalign", L"center"}});
  auto* inner = tree.Make<CHorizontalLayoutUI>("inner", {{L"autocalcwidth", L"true"}, {L"inset", L"3,0,3,0"},
                                                         {L"childpadding", L"4"}});
  inner->Add(tree.Make("i1", {{L"width", L"10"}}));
  inner->Add(tree.Make("i2", {{L"width", L"20"}, {L"padding", L"1,0,1,0"}}));
  outer->Add(inner);
  outer->SetPos(RECT{0, 0, 100, 10});
  // 10 + 20 + 2 + 3 + 3 + 4 = 42, centred in 100.
  tree.CheckSizes({{"inner", {29, 0, 71, 10}}, {"i1", {32, 0, 42, 10}}, {"i2", {47, 0, 67, 10}}});
}

// Sizes, paddings and positions as large as an int holds: both layouts and float placement sum in
// 64 bits and the rectangles saturate at the ends of the range, in both axes alike.
TEST(LinearLayout, NumbersAtTheEndsOfTheRangeSaturate)
{
  const LONG kMax = 2147483647;
  for (bool vertical : {true, false}) {
    LayoutTree tree;
    const std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> box = {
        {L"childpadding", L"2147483647"}, {L"inset", L"-2147483648,-2147483648,2147483647,2147483647"}};
    CContainerUI* layout = vertical ? static_cast<CContainerUI*>(tree.MakeRoot<CVerticalLayoutUI>("box", box))
                                    : static_cast<CContainerUI*>(tree.MakeRoot<CHorizontalLayoutUI>("box", box));
    layout->Add(tree.Make("huge", {{L"width", L"2147483647"}, {L"height", L"2147483647"},
                                   {L"padding", L"2147483647,2147483647,2147483647,2147483647"}}));
    layout->Add(tree.Make("after"));
    layout->Add(tree.Make("far", {{L"float", L"true"}, {L"pos", L"-2147483648,-2147483648,2147483647,2147483647"}}));
    layout->Add(tree.Make("fraction", {{L"float", L"nan,1e30,-1e30,0.5"}, {L"width", L"2147483647"}}));
    layout->SetPos(RECT{0, 0, 400, 300});
    const RECT far = tree.Get("far")->GetPos();
    EXPECT_EQ(far.left, kMax) << vertical;
    EXPECT_EQ(far.right, kMax) << vertical;
    const RECT after = tree.Get("after")->GetPos();
    EXPECT_EQ(vertical ? after.top : after.left, kMax) << vertical;
    const RECT fraction = tree.Get("fraction")->GetPos();
    EXPECT_EQ(fraction.left, 0) << vertical;
    EXPECT_EQ(fraction.top, 300) << vertical;
    EXPECT_EQ(fraction.right, kMax - 400) << vertical;  // -1 of the width, plus the width it asks for
    EXPECT_EQ(fraction.bottom, 300) << vertical;  // below the top: the rectangle is made empty
  }

  // A plain container with insets at both ends: its child sits at the content's corner with its
  // largest size (the content is wider than an int), and hit testing measures the same content.
  LayoutTree tree;
  auto* plain = tree.MakeRoot<CContainerUI>("plain", {{L"inset", L"-2147483648,-2147483648,-2147483648,-2147483648"}});
  plain->Add(tree.Make("inside"));
  plain->SetPos(RECT{0, 0, 400, 300});
  tree.CheckSizes({{"inside", {-kMax - 1, -kMax - 1, -kMax - 1 + 9999, -kMax - 1 + 9999}}});
  POINT point = {10, 10};
  EXPECT_EQ(plain->FindControl([](CControlUI* control, LPVOID) -> CControlUI* { return control; }, &point,
                               4 /* hit test */),
            plain);

  // Auto sizes and page steps of such a container saturate as well.
  plain->SetAttribute(L"inset", L"2147483647,2147483647,2147483647,2147483647");
  plain->SetAttribute(L"autocalcwidth", L"true");
  plain->SetAttribute(L"autocalcheight", L"true");
  const SIZE estimate = plain->EstimateSize(SIZE{400, 300});
  EXPECT_EQ(estimate.cx, kMax);
  EXPECT_EQ(estimate.cy, kMax);
  plain->PageDown();
  plain->PageRight();
  EXPECT_EQ(plain->GetScrollPos().cy, 0);  // no scroll bar: nothing to move
}

namespace {

// A control that answers a given estimate, whatever it is offered.
class EstimatedControl : public CControlUI {
public:
  explicit EstimatedControl(SIZE estimate) : m_estimate(estimate) {}
  SIZE EstimateSize(SIZE) override { return m_estimate; }

private:
  SIZE m_estimate;
};

// Rows and columns are one layout; these tests name positions along the layout's axis ("main") and
// across it, and turn them into points and rectangles of either axis.
struct AxisCase {
  bool horizontal;
  POINT At(LONG main, LONG cross) const { return horizontal ? POINT{main, cross} : POINT{cross, main}; }
  RECT Rect(LONG mainStart, LONG crossStart, LONG mainEnd, LONG crossEnd) const
  {
    return horizontal ? RECT{mainStart, crossStart, mainEnd, crossEnd} : RECT{crossStart, mainStart, crossEnd, mainEnd};
  }
  CContainerUI* Make() const
  {
    if (horizontal) return new CHorizontalLayoutUI;
    return new CVerticalLayoutUI;
  }
};

void ExpectRect(const RECT& actual, const RECT& expected, const std::string& where)
{
  EXPECT_EQ(actual.left, expected.left) << where;
  EXPECT_EQ(actual.top, expected.top) << where;
  EXPECT_EQ(actual.right, expected.right) << where;
  EXPECT_EQ(actual.bottom, expected.bottom) << where;
}

}  // namespace

// The two places where a row is not a column turned on its side. A column adds its vertical scroll
// range to the room its stretching children share, so with one of them its range never shrinks (a
// new bar starts at 100); a row does not add its horizontal range. Across, a column stretches a
// child with a negative width estimate; a row takes a negative height estimate as 0.
TEST(LinearLayout, RowsAndColumnsDifferInScrollRoomAndNegativeEstimates)
{
  for (bool horizontal : {true, false}) {
    const AxisCase axis{horizontal};
    std::unique_ptr<CContainerUI> layout(axis.Make());
    layout->EnableScrollBar(!horizontal, horizontal);
    auto* sized = new CControlUI;
    auto* stretching = new CControlUI;
    auto* negative = new EstimatedControl(horizontal ? SIZE{10, -5} : SIZE{-5, 10});
    layout->Add(sized);
    layout->Add(stretching);
    layout->Add(negative);
    CScrollBarUI* bar = horizontal ? layout->GetHorizontalScrollBar() : layout->GetVerticalScrollBar();
    const int thickness = horizontal ? bar->GetFixedHeight() : bar->GetFixedWidth();
    auto mainSize = [&](CControlUI* c) {
      const RECT& rc = c->GetPos();
      return horizontal ? rc.right - rc.left : rc.bottom - rc.top;
    };

    struct Step {
      int sized;
      LONG stretchedRow, rangeRow, stretchedColumn, rangeColumn;
    };
    // 150 + 10 in 100, then 120 + 10.
    for (const Step& step : {Step{150, 0, 60, 40, 100}, Step{120, 0, 30, 70, 100}}) {
      horizontal ? sized->SetFixedWidth(step.sized) : sized->SetFixedHeight(step.sized);
      layout->SetPos(axis.Rect(0, 0, 100, 50));
      EXPECT_EQ(mainSize(stretching), horizontal ? step.stretchedRow : step.stretchedColumn) << horizontal;
      EXPECT_EQ(bar->GetScrollRange(), horizontal ? step.rangeRow : step.rangeColumn) << horizontal;
    }
    const RECT& across = negative->GetPos();
    EXPECT_EQ(horizontal ? across.bottom - across.top : across.right - across.left, horizontal ? 0 : 50 - thickness)
        << horizontal;
  }
}

// The separator grip: a positive size along the far edge, a negative one along the near edge. A
// drag moves that edge within the minimum and maximum extent and stores the new extent as the fixed
// size; in immediate mode the layout takes it at once, otherwise a dark grip follows the mouse (post
// paint) and the layout takes it when the button comes up.
TEST(LinearLayout, SeparatorDragMovesTheEdgeWithinTheLimits)
{
  struct Case {
    bool horizontal;
    int sep;
    bool immediate;
  };
  const Case cases[] = {{true, 4, false}, {true, -4, true}, {false, 4, true}, {false, -4, false}};
  for (const Case& c : cases) {
    const AxisCase axis{c.horizontal};
    const std::string where = std::string(c.horizontal ? "row" : "column") + " sep " + std::to_string(c.sep) +
                              (c.immediate ? " immediate" : "");
    CPaintManagerUI manager;
    CContainerUI* root = axis.Make();
    CContainerUI* layout = axis.Make();
    root->Add(layout);
    layout->Add(new CControlUI);
    root->Add(new CControlUI);
    layout->SetAttribute(c.horizontal ? L"sepwidth" : L"sepheight", std::to_wstring(c.sep).c_str());
    layout->SetAttribute(c.horizontal ? L"sepheight" : L"sepwidth", L"9");  // the other axis' name: no grip there
    layout->SetAttribute(L"sepimm", c.immediate ? L"true" : L"false");
    layout->SetAttribute(c.horizontal ? L"width" : L"height", L"100");
    layout->SetAttribute(c.horizontal ? L"maxwidth" : L"maxheight", L"130");
    layout->SetAttribute(c.horizontal ? L"minwidth" : L"minheight", L"70");
    manager.AttachDialog(root);
    root->SetPos(axis.Rect(0, 0, 400, 60));
    ExpectRect(layout->GetPos(), axis.Rect(0, 0, 100, 60), where);
    EXPECT_NE(layout->GetControlFlags() & FlagSetCursor, 0u) << where;

    auto send = [&](int kind, LONG main) {
      TEventUI event;
      event.kind = kind;
      event.mousePoint = axis.At(main, 30);
      layout->DoEvent(event);
    };
    const bool far = c.sep > 0;
    const LONG grip = far ? 98 : 2;
    ::SetCursor(nullptr);
    send(EventSetCursor, grip);
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, c.horizontal ? IDC_SIZEWE : IDC_SIZENS)) << where;
    ::SetCursor(nullptr);
    send(EventSetCursor, 50);  // off the grip: the layout's own cursor
    EXPECT_NE(::GetCursor(), ::LoadCursorW(nullptr, c.horizontal ? IDC_SIZEWE : IDC_SIZENS)) << where;

    send(EventButtonDown, grip);
    send(EventMouseMove, grip + 20);  // a far edge grows to 120, a near edge shrinks to 80
    send(EventMouseMove, grip + 80);  // past the maximum or the minimum: refused
    const RECT dragged = far ? axis.Rect(0, 0, 120, 60) : axis.Rect(20, 0, 100, 60);
    EXPECT_EQ(c.horizontal ? layout->GetFixedWidth() : layout->GetFixedHeight(), far ? 120 : 80) << where;
    ExpectRect(layout->GetPos(), c.immediate ? dragged : axis.Rect(0, 0, 100, 60), where);

    PixelCanvas canvas(400, 400);
    layout->DoPostPaint(canvas.Dc(), RECT{0, 0, 400, 400});
    const POINT onNewGrip = far ? axis.At(118, 30) : axis.At(22, 30);
    EXPECT_EQ(canvas.At(onNewGrip.x, onNewGrip.y), c.immediate ? 0u : 0xAA000000u) << where;
    const POINT beside = far ? axis.At(114, 30) : axis.At(26, 30);
    EXPECT_EQ(canvas.At(beside.x, beside.y), 0u) << where;

    send(EventButtonUp, grip + 80);
    ExpectRect(layout->GetPos(), dragged, where);
    canvas.Clear(0);
    layout->DoPostPaint(canvas.Dc(), RECT{0, 0, 400, 400});
    EXPECT_EQ(canvas.At(onNewGrip.x, onNewGrip.y), 0u) << where;
  }
}
