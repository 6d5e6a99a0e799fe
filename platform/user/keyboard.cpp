// Turning key-down messages into characters.
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

using namespace w32;

namespace {

// The character a key produces with the current modifier state, or 0.
wchar_t CharacterOf(WPARAM vk, LPARAM lParam)
{
  // A VK_PACKET key carries its character in bits 32 to 47 of lParam, so that case is taken before
  // any modifier is read.
  if (vk == VK_PACKET)
    return static_cast<wchar_t>((static_cast<unsigned long long>(lParam) >> 32) & 0xFFFF);
  // GetKeyState is negative when bit 15 is set, meaning the key is down; Caps Lock is tested by
  // its toggled bit 0 instead.
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives a control code: Ctrl+C yields 'C' - 'A' + 1 = 3, whatever the state
    // of Shift or Caps Lock.
    if (ctrl)
      return static_cast<wchar_t>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other, so the letter is upper case only when exactly one is
    // active; for example, Shift with Caps Lock on gives 'a'.
    return static_cast<wchar_t>((shift != caps) ? vk : vk - 'A' + 'a');
  }
  // Ctrl with any key other than a letter produces no character.
  if (ctrl)
    return 0;
  // Shifted digits are looked up in the string by digit value: '1' gives '!' and '0' gives ')'.
  if (vk >= '0' && vk <= '9')
    return shift ? L")!@#$%^&*("[vk - '0'] : static_cast<wchar_t>(vk);
  // Numeric keypad digits ignore Shift and Num Lock.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
    return static_cast<wchar_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
  case VK_SPACE: return L' ';
  case VK_RETURN: return L'\r';
  case VK_BACK: return 8;
  case VK_TAB: return L'\t';
  case VK_ESCAPE: return 27;
  case VK_OEM_MINUS: return shift ? L'_' : L'-';
  case VK_OEM_PLUS: return shift ? L'+' : L'=';
  case VK_OEM_COMMA: return shift ? L'<' : L',';
  case VK_OEM_PERIOD: return shift ? L'>' : L'.';
  case VK_OEM_2: return shift ? L'?' : L'/';
  case VK_OEM_1: return shift ? L':' : L';';
  case VK_MULTIPLY: return L'*';
  case VK_ADD: return L'+';
  case VK_SUBTRACT: return L'-';
  case VK_DECIMAL: return L'.';
  case VK_DIVIDE: return L'/';
  }
  // Every other key yields 0, so TranslateMessage posts nothing for it.
  return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg)
{
  // Messages other than key-downs post nothing: the result is TRUE for a key-up and FALSE for null
  // or any other message.
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    return msg != nullptr && (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP);
  wchar_t ch = CharacterOf(msg->wParam, msg->lParam);
  // A key-down that produces no character still returns TRUE.
  if (ch == 0)
    return TRUE;
  auto queue = CurrentQueue();
  {
    // The queue's lock guards the posted list against other threads posting to it at the same
    // moment.
    std::lock_guard<std::mutex> guard(queue->lock);
    // The character comes next, before anything posted later.
    MSG character{msg->hwnd, msg->message == WM_KEYDOWN ? static_cast<UINT>(WM_CHAR) : static_cast<UINT>(WM_SYSCHAR),
                  static_cast<WPARAM>(ch), msg->lParam & 0xFFFFFFFF, msg->time, msg->pt};
    // Pushing to the front makes the WM_CHAR or WM_SYSCHAR the next posted message retrieved.
    // Masking lParam drops the upper bits that carried a VK_PACKET character.
    queue->posted.push_front(character);
  }
  return TRUE;
}

