// The installer's pure rules: the address lookup answer, usage-event bodies, the IP text, progress
// percentages, the installation-folder rule and the text conversions.
#include <gtest/gtest.h>

#include <string>

#include "app/DownloadUrls.h"
#include "app/HttpTransfer.h"
#include "app/InstallerSettings.h"
#include "app/UsageReporter.h"

using namespace Velmora;

// Each answer is parsed into a fresh DownloadUrls, and the expected result shows the rule: data
// may be an object or a JSON string holding the same object, a missing state passes as 0, and any
// other state, a non-numeric state or unusable data fails.
TEST(LookupAnswer, DataAsStringOrObjectGivesTheUrls)
{
  // The first case carries this same text with every quote escaped, so its data is a string whose
  // second parse gives this object.
  const std::string inner = "{\"onlineUrl\":\"https://d.example/on.exe\",\"offlineUrl\":\"https://d.example/off.exe\"}";
  struct Case {
    const char* what;
    std::string answer;
    bool ok;
  } cases[] = {
      {"data as a string", "{\"state\":0,\"data\":\"" + std::string("{\\\"onlineUrl\\\":\\\"https://d.example/on.exe\\\",\\\"offlineUrl\\\":\\\"https://d.example/off.exe\\\"}") + "\"}", true},
      {"data as an object", "{\"state\":0,\"data\":" + inner + "}", true},
      {"missing state reads as 0", "{\"data\":" + inner + "}", true},
      {"state 1", "{\"state\":1,\"data\":" + inner + "}", false},
      {"state as a string", "{\"state\":\"0\",\"data\":" + inner + "}", false},
      {"no data", "{\"state\":0}", false},
      {"empty data string", "{\"state\":0,\"data\":\"\"}", false},
      {"url not a string", "{\"state\":0,\"data\":{\"onlineUrl\":1,\"offlineUrl\":\"x\"}}", false},
      {"invalid JSON", "{\"state\":0,\"data\":{\"onlineUrl\":", false},
      {"not an object", "[1,2]", false},
      {"404 page", "<html><body>404 Not Found</body></html>", false},
  };
  // A failing case checks only the return value, because the fields of urls are not compared after
  // a failure.
  for (const Case& c : cases) {
    DownloadUrls urls;
    EXPECT_EQ(ParseLookupAnswer(c.answer, urls), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(urls.online, L"https://d.example/on.exe") << c.what;
      EXPECT_EQ(urls.offline, L"https://d.example/off.exe") << c.what;
    }
  }
}

// Answers that made jsoncpp throw (a state past the int range, nesting past its stack limit at
// either level) and states of every other type: each is a failure, never an exception.
TEST(LookupAnswer, HostileStatesAndNestingAreFailuresNotExceptions)
{
  const std::string urls = "\"onlineUrl\":\"https://d.example/on.exe\",\"offlineUrl\":\"https://d.example/off.exe\"";
  // Only the state literal varies, and the rest is a valid answer, so state alone decides each
  // case.
  auto withState = [&](const std::string& state) { return "{\"state\":" + state + ",\"data\":{" + urls + "}}"; };
  // For example, nested(3) gives "[[[]]]": depth arrays, each inside the one before.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The deep arrays sit in an extra member beside data, so the parse of the whole answer must
  // reject them before data is read.
  auto deepTop = [&](int depth) { return "{\"state\":0,\"deep\":" + nested(depth) + ",\"data\":{" + urls + "}}"; };
  // The inner document as the text of a JSON string.
  auto asJsonString = [](const std::string& text) {
    // Only double quotes are escaped, which is enough here because the texts passed in hold no
    // backslashes or control characters.
    std::string quoted = "\"";
    for (char c : text)
      quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    return quoted + "\"";
  };
  auto deepData = [&](int depth) {
    // Here the nesting sits inside the data string, so only the second parse, of the inner text,
    // meets it; the cases show that depth 100 passes and 1500 fails at either level.
    return "{\"state\":0,\"data\":" + asJsonString("{\"deep\":" + nested(depth) + "," + urls + "}") + "}";
  };
  struct Case {
    const char* what;
    std::string answer;
    bool ok;
  } cases[] = {
      {"state 0", withState("0"), true},
      {"state 0.0", withState("0.0"), true},
      {"state -0", withState("-0"), true},
      {"state null reads as missing", withState("null"), true},
      {"state 2147483648", withState("2147483648"), false},
      {"state 4294967295", withState("4294967295"), false},
      {"state 9223372036854775808", withState("9223372036854775808"), false},
      {"state 1e400", withState("1e400"), false},
      {"state -1", withState("-1"), false},
      {"state 0.5", withState("0.5"), false},
      {"state false", withState("false"), false},
      {"state [0]", withState("[0]"), false},
      {"state {}", withState("{}"), false},
      {"nesting 100 at the top level", deepTop(100), true},
      {"nesting 1500 at the top level", deepTop(1500), false},
      {"nesting 100000 at the top level", deepTop(100000), false},
      {"nesting 100 inside the data string", deepData(100), true},
      {"nesting 1500 inside the data string", deepData(1500), false},
      {"nesting 100000 inside the data string", deepData(100000), false},
      {"data as a number", "{\"state\":0,\"data\":5}", false},
      {"data as an array", "{\"state\":0,\"data\":[{" + urls + "}]}", false},
      {"data string holding an array", "{\"state\":0,\"data\":\"[1]\"}", false},
      {"urls as objects", "{\"state\":0,\"data\":{\"onlineUrl\":{},\"offlineUrl\":[]}}", false},
  };
  // Only the online URL is compared for passing cases; the first test already checks the offline
  // one.
  for (const Case& c : cases) {
    DownloadUrls urlsRead;
    EXPECT_EQ(ParseLookupAnswer(c.answer, urlsRead), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(urlsRead.online, L"https://d.example/on.exe") << c.what;
    }
  }
}

