// SVG images through librsvg. The drawing's size is its width and height in pixels at 96 DPI, or its
// viewBox, or the bounds of what it draws; the raster size follows the request or the DPI factor.
//
// librsvg is opened the first time a skin asks for an SVG image: with its toolkit (GLib, Pango, ICU,
// libxml2) it would add about 5 MiB to every window that shows only raster images.
#include "skinui/core/SvgRasterizer.h"

#include <librsvg/rsvg.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "skinui/core/DPI.h"

namespace SkinUI {

namespace {

// The shapes whose fill a fill colour replaces.
bool IsShape(const char* name)
{
  static const char* const kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
  for (const char* shape : kShapes)
    if (std::strcmp(name, shape) == 0) return true;
  return false;
}

std::string Trimmed(std::string text)
{
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The value of one declaration of a style attribute ("fill: red; stroke: none"), or empty. A later
// declaration wins, as in CSS.
std::string StyleValue(const char* style, const char* property)
{
  std::string found;
  std::string text(style);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string declaration = text.substr(start, end - start);
    const size_t colon = declaration.find(':');
    if (colon != std::string::npos && Trimmed(declaration.substr(0, colon)) == property)
      found = Trimmed(declaration.substr(colon + 1));
    start = end + 1;
  }
  return found;
}

// The fill an element states itself (style before attribute), or empty when it inherits.
std::string OwnFill(const pugi::xml_node& node)
{
  std::string fill = StyleValue(node.attribute("style").value(), "fill");
  if (fill.empty()) fill = Trimmed(node.attribute("fill").value());
  if (fill == "inherit") fill.clear();
  return fill;
}

bool IsSolid(const std::string& fill)
{
  return fill != "none" && fill.compare(0, 4, "url(") != 0;
}

// Walks the tree with the inherited fill (black at the root, as SVG says) and gives every shape
// whose fill is a solid colour the new colour; shapes without fill or with a gradient stay as they
// are. The inline style wins over attributes and style sheets.
void Recolour(pugi::xml_node node, const std::string& inherited, const std::string& declaration)
{
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    std::string fill = OwnFill(child);
    if (fill.empty()) fill = inherited;
    const char* name = child.name();
    if (const char* colon = std::strchr(name, ':')) name = colon + 1;
    if (IsShape(name) && IsSolid(fill)) {
      pugi::xml_attribute style = child.attribute("style");
      if (!style) style = child.append_attribute("style");
      std::string value = style.value();
      if (!value.empty() && value.back() != ';') value += ';';
      value += declaration;
      style.set_value(value.c_str());
    }
    Recolour(child, fill, declaration);
  }
}

// The entries of librsvg (and of the GLib it brings) that the rasteriser calls.
struct Librsvg {
  decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
  decltype(&rsvg_handle_set_dpi) setDpi = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
  decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
  decltype(&rsvg_handle_get_geometry_for_layer) geometryForLayer = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
  decltype(&g_error_free) errorFree = nullptr;

  bool Loaded() const
  {
    return newFromData && setDpi && intrinsicSizeInPixels && intrinsicDimensions && geometryForLayer &&
           renderDocument && objectUnref && errorFree;
  }
};

template <typename Function>
void Resolve(HMODULE library, const char* name, Function& function)
{
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

// The library, opened once and kept for the life of the process; null when it cannot be opened, and
// then every SVG image fails to load as a broken one does.
const Librsvg* OpenLibrsvg()
{
  static const Librsvg* const library = []() -> const Librsvg* {
    // The module loader of the platform hands a bare name to the host's library search.
    HMODULE handle = ::LoadLibraryW(L"librsvg-2.so.2");
    if (handle == nullptr) {
      std::fprintf(stderr, "SVG images cannot be drawn: librsvg-2.so.2 cannot be opened (error %lu)\n",
                   static_cast<unsigned long>(::GetLastError()));
      return nullptr;
    }
    static Librsvg entries;
    Resolve(handle, "rsvg_handle_new_from_data", entries.newFromData);
    Resolve(handle, "rsvg_handle_set_dpi", entries.setDpi);
    Resolve(handle, "rsvg_handle_get_intrinsic_size_in_pixels", entries.intrinsicSizeInPixels);
    Resolve(handle, "rsvg_handle_get_intrinsic_dimensions", entries.intrinsicDimensions);
    Resolve(handle, "rsvg_handle_get_geometry_for_layer", entries.geometryForLayer);
    Resolve(handle, "rsvg_handle_render_document", entries.renderDocument);
    Resolve(handle, "g_object_unref", entries.objectUnref);
    Resolve(handle, "g_error_free", entries.errorFree);
    if (!entries.Loaded()) {
      std::fprintf(stderr, "SVG images cannot be drawn: librsvg-2.so.2 lacks an entry the skin needs\n");
      return nullptr;
    }
    return &entries;
  }();
  return library;
}

struct HandleGuard {
  const Librsvg& rsvg;
  RsvgHandle* handle = nullptr;
  ~HandleGuard()
  {
    if (handle != nullptr) rsvg.objectUnref(handle);
  }
};

void FreeError(const Librsvg& rsvg, GError*& error)
{
  if (error != nullptr) rsvg.errorFree(error);
  error = nullptr;
}

// The drawing's own size in pixels and the offset of what it draws, or false when it has none.
bool DrawingSize(const Librsvg& rsvg, RsvgHandle* handle, double& width, double& height, double& originX,
                 double& originY)
{
  originX = originY = 0.0;
  if (rsvg.intrinsicSizeInPixels(handle, &width, &height)) return true;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength lengthWidth, lengthHeight;
  RsvgRectangle viewBox = {0, 0, 0, 0};
  rsvg.intrinsicDimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                       &viewBox);
  if (hasViewBox) {
    width = viewBox.width;
    height = viewBox.height;
    return true;
  }
  // Neither a size nor a viewBox: the bounds of the drawing, which is then moved to the origin.
  RsvgRectangle viewport = {0, 0, 100, 100};
  RsvgRectangle ink, logical;
  GError* error = nullptr;
  if (!rsvg.geometryForLayer(handle, nullptr, &viewport, &ink, &logical, &error)) {
    FreeError(rsvg, error);
    return false;
  }
  width = logical.width;
  height = logical.height;
  originX = logical.x;
  originY = logical.y;
  return true;
}

bool RasterSizeAllowed(int width, int height)
{
  return width > 0 && height > 0 && width <= CSvgRasterizer::kMaxSide && height <= CSvgRasterizer::kMaxSide &&
         static_cast<long long>(width) * height <= CSvgRasterizer::kMaxSvgPixels;
}

}  // namespace

