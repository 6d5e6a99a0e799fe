/*
 * Maps control class names to creation functions in one instance shared by the process.
 * GetInstance makes that instance on first use under s_lock, and the constructor registers the
 * built-in classes. CreateControl folds the name with Key and calls the matching function, or
 * returns null for an unknown name. The lock covers only the instance pointer, not the map.
 */
#include "skinui/markup/ControlFactory.h"

#include <cwctype>

#include "skinui/control/ButtonUI.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/LabelUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/control/ScrollBarUI.h"
#include "skinui/control/TextUI.h"
#include "skinui/control/VerticalLayoutUI.h"

namespace SkinUI {

CControlFactory* CControlFactory::s_instance = nullptr;
std::mutex CControlFactory::s_lock;

CControlFactory::CControlFactory()
{
  // The framework's controls. Tags of classes it does not have (lists, trees, tab layouts, combos,
  // ...) find no entry and fail like any unknown tag.
  RegistControl(L"CControlUI", &CControlUI::CreateControl);
  RegistControl(L"CContainerUI", &CContainerUI::CreateControl);
  RegistControl(L"CButtonUI", &CButtonUI::CreateControl);
  RegistControl(L"CLabelUI", &CLabelUI::CreateControl);
  RegistControl(L"COptionUI", &COptionUI::CreateControl);
  RegistControl(L"CCheckBoxUI", &CCheckBoxUI::CreateControl);
  RegistControl(L"CProgressUI", &CProgressUI::CreateControl);
  RegistControl(L"CRichEditUI", &CRichEditUI::CreateControl);
  RegistControl(L"CScrollBarUI", &CScrollBarUI::CreateControl);
  RegistControl(L"CTextUI", &CTextUI::CreateControl);
  RegistControl(L"CHorizontalLayoutUI", &CHorizontalLayoutUI::CreateControl);
  RegistControl(L"CVerticalLayoutUI", &CVerticalLayoutUI::CreateControl);
}

CControlFactory* CControlFactory::GetInstance()
{
  std::lock_guard<std::mutex> guard(s_lock);
  // The pointer is checked and set under the lock, so two first callers cannot each make an
  // instance.
  if (s_instance == nullptr) s_instance = new CControlFactory;
  return s_instance;
}

void CControlFactory::Release()
{
  std::lock_guard<std::mutex> guard(s_lock);
  // The pointer is cleared only when it is this object. The next GetInstance then makes a fresh
  // registry that holds just the constructor's classes.
  if (s_instance == this) s_instance = nullptr;
  delete this;
}

std::wstring CControlFactory::Key(LPCWSTR className)
{
  std::wstring key(className ? className : L"");
  for (wchar_t& ch : key) {
    // Only ASCII A to Z are folded, so "CButtonUI" and "CBUTTONUI" share the key "cbuttonui",
    // while other characters compare as written. A null name becomes the empty key.
    if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch - L'A' + L'a');
  }
  return key;
}

CControlUI* CControlFactory::CreateControl(LPCWSTR className)
{
  auto found = m_mapControl.find(Key(className));
  return found == m_mapControl.end() ? nullptr : found->second();
}

void CControlFactory::RegistControl(LPCWSTR className, CreateClass createFunction)
{
  if (className == nullptr || createFunction == nullptr) return;
  // emplace leaves an existing key untouched, so registering "cbuttonui" again after the
  // constructor keeps the built-in function.
  m_mapControl.emplace(Key(className), createFunction);
}

}  // namespace SkinUI
