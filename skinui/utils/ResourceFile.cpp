/*
 * Reads a whole file into a byte vector, sorting failures into open, empty, too-large and
 * short-read results, and writes a buffer out as a whole file, deleting it when the write falls
 * short.
 */
#include "skinui/utils/ResourceFile.h"

namespace SkinUI {

FileReadResult ReadWholeFile(LPCWSTR path, size_t maxSize, std::vector<BYTE>& bytes)
{
  bytes.clear();
  HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return FileReadResult::OpenFailed;
  FileReadResult result = FileReadResult::Ok;
  DWORD high = 0;
  ::SetLastError(NO_ERROR);
  DWORD low = ::GetFileSize(file, &high);
  const ULONGLONG size = (static_cast<ULONGLONG>(high) << 32) | low;
  if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) {
    result = FileReadResult::ShortRead;
  } else if (size == 0) {
    result = FileReadResult::Empty;
  } else if (size > maxSize) {
    result = FileReadResult::TooLarge;
  } else {
    // One zero byte beyond the content is kept, so the vector's size is the file size plus one.
    bytes.assign(static_cast<size_t>(size) + 1, 0);
    DWORD read = 0;
    if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(size), &read, nullptr) || read != size) {
      // A failed or short read leaves the vector empty, so callers never get partial content.
      bytes.clear();
      result = FileReadResult::ShortRead;
    }
  }
  ::CloseHandle(file);
  return result;
}

bool WriteWholeFile(LPCWSTR path, const void* data, size_t size)
{
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  bool ok = ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  ::CloseHandle(file);
  if (!ok)
    ::DeleteFileW(path);
  return ok;
}

}  // namespace SkinUI
