// Labels: measuring their text for auto width, and the alignment words.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/LabelUI.h"

using namespace SkinUI;

namespace {

// A label in a row of a window, measured by a layout.
class LabelMeasureTest : public ::testing::Test {
protected:
  CLabelUI* AddLabel(const wchar_t* text, int dpi = 96) { return AddLabelTo(host, text, dpi); }
  CLabelUI* AddLabelTo(HostWindow& host, const wchar_t* text, int dpi)
  {
    host.Manager().SetDPI(dpi);
    host.Manager().AddFont(7, L"微软雅黑", 15, false, false, false);
    row = new CHorizontalLayoutUI;
    label = new CLabelUI;
    label->SetAttribute(L"font", L"7");
    label->SetAttribute(L"autocalcwidth", L"true");
    label->SetAttribute(L"textpadding", L"3,0,5,0");
    label->SetText(text);
    row->Add(label);
    row->Add(new CControlUI);
    host.Manager().AttachDialog(row);
    host.Paint();
    return label;
  }
  static int TextWidth(HostWindow& host, const wchar_t* text)
  {
    SIZE size = CRenderEngine::GetTextSize(host.Manager().GetPaintDC(), &host.Manager(), text, 7, 0);
    return size.cx;
  }

  HostWindow host{600, 40};
  CHorizontalLayoutUI* row = nullptr;
  CLabelUI* label = nullptr;
};

}  // namespace

TEST_F(LabelMeasureTest, AutoWidthIsTheTextPlusItsPaddingInLatinAndChinese)
{
  for (const wchar_t* text : {L"Install to:", L"安装到："}) {
    HostWindow fresh(600, 40);
    CLabelUI* measured = AddLabelTo(fresh, text, 96);
    const int width = measured->GetPos().right - measured->GetPos().left;
    EXPECT_NEAR(width, TextWidth(fresh, text) + 8, 1);
    EXPECT_GT(width, 20);
  }
}

// Text paddings as large as an int holds: the measured width saturates and the text is laid out
// and painted without a sum leaving the int range.
TEST_F(LabelMeasureTest, PaddingsAtTheEndsOfTheRangeSaturate)
{
  AddLabel(L"Install to:");
  label->SetAttribute(L"textpadding", L"2147483647,-2147483648,2147483647,-2147483648");
  label->NeedParentUpdate();
  host.Paint();
  EXPECT_EQ(label->GetFixedWidth(), 2147483647);
  label->SetAttribute(L"autocalcwidth", L"false");
  label->SetAttribute(L"textpadding", L"-2147483648,2147483647,-2147483648,2147483647");
  label->NeedParentUpdate();
  host.Paint();
  EXPECT_EQ(label->GetText(), L"Install to:");
}

TEST_F(LabelMeasureTest, ANewTextAsksForANewLayout)
{
  AddLabel(L"short");
  const LONG before = label->GetPos().right;
  label->SetText(L"a much longer text than before");
  host.Paint();
  EXPECT_GT(label->GetPos().right, before + 50);
  EXPECT_EQ(label->GetFixedWidth(), label->GetPos().right - label->GetPos().left);  // stored, unscaled at 100 %
}

TEST_F(LabelMeasureTest, At115PercentTheTextAndTheScaledPaddingFit)
{
  AddLabel(L"Install to:", 110);
  const int shown = label->GetPos().right - label->GetPos().left;
  // The measured width is stored in skin pixels and scaled back for the layout; rounding twice may
  // add a pixel.
  EXPECT_NEAR(shown, TextWidth(host, L"Install to:") + 9, 1);
}

TEST(LabelAttributes, AlignmentWords)
{
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    UINT style;  // from the default DT_VCENTER | DT_SINGLELINE
  } cases[] = {
      {L"align", L"center", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {L"align", L"vcenter", DT_CENTER | DT_VCENTER | DT_SINGLELINE},  // "center" is found inside it
      {L"align", L"right", DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
      {L"align", L"left", DT_VCENTER | DT_SINGLELINE},
      {L"align", L"middle", DT_VCENTER | DT_SINGLELINE},
      {L"valign", L"top", DT_TOP | DT_SINGLELINE},
      {L"valign", L"bottom", DT_BOTTOM | DT_SINGLELINE},
      {L"valign", L"vcenter", DT_VCENTER | DT_SINGLELINE},
      {L"valign", L"center", DT_VCENTER | DT_SINGLELINE},  // none of the three words: unchanged
      {L"wordbreak", L"true", DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL},
      {L"endellipsis", L"true", DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS},
  };
  for (const Case& c : cases) {
    CLabelUI label;
    label.SetAttribute(c.name, c.value);
    EXPECT_EQ(label.GetTextStyle(), c.style) << c.value;
  }
  CLabelUI wrapped;
  wrapped.SetAttribute(L"wordbreak", L"true");
  wrapped.SetAttribute(L"valign", L"top");  // a vertical word makes the label single-line again
  EXPECT_EQ(wrapped.GetTextStyle(), static_cast<UINT>(DT_TOP | DT_SINGLELINE | DT_EDITCONTROL));
}

TEST(LabelColours, ZeroColoursBecomeTheManagersDefaultsAndStay)
{
  HostWindow host(100, 30);
  auto* label = new CLabelUI;
  label->SetText(L"x");
  host.Manager().AttachDialog(label);
  EXPECT_EQ(label->GetTextColor(), 0u);
  host.Paint();
  EXPECT_EQ(label->GetTextColor(), host.Manager().GetDefaultFontColor());
  EXPECT_EQ(label->GetDisabledTextColor(), host.Manager().GetDefaultDisabledColor());
}
