/*
 * Routes MessageBoxW either to a handler that a display driver installs or to a headless form that
 * never waits for a user. The headless form writes "caption: text" to standard error and takes its
 * answer from W32_MESSAGEBOX, or else from the box's first button. The handler is kept in an
 * atomic, so it can be swapped while other threads are showing boxes.
 */
#include "platform/kernel/messagebox.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/text.h"

namespace {

std::atomic<w32::MessageBoxHandler> g_handler{nullptr};

int FirstButton(UINT type)
{
  // The low four bits of the type choose the button set; MB_OK, MB_OKCANCEL and any unknown value
  // fall to IDOK.
  switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

int AnswerFromEnvironment(UINT type)
{
  const char* answer = getenv("W32_MESSAGEBOX");
  if (!answer || !*answer)
    return FirstButton(type);
  static const struct {
    const char* name;
    int id;
  } kNames[] = {{"OK", IDOK},         {"CANCEL", IDCANCEL}, {"ABORT", IDABORT}, {"RETRY", IDRETRY},
                {"IGNORE", IDIGNORE}, {"YES", IDYES},       {"NO", IDNO}};
  std::string text(answer);
  // An optional "ID" prefix is dropped and case is ignored, so "IDYES", "yes" and "Yes" all give
  // IDYES.
  if (strncasecmp(text.c_str(), "ID", 2) == 0)
    text = text.substr(2);
  for (const auto& entry : kNames)
    if (strcasecmp(text.c_str(), entry.name) == 0)
      return entry.id;
  char* end = nullptr;
  // A whole positive decimal number is returned as given, e.g. "6" gives 6; trailing characters,
  // zero or a negative value fall back to the first button.
  long number = strtol(answer, &end, 10);
  return end && *end == '\0' && number > 0 ? static_cast<int>(number) : FirstButton(type);
}

}  // namespace

namespace w32 {

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
  return g_handler.exchange(handler);
}

int HeadlessMessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
  // A null caption is shown as "Error" and a null text as empty.
  std::string line = ToUtf8(caption ? caption : L"Error") + ": " + ToUtf8(text ? text : L"") + "\n";
  fputs(line.c_str(), stderr);
  fflush(stderr);
  return AnswerFromEnvironment(type);
}

}  // namespace w32

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
  w32::MessageBoxHandler handler = g_handler.load();
  return handler ? handler(owner, text, caption, type) : w32::HeadlessMessageBox(owner, text, caption, type);
}
