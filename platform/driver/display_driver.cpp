/*
 * Chooses the process's display driver once, on the first call to Driver, from a table of named
 * factories that RegisterDriverFactory can extend. Choose also records whether the choice counts
 * as interactive, which DisplayIsInteractive reads only after forcing the choice.
 */
#include "platform/driver/display_driver.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace w32 {

namespace {

std::map<std::string, DriverFactory>& Factories()
{
  static std::map<std::string, DriverFactory> factories{{"headless", &CreateHeadlessDriver}, {"x11", &CreateX11Driver}};
  return factories;
}

bool g_interactive = false;

std::unique_ptr<DisplayDriver> Choose()
{
  const char* wanted = std::getenv("W32_DISPLAY");
  const bool named = wanted != nullptr && *wanted;
  // An empty W32_DISPLAY counts as unset. With it unset, a set DISPLAY gives "x11" and no DISPLAY
  // gives "headless".
  std::string name = named ? wanted : (std::getenv("DISPLAY") ? "x11" : "headless");
  auto it = Factories().find(name);
  if (it != Factories().end())
    if (auto driver = it->second()) {
      g_interactive = name != "headless" || named;
      return driver;
    }
  // A named but unknown driver, or a factory that returns null, ends here with g_interactive left
  // false.
  return CreateHeadlessDriver();
}

}  // namespace

bool RegisterDriverFactory(const char* name, DriverFactory factory)
{
  if (name == nullptr || factory == nullptr)
    return false;
  Factories()[name] = factory;
  return true;
}

DisplayDriver& Driver()
{
  static std::unique_ptr<DisplayDriver> driver = Choose();
  return *driver;
}

bool DisplayIsInteractive()
{
  // Forces the choice first, because Choose is what sets g_interactive.
  Driver();
  return g_interactive;
}

}  // namespace w32
