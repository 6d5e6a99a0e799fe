/*
 * Provides a cairo ARGB32 canvas painted white whose context is left with a black source, pixel
 * scans that count, bound and locate non-white ink, and a comparison with a reference PNG. The
 * three scans share one traversal helper, which flushes pending cairo drawing and then reads raw
 * rows by stride. CompareWithGolden allows a per-channel tolerance and a small number of outlier
 * pixels. When it fails, it writes the actual image and, on outliers, a difference image.
 */
#include "text_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <sstream>

namespace {

// Ink is any pixel whose darkest channel is below 200, so 0xFFC8C8C8 is not ink and 0xFFC7FFFF is.
// Red sits in bits 16-23 of the native 32-bit value, and alpha is ignored.
bool IsInk(uint32_t pixel)
{
  int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return std::min({r, g, b}) < 200;
}

template <typename F>
void ForEachPixel(cairo_surface_t* surface, F f)
{
  // The flush makes drawing done through the context visible in the data. Rows are addressed by
  // stride because it may exceed width * 4.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
      f(x, y, row[x]);
  }
}

}  // namespace

TextCanvas::TextCanvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_))
{
  // The white fill makes untouched pixels count as non-ink. The source is then left black for the
  // tests' drawing.
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
}

TextCanvas::~TextCanvas()
{
  // The context is destroyed before the surface it draws on.
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

int TextCanvas::InkCount() const
{
  int count = 0;
  ForEachPixel(surface_, [&](int, int, uint32_t p) { count += IsInk(p); });
  return count;
}

RECT TextCanvas::InkBounds() const
{
  // The bounds start inverted (left = width, right = 0), so the first ink pixel sets all four
  // edges. Right and bottom are one past the ink; for example, a single ink pixel at (3,5) gives
  // {3,5,4,6}. With no ink, right stays at or below left, and the result is the empty rectangle.
  RECT bounds{width_, height_, 0, 0};
  ForEachPixel(surface_, [&](int x, int y, uint32_t p) {
    if (!IsInk(p))
      return;
    bounds.left = std::min<LONG>(bounds.left, x);
    bounds.top = std::min<LONG>(bounds.top, y);
    bounds.right = std::max<LONG>(bounds.right, x + 1);
    bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
  });
  if (bounds.right <= bounds.left)
    return RECT{0, 0, 0, 0};
  return bounds;
}

int TextCanvas::InkOutside(const RECT& rect) const
{
  int count = 0;
  ForEachPixel(surface_, [&](int x, int y, uint32_t p) {
    // Right and bottom are excluded, matching the half-open rectangle InkBounds returns.
    if (IsInk(p) && (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom))
      ++count;
  });
  return count;
}

std::string CompareWithGolden(cairo_surface_t* surface, const std::string& name)
{
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const std::string reference = std::string(TEXT_GOLDEN_DIR) + "/" + name + ".png";
  const std::string actual = std::string(TEXT_OUTPUT_DIR) + "/" + name + ".actual.png";
  const std::string difference = std::string(TEXT_OUTPUT_DIR) + "/" + name + ".diff.png";
  cairo_surface_flush(surface);

  cairo_surface_t* golden = cairo_image_surface_create_from_png(reference.c_str());
  // A missing or unreadable reference counts as success when SKINUI_UPDATE_GOLDEN is set, because
  // the canvas is then written as the new reference. Otherwise it is a failure, and the actual
  // image is written.
  if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(golden);
    if (std::getenv("SKINUI_UPDATE_GOLDEN") != nullptr) {
      cairo_surface_write_to_png(surface, reference.c_str());
      return std::string();
    }
    cairo_surface_write_to_png(surface, actual.c_str());
    return "no reference image " + reference + " (actual written to " + actual + ")";
  }

  std::ostringstream failure;
  // A size mismatch fails without any per-pixel comparison.
  if (cairo_image_surface_get_width(golden) != width ||
      cairo_image_surface_get_height(golden) != height) {
    failure << "size differs from " << reference;
  } else {
    // Anti-aliasing may move a little between library versions: a channel may differ by a small
    // amount anywhere, and a few edge pixels by more.
    const int channelTolerance = 24;
    // The allowance is one pixel in 500, using integer division; for example, a 200 x 100 canvas
    // allows 40.
    const int allowedOutliers = width * height / 500;
    cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    const unsigned char* a = cairo_image_surface_get_data(surface);
    const unsigned char* b = cairo_image_surface_get_data(golden);
    unsigned char* d = cairo_image_surface_get_data(diff);
    int strideA = cairo_image_surface_get_stride(surface);
    int strideB = cairo_image_surface_get_stride(golden);
    int strideD = cairo_image_surface_get_stride(diff);
    int outliers = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t pa = reinterpret_cast<const uint32_t*>(a + y * strideA)[x];
        uint32_t pb = reinterpret_cast<const uint32_t*>(b + y * strideB)[x];
        int worst = 0;
        // All four bytes are compared, alpha included, and the largest single difference decides.
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int>((pa >> shift) & 0xFF) - static_cast<int>((pb >> shift) & 0xFF)));
        outliers += worst > channelTolerance;
        // In the difference image, outliers are red and other pixels are grey at the level of
        // their largest difference; for example, 10 gives 0x0A0A0A.
        reinterpret_cast<uint32_t*>(d + y * strideD)[x] = worst > channelTolerance ? 0xFF0000 : worst * 0x010101;
      }
    // The pixels were written directly, so cairo is told the data changed before the PNG is
    // written.
    cairo_surface_mark_dirty(diff);
    if (outliers > allowedOutliers) {
      failure << outliers << " pixels differ from " << reference << " (allowed " << allowedOutliers
              << "); actual in " << actual << ", difference in " << difference;
      cairo_surface_write_to_png(diff, difference.c_str());
    }
    cairo_surface_destroy(diff);
  }
  cairo_surface_destroy(golden);
  // The actual image is written on any failure, size or outliers, so it can be inspected.
  if (!failure.str().empty())
    cairo_surface_write_to_png(surface, actual.c_str());
  return failure.str();
}
