#pragma once
// The window a skin is rendered in: a top-level popup of the headless display driver whose messages
// go to its paint manager, shaped by the skin's round corners as the framework's frame windows are.
#include <cstdint>
#include <vector>

#include "skinui/core/PaintManagerUI.h"

namespace SkinRender {

class RenderWindow {
public:
  RenderWindow();
  ~RenderWindow();
  RenderWindow(const RenderWindow&) = delete;
  RenderWindow& operator=(const RenderWindow&) = delete;

  bool IsValid() const { return m_hwnd != nullptr; }
  HWND Hwnd() const { return m_hwnd; }
  SkinUI::CPaintManagerUI& Manager() { return m_manager; }
  SIZE Size() const;
  void Resize(int width, int height);

  // Lays out and paints until no part of the window waits for painting (a label measuring itself
  // may ask for a second layout), dispatching what the paint posted.
  void PaintFully();
  // The window's pixels as premultiplied 0xAARRGGBB, top-down rows; empty on failure.
  std::vector<uint32_t> Capture();

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void ShapeByRoundCorner();

  HWND m_hwnd = nullptr;
  SkinUI::CPaintManagerUI m_manager;
};

}  // namespace SkinRender
