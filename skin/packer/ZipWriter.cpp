/*
 * Builds a ZIP archive in a memory buffer. AddDirectory and AddFile check the name, compute the
 * CRC-32 and, for deflated files, compress the content with zlib. Append then writes the local
 * header, the name and the data straight into m_bytes and keeps an Entry that holds where that
 * header starts. Save copies those bytes, adds one central directory record per kept Entry and the
 * end record, and writes the result through a temporary file that is renamed onto the target.
 * Every failure returns false and leaves a message in m_error.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <cstdio>
#include <limits>

namespace {

// 2026-01-01 00:00:00 in MS-DOS format.
constexpr uint16_t kDosTime = 0;
// MS-DOS dates pack the years since 1980 into bits 9 to 15, the month into bits 5 to 8 and the day
// into bits 0 to 4; every local and central header uses this one value.
constexpr uint16_t kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
constexpr uint16_t kVersion = 20;  // 2.0: deflate and directories
// MS-DOS attribute bits for the external attributes field of the central directory: 0x10 marks a
// directory, 0x20 an ordinary archived file.
constexpr uint32_t kDosDirectory = 0x10;
constexpr uint32_t kDosArchive = 0x20;

// ZIP fields are little-endian, so the low byte goes first: 0x1234 is written as 0x34, 0x12.
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}

// Same order for 32 bits: 0x04034B50 is written as 50 4B 03 04.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

// Raw deflate (no zlib header), as ZIP members store it.
bool Deflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    // Zero-initialising leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
    z_stream stream{};
    // A negative window size selects raw deflate with a 32 KiB window and no zlib header or
    // Adler-32 trailer, which is the form a ZIP member holds.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the largest output a single call can produce, so one deflate with
    // Z_FINISH has room to finish; if it does not, the result is not Z_STREAM_END and the function
    // returns false.
    out.resize(deflateBound(&stream, in.size()));
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = in.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const int result = deflate(&stream, Z_FINISH);
    // Trims the buffer to the bytes actually produced, on success and on failure alike.
    out.resize(stream.total_out);
    // The zlib state is released whatever deflate returned.
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

}  // namespace

bool ZipWriter::AddDirectory(const std::string& name)
{
    // Readers recognise a directory by its trailing slash, so an empty name or one without the
    // slash is refused.
    if (name.empty() || name.back() != '/') {
        m_error = "directory entry without a trailing slash: " + name;
        return false;
    }
    // A directory entry has method 0, zero CRC and sizes, the directory attribute and no data;
    // Append fills in the header offset.
    return Append({name, 0, 0, 0, 0, kDosDirectory, 0}, {});
}

bool ZipWriter::AddFile(const std::string& name, const std::vector<uint8_t>& content, Method method)
{
    // A file name ending in "/" would be read back as a directory.
    if (name.empty() || name.back() == '/') {
        m_error = "file entry with a directory name: " + name;
        return false;
    }
    // Content is capped at half the 32-bit range, so the size and the deflated size fit the 32-bit
    // header fields.
    if (content.size() > std::numeric_limits<uint32_t>::max() / 2) {
        m_error = name + ": too large for a ZIP archive without extensions";
        return false;
    }
    // crc32(0, nullptr, 0) yields zlib's starting CRC; the CRC always covers the uncompressed
    // content, whichever method is chosen.
    const uint32_t crc = crc32(crc32(0, nullptr, 0), content.data(), content.size());
    // The narrowing keeps every bit because of the size check above.
    const uint32_t size = content.size();
    // A stored member's data is the content itself, so both size fields hold the same value.
    if (method == Method::Stored)
        return Append({name, 0, crc, size, size, kDosArchive, 0}, content);
    std::vector<uint8_t> packed;
    if (!Deflate(content, packed)) {
        m_error = name + ": deflate failed";
        return false;
    }
    // Method 8 is deflate; the compressed size comes from the packed bytes while size stays the
    // original length.
    return Append({name, 8, crc, static_cast<uint32_t>(packed.size()), size, kDosArchive, 0}, packed);
}

bool ZipWriter::Append(Entry entry, const std::vector<uint8_t>& data)
{
    // The end record counts entries in 16 bits, so a 65535th entry is refused; the byte check
    // bounds the archive so later offsets still fit their 32-bit fields.
    if (m_entries.size() >= 0xFFFF || m_bytes.size() + data.size() > std::numeric_limits<uint32_t>::max() / 2) {
        m_error = "archive too large";
        return false;
    }
    // The offset is taken before any byte of the header is written, so the central directory can
    // point back at this header.
    entry.localHeaderOffset = m_bytes.size();
    PutU32(m_bytes, 0x04034B50);
    PutU16(m_bytes, kVersion);
    // Written order after the signature: version needed, flags, method, time, date, CRC,
    // compressed size, size, name length and extra field length.
    PutU16(m_bytes, 0);  // flags: no encryption, sizes known up front
    PutU16(m_bytes, entry.method);
    PutU16(m_bytes, kDosTime);
    PutU16(m_bytes, kDosDate);
    PutU32(m_bytes, entry.crc);
    PutU32(m_bytes, entry.compressedSize);
    PutU32(m_bytes, entry.size);
    PutU16(m_bytes, entry.name.size());
    PutU16(m_bytes, 0);
    // The name bytes go in unchanged, and the member data follows them directly.
    m_bytes.insert(m_bytes.end(), entry.name.begin(), entry.name.end());
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    // The entry joins the list only after its bytes are in the buffer, so m_entries keeps archive
    // order.
    m_entries.push_back(std::move(entry));
    return true;
}

bool ZipWriter::Save(const std::string& path)
{
    // A copy, so m_bytes never holds a central directory and a later Save builds it again from the
    // entries.
    std::vector<uint8_t> out = m_bytes;
    // The central directory starts right after the data of the last member; the end record stores
    // this offset.
    const uint32_t directoryOffset = out.size();
    for (const Entry& entry : m_entries) {
        PutU32(out, 0x02014B50);
        PutU16(out, kVersion);  // made by: MS-DOS attributes, version 2.0
        PutU16(out, kVersion);
        PutU16(out, 0);
        PutU16(out, entry.method);
        PutU16(out, kDosTime);
        PutU16(out, kDosDate);
        PutU32(out, entry.crc);
        PutU32(out, entry.compressedSize);
        PutU32(out, entry.size);
        PutU16(out, entry.name.size());
        PutU16(out, 0);  // extra field
        PutU16(out, 0);  // comment
        PutU16(out, 0);  // disk
        PutU16(out, 0);  // internal attributes
        PutU32(out, entry.externalAttributes);
        // Points back at the local header recorded by Append.
        PutU32(out, entry.localHeaderOffset);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
    }
    // For example, one entry named "a.txt" gives a 46-byte fixed record plus 5 name bytes, so the
    // size is 51.
    const uint32_t directorySize = out.size() - directoryOffset;
    // End of central directory record; the two zeros are this disk's number and the disk where the
    // directory starts.
    PutU32(out, 0x06054B50);
    PutU16(out, 0);
    PutU16(out, 0);
    // Entries on this disk and in total are the same, since the archive is a single file.
    PutU16(out, m_entries.size());
    PutU16(out, m_entries.size());
    PutU32(out, directorySize);
    PutU32(out, directoryOffset);
    // Comment length zero, so the record ends the file.
    PutU16(out, 0);

    // The archive is first written next to the target under a ".part" name.
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        m_error = path + ": cannot be created";
        return false;
    }
    // Both the write and the close are checked, since fclose flushes buffered bytes and can fail
    // itself.
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    const bool closed = std::fclose(file) == 0;
    // The target is replaced only by a completely written file; on any failure the temporary file
    // is removed.
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        m_error = path + ": write failed";
        return false;
    }
    return true;
}
