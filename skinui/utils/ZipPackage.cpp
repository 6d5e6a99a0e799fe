/*
 * Reads ZIP archives held in memory. Opening finds the end-of-central-directory record, parses
 * every central-directory record into ZipPackage::entries and returns the package itself as the
 * handle. FindZipEntry converts a wide name to UTF-8, matches it against the stored names and
 * builds a ZipEntryInfo (normalised wide name, attributes, FILETIME times, sizes), keeping a copy
 * in lastEntry. UnzipEntryToMemory checks the local header against the directory and checks the
 * password byte of an encrypted entry. It then streams the data through EntryReader into a plain
 * copy or a raw inflate, verifying size and CRC once the entry ends. Each public call checks the
 * magic field before trusting the handle.
 */
#include "skinui/utils/ZipPackage.h"

#include <zlib.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "skinui/utils/ZipPackageInternal.h"

namespace SkinUI {

namespace {

// Record signatures, compared against little-endian 32-bit reads. The three sizes are the fixed
// parts of each record that come before its variable-length name, extra and comment fields.
constexpr DWORD kEndOfDirectorySignature = 0x06054B50;
constexpr DWORD kDirectoryEntrySignature = 0x02014B50;
constexpr DWORD kLocalHeaderSignature = 0x04034B50;
constexpr size_t kEndOfDirectorySize = 22;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;
// The end record's comment length is a 16-bit field, so the record starts within the last 64 KiB
// and the backward search never goes further. It scans 1 KiB at a time.
constexpr size_t kEndSearchWindow = 65535;
constexpr size_t kEndSearchChunk = 1024;
constexpr size_t kInputChunk = 16 * 1024;
constexpr size_t kEncryptionHeaderSize = 12;
// Together with its terminator, a name of this length still fits the MAX_PATH buffer in
// FindZipEntry.
constexpr size_t kMaxLookupNameBytes = 255;  // a name of 256 bytes or more is never found
// Deflate cannot expand data by more than about 1032:1; a larger declared size is a lie that
// would only make callers allocate huge buffers.
constexpr ULONGLONG kMaxDeflateRatio = 1032;

// Every ZIP field is little-endian; p must have 2 readable bytes (4 for Read32).
WORD Read16(const BYTE* p)
{
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD Read32(const BYTE* p)
{
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// Multiplies by 10000000 ticks of 100 ns per second and adds the offset between the two epochs: 0
// gives the offset itself, 1 adds 10000000. The unsigned arithmetic is modulo 2^64, so negative
// seconds still give the right value as long as the result is not before the FILETIME epoch.
ULONGLONG UnixToFileTime(long long seconds)
{
  return static_cast<ULONGLONG>(seconds) * 10000000ull + 116444736000000000ull;
}

// DOS date and time are local time.
ULONGLONG DosToFileTime(WORD date, WORD time)
{
  // The DOS year counts from 1980, so +80 makes it years since 1900; the month is 1-based and
  // seconds are stored in 2-second units. Example: time (13<<11)|(45<<5)|10 = 28074 gives
  // 13:45:20.
  std::tm parts{};
  parts.tm_year = ((date >> 9) & 0x7F) + 80;
  parts.tm_mon = ((date >> 5) & 0x0F) - 1;
  parts.tm_mday = date & 0x1F;
  parts.tm_hour = (time >> 11) & 0x1F;
  parts.tm_min = (time >> 5) & 0x3F;
  parts.tm_sec = (time & 0x1F) * 2;
  // Lets mktime decide daylight saving for the local time; a date mktime cannot represent yields 0
  // instead of a FILETIME.
  parts.tm_isdst = -1;
  time_t seconds = std::mktime(&parts);
  return seconds == static_cast<time_t>(-1) ? 0 : UnixToFileTime(seconds);
}

bool IsDosLikeHost(int host)
{
  return host == 0 || host == 7 || host == 10 || host == 14;  // MS-DOS, Macintosh, NTFS, VFAT
}

// The traditional PKWARE stream cipher of the ZIP application note.
class ZipCipher {
public:
  // Keys start from the fixed values and are stirred with each password byte; an empty password
  // leaves them at their initial values.
  explicit ZipCipher(const std::string& password)
  {
    for (unsigned char c : password)
      Update(c);
  }

  // The keystream byte comes from key 2, and the recovered plain byte feeds back into all keys.
  // Bytes must therefore be decrypted once each, in order, and starting over needs a fresh cipher,
  // which is why UnzipEntryToMemory builds one per call.
  BYTE Decrypt(BYTE c)
  {
    DWORD temp = (m_keys[2] | 2) & 0xFFFF;
    BYTE plain = c ^ static_cast<BYTE>((temp * (temp ^ 1)) >> 8);
    Update(plain);
    return plain;
  }

private:
  // One CRC-32 step using zlib's table.
  static DWORD Crc(DWORD crc, BYTE b) { return get_crc_table()[(crc ^ b) & 0xFF] ^ (crc >> 8); }

  void Update(BYTE c)
  {
    m_keys[0] = Crc(m_keys[0], c);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = Crc(m_keys[2], static_cast<BYTE>(m_keys[1] >> 24));
  }

  DWORD m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Removes a drive prefix, leading separators and everything up to the last "..\"-style part.
std::wstring NormaliseEntryName(std::wstring name)
{
  // A drive prefix is recognised only by ':' as second character. Example: "C:\a\..\b.txt" becomes
  // "\a\..\b.txt", then "a\..\b.txt", and the match at 1 cuts at 5, leaving "b.txt".
  if (name.size() >= 2 && name[1] == L':')
    name.erase(0, 2);
  size_t lead = name.find_first_not_of(L"/\\");
  name.erase(0, lead == std::wstring::npos ? name.size() : lead);
  size_t cut = std::wstring::npos;
  // The four patterns cover every mix of separators; the match that ends latest wins. A name made
  // only of separators ends up empty.
  for (const wchar_t* pattern : {L"\\..\\", L"\\../", L"/../", L"/..\\"}) {
    size_t at = name.rfind(pattern);
    if (at != std::wstring::npos && (cut == std::wstring::npos || at + 4 > cut))
      cut = at + 4;
  }
  if (cut != std::wstring::npos)
    name.erase(0, cut);
  return name;
}

// Folding covers ASCII letters only; bytes of 0x80 and above, such as UTF-8 sequences, must match
// exactly.
bool NamesEqual(const std::string& stored, const std::string& wanted, bool ignoreCase)
{
  if (stored.size() != wanted.size())
    return false;
  if (!ignoreCase)
    return stored == wanted;
  for (size_t i = 0; i < stored.size(); ++i) {
    auto a = static_cast<unsigned char>(stored[i]);
    auto b = static_cast<unsigned char>(wanted[i]);
    if (a >= 'a' && a <= 'z')
      a = static_cast<unsigned char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z')
      b = static_cast<unsigned char>(b - 'a' + 'A');
    if (a != b)
      return false;
  }
  return true;
}

// Finds the end-of-central-directory record: searched backwards in chunks over the last 64 KiB;
// the occurrence nearest the end wins. Returns its position or SIZE_MAX.
size_t FindEndOfDirectory(const BYTE* data, size_t size)
{
  // A buffer shorter than the fixed record cannot hold it.
  if (size < kEndOfDirectorySize)
    return SIZE_MAX;
  size_t floor = size > kEndSearchWindow ? size - kEndSearchWindow : 0;
  // size - 22 is the last start at which the whole record fits. Example: size 100 gives floor 0,
  // chunkEnd 79, and positions 78 down to 0 are tried, reading at most up to byte 81.
  size_t chunkEnd = size - kEndOfDirectorySize + 1;  // candidate positions are below this
  while (chunkEnd > floor) {
    size_t chunkStart = chunkEnd > floor + kEndSearchChunk ? chunkEnd - kEndSearchChunk : floor;
    for (size_t pos = chunkEnd; pos-- > chunkStart;)
      if (Read32(data + pos) == kEndOfDirectorySignature)
        return pos;
    chunkEnd = chunkStart;
  }
  return SIZE_MAX;
}

// Reads the central directory into the package's entry list. False for anything damaged.
bool ReadDirectory(ZipPackage& zip)
{
  const BYTE* data = zip.data;
  size_t end = FindEndOfDirectory(data, zip.size);
  if (end == SIZE_MAX)
    return false;
  const BYTE* record = data + end;
  WORD disk = Read16(record + 4);
  WORD directoryDisk = Read16(record + 6);
  WORD entriesOnDisk = Read16(record + 8);
  WORD entriesTotal = Read16(record + 10);
  ULONGLONG directorySize = Read32(record + 12);
  ULONGLONG directoryOffset = Read32(record + 16);
  // Multi-disk archives are refused, and the directory must end at or before the end record.
  if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entriesTotal || end < directoryOffset + directorySize)
    return false;
  // Offsets in the archive are relative to its own start. Example: directory offset 1000, size
  // 200, record found at 1500 gives archiveOffset 300, so the directory is read from 1300.
  zip.archiveOffset = end - (directoryOffset + directorySize);

  size_t pos = static_cast<size_t>(zip.archiveOffset + directoryOffset);
  const size_t directoryEnd = static_cast<size_t>(pos + directorySize);
  zip.entries.reserve(entriesTotal);
  for (int i = 0; i < entriesTotal; ++i) {
    // Stops when the directory holds fewer records than its declared count, before the fixed 46
    // bytes are read.
    if (pos > directoryEnd || directoryEnd - pos < kDirectoryEntrySize)
      return false;
    const BYTE* p = data + pos;
    if (Read32(p) != kDirectoryEntrySignature)
      return false;
    ZipPackage::Entry entry;
    entry.versionMadeBy = Read16(p + 4);
    entry.flags = Read16(p + 8);
    entry.method = Read16(p + 10);
    entry.modTime = Read16(p + 12);
    entry.modDate = Read16(p + 14);
    entry.crc = Read32(p + 16);
    entry.compressedSize = Read32(p + 20);
    entry.uncompressedSize = Read32(p + 24);
    size_t nameLength = Read16(p + 28);
    size_t extraLength = Read16(p + 30);
    size_t commentLength = Read16(p + 32);
    entry.externalAttributes = Read32(p + 38);
    entry.localHeaderOffset = Read32(p + 42);
    // The comment is counted only to step past it. The sum of three 16-bit lengths cannot overflow
    // size_t.
    size_t recordSize = kDirectoryEntrySize + nameLength + extraLength + commentLength;
    // Checked before the name and extra bytes are copied, so they lie inside the directory.
    if (directoryEnd - pos < recordSize)
      return false;
    entry.name.assign(reinterpret_cast<const char*>(p + kDirectoryEntrySize), nameLength);
    entry.extra.assign(p + kDirectoryEntrySize + nameLength, p + kDirectoryEntrySize + nameLength + extraLength);
    zip.entries.push_back(std::move(entry));
    pos += recordSize;
  }
  return true;
}

void FillEntryInfo(const ZipPackage::Entry& entry, int index, ZipEntryInfo& info)
{
  // Zeroing leaves name[MAX_PATH - 1] as a terminator that the wcsncpy below never overwrites, and
  // leaves unused fields at 0.
  std::memset(&info, 0, sizeof info);
  info.index = index;

  // The stored name is UTF-8; the record keeps at most 259 characters of its normalised form.
  std::wstring wide;
  if (!entry.name.empty()) {
    // The first call measures and the second converts; a zero length leaves the name empty before
    // normalisation.
    int length = ::MultiByteToWideChar(CP_UTF8, 0, entry.name.data(), static_cast<int>(entry.name.size()), nullptr, 0);
    if (length > 0) {
      wide.resize(static_cast<size_t>(length));
      ::MultiByteToWideChar(CP_UTF8, 0, entry.name.data(), static_cast<int>(entry.name.size()), wide.data(), length);
    }
  }
  wide = NormaliseEntryName(wide);
  wcsncpy(info.name, wide.c_str(), MAX_PATH - 1);

  // The high byte of "version made by" names the host system that wrote the attributes.
  const int host = entry.versionMadeBy >> 8;
  if (IsDosLikeHost(host)) {
    info.attr = entry.externalAttributes & 0x37;  // read-only, hidden, system, directory, archive
  } else {
    // Non-DOS hosts keep a Unix mode in the upper 16 bits. The archive bit is always set, a
    // directory type adds 0x10, and a missing owner-write bit adds 0x01. Example: mode 040555
    // gives 0x31.
    DWORD mode = entry.externalAttributes >> 16;
    info.attr = 0x20;
    if ((mode & 0170000) == 0040000)
      info.attr |= 0x10;
    if ((mode & 0200) == 0)
      info.attr |= 0x01;
  }

  // All three times default to the DOS stamp, and the extra field can override each one.
  info.mtime = info.atime = info.ctime = DosToFileTime(entry.modDate, entry.modTime);
  // An "UT" extra field carries Unix times: modification, then access and creation when flagged.
  for (size_t at = 0; at + 4 <= entry.extra.size();) {
    // Each extra field is a tag, a 16-bit size and data; a field running past the end stops the
    // scan.
    WORD tag = Read16(&entry.extra[at]);
    size_t size = Read16(&entry.extra[at + 2]);
    if (at + 4 + size > entry.extra.size())
      break;
    if (tag == 0x5455 && size >= 1) {
      const BYTE* field = &entry.extra[at + 4];
      BYTE flags = field[0];
      size_t offset = 1;
      ULONGLONG* targets[] = {&info.mtime, &info.atime, &info.ctime};
      // Flag bits 0, 1 and 2 select modification, access and creation time in that order, each
      // taking 4 bytes of signed seconds. Example: flags 0x05 with size 9 sets mtime and ctime.
      for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1 << bit)))
          continue;
        if (offset + 4 > size)
          break;
        *targets[bit] = UnixToFileTime(static_cast<int32_t>(Read32(field + offset)));
        offset += 4;
      }
    }
    at += 4 + size;
  }
  // The sizes fit LONG here because FindZipEntry calls SizesArePlausible before FillEntryInfo,
  // capping the uncompressed size at 0x7FFFFFFF.
  info.comp_size = static_cast<LONG>(entry.compressedSize);
  info.unc_size = static_cast<LONG>(entry.uncompressedSize);
}

