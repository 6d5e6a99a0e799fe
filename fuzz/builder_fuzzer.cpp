// Builds arbitrary skin markup for a window, with the installer's skin archive as the resource
// package (so that includes, images, fonts and language files of the real skin can be named), then
// attaches the tree, lays it out and paints it. Top-level controls are built into a container, so
// that every one of them has an owner.
#include <cstddef>
#include <cstdint>

#include "FuzzHost.h"
#include "FuzzSupport.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/LangManagerUI.h"

using namespace SkinUI;

SKINUI_FUZZ_LSAN_SUPPRESSIONS

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::InitHeadless();
  FuzzSupport::UseEmbeddedSkin();
  // The language folder of the skin's packages; its string table is not used by builds, and a table
  // still held when the process ends would read as a leak.
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  CLangManagerUI::ReleaseStringTable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 256 * 1024)
    return 0;
  // Only text starting with '<' is markup; anything else would be a skin name.
  CUIString markup = L"<";
  markup += FuzzSupport::WideText(data, size);
  if (size > 0 && data[0] == '<')
    markup = FuzzSupport::WideText(data, size);

  FuzzHost host(400, 300);
  auto* top = new CVerticalLayoutUI;
  CDialogBuilder builder;
  builder.Create(STRINGorID(markup.GetData()), nullptr, nullptr, &host.Manager(), top);
  host.Manager().AttachDialog(top);
  host.Paint();
  return 0;
}