std::string CSvgRasterizer::RecolourFills(const BYTE* data, size_t size, DWORD fillColor)
{
  pugi::xml_document document;
  if (!document.load_buffer(data, size, pugi::parse_default | pugi::parse_doctype | pugi::parse_declaration))
    return std::string();
  char declaration[48];
  std::snprintf(declaration, sizeof(declaration), "fill:#%06X;fill-opacity:1",
                static_cast<unsigned>(fillColor & 0x00FFFFFF));
  Recolour(document, "black", declaration);
  std::ostringstream out;
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

bool CSvgRasterizer::Rasterize(const BYTE* data, size_t size, int requestWidth, int requestHeight, DWORD fillColor,
                               CDPI* dpi, std::vector<DWORD>& pixels, int& width, int& height)
{
  if (data == nullptr || size == 0) return false;
  std::string recoloured;
  if (fillColor != 0) {
    recoloured = RecolourFills(data, size, fillColor);
    if (recoloured.empty()) return false;
    data = reinterpret_cast<const BYTE*>(recoloured.data());
    size = recoloured.size();
  }

  const Librsvg* rsvg = OpenLibrsvg();
  if (rsvg == nullptr) return false;
  HandleGuard guard{*rsvg};
  GError* error = nullptr;
  guard.handle = rsvg->newFromData(data, size, &error);
  if (guard.handle == nullptr) {
    FreeError(*rsvg, error);
    return false;
  }
  rsvg->setDpi(guard.handle, 96.0);

  // Sizing: the requested width (the requested height only lets the height fit exactly), else the
  // drawing's size scaled by the DPI factor.
  double drawingWidth = 0, drawingHeight = 0, originX = 0, originY = 0;
  if (!DrawingSize(*rsvg, guard.handle, drawingWidth, drawingHeight, originX, originY)) return false;
  if (!(drawingWidth >= 1.0 && drawingHeight >= 1.0) || drawingWidth > kMaxSide || drawingHeight > kMaxSide)
    return false;
  const int ownWidth = static_cast<int>(drawingWidth);
  const int ownHeight = static_cast<int>(drawingHeight);
  double scale = 1.0;
  if (requestWidth > 0 && requestHeight > 0) {
    width = requestWidth;
    scale = static_cast<double>(requestWidth) / drawingWidth;
    const double exactHeight = ownHeight * scale;
    height = static_cast<int>(exactHeight);
    if (exactHeight > height) {
      scale = height / drawingHeight;
      width = static_cast<int>(ownWidth * scale);
    }
  } else if (dpi != nullptr) {
    width = dpi->Scale(ownWidth);
    height = dpi->Scale(ownHeight);
    scale = dpi->GetScale() / 100.0;
  } else {
    width = ownWidth;
    height = ownHeight;
  }
  if (!RasterSizeAllowed(width, height)) return false;

  pixels.assign(static_cast<size_t>(width) * height, 0u);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -originX, -originY);
  // The document's own origin stays at 0,0 of the viewport; the translation moves drawn bounds there.
  RsvgRectangle viewport = {0, 0, originX + drawingWidth, originY + drawingHeight};
  const bool drawn = rsvg->renderDocument(guard.handle, cr, &viewport, &error) != FALSE;
  FreeError(*rsvg, error);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return drawn;
}

}  // namespace SkinUI
