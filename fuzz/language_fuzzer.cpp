// Reads arbitrary bytes as a skin's language package and as the string table, both from the
// language folder as the product reads them, then builds a small skin with that package, so that
// its texts, tooltips and tip values reach controls of every text-showing class and are laid out and
// painted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzHost.h"
#include "FuzzSupport.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/LangManagerUI.h"

using namespace SkinUI;

SKINUI_FUZZ_LSAN_SUPPRESSIONS

namespace {

std::string g_root;  // the host folder of drive C:, which is the resource path

// Controls whose resource ids are those of the installer's own language files.
const char kSkin[] =
    "<Window size=\"400,300\"><VerticalLayout>"
    "<Label resourceid=\"1\" />"
    "<Button resourceid=\"2\" font=\"0\" />"
    "<Text resourceid=\"3\" showhtml=\"true\" />"
    "<Label resourceid=\"4\" showhtml=\"true\" endellipsis=\"true\" height=\"20\" />"
    "<Option resourceid=\"5\" />"
    "<Text resourceid=\"6\" wordbreak=\"true\" />"
    "<Button resourceid=\"7\" showhtml=\"true\" />"
    "<Label resourceid=\"8\" />"
    "</VerticalLayout></Window>";

void WriteFile(const std::string& path, const void* data, size_t size)
{
  if (FILE* file = fopen(path.c_str(), "wb")) {
    fwrite(data, 1, size, file);
    fclose(file);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::InitHeadless();
  g_root = getenv("W32_ROOT");
  CPaintManagerUI::SetResourcePath(L"C:\\");
  ::CreateDirectoryW(L"C:\\lang", nullptr);
  WriteFile(g_root + "/Fuzz.xml", kSkin, sizeof kSkin - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 256 * 1024)
    return 0;
  WriteFile(g_root + "/lang/StringTable.lng", data, size);
  WriteFile(g_root + "/lang/Fuzz.lng", data, size);
  CLangManagerUI::SetLanguage(L"lang", L"fuzz");
  for (int id = -1; id < 4; ++id) {
    (void)CLangManagerUI::GetString(id).GetLength();
    (void)CLangManagerUI::GetStringExtra(id).GetLength();
  }

  FuzzHost host(400, 300);
  auto* top = new CVerticalLayoutUI;
  CDialogBuilder builder;
  builder.Create(STRINGorID(L"Fuzz.xml"), nullptr, nullptr, &host.Manager(), top);
  host.Manager().AttachDialog(top);
  host.Paint();
  CLangManagerUI::ReleaseStringTable();
  return 0;
}
