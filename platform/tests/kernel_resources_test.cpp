// Resources embedded into this test program by add_resources (see CMakeLists.txt), and icons.
#include <string>

#include "kernel_fixture.h"
#include "platform/base/icon_object.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

// The content each embedded resource looked up in the first test is expected to hold.
std::string Greeting()
{
  return "hello resources \xE5\xAE\x89\xE8\xA3\x85";
}

TEST(Resources, EmbeddedFilesAreFoundByIdNameAndType)
{
  // Handle of the test program itself; a null module in the cases below refers to the same
  // program.
  HMODULE self = GetModuleHandleW(nullptr);
  struct Case {
    HMODULE module;
    LPCWSTR name;
    LPCWSTR type;
  } cases[] = {
      {nullptr, MAKEINTRESOURCEW(130), L"ZIPRES"},
      {self, MAKEINTRESOURCEW(130), L"zipres"},  // type names ignore case
      {self, L"#130", L"ZipRes"},                // "#130" is the identifier 130
      {nullptr, L"greeting", RT_RCDATA},
      {nullptr, L"GREETING", MAKEINTRESOURCEW(10)},
  };
  for (const Case& c : cases) {
    // Each lookup must go through find, load, size and lock; the locked bytes, cut to the reported
    // size, must equal Greeting().
    HRSRC resource = FindResourceW(c.module, c.name, c.type);
    ASSERT_NE(resource, nullptr);
    HGLOBAL loaded = LoadResource(c.module, resource);
    ASSERT_NE(loaded, nullptr);
    DWORD size = SizeofResource(c.module, resource);
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(loaded)), size), Greeting());
    FreeResource(loaded);
  }
  // FindResourceExW takes the type before the name, plus a language; language 0 must yield the
  // same handle as FindResourceW.
  HRSRC ex = FindResourceExW(nullptr, L"ZIPRES", MAKEINTRESOURCEW(130), 0);
  EXPECT_EQ(ex, FindResourceW(nullptr, MAKEINTRESOURCEW(130), L"ZIPRES"));
}

TEST(Resources, MissingResourcesAndBadHandlesAreReported)
{
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  } cases[] = {
      {MAKEINTRESOURCEW(131), L"ZIPRES", ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(130), L"NOTYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {L"130", L"ZIPRES", ERROR_RESOURCE_NAME_NOT_FOUND},  // a name, not the identifier
  };
  for (const Case& c : cases) {
    SetLastError(0);
    // Each failure returns null and sets the error code of its case.
    EXPECT_EQ(FindResourceW(nullptr, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A made-up resource handle gives size 0, and loading it gives null with ERROR_INVALID_HANDLE.
  HRSRC bogus = reinterpret_cast<HRSRC>(0x1234);
  EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
  EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The lookup searches only the module passed in, and the library loaded here does not hold
  // identifier 130.
  EXPECT_EQ(FindResourceW(LoadLibraryW(L"Shcore.dll"), MAKEINTRESOURCEW(130), L"ZIPRES"), nullptr);
}

// cx 0 picks the largest image at its own size, an exact size picks that image, and a size with no
// exact image takes the next larger one scaled down.
TEST(Icons, TheNearestImageIsChosenAndScaled)
{
  struct Case {
    int cx;
    UINT flags;
    int size;
    uint32_t topLeft;  // premultiplied 0xAARRGGBB
    uint32_t center;
  } cases[] = {
      {16, 0, 16, 0x80800000, 0x80800000},  // the 32-bit image: red at half alpha
      {32, 0, 32, 0x00000000, 0xFF0000FF},  // the PNG image: blue, transparent corner
      {24, 0, 24, 0x00000000, 0xFF0000FF},  // next larger image, scaled down
      {0, 0, 32, 0x00000000, 0xFF0000FF},   // the largest at its own size
      {0, LR_DEFAULTSIZE, 32, 0x00000000, 0xFF0000FF},
  };
  for (const Case& c : cases) {
    auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(131), IMAGE_ICON, c.cx,
                                              c.cx, c.flags));
    ASSERT_NE(icon, nullptr) << c.cx;
    EXPECT_EQ(icon->width, c.size);
    EXPECT_EQ(icon->height, c.size);
    ASSERT_EQ(icon->pixels.size(), static_cast<size_t>(c.size * c.size));
    // The corner is checked only at the unscaled sizes, where pixel values are exact.
    if (c.size == 32 || c.size == 16) {
      EXPECT_EQ(icon->pixels[0], c.topLeft) << c.cx;
    }
    // Centre pixel index: for size 24 it is 12 * 24 + 12 = 300.
    EXPECT_EQ(icon->pixels[static_cast<size_t>(c.size / 2 * c.size + c.size / 2)], c.center) << c.cx;
    EXPECT_TRUE(DestroyIcon(icon));
  }
  // With a null module the icon comes from this program, at 32 pixels.
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(131));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 32);
  EXPECT_TRUE(DestroyIcon(icon));
  // An icon that was already destroyed cannot be destroyed again.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  // Identifier 130 exists, but not as a bitmap, so asking for IMAGE_BITMAP loads nothing.
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(130), IMAGE_BITMAP, 0, 0, 0), nullptr);
}

class IcoFiles : public KernelTest {};

TEST_F(IcoFiles, LoadFromDiskAndDamagedOnesAreRefused)
{
  // FromHostPath turns the host path of the test data into a path the emulated calls accept.
  std::wstring path = w32::FromHostPath(KERNEL_TEST_DATA "/two_sizes.ico");
  auto icon = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 16);
  DestroyIcon(icon);

  std::string ico = ReadHostFile(KERNEL_TEST_DATA "/two_sizes.ico");
  // Files cut at several lengths, down to empty and up to 10 bytes short, must be refused rather
  // than read past their end.
  for (size_t cut : {size_t{0}, size_t{5}, size_t{20}, size_t{60}, ico.size() - 10}) {
    std::string damaged = ico.substr(0, cut);
    EXPECT_EQ(w32::IconFromIcoFile(damaged.data(), damaged.size(), 32, 32), nullptr) << cut;
  }
  std::string wrongOffset = ico;
  wrongOffset[6 + 12] = '\x7F';  // first image's offset far past the end
  EXPECT_EQ(w32::IconFromIcoFile(wrongOffset.data(), wrongOffset.size(), 16, 16), nullptr);
}

}  // namespace
