#pragma once
// Comparison of rendered pixels with committed reference images in skinui/tests/golden.
//
// A failing comparison writes <name>.actual.png and <name>.diff.png (differing pixels red) into the
// test build folder. SKINUI_UPDATE_GOLDEN=1 writes the references instead (after an intended change:
// `SKINUI_UPDATE_GOLDEN=1 ctest -R Golden`, then look at them and commit).
#include <string>

#include "platform/win32.h"

struct GoldenTolerance {
  int channel = 16;          // largest difference of one channel that still counts as equal
  int outliersPer10000 = 1;  // pixels allowed to differ by more, per 10000 pixels
};

// `bits` are premultiplied 0xAARRGGBB pixels, top-down rows of `width` pixels. Returns an empty
// string when the image matches, else what differs and where the images were written.
std::string CompareWithGolden(const BYTE* bits, int width, int height, const std::string& name,
                              GoldenTolerance tolerance = GoldenTolerance());

// Whether SKINUI_UPDATE_GOLDEN=1 may replace the reference instead of comparing with it.
enum class GoldenUpdate { FromEnvironment, Never };

// The same comparison for references kept elsewhere: <referenceDir>/<name>.png, with the actual and
// difference images written to <outputDir> on failure. A test that expects a difference passes
// GoldenUpdate::Never, so that regenerating the references never records its picture.
std::string CompareWithGoldenIn(const std::string& referenceDir, const std::string& outputDir, const BYTE* bits,
                                int width, int height, const std::string& name,
                                GoldenTolerance tolerance = GoldenTolerance(),
                                GoldenUpdate update = GoldenUpdate::FromEnvironment);

// Writes pixels of the same layout to a PNG file (for looking at them).
bool WritePng(const BYTE* bits, int width, int height, const std::string& path);
