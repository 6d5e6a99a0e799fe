/*
 * Turns the program's arguments into a CommandLine. ParseCommandLine resets the result and walks
 * the arguments once. Anything not shaped like an option, and everything after "--", is
 * positional. Option names are looked up first in the ValueOptions table, whose handlers validate
 * each value and write it into the result, and then in ApplyFlag. Control changes are appended in
 * argument order. The positional count and the need for an output or --rects are checked only
 * after the loop, and --help skips those checks.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

#include "skinui/utils/TextConvert.h"

namespace SkinRender {

namespace {

std::wstring Wide(const std::string& text)
{
  return std::wstring(SkinUI::FromUtf8(text.c_str()).GetData());
}

// Accepts base 10 only, with the whole text consumed and the number inside [low, high]; value is
// written only on success. strtol skips leading spaces and takes a sign, so " +12" passes and "12
// " fails.
bool WholeNumber(const std::string& text, long low, long high, int& value)
{
  if (text.empty())
    return false;
  char* end = nullptr;
  // strtol sets errno only on overflow, so a stale ERANGE must be cleared first.
  errno = 0;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || number < low || number > high)
    return false;
  value = static_cast<int>(number);
  return true;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
  // Splits at the first x: "400x300" gives 400 and 300, while "400x300x2" fails on the height.
  // Width may already have been written when the height fails.
  const size_t x = text.find_first_of("xX");
  return x != std::string::npos && WholeNumber(text.substr(0, x), 1, 16384, width) &&
         WholeNumber(text.substr(x + 1), 1, 16384, height);
}

// NAME=VALUE; the value may be empty, the name may not.
bool SplitAssignment(const std::string& text, std::string& name, std::string& value)
{
  // Splits at the first '=': "a=b=c" gives name a and value b=c.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    return false;
  name = text.substr(0, equals);
  value = text.substr(equals + 1);
  return true;
}

ControlChange Change(ControlChange::Kind kind, const std::string& control, const std::string& attribute = {},
                     const std::string& value = {})
{
  ControlChange change;
  change.kind = kind;
  change.control = Wide(control);
  change.attribute = Wide(attribute);
  change.value = Wide(value);
  return change;
}

using ValueHandler = std::function<bool(const std::string& value, CommandLine& line, std::string& error)>;

// The options that take a value, by every name they answer to.
const std::map<std::string, ValueHandler>& ValueOptions()
{
  // Built once, on the first call, by an immediately invoked lambda.
  static const std::map<std::string, ValueHandler> options = [] {
    std::map<std::string, ValueHandler> table;
    const ValueHandler output = [](const std::string& value, CommandLine& line, std::string& error) {
      line.output = value;
      if (value.empty())
        error = "--output needs a file name";
      return !value.empty();
    };
    const ValueHandler language = [](const std::string& value, CommandLine& line, std::string&) {
      line.request.language = Wide(value);
      return true;
    };
    const ValueHandler dpi = [](const std::string& value, CommandLine& line, std::string& error) {
      if (WholeNumber(value, 24, 960, line.request.dpi))
        return true;
      error = "--dpi takes a whole number from 24 to 960 (96 is 100 %), not '" + value + "'";
      return false;
    };
    // Each short and long name holds its own copy of the same handler.
    table["-o"] = table["--output"] = output;
    table["-l"] = table["--lang"] = language;
    table["-d"] = table["--dpi"] = dpi;
    table["--size"] = [](const std::string& value, CommandLine& line, std::string& error) {
      if (ParseSize(value, line.request.width, line.request.height))
        return true;
      error = "--size takes WIDTHxHEIGHT in skin pixels (e.g. 400x300), not '" + value + "'";
      return false;
    };
    table["--show"] = [](const std::string& value, CommandLine& line, std::string& error) {
      line.request.changes.push_back(Change(ControlChange::Kind::Show, value));
      if (value.empty())
        error = "--show needs a control name";
      return !value.empty();
    };
    table["--hide"] = [](const std::string& value, CommandLine& line, std::string& error) {
      line.request.changes.push_back(Change(ControlChange::Kind::Hide, value));
      if (value.empty())
        error = "--hide needs a control name";
      return !value.empty();
    };
    // "pro_Percent=45" gives control pro_Percent and value 45; an empty value is accepted.
    table["--set"] = [](const std::string& value, CommandLine& line, std::string& error) {
      std::string name, text;
      if (!SplitAssignment(value, name, text)) {
        error = "--set takes NAME=VALUE, not '" + value + "'";
        return false;
      }
      line.request.changes.push_back(Change(ControlChange::Kind::Set, name, {}, text));
      return true;
    };
    table["--attr"] = [](const std::string& value, CommandLine& line, std::string& error) {
      const size_t colon = value.find(':');
      std::string attribute, text;
      // Splits at the first colon, then at the first '=': "a:b=c:d" names control a, attribute b
      // and value c:d.
      if (colon == std::string::npos || colon == 0 || !SplitAssignment(value.substr(colon + 1), attribute, text)) {
        error = "--attr takes NAME:ATTRIBUTE=VALUE, not '" + value + "'";
        return false;
      }
      line.request.changes.push_back(Change(ControlChange::Kind::Attribute, value.substr(0, colon), attribute, text));
      return true;
    };
    return table;
  }();
  return options;
}

// Handles the options that take no value; returns false for any other name so that the caller
// chooses the error.
bool ApplyFlag(const std::string& option, CommandLine& line)
{
  if (option == "-h" || option == "--help")
    line.help = true;
  else if (option == "--rects")
    line.printRects = true;
  else if (option == "--shadow")
    line.request.shadow = ShadowMode::On;
  else if (option == "--no-shadow")
    line.request.shadow = ShadowMode::Off;
  else if (option == "--strict")
    line.request.strict = true;
  else
    return false;
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error)
{
  // Reset first so that nothing from an earlier parse carries over.
  line = CommandLine();
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and the empty string count as positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" carries its value; every other option with a value takes the next argument.
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const auto handler = ValueOptions().find(name);
    if (handler == ValueOptions().end()) {
      if (equals == std::string::npos && ApplyFlag(name, line))
        continue;
      // With a value attached, ApplyFlag decides between "unknown" and "takes no value":
      // "--rects=1" gives the second.
      error = equals == std::string::npos || !ApplyFlag(name, line)
                  ? "unknown option " + name + " (see --help)"
                  : "option " + name + " takes no value";
      return false;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it is, even if it starts with '-': "-o --rects" writes to a
      // file named --rects.
      value = args[++i];
    } else {
      error = "option " + name + " needs a value (see --help)";
      return false;
    }
    if (!handler->second(value, line, error))
      return false;
  }
  // Help succeeds before the positional checks, but the options around it were still parsed and
  // can still fail.
  if (line.help)
    return true;

  if (positional.empty()) {
    error = "no skin given: name a skin folder, a ZIP archive or a skin file (see --help)";
    return false;
  }
  if (positional.size() > 2) {
    error = "too many arguments: " + positional[2] + " (a skin source and one skin file at most)";
    return false;
  }
  line.request.source = positional[0];
  if (positional.size() == 2)
    line.request.skinFile = positional[1];
  if (line.output.empty() && !line.printRects) {
    error = "nothing to do: give --output FILE, --rects or both";
    return false;
  }
  return true;
}

}  // namespace SkinRender