// Sizes that cannot be true for the entry's method make it damaged, so that nobody allocates for
// them.
bool SizesArePlausible(const ZipPackage& zip, const ZipPackage::Entry& entry)
{
  ULONGLONG compressed = entry.compressedSize;
  ULONGLONG declared = entry.uncompressedSize;
  if (compressed > zip.size || declared > 0x7FFFFFFFu)
    return false;
  ULONGLONG payload = compressed;
  // An encrypted entry's compressed size includes the 12-byte header, so the payload is 12 less
  // and must be at least that large.
  if (entry.flags & 1) {
    if (payload < kEncryptionHeaderSize)
      return false;
    payload -= kEncryptionHeaderSize;
  }
  // A stored entry must match its payload exactly. Otherwise a deflated payload of 100 bytes may
  // declare at most 100 * 1032 + 64 = 103264. Other methods pass here and are rejected by
  // UnzipEntryToMemory.
  if (entry.method == 0)
    return declared == payload;
  return declared <= payload * kMaxDeflateRatio + 64;
}

// Feeds the entry's data (decrypted when needed) chunk by chunk.
class EntryReader {
public:
  // The reader points into the package's bytes and does not own them; a null cipher means the data
  // is copied as is.
  EntryReader(const BYTE* data, size_t size, ZipCipher* cipher) : m_data(data), m_left(size), m_cipher(cipher) {}

