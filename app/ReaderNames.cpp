/*
 * Looks up a few controls by name and gives each an accessible name, picking the first text when
 * the current language is the English one and the second otherwise. It then marks the listed
 * buttons as accessible defaults. A control that the loaded skin lacks is skipped, so the same
 * tables can serve every page.
 */
#include "app/ReaderNames.h"

#include "app/InstallerIdentity.h"
#include "skinui/control/ControlUI.h"
#include "skinui/markup/LangManagerUI.h"

namespace Velmora {

namespace {

struct ReaderName {
  LPCWSTR control;
  LPCWSTR english;
  LPCWSTR chinese;
};

const ReaderName kReaderNames[] = {
    {L"btn_Close", L"Close", L"关闭"},
    {L"edit_Installdir", L"Installation folder", L"安装位置"},
    {L"pro_Percent", L"Download progress", L"下载进度"},
};

// The button that carries each page forward.
const LPCWSTR kDefaultButtons[] = {L"btn_Install", L"btn_Run", L"btn_Reinstall"};

}  // namespace

void NameControlsForReaders(SkinUI::CPaintManagerUI& manager)
{
  // Any language other than the English one gets the second text.
  const bool english = SkinUI::CLangManagerUI::GetLangName() == kEnglishLangName;
  for (const ReaderName& entry : kReaderNames)
    if (SkinUI::CControlUI* control = manager.FindControl(entry.control))
      control->SetAccessibleName(english ? entry.english : entry.chinese);
  for (LPCWSTR name : kDefaultButtons)
    if (SkinUI::CControlUI* control = manager.FindControl(name)) control->SetAccessibleDefault(true);
}

}  // namespace Velmora
