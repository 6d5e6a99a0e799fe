// velmora-services: one local HTTP server that plays the four outside parties of the installer on
// loopback: the maker's service host (download-address lookup), the maker's web host (usage events,
// licence page), the download host (the setup package) and the public IP lookup service.
//
//   velmora-services [--port N] [--lookup string|object|state1|invalid|noanswer]
//                    [--package FILE] [--package-size BYTES] [--setup-mode ok|fail|hang|flood]
//                    [--rate BYTES_PER_SECOND] [--drop-after BYTES] [--status404] [--no-length]
//                    [--event-log FILE]
//
// It prints "listening on http://127.0.0.1:PORT" once it accepts connections and runs until killed.
// The package is FILE (the sample setup program) with the setup mode appended as a trailer the
// sample setup reads from its own file, or BYTES of filler for benchmarks.
#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Options {
  int port = 0;
  std::string lookup = "string";
  std::string packageFile;
  long long packageSize = -1;
  std::string setupMode = "ok";
  long long rate = 0;
  long long dropAfter = -1;
  bool status404 = false;
  bool noLength = false;
  std::string eventLog;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc)
        return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--port" && value(text)) {
      options.port = std::atoi(text.c_str());
    } else if (arg == "--lookup" && value(options.lookup)) {
    } else if (arg == "--package" && value(options.packageFile)) {
    } else if (arg == "--package-size" && value(text)) {
      options.packageSize = std::atoll(text.c_str());
    } else if (arg == "--setup-mode" && value(options.setupMode)) {
    } else if (arg == "--rate" && value(text)) {
      options.rate = std::atoll(text.c_str());
    } else if (arg == "--drop-after" && value(text)) {
      options.dropAfter = std::atoll(text.c_str());
    } else if (arg == "--status404") {
      options.status404 = true;
    } else if (arg == "--no-length") {
      options.noLength = true;
    } else if (arg == "--event-log" && value(options.eventLog)) {
    } else {
      std::cerr << "velmora-services: unknown or incomplete option " << arg << "\n";
      return false;
    }
  }
  return true;
}

// The package body: the sample setup file followed by its mode trailer, or filler of a given size.
class Package {
public:
  bool Load(const Options& options)
  {
    if (options.packageSize >= 0) {
      m_size = static_cast<size_t>(options.packageSize);
      return true;
    }
    std::ifstream in(options.packageFile, std::ios::binary);
    if (!in)
      return false;
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    m_bytes += "\n#velmora-sample-setup-mode=" + options.setupMode + "\n";
    m_size = m_bytes.size();
    return true;
  }

  size_t Size() const { return m_size; }

  // Copies the bytes at [offset, offset + count) into out.
  void Read(size_t offset, size_t count, char* out) const
  {
    if (m_bytes.empty())
      std::fill(out, out + count, static_cast<char>(0x5A));
    else
      std::copy(m_bytes.begin() + offset, m_bytes.begin() + offset + count, out);
  }

private:
  std::string m_bytes;
  size_t m_size = 0;
};

std::string LookupAnswer(const std::string& mode, const std::string& self)
{
  Json::Value urls;
  urls["onlineUrl"] = self + "/down/down?path=velmora_online.exe";
  urls["offlineUrl"] = self + "/down/down?path=velmora_offline.exe";
  Json::StreamWriterBuilder compact;
  compact["indentation"] = "";
  Json::Value answer;
  answer["state"] = mode == "state1" ? 1 : 0;
  answer["msg"] = "ok";
  if (mode == "object" || mode == "state1")
    answer["data"] = urls;
  else
    answer["data"] = Json::writeString(compact, urls);
  if (mode == "invalid")
    return "{\"state\":0,\"data\":{\"onlineUrl\":";
  return Json::writeString(compact, answer);
}

bool IsJsonObject(const std::string& body)
{
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  return reader->parse(body.data(), body.data() + body.size(), &value, &errors) && value.isObject();
}

