/*
 * Turns the command line into an Options value and holds the usage text printed for --help.
 * ParseOptions walks argv once; each recognised flag either sets a field directly or takes the
 * next argument as its value through a local lambda. Fields not named keep the defaults Options
 * declares, and a repeated flag overwrites the earlier value, except --stall, which appends. The
 * first unknown flag, or a flag whose value is missing or rejected, ends parsing with a message on
 * standard error.
 */
#include "Options.h"

#include <cstdlib>
#include <iostream>

namespace services {

// main prints this verbatim for --help; the flags it names are matched literally by ParseOptions,
// so renaming one means changing both.
const char* const kUsage =
    "Usage: velmora-services [OPTION]...\n"
    "Plays the installer's four outside parties on loopback: the address lookup, the IP lookup, the\n"
    "usage events and licence page, and the package download. Prints \"listening on URL\" once it\n"
    "accepts connections and runs until killed.\n"
    "\n"
    "The package\n"
    "  --package FILE            serve FILE (the sample setup) with the setup mode as its trailer\n"
    "  --setup-mode MODE         ok | fail | hang | chatty | chatty:BYTES | flood\n"
    "  --package-size BYTES      serve BYTES of filler instead (benchmarks)\n"
    "  --announce-sha256         name the package's SHA-256 in the lookup answer (the default)\n"
    "  --no-announce-sha256      do not name it\n"
    "  --wrong-sha256            name a SHA-256 that is not the package's\n"
    "  --no-ranges               ignore Range requests: always the whole package with 200\n"
    "  --validator etag|date|none  what names the package for If-Range: a strong ETag (the\n"
    "                            default), a Last-Modified date, or nothing; both are derived from\n"
    "                            the package's bytes, so they hold across restarts\n"
    "  --bad-range wrong-start|short  answer a range with a Content-Range that starts elsewhere,\n"
    "                            or with a body that ends early\n"
    "Faults of the download\n"
    "  --rate BYTES_PER_SECOND   throttle the package\n"
    "  --drop-after BYTES        drop the connection after BYTES of the package\n"
    "  --drop-times N            only the first N package answers drop (default: every one)\n"
    "  --status404               answer every package request with 404\n"
    "  --fail-downloads N        answer the first N package requests with 404\n"
    "  --no-length               send the package without a length\n"
    "  --redirect-loop           answer every package request with a redirect to itself\n"
    "The lookup and the other parties\n"
    "  --lookup MODE             string | object | state1 | invalid | noanswer | deep | deep-data\n"
    "  --depth N                 nesting of the deep modes (2000)\n"
    "  --lookup-state JSON       the answer's state, as raw JSON text\n"
    "  --lookup-pad BYTES        pad the lookup answer\n"
    "  --package-url URL         the lookup names URL (scheme, host and port) for the packages\n"
    "  --offline-url ADDRESS     the lookup names ADDRESS as the offline package, whatever it is\n"
    "  --ip-answer TEXT          the IP service's whole answer\n"
    "  --event-answer-bytes N    answer each usage event with N bytes of text and terminal escapes\n"
    "  --stall PATH:SECONDS      hold every request for PATH that long (repeatable)\n"
    "  --silent                  accept connections and never answer\n"
    "The server\n"
    "  --port N                  listen on port N (default: a free one)\n"
    "  --tls CERT KEY            serve everything over TLS\n"
    "  --event-log FILE          append each usage event's body to FILE\n"
    "  --request-log FILE        append each request as \"METHOD TARGET -> STATUS\"; package answers\n"
    "                            add the Range asked for and the body bytes sent\n"
    "  --help                    show this text\n";

namespace {

// "PATH:SECONDS" of --stall.
bool ParseStall(const std::string& text, Options& options)
{
  // rfind splits at the last colon, so a path may itself contain colons: "/a:b:5" gives path
  // "/a:b" and 5 seconds.
  size_t colon = text.rfind(':');
  // A missing colon or an empty path is rejected; an empty seconds part is not, so "/x:" is
  // accepted.
  if (colon == std::string::npos || colon == 0)
    return false;
  // atoi yields 0 for text that is not a number, so "/x:" and "/x:abc" both record a stall of 0
  // seconds.
  options.stalls.emplace_back(text.substr(0, colon), std::atoi(text.c_str() + colon + 1));
  return true;
}

// Exact, case-sensitive comparison with each listed spelling.
bool OneOf(const std::string& value, std::initializer_list<const char*> allowed)
{
  for (const char* candidate : allowed)
    if (value == candidate)
      return true;
  return false;
}

}  // namespace

// Options must arrive with its defaults, since only named fields are written. --help does not stop
// the loop, and a later bad option still makes the call return false, so the caller never sees
// help in that case.
bool ParseOptions(int argc, char** argv, Options& options, bool& help)
{
  // Cleared first so a value the caller left in help cannot survive into the result.
  help = false;
  // Starts at 1 to skip the program name.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Consumes the next argument by advancing i, so the outer loop skips it. It takes whatever
    // comes next, even another flag: "--port --help" reads "--help" as the port. At the end of
    // argv it returns false, which falls through to the error branch.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc)
        return false;
      out = argv[++i];
      return true;
    };
    // Scratch for numeric values, converted right after value() fills it.
    std::string text;
    if (arg == "--help") {
      help = true;
    } else if (arg == "--port" && value(text)) {
      // A non-numeric port becomes 0, which main treats as asking for any free port.
      options.port = std::atoi(text.c_str());
    } else if (arg == "--lookup" && value(options.lookup)) {
    } else if (arg == "--package" && value(options.packageFile)) {
    } else if (arg == "--package-size" && value(text)) {
      // Any value of 0 or more makes Package::Load serve filler and ignore --package.
      options.packageSize = std::atoll(text.c_str());
    } else if (arg == "--setup-mode" && value(options.setupMode)) {
    } else if (arg == "--rate" && value(text)) {
      // 0 or less leaves the package unthrottled, since Package only throttles when rate is
      // positive.
      options.rate = std::atoll(text.c_str());
    } else if (arg == "--drop-after" && value(text)) {
      // A negative value means no drop; Package only drops when dropAfter is 0 or more.
      options.dropAfter = std::atoll(text.c_str());
    } else if (arg == "--drop-times" && value(text)) {
      // Package treats every negative value like the default -1: all answers drop.
      options.dropTimes = std::atoi(text.c_str());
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
    } else if (arg == "--offline-url" && value(options.offlineUrl)) {
    } else if (arg == "--tls" && value(options.tlsCert) && value(options.tlsKey)) {
    } else if (arg == "--announce-sha256") {
      // announceSha256 already defaults to true, so this only undoes an earlier
      // --no-announce-sha256; the last of the two wins.
      options.announceSha256 = true;
    } else if (arg == "--no-announce-sha256") {
      options.announceSha256 = false;
    } else if (arg == "--wrong-sha256") {
      options.wrongSha256 = true;
    } else if (arg == "--no-ranges") {
      options.ranges = false;
    } else if (arg == "--validator" && value(options.validator) && OneOf(options.validator, {"etag", "date", "none"})) {
    } else if (arg == "--bad-range" && value(options.badRange) && OneOf(options.badRange, {"wrong-start", "short"})) {
    } else if (arg == "--event-answer-bytes" && value(text)) {
      options.eventAnswerBytes = static_cast<size_t>(std::atoll(text.c_str()));
    } else if (arg == "--redirect-loop") {
      options.redirectLoop = true;
    } else {
      // Also reached when a value was taken but rejected: --validator or --bad-range outside its
      // list, --stall without a usable colon, or --tls with only one file. By then the rejected
      // text may already be stored in options.
      std::cerr << "velmora-services: unknown or incomplete option " << arg << "\n"
                << "Try 'velmora-services --help'.\n";
      // Parsing stops here, so later arguments are never looked at.
      return false;
    }
  }
  // True also after --help; the caller checks help before using options.
  return true;
}

}  // namespace services