  // Hands out up to capacity bytes, decrypting them in order when a cipher is set; it returns 0
  // once the data is used up.
  size_t Next(BYTE* out, size_t capacity)
  {
    size_t count = m_left < capacity ? m_left : capacity;
    if (m_cipher) {
      for (size_t i = 0; i < count; ++i)
        out[i] = m_cipher->Decrypt(m_data[i]);
    } else {
      std::memcpy(out, m_data, count);
    }
    m_data += count;
    m_left -= count;
    return count;
  }

  size_t Left() const { return m_left; }

private:
  const BYTE* m_data;
  size_t m_left;
  ZipCipher* m_cipher;
};

// Example: a 10-byte entry and a 4-byte buffer give produced 4 and ZR_MORE.
DWORD CopyStored(EntryReader& reader, BYTE* out, DWORD length, DWORD& produced)
{
  produced = static_cast<DWORD>(reader.Next(out, length));
  return reader.Left() > 0 ? ZR_MORE : ZR_OK;
}

DWORD Inflate(EntryReader& reader, BYTE* out, DWORD length, DWORD& produced)
{
  z_stream stream{};
  // Negative window bits select raw deflate with no zlib header, which is how ZIP stores the data.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    return ZR_FLATE;
  std::vector<BYTE> input(kInputChunk);
  BYTE spare;
  stream.next_out = out;
  stream.avail_out = length;
  DWORD result = ZR_FLATE;
  bool usingSpare = false;
  for (;;) {
    // Input is refilled only when zlib has consumed all of the previous chunk.
    if (stream.avail_in == 0 && reader.Left() > 0) {
      stream.avail_in = static_cast<uInt>(reader.Next(input.data(), input.size()));
      stream.next_in = input.data();
    }
    if (stream.avail_out == 0) {
      // The buffer is full: one spare byte tells whether the entry really has more data.
      usingSpare = true;
      stream.next_out = &spare;
      stream.avail_out = 1;
    }
    int status = inflate(&stream, Z_NO_FLUSH);
    // A byte landing in the spare slot proves the output exceeds the buffer, so the buffer is
    // reported full (ZR_MORE).
    if (usingSpare && stream.avail_out == 0) {
      result = ZR_MORE;
      break;
    }
    if (status == Z_STREAM_END) {
      result = ZR_OK;
      break;
    }
    // Z_BUF_ERROR is tolerated only while input is used up but the reader still has data, since
    // the next pass refills it.
    if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_in == 0 && reader.Left() > 0)) {
      result = ZR_FLATE;  // damaged stream, or the data ended before the stream did
      break;
    }
  }
  // The spare byte is never counted; a full buffer reports exactly length bytes.
  produced = usingSpare ? length : length - stream.avail_out;
  // Reached from every exit after a successful inflateInit2, so zlib's state is always released.
  inflateEnd(&stream);
  return result;
}

