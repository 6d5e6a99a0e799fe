// The installer's pure rules: the address lookup answer, usage-event bodies, the IP text, progress
// percentages, the installation-folder rule and the text conversions.
#include <gtest/gtest.h>

#include <string>

#include "app/DownloadUrls.h"
#include "app/HttpTransfer.h"
#include "app/InstallerSettings.h"
#include "app/UsageReporter.h"

using namespace Velmora;

TEST(LookupAnswer, DataAsStringOrObjectGivesTheUrls)
{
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
  for (const Case& c : cases) {
    DownloadUrls urls;
    EXPECT_EQ(ParseLookupAnswer(c.answer, urls), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(urls.online, L"https://d.example/on.exe") << c.what;
      EXPECT_EQ(urls.offline, L"https://d.example/off.exe") << c.what;
    }
  }
}

TEST(LookupAnswer, LongUrlsAreCutTo519Characters)
{
  std::string longUrl = "https://d.example/" + std::string(700, 'a');
  DownloadUrls urls;
  ASSERT_TRUE(ParseLookupAnswer("{\"state\":0,\"data\":{\"onlineUrl\":\"" + longUrl + "\",\"offlineUrl\":\"x\"}}", urls));
  EXPECT_EQ(urls.online.GetLength(), 519);
}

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
  for (const Case& c : cases)
    EXPECT_EQ(UsageEventBody(c.code, L"VELMORA", "\"203.0.113.7\""), c.body) << c.code;
}

TEST(UsageEvent, IpTextIsTheQuotedAddressOrTheFallback)
{
  struct Case {
    const char* answer;
    const char* ip;
  } cases[] = {
      {"{\"ip\":\"198.51.100.4\",\"pro\":\"x\",\"city\":\"y\"}", "\"198.51.100.4\""},
      {"{\"country\":\"x\",\"ip\":\"2001:db8::1\",\"z\":1}", "\"2001:db8::1\""},
      {"{\"ip\":\"198.51.100.4\"}", "\"192.168.2.1\""},  // the last member: the brace would break the body
      {"no marker here", "\"192.168.2.1\""},
      {"", "\"192.168.2.1\""},
      {"{\"ip\":\"1.2.3.4\\\"}],\"x\":1}", "\"192.168.2.1\""},  // an injection attempt
      {"{\"ip\":12345,\"x\":1}", "\"192.168.2.1\""},           // not a string
  };
  for (const Case& c : cases)
    EXPECT_EQ(IpTextFromAnswer(c.answer), c.ip) << c.answer;
}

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

  std::wstring longText = L"D:\\" + std::wstring(300, L'x');
  SkinUI::CUIString cut = InstallFolderFor(longText.c_str());
  EXPECT_EQ(cut.GetLength(), 259);
}

TEST(TextConversion, CutsAtTheCapacity)
{
  char narrow[6];
  EXPECT_STREQ(WideToUtf8(narrow, L"abcdefgh", 6), "abcde");
  EXPECT_STREQ(WideToUtf8(narrow, nullptr, 6), "");
  wchar_t wide[4];
  EXPECT_STREQ(Utf8ToWide(wide, "\xE5\xAE\x89\xE8\xA3\x85xyz", 4), L"\x5B89\x88C5x");
  EXPECT_STREQ(Utf8ToWide(wide, nullptr, 4), L"");
}
