/*
 * Holds the setup package served for /down/down and answers requests for it, with optional
 * throttling, dropped connections, 404s, redirect loops and ranges that do not fit the request.
 * Package::Load fills the bytes, or only a size for filler, and then hashes them, so Sha256, ETag
 * and LastModified need Load to have run first. ServePackage picks the status, validator and byte
 * span; SendBody then gives httplib a content provider that pulls chunks through NextChunkSize and
 * SendChunk. SendChunk adds to a thread-local counter that ServePackage resets and SentBodyBytes
 * reports.
 */
#include "Package.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace services {

namespace {

thread_local size_t t_sentBodyBytes = 0;

// Reads through Package::Read in 1 MiB blocks, so filler, which stores no bytes, hashes the same
// way as a file without allocating its whole size. An empty package skips the loop and yields the
// digest of empty input.
std::string HexSha256(const Package& package)
{
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
  std::string buffer(1024 * 1024, '\0');
  for (size_t offset = 0; offset < package.Size(); offset += buffer.size()) {
    size_t count = std::min(buffer.size(), package.Size() - offset);
    package.Read(offset, count, buffer.data());
    EVP_DigestUpdate(context.get(), buffer.data(), count);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest, &length);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    // Three bytes: two lowercase hex digits and the terminator.
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// "bytes=FIRST-" or "bytes=FIRST-LAST": one range; false for anything else (several ranges, a
// suffix range), which is answered with the whole package.
bool ParseRange(const std::string& header, size_t& first, size_t& last, size_t total)
{
  unsigned long long a = 0, b = 0;
  int consumed = 0;
  // %n records how far the scan got, so the text after "bytes=FIRST-" can be examined. A suffix
  // range such as "bytes=-500" fails the %llu and is refused.
  if (std::sscanf(header.c_str(), "bytes=%llu-%n", &a, &consumed) != 1 || consumed <= 0)
    return false;
  const std::string rest = header.substr(static_cast<size_t>(consumed));
  if (rest.empty()) {
    // Open-ended range; total is at least 1 here because ServePackage tests total > 0 before
    // calling.
    b = total - 1;
  } else if (std::sscanf(rest.c_str(), "%llu%n", &b, &consumed) != 1 || static_cast<size_t>(consumed) != rest.size()) {
    return false;
  }
  first = static_cast<size_t>(a);
  last = std::min(static_cast<size_t>(b), total - 1);
  // The test uses the unclamped b. With total 1000, "bytes=2000-3000" yields first 2000, last 999
  // and true, and ServePackage answers 416; "bytes=500-100" yields false.
  return a <= b;
}

// The largest size_t, which no offset reaches, so nothing drops.
constexpr size_t kNoDrop = static_cast<size_t>(-1);

// How many bytes of the package go out next from offset; 0 drops the connection mid-body, which
// happens at `dropAt`.
size_t NextChunkSize(const Options& options, size_t dropAt, size_t end, size_t offset)
{
  if (offset >= dropAt)
    return 0;
  size_t chunk = std::min<size_t>(256 * 1024, end - offset);
  if (options.rate > 0)  // throttled: a twentieth of the rate every 50 ms
    chunk = std::min<size_t>(chunk, static_cast<size_t>(std::max<long long>(options.rate / 20, 1)));
  // Stops exactly at dropAt so the next call returns 0. With dropAt 300000 from 0: 262144, then
  // 37856, then 0.
  return std::min(chunk, dropAt - offset);
}

bool SendChunk(const Options& options, const Package& package, size_t offset, size_t chunk, httplib::DataSink& sink)
{
  if (options.rate > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string buffer(chunk, '\0');
  package.Read(offset, chunk, buffer.data());
  // A false return aborts the provider and ends the answer.
  if (!sink.write(buffer.data(), buffer.size()))
    return false;
  t_sentBodyBytes += chunk;
  return true;
}

// The bytes [first, end) of the package with a length, or the whole package in chunks without one.
void SendBody(const Options& options, const Package& package, size_t first, size_t end, size_t dropAt,
              httplib::Response& res)
{
  if (!options.noLength) {
    // options and package are captured by reference, so they must outlive the answer; in main both
    // live until the program exits.
    res.set_content_provider(end - first, "application/octet-stream",
                             [&options, &package, first, end, dropAt](size_t offset, size_t, httplib::DataSink& sink) {
                               const size_t at = first + offset;
                               size_t chunk = NextChunkSize(options, dropAt, end, at);
                               // false after the headers promised end - first bytes leaves the
                               // client with a short body.
                               return chunk > 0 && SendChunk(options, package, at, chunk, sink);
                             });
    return;
  }
  // Without a length the body goes out in chunks; the provider keeps its own offset.
  auto written = std::make_shared<size_t>(first);
  res.set_chunked_content_provider("application/octet-stream", [&options, &package, end, dropAt, written](size_t, httplib::DataSink& sink) {
    if (*written >= end) {
      sink.done();
      return true;
    }
    size_t chunk = NextChunkSize(options, dropAt, end, *written);
    // Returning without sink.done() ends the chunked body with no final chunk.
    if (chunk == 0)
      return false;
    bool sent = SendChunk(options, package, *written, chunk, sink);
    *written += chunk;
    return sent;
  });
}

}  // namespace

bool Package::Load(const Options& options)
{
  // Filler leaves m_bytes empty and does not open packageFile.
  if (options.packageSize >= 0) {
    m_size = static_cast<size_t>(options.packageSize);
  } else {
    std::ifstream in(options.packageFile, std::ios::binary);
    if (!in)
      return false;
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The trailer is part of size and hash, so a different setup mode gives a different SHA-256,
    // ETag and date.
    m_bytes += "\n#velmora-sample-setup-mode=" + options.setupMode + "\n";
    m_size = m_bytes.size();
  }
  m_sha256 = HexSha256(*this);
  return true;
}

void Package::Read(size_t offset, size_t count, char* out) const
{
  // Load always appends the trailer to a file, so m_bytes is empty only for filler.
  if (m_bytes.empty())
    std::fill(out, out + count, static_cast<char>(0x5A));
  else
    std::copy(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + count), out);
}

// A date in 2020-2029 chosen by the package's hash.
std::string Package::LastModified() const
{
  const std::time_t start = 1577836800;  // 2020-01-01
  // The same hash always gives the same date, so a date validator holds across restarts. stoull
  // throws if m_sha256 is empty, that is, before Load.
  const std::time_t when = start + static_cast<std::time_t>(std::stoull(m_sha256.substr(0, 8), nullptr, 16) % (3650u * 86400u));
  std::tm utc = {};
  gmtime_r(&when, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

size_t SentBodyBytes()
{
  return t_sentBodyBytes;
}

void ServePackage(const Options& options, const Package& package, const httplib::Request& req, httplib::Response& res)
{
  // Statics shared by all threads for the process's life, hence atomic.
  static std::atomic<int> requests{0};
  static std::atomic<int> answers{0};
  t_sentBodyBytes = 0;
  // The server library would apply the request's ranges to whatever this answer says; this server
  // decides about ranges itself.
  const_cast<httplib::Request&>(req).ranges.clear();

  // Checked first, so redirects use up neither --fail-downloads nor --drop-times.
  if (options.redirectLoop) {
    res.set_redirect(req.target, 302);
    return;
  }
  // With --status404 the counter is not advanced. failDownloads 2: requests 0 and 1 get 404,
  // request 2 gets the package.
  if (options.status404 || requests++ < options.failDownloads) {
    res.status = 404;
    res.set_content("<html><body>404 Not Found</body></html>", "text/html");
    return;
  }

  const size_t total = package.Size();
  // answers counts only requests that get this far and only when dropping is configured; dropTimes
  // 1 drops the first answer and sends later ones whole.
  const bool drops = options.dropAfter >= 0 && (options.dropTimes < 0 || answers++ < options.dropTimes);
  size_t dropAt = drops ? static_cast<size_t>(options.dropAfter) : kNoDrop;
  std::string validator;
  // For "none" validator stays empty, so a request carrying any If-Range gets the whole package.
  if (options.validator == "etag")
    res.set_header("ETag", validator = package.ETag());
  else if (options.validator == "date")
    res.set_header("Last-Modified", validator = package.LastModified());
  if (options.ranges)
    res.set_header("Accept-Ranges", "bytes");

  // A range is answered when it is for this package: If-Range names its validator, or is absent.
  size_t first = 0;
  size_t last = 0;
  const std::string ifRange = req.get_header_value("If-Range");
  // The test total > 0 keeps ParseRange's total - 1 from wrapping.
  const bool ranged = options.ranges && total > 0 && req.has_header("Range") &&
                      ParseRange(req.get_header_value("Range"), first, last, total) &&
                      (ifRange.empty() || (!validator.empty() && ifRange == validator));
  if (!ranged) {
    SendBody(options, package, 0, total, dropAt, res);
    return;
  }
  // first can exceed total because ParseRange clamps only last.
  if (first >= total) {
    res.status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(total));
    return;
  }
  res.status = 206;
  size_t end = last + 1;
  size_t claimed = first;
  // Header and body are shifted back by 100 together, so they agree with each other but not with
  // the request: a request for 1000- gets 900-.
  if (options.badRange == "wrong-start")
    first = claimed = first > 100 ? first - 100 : 0;
  res.set_header("Content-Range", "bytes " + std::to_string(claimed) + "-" + std::to_string(last) + "/" + std::to_string(total));
  if (options.badRange == "short")  // the header promises the rest; the body ends halfway
    dropAt = first + (end - first) / 2;
  SendBody(options, package, first, end, dropAt, res);
}

}  // namespace services
