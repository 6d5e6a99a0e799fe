#pragma once
// Test support for text: a white cairo canvas, ink measurement and comparison with committed
// reference images.
#include <cairo.h>

#include <string>

#include "platform/base/types.h"

class TextCanvas {
 public:
  TextCanvas(int width, int height);
  ~TextCanvas();
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Pixels that are visibly not white.
  int InkCount() const;
  // The smallest rectangle holding all ink (empty when there is none).
  RECT InkBounds() const;
  // Ink pixels outside `rect`.
  int InkOutside(const RECT& rect) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Compares the canvas with golden/<name>.png. A missing reference is written when
// SKINUI_UPDATE_GOLDEN is set; on a mismatch the actual and a difference image are written to the
// build folder. Returns an empty string on success, else a description of the failure.
std::string CompareWithGolden(cairo_surface_t* actual, const std::string& name);
inline std::string CompareWithGolden(const TextCanvas& canvas, const std::string& name)
{
  return CompareWithGolden(canvas.surface(), name);
}
