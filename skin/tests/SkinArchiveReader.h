#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small reader of the skin archive for the tests: it lists the central directory and unpacks
// members. It stands in for the framework's own ZIP reader and can be swapped for it.
class SkinArchiveReader {
public:
    struct Entry {
        std::string name;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t localHeaderOffset = 0;
    };

    // Reads the whole archive and its central directory; false with GetError() on failure.
    bool Open(const std::string& path);
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Unpacks a member (stored or deflated) and checks its CRC.
    bool Read(const std::string& name, std::string& content) const;
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const std::string& error) const;

    std::vector<uint8_t> m_bytes;
    std::vector<Entry> m_entries;
    mutable std::string m_error;
};
