// regedit-dump: shows (and, for tests and set-ups, changes) the registry of a W32_ROOT.
#include <cstdio>
#include <cstring>
#include <string>

#include "RegistryText.h"

namespace {

// Converts a NUL-terminated UTF-8 string to UTF-16 in two passes. The first call, with no buffer,
// returns the length needed including the terminator. The second call fills a buffer of that
// length.
std::wstring Wide(const char* text)
{
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  // When conversion fails n is 0, so one character is still allocated. The resize below then
  // yields an empty string instead of shrinking below zero.
  std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  // Drops the terminating NUL that the second call wrote, because std::wstring keeps its own
  // terminator.
  out.resize(out.size() - 1);
  return out;
}

// Returns 2, the same exit code main uses when a key argument cannot be parsed.
int Usage()
{
  fputs("usage: regedit-dump [KEY]                         show KEY and everything below it (default: both hives)\n"
        "       regedit-dump query KEY NAME                 show one value (NAME @ is the default value)\n"
        "       regedit-dump set KEY NAME sz|dword|binary DATA   create KEY when needed and set a value\n"
        "       regedit-dump create KEY                     create KEY and its parents\n"
        "       regedit-dump delete KEY [NAME]              delete a value, or a key without sub-keys\n"
        "KEY is HKLM\\Path or HKCU\\Path (or the long root names). The root is W32_ROOT.\n",
        stderr);
  return 2;
}

// Splits a key like HKLM\Path into its root handle and its sub-path through regedit::ParseKeyName,
// and prints the argument on stderr when the root is not recognised.
bool Key(const char* text, HKEY* root, std::wstring* path)
{
  if (regedit::ParseKeyName(Wide(text), root, path))
    return true;
  fprintf(stderr, "regedit-dump: unknown root key in %s\n", text);
  return false;
}

std::wstring ValueName(const char* text)
{
  // The empty name addresses a key's default value in the registry API, so "@" maps to it.
  return strcmp(text, "@") == 0 ? std::wstring() : Wide(text);
}

int Fail(const char* what, LSTATUS status)
{
  fprintf(stderr, "regedit-dump: %s failed with error %ld\n", what, static_cast<long>(status));
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  HKEY root;
  std::wstring path;
  std::string out;
  // With no arguments, both hives are dumped from their roots into one buffer, separated by a
  // blank line, and printed at once.
  if (argc == 1) {
    regedit::DumpKey(HKEY_LOCAL_MACHINE, L"", &out);
    out += "\n";
    regedit::DumpKey(HKEY_CURRENT_USER, L"", &out);
    fputs(out.c_str(), stdout);
    return 0;
  }
  std::string command = argv[1];
  // A single argument is taken as a key to dump only when it begins with "HK". Any other single
  // word falls through to Usage.
  if (argc == 2 && command.rfind("HK", 0) == 0) {
    if (!Key(argv[1], &root, &path))
      return 2;
    // DumpKey returns only a bool, so a failure here is always reported with ERROR_FILE_NOT_FOUND
    // as its code.
    if (!regedit::DumpKey(root, path, &out))
      return Fail("opening the key", ERROR_FILE_NOT_FOUND);
    fputs(out.c_str(), stdout);
    return 0;
  }
  if (command == "query" && argc == 4) {
    if (!Key(argv[2], &root, &path))
      return 2;
    HKEY key;
    LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS)
      return Fail("opening the key", status);
    std::wstring name = ValueName(argv[3]);
    DWORD type = 0, size = 0;
    // The first query passes no buffer and so learns only the type and the size in bytes. The
    // second query reads the data into a string of exactly that size.
    status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    std::string data(size, '\0');
    if (status == ERROR_SUCCESS)
      status = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    // The key is closed before the status is checked, so it is released on both the failing and
    // the succeeding read.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
      return Fail("reading the value", status);
    printf("%s\n", regedit::FormatValue(name, type, data).c_str());
    return 0;
  }
  if (command == "set" && argc == 6) {
    if (!Key(argv[2], &root, &path))
      return 2;
    LSTATUS status = regedit::SetValueFromText(root, path, ValueName(argv[3]), argv[4], argv[5]);
    return status == ERROR_SUCCESS ? 0 : Fail("setting the value", status);
  }
  if (command == "create" && argc == 3) {
    if (!Key(argv[2], &root, &path))
      return 2;
    HKEY key;
    LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
      return Fail("creating the key", status);
    RegCloseKey(key);
    return 0;
  }
  if (command == "delete" && (argc == 3 || argc == 4)) {
    if (!Key(argv[2], &root, &path))
      return 2;
    if (argc == 3) {
      // Without a value name the key itself is deleted.
      LSTATUS status = RegDeleteKeyW(root, path.c_str());
      return status == ERROR_SUCCESS ? 0 : Fail("deleting the key", status);
    }
    HKEY key;
    // If the key cannot be opened, that open status is what gets reported as the failure to delete
    // the value.
    LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status == ERROR_SUCCESS) {
      status = RegDeleteValueW(key, ValueName(argv[3]).c_str());
      RegCloseKey(key);
    }
    return status == ERROR_SUCCESS ? 0 : Fail("deleting the value", status);
  }
  // Reached for an unknown command or for a known command with the wrong argument count.
  return Usage();
}
