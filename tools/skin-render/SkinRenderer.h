#pragma once
// Renders a skin headlessly: the skin is built with the dialog builder into a paint manager on a
// hidden-from-the-world window of the skin's size (the headless display driver), the named controls
// are changed as asked, the window is scaled, laid out and painted, and its pixels are read back with
// PrintWindow. The window shadow is drawn around the window through CShadowUI::RenderShadow.
#include <cstdint>
#include <string>
#include <vector>

#include "RenderRequest.h"
#include "platform/win32.h"

namespace SkinRender {

// The outcome of a render; the numbers are the program's exit codes.
enum class RenderStatus {
  Ok = 0,
  Usage = 1,           // a bad command line (options are checked before anything is rendered)
  SkinNotFound = 2,    // the folder, archive or skin file does not exist
  BrokenSkin = 3,      // the skin does not parse, builds no control, has no size, or (strict) names an unknown tag
  UnknownControl = 4,  // a control named by a change does not exist, or does not take the value
  OutputFailed = 5,    // the picture could not be made or written
};

// A named control's rectangle in window pixels.
struct ControlRect {
  std::wstring name;
  RECT rect = {0, 0, 0, 0};
};

struct RenderResult {
  RenderStatus status = RenderStatus::Ok;
  std::string error;                  // one line, without the program's name, when status is not Ok
  std::vector<std::string> warnings;  // one line each: skipped tags, a missing language package
  // The picture: premultiplied 0xAARRGGBB pixels in top-down rows. With the shadow it is larger than
  // the window, which lies at `window` inside it.
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  RECT window = {0, 0, 0, 0};
  // Every visible named control, in tree order (parents before their children).
  std::vector<ControlRect> rects;
  // Milliseconds spent building and painting (without writing the picture).
  double milliseconds = 0;

  bool Ok() const { return status == RenderStatus::Ok; }
};

// Renders one request. Never throws; every failure is a status with its one-line error.
RenderResult RenderSkin(const RenderRequest& request);

// Writes the picture as a PNG file. The file appears whole or not at all: the PNG goes to a
// temporary file beside it, which is renamed over the target once complete.
bool WritePicture(const RenderResult& result, const std::string& path, std::string& error);

}  // namespace SkinRender
