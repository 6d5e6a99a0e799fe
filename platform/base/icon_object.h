#pragma once
// Internal: what an HICON/HCURSOR handle points to. Shared by the cursor state, the icon loader and
// the display drivers.
#include <cstdint>
#include <vector>

#include "platform/base/types.h"

struct HICON__ {
  HICON__() = default;
  // Implicit, so that a table of standard cursors can be written as {{32512}, {32513}, ...}.
  HICON__(int standardCursorId) : standardId(standardCursorId) {}

  // IDC_ number of a standard cursor, 0 for an icon made from image data.
  int standardId = 0;
  // The image of an icon loaded from a resource or file: width by height pixels, top-down rows,
  // each pixel premultiplied BGRA in one 32-bit value (0xAARRGGBB), as in a 32-bit DIB section.
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};
