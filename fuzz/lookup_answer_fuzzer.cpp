// Reads arbitrary bytes as the download-address lookup's answer. Whatever the answer, the reader
// returns (no exception, no crash) and what it accepts fits the installer's address fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/DownloadUrls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string answer(reinterpret_cast<const char*>(data), size);
  Velmora::DownloadUrls urls;
  if (Velmora::ParseLookupAnswer(answer, urls)) {
    if (urls.online.GetLength() > 519 || urls.offline.GetLength() > 519)
      abort();
  }
  return 0;
}
