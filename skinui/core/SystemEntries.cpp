/*
 * Hands out five optional entry points from msimg32, User32 and dwmapi. Each is looked up by name
 * on first use and kept for the process, or is null when the DLL or the export is absent.
 */
#include "skinui/core/SystemEntries.h"

namespace SkinUI {
namespace SystemEntries {

namespace {

FARPROC Entry(LPCWSTR module, LPCSTR name)
{
  // The handle is never freed, so an address taken from it stays valid for the rest of the
  // process.
  HMODULE handle = ::LoadLibraryW(module);
  return handle ? ::GetProcAddress(handle, name) : nullptr;
}

}  // namespace

AlphaBlendFn AlphaBlend()
{
  // Each getter keeps its result in a function-local static, so the lookup runs only on the first
  // call. A null result is kept as well, so a missing entry is never looked up again.
  static const auto entry = reinterpret_cast<AlphaBlendFn>(Entry(L"msimg32.dll", "AlphaBlend"));
  return entry;
}

GradientFillFn GradientFill()
{
  static const auto entry = reinterpret_cast<GradientFillFn>(Entry(L"msimg32.dll", "GradientFill"));
  return entry;
}

UpdateLayeredWindowFn UpdateLayeredWindow()
{
  static const auto entry = reinterpret_cast<UpdateLayeredWindowFn>(Entry(L"User32.dll", "UpdateLayeredWindow"));
  return entry;
}

SetLayeredWindowAttributesFn SetLayeredWindowAttributes()
{
  static const auto entry =
      reinterpret_cast<SetLayeredWindowAttributesFn>(Entry(L"User32.dll", "SetLayeredWindowAttributes"));
  return entry;
}

DwmIsCompositionEnabledFn DwmIsCompositionEnabled()
{
  static const auto entry =
      reinterpret_cast<DwmIsCompositionEnabledFn>(Entry(L"dwmapi.dll", "DwmIsCompositionEnabled"));
  return entry;
}

}  // namespace SystemEntries
}  // namespace SkinUI
