#pragma once
// Internal: the representation of an open ZIP package.
#include <string>
#include <vector>

#include "skinui/utils/ZipPackage.h"

namespace SkinUI {

struct ZipPackage {
  static constexpr DWORD kMagic = 0x5A495050;  // tells a package handle from anything else

  struct Entry {
    WORD versionMadeBy = 0;
    WORD flags = 0;
    WORD method = 0;
    WORD modTime = 0;
    WORD modDate = 0;
    DWORD crc = 0;
    DWORD compressedSize = 0;
    DWORD uncompressedSize = 0;
    DWORD externalAttributes = 0;
    DWORD localHeaderOffset = 0;
    std::string name;  // as stored: UTF-8 bytes
    std::vector<BYTE> extra;
  };

  DWORD magic = kMagic;
  std::vector<BYTE> owned;  // the bytes of a package opened from a file
  const BYTE* data = nullptr;
  size_t size = 0;
  ULONGLONG archiveOffset = 0;  // bytes that precede the archive in its source
  std::vector<Entry> entries;
  std::string password;        // ANSI code page
  ZipEntryInfo lastEntry{};    // the record the last lookup produced
};

// Opens a package over bytes it takes ownership of.
HZIPPACKAGE OpenOwnedZipPackage(std::vector<BYTE>&& bytes, LPCSTR password);

}  // namespace SkinUI
