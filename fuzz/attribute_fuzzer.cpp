// Sets arbitrary attributes on every control class of the factory, then lays the control out and
// paints it in a window whose resource package is the installer's skin archive. The first byte
// chooses the class and the display scale; the rest is text: its first line is applied as an
// attribute list (ApplyAttributeList), every further pair of lines is one name and one value
// (SetAttribute).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "FuzzSupport.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/markup/ControlFactory.h"

using namespace SkinUI;

SKINUI_FUZZ_LSAN_SUPPRESSIONS

namespace {

// Classes the factory may know; a name it does not know gives no control and the input is skipped.
const wchar_t* const kClasses[] = {L"CControlUI",  L"CContainerUI",        L"CButtonUI",         L"CLabelUI",
                                   L"COptionUI",   L"CCheckBoxUI",         L"CProgressUI",       L"CScrollBarUI",
                                   L"CTextUI",     L"CHorizontalLayoutUI", L"CVerticalLayoutUI", L"CRichEditUI"};
constexpr size_t kClassCount = sizeof kClasses / sizeof kClasses[0];
const UINT kScales[] = {96, 110, 144, 192};

std::vector<std::wstring> Lines(const CUIString& text)
{
  std::vector<std::wstring> lines(1);
  for (LPCWSTR p = text.GetData(); *p != L'\0'; ++p) {
    if (*p == L'\n')
      lines.emplace_back();
    else
      lines.back() += *p;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::InitHeadless();
  FuzzSupport::UseEmbeddedSkin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > 16 * 1024)
    return 0;
  CControlUI* control = CControlFactory::GetInstance()->CreateControl(kClasses[data[0] % kClassCount]);
  if (control == nullptr)
    return 0;
  std::vector<std::wstring> lines = Lines(FuzzSupport::WideText(data + 1, size - 1));

  FuzzHost host(320, 240);
  host.Manager().GetDPIObj()->SetScale(kScales[(data[0] / kClassCount) % 4]);
  // The fonts and the style the skin's attributes may name.
  host.Manager().AddFont(0, L"Sans", 12, false, false, false);
  host.Manager().AddFont(1, L"Sans", 14, true, false, false);
  host.Manager().AddStyle(L"s1", L"bkcolor=\"#FF102030\" text=\"styled\"");
  auto* top = new CVerticalLayoutUI;
  top->Add(control);
  host.Manager().AttachDialog(top);

  control->ApplyAttributeList(lines[0].c_str());
  for (size_t i = 1; i + 1 < lines.size(); i += 2)
    control->SetAttribute(lines[i].c_str(), lines[i + 1].c_str());
  host.Paint();
  // Every attribute once more after the first layout, as a skin's later change would come.
  control->ApplyAttributeList(lines[0].c_str());
  host.Paint();
  return 0;
}
