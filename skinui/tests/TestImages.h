#pragma once
// Image files for painting tests: PNG bytes made from straight (not premultiplied) pixels, and the
// resource path of the installer's own artwork.
#include <cstdint>
#include <string>
#include <vector>

#include "skinui/utils/UIString.h"

// Pixels are 0xAARRGGBB with straight alpha, rows top-down.
std::string EncodePng(const std::vector<uint32_t>& pixels, int width, int height);
// An image of one colour.
std::string SolidPng(int width, int height, uint32_t color);
// A baseline JPEG of the same pixels (alpha ignored).
std::string EncodeJpeg(const std::vector<uint32_t>& pixels, int width, int height);

// A host folder as a Windows path on the "Z:" drive, with a trailing backslash.
SkinUI::CUIString WindowsFolder(const std::string& host);
// The folder of the installer's skin sources (skin/), as a Windows path.
SkinUI::CUIString SkinFolder();
