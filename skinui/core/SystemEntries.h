#pragma once
#include "platform/win32.h"

namespace SkinUI {

// Entries of msimg32, User32 and dwmapi that the framework looks up by name once per process, so that it
// runs (without blending or layered windows) where they are missing. Each answers null then.
namespace SystemEntries {
typedef BOOL(WINAPI* AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* GradientFillFn)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
typedef BOOL(WINAPI* UpdateLayeredWindowFn)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND, COLORREF, BYTE, DWORD);
typedef HRESULT(WINAPI* DwmIsCompositionEnabledFn)(BOOL*);

AlphaBlendFn AlphaBlend();
GradientFillFn GradientFill();
UpdateLayeredWindowFn UpdateLayeredWindow();
SetLayeredWindowAttributesFn SetLayeredWindowAttributes();
// From dwmapi: whether layered windows' per-pixel alpha is composed with what lies below.
DwmIsCompositionEnabledFn DwmIsCompositionEnabled();
}  // namespace SystemEntries

}  // namespace SkinUI
