#pragma once
// A skinned frame window over an inline skin, recording the clicks that reach its handler.
#include <string>
#include <vector>

#include "skinui/control/ControlUI.h"
#include "skinui/core/UIFrameWnd.h"
#include "skinui/utils/TextConvert.h"

class TestFrame : public SkinUI::CUIFrameWnd {
public:
  explicit TestFrame(const wchar_t* skin) : m_skin(skin) {}
  std::vector<std::string> clicks;
  std::vector<UINT> closeResults;
  bool finalMessage = false;

protected:
  LPCWSTR GetWindowClassName() const override { return L"SkinUITestFrame"; }
  SkinUI::CUIString GetSkinFile() override { return m_skin; }
  void OnNotifyClick(SkinUI::TNotifyUI& msg) override
  {
    clicks.push_back(msg.sender ? SkinUI::ToUtf8(msg.sender->GetName()) : std::string("?"));
  }
  LRESULT OnClose(UINT, WPARAM wParam, LPARAM, bool& handled) override
  {
    closeResults.push_back(static_cast<UINT>(wParam));
    handled = false;
    return 0;
  }
  void OnFinalMessage(HWND hWnd) override
  {
    SkinUI::CUIFrameWnd::OnFinalMessage(hWnd);
    finalMessage = true;
  }

private:
  SkinUI::CUIString m_skin;
};

// 400x200 with a caption over the whole window, a 4-pixel size box, round corners, a close button
// in the caption at 370..390 x 10..30, a button at 20..120 x 150..180, a disabled and an invisible
// button inside the caption.
inline const wchar_t* kFrameSkin =
    L"<Window size=\"400,200\" caption=\"0,0,0,200\" sizebox=\"4,4,4,4\" roundcorner=\"8,8\">"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<HorizontalLayout height=\"40\" inset=\"0,10,10,0\"><Label name=\"title\"/>"
    L"<Button name=\"windowclosebtn\" width=\"20\" height=\"20\"/></HorizontalLayout>"
    L"<HorizontalLayout height=\"60\"><Button name=\"off\" width=\"100\" enabled=\"false\"/>"
    L"<Button name=\"hidden\" width=\"100\" visible=\"false\"/><Control/></HorizontalLayout>"
    L"<Control height=\"50\"/>"
    L"<HorizontalLayout height=\"30\" inset=\"20,0,0,0\"><Button name=\"btn_Install\" width=\"100\"/></HorizontalLayout>"
    L"<Control/>"
    L"</VerticalLayout></Window>";
