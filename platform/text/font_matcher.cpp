/*
 * Matches a face request in three passes: candidate family names (the requested name, its
 * substitute families from the alias table, then defaults), a search of fonts registered from
 * memory, and fontconfig's sorted set for the rest and for fallbacks. Results are cached per
 * lower-cased name, weight and slant in one shared state, whose mutex also guards the private-font
 * list. Adding or removing a private font clears the cache so later requests see the change. Faces
 * from memory share their byte buffer and FreeType face through shared pointers that each cairo
 * face made from them holds, and creating or destroying a FreeType face takes the FreeType lock.
 */
#include "platform/text/font_matcher.h"

#include "platform/kernel/text.h"

#include <cairo-ft.h>
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/text/freetype_library.h"

namespace w32 {

namespace {

// Lower-cases with towlower, so non-ASCII letters follow the current locale; used for alias
// lookups and cache keys.
std::wstring Lower(const std::wstring& text)
{
  std::wstring out = text;
  for (wchar_t& c : out)
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// Folds only A to Z and leaves UTF-8 bytes of other scripts alone, so family names from fontconfig
// and from requests compare the same way.
std::string LowerAscii(std::string text)
{
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Windows face names used by skins and the families on this system that stand in for them.
const std::map<std::wstring, std::vector<std::string>>& AliasTable()
{
  static const std::vector<std::string> cjkSans = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"};
  static const std::vector<std::string> uiSans = {"DejaVu Sans", "Liberation Sans"};
  static const std::vector<std::string> arial = {"Liberation Sans", "Arimo", "DejaVu Sans"};
  static const std::vector<std::string> serif = {"Liberation Serif", "Tinos", "DejaVu Serif"};
  static const std::vector<std::string> mono = {"Liberation Mono", "Cousine", "DejaVu Sans Mono"};
  // Keys are lower case because FaceAliases looks them up after Lower; for example L"Arial" finds
  // the arial list.
  static const std::map<std::wstring, std::vector<std::string>> table = {
      {L"微软雅黑", cjkSans},      {L"microsoft yahei", cjkSans}, {L"宋体", cjkSans},
      {L"simsun", cjkSans},        {L"新宋体", cjkSans},          {L"nsimsun", cjkSans},
      {L"黑体", cjkSans},          {L"simhei", cjkSans},          {L"segoe ui", uiSans},
      {L"tahoma", uiSans},         {L"verdana", uiSans},          {L"ms shell dlg", uiSans},
      {L"ms shell dlg 2", uiSans}, {L"system", uiSans}, {L"ms sans serif", uiSans},    {L"arial", arial},
      {L"helvetica", arial},       {L"times new roman", serif},   {L"courier new", mono},
      {L"consolas", mono},
  };
  return table;
}

// A font registered from memory. The FreeType face lives as long as the last cairo face made from it.
struct PrivateFace {
  // Shared by every face from the same data: FreeType reads a memory face from this buffer for as
  // long as the face exists, so the buffer must outlive it.
  std::shared_ptr<std::vector<unsigned char>> bytes;
  FT_Face face = nullptr;
  std::vector<std::string> families;  // lower case
  // OpenType scale (400 regular, 700 bold), filled from fontconfig in AddPrivateFont.
  int weight = 400;
  bool italic = false;
  ~PrivateFace()
  {
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    FT_Done_Face(face);
  }
};

struct PrivateFont {
  // Handed to the caller by AddPrivateFont; ids start at 1, so 0 can mean failure.
  size_t id;
  std::vector<std::shared_ptr<PrivateFace>> faces;
};

struct MatcherState {
  std::mutex lock;
  std::vector<PrivateFont> privateFonts;
  size_t nextId = 1;
  // Keyed by lower-cased face name, weight and italic; each entry holds its own references to its
  // faces.
  std::map<std::tuple<std::wstring, int, bool>, FaceSet> cache;
};

MatcherState& State()
{
  // Allocated once and never deleted, so it stays usable from threads and destructors running
  // while the program exits.
  static MatcherState* state = new MatcherState;
  return *state;
}

// fontconfig's configuration and caches, read once: by whoever asks first, and those asking while
// it is read wait for it.
std::once_flag g_configurationRead;

void ReadFontConfiguration()
{
  std::call_once(g_configurationRead, [] { FcInit(); });
}

// Only the address serves as the key.
const cairo_user_data_key_t kPrivateFaceKey{};

cairo_font_face_t* CairoFaceFor(const std::shared_ptr<PrivateFace>& privateFace, const FaceRequest& request)
{
  // The FaceSet that receives this face owns the returned reference.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(privateFace->face, 0);
  // A heap copy of the shared pointer is stored as user data, so the FreeType face and its bytes
  // live until cairo destroys the face and the destroy callback deletes the copy; this lets
  // RemovePrivateFont drop a font still in use.
  auto* keep = new std::shared_ptr<PrivateFace>(privateFace);
  cairo_font_face_set_user_data(face, &kPrivateFaceKey, keep,
                                [](void* p) { delete static_cast<std::shared_ptr<PrivateFace>*>(p); });
  unsigned synth = 0;
  // Example: a request for weight 700 served by a 400 face gets cairo's emboldening; a 600 face
  // gets none.
  if (request.weight >= 600 && privateFace->weight < 600)
    synth |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (request.italic && !privateFace->italic)
    synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  cairo_ft_font_face_set_synthesize(face, synth);
  return face;
}

// The private face of one of the families whose style is closest to the request, or null.
std::shared_ptr<PrivateFace> FindPrivateFace(const std::vector<std::string>& families, const FaceRequest& request)
{
  std::shared_ptr<PrivateFace> best;
  // Families are tried in order, so a match in an earlier family wins over a better style in a
  // later one; within a family the lowest score wins and a tie keeps the first found.
  int bestScore = 0;
  for (const std::string& family : families) {
    for (const PrivateFont& font : State().privateFonts)
      for (const auto& face : font.faces) {
        if (std::find(face->families.begin(), face->families.end(), family) == face->families.end())
          continue;
        // A slant mismatch costs 1000, more than any weight gap within 100..900, so slant decides
        // first: for a 700 upright request, a 400 upright face (300) beats a 700 italic one
        // (1000).
        int score = std::abs(face->weight - request.weight) + (face->italic != request.italic ? 1000 : 0);
        if (!best || score < bestScore) {
          best = face;
          bestScore = score;
        }
      }
    if (best)
      return best;
  }
  return nullptr;
}

// Pass 1 of matching: the families to ask for, the requested name first, then its stand-ins.
std::vector<std::string> CandidateFamilies(const FaceRequest& request)
{
  std::vector<std::string> families;
  if (!request.face.empty())
    families.push_back(ToUtf8(request.face));
  for (const std::string& alias : FaceAliases(request.face))
    families.push_back(alias);
  // Example: L"Arial" gives Arial, Liberation Sans, Arimo, DejaVu Sans, sans-serif; an unknown
  // name gives itself and sans-serif; an empty name gives DejaVu Sans and sans-serif.
  if (families.empty())
    families.push_back("DejaVu Sans");
  families.push_back("sans-serif");
  return families;
}

FaceSet MatchUncached(const FaceRequest& request)
{
  // Runs under the state lock from MatchFaces, so a first match waits here for a background read
  // still in progress.
  ReadFontConfiguration();
  FaceSet set;
  std::vector<std::string> families = CandidateFamilies(request);

  // Pass 2: a private font of one of those families takes the first place.
  std::vector<std::string> lowerFamilies;
  // Private families are stored ASCII-lower-cased, so the candidates are folded the same way
  // before comparing.
  for (const std::string& family : families)
    lowerFamilies.push_back(LowerAscii(family));
  if (auto privateFace = FindPrivateFace(lowerFamilies, request)) {
    set.faces.push_back(CairoFaceFor(privateFace, request));
    set.family = privateFace->families.empty() ? std::string() : privateFace->families.front();
    // FreeType's own family name, in its original case, replaces the lower-cased one when present.
    if (privateFace->face->family_name)
      set.family = privateFace->face->family_name;
  }

  // Pass 3: fontconfig's sorted set supplies the first face (unless private) and the fallbacks.
  FcPattern* pattern = FcPatternCreate();
  for (const std::string& family : families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // The weight is clamped to 1..1000 before conversion to fontconfig's weight scale.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Configuration substitutions and defaults are applied before sorting, as fontconfig expects of
  // a match pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Trimmed sort: fonts that add no characters beyond better-ranked ones are dropped, leaving a
  // fallback chain.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  if (sorted != nullptr) {
    for (int i = 0; i < sorted->nfont; ++i) {
      // Merges the request with each sorted font to get the rendering options cairo reads from the
      // pattern.
      FcPattern* prepared = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i]);
      if (prepared == nullptr)
        continue;
      // Taken from the first usable sorted font only when no private face set the family.
      if (set.family.empty()) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(prepared, FC_FAMILY, 0, &family) == FcResultMatch)
          set.family = reinterpret_cast<const char*>(family);
      }
      // When a private face came first, these follow it as fallbacks.
      set.faces.push_back(cairo_ft_font_face_create_for_pattern(prepared));
      FcPatternDestroy(prepared);
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  if (set.faces.empty()) {
    // No font at all on the system: cairo's own default still measures and draws something.
    set.faces.push_back(cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                   request.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD
                                                                         : CAIRO_FONT_WEIGHT_NORMAL));
    set.family = "sans-serif";
  }
  return set;
}

}  // namespace

