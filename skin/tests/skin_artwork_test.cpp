// The images and the icon: format, size, frame layout, and that the committed files are what
// the artwork program draws.

#include "SkinPackage.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

namespace {

// A PNG decoded by cairo into premultiplied ARGB pixels.
class Decoded {
public:
    // The PNG bytes are copied and cairo pulls them through ReadChunk during construction; a
    // decode failure leaves the surface in an error status, which IsValid reports.
    explicit Decoded(const std::string& png) : m_png(png)
    {
        m_surface = cairo_image_surface_create_from_png_stream(&Decoded::ReadChunk, this);
    }
    ~Decoded() { cairo_surface_destroy(m_surface); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    bool IsValid() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(m_surface); }
    int Height() const { return cairo_image_surface_get_height(m_surface); }
    // Rows start every stride bytes, which may exceed width times four; coordinates must lie
    // inside the image.
    uint32_t Pixel(int x, int y) const
    {
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    // ARGB32 keeps alpha in the top eight bits.
    unsigned Alpha(int x, int y) const { return Pixel(x, y) >> 24; }
    // True when the two same-sized areas differ in at least one pixel.
    bool AreasDiffer(int x1, int y1, int x2, int y2, int w, int h) const
    {
        // Returns at the first differing pixel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(x1 + x, y1 + y) != Pixel(x2 + x, y2 + y))
                    return true;
        return false;
    }

private:
    // cairo asks for exact chunk lengths; a request past the end of the data returns a read error,
    // so a truncated PNG fails to decode.
    static cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length)
    {
        auto* self = static_cast<Decoded*>(closure);
        if (self->m_read + length > self->m_png.size())
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, self->m_png.data() + self->m_read, length);
        self->m_read += length;
        return CAIRO_STATUS_SUCCESS;
    }

    std::string m_png;
    size_t m_read = 0;
    cairo_surface_t* m_surface = nullptr;
};

// One image: its expected size, how many frames it holds and whether their corners are rounded.
struct StripCase {
    const char* file;
    int width;
    int height;
    int frames;         // stacked vertically, each height / frames high, all different
    bool roundCorners;  // each frame's corner pixels are (partly) transparent
};

// Every image of the package with its size and frame layout.
const StripCase kImages[] = {
    {"btn_close.png", 14, 56, 4, false},
    {"btn_dlgclose.png", 14, 56, 4, false},
    {"btn_startrun.png", 160, 160, 4, true},
    {"btn_alter.png", 74, 128, 4, true},
    {"btn_dlgyes.png", 96, 128, 4, true},
    {"btn_dlgno.png", 96, 128, 4, true},
    {"btn_Browser.png", 32, 128, 4, true},
    {"common_choose.png", 14, 112, 8, true},
    {"page_home.png", 650, 416, 1, true},
    {"page_install.png", 650, 416, 1, true},
    {"page_finished.png", 650, 416, 1, true},
    {"pro_bk.png", 570, 10, 1, true},
    {"pro_loading.png", 570, 10, 1, true},
    {"png_question.png", 48, 48, 1, true},
    {"png_message.png", 48, 48, 1, true},
};

TEST(SkinArtwork, ImagesAreEightBitRgbaPngsOfTheirSize)
{
    for (const StripCase& c : kImages) {
        SCOPED_TRACE(c.file);
        const std::string png = ReadSkinMember(c.file);
        // 33 bytes cover the 8-byte signature, the chunk length and type (8 bytes), the 13 bytes
        // of IHDR data and its 4-byte CRC; the IHDR data starts at 16 with width and height, so
        // the bit depth is byte 24 and the colour type byte 25.
        ASSERT_GE(png.size(), 33u);
        EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        EXPECT_EQ(png.compare(12, 4, "IHDR"), 0);
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], 6) << "colour type RGBA";
        // Decoding confirms the file is readable and gives the size in pixels.
        Decoded image(png);
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
    }
}

TEST(SkinArtwork, FramesSitOnTheirGridAndDifferFromEachOther)
{
    for (const StripCase& c : kImages) {
        SCOPED_TRACE(c.file);
        Decoded image(ReadSkinMember(c.file));
        ASSERT_TRUE(image.IsValid());
        ASSERT_EQ(image.Height(), c.height);
        // For example btn_close.png is 56 high with 4 frames, so each frame is 14 rows;
        // common_choose.png is 112 high with 8 frames, also 14 each.
        const int frameHeight = c.height / c.frames;
        for (int f = 0; f < c.frames; ++f) {
            const int top = f * frameHeight;
            SCOPED_TRACE("frame " + std::to_string(f));
            // Something is drawn in the middle of every frame; a rounded frame leaves its
            // outermost corner pixels see-through, so a frame shifted off the grid shows up.
            EXPECT_GT(image.Alpha(c.width / 2, top + frameHeight / 2) +
                          image.Alpha(c.width / 2 - 3, top + frameHeight / 2 - 3), 0u);
            // Only the top-left pixel of the frame and its bottom-right pixel are checked, and
            // both must be less than half opaque.
            if (c.roundCorners) {
                EXPECT_LT(image.Alpha(0, top), 128u);
                EXPECT_LT(image.Alpha(c.width - 1, top + frameHeight - 1), 128u);
            }
            // Each frame is compared with every earlier one, so 4 frames make 6 comparisons.
            for (int g = 0; g < f; ++g) {
                EXPECT_TRUE(image.AreasDiffer(0, g * frameHeight, 0, top, c.width, frameHeight))
                    << "frames " << g << " and " << f << " look the same";
            }
        }
    }
}

