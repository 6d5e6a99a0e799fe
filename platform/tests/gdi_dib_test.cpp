// Row order of DIBs: a positive biHeight is bottom-up (scan line 0 in memory is the picture's bottom
// row), a negative one top-down. Whatever writes a pixel through GDI, it lands at the documented
// memory row and reads back at the same logical point through GetPixel and GetDIBits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "gdi_test_util.h"
#include "platform/win32.h"

namespace {

using testutil::Dib;

const uint32_t kWhite = 0xFFFFFFFFu;

BITMAPINFO Info(int width, int height)
{
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The picture of a DIB read in four ways, each as top-down 0xRRGGBB values: GetPixel, its memory
// with rows where Win32 keeps them, and GetDIBits asked for either row order.
struct Readings {
  std::vector<uint32_t> getPixel, memory, topDown, bottomUp;
};

Readings Read(Dib& dib, bool bottomUp)
{
  const int w = dib.Width(), h = dib.Height();
  Readings r;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = GetPixel(dib.Dc(), x, y);
      r.getPixel.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      r.memory.push_back(dib.Stored(x, bottomUp ? h - 1 - y : y) & 0xFFFFFF);
    }
  for (bool up : {false, true}) {
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
    BITMAPINFO info = Info(w, up ? h : -h);
    EXPECT_EQ(GetDIBits(dib.Dc(), dib.Bitmap(), 0, h, rows.data(), &info, DIB_RGB_COLORS), h);
    std::vector<uint32_t>& out = up ? r.bottomUp : r.topDown;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out.push_back(rows[static_cast<size_t>(up ? h - 1 - y : y) * w + x] & 0xFFFFFF);
  }
  return r;
}

// A 1x1 DIB of one colour, in a DC of its own.
struct Dot {
  explicit Dot(bool bottomUp) : dib(1, 1, 0xFFFF0000u, bottomUp) {}
  Dib dib;
};

struct Writer {
  const char* name;
  // Draws red at (x, y) of the picture; a text draws its glyph from there downwards.
  std::function<void(Dib&, int x, int y)> write;
  bool exact;
};

const Writer kWriters[] = {
    {"SetPixel", [](Dib& d, int x, int y) { SetPixel(d.Dc(), x, y, RGB(255, 0, 0)); }, true},
    {"FillRect",
     [](Dib& d, int x, int y) {
       HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
       RECT r{x, y, x + 1, y + 1};
       FillRect(d.Dc(), &r, red);
       DeleteObject(red);
     },
     true},
    {"LineTo",
     [](Dib& d, int x, int y) {
       HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
       HGDIOBJ old = SelectObject(d.Dc(), red);
       MoveToEx(d.Dc(), x, y, nullptr);
       LineTo(d.Dc(), x + 1, y);
       SelectObject(d.Dc(), old);
       DeleteObject(red);
     },
     true},
    {"BitBlt from a top-down DIB",
     [](Dib& d, int x, int y) { BitBlt(d.Dc(), x, y, 1, 1, Dot(false).dib.Dc(), 0, 0, SRCCOPY); }, true},
    {"BitBlt from a bottom-up DIB",
     [](Dib& d, int x, int y) { BitBlt(d.Dc(), x, y, 1, 1, Dot(true).dib.Dc(), 0, 0, SRCCOPY); }, true},
    {"AlphaBlend",
     [](Dib& d, int x, int y) {
       BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
       AlphaBlend(d.Dc(), x, y, 1, 1, Dot(true).dib.Dc(), 0, 0, 1, 1, blend);
     },
     true},
    {"StretchDIBits",
     [](Dib& d, int x, int y) {
       uint32_t red = 0xFFFF0000u;
       BITMAPINFO info = Info(1, 1);
       StretchDIBits(d.Dc(), x, y, 1, 1, 0, 0, 1, 1, &red, &info, DIB_RGB_COLORS, SRCCOPY);
     },
     true},
    {"SetDIBitsToDevice",
     [](Dib& d, int x, int y) {
       uint32_t red = 0xFFFF0000u;
       BITMAPINFO info = Info(1, -1);
       SetDIBitsToDevice(d.Dc(), x, y, 1, 1, 0, 0, 0, 1, &red, &info, DIB_RGB_COLORS);
     },
     true},
    {"SetDIBits",
     [](Dib& d, int x, int y) {
       // One scan line, counted in the memory order of the caller's (bottom-up) rows.
       BITMAPINFO info = Info(d.Width(), d.Height());
       std::vector<uint32_t> row(d.Width(), kWhite);
       row[x] = 0xFFFF0000u;
       SetDIBits(d.Dc(), d.Bitmap(), d.Height() - 1 - y, 1, row.data(), &info, DIB_RGB_COLORS);
     },
     true},
    {"TextOutW",
     [](Dib& d, int x, int y) {
       SetBkMode(d.Dc(), TRANSPARENT);
       SetTextColor(d.Dc(), RGB(255, 0, 0));
       TextOutW(d.Dc(), x, y, L"L", 1);
     },
     false},
};

TEST(GdiDib, APixelWrittenThroughGdiLandsAtTheDocumentedRowAndReadsBackInPlace)
{
  const int w = 24, h = 30, x = 3, y = 4;
  for (bool bottomUp : {true, false}) {
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(std::string(writer.name) + (bottomUp ? ", bottom-up" : ", top-down"));
      Dib dib(w, h, kWhite, bottomUp);
      writer.write(dib, x, y);
      GdiFlush();
      Readings r = Read(dib, bottomUp);
      EXPECT_EQ(r.memory, r.getPixel) << "memory rows differ from what GetPixel reads";
      EXPECT_EQ(r.topDown, r.getPixel) << "GetDIBits (top-down) differs";
      EXPECT_EQ(r.bottomUp, r.getPixel) << "GetDIBits (bottom-up) differs";
      // The ink starts at (x, y) of the picture; nothing reaches the mirrored rows.
      int firstRow = h, lastRow = -1;
      for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
          if (r.getPixel[py * w + px] != 0xFFFFFF) {
            firstRow = std::min(firstRow, py);
            lastRow = std::max(lastRow, py);
          }
      if (writer.exact) {
        EXPECT_EQ(r.getPixel[y * w + x], 0xFF0000u);
        EXPECT_EQ(firstRow, y);
        EXPECT_EQ(lastRow, y);
      } else {
        TEXTMETRICW tm{};
        GetTextMetricsW(dib.Dc(), &tm);
        EXPECT_GE(firstRow, y);
        EXPECT_LT(lastRow, y + tm.tmHeight);
        EXPECT_GT(lastRow, firstRow) << "a glyph spans rows";
      }
    }
  }
}