// Each copied pointer gets its own reference, matched by the destructor's release.
FaceSet::FaceSet(const FaceSet& other) : faces(other.faces), family(other.family)
{
  for (cairo_font_face_t* face : faces)
    cairo_font_face_reference(face);
}

FaceSet& FaceSet::operator=(const FaceSet& other)
{
  if (this != &other) {
    // Copy first, then swap: the old faces move into the copy and are released when it is
    // destroyed; self-assignment is skipped.
    FaceSet copy(other);
    std::swap(faces, copy.faces);
    std::swap(family, copy.family);
  }
  return *this;
}

FaceSet::~FaceSet()
{
  for (cairo_font_face_t* face : faces)
    cairo_font_face_destroy(face);
}

const std::vector<std::string>& FaceAliases(const std::wstring& face)
{
  static const std::vector<std::string> none;
  // An unknown or empty name yields the shared empty list.
  auto it = AliasTable().find(Lower(face));
  return it == AliasTable().end() ? none : it->second;
}

FaceSet MatchFaces(const FaceRequest& request)
{
  MatcherState& state = State();
  // Held through MatchUncached too, so fontconfig queries and reads of the private-font list run
  // one at a time.
  std::lock_guard<std::mutex> guard(state.lock);
  // The name is lower-cased so case variants share an entry; the weight is not rounded, so 400 and
  // 401 are separate entries.
  auto key = std::make_tuple(Lower(request.face), request.weight, request.italic);
  auto it = state.cache.find(key);
  // The returned copy takes its own references.
  if (it != state.cache.end())
    return it->second;
  FaceSet set = MatchUncached(request);
  // The cache keeps one copy and the caller gets another.
  state.cache.emplace(key, set);
  return set;
}