// Each public call checks the magic field first so a handle not made here is refused with
// ZR_NOTMMAP.
bool IsPackage(const ZipPackage* zip)
{
  return zip->magic == ZipPackage::kMagic;
}

}  // namespace

HZIPPACKAGE OpenZipPackage(LPCVOID bytes, DWORD length, LPCSTR password)
{
  // The bytes are borrowed, not copied; the caller must keep them alive until CloseZipPackage.
  if (bytes == nullptr || length == 0)
    return nullptr;
  auto* zip = new ZipPackage;
  zip->data = static_cast<const BYTE*>(bytes);
  zip->size = length;
  zip->password = password ? password : "";
  if (!ReadDirectory(*zip)) {
    delete zip;
    return nullptr;
  }
  return zip;
}

HZIPPACKAGE OpenOwnedZipPackage(std::vector<BYTE>&& bytes, LPCSTR password)
{
  if (bytes.empty())
    return nullptr;
  auto* zip = new ZipPackage;
  zip->owned = std::move(bytes);
  // data points into owned, which is never resized afterwards, so the pointer stays valid while
  // the package lives.
  zip->data = zip->owned.data();
  zip->size = zip->owned.size();
  zip->password = password ? password : "";
  if (!ReadDirectory(*zip)) {
    delete zip;
    return nullptr;
  }
  return zip;
}

