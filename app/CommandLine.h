#pragma once
// The installer's command line. Without arguments the window opens as it always has.
#include <string>
#include <vector>

namespace Velmora {

struct InstallerOptions {
  enum class Action { Window, Silent, Help, Version, Error };
  enum class Language { System, English, Chinese };

  Action action = Action::Window;
  Language language = Language::System;
  std::wstring folder;  // --dir: the folder field's text; empty: the skin's default
  std::string error;    // what is wrong with the command line, for Action::Error
};

// Reads the arguments after the program name. Unknown options, missing values, a language other
// than en or zh, arguments that are not valid text (the host's bytes were not UTF-8) and arguments
// too long for the fields they fill give Action::Error with a message.
InstallerOptions ParseCommandLine(const std::vector<std::wstring>& arguments);
// The arguments of this process, after the program name.
std::vector<std::wstring> ProcessArguments();

extern const char* const kUsageText;
// Exit codes of the command line.
enum ExitCode {
  EXIT_INSTALLED = 0,
  EXIT_DOWNLOAD_FAILED = 1,
  EXIT_USAGE = 2,
  EXIT_SETUP_FAILED = 3,
  EXIT_INTERRUPTED = 4,
  EXIT_ALREADY_RUNNING = 5,
};

}  // namespace Velmora
