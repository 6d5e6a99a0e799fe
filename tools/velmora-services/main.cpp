// velmora-services: one local HTTP server that plays the four outside parties of the installer on
// loopback: the maker's service host (download-address lookup), the maker's web host (usage events,
// licence page), the download host (the setup package) and the public IP lookup service.
// `velmora-services --help` lists its options (Options.cpp).
//
// It prints "listening on http://127.0.0.1:PORT" once it accepts connections and runs until killed.
//
// Every request is checked against what the installer must send (method, path and query, content
// type, body); one that does not match is answered 400 and reported on standard error. With
// --request-log each request is logged as "METHOD TARGET -> STATUS"; a package request adds the
// range it asked for and the body bytes its answer sent.
#include <arpa/inet.h>
#include <httplib.h>
#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Options.h"
#include "Package.h"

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

using services::Options;
using services::Package;

std::string Nested(int depth)
{
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The lookup answer of a mode. Members are written by hand where a mode needs text that a JSON
// writer would not produce (a raw state, a deep nesting).
std::string LookupAnswer(const Options& options, const Package& package, const std::string& self)
{
  const std::string& mode = options.lookup;
  const std::string packages = options.packageUrl.empty() ? self : options.packageUrl;
  Json::Value urls;
  urls["onlineUrl"] = packages + "/down/down?path=velmora_online.exe";
  urls["offlineUrl"] = options.offlineUrl.empty() ? packages + "/down/down?path=velmora_offline.exe" : options.offlineUrl;
  if (options.announceSha256) {
    std::string sha256 = package.Sha256();
    if (options.wrongSha256)  // another digit at the end: still 64 hex digits, but not the package's
      sha256.back() = sha256.back() == '0' ? '1' : '0';
    urls["sha256"] = sha256;
  }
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
  bool help = false;
  if (!services::ParseOptions(argc, argv, options, help))
    return 2;
  if (help) {
    std::cout << services::kUsage;
    return 0;
  }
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
    std::ofstream log(options.requestLog, std::ios::app);
    log << req.method << " " << req.target;
    if (req.path == "/down/down" && req.has_header("Range"))
      log << " (Range: " << req.get_header_value("Range") << ")";
    log << " -> " << res.status;
    if (req.path == "/down/down" && res.status < 300)
      log << ", " << services::SentBodyBytes() << " bytes";
    log << "\n";
  });

  server.Get("/Brixel/getDownUrl", [&](const httplib::Request&, httplib::Response& res) {
    if (options.lookup == "noanswer") {
      // Headers promise a body that never comes: the client sees the connection drop.
      res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    res.set_content(LookupAnswer(options, package, self), "application/json");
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
    if (options.eventAnswerBytes > 0) {
      // A long answer full of terminal escapes: nothing of it may reach the installer's terminal.
      std::string answer;
      while (answer.size() < options.eventAnswerBytes)
        answer += "\x1b]0;pwned\x07\x1b[2J\x1b[31mEVENT ANSWER\x1b[0m\n";
      answer.resize(options.eventAnswerBytes);
      res.set_content(answer, "text/plain");
      return;
    }
    res.set_content("{\"state\":0}", "application/json");
  });
  server.Get("/cn/license-agreement.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><head><meta charset=\"utf-8\"><title>Velmora licence agreement</title></head>"
                    "<body><h1>Velmora licence agreement</h1><p>Local copy served for testing.</p></body></html>",
                    "text/html; charset=utf-8");
  });
  server.Get("/down/down", [&](const httplib::Request& req, httplib::Response& res) {
    services::ServePackage(options, package, req, res);
  });

  std::cout << "listening on " << self << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
