// Reads arbitrary bytes as the IP service's answer. The IP text taken from it is the fallback or a
// quoted address, and every usage-event body built with it is a JSON object with exactly the three
// members, as the event service requires.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/UsageReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string answer(reinterpret_cast<const char*>(data), size);
  std::string ip = Velmora::IpTextFromAnswer(answer);
  std::string body = Velmora::UsageEventBody(size > 0 ? data[0] % 6 : 0, L"VELMORA", ip);

  Json::CharReaderBuilder builder;
  builder["strictRoot"] = true;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (!reader->parse(body.data(), body.data() + body.size(), &value, &errors) || !value.isObject() ||
      value.size() != 3 || !value["ip"].isString())
    abort();
  return 0;
}