TEST(LookupAnswer, LongUrlsAreCutTo519Characters)
{
  // 18 characters of prefix plus 700 give 718, and the stored URL comes back at 519 wide
  // characters.
  std::string longUrl = "https://d.example/" + std::string(700, 'a');
  DownloadUrls urls;
  ASSERT_TRUE(ParseLookupAnswer("{\"state\":0,\"data\":{\"onlineUrl\":\"" + longUrl + "\",\"offlineUrl\":\"x\"}}", urls));
  EXPECT_EQ(urls.online.GetLength(), 519);
}

// Codes 0 to 3 map to their own operation names, and any other code, such as 4, 7 or -1, gives
// plain INSTALL.
TEST(UsageEvent, BodiesAreExactAndAlwaysValidJson)
{
  struct Case {
    int code;
    const char* body;
  } cases[] = {
      {0, "{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL_START\",\"ip\":\"203.0.113.7\"}"},
      {1, "{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL_USERABORT\",\"ip\":\"203.0.113.7\"}"},
      {2, "{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL_DOWNLOADFAIL\",\"ip\":\"203.0.113.7\"}"},
      {3, "{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL_DOWNLOADSUC\",\"ip\":\"203.0.113.7\"}"},
      {4, "{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL\",\"ip\":\"203.0.113.7\"}"},
      {7, "{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL\",\"ip\":\"203.0.113.7\"}"},
      {-1, "{\"softType\":\"VELMORA\",\"operateType\":\"INSTALL\",\"ip\":\"203.0.113.7\"}"},
  };
  // The ip argument is already quoted JSON text and appears verbatim as the value of "ip".
  for (const Case& c : cases)
    EXPECT_EQ(UsageEventBody(c.code, L"VELMORA", "\"203.0.113.7\""), c.body) << c.code;
}