DWORD FindZipEntry(HZIPPACKAGE zip, LPCWSTR name, bool ignoreCase, int* index, ZipEntryInfo* entry)
{
  // Every failure resets the outputs, so a caller sees index -1 and a zeroed record.
  auto notFound = [&](DWORD code) {
    if (index)
      *index = -1;
    if (entry) {
      std::memset(entry, 0, sizeof *entry);
      entry->index = -1;
    }
    return code;
  };
  if (zip == nullptr || name == nullptr)
    return notFound(ZR_ARGS);
  if (!IsPackage(zip))
    return notFound(ZR_NOTMMAP);

  char wanted[MAX_PATH];
  // The measured size includes the terminator. Example: L"a/b.png" measures 8, a length of 7.
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0 || bytes - 1 > static_cast<int>(kMaxLookupNameBytes))
    return notFound(ZR_NOTFOUND);
  ::WideCharToMultiByte(CP_UTF8, 0, name, -1, wanted, MAX_PATH, nullptr, nullptr);
  const std::string wantedName(wanted);

  // The first match in directory order wins, so a later entry with the same name is never
  // returned.
  for (size_t i = 0; i < zip->entries.size(); ++i) {
    const ZipPackage::Entry& candidate = zip->entries[i];
    if (!NamesEqual(candidate.name, wantedName, ignoreCase))
      continue;
    // A name match with impossible sizes ends the lookup with ZR_CORRUPT instead of searching
    // further.
    if (!SizesArePlausible(*zip, candidate))
      return notFound(ZR_CORRUPT);
    FillEntryInfo(candidate, static_cast<int>(i), zip->lastEntry);
    if (index)
      *index = static_cast<int>(i);
    if (entry)
      *entry = zip->lastEntry;
    return ZR_OK;
  }
  return notFound(ZR_NOTFOUND);
}

