#pragma once
// Internal: turns a requested face name, weight and slant into cairo font faces through fontconfig.
// The first face is the one that stands for the requested name; the rest is fontconfig's sorted
// fallback set, from which characters missing in the first face are drawn.
#include <cairo.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace w32 {

struct FaceRequest {
  std::wstring face;  // Windows face name as written in a LOGFONTW; empty for the default face
  int weight = 400;   // 100..900
  bool italic = false;
};

// Owning references to cairo faces in order of preference, plus the family name of the first.
struct FaceSet {
  FaceSet() = default;
  FaceSet(const FaceSet& other);
  FaceSet& operator=(const FaceSet& other);
  ~FaceSet();
  std::vector<cairo_font_face_t*> faces;
  std::string family;
};

// Never fails: an unknown name falls back to the default sans-serif face. Results are cached.
FaceSet MatchFaces(const FaceRequest& request);

// Starts reading fontconfig's configuration and font caches on a thread of its own (tens of
// milliseconds of a program's start), so that a display can do it while the program builds its
// first window; the first match waits for it. Any thread; only the first call does anything.
void LoadFontConfigurationInBackground();

// The families that a Windows face name is mapped to, best first (the alias table); empty when the
// name is not an alias.
const std::vector<std::string>& FaceAliases(const std::wstring& face);

// Private fonts registered from memory, found by family name before any installed font. Returns
// an id (0 when the data holds no font) and the number of faces in the data.
size_t AddPrivateFont(const void* data, size_t size, unsigned* faceCount);
bool RemovePrivateFont(size_t id);

}  // namespace w32
