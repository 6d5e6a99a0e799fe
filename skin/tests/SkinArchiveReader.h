#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "skinui/utils/ZipPackage.h"

// The skin archive as the installer carries it: resource "ZIPRES" 130 of this test program, read
// with the framework's ZIP package reader.
class SkinArchiveReader {
public:
    struct Entry {
        std::string name;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
    };

    ~SkinArchiveReader();

    // Opens the embedded archive and lists its central directory; false with GetError() on failure.
    bool OpenEmbedded();
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Unpacks a member (the reader checks its size and CRC).
    bool Read(const std::string& name, std::string& content) const;
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const std::string& error) const;

    SkinUI::HZIPPACKAGE m_zip = nullptr;
    std::vector<Entry> m_entries;
    mutable std::string m_error;
};
