#pragma once
// The download-address lookup: the maker's service tells where the online and offline setup
// packages can be downloaded; fixed addresses stand in whenever it does not.
#include <string>

#include "skinui/utils/UIString.h"

namespace Velmora {

struct DownloadUrls {
  SkinUI::CUIString online;   // at most 519 characters
  SkinUI::CUIString offline;
  std::string sha256;         // the online package's SHA-256 in 64 lower-case hex digits, or empty
};

// Reads a lookup answer: {"state":0,"data":...} where data is an object with the string members
// onlineUrl and offlineUrl, or a string holding that object as JSON text. False for anything else.
// The object may also carry "sha256", the online package's hash in 64 hex digits; a value of any
// other form is ignored (and said on standard error), as if it were absent.
bool ParseLookupAnswer(const std::string& answer, DownloadUrls& urls);

// Asks the service host; on any failure the default addresses of the download host.
DownloadUrls QueryDownloadUrls();

}  // namespace Velmora
