#pragma once
// Internal: what an HICON/HCURSOR handle points to. Shared by the cursor state, the icon loader and
// the display drivers.
#include "platform/base/types.h"

struct HICON__ {
  // IDC_ number of a standard cursor, 0 for an icon made from image data.
  int standardId = 0;
};