TEST(SkinArtwork, PageBackgroundsAreOpaqueInsideTheirFivePixelCorners)
{
    for (const char* page : {"page_home.png", "page_install.png", "page_finished.png"}) {
        SCOPED_TRACE(page);
        Decoded image(ReadSkinMember(page));
        ASSERT_TRUE(image.IsValid());
        for (int y = 0; y < image.Height(); ++y) {
            // The first and last five rows skip five pixels at each end: row 0 is checked from
            // column 5 to column 644.
            const bool cornerRow = y < 5 || y >= image.Height() - 5;
            for (int x = cornerRow ? 5 : 0; x < (cornerRow ? image.Width() - 5 : image.Width()); ++x)
                ASSERT_EQ(image.Alpha(x, y), 255u) << x << "," << y;
        }
        // The four outermost corners of a 650 by 416 page must be fully transparent.
        for (auto [x, y] : {std::pair{0, 0}, {649, 0}, {0, 415}, {649, 415}})
            EXPECT_EQ(image.Alpha(x, y), 0u) << x << "," << y;
    }
}

// Builds the value from the highest byte down, so bytes 0x10 0x00 give 16; the cast stops bytes
// above 0x7F from sign-extending.
uint32_t LittleEndian(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

TEST(SkinArtwork, IconHoldsSixThirtyTwoBitSizes)
{
    const std::string ico = ReadSkinMember("logo.ico");
    // A 6-byte header followed by six 16-byte directory entries needs at least 102 bytes; the
    // header holds reserved 0, type 1 and the image count.
    ASSERT_GE(ico.size(), 6u + 6 * 16);
    EXPECT_EQ(LittleEndian(ico, 0, 2), 0u);
    EXPECT_EQ(LittleEndian(ico, 2, 2), 1u) << "icon resource";
    ASSERT_EQ(LittleEndian(ico, 4, 2), 6u);
    const int sizes[] = {128, 64, 48, 32, 24, 16};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(sizes[i]);
        // Entry i starts at 6 + 16 * i, for example 22 for i = 1; width is byte 0, height byte 1,
        // bit count at 6, image size at 8 and image offset at 12.
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(LittleEndian(ico, entry, 1), static_cast<uint32_t>(sizes[i]));
        EXPECT_EQ(LittleEndian(ico, entry + 1, 1), static_cast<uint32_t>(sizes[i]));
        EXPECT_EQ(LittleEndian(ico, entry + 6, 2), 32u);
        const uint32_t bytes = LittleEndian(ico, entry + 8, 4), offset = LittleEndian(ico, entry + 12, 4);
        // Summed in 64 bits so a large offset cannot wrap around.
        ASSERT_LE(uint64_t(offset) + bytes, ico.size());
        // The image is a DIB: its header repeats the width, doubles the height for the mask
        // and says 32 bits per pixel.
        EXPECT_EQ(LittleEndian(ico, offset, 4), 40u);
        // The DIB width follows the 40-byte header size field, the height sits at offset 8 and the
        // bit count at offset 14.
        EXPECT_EQ(LittleEndian(ico, offset + 4, 4), static_cast<uint32_t>(sizes[i]));
        EXPECT_EQ(LittleEndian(ico, offset + 8, 4), static_cast<uint32_t>(2 * sizes[i]));
        EXPECT_EQ(LittleEndian(ico, offset + 14, 2), 32u);
        // The mask has one bit per pixel with rows padded to 32 bits: for 48 pixels each row is
        // (48 + 31) / 32 * 4 = 8 bytes, 384 in all, so the image is 40 + 9216 + 384 = 9640 bytes.
        const uint32_t maskBytes = (sizes[i] + 31) / 32 * 4 * sizes[i];
        EXPECT_EQ(bytes, 40 + uint32_t(sizes[i] * sizes[i] * 4) + maskBytes);
        // The centre pixel (rows are stored bottom-up) is opaque.
        const size_t centre = offset + 40 + (size_t(sizes[i] / 2) * sizes[i] + sizes[i] / 2) * 4;
        // The centre pixel starts at offset + 40 + (row * size + column) * 4, 544 bytes into the
        // pixels for size 16; byte 3 of a BGRA pixel is alpha.
        EXPECT_EQ(static_cast<uint8_t>(ico[centre + 3]), 255);
    }
}

bool SamePixels(const Decoded& a, const Decoded& b)
{
    // Different dimensions fail before any pixel is compared.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing file gives an empty string, which then fails to decode.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SkinArtwork, CommittedFilesAreWhatTheArtworkProgramDraws)
{
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("skin-art-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    // Both paths are quoted so spaces in them survive the shell.
    const std::string command = std::string("\"") + SKIN_ART_PROGRAM + "\" \"" + out.string() + "\"";
    // std::system returns 0 when the program exits successfully.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const StripCase& c : kImages) {
        SCOPED_TRACE(c.file);
        Decoded fresh(ReadFile(out / c.file));
        Decoded committed(ReadSkinMember(c.file));
        ASSERT_TRUE(fresh.IsValid());
        ASSERT_TRUE(committed.IsValid());
        // Decoded pixels are compared rather than PNG bytes, so two encodings of the same image
        // still match.
        EXPECT_TRUE(SamePixels(fresh, committed))
            << "regenerate with the skin_artwork target";
    }
    // The icon is compared byte for byte.
    EXPECT_EQ(ReadFile(out / "logo.ico"), ReadSkinMember("logo.ico"));
    std::filesystem::remove_all(out);
}

}  // namespace
