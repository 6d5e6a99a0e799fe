/*
 * Tests the ZipPackage reader on fixture archives read from SKINUI_ZIP_FIXTURES, comparing each
 * extracted member with the plain copy kept under content/. The helpers read fixtures, extract a
 * member with FindZipEntry followed by UnzipEntryToMemory, and patch little-endian fields at ZIP
 * record offsets so damaged archives can be built from a good one. Every handle from
 * OpenZipPackage is closed with CloseZipPackage, and extraction takes the index that FindZipEntry
 * reports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skinui/utils/ZipPackage.h"

using namespace SkinUI;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, not an error.
std::vector<BYTE> ReadHostFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<BYTE> Fixture(const std::string& name)
{
  return ReadHostFile(std::string(SKINUI_ZIP_FIXTURES) + "/" + name);
}

std::string Member(const std::string& name)
{
  std::vector<BYTE> bytes = Fixture("content/" + name);
  return std::string(bytes.begin(), bytes.end());
}

// Extracts a member by name into a buffer of its declared size; "" and the code on failure.
std::string Extract(HZIPPACKAGE zip, const wchar_t* name, DWORD* code = nullptr)
{
  ZipEntryInfo entry;
  int index = -1;
  // The true argument makes the lookup ignore case.
  DWORD found = FindZipEntry(zip, name, true, &index, &entry);
  if (found != ZR_OK) {
    if (code)
      *code = found;
    return std::string();
  }
  // The buffer takes the declared unc_size, so a member whose header lies gets a buffer of the
  // declared size; the tests that alter that size depend on the reader stopping at the buffer.
  std::string out(static_cast<size_t>(entry.unc_size), '\0');
  DWORD result = UnzipEntryToMemory(zip, index, out.data(), static_cast<DWORD>(out.size()));
  if (code)
    *code = result;
  // Any code other than ZR_OK, ZR_MORE included, returns an empty string, so string comparisons
  // see every failure as "".
  return result == ZR_OK ? out : std::string();
}

DWORD Read32(const std::vector<BYTE>& b, size_t at)
{
  // Little-endian; the top byte is widened to DWORD before shifting so that bytes of 0x80 and
  // above do not shift into an int's sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}

void Write32(std::vector<BYTE>& b, size_t at, DWORD v)
{
  // Stores the least significant byte first, the order Read32 expects.
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Position of the central directory record of the named member.
size_t DirectoryRecordOf(const std::vector<BYTE>& zip, const std::string& name)
{
  // Scans every offset for the central directory signature; each record has 46 fixed bytes, then
  // the name, whose length is the 16-bit value at offset 28.
  for (size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (Read32(zip, at) != 0x02014B50)
      continue;
    size_t length = zip[at + 28] | (zip[at + 29] << 8);
    if (at + 46 + length <= zip.size() && std::string(zip.begin() + at + 46, zip.begin() + at + 46 + length) == name)
      return at;
  }
  // SIZE_MAX means no record carries that name.
  return SIZE_MAX;
}

}  // namespace

TEST(ZipPackage, ReadsEveryKindOfArchiveTheZipToolMakes)
{
  const std::string mainFrame = Member("MainFrame.xml");
  const std::string big = Member("big.txt");
  // Each fixture must yield identical members, including one inside nested folders named with
  // forward slashes.
  for (const char* name : {"stored.zip", "deflated.zip", "comment.zip", "prefixed.zip"}) {
    std::vector<BYTE> bytes = Fixture(name);
    HZIPPACKAGE zip = OpenZipPackage(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr);
    ASSERT_NE(zip, nullptr) << name;
    EXPECT_EQ(Extract(zip, L"MainFrame.xml"), mainFrame) << name;
    EXPECT_EQ(Extract(zip, L"big.txt"), big) << name;
    EXPECT_EQ(Extract(zip, L"Lang/English/MsgWnd.lng"), Member("Lang/English/MsgWnd.lng")) << name;
    EXPECT_EQ(CloseZipPackage(zip), ZR_OK);
  }
}

TEST(ZipPackage, EncryptedMembersNeedThePassword)
{
  std::vector<BYTE> bytes = Fixture("encrypted.zip");
  HZIPPACKAGE right = OpenZipPackage(bytes.data(), static_cast<DWORD>(bytes.size()), "secret");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(Extract(right, L"big.txt"), Member("big.txt"));
  CloseZipPackage(right);

  // A wrong or empty password still opens the archive; only extraction reports the failure.
  for (const char* password : {"wrong", ""}) {
    HZIPPACKAGE wrong = OpenZipPackage(bytes.data(), static_cast<DWORD>(bytes.size()), password);
    ASSERT_NE(wrong, nullptr);
    DWORD code = 0;
    Extract(wrong, L"MainFrame.xml", &code);
    // The header check byte matches a wrong password once in 256 tries; then the data fails.
    EXPECT_TRUE(code == ZR_PASSWORD || code == ZR_FLATE || code == ZR_CORRUPT) << password << " gave " << code;
    CloseZipPackage(wrong);
  }
}

TEST(ZipPackage, NameLookupRules)
{
  std::vector<BYTE> bytes = Fixture("deflated.zip");
  HZIPPACKAGE zip = OpenZipPackage(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr);
  ASSERT_NE(zip, nullptr);
  struct Case {
    const wchar_t* name;
    bool ignoreCase;
    DWORD expected;
  } cases[] = {
      {L"MainFrame.xml", false, ZR_OK},
      {L"mainframe.XML", false, ZR_NOTFOUND},
      {L"mainframe.XML", true, ZR_OK},
      {L"lang/english/msgwnd.lng", true, ZR_OK},
      {L"Lang\\English\\MsgWnd.lng", true, ZR_NOTFOUND},  // callers turn "\" into "/"
      {L".\\MainFrame.xml", true, ZR_NOTFOUND},           // no other normalisation
      {L"./MainFrame.xml", true, ZR_NOTFOUND},
      {L"Lang/", false, ZR_OK},                          // directory entries are members too
      {L"", true, ZR_NOTFOUND},
  };
  for (const Case& c : cases) {
    ZipEntryInfo entry;
    // index starts at 7 so the check for -1 proves a miss overwrote it.
    int index = 7;
    EXPECT_EQ(FindZipEntry(zip, c.name, c.ignoreCase, &index, &entry), c.expected) << "'" << c.name << "'";
    if (c.expected != ZR_OK) {
      EXPECT_EQ(index, -1);
      EXPECT_EQ(entry.index, -1);
    }
  }

  ZipEntryInfo entry;
  int index;
  ASSERT_EQ(FindZipEntry(zip, L"Lang/English/", false, &index, &entry), ZR_OK);
  // The position follows entry order inside deflated.zip, where "Lang/English/" is the second
  // entry.
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(entry.attr & 0x10);  // directory, from the Unix mode
  ASSERT_EQ(FindZipEntry(zip, L"big.txt", false, &index, &entry), ZR_OK);
  EXPECT_STREQ(entry.name, L"big.txt");
  EXPECT_EQ(entry.unc_size, 144000);
  EXPECT_LT(entry.comp_size, entry.unc_size);
  EXPECT_FALSE(entry.attr & 0x10);
  EXPECT_GT(entry.mtime, 116444736000000000ull);  // after 1970

  std::wstring tooLong(256, L'a');
  // A 256-character name gives ZR_NOTFOUND, not ZR_ARGS.
  EXPECT_EQ(FindZipEntry(zip, tooLong.c_str(), true, &index, &entry), ZR_NOTFOUND);
  CloseZipPackage(zip);
}

TEST(ZipPackage, SmallBuffersAndBadArguments)
{
  std::vector<BYTE> bytes = Fixture("deflated.zip");
  HZIPPACKAGE zip = OpenZipPackage(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr);
  ASSERT_NE(zip, nullptr);
  int index;
  ZipEntryInfo entry;
  ASSERT_EQ(FindZipEntry(zip, L"big.txt", false, &index, &entry), ZR_OK);
  std::string part(1000, '\0');
  // A 1000-byte buffer for a 144000-byte member gives ZR_MORE, yet the buffer still holds the
  // member's first 1000 bytes.
  EXPECT_EQ(UnzipEntryToMemory(zip, index, part.data(), 1000), ZR_MORE);
  EXPECT_EQ(part, Member("big.txt").substr(0, 1000));

  char one;
  EXPECT_EQ(UnzipEntryToMemory(zip, 99, &one, 1), ZR_ARGS);
  EXPECT_EQ(UnzipEntryToMemory(zip, -1, &one, 1), ZR_ARGS);
  EXPECT_EQ(UnzipEntryToMemory(nullptr, 0, &one, 1), ZR_ARGS);
  EXPECT_EQ(FindZipEntry(nullptr, L"x", true, &index, &entry), ZR_ARGS);
  EXPECT_EQ(CloseZipPackage(nullptr), ZR_ARGS);
  CloseZipPackage(zip);

  EXPECT_EQ(OpenZipPackage(nullptr, 10, nullptr), nullptr);
  const char garbage[] = "this is not a zip archive at all, not even close";
  // sizeof includes the terminating zero; the text holds no ZIP end record, so the open fails.
  EXPECT_EQ(OpenZipPackage(garbage, sizeof garbage, nullptr), nullptr);
}

// Archives whose records lie must give result codes: never a crash, an overread or a huge allocation.
TEST(ZipPackage, HostileArchivesGiveResultCodes)
{
  const std::vector<BYTE> good = Fixture("deflated.zip");
  // The offset is found once; damage only overwrites bytes in place, so it stays valid for each
  // fresh copy.
  const size_t bigRecord = DirectoryRecordOf(good, "big.txt");
  ASSERT_NE(bigRecord, SIZE_MAX);

  // The offsets follow the ZIP central directory record as the case names label them: +16
  // checksum, +20 compressed size, +24 uncompressed size, +28 name length, +42 local header
  // offset; the end record is taken as the last 22 bytes, with entry counts at +8 and +10, the
  // directory offset at +16 and the disk number at +4.
  struct Case {
    const char* what;
    void (*damage)(std::vector<BYTE>&, size_t record);
    bool opens;
    DWORD extract;  // result of extracting big.txt when the archive opens
  } cases[] = {
      {"declared size of 2 GiB", [](std::vector<BYTE>& b, size_t r) { Write32(b, r + 24, 0x7FFFFFF0); }, true, ZR_CORRUPT},
      {"declared size far beyond any deflate ratio", [](std::vector<BYTE>& b, size_t r) { Write32(b, r + 24, Read32(b, r + 20) * 2000); }, true, ZR_CORRUPT},
      {"compressed size past the end", [](std::vector<BYTE>& b, size_t r) { Write32(b, r + 20, 0x00FFFFFF); }, true, ZR_CORRUPT},
      {"local header offset past the end", [](std::vector<BYTE>& b, size_t r) { Write32(b, r + 42, 0x7FFFFFFF); }, true, ZR_CORRUPT},
      {"name length past the directory", [](std::vector<BYTE>& b, size_t r) { b[r + 28] = 0xFF; b[r + 29] = 0xFF; }, false, 0},
      {"entry count larger than the directory", [](std::vector<BYTE>& b, size_t) {
         // Sets the low byte of both 16-bit entry counts to 0xFF, so the end record promises more
         // records than the directory holds.
         size_t end = b.size() - 22; b[end + 8] = b[end + 10] = 0xFF; }, false, 0},
      {"directory offset past the end", [](std::vector<BYTE>& b, size_t) { Write32(b, b.size() - 22 + 16, 0x7FFFFFFF); }, false, 0},
      {"multi-disk archive", [](std::vector<BYTE>& b, size_t) { b[b.size() - 22 + 4] = 1; }, false, 0},
      {"checksum wrong in both headers", [](std::vector<BYTE>& b, size_t r) {
         // The flipped checksum is also copied into the local header at +14, so both headers agree
         // and only the check after inflating can catch it.
         Write32(b, r + 16, Read32(b, r + 16) ^ 1); Write32(b, Read32(b, r + 42) + 14, Read32(b, r + 16)); }, true, ZR_CORRUPT},
      {"local header disagrees on the checksum", [](std::vector<BYTE>& b, size_t r) {
         // Only the local header's checksum changes, so the two headers disagree.
         size_t local = Read32(b, r + 42); Write32(b, local + 14, Read32(b, local + 14) ^ 1); }, true, ZR_CORRUPT},
      {"local header names another method", [](std::vector<BYTE>& b, size_t r) { b[Read32(b, r + 42) + 8] = 0; }, true, ZR_CORRUPT},
      {"damaged deflate data", [](std::vector<BYTE>& b, size_t r) {
         // Flips bytes from 60 to 399 past the local header's start, beyond its fixed 30 bytes and
         // the short name, so the compressed data itself is damaged.
         size_t local = Read32(b, r + 42); for (size_t i = 60; i < 400; ++i) b[local + i] ^= 0x5A; }, true, ZR_FLATE},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = good;
    c.damage(bytes, bigRecord);
    HZIPPACKAGE zip = OpenZipPackage(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr);
    EXPECT_EQ(zip != nullptr, c.opens) << c.what;
    if (!zip)
      continue;
    DWORD code = 0;
    EXPECT_EQ(Extract(zip, L"big.txt", &code), "") << c.what;
    // Damaged deflate data may be caught by the inflater or by the checksum after it, so either
    // code is accepted.
    if (c.extract == ZR_FLATE)
      EXPECT_TRUE(code == ZR_FLATE || code == ZR_CORRUPT) << c.what << " gave " << code;
    else
      EXPECT_EQ(code, c.extract) << c.what;
    // Another member still extracts, so damage to big.txt affects only that entry.
    EXPECT_EQ(Extract(zip, L"MainFrame.xml"), Member("MainFrame.xml")) << c.what;
    CloseZipPackage(zip);
  }

  // Every truncation of the archive is refused or fails cleanly.
  for (size_t keep = 0; keep < good.size(); keep += 97) {
    std::vector<BYTE> cut(good.begin(), good.begin() + keep);
    HZIPPACKAGE zip = OpenZipPackage(cut.data(), static_cast<DWORD>(cut.size()), nullptr);
    if (zip) {
      Extract(zip, L"big.txt");
      CloseZipPackage(zip);
    }
  }
}

// A member that inflates beyond its declared size fills the caller's buffer and stops there.
TEST(ZipPackage, InflatingBeyondTheDeclaredSizeStopsAtTheBuffer)
{
  std::vector<BYTE> bytes = Fixture("deflated.zip");
  size_t record = DirectoryRecordOf(bytes, "big.txt");
  size_t local = Read32(bytes, record + 42);
  // The central record and the local header at +22 both get 5000, so the headers agree and only
  // inflating shows the data is longer.
  Write32(bytes, record + 24, 5000);  // the truth is 144,000
  Write32(bytes, local + 22, 5000);
  HZIPPACKAGE zip = OpenZipPackage(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr);
  ASSERT_NE(zip, nullptr);
  int index;
  ZipEntryInfo entry;
  ASSERT_EQ(FindZipEntry(zip, L"big.txt", false, &index, &entry), ZR_OK);
  ASSERT_EQ(entry.unc_size, 5000);
  // Sixteen '#' guard bytes lie past the 5000 the reader is told about; the next check shows none
  // were written.
  std::vector<char> buffer(5000 + 16, '#');
  EXPECT_EQ(UnzipEntryToMemory(zip, index, buffer.data(), 5000), ZR_MORE);
  EXPECT_EQ(std::string(buffer.begin() + 5000, buffer.end()), std::string(16, '#'));
  CloseZipPackage(zip);
}
