/*
 * Keeps every window in a table of slots that own them and hands out handles that pack a slot
 * number with a generation, so a handle to a freed and reused slot stops resolving. Allocation,
 * lookup and freeing run under one recursive lock, which also guards the front-to-back list of
 * top-level windows and the input state; because it is recursive, helpers such as
 * WindowScreenOrigin and ClientScreenOrigin can call each other while it is held. A window
 * rectangle is relative to its parent's client area, or to the screen for a top-level window, and
 * a client rectangle is relative to the window rectangle, so screen origins are summed up the
 * parent chain.
 */
#include <algorithm>

#include "platform/base/error.h"
#include "platform/driver/display_driver.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window_object.h"

namespace w32 {

namespace {

// A handle is (generation << 16 | slot + 1): a freed slot gets a new generation, so old handles to
// it no longer match.
struct Slot {
  uint32_t generation = 1;
  std::unique_ptr<Window> window;
};

std::vector<Slot>& Slots()
{
  static std::vector<Slot> slots;
  return slots;
}

std::vector<size_t>& FreeSlots()
{
  static std::vector<size_t> free;
  return free;
}

bool Decode(HWND hwnd, size_t* index, uint32_t* generation)
{
  auto value = reinterpret_cast<uintptr_t>(hwnd);
  // Slots are stored as index + 1, so zero low bits mean no slot: 0x10003 decodes to index 2,
  // generation 1.
  if (value == 0 || (value & 0xFFFF) == 0)
    return false;
  *index = (value & 0xFFFF) - 1;
  *generation = static_cast<uint32_t>(value >> 16);
  return true;
}

void CollectChildren(HWND hwnd, const ThreadQueue* queue, std::vector<HWND>* out)
{
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return;
  // A null queue collects every window. A window of another queue is skipped, but its children are
  // still visited, depth first.
  if (queue == nullptr || w->queue.get() == queue)
    out->push_back(hwnd);
  for (HWND child : w->children)
    CollectChildren(child, queue, out);
}

}  // namespace

std::recursive_mutex& UserLock()
{
  static std::recursive_mutex lock;
  return lock;
}

Window* LookupWindowQuiet(HWND hwnd)
{
  size_t index;
  uint32_t generation;
  if (!Decode(hwnd, &index, &generation))
    return nullptr;
  UserGuard guard(UserLock());
  if (index >= Slots().size() || Slots()[index].generation != generation)
    return nullptr;
  return Slots()[index].window.get();
}

Window* LookupWindow(HWND hwnd)
{
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

HWND AllocateHandle(std::unique_ptr<Window> window)
{
  UserGuard guard(UserLock());
  size_t index;
  if (!FreeSlots().empty()) {
    // Freed slots are reused, most recently freed first.
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    // index + 1 must fit in the low 16 bits, which caps the table at 0xFFFF slots; beyond that
    // null is returned.
    if (Slots().size() >= 0xFFFF)
      return nullptr;
    Slots().emplace_back();
    index = Slots().size() - 1;
  }
  Slot& slot = Slots()[index];
  auto value = (static_cast<uintptr_t>(slot.generation) << 16) | (index + 1);
  HWND hwnd = reinterpret_cast<HWND>(value);
  window->handle = hwnd;
  slot.window = std::move(window);
  return hwnd;
}

void FreeHandle(HWND hwnd)
{
  size_t index;
  uint32_t generation;
  UserGuard guard(UserLock());
  if (!Decode(hwnd, &index, &generation) || index >= Slots().size() || Slots()[index].generation != generation)
    return;
  Slot& slot = Slots()[index];
  slot.window.reset();
  // Generations stay below 2^31 so a handle never looks like a special value.
  slot.generation = slot.generation % 0x7FFF0000u + 1;
  FreeSlots().push_back(index);
}

std::vector<HWND>& TopLevelOrder()
{
  static std::vector<HWND> order;
  return order;
}

std::vector<HWND> WindowsOfThread(const ThreadQueue* queue)
{
  UserGuard guard(UserLock());
  std::vector<HWND> out;
  for (HWND top : TopLevelOrder())
    CollectChildren(top, queue, &out);
  return out;
}

bool IsTopLevel(const Window* w)
{
  return w->parent == nullptr;
}

HWND RootOf(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  while (w != nullptr && w->parent != nullptr) {
    hwnd = w->parent;
    w = LookupWindowQuiet(hwnd);
  }
  // A broken parent link on the way up gives null.
  return w == nullptr ? nullptr : hwnd;
}

POINT WindowScreenOrigin(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return POINT{0, 0};
  POINT origin{w->rect.left, w->rect.top};
  if (w->parent != nullptr) {
    // A child's corner is its rectangle offset plus the parent's client origin, summed by mutual
    // recursion up to the top-level window.
    POINT parent = ClientScreenOrigin(w->parent);
    origin.x += parent.x;
    origin.y += parent.y;
  }
  return origin;
}

POINT ClientScreenOrigin(HWND hwnd)
{
  UserGuard guard(UserLock());
  Window* w = LookupWindowQuiet(hwnd);
  if (w == nullptr)
    return POINT{0, 0};
  POINT origin = WindowScreenOrigin(hwnd);
  return POINT{origin.x + w->client.left, origin.y + w->client.top};
}

bool IsReallyVisible(HWND hwnd)
{
  UserGuard guard(UserLock());
  // A parent handle that does not resolve ends the loop with false.
  for (Window* w = LookupWindowQuiet(hwnd); w != nullptr; w = LookupWindowQuiet(w->parent)) {
    if (!(w->style & WS_VISIBLE))
      return false;
    if (w->parent == nullptr)
      return true;
  }
  return false;
}

void EnsureBacking(Window* w)
{
  if (!IsTopLevel(w))
    return;
  // Backings are at least 1 by 1 pixel and are replaced only on a size change; if the new buffer
  // cannot be allocated, the old backing stays.
  int width = std::max<LONG>(1, w->rect.right - w->rect.left);
  int height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
  if (w->backing && w->backing->width == width && w->backing->height == height)
    return;
  auto pixels = std::make_shared<PixelBuffer>(width, height);
  if (!pixels->Valid())
    return;
  // Keep what was drawn where it still fits; the resize invalidates the rest. A backing never drawn
  // into is left behind untouched (its copy would only fault in the new pages before they are used).
  if (w->backing && w->backing->Valid() && w->backingDrawn) {
    // Only the overlap of the old and new sizes is copied, at 4 bytes per pixel; cairo is told
    // because the copy wrote behind its back.
    int rows = std::min(height, w->backing->height);
    int bytes = std::min(width, w->backing->width) * 4;
    for (int y = 0; y < rows; ++y)
      std::copy_n(reinterpret_cast<unsigned char*>(w->backing->Row(y)), bytes,
                  reinterpret_cast<unsigned char*>(pixels->Row(y)));
    cairo_surface_mark_dirty(pixels->surface);
  }
  w->backing = pixels;
}

InputState& Input()
{
  static InputState state;
  return state;
}

POINT CursorNow()
{
  UserGuard guard(UserLock());
  return Input().cursor;
}

RECT FrameInsets(DWORD style, DWORD exStyle)
{
  int frame = 0;
  // Thick frame takes precedence over dialog frame, which takes precedence over a plain border,
  // and only one counts; a caption needs both WS_CAPTION bits.
  if (style & WS_THICKFRAME)
    frame = 8;
  else if (style & WS_DLGFRAME)
    frame = 3;
  else if (style & WS_BORDER)
    frame = 1;
  if (exStyle & WS_EX_CLIENTEDGE)
    frame += 2;
  int caption = (style & WS_CAPTION) == WS_CAPTION ? 23 : 0;
  return RECT{frame, frame + caption, frame, frame};
}

}  // namespace w32