// The table shows the rule: the first exact "ip": marker, optional whitespace, then a quoted value
// of address characters is returned with its quotes, and anything else gives the fallback.
TEST(UsageEvent, IpTextIsTheQuotedAddressOrTheFallback)
{
  struct Case {
    const char* answer;
    const char* ip;
  } cases[] = {
      {"{\"ip\":\"198.51.100.4\",\"pro\":\"x\",\"city\":\"y\"}", "\"198.51.100.4\""},
      {"{\"country\":\"x\",\"ip\":\"2001:db8::1\",\"z\":1}", "\"2001:db8::1\""},
      {"{\"ip\":\"198.51.100.4\"}", "\"198.51.100.4\""},         // the last member
      {"{\"ip\": \"1.2.3.4\",\"x\":1}", "\"1.2.3.4\""},         // a blank after the colon
      {"{\"ip\":\r\n\t \"1.2.3.4\"}", "\"1.2.3.4\""},          // blanks of every kind
      {"{\"ip\":\"1.2.3.4\"\n,\"x\":1}", "\"1.2.3.4\""},       // a line break before the comma
      {"{\"ip\":\"a\",\"ip\":\"b\"}", "\"a\""},                 // the first marker counts
      {"{\"ip\" : \"1.2.3.4\"}", "\"192.168.2.1\""},             // no marker: a blank before the colon
      {"no marker here", "\"192.168.2.1\""},
      {"", "\"192.168.2.1\""},
      {"{\"ip\":\"\"}", "\"192.168.2.1\""},                      // empty
      {"{\"ip\":\"1.2.3.4", "\"192.168.2.1\""},                   // no closing quote
      {"{\"ip\":\"1.2.3.4\\\"}],\"x\":1}", "\"192.168.2.1\""},  // an injection attempt
      {"{\"ip\":\"1.2.3.4 5\"}", "\"192.168.2.1\""},             // not an address character
      {"{\"ip\":12345,\"x\":1}", "\"192.168.2.1\""},             // not a string
      {"{\"ip\":null}", "\"192.168.2.1\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IpTextFromAnswer(c.answer), c.ip) << c.answer;
  // 64 characters is the longest value kept, so 65 falls back.
  EXPECT_EQ(IpTextFromAnswer("{\"ip\":\"" + std::string(64, '1') + "\"}"), "\"" + std::string(64, '1') + "\"");
  EXPECT_EQ(IpTextFromAnswer("{\"ip\":\"" + std::string(65, '1') + "\"}"), kFallbackIpText);
}

// The download takes 0 to 90 percent, e.g. 45 of 100 gives 40.5, truncated to 40; a total of zero
// or below gives -1.
TEST(Download, PercentCoversZeroToNinety)
{
  struct Case {
    double total, now;
    int percent;
  } cases[] = {
      {100, 45, 40}, {100, 100, 90}, {12345678, 12345678, 89}, {100, 0, 0}, {0, 50, -1}, {-1, 50, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DownloadPercent(c.total, c.now), c.percent) << c.now << " of " << c.total;
}

// A text containing "Velmora", matched with its case, is kept as typed with a trailing backslash;
// any other text gets "Velmora\" appended.
TEST(InstallFolder, RuleForTheFieldText)
{
  struct Case {
    const wchar_t* text;
    const wchar_t* folder;
  } cases[] = {
      {L"C:\\Program Files (x86)\\Brixel\\Velmora", L"C:\\Program Files (x86)\\Brixel\\Velmora\\"},
      {L"D:\\Apps", L"D:\\Apps\\Velmora\\"},
      {L"D:\\Velmora Beta\\bin", L"D:\\Velmora Beta\\bin\\"},
      {L"D:\\velmora", L"D:\\velmora\\Velmora\\"},  // the name only in another letter case
      {L"D:\\\x8F6F\x4EF6", L"D:\\\x8F6F\x4EF6\\Velmora\\"},
      {nullptr, L"C:\\Program Files (x86)\\Brixel\\Velmora\\"},  // no field: the desktop's drive
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstallFolderFor(c.text), c.folder) << (c.text ? "text" : "no field");

  // 3 plus 300 characters give 303, and the folder comes back cut to 259.
  std::wstring longText = L"D:\\" + std::wstring(300, L'x');
  SkinUI::CUIString cut = InstallFolderFor(longText.c_str());
  EXPECT_EQ(cut.GetLength(), 259);
}

TEST(TextConversion, CutsAtTheCapacity)
{
  char narrow[6];
  // A capacity of 6 leaves room for 5 characters and the terminator, and a null source gives an
  // empty string.
  EXPECT_STREQ(WideToUtf8(narrow, L"abcdefgh", 6), "abcde");
  EXPECT_STREQ(WideToUtf8(narrow, nullptr, 6), "");
  wchar_t wide[4];
  // Each three-byte UTF-8 sequence becomes one wide character, so capacity 4 keeps three
  // characters and the terminator, dropping "yz".
  EXPECT_STREQ(Utf8ToWide(wide, "\xE5\xAE\x89\xE8\xA3\x85xyz", 4), L"\x5B89\x88C5x");
  EXPECT_STREQ(Utf8ToWide(wide, nullptr, 4), L"");
}
