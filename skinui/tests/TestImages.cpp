/*
 * Builds PNG and JPEG bytes in memory with stb_image_write from 0xAARRGGBB pixels, and maps host
 * folders to "Z:" Windows paths for the tests.
 */
#include "TestImages.h"

#include "skinui/utils/TextConvert.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void Append(void* context, void* data, int size)
{
  // stb calls this with each encoded chunk, and the context is the output string.
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// 0xAARRGGBB pixels as bytes in R, G, B(, A) order.
std::vector<unsigned char> Channels(const std::vector<uint32_t>& pixels, bool alpha)
{
  std::vector<unsigned char> bytes;
  bytes.reserve(pixels.size() * (alpha ? 4 : 3));
  for (uint32_t p : pixels) {
    bytes.push_back(static_cast<unsigned char>(p >> 16));
    bytes.push_back(static_cast<unsigned char>(p >> 8));
    bytes.push_back(static_cast<unsigned char>(p));
    if (alpha) bytes.push_back(static_cast<unsigned char>(p >> 24));
  }
  return bytes;
}

}  // namespace

std::string EncodePng(const std::vector<uint32_t>& pixels, int width, int height)
{
  std::string png;
  // Four bytes per pixel in RGBA order, so each row is width * 4 bytes.
  stbi_write_png_to_func(&Append, &png, width, height, 4, Channels(pixels, true).data(), width * 4);
  return png;
}

std::string EncodeJpeg(const std::vector<uint32_t>& pixels, int width, int height)
{
  std::string jpeg;
  // Three channels at quality 90; Channels drops alpha here.
  stbi_write_jpg_to_func(&Append, &jpeg, width, height, 3, Channels(pixels, false).data(), 90);
  return jpeg;
}

std::string SolidPng(int width, int height, uint32_t color)
{
  return EncodePng(std::vector<uint32_t>(static_cast<size_t>(width) * height, color), width, height);
}

SkinUI::CUIString WindowsFolder(const std::string& host)
{
  std::string path = "Z:" + host;
  // The slash is added only when missing, so "/src/skin" and "/src/skin/" both give
  // "Z:\src\skin\".
  if (path.back() != '/') path += '/';
  for (char& c : path)
    if (c == '/') c = '\\';
  return SkinUI::FromUtf8(path.c_str());
}

SkinUI::CUIString SkinFolder()
{
  // SKINUI_SKIN_DIR is a macro holding the host path of the skin sources.
  return WindowsFolder(SKINUI_SKIN_DIR);
}
