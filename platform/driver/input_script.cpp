/*
 * Reads a script file into verb and argument steps and plays them back as injected input. The
 * first shown window starts the script. Each step then runs from a one-shot thread timer whose
 * static callback finds the script through g_script and schedules the next step, so the program's
 * loop handles one step's input before the next. Key names, chords, client-relative points and
 * text become SendInput records.
 */
#include "platform/driver/input_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/kernel/text.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"

namespace w32 {

namespace {

// The one script of the process: its timer procedure finds it here.
InputScript* g_script = nullptr;

// Lookups are made after lowercasing, so the table holds lowercase names only; "return" and
// "enter" both give VK_RETURN.
const std::map<std::string, WORD>& NamedKeys()
{
  static const std::map<std::string, WORD> keys = {
      {"tab", VK_TAB},         {"return", VK_RETURN}, {"enter", VK_RETURN}, {"space", VK_SPACE},
      {"escape", VK_ESCAPE},   {"backspace", VK_BACK}, {"delete", VK_DELETE}, {"home", VK_HOME},
      {"end", VK_END},         {"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},
      {"down", VK_DOWN},       {"alt", VK_MENU},      {"ctrl", VK_CONTROL},  {"shift", VK_SHIFT},
  };
  return keys;
}

std::string Lower(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The virtual-key code of one key name, or 0.
WORD KeyCode(const std::string& name)
{
  const std::string lower = Lower(name);
  if (auto it = NamedKeys().find(lower); it != NamedKeys().end())
    return it->second;
  // A single letter or digit maps to its uppercase character, which is the virtual-key code for
  // A-Z and 0-9: "a" gives 'A'.
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])))
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(lower[0])));
  // "F5" gives VK_F1 + 4, while "f0" and "f13" give 0. A lone "f" was already taken as the letter
  // above.
  if (lower.size() >= 2 && lower[0] == 'f') {
    const int number = std::atoi(lower.c_str() + 1);
    if (number >= 1 && number <= 12)
      return static_cast<WORD>(VK_F1 + number - 1);
  }
  return 0;
}

INPUT KeyInput(WORD key, bool up)
{
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// "alt+F4": the modifiers down, the key down and up, the modifiers up in reverse.
bool PressKeys(const std::string& chord)
{
  std::vector<WORD> keys;
  std::stringstream parts(chord);
  // Any unknown part rejects the whole chord before anything is sent. An empty part, as in
  // "ctrl++a", also gives 0.
  for (std::string part; std::getline(parts, part, '+');) {
    const WORD key = KeyCode(part);
    if (key == 0)
      return false;
    keys.push_back(key);
  }
  // An empty chord string yields no parts and fails.
  if (keys.empty())
    return false;
  std::vector<INPUT> inputs;
  for (WORD key : keys)
    inputs.push_back(KeyInput(key, false));
  // For "alt+F4" the records are alt down, F4 down, F4 up, alt up, all passed in one SendInput
  // call.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it)
    inputs.push_back(KeyInput(*it, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return true;
}

// Reads "X Y" as client coordinates of the foreground window and converts them to screen
// coordinates; fewer than two numbers fails the step.
bool PointInWindow(const std::string& argument, POINT* point)
{
  int x = 0, y = 0;
  if (std::sscanf(argument.c_str(), "%d %d", &x, &y) != 2)
    return false;
  *point = POINT{x, y};
  ClientToScreen(GetForegroundWindow(), point);
  return true;
}

void TypeText(const std::string& text)
{
  std::vector<INPUT> inputs;
  // Each wide character becomes a KEYEVENTF_UNICODE down and up pair with the character in wScan
  // and no virtual key, so "hi" yields four records.
  for (wchar_t c : FromUtf8(text)) {
    for (bool up : {false, true}) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = static_cast<WORD>(c);
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  if (!inputs.empty())
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

// Only an unreadable file gives null; a file with no steps still gives a script that does nothing.
std::unique_ptr<InputScript> InputScript::Load(const std::string& path)
{
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "W32_SCRIPT: cannot read %s\n", path.c_str());
    return nullptr;
  }
  auto script = std::unique_ptr<InputScript>(new InputScript);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Blank and '#' lines still advance the line counter, so reports cite the file's own line
    // numbers.
    const size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos || line[begin] == '#')
      continue;
    line = line.substr(begin, line.find_last_not_of(" \t\r") + 1 - begin);
    // The verb is the text up to the first space, lowercased; the rest is the argument. Only one
    // space is split off, so "type  hi" keeps " hi". Verbs are not checked here; Run reports
    // unknown ones.
    const size_t blank = line.find(' ');
    Step step{Lower(line.substr(0, blank)), blank == std::string::npos ? "" : line.substr(blank + 1), number};
    script->m_steps.push_back(step);
  }
  return script;
}

void InputScript::WindowShown(HWND)
{
  // Later windows are ignored. g_script is set here so that the static timer callback can reach
  // this object.
  if (m_started)
    return;
  m_started = true;
  g_script = this;
  RunNext();
}

void CALLBACK InputScript::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
  // Each timer is killed by its own id on its first tick, so a step never repeats.
  KillTimer(nullptr, id);
  if (g_script != nullptr)
    g_script->RunNext();
}

// One step at a time, from a thread timer: the program handles each step's input in its own message
// loop before the next step comes, as it would a user's.
void InputScript::RunNext()
{
  // After the last step no timer is set, and the chain stops.
  if (m_next >= m_steps.size())
    return;
  const Step& step = m_steps[m_next++];
  // A wait step runs nothing and becomes the delay: "wait 500" pauses 500 ms, and "wait 0" or an
  // unreadable number is raised to 1 ms. Every other step is followed by a 1 ms timer.
  UINT delay = 1;
  if (step.verb == "wait")
    delay = static_cast<UINT>(std::max(1, std::atoi(step.argument.c_str())));
  else
    Run(step);
  // A null window with id 0 makes a new thread timer; OnTimer receives its id.
  SetTimer(nullptr, 0, delay, OnTimer);
}

void InputScript::Run(const Step& step)
{
  POINT point = {0, 0};
  bool ok = true;
  // move and click share the point parsing. click then sends a left press and release at the
  // position just moved to.
  if (step.verb == "move" || step.verb == "click") {
    ok = PointInWindow(step.argument, &point);
    if (ok)
      SetCursorPos(point.x, point.y);
    if (ok && step.verb == "click") {
      INPUT inputs[2] = {};
      inputs[0].type = inputs[1].type = INPUT_MOUSE;
      inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
      inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
      SendInput(2, inputs, sizeof(INPUT));
    }
  } else if (step.verb == "key") {
    ok = PressKeys(step.argument);
  } else if (step.verb == "type") {
    TypeText(step.argument);
  } else if (step.verb == "shot") {
    // shot needs a file name; its success is SaveWindowPng's result for the foreground window.
    ok = !step.argument.empty() && SaveWindowPng(GetForegroundWindow(), step.argument.c_str());
  } else {
    ok = false;
  }
  // A failed or unknown step is only reported with its file line; the next step is still
  // scheduled.
  if (!ok)
    std::fprintf(stderr, "W32_SCRIPT line %d: cannot %s %s\n", step.line, step.verb.c_str(), step.argument.c_str());
}

}  // namespace w32
