// The installer's folder field as it paints, at 100 % and 115 %: a 32-high row holding the
// read-only field with its border and its text centred vertically, compared with reference images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "PixelCanvas.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// The row of the installer's main window with the field's attributes as the skin writes them.
const char* kInstallerRow = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="454,40">
  <Font id="0" name="微软雅黑" size="14" default="true" />
  <Font id="7" name="微软雅黑" size="15" />
  <VerticalLayout bkcolor="#FFFFFFFF" inset="0,4,0,4">
    <HorizontalLayout height="32" inset="20,0,20,0" childvalign="vcenter">
      <RichEdit name="edit_Installdir" width="414" height="60" valign="center" margin="10,0,10,0" textpadding="9,0,9,0" font="7" normaltextcolor="0x444444" text="C:\Program Files (x86)\Brixel\Velmora" wantreturnmsg="false" readonly="true" textcolor="0xFF444444" pos="0,0,414,60" bordercolor="0xFFD1D1D1" bordersize="1" />
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

struct Scale {
  int dpi;
  const char* golden;
};

class InstallerFieldGolden : public ::testing::TestWithParam<Scale> {};

}  // namespace

TEST_P(InstallerFieldGolden, ShowsTheFolderCentredWithItsBorder)
{
  const Scale scale = GetParam();
  HostWindow host(454, 40);
  CPaintManagerUI& manager = host.Manager();
  manager.SetDPI(scale.dpi);
  // The window fits the scaled row exactly: rounding the whole size could cut off a pixel.
  CDPI* dpi = manager.GetDPIObj();
  const int width = 2 * dpi->Scale(20) + dpi->Scale(414);
  const int height = 2 * dpi->Scale(4) + dpi->Scale(32);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(STRINGorID(FromUtf8(kInstallerRow)), nullptr, nullptr, &manager);
  ASSERT_NE(root, nullptr) << ToUtf8(builder.GetLastErrorMessage());
  manager.AttachDialog(root);
  ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  host.Paint();
  host.Paint();
  manager.SetFocus(nullptr);
  host.Paint();

  auto* field = static_cast<CRichEditUI*>(manager.FindControl(L"edit_Installdir"));
  ASSERT_NE(field, nullptr);
  // The text sits in the middle of the row's height: as far from the top as from the bottom.
  const RECT item = field->GetPos();
  const RECT area = field->GetTextArea();
  EXPECT_EQ(area.left - item.left, manager.GetDPIObj()->Scale(9));
  const POINT first = field->PosFromChar(0);
  HDC dc = manager.GetPaintDC();
  HGDIOBJ old = ::SelectObject(dc, manager.GetFont(7));
  SIZE a = {0, 0};
  ::GetTextExtentPoint32W(dc, L"A", 1, &a);
  ::SelectObject(dc, old);
  const int above = first.y - item.top;
  const int below = item.bottom - (first.y + a.cy);
  EXPECT_LE(std::abs(above - below), 1) << "above " << above << ", below " << below;

  PixelCanvas canvas(width, height);
  ASSERT_TRUE(::PrintWindow(host.Hwnd(), canvas.Dc(), 0));
  // The border in its colour at the field's edges.
  EXPECT_EQ(canvas.At(item.left, (item.top + item.bottom) / 2) & 0xFFFFFF, 0xD1D1D1u);
  EXPECT_EQ(canvas.At(item.right - 1, (item.top + item.bottom) / 2) & 0xFFFFFF, 0xD1D1D1u);
  const std::string difference = CompareWithGolden(canvas.TopDown(), width, height, scale.golden);
  EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Scales, InstallerFieldGolden,
                         ::testing::Values(Scale{96, "richedit_installdir_100"}, Scale{110, "richedit_installdir_115"}),
                         [](const ::testing::TestParamInfo<Scale>& info) { return std::to_string(info.param.dpi); });
