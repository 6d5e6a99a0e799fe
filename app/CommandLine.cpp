/*
 * Turns the installer's arguments into one InstallerOptions value: ProcessArguments takes them
 * from the process's command line without the program name, and ParseCommandLine reads them left
 * to right. Each argument is checked as text first. --help and --version return at once, while
 * --silent only takes effect when the loop ends. The first bad argument or value returns an Error
 * result with a message, and the later arguments are not read.
 */
#include "app/CommandLine.h"

#include "platform/win32.h"
#include "skinui/utils/TextConvert.h"

namespace Velmora {

const char* const kUsageText =
    "Usage: velmora-setup [--silent] [--dir FOLDER] [--lang en|zh]\n"
    "       velmora-setup --help | --version\n"
    "\n"
    "Installs Velmora. Without options the installer's window opens.\n"
    "\n"
    "  --silent       install without a window; progress goes to standard output\n"
    "  --dir FOLDER   install into FOLDER, a Windows path such as \"C:\\Apps\" (a folder\n"
    "                 \"Velmora\" is added unless the path names it)\n"
    "  --lang en|zh   the language of the window's texts (default: the system's)\n"
    "  --help         show this text\n"
    "  --version      show the installer's version\n"
    "\n"
    "Exit codes of --silent: 0 installed, 1 download failed, 2 bad command line or folder,\n"
    "3 setup failed or timed out, 4 interrupted, 5 another installer is running.\n";

namespace {

// The longest folder text that still leaves room for "\Velmora\" within a path of 259 characters.
constexpr size_t kMaxFolderLength = 259 - 9;
// U+FFFD is what a failed conversion leaves where the host's bytes were not UTF-8.
constexpr wchar_t kReplacementCharacter = 0xFFFD;

// Rejects the replacement character and every control character below 0x20 except tab, so a
// newline or escape in an argument fails.
bool IsValidText(const std::wstring& text)
{
  for (wchar_t c : text)
    if (c == kReplacementCharacter || (c < 0x20 && c != L'\t'))
      return false;
  return true;
}

// Only action and error are set; the other fields keep their defaults, because the caller reads
// error alone.
InstallerOptions Fail(const std::string& error)
{
  InstallerOptions options;
  options.action = InstallerOptions::Action::Error;
  options.error = error;
  return options;
}

}  // namespace

InstallerOptions ParseCommandLine(const std::vector<std::wstring>& arguments)
{
  InstallerOptions options;
  bool silent = false;
  // Checks run in order, so "--help --bogus" gives Help but "--bogus --help" fails on the unknown
  // option.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    if (!IsValidText(argument))
      return Fail("an argument is not valid text");
    // The next argument is taken as the value whatever it looks like, so "--dir --silent" names a
    // folder "--silent"; a repeated --dir or --lang keeps the last one.
    const bool hasValue = i + 1 < arguments.size();
    if (argument == L"--help") {
      options.action = InstallerOptions::Action::Help;
      return options;
    } else if (argument == L"--version") {
      options.action = InstallerOptions::Action::Version;
      return options;
    } else if (argument == L"--silent") {
      silent = true;
    } else if (argument == L"--dir") {
      if (!hasValue)
        return Fail("--dir needs a folder");
      // Example: "C:\Apps\\/" is cut to "C:\Apps", while "\" is cut to "" and fails as a missing
      // folder.
      options.folder = arguments[++i];
      // "C:\Apps\" names the same folder as "C:\Apps"; the product's folder goes after one separator.
      while (!options.folder.empty() && (options.folder.back() == L'\\' || options.folder.back() == L'/'))
        options.folder.pop_back();
      if (!IsValidText(options.folder))
        return Fail("the folder of --dir is not valid text");
      if (options.folder.empty())
        return Fail("--dir needs a folder");
      // kMaxFolderLength is 250, so a folder of 251 characters fails.
      if (options.folder.size() > kMaxFolderLength)
        return Fail("the folder of --dir is longer than " + std::to_string(kMaxFolderLength) + " characters");
    } else if (argument == L"--lang") {
      if (!hasValue)
        return Fail("--lang needs en or zh");
      const std::wstring& language = arguments[++i];
      if (language == L"en")
        options.language = InstallerOptions::Language::English;
      else if (language == L"zh")
        options.language = InstallerOptions::Language::Chinese;
      else
        return Fail("--lang needs en or zh");
    } else {
      return Fail("unknown option " + SkinUI::ToUtf8(argument.c_str()));
    }
  }
  // Decided only after every argument passed, so "--silent --lang fr" is an Error, not a silent
  // run.
  options.action = silent ? InstallerOptions::Action::Silent : InstallerOptions::Action::Window;
  return options;
}

std::vector<std::wstring> ProcessArguments()
{
  std::vector<std::wstring> arguments;
  int count = 0;
  // Index 0 is the program name and is skipped; if the split fails the list is empty, which opens
  // the window.
  LPWSTR* list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (list == nullptr)
    return arguments;
  for (int i = 1; i < count; ++i)
    arguments.emplace_back(list[i]);
  ::LocalFree(list);
  return arguments;
}

}  // namespace Velmora
