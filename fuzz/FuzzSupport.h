#pragma once
// What the fuzz targets share: a headless platform layer whose drive C: is an empty folder of its
// own, message boxes that answer themselves, and inputs turned into wide text that cannot name a
// file outside that folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/utils/TextConvert.h"

namespace FuzzSupport {

// Sets the environment before the layer reads it: headless display, W32_ROOT in a fresh temporary
// folder (so that names a skin writes find nothing of the host), message boxes answered with OK
// without a word on standard error being needed.
inline void InitHeadless()
{
  setenv("W32_DISPLAY", "headless", 1);
  setenv("W32_MESSAGEBOX", "IDOK", 1);
  char folder[] = "/tmp/skinui-fuzz-XXXXXX";
  if (mkdtemp(folder) != nullptr)
    setenv("W32_ROOT", folder, 1);
}

// The skin archive embedded in the target as resource ZIPRES 130, as the installer carries it,
// becomes the framework's resource archive.
inline void UseEmbeddedSkin()
{
  HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(130), L"ZIPRES");
  if (resource != nullptr) {
    HGLOBAL data = ::LoadResource(nullptr, resource);
    SkinUI::CPaintManagerUI::SetResourceZip(::LockResource(data), ::SizeofResource(nullptr, resource));
  }
}

// The input as UTF-8 text made wide. A colon and the second dot of ".." become '_', so that no
// drive letter (Z: is the host's root) and no parent folder lead a name out of drive C:.
inline SkinUI::CUIString WideText(const uint8_t* data, size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ':' || text[i] == '\0' || (text[i] == '.' && i > 0 && text[i - 1] == '.'))
      text[i] = '_';
  }
  return SkinUI::FromUtf8(text.c_str(), static_cast<int>(text.size()));
}

}  // namespace FuzzSupport

// fontconfig keeps a process-wide cache of its configuration that it never releases (as in
// cmake/lsan.supp for the sanitizer builds); it is not the project's memory.
#define SKINUI_FUZZ_LSAN_SUPPRESSIONS                              \
  extern "C" const char* __lsan_default_suppressions()             \
  {                                                                \
    return "leak:libfontconfig.so\n";                              \
  }
