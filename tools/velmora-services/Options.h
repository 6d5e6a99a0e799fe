#pragma once
// The command line of velmora-services.
#include <string>
#include <utility>
#include <vector>

namespace services {

struct Options {
  int port = 0;
  std::string lookup = "string";
  std::string packageFile;
  long long packageSize = -1;
  std::string setupMode = "ok";
  long long rate = 0;
  long long dropAfter = -1;
  int dropTimes = -1;  // how many package answers drop at --drop-after; -1: every one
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
  std::string offlineUrl;
  std::string tlsCert;
  std::string tlsKey;
  // The package's hash in the lookup answer, and lies about it.
  bool announceSha256 = true;
  bool wrongSha256 = false;
  // Ranges: honoured with If-Range unless refused; the validator the package carries; answers that
  // do not fit the request, for tests of the client.
  bool ranges = true;
  std::string validator = "etag";  // etag | date | none
  std::string badRange;            // "" | wrong-start | short
  // Other hostile answers.
  size_t eventAnswerBytes = 0;
  bool redirectLoop = false;
};

extern const char* const kUsage;

// False (after a message on standard error) for an unknown or incomplete option. `help` is set for
// --help.
bool ParseOptions(int argc, char** argv, Options& options, bool& help);

}  // namespace services
