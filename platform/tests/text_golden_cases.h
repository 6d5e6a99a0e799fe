#pragma once
// The representative texts that have reference images: a label line, a wrapped paragraph and a
// Chinese line in the installer's face at 15 pixels. Drawn both by the engine and by DrawTextW.
#include "platform/base/types.h"
#include "platform/text/text.h"

struct GoldenTextCase {
  const char* name;
  const wchar_t* face;
  int em;
  const wchar_t* text;
  RECT rect;
  UINT format;
  COLORREF color;
};

inline const GoldenTextCase kGoldenTextCases[] = {
    {"text_label_line", L"Segoe UI", 14, L"Velmora  |  Install now  (x86)", {4, 2, 236, 26},
     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, RGB(0x44, 0x44, 0x44)},
    {"text_wrapped_paragraph", L"Arial", 13,
     L"Velmora installs into the folder you choose. The download continues in the background; "
     L"closing the window asks before it stops the transfer.",
     {6, 4, 206, 116}, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX, RGB(0, 0, 0)},
    {"text_chinese_line", L"微软雅黑", 15, L"正在安装中，请稍等... Velmora 80%", {4, 4, 276, 32},
     DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX, RGB(0x50, 0x78, 0xDE)},
};