DWORD UnzipEntryToMemory(HZIPPACKAGE zip, int index, void* buffer, DWORD length)
{
  if (zip == nullptr || buffer == nullptr)
    return ZR_ARGS;
  if (!IsPackage(zip))
    return ZR_NOTMMAP;
  if (index < 0 || static_cast<size_t>(index) >= zip->entries.size())
    return ZR_ARGS;
  const ZipPackage::Entry& entry = zip->entries[static_cast<size_t>(index)];
  // Also guarantees an encrypted entry holds at least the 12-byte header used in step 2.
  if (!SizesArePlausible(*zip, entry))
    return ZR_CORRUPT;

  // Step 1: the local header must agree with the central directory.
  ULONGLONG headerPos = zip->archiveOffset + entry.localHeaderOffset;
  if (headerPos + kLocalHeaderSize > zip->size)
    return ZR_CORRUPT;
  const BYTE* local = zip->data + headerPos;
  // The local method must match the directory; only stored (0) and deflate (8) are extracted.
  if (Read32(local) != kLocalHeaderSignature || Read16(local + 8) != entry.method)
    return ZR_CORRUPT;
  if (entry.method != 0 && entry.method != 8)
    return ZR_CORRUPT;
  // With flag bit 3 set, the local header's CRC and sizes may be left empty and given after the
  // data, so they are compared only when it is clear.
  if (!(entry.flags & 8) && (Read32(local + 14) != entry.crc || Read32(local + 18) != entry.compressedSize ||
                             Read32(local + 22) != entry.uncompressedSize))
    return ZR_CORRUPT;
  // The local name and extra lengths can differ from the directory's, so the data start is taken
  // from the local header.
  ULONGLONG dataPos = headerPos + kLocalHeaderSize + Read16(local + 26) + Read16(local + 28);
  if (dataPos > zip->size || zip->size - dataPos < entry.compressedSize)
    return ZR_CORRUPT;
  const BYTE* data = zip->data + dataPos;
  size_t dataSize = entry.compressedSize;

  // Step 2: an encrypted entry starts with a 12-byte header whose last byte checks the password.
  ZipCipher cipher(zip->password);
  ZipCipher* decrypt = nullptr;
  if (entry.flags & 1) {
    BYTE header[kEncryptionHeaderSize];
    // Decrypting the header also advances the keys to where the data begins. The last header byte
    // is compared with the CRC's high byte, or the DOS time's high byte when flag bit 3 is set.
    for (size_t i = 0; i < kEncryptionHeaderSize; ++i)
      header[i] = cipher.Decrypt(data[i]);
    BYTE check = (entry.flags & 8) ? static_cast<BYTE>(entry.modTime >> 8) : static_cast<BYTE>(entry.crc >> 24);
    if (header[kEncryptionHeaderSize - 1] != check)
      return ZR_PASSWORD;
    data += kEncryptionHeaderSize;
    dataSize -= kEncryptionHeaderSize;
    decrypt = &cipher;
  }

  // Step 3: copy or inflate into the caller's buffer.
  EntryReader reader(data, dataSize, decrypt);
  DWORD produced = 0;
  auto* out = static_cast<BYTE*>(buffer);
  // The method is already known to be 0 or 8 here.
  DWORD result = entry.method == 0 ? CopyStored(reader, out, length, produced) : Inflate(reader, out, length, produced);

  // A complete entry must have its declared size and checksum; anything else is damaged data.
  if (result == ZR_OK &&
      (produced != entry.uncompressedSize || crc32(0L, out, produced) != entry.crc))
    return ZR_CORRUPT;
  // Output ending in ZR_MORE is not checked against size or CRC, because the entry was not read to
  // its end.
  return result;
}

DWORD CloseZipPackage(HZIPPACKAGE zip)
{
  if (zip == nullptr)
    return ZR_ARGS;
  if (!IsPackage(zip))
    return ZR_NOTMMAP;
  // The mark is cleared before the memory is freed.
  zip->magic = 0;
  delete zip;
  return ZR_OK;
}

}  // namespace SkinUI
