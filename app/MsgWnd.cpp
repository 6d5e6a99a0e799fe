/*
 * Shows the skinned confirmation box modally and turns its buttons into a result: confirm gives 1,
 * while cancel and the close button give 0. ShowMessageBox creates the box on the heap, fills in
 * its title and text, and returns ShowModal's result; the object deletes itself in OnFinalMessage.
 * The box's texts follow the language SetMessageBoxLanguage stored, or the system's language
 * otherwise.
 */
#include "app/MsgWnd.h"

#include "app/InstallerIdentity.h"
#include "app/ReaderNames.h"
#include "app/SkinnedWindowCreate.h"
#include "skinui/control/ControlUI.h"
#include "skinui/markup/LangManagerUI.h"

namespace Velmora {

using namespace SkinUI;

UI_BEGIN_MESSAGE_MAP(CMsgWnd, CUIFrmBase)
UI_END_MESSAGE_MAP()

CMsgWnd::~CMsgWnd()
{
  // Frees the skin buffer that OnCreate passed to BuildSkinnedWindow.
  delete[] m_lpResourceZIPBuffer;
}

void CMsgWnd::SetMessageTitle(LPCWSTR title)
{
  // Empty text keeps the skin's own text, which is what the frame's calls with "" get.
  if (title == nullptr || title[0] == L'\0') return;
  CControlUI* control = m_pm.FindControl(L"MessageTitle");
  if (control != nullptr) control->SetText(title);
}

void CMsgWnd::SetMessageText(LPCWSTR text)
{
  if (text == nullptr || text[0] == L'\0') return;
  CControlUI* control = m_pm.FindControl(L"MessageText");
  if (control != nullptr) control->SetText(text);
}

void CMsgWnd::Notify(TNotifyUI& msg)
{
  if (msg.type == UINotify::Click && msg.sender != nullptr) {
    const CUIString name = msg.sender->GetName();
    // Returns before the base handler, so the close button only ends the box, with 0.
    if (name == L"btn_Close") {
      Close(0);
      return;
    }
    if (name.CompareNoCase(L"btn_confirm") == 0) Close(1);
    else if (name.CompareNoCase(L"btn_cancel") == 0) Close(0);
  }
  WindowImplBase::Notify(msg);
}

void CMsgWnd::OnFinalMessage(HWND hWnd)
{
  CUIFrameWnd::OnFinalMessage(hWnd);
  // Tells ShowMessageBox, during a failed Create, that the object is gone before it deletes
  // itself.
  if (m_pDeletedFlag != nullptr) *m_pDeletedFlag = true;
  delete this;
}

LRESULT CMsgWnd::OnSysCommand(UINT, WPARAM, LPARAM, bool& handled)
{
  // Every system command, close included, takes the default path.
  handled = false;
  return 0;
}

LRESULT CMsgWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled)
{
  handled = false;
  return 0;
}

LRESULT CMsgWnd::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
  const SkinnedWindowSource source = {GetSkinSubfolder(), GetResourceID(), GetResourceType(), GetSkinFile()};
  switch (BuildSkinnedWindow(m_hWnd, m_pm, this, this, source, m_lpResourceZIPBuffer)) {
    case SkinBuildResult::NoResource:
      return 0;
    case SkinBuildResult::BuildFailed:
      ::ExitProcess(1);
      return -1;
    case SkinBuildResult::Built:
      break;
  }
  m_pm.AddNotifier(this);
  __InitWindow();
  return 0;
}

namespace {
// 0 means no language was chosen.
LANGID g_chosenLanguage = 0;
}  // namespace

void SetMessageBoxLanguage(LANGID language)
{
  g_chosenLanguage = language;
}

void CMsgWnd::InitWindow()
{
  const LANGID language = g_chosenLanguage != 0 ? g_chosenLanguage : ::GetSystemDefaultLangID();
  if (language == 0x0409) {
    CLangManagerUI::SetLanguage(kEnglishLangFolder, kEnglishLangName);
  } else if (language == kChineseLangId) {
    CLangManagerUI::SetLanguage(kChineseLangFolder, kChineseLangName);
  } else {
    // Other languages keep the skin's built-in texts; only the reader names are applied.
    NameControlsForReaders(m_pm);
    return;
  }
  m_pm.GetLangManager()->ReloadLanguage();
  NameControlsForReaders(m_pm);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  if (language == 0x0409 && m_pm.GetRoot() != nullptr) m_pm.GetRoot()->NeedUpdate();
}

UINT ShowMessageBox(HWND parent, LPCWSTR title, LPCWSTR text)
{
  auto* box = new CMsgWnd;
  bool deleted = false;
  box->m_pDeletedFlag = &deleted;
  // A creation that fails once its window existed has deleted the box in OnFinalMessage already;
  // one that failed before any window existed leaves it to be deleted here.
  if (box->Create(parent, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT) == nullptr) {
    if (!deleted) delete box;
    return 0;
  }
  // Cleared once creation succeeds, because `deleted` ends with this call while the box lives on
  // until its window closes.
  box->m_pDeletedFlag = nullptr;
  box->CenterWindow();
  box->SetMessageTitle(title);
  box->SetMessageText(text);
  // Blocks until the box closes and returns the code passed to Close.
  return box->ShowModal();
}

}  // namespace Velmora
