#pragma once
// The setup package the services hand out, and its download: length, throttling, faults, ranges.
#include <httplib.h>

#include <cstddef>
#include <string>

#include "Options.h"

namespace services {

class Package {
public:
  // The sample setup file followed by its mode trailer, or filler of a given size.
  bool Load(const Options& options);

  size_t Size() const { return m_size; }
  // Copies the bytes at [offset, offset + count) into out.
  void Read(size_t offset, size_t count, char* out) const;

  // Derived from the bytes, so the same package is named the same across restarts.
  const std::string& Sha256() const { return m_sha256; }
  std::string ETag() const { return "\"" + m_sha256.substr(0, 32) + "\""; }
  std::string LastModified() const;

private:
  std::string m_bytes;
  size_t m_size = 0;
  std::string m_sha256;
};

// Answers a package request.
void ServePackage(const Options& options, const Package& package, const httplib::Request& req, httplib::Response& res);

// The body bytes the current thread's last package answer sent (for the request log; a connection
// is served by one thread from routing to logging).
size_t SentBodyBytes();

}  // namespace services
