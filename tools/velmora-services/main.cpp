// velmora-services: one local HTTP server that plays the four outside parties of the installer on
// loopback: the maker's service host (download-address lookup), the maker's web host (usage events,
// licence page), the download host (the setup package) and the public IP lookup service.
//
//   velmora-services [--port N] [--lookup string|object|state1|invalid|noanswer|deep|deep-data]
//                    [--depth N] [--lookup-state JSON] [--ip-answer TEXT]
//                    [--package FILE] [--package-size BYTES] [--setup-mode MODE]
//                    [--rate BYTES_PER_SECOND] [--drop-after BYTES] [--status404] [--fail-downloads N] [--no-length]
//                    [--event-log FILE] [--request-log FILE] [--silent]
//                    [--stall PATH:SECONDS] [--lookup-pad BYTES] [--package-url URL] [--tls CERT KEY]
//
// It prints "listening on http://127.0.0.1:PORT" once it accepts connections and runs until killed.
// The package is FILE (the sample setup program) with the setup mode appended as a trailer the
// sample setup reads from its own file, or BYTES of filler for benchmarks.
//
// Hostile answers for tests: "--lookup deep" nests an array N levels deep (--depth) beside the
// answer's members, "--lookup deep-data" does the same inside the data string; "--lookup-state"
// writes the given JSON text as the answer's state; "--ip-answer" is the IP service's whole body;
// "--silent" accepts connections and never answers anything.
//
// Network faults for tests: "--stall PATH:SECONDS" holds every request for PATH that long before the
// status line goes out (repeatable); "--lookup-pad BYTES" adds a string member of that many bytes
// to the lookup answer, before its data; "--package-url URL" makes the lookup answer name URL (a
// scheme, host and port, or any address prefix) instead of this server for both packages; "--tls
// CERT KEY" serves everything over TLS with that certificate and key (PEM files), and the addresses
// it names itself start with https.
//
// Every request is checked against what the installer must send (method, path and query, content
// type, body); one that does not match is answered 400 and reported on standard error. With
// --request-log each request is logged as "METHOD TARGET -> STATUS".
#include <arpa/inet.h>
#include <httplib.h>
#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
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
#include <utility>
#include <vector>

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
  int failDownloads = 0;  // the first N package requests answer 404, later ones the package
  bool noLength = false;
  std::string eventLog;
  std::string requestLog;
  int depth = 2000;
  std::string lookupState;  // JSON text; empty: 0, or 1 for --lookup state1
  std::string ipAnswer = "{\"ip\":\"127.0.0.1\",\"pro\":\"\",\"city\":\"loopback\"}";
  bool silent = false;
  std::vector<std::pair<std::string, int>> stalls;  // path, seconds
  size_t lookupPad = 0;
  std::string packageUrl;
  std::string tlsCert;
  std::string tlsKey;
};

