#pragma once
#include "skinui/utils/STRINGorID.h"
#include "skinui/utils/UIString.h"

namespace SkinUI {

class CPaintManagerUI;
class CControlUI;

// A decoded image: a 32-bit top-down DIB section of premultiplied BGRA pixels.
typedef struct tagTImageInfo {
  HBITMAP hBitmap = nullptr;
  LPBYTE pBits = nullptr;
  LPBYTE pSrcBits = nullptr;
  int nX = 0;
  int nY = 0;
  bool bAlpha = false;
  bool bUseHSL = false;
  CUIString sResType;
  DWORD dwMask = 0;
} TImageInfo;

// Alignment bits of an image description.
enum { DRAWINFO_ALIGN_CENTER = 0x1, DRAWINFO_ALIGN_RIGHT = 0x2, DRAWINFO_ALIGN_VCENTER = 0x4, DRAWINFO_ALIGN_BOTTOM = 0x8 };

// A parsed image-description string: which image, which part of it and how to draw it.
typedef struct tagTDrawInfo {
  tagTDrawInfo();
  // Reads the description and then the modify string (whose keys win). With a manager whose scale is
  // not 100 a scaled variant of the file ("name@115.png") is used when it exists.
  void Parse(LPCWSTR description, LPCWSTR modify, CPaintManagerUI* manager);
  void Clear();

  CUIString sDrawString;
  CUIString sDrawModify;
  CUIString sImageName;
  CUIString sResType;
  RECT rcDest;
  RECT rcSource;
  RECT rcCorner;
  DWORD dwMask;
  BYTE uFade;
  bool bHole;
  bool bTiledX;
  bool bTiledY;
  bool bHSL;
  RECT rcPadding;
  UINT uAlign;
  int width;
  int height;
  DWORD fillcolor;
} TDrawInfo;

// Static drawing and loading operations of the framework. Colours are 0xAARRGGBB; a colour with
// alpha 0 fills nothing.
class CRenderEngine {
public:
  // Reads the bytes of a named file or resource through the resource locations, in this order: the
  // program's resource of the given type (when a type is given), the loose file below the resource
  // path or the member of the resource ZIP package, and finally the name as a file path. Returns the
  // byte count (0 when nothing was found); the buffer, one zero byte longer than the count, is
  // released with FreeMemory.
  static DWORD LoadImage2Memory(const STRINGorID& bitmap, LPCWSTR type, LPBYTE& data, HINSTANCE instance = nullptr);
  static void FreeMemory(LPBYTE data);

  // Images
  static TImageInfo* LoadImage(const STRINGorID& bitmap, LPCWSTR type = nullptr, DWORD mask = 0, int width = 0,
                               int height = 0, DWORD fillColor = 0, CPaintManagerUI* manager = nullptr,
                               HINSTANCE instance = nullptr);
  static TImageInfo* LoadImage(LPCWSTR bitmap, LPCWSTR type = nullptr, DWORD mask = 0, int width = 0, int height = 0,
                               DWORD fillColor = 0, CPaintManagerUI* manager = nullptr, HINSTANCE instance = nullptr);
  static TImageInfo* LoadImage(UINT bitmap, LPCWSTR type = nullptr, DWORD mask = 0, int width = 0, int height = 0,
                               DWORD fillColor = 0, CPaintManagerUI* manager = nullptr, HINSTANCE instance = nullptr);
  static TImageInfo* LoadImageFromMemory(const LPBYTE data, DWORD size, DWORD mask = 0, int width = 0, int height = 0,
                                         DWORD fillColor = 0, CPaintManagerUI* manager = nullptr);
  static void FreeImage(TImageInfo* bitmap, bool deleteRecord = true);
  // Re-colours an image added with the HSL flag (a no-op without a kept pixel copy).
  static void AdjustImage(bool useHSL, TImageInfo* image, short H, short S, short L);
  // A 32-bit bottom-up DIB section: `bits` begins with the picture's bottom row (see CDibRows).
  static HBITMAP CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** bits);
  static HBITMAP GenerateBitmap(CPaintManagerUI* manager, CControlUI* control, RECT rc, DWORD filterColor = 0);

  static void DrawImage(HDC hDC, HBITMAP bitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                        const RECT& rcCorners, bool alpha, BYTE fade = 255, bool hole = false, bool xtiled = false,
                        bool ytiled = false);
  static bool DrawImageInfo(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                            const TDrawInfo* drawInfo, HINSTANCE instance = nullptr);
  static bool DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                              LPCWSTR image, LPCWSTR modify = nullptr, HINSTANCE instance = nullptr);

  // Colours and shapes
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  static void DrawGradient(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps);
  static void DrawLine(HDC hDC, const RECT& rc, int size, DWORD penColor, int style = PS_SOLID);
  static void DrawRect(HDC hDC, const RECT& rc, int size, DWORD penColor, int style = PS_SOLID);
  static void DrawRoundRect(HDC hDC, const RECT& rc, int size, int width, int height, DWORD penColor,
                            int style = PS_SOLID);
  static void CheckAlphaColor(DWORD& color);
  static DWORD AdjustColor(DWORD color, short H, short S, short L);

  // Text. With DT_CALCRECT DrawText measures and sets the rectangle's right and bottom.
  static void DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, int font,
                       UINT style);
  static void DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, int font,
                       UINT style, DWORD backColor);
  static void DrawHtmlText(HDC hDC, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD textColor, RECT* links,
                           CUIString* linkTexts, int& linkCount, int font, UINT style);
  static SIZE GetTextSize(HDC hDC, CPaintManagerUI* manager, LPCWSTR text, int font, UINT style);
};

}  // namespace SkinUI
