#include "app/DownloadUrls.h"

#include <json/json.h>

#include "app/HttpTransfer.h"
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

// A state that is missing reads as 0; one that is not an integer is a failure.
bool StateIsSuccess(const Json::Value& root)
{
  const Json::Value& state = root["state"];
  if (state.isNull())
    return true;
  if (!state.isInt() && !state.isUInt() && !(state.isDouble() && state.asDouble() == static_cast<int>(state.asDouble())))
    return false;
  return state.asInt() == 0;
}

}  // namespace

// The lookup is read with the classic reader and writer, which jsoncpp marks as deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
bool ParseLookupAnswer(const std::string& answer, DownloadUrls& urls)
{
  Json::Reader reader;
  Json::Value root;
  if (!reader.parse(answer, root, true) || !root.isObject() || !StateIsSuccess(root))
    return false;
  const Json::Value& data = root["data"];
  if (data.isNull())
    return false;
  std::string inner = data.isString() ? data.asString() : Json::FastWriter().write(data);
  if (inner.empty())
    return false;
  Json::Value document;
  if (!reader.parse(inner, document, true) || !document.isObject())
    return false;
  const Json::Value& online = document["onlineUrl"];
  const Json::Value& offline = document["offlineUrl"];
  if (!online.isString() || !offline.isString())
    return false;
  urls.online = UrlFromUtf8(online.asString());
  urls.offline = UrlFromUtf8(offline.asString());
  return true;
}
#pragma GCC diagnostic pop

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
