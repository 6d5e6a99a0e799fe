// Writing the rendered picture as a PNG file, whole or not at all.
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "SkinRenderer.h"

namespace SkinRender {

namespace {

// State for cairo's write callback: the file descriptor and the errno of the first failed write.
struct StreamTarget {
  int fd = -1;
  int error = 0;  // errno of a failed write
};

// Writes until every byte is out, resuming after partial writes and retrying on EINTR; a write of
// zero bytes is reported as ENOSPC.
cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length)
{
  auto* target = static_cast<StreamTarget*>(closure);
  while (length > 0) {
    const ssize_t written = ::write(target->fd, data, length);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      target->error = written < 0 ? errno : ENOSPC;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool WritePicture(const RenderResult& result, const std::string& path, std::string& error)
{
  // Each pixel is one uint32_t, so a 650x416 picture needs exactly 270400 of them.
  if (result.width <= 0 || result.height <= 0 ||
      result.pixels.size() != static_cast<size_t>(result.width) * result.height) {
    error = "there is no picture to write";
    return false;
  }
  // The temporary file lies beside the target so that the rename never crosses file systems.
  const std::filesystem::path target(path);
  std::string pattern = (target.has_parent_path() ? target.parent_path() / ".skin-render-XXXXXX"
                                                   : std::filesystem::path(".skin-render-XXXXXX"))
                            .string();
  StreamTarget stream;
  // mkstemp replaces the XXXXXX in place, which is why the buffer must be writable.
  stream.fd = ::mkstemp(pattern.data());
  if (stream.fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }

  // Wraps the pixels as premultiplied ARGB32 with packed rows (stride width * 4); PNG encoding
  // only reads them.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(result.pixels.data())), CAIRO_FORMAT_ARGB32,
      result.width, result.height, result.width * 4);
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, &WriteChunk, &stream);
  cairo_surface_destroy(surface);
  bool ok = status == CAIRO_STATUS_SUCCESS && stream.error == 0;
  // The data is flushed to disk before the rename makes the target name point at it.
  if (ok && ::fsync(stream.fd) != 0)
    stream.error = errno;
  // A close error is kept only if nothing failed earlier.
  if (::close(stream.fd) != 0 && stream.error == 0)
    stream.error = errno;
  ok = ok && stream.error == 0;
  // rename replaces any existing target in one step; the temporary file is removed if it fails.
  if (ok && ::rename(pattern.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(pattern.c_str());
    return false;
  }
  if (!ok) {
    // Uses the errno text when a system call failed, and cairo's status text otherwise.
    error = "cannot write " + path + ": " +
            (stream.error != 0 ? std::strerror(stream.error) : cairo_status_to_string(status));
    ::unlink(pattern.c_str());
    return false;
  }
  // mkstemp makes the file readable by its owner only; a picture is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(path.c_str(), 0666 & ~mask);
  return true;
}

}  // namespace SkinRender
