#pragma once
// The skin renderer's command line: parsed into a render request and what to do with the result.
#include <string>
#include <vector>

#include "RenderRequest.h"

namespace SkinRender {

struct CommandLine {
  RenderRequest request;
  std::string output;       // the PNG file to write; empty writes none
  bool printRects = false;  // print every visible named control's rectangle on standard output
  bool help = false;
};

// Reads the arguments after the program's name. False with a one-line error for an unknown option,
// a missing or malformed value, or a command line that asks for nothing.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// The manual page printed by --help.
const char* HelpText();

}  // namespace SkinRender
