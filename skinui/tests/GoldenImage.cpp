/*
 * Compares a rendered ARGB32 buffer with a reference PNG through cairo, pixel by pixel with a
 * per-channel tolerance and an outlier quota, or rewrites the reference when updating is allowed.
 * On failure it writes the actual image and, when too many pixels differ, a difference map, then
 * returns a message; a match returns an empty string.
 */
#include "GoldenImage.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

cairo_surface_t* SurfaceOver(const BYTE* bits, int width, int height)
{
  // Wraps the caller's pixels without copying, with a stride of exactly four bytes per pixel; the
  // const_cast only satisfies the signature, since writing a PNG reads the pixels.
  return cairo_image_surface_create_for_data(const_cast<BYTE*>(bits), CAIRO_FORMAT_ARGB32, width, height, width * 4);
}

}  // namespace

bool WritePng(const BYTE* bits, int width, int height, const std::string& path)
{
  cairo_surface_t* surface = SurfaceOver(bits, width, height);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

std::string CompareWithGolden(const BYTE* bits, int width, int height, const std::string& name,
                              GoldenTolerance tolerance)
{
  return CompareWithGoldenIn(SKINUI_GOLDEN_DIR, SKINUI_GOLDEN_OUTPUT_DIR, bits, width, height, name, tolerance);
}

std::string CompareWithGoldenIn(const std::string& referenceDir, const std::string& outputDir, const BYTE* bits,
                                int width, int height, const std::string& name, GoldenTolerance tolerance,
                                GoldenUpdate update)
{
  const std::string reference = referenceDir + "/" + name + ".png";
  const std::string actual = outputDir + "/" + name + ".actual.png";
  const std::string difference = outputDir + "/" + name + ".diff.png";

  // The variable only has to exist, so any value turns on updating; the result is then empty and
  // the test passes.
  if (update == GoldenUpdate::FromEnvironment && std::getenv("SKINUI_UPDATE_GOLDEN") != nullptr) {
    WritePng(bits, width, height, reference);
    return std::string();
  }
  cairo_surface_t* golden = cairo_image_surface_create_from_png(reference.c_str());
  if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(golden);
    WritePng(bits, width, height, actual);
    return "no reference image " + reference + " (actual written to " + actual + ")";
  }

  std::ostringstream failure;
  if (cairo_image_surface_get_width(golden) != width || cairo_image_surface_get_height(golden) != height) {
    failure << "size " << width << "x" << height << " differs from " << reference << " ("
            << cairo_image_surface_get_width(golden) << "x" << cairo_image_surface_get_height(golden) << ")";
  } else {
    cairo_surface_flush(golden);
    const unsigned char* expected = cairo_image_surface_get_data(golden);
    const int strideExpected = cairo_image_surface_get_stride(golden);
    std::vector<uint32_t> diff(static_cast<size_t>(width) * height);
    int outliers = 0;
    for (int y = 0; y < height; ++y) {
      const auto* rowActual = reinterpret_cast<const uint32_t*>(bits) + static_cast<size_t>(y) * width;
      // Reference rows are addressed through cairo's stride, while the actual rows are packed runs
      // of width pixels.
      const auto* rowExpected = reinterpret_cast<const uint32_t*>(expected + static_cast<size_t>(y) * strideExpected);
      for (int x = 0; x < width; ++x) {
        int worst = 0;
        // A pixel's score is its largest difference over all four bytes, alpha included.
        for (int shift = 0; shift < 32; shift += 8) {
          const int a = static_cast<int>((rowActual[x] >> shift) & 0xFF);
          const int b = static_cast<int>((rowExpected[x] >> shift) & 0xFF);
          worst = std::max(worst, std::abs(a - b));
        }
        const bool differs = worst > tolerance.channel;
        outliers += differs;
        // Outliers are painted opaque red; other pixels get a grey of their score, e.g. a score of
        // 10 gives 0xFF0A0A0A.
        diff[static_cast<size_t>(y) * width + x] = differs ? 0xFFFF0000u : 0xFF000000u | (worst * 0x010101u);
      }
    }
    // The product is taken in 64 bits; e.g. 400 x 200 pixels at 1 per 10000 allows 8 outliers.
    const int allowed = static_cast<int>(static_cast<long long>(width) * height * tolerance.outliersPer10000 / 10000);
    if (outliers > allowed) {
      WritePng(reinterpret_cast<const BYTE*>(diff.data()), width, height, difference);
      failure << outliers << " pixels differ from " << reference << " (allowed " << allowed << "); actual in "
              << actual << ", difference in " << difference;
    }
  }
  cairo_surface_destroy(golden);
  // The actual image is written for every failure, including a size mismatch.
  if (!failure.str().empty()) WritePng(bits, width, height, actual);
  return failure.str();
}
