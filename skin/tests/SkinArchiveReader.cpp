#include "SkinArchiveReader.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {

uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;

}  // namespace

bool SkinArchiveReader::Fail(const std::string& error) const
{
    m_error = error;
    return false;
}

bool SkinArchiveReader::Open(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(path + ": cannot be opened");
    m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    m_entries.clear();
    if (m_bytes.size() < kEndRecordSize)
        return Fail(path + ": too short for a ZIP archive");

    // The end record is the last 22 bytes when the archive has no comment; search back for it
    // in case one exists.
    size_t end = m_bytes.size() - kEndRecordSize;
    while (U32(m_bytes, end) != 0x06054B50) {
        if (end == 0 || m_bytes.size() - end > kEndRecordSize + 0xFFFF)
            return Fail(path + ": no end of central directory record");
        --end;
    }
    const uint16_t count = U16(m_bytes, end + 10);
    size_t at = U32(m_bytes, end + 16);
    for (uint16_t i = 0; i < count; ++i) {
        if (at + kCentralHeaderSize > end || U32(m_bytes, at) != 0x02014B50)
            return Fail(path + ": damaged central directory");
        Entry entry;
        entry.flags = U16(m_bytes, at + 8);
        entry.method = U16(m_bytes, at + 10);
        entry.crc = U32(m_bytes, at + 16);
        entry.compressedSize = U32(m_bytes, at + 20);
        entry.size = U32(m_bytes, at + 24);
        const size_t nameLength = U16(m_bytes, at + 28);
        const size_t extraLength = U16(m_bytes, at + 30);
        const size_t commentLength = U16(m_bytes, at + 32);
        entry.localHeaderOffset = U32(m_bytes, at + 42);
        if (at + kCentralHeaderSize + nameLength > end)
            return Fail(path + ": damaged central directory");
        entry.name.assign(m_bytes.begin() + at + kCentralHeaderSize,
                          m_bytes.begin() + at + kCentralHeaderSize + nameLength);
        m_entries.push_back(entry);
        at += kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
    return true;
}

bool SkinArchiveReader::Read(const std::string& name, std::string& content) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name != name)
            continue;
        const size_t local = entry.localHeaderOffset;
        if (local + kLocalHeaderSize > m_bytes.size() || U32(m_bytes, local) != 0x04034B50)
            return Fail(name + ": damaged local header");
        const size_t data = local + kLocalHeaderSize + U16(m_bytes, local + 26) + U16(m_bytes, local + 28);
        if (data + entry.compressedSize > m_bytes.size())
            return Fail(name + ": member runs past the end of the archive");
        const uint8_t* packed = m_bytes.data() + data;
        if (entry.method == 0) {
            content.assign(packed, packed + entry.compressedSize);
        } else if (entry.method == 8) {
            content.assign(entry.size, '\0');
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return Fail(name + ": inflate cannot start");
            stream.next_in = const_cast<Bytef*>(packed);
            stream.avail_in = entry.compressedSize;
            stream.next_out = reinterpret_cast<Bytef*>(content.data());
            stream.avail_out = content.size();
            const int result = inflate(&stream, Z_FINISH);
            const bool complete = result == Z_STREAM_END && stream.total_out == entry.size;
            inflateEnd(&stream);
            if (!complete)
                return Fail(name + ": inflate failed");
        } else {
            return Fail(name + ": unsupported method " + std::to_string(entry.method));
        }
        const uint32_t crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.data()),
                                   content.size());
        if (crc != entry.crc)
            return Fail(name + ": CRC mismatch");
        return true;
    }
    return Fail(name + ": not in the archive");
}
