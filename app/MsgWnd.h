#pragma once
#include "skinui/core/UIFrameWnd.h"

namespace Velmora {

// The modal box that asks before the installer closes: 1 means leave, anything else means stay.
// Created on the heap by ShowMessageBox; it deletes itself once its window is gone.
class CMsgWnd : public SkinUI::CUIFrameWnd {
  UI_DECLARE_MESSAGE_MAP()

public:
  CMsgWnd() = default;
  ~CMsgWnd() override;

  void SetMessageTitle(LPCWSTR title);
  void SetMessageText(LPCWSTR text);
  void Notify(SkinUI::TNotifyUI& msg) override;

protected:
  LPCWSTR GetWindowClassName() const override { return L"MsgWnd"; }
  void OnFinalMessage(HWND hWnd) override;
  SkinUI::CUIString GetSkinFile() override { return L"MsgWnd.xml"; }
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  void InitWindow() override;

  virtual SkinUI::CUIString GetSkinSubfolder() { return SkinUI::CUIString(); }
  virtual UINT GetResourceID() { return 130; }
  virtual int GetResourceType() { return SkinUI::UILIB_ZIPRESOURCE; }

private:
  friend UINT ShowMessageBox(HWND parent, LPCWSTR title, LPCWSTR text);

  LPBYTE m_lpResourceZIPBuffer = nullptr;
  // Set by OnFinalMessage before the box deletes itself, for a creator that must know whether the
  // box still exists after a failed Create.
  bool* m_pDeletedFlag = nullptr;
};

// Shows the confirmation box over `parent` and returns its result.
UINT ShowMessageBox(HWND parent, LPCWSTR title, LPCWSTR text);

// The language of the box's texts (0x0409 English, the Chinese id): the one chosen on the command
// line. Without a choice (0) the box follows the system's language.
void SetMessageBoxLanguage(LANGID language);

}  // namespace Velmora
