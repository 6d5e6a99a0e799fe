#pragma once
#include "skinui/utils/STRINGorID.h"

namespace SkinUI {

// Static drawing and loading operations of the framework.
class CRenderEngine {
public:
  // Reads the bytes of a named file or resource through the resource locations, in this order: the
  // program's resource of the given type (when a type is given), the loose file below the resource
  // path or the member of the resource ZIP package, and finally the name as a file path. Returns the
  // byte count (0 when nothing was found); the buffer, one zero byte longer than the count, is
  // released with FreeMemory.
  static DWORD LoadImage2Memory(const STRINGorID& bitmap, LPCWSTR type, LPBYTE& data, HINSTANCE instance = nullptr);
  static void FreeMemory(LPBYTE data);
};

}  // namespace SkinUI
