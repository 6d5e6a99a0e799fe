#pragma once
#include "platform/win32.h"

namespace SkinUI {

// Result codes of the ZIP package reader.
enum : DWORD {
  ZR_OK = 0x00000000,
  ZR_NOFILE = 0x00000200,     // the package file cannot be opened
  ZR_NOTFOUND = 0x00000500,   // no entry of that name
  ZR_MORE = 0x00000600,       // the buffer is full and the entry has more data
  ZR_CORRUPT = 0x00000700,    // damaged archive
  ZR_READ = 0x00000800,       // read error
  ZR_PASSWORD = 0x00001000,   // wrong password
  ZR_ARGS = 0x00010000,       // bad argument: no handle, index out of range
  ZR_NOTMMAP = 0x00080000,    // handle of the wrong kind
  ZR_ALREADYOPEN = 0x01000000,
  ZR_SEEK = 0x02000000,       // source not seekable
  ZR_FLATE = 0x05000000,      // decompression error
};

// One entry of a package, as a lookup produces it.
struct ZipEntryInfo {
  int index;                 // -1 when not found
  wchar_t name[MAX_PATH];    // stored name without drive, leading separators and "..\" parts
  DWORD attr;                // FILE_ATTRIBUTE_* bits
  ULONGLONG atime;           // access, creation and modification times as FILETIME values
  ULONGLONG ctime;           // (100 ns units since 1601-01-01 UTC)
  ULONGLONG mtime;
  LONG comp_size;
  LONG unc_size;
};

struct ZipPackage;
typedef ZipPackage* HZIPPACKAGE;

// Opens a package from a file (a Windows path) or from memory that the caller keeps alive while the
// package is open. The password is 8-bit text in the ANSI code page (null or "" for none). Null
// when the source is not a readable single-disk ZIP archive.
HZIPPACKAGE OpenZipPackage(LPCWSTR path, LPCSTR password);
HZIPPACKAGE OpenZipPackage(LPCVOID bytes, DWORD length, LPCSTR password);

// Looks an entry up by its stored name, byte for byte or with ASCII letters folded. Names are not
// normalised: "/" and "\" differ, so callers turn "\" into "/" first.
DWORD FindZipEntry(HZIPPACKAGE package, LPCWSTR name, bool ignoreCase, int* index, ZipEntryInfo* entry);

// Extracts an entry from its start into buffer: ZR_OK when the entry ended, ZR_MORE when the buffer
// filled first (every extraction starts again at the beginning of the entry).
DWORD UnzipEntryToMemory(HZIPPACKAGE package, int index, void* buffer, DWORD length);

DWORD CloseZipPackage(HZIPPACKAGE package);

}  // namespace SkinUI