void LoadFontConfigurationInBackground()
{
  // ReadFontConfiguration's own once flag makes a match that starts meanwhile wait for this
  // thread's read rather than repeat it.
  static std::once_flag started;
  std::call_once(started, [] {
    // Detached: it holds nothing of the program's, and a program that ends first loses nothing.
    std::thread(ReadFontConfiguration).detach();
  });
}

size_t AddPrivateFont(const void* data, size_t size, unsigned* faceCount)
{
  if (faceCount)
    *faceCount = 0;
  // No data gives id 0 and a face count of 0.
  if (data == nullptr || size == 0)
    return 0;
  // The bytes are copied, so the caller may free its buffer after the call.
  auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<const unsigned char*>(data),
                                                            static_cast<const unsigned char*>(data) + size);
  PrivateFont font;
  // Starts at 1 so the first face is read; num_faces then widens it to the count in a collection,
  // e.g. 3 for a three-face file.
  long count = 1;
  for (long index = 0; index < count; ++index) {
    auto face = std::make_shared<PrivateFace>();
    face->bytes = bytes;
    {
      std::lock_guard<std::mutex> guard(FreeTypeLock());
      if (FT_New_Memory_Face(FreeTypeLibrary(), bytes->data(), static_cast<FT_Long>(bytes->size()), index,
                             &face->face) != 0) {
        face->face = nullptr;
        // A face that fails to load ends the loop; faces read before it are kept.
        break;
      }
    }
    count = face->face->num_faces;
    // fontconfig reads the names (all languages) and the weight the same way as for installed fonts.
    FcPattern* query = FcFreeTypeQueryFace(face->face, reinterpret_cast<const FcChar8*>(""), static_cast<unsigned>(index), nullptr);
    if (query != nullptr) {
      FcChar8* family = nullptr;
      for (int i = 0; FcPatternGetString(query, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        face->families.push_back(LowerAscii(reinterpret_cast<const char*>(family)));
      double weight = FC_WEIGHT_REGULAR;
      if (FcPatternGetDouble(query, FC_WEIGHT, 0, &weight) == FcResultMatch)
        face->weight = static_cast<int>(FcWeightToOpenTypeDouble(weight));
      int slant = FC_SLANT_ROMAN;
      if (FcPatternGetInteger(query, FC_SLANT, 0, &slant) == FcResultMatch)
        face->italic = slant != FC_SLANT_ROMAN;
      FcPatternDestroy(query);
    } else if (face->face->family_name) {
      face->families.push_back(LowerAscii(face->face->family_name));
    }
    font.faces.push_back(face);
  }
  // Data FreeType cannot read at all gives id 0.
  if (font.faces.empty())
    return 0;
  MatcherState& state = State();
  // Only registration takes the state lock; the FreeType and fontconfig reads above run outside
  // it.
  std::lock_guard<std::mutex> guard(state.lock);
  font.id = state.nextId++;
  if (faceCount)
    *faceCount = static_cast<unsigned>(font.faces.size());
  state.privateFonts.push_back(std::move(font));
  // Cleared so requests cached before this font existed are matched again.
  state.cache.clear();
  return state.privateFonts.back().id;
}

bool RemovePrivateFont(size_t id)
{
  MatcherState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = std::find_if(state.privateFonts.begin(), state.privateFonts.end(),
                         [id](const PrivateFont& f) { return f.id == id; });
  if (it == state.privateFonts.end())
    return false;
  // Erasing drops the list's hold on the faces; cairo faces already handed out keep them alive
  // through their user data.
  state.privateFonts.erase(it);
  // Cleared so no cached set keeps offering the removed font.
  state.cache.clear();
  return true;
}

}  // namespace w32
