// Feeds arbitrary bytes to the ZIP package reader: open, look every entry up, extract it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "skinui/utils/TextConvert.h"
#include "skinui/utils/ZipPackageInternal.h"

using namespace SkinUI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  HZIPPACKAGE zip = OpenZipPackage(data, static_cast<DWORD>(size), "secret");
  if (zip == nullptr)
    return 0;
  for (const ZipPackage::Entry& stored : zip->entries) {
    CUIString name = FromUtf8(stored.name.c_str(), static_cast<int>(stored.name.size()));
    ZipEntryInfo entry;
    int index = -1;
    if (FindZipEntry(zip, name, true, &index, &entry) != ZR_OK)
      continue;
    // Callers allocate the declared size; the reader only lets plausible sizes through.
    std::vector<uint8_t> buffer(static_cast<size_t>(entry.unc_size) + 1);
    UnzipEntryToMemory(zip, index, buffer.data(), static_cast<DWORD>(entry.unc_size));
  }
  CloseZipPackage(zip);
  return 0;
}
