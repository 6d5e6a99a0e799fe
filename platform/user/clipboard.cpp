// The clipboard: the process's own formats, mirrored to the window system's clipboard when the
// display driver has one.
#include "platform/user/clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/error.h"
#include "platform/driver/clipboard_backend.h"
#include "platform/driver/display_driver.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"

namespace w32 {

namespace {

// One thread at a time holds the clipboard open. owner is set by EmptyClipboard from the window
// passed to OpenClipboard, and changed records any empty or set since opening so that closing
// knows to publish.
struct ClipboardState {
  std::mutex lock;
  bool open = false;
  std::thread::id opener;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  bool changed = false;
  std::map<UINT, HGLOBAL> formats;  // blocks the clipboard owns
};

ClipboardState& State()
{
  // Allocated once and never freed, so it outlives every static destructor.
  static auto* state = new ClipboardState;
  return *state;
}

// Made on first use and ended with the process's other statics, before the display goes away.
ClipboardBackend* Backend()
{
  static std::once_flag once;
  static std::unique_ptr<ClipboardBackend> backend;
  std::call_once(once, [] {
    // Only the x11 display driver gets a backend; with any other the clipboard stays inside the
    // process.
    if (std::strcmp(Driver().Name(), "x11") == 0)
      backend = CreateX11Clipboard();
  });
  return backend.get();
}

bool IsText(UINT format)
{
  return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

HGLOBAL BlockOf(const void* bytes, size_t size)
{
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block != nullptr) {
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
  }
  return block;
}

HGLOBAL WideBlock(const std::wstring& text)
{
  // The size includes the terminating zero.
  return BlockOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

HGLOBAL Utf8Block(const std::string& text)
{
  return BlockOf(text.c_str(), text.size() + 1);
}

// The text of a block, up to its first terminator.
std::wstring WideOf(HGLOBAL block)
{
  const auto* chars = static_cast<const wchar_t*>(GlobalLock(block));
  if (chars == nullptr)
    return std::wstring();
  // The scan is bounded by the block's size, so an unterminated block ends at its last whole
  // character.
  size_t count = GlobalSize(block) / sizeof(wchar_t), length = 0;
  while (length < count && chars[length] != 0)
    ++length;
  std::wstring text(chars, length);
  GlobalUnlock(block);
  return text;
}

std::string Utf8Of(HGLOBAL block)
{
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr)
    return std::string();
  size_t count = GlobalSize(block), length = 0;
  while (length < count && bytes[length] != 0)
    ++length;
  std::string text(bytes, length);
  GlobalUnlock(block);
  return text;
}

void DropAll(ClipboardState& s)
{
  for (auto& entry : s.formats)
    GlobalFree(entry.second);
  s.formats.clear();
}

void Store(ClipboardState& s, UINT format, HGLOBAL block)
{
  auto found = s.formats.find(format);
  // The previous block of the format is freed unless it is the same handle being set again.
  if (found != s.formats.end() && found->second != block)
    GlobalFree(found->second);
  s.formats[format] = block;
}

// When another program owns the window system's clipboard, its text replaces the process's copy.
void TakeSystemText(ClipboardState& s)
{
  ClipboardBackend* backend = Backend();
  // When the backend owns the window system's clipboard, the local copy is already current.
  if (backend == nullptr || backend->Owns())
    return;
  std::string text;
  bool offered = backend->Fetch(&text);
  // All local formats are dropped even if nothing was offered, so a foreign owner without text
  // leaves the clipboard empty.
  DropAll(s);
  s.owner = nullptr;
  if (offered)
    Store(s, CF_UNICODETEXT, WideBlock(FromUtf8(text)));
}

bool OpenedHere(const ClipboardState& s)
{
  if (s.open && s.opener == std::this_thread::get_id())
    return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

}  // namespace

}  // namespace w32

using namespace w32;

BOOL OpenClipboard(HWND owner)
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Opening again on the same thread succeeds; it only updates openWindow and does not fetch
  // again.
  if (s.open && s.opener != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!s.open) {
    s.open = true;
    s.opener = std::this_thread::get_id();
    s.changed = false;
    TakeSystemText(s);
  }
  s.openWindow = owner;
  return TRUE;
}

BOOL CloseClipboard()
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere(s))
    return FALSE;
  s.open = false;
  ClipboardBackend* backend = Backend();
  // Publishes only when the contents changed during this opening. CF_UNICODETEXT is preferred,
  // then CF_TEXT, whose bytes are treated as UTF-8.
  if (s.changed && backend != nullptr) {
    auto wide = s.formats.find(CF_UNICODETEXT);
    auto narrow = s.formats.find(CF_TEXT);
    if (wide != s.formats.end())
      backend->Publish(ToUtf8(WideOf(wide->second)));
    else if (narrow != s.formats.end())
      backend->Publish(Utf8Of(narrow->second));
  }
  return TRUE;
}

BOOL EmptyClipboard()
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere(s))
    return FALSE;
  DropAll(s);
  s.owner = s.openWindow;
  s.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere(s))
    return nullptr;
  // A null handle, or one that cannot be locked, is rejected.
  if (data == nullptr || GlobalLock(data) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  GlobalUnlock(data);
  // The other text format would be stale now; it is made again from this one when asked for.
  if (IsText(format))
    for (UINT other : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
      if (other != format && s.formats.count(other)) {
        // Stale text formats are freed so that they are made again from the new one when asked
        // for.
        GlobalFree(s.formats[other]);
        s.formats.erase(other);
      }
  // The clipboard now holds data and frees it when it is replaced or emptied.
  Store(s, format, data);
  s.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format)
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!OpenedHere(s))
    return nullptr;
  auto found = s.formats.find(format);
  if (found != s.formats.end())
    return found->second;
  // Narrow text is held as UTF-8: CF_UNICODETEXT is made from CF_TEXT, or else CF_OEMTEXT, and
  // either narrow format from CF_UNICODETEXT. The made block is stored, so later requests return
  // the same handle.
  if (IsText(format)) {
    auto wide = s.formats.find(CF_UNICODETEXT);
    auto narrow = s.formats.find(CF_TEXT);
    if (narrow == s.formats.end())
      narrow = s.formats.find(CF_OEMTEXT);
    HGLOBAL made = nullptr;
    if (format == CF_UNICODETEXT && narrow != s.formats.end())
      made = WideBlock(FromUtf8(Utf8Of(narrow->second)));
    else if (format != CF_UNICODETEXT && wide != s.formats.end())
      made = Utf8Block(ToUtf8(WideOf(wide->second)));
    if (made != nullptr) {
      Store(s, format, made);
      return made;
    }
  }
  SetLastError(ERROR_NOT_FOUND);
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // While the clipboard is closed, a query first takes in text another program may have published.
  if (!s.open)
    TakeSystemText(s);
  if (s.formats.count(format))
    return TRUE;
  if (IsText(format))
    for (UINT other : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
      if (s.formats.count(other))
        return TRUE;
  return FALSE;
}

int CountClipboardFormats()
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.open)
    TakeSystemText(s);
  int count = static_cast<int>(s.formats.size());
  bool text = false;
  // For example, with only CF_UNICODETEXT stored the count is 1, and the two missing text formats
  // raise it to 3.
  for (UINT f : {CF_TEXT, CF_UNICODETEXT})
    text = text || s.formats.count(f);
  // The text formats made on demand count as available.
  if (text)
    for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
      count += s.formats.count(f) ? 0 : 1;
  return count;
}

HWND GetClipboardOwner()
{
  ClipboardState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.owner;
}