TEST(GdiDib, SectionsDescribeTheirRowOrderAndCopyUprightBetweenOrders)
{
  for (bool from : {true, false})
    for (bool to : {true, false}) {
      SCOPED_TRACE(std::string(from ? "bottom-up" : "top-down") + " to " + (to ? "bottom-up" : "top-down"));
      Dib source(3, 4, kWhite, from);
      source.At(1, 0) = 0xFF0000FFu;
      source.At(2, 3) = 0xFF00FF00u;
      DIBSECTION ds{};
      ASSERT_EQ(GetObjectW(source.Bitmap(), sizeof ds, &ds), static_cast<int>(sizeof ds));
      EXPECT_EQ(ds.dsBmih.biHeight, from ? 4 : -4);
      EXPECT_EQ(ds.dsBm.bmHeight, 4);
      EXPECT_EQ(ds.dsBm.bmBits, source.Bits()) << "the bits begin with the first row in memory";
      BITMAPINFO described{};
      described.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      EXPECT_NE(GetDIBits(source.Dc(), source.Bitmap(), 0, 0, nullptr, &described, DIB_RGB_COLORS), 0);
      EXPECT_EQ(described.bmiHeader.biHeight, from ? 4 : -4);
      EXPECT_EQ(described.bmiHeader.biBitCount, 32);

      Dib target(3, 4, 0, to);
      ASSERT_TRUE(BitBlt(target.Dc(), 0, 0, 3, 4, source.Dc(), 0, 0, SRCCOPY));
      EXPECT_EQ(target.At(1, 0), 0xFF0000FFu);
      EXPECT_EQ(target.At(2, 3), 0xFF00FF00u);
      EXPECT_EQ(target.At(1, 3), kWhite);
    }
}