// How many bytes of the package go out next from offset; 0 drops the connection mid-body.
size_t NextChunkSize(const Options& options, size_t total, size_t offset)
{
  if (options.dropAfter >= 0 && offset >= static_cast<size_t>(options.dropAfter))
    return 0;
  size_t chunk = std::min<size_t>(256 * 1024, total - offset);
  if (options.rate > 0)  // throttled: a twentieth of the rate every 50 ms
    chunk = std::min<size_t>(chunk, static_cast<size_t>(std::max<long long>(options.rate / 20, 1)));
  if (options.dropAfter >= 0)
    chunk = std::min<size_t>(chunk, static_cast<size_t>(options.dropAfter) - offset);
  return chunk;
}

bool SendChunk(const Options& options, const Package& package, size_t offset, size_t chunk, httplib::DataSink& sink)
{
  if (options.rate > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string buffer(chunk, '\0');
  package.Read(offset, chunk, buffer.data());
  return sink.write(buffer.data(), buffer.size());
}

void ServePackage(const Options& options, const Package& package, httplib::Response& res)
{
  if (options.status404) {
    res.status = 404;
    res.set_content("<html><body>404 Not Found</body></html>", "text/html");
    return;
  }
  const size_t total = package.Size();
  if (!options.noLength) {
    res.set_content_provider(total, "application/octet-stream",
                             [&options, &package, total](size_t offset, size_t, httplib::DataSink& sink) {
                               size_t chunk = NextChunkSize(options, total, offset);
                               return chunk > 0 && SendChunk(options, package, offset, chunk, sink);
                             });
    return;
  }
  // Without a length the body goes out in chunks; the provider keeps its own offset.
  auto written = std::make_shared<size_t>(0);
  res.set_chunked_content_provider("application/octet-stream", [&options, &package, total, written](size_t, httplib::DataSink& sink) {
    if (*written >= total) {
      sink.done();
      return true;
    }
    size_t chunk = NextChunkSize(options, total, *written);
    if (chunk == 0)
      return false;
    bool sent = SendChunk(options, package, *written, chunk, sink);
    *written += chunk;
    return sent;
  });
}

}  // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!ParseOptions(argc, argv, options))
    return 2;
  Package package;
  if (options.packageFile.empty() && options.packageSize < 0)
    options.packageSize = 1024 * 1024;
  if (!package.Load(options)) {
    std::cerr << "velmora-services: cannot read package " << options.packageFile << "\n";
    return 2;
  }

  httplib::Server server;
  int port = options.port > 0 && server.bind_to_port("127.0.0.1", options.port) ? options.port
                                                                                 : (options.port > 0 ? -1 : server.bind_to_any_port("127.0.0.1"));
  if (port <= 0) {
    std::cerr << "velmora-services: cannot listen on port " << options.port << "\n";
    return 2;
  }
  const std::string self = "http://127.0.0.1:" + std::to_string(port);
  std::mutex logMutex;

  server.Get("/Brixel/getDownUrl", [&](const httplib::Request&, httplib::Response& res) {
    if (options.lookup == "noanswer") {
      // Headers promise a body that never comes: the client sees the connection drop.
      res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    res.set_content(LookupAnswer(options.lookup, self), "application/json");
  });
  server.Get("/ipJson.jsp", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"ip\":\"127.0.0.1\",\"pro\":\"\",\"city\":\"loopback\"}", "application/json");
  });
  server.Post("/client/userOperating", [&](const httplib::Request& req, httplib::Response& res) {
    if (!IsJsonObject(req.body)) {
      std::cerr << "velmora-services: rejected event body: " << req.body << "\n";
      res.status = 400;
      res.set_content("{\"state\":1}", "application/json");
      return;
    }
    if (!options.eventLog.empty()) {
      std::lock_guard<std::mutex> lock(logMutex);
      std::ofstream(options.eventLog, std::ios::app) << req.body << "\n";
    }
    res.set_content("{\"state\":0}", "application/json");
  });
  server.Get("/cn/license-agreement.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><head><meta charset=\"utf-8\"><title>Velmora licence agreement</title></head>"
                    "<body><h1>Velmora licence agreement</h1><p>Local copy served for testing.</p></body></html>",
                    "text/html; charset=utf-8");
  });
  server.Get("/down/down", [&](const httplib::Request&, httplib::Response& res) { ServePackage(options, package, res); });

  std::cout << "listening on " << self << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
