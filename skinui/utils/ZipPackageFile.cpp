#include <vector>

#include "skinui/utils/ResourceFile.h"
#include "skinui/utils/ZipPackageInternal.h"

namespace SkinUI {

namespace {
// A package file is read into memory whole; larger files are refused.
constexpr size_t kMaxPackageFileSize = 512u * 1024 * 1024;
}  // namespace

HZIPPACKAGE OpenZipPackage(LPCWSTR path, LPCSTR password)
{
  if (path == nullptr)
    return nullptr;
  std::vector<BYTE> bytes;
  if (ReadWholeFile(path, kMaxPackageFileSize, bytes) != FileReadResult::Ok)
    return nullptr;
  bytes.pop_back();  // the terminating zero is not part of the archive
  return OpenOwnedZipPackage(std::move(bytes), password);
}

}  // namespace SkinUI
