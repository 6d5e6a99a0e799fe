#pragma once
// Internal: the process's one FreeType library. FreeType is not thread-safe for creating and
// destroying faces, so those calls hold the lock.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace w32 {
FT_Library FreeTypeLibrary();
std::mutex& FreeTypeLock();
}  // namespace w32