// "PATH:SECONDS" of --stall.
bool ParseStall(const std::string& text, Options& options)
{
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0)
    return false;
  options.stalls.emplace_back(text.substr(0, colon), std::atoi(text.c_str() + colon + 1));
  return true;
}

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
    } else if (arg == "--fail-downloads" && value(text)) {
      options.failDownloads = std::atoi(text.c_str());
    } else if (arg == "--no-length") {
      options.noLength = true;
    } else if (arg == "--event-log" && value(options.eventLog)) {
    } else if (arg == "--request-log" && value(options.requestLog)) {
    } else if (arg == "--depth" && value(text)) {
      options.depth = std::atoi(text.c_str());
    } else if (arg == "--lookup-state" && value(options.lookupState)) {
    } else if (arg == "--ip-answer" && value(options.ipAnswer)) {
    } else if (arg == "--silent") {
      options.silent = true;
    } else if (arg == "--stall" && value(text) && ParseStall(text, options)) {
    } else if (arg == "--lookup-pad" && value(text)) {
      options.lookupPad = static_cast<size_t>(std::atoll(text.c_str()));
    } else if (arg == "--package-url" && value(options.packageUrl)) {
    } else if (arg == "--tls" && value(options.tlsCert) && value(options.tlsKey)) {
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

std::string Nested(int depth)
{
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The lookup answer of a mode. Members are written by hand where a mode needs text that a JSON
// writer would not produce (a raw state, a deep nesting).
std::string LookupAnswer(const Options& options, const std::string& self)
{
  const std::string& mode = options.lookup;
  const std::string packages = options.packageUrl.empty() ? self : options.packageUrl;
  Json::Value urls;
  urls["onlineUrl"] = packages + "/down/down?path=velmora_online.exe";
  urls["offlineUrl"] = packages + "/down/down?path=velmora_offline.exe";
  Json::StreamWriterBuilder compact;
  compact["indentation"] = "";
  const std::string object = Json::writeString(compact, urls);
  const std::string asString = Json::writeString(compact, Json::Value(object));
  if (mode == "invalid")
    return "{\"state\":0,\"data\":{\"onlineUrl\":";
  std::string state = !options.lookupState.empty() ? options.lookupState : (mode == "state1" ? "1" : "0");
  std::string head = "{\"state\":" + state + ",\"msg\":\"ok\",";
  if (options.lookupPad > 0)
    head += "\"pad\":\"" + std::string(options.lookupPad, 'x') + "\",";
  if (mode == "object" || mode == "state1")
    return head + "\"data\":" + object + "}";
  if (mode == "deep")
    return head + "\"deep\":" + Nested(options.depth) + ",\"data\":" + object + "}";
  if (mode == "deep-data") {
    std::string inner = "{\"deep\":" + Nested(options.depth) + "," + object.substr(1);
    return head + "\"data\":" + Json::writeString(compact, Json::Value(inner)) + "}";
  }
  return head + "\"data\":" + asString + "}";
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
  static std::atomic<int> downloads{0};
  if (options.status404 || downloads++ < options.failDownloads) {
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

// What the installer must send to each path: the method, the whole target (path and query), and
// for the event post a JSON object as application/json. The GET requests carry no body; libcurl
// labels the empty body of the lookups as a form, which is accepted.
struct ExpectedRequest {
  const char* path;
  const char* method;
  std::vector<std::string> targets;
  bool jsonBody;
};

const ExpectedRequest kExpectedRequests[] = {
    {"/Brixel/getDownUrl", "GET", {"/Brixel/getDownUrl?softType=VELMORA"}, false},
    {"/ipJson.jsp", "GET", {"/ipJson.jsp?json=true"}, false},
    {"/client/userOperating", "POST", {"/client/userOperating"}, true},
    {"/cn/license-agreement.html", "GET", {"/cn/license-agreement.html"}, false},
    {"/down/down", "GET", {"/down/down?path=velmora_online.exe", "/down/down?path=velmora_offline.exe"}, false},
};

// Why a request is not what the installer must send, or "" when it is. Bodies have not been read
// yet at this point: a GET must announce none, and the event handler checks the event's JSON.
std::string RequestFault(const httplib::Request& req)
{
  for (const ExpectedRequest& expected : kExpectedRequests) {
    if (req.path != expected.path)
      continue;
    if (req.method != expected.method)
      return "method " + req.method + " instead of " + expected.method;
    if (std::find(expected.targets.begin(), expected.targets.end(), req.target) == expected.targets.end())
      return "unexpected target " + req.target;
    const std::string type = req.get_header_value("Content-Type");
    if (expected.jsonBody) {
      if (type != "application/json")
        return "content type '" + type + "' instead of application/json";
    } else {
      if (!type.empty() && type != "application/x-www-form-urlencoded")
        return "content type '" + type + "' on a GET";
      const std::string length = req.get_header_value("Content-Length");
      if ((!length.empty() && length != "0") || req.has_header("Transfer-Encoding"))
        return "a body on a GET";
    }
    return "";
  }
  return "unknown path " + req.path;
}

// --silent: accepts connections and holds them open without reading or answering, until killed.
int RunSilent(int port)
{
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::cerr << "velmora-services: cannot listen on port " << port << "\n";
    return 2;
  }
  std::cout << "listening on http://127.0.0.1:" << ntohs(address.sin_port) << std::endl;
  std::vector<int> held;
  for (;;) {
    int connection = accept(listener, nullptr, nullptr);
    if (connection >= 0)
      held.push_back(connection);
  }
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

  if (options.silent)
    return RunSilent(options.port);

  std::unique_ptr<httplib::Server> tlsOrPlain;
  if (!options.tlsCert.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
    if (!tls->is_valid()) {
      std::cerr << "velmora-services: cannot use certificate " << options.tlsCert << " and key " << options.tlsKey << "\n";
      return 2;
    }
    tlsOrPlain = std::move(tls);
  } else {
    tlsOrPlain = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *tlsOrPlain;
  int port = options.port > 0 && server.bind_to_port("127.0.0.1", options.port) ? options.port
                                                                                 : (options.port > 0 ? -1 : server.bind_to_any_port("127.0.0.1"));
  if (port <= 0) {
    std::cerr << "velmora-services: cannot listen on port " << options.port << "\n";
    return 2;
  }
  const std::string self = (options.tlsCert.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port);
  std::mutex logMutex;

  server.set_pre_routing_handler([&options](const httplib::Request& req, httplib::Response& res) {
    // A stalled path answers nothing, not even the status line, until its time is up.
    for (const auto& [path, seconds] : options.stalls)
      if (req.path == path)
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::string fault = RequestFault(req);
    if (fault.empty())
      return httplib::Server::HandlerResponse::Unhandled;
    std::cerr << "velmora-services: rejected " << req.method << " " << req.target << ": " << fault << "\n";
    res.status = 400;
    res.set_content("{\"state\":1}", "application/json");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
    if (options.requestLog.empty())
      return;
    std::lock_guard<std::mutex> lock(logMutex);
    std::ofstream(options.requestLog, std::ios::app) << req.method << " " << req.target << " -> " << res.status << "\n";
  });

  server.Get("/Brixel/getDownUrl", [&](const httplib::Request&, httplib::Response& res) {
    if (options.lookup == "noanswer") {
      // Headers promise a body that never comes: the client sees the connection drop.
      res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    res.set_content(LookupAnswer(options, self), "application/json");
  });
  server.Get("/ipJson.jsp", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(options.ipAnswer, "application/json");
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
