// The command line: what each option sets, and the one-line errors of lines that cannot run.
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

using namespace SkinRender;

// Parses a line the test expects to be valid; a refusal fails the test with the parser's own
// error, but the line is still returned, so the calling test keeps running on whatever fields were
// set.
CommandLine Parsed(const std::vector<std::string>& args)
{
  CommandLine line;
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, line, error)) << error;
  return line;
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings)
{
  // Mixes the separate-value form ("--lang" then its value), the joined form ("--dpi=110") and a
  // short option ("-o"); "400x300" splits into width 400 and height 300, and the two plain
  // arguments become source and skin file in that order.
  const CommandLine line = Parsed({"--lang", "Lang\\English", "--dpi=110", "-o", "out.png", "--size", "400x300",
                                   "--shadow", "--rects", "--strict", "skin", "MainFrame.xml"});
  EXPECT_EQ(line.request.source, "skin");
  EXPECT_EQ(line.request.skinFile, "MainFrame.xml");
  EXPECT_EQ(line.request.language, L"Lang\\English");
  EXPECT_EQ(line.request.dpi, 110);
  EXPECT_EQ(line.request.width, 400);
  EXPECT_EQ(line.request.height, 300);
  EXPECT_EQ(line.request.shadow, ShadowMode::On);
  EXPECT_TRUE(line.request.strict);
  EXPECT_TRUE(line.printRects);
  EXPECT_EQ(line.output, "out.png");

  // One plain argument fills only the source, so the skin file stays empty; the options not given
  // keep their defaults: 96 DPI, the shadow as the skin sets it, and strict and rects off.
  const CommandLine defaults = Parsed({"--output=x.png", "skin/Hello.xml"});
  EXPECT_EQ(defaults.request.skinFile, "");
  EXPECT_EQ(defaults.request.dpi, 96);
  EXPECT_EQ(defaults.request.shadow, ShadowMode::FromSkin);
  EXPECT_FALSE(defaults.request.strict);
  EXPECT_FALSE(defaults.printRects);
  // "--rects" is here only so that the line has something to do; without it or an output the
  // parser refuses the line.
  EXPECT_EQ(Parsed({"--no-shadow", "--rects", "skin", "a.xml"}).request.shadow, ShadowMode::Off);
}

// The changes keep their order, so that a later --show undoes an earlier --hide; a value keeps
// everything after the first "=", UTF-8 included.
TEST(CommandLine, KeepsTheChangesInTheirOrder)
{
  // Each change is given once; "--show=page_home" uses the joined form, "a=b" splits at its first
  // "=", and "lb_Text=" gives an empty value, which is accepted where the empty name of "=45" is
  // not.
  const CommandLine line = Parsed({"--hide", "page_home", "--set", "lb_Percent=45%", "--show=page_home",
                                   "--attr", "pro_Percent:isstretchfore=false", "--set", "lb_Title=a=b",
                                   "--set", "lb_Text=", "--set", "lb_Path=安装到：", "--rects", "skin", "Main.xml"});
  struct Expected {
    ControlChange::Kind kind;
    const wchar_t* control;
    const wchar_t* attribute;
    const wchar_t* value;
  };
  // An empty attribute or value is written L"" and compared with the parsed wide string.
  const Expected expected[] = {
      {ControlChange::Kind::Hide, L"page_home", L"", L""},
      {ControlChange::Kind::Set, L"lb_Percent", L"", L"45%"},
      {ControlChange::Kind::Show, L"page_home", L"", L""},
      {ControlChange::Kind::Attribute, L"pro_Percent", L"isstretchfore", L"false"},
      {ControlChange::Kind::Set, L"lb_Title", L"", L"a=b"},
      {ControlChange::Kind::Set, L"lb_Text", L"", L""},
      {ControlChange::Kind::Set, L"lb_Path", L"", L"安装到："},
  };
  // ASSERT stops here on a wrong count, so the loop below never indexes past either array.
  ASSERT_EQ(line.request.changes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(line.request.changes[i].kind, expected[i].kind);
    EXPECT_EQ(line.request.changes[i].control, expected[i].control);
    EXPECT_EQ(line.request.changes[i].attribute, expected[i].attribute);
    EXPECT_EQ(line.request.changes[i].value, expected[i].value);
  }
}

