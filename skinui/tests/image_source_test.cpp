// Where the bytes of a named file come from: the program's resources, the resource package, the
// resource folder, and finally the name as a path.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skinui/core/PaintManagerUI.h"
#include "skinui/core/RenderEngine.h"
#include "TestFolder.h"

using namespace SkinUI;

namespace {

// The bytes LoadImage2Memory finds, or "<none>".
std::string Bytes(const STRINGorID& name, LPCWSTR type = nullptr)
{
  LPBYTE data = nullptr;
  DWORD size = CRenderEngine::LoadImage2Memory(name, type, data);
  if (size == 0)
    return "<none>";
  EXPECT_EQ(data[size], 0) << "one zero byte follows the data";
  std::string bytes(reinterpret_cast<char*>(data), size);
  CRenderEngine::FreeMemory(data);
  return bytes;
}

std::vector<BYTE> Fixture(const std::string& name)
{
  std::ifstream in(std::string(SKINUI_ZIP_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put16(std::vector<BYTE>& out, unsigned value)
{
  out.push_back(static_cast<BYTE>(value));
  out.push_back(static_cast<BYTE>(value >> 8));
}

void Put32(std::vector<BYTE>& out, DWORD value)
{
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A package with one deflated member of `size` zero bytes: a true member, whose compressed data is
// a few hundred times smaller than what it declares.
std::vector<BYTE> PackageOfZeros(const std::string& name, DWORD size)
{
  std::vector<BYTE> compressed;
  z_stream stream{};
  deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::vector<BYTE> zeros(1 << 20, 0);
  std::vector<BYTE> chunk(1 << 16);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (DWORD left = size; ; ) {
    DWORD piece = left < zeros.size() ? left : static_cast<DWORD>(zeros.size());
    crc = crc32(crc, zeros.data(), piece);
    left -= piece;
    stream.next_in = zeros.data();
    stream.avail_in = piece;
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      deflate(&stream, flush);
      compressed.insert(compressed.end(), chunk.data(), chunk.data() + chunk.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (left == 0)
      break;
  }
  deflateEnd(&stream);

  auto header = [&](std::vector<BYTE>& out, bool central) {
    Put32(out, central ? 0x02014B50 : 0x04034B50);
    if (central)
      Put16(out, 20);  // made by
    Put16(out, 20);    // needed to extract
    Put16(out, 0);     // flags
    Put16(out, 8);     // deflated
    Put32(out, 0);     // time and date
    Put32(out, static_cast<DWORD>(crc));
    Put32(out, static_cast<DWORD>(compressed.size()));
    Put32(out, size);
    Put16(out, static_cast<unsigned>(name.size()));
    Put16(out, 0);  // extra
    if (central) {
      Put16(out, 0);  // comment
      Put16(out, 0);  // disk
      Put16(out, 0);  // internal attributes
      Put32(out, 0);  // external attributes
      Put32(out, 0);  // local header offset
    }
    out.insert(out.end(), name.begin(), name.end());
  };
  std::vector<BYTE> zip;
  header(zip, false);
  zip.insert(zip.end(), compressed.begin(), compressed.end());
  DWORD directoryOffset = static_cast<DWORD>(zip.size());
  header(zip, true);
  DWORD directorySize = static_cast<DWORD>(zip.size()) - directoryOffset;
  Put32(zip, 0x06054B50);
  Put32(zip, 0);  // disks
  Put16(zip, 1);
  Put16(zip, 1);
  Put32(zip, directorySize);
  Put32(zip, directoryOffset);
  Put16(zip, 0);
  return zip;
}

// The peak of the process's address space in KiB: an allocation raises it even when no page of it
// is ever touched.
long PeakAddressSpaceKiB()
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmPeak:", 0) == 0)
      return std::stol(line.substr(7));
  return -1;
}

class ImageSourceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    CPaintManagerUI::Term();
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    m_folder.Write("skin/loose.png", "loose bytes");
    m_folder.Write("elsewhere/absolute.png", "absolute bytes");
    CPaintManagerUI::SetResourcePath(m_folder.Windows() + L"skin");
  }
  void TearDown() override
  {
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourcePath(L"");
  }

  TestFolder m_folder;
};

}  // namespace

TEST_F(ImageSourceTest, ResourcesOfTheProgramByIdAndType)
{
  EXPECT_EQ(Bytes(7u, L"PNGRES"), "bytes embedded in the test program\n");
  EXPECT_EQ(Bytes(8u, L"PNGRES"), "<none>");
  EXPECT_EQ(Bytes(7u), "<none>");  // an identifier needs a type
}

TEST_F(ImageSourceTest, LooseFilesThenTheNameAsAPath)
{
  EXPECT_EQ(Bytes(L"loose.png"), "loose bytes");
  CUIString absolute = m_folder.Windows() + L"elsewhere\\absolute.png";
  EXPECT_EQ(Bytes(absolute.GetData()), "absolute bytes");
  EXPECT_EQ(Bytes(L"missing.png"), "<none>");
}

TEST_F(ImageSourceTest, ThePackageComesBeforeTheFolder)
{
  static std::vector<BYTE> zip = Fixture("deflated.zip");
  m_folder.Write("skin/MainFrame.xml", "the loose copy");
  CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned>(zip.size()));
  std::string packaged = Bytes(L"mainframe.XML");
  EXPECT_NE(packaged.find("<Window"), std::string::npos);
  EXPECT_NE(Bytes(L"Lang\\English\\MsgWnd.lng").find("<Language>"), std::string::npos);
  // With a package the folder is not consulted, but an existing path still is.
  EXPECT_EQ(Bytes(L"loose.png"), "<none>");
  CUIString absolute = m_folder.Windows() + L"elsewhere\\absolute.png";
  EXPECT_EQ(Bytes(absolute.GetData()), "absolute bytes");
}

// Package members are held to the cap of loose files (256 MiB) before anything is allocated: a member
// a little over it is refused although it is a true member that would unpack.
TEST_F(ImageSourceTest, PackageMembersOverTheCapAreRefusedWithoutAllocating)
{
  constexpr DWORD kCap = 256u * 1024 * 1024;
  static std::vector<BYTE> small = PackageOfZeros("small.png", 4096);
  CPaintManagerUI::SetResourceZip(small.data(), static_cast<unsigned>(small.size()));
  EXPECT_EQ(Bytes(L"small.png"), std::string(4096, '\0'));

  CPaintManagerUI::Term();
  static std::vector<BYTE> huge = PackageOfZeros("huge.png", kCap + 1);
  ASSERT_LT(huge.size(), kCap / 100);
  CPaintManagerUI::SetResourceZip(huge.data(), static_cast<unsigned>(huge.size()));
  long before = PeakAddressSpaceKiB();
  LPBYTE data = nullptr;
  DWORD size = CRenderEngine::LoadImage2Memory(L"huge.png", nullptr, data);
  CRenderEngine::FreeMemory(data);
  EXPECT_EQ(size, 0u);
  EXPECT_LT(PeakAddressSpaceKiB() - before, 64 * 1024) << "KiB of address space taken for a refused member";
}
