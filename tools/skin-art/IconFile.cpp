/*
 * Packs square cairo canvases into one Windows icon file built in memory, then writes it through a
 * temporary file. WriteIconFile checks every image and writes the directory first, taking each
 * entry's offset from ImageBytes. PutImage then appends the images in the same order, so
 * ImageBytes must match exactly what PutImage emits.
 */
#include "IconFile.h"

#include <cstdint>
#include <cstdio>

namespace skinart {
namespace {

void PutU16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

int MaskStride(int size)
{
    // Mask bytes per row are one bit per pixel, padded to 4 bytes: 48 pixels give 8 bytes, 16
    // pixels give 4.
    return (size + 31) / 32 * 4;
}

uint32_t ImageBytes(int size)
{
    // Header, pixels and mask: a 16-pixel image takes 40 + 1024 + 64 = 1128 bytes.
    return 40 + size * size * 4 + MaskStride(size) * size;
}

// One icon image: header, straight (not premultiplied) BGRA rows bottom-up, then the AND mask
// with a set bit for every fully transparent pixel.
void PutImage(std::vector<uint8_t>& out, const ArtCanvas& canvas)
{
    // Width also serves as height; WriteIconFile has rejected every non-square image before any
    // PutImage call.
    const int size = canvas.Width();
    PutU32(out, 40);
    PutU32(out, size);
    PutU32(out, size * 2);  // the height counts the colour rows and the mask rows
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0);
    PutU32(out, size * size * 4);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);

    // Flushed so that pending drawing reaches memory before the raw data is read.
    cairo_surface_flush(canvas.Surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.Surface());
    const int stride = cairo_image_surface_get_stride(canvas.Surface());
    for (int y = size - 1; y >= 0; --y) {
        // Rows are addressed by stride; each pixel is premultiplied ARGB with alpha in the top
        // byte.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            const uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            auto straight = [a](unsigned premultiplied) {
                // Undoes premultiplication with rounding: alpha 128 and value 64 give (16320 + 64)
                // / 128 = 128; alpha 0 gives 0 and avoids dividing by zero.
                return a == 0 ? 0u : (premultiplied * 255 + a / 2) / a;
            };
            out.push_back(straight(argb & 0xFF));
            out.push_back(straight((argb >> 8) & 0xFF));
            out.push_back(straight((argb >> 16) & 0xFF));
            out.push_back(a);
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        std::vector<uint8_t> mask(MaskStride(size), 0);
        for (int x = 0; x < size; ++x) {
            // Only alpha exactly 0 sets a bit, most significant bit first: x = 9 sets 0x40 in byte
            // 1.
            if ((row[x] >> 24) == 0)
                mask[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
}

}  // namespace

bool WriteIconFile(const std::string& path, const std::vector<const ArtCanvas*>& images, std::string& error)
{
    std::vector<uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 1);  // icon, not cursor
    PutU16(out, images.size());
    // Image data starts after the 6-byte header and the 16-byte entries, so six images start at
    // byte 102.
    uint32_t offset = 6 + 16 * images.size();
    for (const ArtCanvas* image : images) {
        const int size = image->Width();
        // Checked before anything touches the disk; 256 would not fit the entry's one-byte size.
        if (size != image->Height() || size < 1 || size > 255) {
            error = path + ": icon images must be square and at most 255 pixels";
            return false;
        }
        out.push_back(size);
        out.push_back(size);
        out.push_back(0);  // no palette
        out.push_back(0);
        PutU16(out, 1);
        PutU16(out, 32);
        PutU32(out, ImageBytes(size));
        PutU32(out, offset);
        offset += ImageBytes(size);
    }
    for (const ArtCanvas* image : images)
        PutImage(out, *image);

    // Written beside the target and renamed, so a failed run never leaves a truncated icon.
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be created";
        return false;
    }
    // fclose is checked too, because it flushes buffered bytes and can fail.
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        error = path + ": write failed";
        return false;
    }
    return true;
}

}  // namespace skinart
