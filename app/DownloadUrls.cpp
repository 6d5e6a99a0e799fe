#include "app/DownloadUrls.h"

#include <json/json.h>

#include "app/HttpTransfer.h"
#include "app/InstallerLog.h"
#include "app/PackageCheck.h"
#include "app/RemoteServices.h"
#include "skinui/utils/TextConvert.h"

namespace Velmora {

namespace {

constexpr int kUrlUnits = 520;

SkinUI::CUIString UrlFromUtf8(const std::string& text)
{
  wchar_t url[kUrlUnits];
  return SkinUI::CUIString(Utf8ToWide(url, text.c_str(), kUrlUnits));
}

// A state that is missing reads as 0, and so does the number 0 in any of its forms (0, 0.0, -0); any
// other number, and anything that is not a number, is a failure. Only asDouble is used, which cannot
// throw for a number: asInt throws for integers past its range.
bool StateIsSuccess(const Json::Value& root)
{
  const Json::Value& state = root["state"];
  if (state.isNull())
    return true;
  return state.isNumeric() && state.asDouble() == 0.0;
}

// The lookup is read with the classic reader and writer, which jsoncpp marks as deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// Both the answer and the inner document of its data go through here. jsoncpp throws, rather than
// failing, for a nesting deeper than its stack limit; that is a parse failure like any other.
bool ParseJson(const std::string& text, Json::Value& value)
{
  try {
    Json::Reader reader;
    return reader.parse(text, value, true);
  } catch (...) {
    return false;
  }
}

bool ParseLookupAnswerUnguarded(const std::string& answer, DownloadUrls& urls)
{
  Json::Value parsed;
  const Json::Value& root = parsed;  // const reads: a missing member is null and nothing is added
  if (!ParseJson(answer, parsed) || !root.isObject() || !StateIsSuccess(root))
    return false;
  const Json::Value& data = root["data"];
  if (data.isNull())
    return false;
  std::string inner = data.isString() ? data.asString() : Json::FastWriter().write(data);
  if (inner.empty())
    return false;
  Json::Value parsedInner;
  const Json::Value& document = parsedInner;
  if (!ParseJson(inner, parsedInner) || !document.isObject())
    return false;
  const Json::Value& online = document["onlineUrl"];
  const Json::Value& offline = document["offlineUrl"];
  if (!online.isString() || !offline.isString())
    return false;
  urls.online = UrlFromUtf8(online.asString());
  urls.offline = UrlFromUtf8(offline.asString());
  urls.sha256.clear();
  const Json::Value& sha256 = document["sha256"];
  if (!sha256.isNull()) {
    if (sha256.isString() && IsSha256Hex(sha256.asString()))
      urls.sha256 = LowerHex(sha256.asString());
    else
      LogLine("the lookup answer's sha256 is not 64 hex digits; the package is not verified");
  }
  return true;
}

#pragma GCC diagnostic pop

}  // namespace

// Every value is read after its type is checked; whatever the library may still throw (an
// allocation failure) ends here as a failed lookup.
bool ParseLookupAnswer(const std::string& answer, DownloadUrls& urls)
{
  try {
    return ParseLookupAnswerUnguarded(answer, urls);
  } catch (...) {
    return false;
  }
}

DownloadUrls QueryDownloadUrls()
{
  char url[MAX_PATH];
  WideToUtf8(url, LookupUrl(), sizeof url);
  std::string answer;
  DownloadUrls urls;
  if (RequestText(url, "https", answer) == 0 && ParseLookupAnswer(answer, urls))
    return urls;
  urls.online = DefaultOnlinePackageUrl();
  urls.offline = DefaultOfflinePackageUrl();
  return urls;
}

}  // namespace Velmora