// A source of four rows, each of its own colour, with rows numbered by their place in the picture.
std::vector<uint32_t> FourRows(bool bottomUp)
{
  std::vector<uint32_t> bits;
  for (int scan = 0; scan < 4; ++scan) {
    int row = bottomUp ? 3 - scan : scan;
    bits.push_back(0xFF000000u | static_cast<uint32_t>(row + 1));
    bits.push_back(0xFF000000u | static_cast<uint32_t>(row + 1));
  }
  return bits;
}

TEST(GdiDib, DibSourceRectanglesStandOnTheDibsOwnOrigin)
{
  // StretchDIBits: (srcX, srcY) is the lower-left corner of a bottom-up DIB's rectangle, the
  // upper-left corner of a top-down one.
  struct {
    bool bottomUp;
    int srcY, srcHeight;
    std::vector<int> rows;  // picture rows of the source that land on the target's rows 0, 1, ...
  } stretch[] = {
      {true, 0, 1, {3}},     {false, 0, 1, {0}},    {true, 0, 2, {2, 3}},
      {false, 0, 2, {0, 1}}, {true, 3, 1, {0}},     {false, 3, 1, {3}},
  };
  for (const auto& c : stretch) {
    SCOPED_TRACE(testing::Message() << "StretchDIBits " << (c.bottomUp ? "bottom-up" : "top-down") << " srcY "
                                    << c.srcY << " height " << c.srcHeight);
    std::vector<uint32_t> bits = FourRows(c.bottomUp);
    BITMAPINFO info = Info(2, c.bottomUp ? 4 : -4);
    Dib target(2, 4, 0);
    EXPECT_EQ(StretchDIBits(target.Dc(), 0, 0, 2, c.srcHeight, 0, c.srcY, 2, c.srcHeight, bits.data(), &info,
                            DIB_RGB_COLORS, SRCCOPY),
              c.srcHeight);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(target.At(1, static_cast<int>(i)), 0xFF000000u | static_cast<uint32_t>(c.rows[i] + 1)) << "row " << i;
    EXPECT_EQ(target.At(0, c.srcHeight), 0u) << "nothing below the rectangle";
  }

  // SetDIBitsToDevice is handed the scan lines [2, 4) only, with the rectangle of the whole DIB.
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp ? "SetDIBitsToDevice bottom-up" : "SetDIBitsToDevice top-down");
    std::vector<uint32_t> bits = FourRows(bottomUp);
    BITMAPINFO info = Info(2, bottomUp ? 4 : -4);
    Dib target(2, 4, 0);
    EXPECT_EQ(SetDIBitsToDevice(target.Dc(), 0, 0, 2, 4, 0, 0, 2, 2, bits.data() + 2 * 2, &info, DIB_RGB_COLORS), 2);
    // Scan lines 2 and 3 are the picture's top rows when the DIB is bottom-up, its last rows else.
    std::vector<uint32_t> expected =
        bottomUp ? std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0, 0} : std::vector<uint32_t>{0, 0, 0xFF000003u, 0xFF000004u};
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(target.At(0, y), expected[y]) << "row " << y;
  }
}

TEST(GdiDib, TransfersRefuseWhatTheyCannotCopy)
{
  Dib dib(4, 4, kWhite, true);
  std::vector<uint32_t> rows(16);
  BITMAPINFO info = Info(4, 4);
  // Scan lines past the end are not copied; a start past the end copies nothing.
  EXPECT_EQ(GetDIBits(dib.Dc(), dib.Bitmap(), 2, 10, rows.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetDIBits(dib.Dc(), dib.Bitmap(), 4, 1, rows.data(), &info, DIB_RGB_COLORS), 0);
  BITMAPINFO other = Info(5, 4);
  EXPECT_EQ(GetDIBits(dib.Dc(), dib.Bitmap(), 0, 4, rows.data(), &other, DIB_RGB_COLORS), 0) << "another width";
  BITMAPINFO eight = Info(4, 4);
  eight.bmiHeader.biBitCount = 8;
  EXPECT_EQ(SetDIBits(dib.Dc(), dib.Bitmap(), 0, 4, rows.data(), &eight, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBits(dib.Dc(), dib.Bitmap(), 0, 4, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(StretchDIBits(dib.Dc(), 0, 0, 4, 4, 0, 0, 4, 4, rows.data(), &info, DIB_RGB_COLORS, SRCINVERT), 0);
  EXPECT_EQ(dib.At(0, 0), kWhite) << "nothing was written";

  // CreateDIBitmap: a bitmap that is not a section, its pixels from bottom-up rows.
  std::vector<uint32_t> bits = FourRows(true);
  BITMAPINFO four = Info(2, 4);
  HBITMAP made = CreateDIBitmap(nullptr, &four.bmiHeader, CBM_INIT, bits.data(), &four, DIB_RGB_COLORS);
  ASSERT_NE(made, nullptr);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectW(made, sizeof ds, &ds), static_cast<int>(sizeof(BITMAP))) << "not a DIB section";
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, made);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 1));
  EXPECT_EQ(GetPixel(dc, 1, 3), RGB(0, 0, 4));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(made);
}

