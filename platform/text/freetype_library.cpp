#include "platform/text/freetype_library.h"

namespace w32 {

std::mutex& FreeTypeLock()
{
  static std::mutex* lock = new std::mutex;
  return *lock;
}

FT_Library FreeTypeLibrary()
{
  // Never released: faces created from it may live until the process ends.
  static FT_Library library = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0)
      created = nullptr;
    return created;
  }();
  return library;
}

}  // namespace w32
