#pragma once
// Whole-file reads and writes by Windows path, for the readers of skins, images and packages.
#include <vector>

#include "platform/win32.h"

namespace SkinUI {

enum class FileReadResult { Ok, OpenFailed, Empty, TooLarge, ShortRead };

// Reads the whole file (opened for reading, sharing read access, existing files only). Files larger
// than maxSize are refused before anything is allocated. On success `bytes` holds the content
// followed by one zero byte, so bytes.size() is the file size plus one.
FileReadResult ReadWholeFile(LPCWSTR path, size_t maxSize, std::vector<BYTE>& bytes);

// Writes the bytes as the whole new content of the file. A failed write removes the partial file.
bool WriteWholeFile(LPCWSTR path, const void* data, size_t size);

}  // namespace SkinUI