// A BMP file of 2 x 3 pixels in which picture row r is blue r + 1.
std::string BmpFile(bool bottomUp, int bits)
{
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 3; ++y)
    pixels.insert(pixels.end(), 2, 0xFF000000u | static_cast<uint32_t>(y + 1));
  return testutil::BmpFile(pixels, 2, 3, bottomUp, bits);
}

// A file in a fresh host folder, named as programs on the layer see it (drive Z: is the host's /).
struct HostFile {
  explicit HostFile(const std::string& bytes)
  {
    char folder[] = "/tmp/gdi-dib-XXXXXX";
    if (mkdtemp(folder) == nullptr)
      return;
    host = std::string(folder) + "/picture.bmp";
    FILE* out = std::fopen(host.c_str(), "wb");
    if (out == nullptr)
      return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    name = L"Z:";
    for (char c : host)
      name += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  }
  ~HostFile()
  {
    std::remove(host.c_str());
    std::remove(host.substr(0, host.rfind('/')).c_str());
  }
  std::string host;
  std::wstring name;
};

TEST(GdiDib, ABmpFileLoadsUprightInEitherRowOrder)
{
  for (bool bottomUp : {true, false})
    for (int bits : {24, 32})
      for (UINT flags : {0u, static_cast<UINT>(LR_CREATEDIBSECTION)}) {
        SCOPED_TRACE(testing::Message() << (bottomUp ? "bottom-up " : "top-down ") << bits << " bits"
                                        << (flags ? ", DIB section" : ""));
        HostFile file(BmpFile(bottomUp, bits));
        ASSERT_FALSE(file.name.empty());
        auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, file.name.c_str(), IMAGE_BITMAP, 0, 0,
                                                      LR_LOADFROMFILE | flags));
        ASSERT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < 3; ++y)
          EXPECT_EQ(GetPixel(dc, 1, y), RGB(0, 0, y + 1)) << "row " << y;
        DIBSECTION ds{};
        if (flags) {
          ASSERT_EQ(GetObjectW(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
          EXPECT_EQ(ds.dsBmih.biHeight, bottomUp ? 3 : -3) << "the section keeps the file's row order";
          const auto* first = static_cast<const uint32_t*>(ds.dsBm.bmBits);
          EXPECT_EQ(first[0] & 0xFF, bottomUp ? 3u : 1u) << "the first row in memory";
        }
        // Asked for another size, the picture is scaled and stays upright.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, file.name.c_str(), IMAGE_BITMAP, 4, 6, LR_LOADFROMFILE | flags));
        ASSERT_NE(bitmap, nullptr);
        old = SelectObject(dc, bitmap);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 1));
        EXPECT_EQ(GetPixel(dc, 3, 5), RGB(0, 0, 3));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
      }

  HostFile broken("BM not a picture at all, just text");
  SetLastError(0);
  EXPECT_EQ(LoadImageW(nullptr, broken.name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadImageW(nullptr, (broken.name + L".missing").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  // A header claiming a picture larger than any bitmap is refused before anything is decoded.
  std::string huge = BmpFile(true, 32);
  huge[18] = huge[19] = huge[22] = huge[23] = '\x7F';
  HostFile claimed(huge);
  EXPECT_EQ(LoadImageW(nullptr, claimed.name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