TEST(CommandLine, HelpNeedsNothingElse)
{
  // Help is set even though no skin and nothing to do are given, the lines that the cases below
  // refuse without it.
  EXPECT_TRUE(Parsed({"--help"}).help);
  EXPECT_TRUE(Parsed({"-h", "--dpi", "110"}).help);
}

TEST(CommandLine, RefusesWhatCannotRun)
{
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Most cases add "--rects" and a skin so that only the option under test is wrong: "110dpi"
  // shows that a number with trailing text is refused as a whole, "0x10" that a zero side is
  // refused, and "--dpi" at the end that an option needs a following argument.
  const Case cases[] = {
      {{"--frobnicate", "-o", "x.png", "skin", "a.xml"}, "unknown option --frobnicate (see --help)"},
      {{"-x", "skin"}, "unknown option -x (see --help)"},
      {{"--rects=yes", "skin", "a.xml"}, "option --rects takes no value"},
      {{"--rects", "skin", "a.xml", "--dpi"}, "option --dpi needs a value (see --help)"},
      {{"--rects", "--dpi", "lots", "skin", "a.xml"}, "--dpi takes a whole number from 24 to 960 (96 is 100 %), not 'lots'"},
      {{"--rects", "--dpi", "2000", "skin", "a.xml"}, "--dpi takes a whole number from 24 to 960 (96 is 100 %), not '2000'"},
      {{"--rects", "--dpi", "110dpi", "skin", "a.xml"}, "--dpi takes a whole number from 24 to 960 (96 is 100 %), not '110dpi'"},
      {{"--rects", "--size", "400", "skin", "a.xml"}, "--size takes WIDTHxHEIGHT in skin pixels (e.g. 400x300), not '400'"},
      {{"--rects", "--size", "0x10", "skin", "a.xml"}, "--size takes WIDTHxHEIGHT in skin pixels (e.g. 400x300), not '0x10'"},
      {{"--rects", "--set", "pro_Percent", "skin", "a.xml"}, "--set takes NAME=VALUE, not 'pro_Percent'"},
      {{"--rects", "--set", "=45", "skin", "a.xml"}, "--set takes NAME=VALUE, not '=45'"},
      {{"--rects", "--attr", "pro_Percent=45", "skin", "a.xml"}, "--attr takes NAME:ATTRIBUTE=VALUE, not 'pro_Percent=45'"},
      {{"--rects", "--attr", "pro_Percent:=1", "skin", "a.xml"}, "--attr takes NAME:ATTRIBUTE=VALUE, not 'pro_Percent:=1'"},
      {{"--rects", "--show", "", "skin", "a.xml"}, "--show needs a control name"},
      {{"--rects", "--output="}, "--output needs a file name"},
      {{"--rects"}, "no skin given: name a skin folder, a ZIP archive or a skin file (see --help)"},
      {{"--rects", "skin", "a.xml", "b.xml"}, "too many arguments: b.xml (a skin source and one skin file at most)"},
      {{"skin", "a.xml"}, "nothing to do: give --output FILE, --rects or both"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    // The expected message names the case when a line parses although it should not.
    EXPECT_FALSE(ParseCommandLine(c.args, line, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// After "--" every argument is a path, also one that starts with a dash.
TEST(CommandLine, DoubleDashEndsTheOptions)
{
  // "--rects" before "--" is still read as an option; after it, "--skin" and "-a.xml" fill the
  // source and the skin file in that order.
  const CommandLine line = Parsed({"--rects", "--", "--skin", "-a.xml"});
  EXPECT_EQ(line.request.source, "--skin");
  EXPECT_EQ(line.request.skinFile, "-a.xml");
}

}  // namespace
