#pragma once
// What one run of the skin renderer draws: the skin, its language, the scale, the changes made to
// named controls before painting, and the shadow. Filled from the command line (RenderOptions) or by
// tests directly.
#include <string>
#include <vector>

namespace SkinRender {

// Whether the window shadow is drawn around the window in the picture.
enum class ShadowMode {
  FromSkin,  // as the skin's "showshadow" window attribute says
  On,
  Off,
};

// A change made to a named control after the skin is built, applied in command-line order.
struct ControlChange {
  enum class Kind {
    Show,       // SetVisible(true)
    Hide,       // SetVisible(false)
    Set,        // a progress bar takes the number as its value, every other control the text
    Attribute,  // SetAttribute(attribute, value)
  };
  Kind kind = Kind::Show;
  std::wstring control;
  std::wstring attribute;
  std::wstring value;
};

struct RenderRequest {
  // A skin folder, a ZIP archive or a skin file, as a host path (absolute or relative to the
  // current directory).
  std::string source;
  // The skin file inside the folder or archive ("" when `source` names the skin file itself).
  std::string skinFile;
  // The language folder inside the skin, e.g. "Lang\English"; empty keeps the skin's own texts.
  std::wstring language;
  // 96 is 100 %; 110 gives 115 % as the installer uses it. From 24 to 960.
  int dpi = 96;
  // The window size in skin pixels, for skins without a "size" (0 keeps the skin's size).
  int width = 0;
  int height = 0;
  std::vector<ControlChange> changes;
  ShadowMode shadow = ShadowMode::FromSkin;
  // A tag that names no control fails the render instead of being skipped with a warning.
  bool strict = false;
};

}  // namespace SkinRender
