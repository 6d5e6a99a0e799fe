#pragma once
// The picture of a rendered window as a screen would show it, and the window shadow around it.
#include <cstdint>
#include <vector>

#include "platform/win32.h"

namespace SkinUI {
class CPaintManagerUI;
class CShadowUI;
}  // namespace SkinUI

namespace SkinRender {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, top-down rows
};

// Turns the captured pixels of the window into what the screen shows. A window painted without
// per-pixel alpha is opaque: what its painting left transparent shows as black, as the screen shows
// it (the colour channels are already premultiplied, that is, blended over black); a layered
// window's constant opacity applies to all of it; pixels outside the window's region are clear.
void ShowAsOnScreen(HWND hwnd, SkinUI::CPaintManagerUI& manager, Picture& window);

// Draws the window over its shadow. The picture grows to hold both; `windowAt` receives the
// window's rectangle inside it. Without a shadow to draw the picture is the window alone.
Picture WithShadow(HWND hwnd, SkinUI::CShadowUI& shadow, const Picture& window, RECT& windowAt);

}  // namespace SkinRender
