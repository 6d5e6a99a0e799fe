#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds a ZIP archive in memory, entry by entry, in the order the entries are added, with the
// compression method chosen per entry. Every entry carries the same fixed time stamp, so the
// same input always gives the same bytes.
class ZipWriter {
public:
    enum class Method { Stored = 0, Deflated = 8 };

    // Adds a directory entry; the name must end with "/".
    bool AddDirectory(const std::string& name);
    // Adds a file entry with the given content.
    bool AddFile(const std::string& name, const std::vector<uint8_t>& content, Method method);
    // Appends the central directory and writes the archive to path (through a temporary file
    // that is renamed, so a failure never leaves a partial archive behind).
    bool Save(const std::string& path);

    const std::string& GetError() const { return m_error; }

private:
    struct Entry {
        std::string name;
        uint16_t method;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t size;
        uint32_t externalAttributes;
        uint32_t localHeaderOffset;
    };

    bool Append(Entry entry, const std::vector<uint8_t>& data);

    std::vector<uint8_t> m_bytes;
    std::vector<Entry> m_entries;
    std::string m_error;
};
