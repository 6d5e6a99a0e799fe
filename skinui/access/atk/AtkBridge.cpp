// The bridge module's entry points, its tables of objects, the framework's events turned into ATK
// signals, the ATK hooks a toolkit provides (the root, the global event listeners) and GLib's main
// context served from the platform layer's message wait.
#include "skinui/access/atk/AtkBridge.h"

#include <atk-bridge.h>
#include <glib.h>

#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/user/wait_source.h"

namespace SkinUI::AtkBridge {

namespace {

// The host given to SkinUIAccessStart. It is non-null only between a successful start and
// SkinUIAccessStop, and a non-null value makes a second start fail.
IAccessHostUI* g_host = nullptr;
AtkObject* g_root = nullptr;
// Each entry holds one reference to its object, made by ObjectOfControl or ObjectOfWindow the
// first time a reader or an event needs that object. Forget (with erase) or ReleaseObjects drops
// it.
std::unordered_map<CControlUI*, AtkObject*> g_controls;
std::unordered_map<CPaintManagerUI*, AtkObject*> g_windows;

// --- GLib's default main context in the message wait ---

struct MainContextSource {
  // Registered with the platform layer's message wait. Its data pointer is g_loop itself, which
  // PrepareContext and DispatchContext cast back.
  W32WaitSource source;
  GMainContext* context = nullptr;
  gint maxPriority = 0;
  // GLib's poll records for the current iteration. The vector grows when the context asks for more
  // slots than it has, and shrinks to the count in use.
  std::vector<GPollFD> fds;
  // Set by the first prepare of an iteration and cleared by dispatch. A prepare call that comes
  // again before dispatch reuses the same query instead of starting another GLib iteration.
  bool prepared = false;
  // Kept so that a failed start and SkinUIAccessStop can take the source out of the wait.
  W32RemoveWaitSourceProc remove = nullptr;
};

MainContextSource g_loop;

// Runs GLib's prepare and query steps and copies at most capacity descriptors into fds. It returns
// the full count, which may be larger than capacity. The timeout is written only by the call that
// actually queries; -1 from GLib means no limit.
int PrepareContext(void* data, pollfd* fds, int capacity, int* timeoutMs)
{
  auto* loop = static_cast<MainContextSource*>(data);
  if (!loop->prepared) {
    g_main_context_prepare(loop->context, &loop->maxPriority);
    gint timeout = -1;
    gint count = g_main_context_query(loop->context, loop->maxPriority, &timeout, loop->fds.data(),
                                      static_cast<gint>(loop->fds.size()));
    // The query returns the number of records it needs even when given fewer. For example, with 8
    // slots and 11 needed, the vector grows to 11 and the query runs again to fill all of them.
    if (count > static_cast<gint>(loop->fds.size())) {
      loop->fds.resize(static_cast<size_t>(count));
      count = g_main_context_query(loop->context, loop->maxPriority, &timeout, loop->fds.data(), count);
    }
    // Shrinks to the records actually filled, so the copy below and the check in DispatchContext
    // see only live entries.
    loop->fds.resize(static_cast<size_t>(count));
    loop->prepared = true;
    *timeoutMs = timeout;
  }
  // With 11 records and a capacity of 8, only 8 are copied, but 11 is still returned.
  const int count = static_cast<int>(loop->fds.size());
  for (int i = 0; i < count && i < capacity; ++i)
    fds[i] = pollfd{loop->fds[static_cast<size_t>(i)].fd, static_cast<short>(loop->fds[static_cast<size_t>(i)].events), 0};
  return count;
}

// Runs after the wait. It copies the returned events into GLib's records, then checks and
// dispatches. It does nothing unless a prepare came first.
void DispatchContext(void* data, pollfd* fds, int count)
{
  auto* loop = static_cast<MainContextSource*>(data);
  if (!loop->prepared) return;
  // Cleared before dispatch, so a wait entered from inside a dispatched callback prepares a new
  // iteration.
  loop->prepared = false;
  // Bounded by both counts, because the wait may report fewer entries than GLib has.
  for (int i = 0; i < count && i < static_cast<int>(loop->fds.size()); ++i)
    loop->fds[static_cast<size_t>(i)].revents = static_cast<gushort>(fds[i].revents);
  if (g_main_context_check(loop->context, loop->maxPriority, loop->fds.data(), static_cast<gint>(loop->fds.size())))
    g_main_context_dispatch(loop->context);
}

// Both wait procs are looked up by name from the host. It returns false when either proc is
// missing, when the context cannot be acquired, or when adding the source returns 0.
bool ServeMainContext()
{
  auto add = reinterpret_cast<W32AddWaitSourceProc>(g_host->GetLayerProc("W32AddWaitSource"));
  g_loop.remove = reinterpret_cast<W32RemoveWaitSourceProc>(g_host->GetLayerProc("W32RemoveWaitSource"));
  if (add == nullptr || g_loop.remove == nullptr) return false;
  g_loop.context = g_main_context_default();
  // This thread owns the context from now on, as a thread running g_main_loop_run would.
  if (!g_main_context_acquire(g_loop.context)) return false;
  // A starting size only; PrepareContext grows it as needed.
  g_loop.fds.resize(8);
  g_loop.source = W32WaitSource{&g_loop, PrepareContext, DispatchContext};
  return add(&g_loop.source) != 0;
}

// --- The toolkit's part of ATK ---

struct Listener {
  guint signal;
  gulong hook;
};
// Keyed by the bridge's own ids, which start at 1 because 0 is the failure result of
// AddGlobalEventListener.
std::map<guint, Listener> g_listeners;
guint g_nextListener = 1;

// "Gtk:AtkObject:state-change" names a type and a signal; "window:activate" a signal of AtkWindow.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType)
{
  // Splits into at most three parts. "Gtk:AtkObject:state-change" gives the type from parts[1] and
  // the signal from parts[2]. "window:activate" gives AtkWindow and "activate". Any other form
  // leaves type 0, and the result is 0.
  gchar** parts = g_strsplit(eventType, ":", 3);
  const guint count = g_strv_length(parts);
  GType type = 0;
  const gchar* signalName = nullptr;
  if (count == 3) {
    type = g_type_from_name(parts[1]);
    signalName = parts[2];
  } else if (count == 2 && std::strcmp(parts[0], "window") == 0) {
    type = ATK_TYPE_WINDOW;
    signalName = parts[1];
  }
  guint id = 0;
  if (type != 0) {
    // An interface's signals exist once its default vtable does.
    gpointer iface = G_TYPE_IS_INTERFACE(type) ? g_type_default_interface_ref(type) : nullptr;
    // The class or interface reference keeps the type's signals registered during the lookup. Both
    // references are dropped once the hook is in place; the hook stays on the signal id.
    gpointer klass = G_TYPE_IS_CLASSED(type) ? g_type_class_ref(type) : nullptr;
    const guint signal = g_signal_lookup(signalName, type);
    if (signal != 0) {
      id = g_nextListener++;
      // The event type string is copied as the hook's data and freed with g_free when the hook is
      // removed.
      g_listeners[id] = Listener{signal, g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free)};
    }
    if (iface != nullptr) g_type_default_interface_unref(iface);
    if (klass != nullptr) g_type_class_unref(klass);
  }
  g_strfreev(parts);
  return id;
}

void RemoveGlobalEventListener(guint id)
{
  auto found = g_listeners.find(id);
  // An unknown or already removed id is ignored.
  if (found == g_listeners.end()) return;
  g_signal_remove_emission_hook(found->second.signal, found->second.hook);
  g_listeners.erase(found);
}

AtkObject* GetRoot()
{
  return g_root;
}

const gchar* GetToolkitName()
{
  return "SkinUI";
}

const gchar* GetToolkitVersion()
{
  return "1.0";
}

// Replaces the AtkUtil class hooks. SkinUIAccessStart calls this before making the root and before
// initializing the ATK bridge, so the bridge finds this toolkit's root and listeners. The class
// reference taken here is kept.
void InstallToolkit()
{
  auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  util->add_global_event_listener = AddGlobalEventListener;
  util->remove_global_event_listener = RemoveGlobalEventListener;
  util->get_root = GetRoot;
  util->get_toolkit_name = GetToolkitName;
  util->get_toolkit_version = GetToolkitVersion;
}

// --- Events ---

AtkObject* Existing(CControlUI* control)
{
  // Looks up an object without creating one, so events about controls no reader has reached make
  // no object.
  auto found = g_controls.find(control);
  return found != g_controls.end() ? found->second : nullptr;
}

// Each set bit in states sends every ATK state mapped to it; Enabled sends both ENABLED and
// SENSITIVE. Showing is sent as on only if the node reports it now. Example: a control made
// visible inside a hidden page gets on=true, but the node lacks Showing, so SHOWING goes out as
// false.
void NotifyStates(AtkObject* object, UINT states, bool on)
{
  static const std::pair<UINT, AtkStateType> kStates[] = {
      {AccessStateVisible, ATK_STATE_VISIBLE},     {AccessStateShowing, ATK_STATE_SHOWING},
      {AccessStateEnabled, ATK_STATE_ENABLED},     {AccessStateEnabled, ATK_STATE_SENSITIVE},
      {AccessStateFocused, ATK_STATE_FOCUSED},     {AccessStateChecked, ATK_STATE_CHECKED},
      {AccessStateDefault, ATK_STATE_DEFAULT},     {AccessStateActive, ATK_STATE_ACTIVE},
  };
  // A control shown inside a hidden page is not showing.
  const UINT now = NodeOfObject(object)->GetStates();
  for (const auto& state : kStates)
    if ((states & state.first) != 0) {
      const bool value = state.first == AccessStateShowing ? on && (now & AccessStateShowing) != 0 : on;
      atk_object_notify_state_change(object, state.second, value);
    }
}

// The old text goes and the new one comes, as whole runs: the framework replaces texts whole.
void NotifyTextChanged(AtkObject* object)
{
  // Holds the UTF-8 text at the last notification, or at creation.
  std::string& last = LastText(object);
  const std::string now = ToUtf8(NodeOfObject(object)->GetText());
  if (now == last) return;
  const std::string old = last;
  // Updated before the text interface check, so the stored text stays current for every object.
  last = now;
  if (!ATK_IS_TEXT(object)) return;
  if (!old.empty())
    g_signal_emit_by_name(object, "text-remove", 0, static_cast<gint>(g_utf8_strlen(old.c_str(), -1)), old.c_str());
  if (!now.empty())
    g_signal_emit_by_name(object, "text-insert", 0, static_cast<gint>(g_utf8_strlen(now.c_str(), -1)), now.c_str());
}

// The object is marked defunct first, so listeners learn it is gone. Then the table's reference is
// dropped; the caller removes the table entry.
void Forget(AtkObject* object)
{
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

void OnWindowEvent(const TAccessEventUI& event)
{
  auto found = g_windows.find(event.manager);
  switch (event.kind) {
    case AccessWindowCreated: {
      // Creates the object if needed and announces it as a root child at its position in the
      // host's window list.
      AtkObject* window = ObjectOfWindow(event.manager);
      g_signal_emit_by_name(g_root, "children-changed::add", atk_object_get_index_in_parent(window), window);
      g_signal_emit_by_name(window, "create");
      break;
    }
    case AccessWindowDestroyed:
      if (found == g_windows.end()) return;
      g_signal_emit_by_name(found->second, "destroy");
      g_signal_emit_by_name(g_root, "children-changed::remove", -1, found->second);
      Forget(found->second);
      g_windows.erase(found);
      break;
    case AccessWindowActivated:
    case AccessWindowDeactivated: {
      if (found == g_windows.end()) return;
      const bool active = event.kind == AccessWindowActivated;
      atk_object_notify_state_change(found->second, ATK_STATE_ACTIVE, active);
      g_signal_emit_by_name(found->second, active ? "activate" : "deactivate");
      break;
    }
    default:
      break;
  }
}

// Events that carry a manager go to OnWindowEvent. Focus and child events may create objects.
// Every other kind acts only on an object already in the table.
class CBridgeObserver : public IAccessObserverUI {
public:
  void OnAccessEvent(const TAccessEventUI& event) override
  {
    if (event.manager != nullptr) {
      OnWindowEvent(event);
      return;
    }
    if (event.kind == AccessFocus) {
      // Created if needed, because a reader must learn of a newly focused control even if it never
      // asked about it.
      AtkObject* object = ObjectOfControl(event.control);
      atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      atk_focus_tracker_notify(object);
      G_GNUC_END_IGNORE_DEPRECATIONS
      return;
    }
    if (event.kind == AccessChildAdded || event.kind == AccessChildRemoved) {
      // Child changes are sent only under a parent a reader already knows. The child object is
      // made so the signal can carry it.
      AtkObject* parent = Existing(event.control);
      if (parent == nullptr) return;
      AtkObject* child = ObjectOfControl(event.child);
      g_signal_emit_by_name(parent, event.kind == AccessChildAdded ? "children-changed::add" : "children-changed::remove",
                            event.index, child);
      return;
    }
    AtkObject* object = Existing(event.control);
    if (object == nullptr) return;
    switch (event.kind) {
      case AccessStateChanged:
        NotifyStates(object, event.state, event.on);
        break;
      case AccessNameChanged:
        g_object_notify(G_OBJECT(object), "accessible-name");
        // NameOf takes a control's text first, so a new name can also be new text.
        NotifyTextChanged(object);
        break;
      case AccessTextChanged:
        NotifyTextChanged(object);
        break;
      case AccessValueChanged:
        g_object_notify(G_OBJECT(object), "accessible-value");
        break;
      case AccessDestroyed:
        // The entry goes first, so a later ObjectOfControl for the same address builds a fresh
        // object rather than finding the one Forget releases.
        g_controls.erase(event.control);
        Forget(object);
        break;
      default:
        break;
    }
  }
};

CBridgeObserver g_observer;

// Drops the table references without the defunct notice Forget sends. SkinUIAccessStop calls it
// after the ATK bridge is cleaned up.
void ReleaseObjects()
{
  for (auto& entry : g_controls) g_object_unref(entry.second);
  g_controls.clear();
  for (auto& entry : g_windows) g_object_unref(entry.second);
  g_windows.clear();
}

}  // namespace

IAccessHostUI* Host()
{
  return g_host;
}

AtkObject* ObjectOfControl(CControlUI* control)
{
  // The new object's creation reference belongs to the table. Callers that hand an object out,
  // such as RefChild, add their own reference.
  if (control == nullptr) return nullptr;
  if (AtkObject* object = Existing(control)) return object;
  AtkObject* object = NewNodeObject(g_host->NodeOf(control));
  g_controls[control] = object;
  return object;
}

AtkObject* ObjectOfWindow(CPaintManagerUI* manager)
{
  if (manager == nullptr) return nullptr;
  auto found = g_windows.find(manager);
  if (found != g_windows.end()) return found->second;
  AtkObject* object = NewNodeObject(g_host->NodeOfWindow(manager));
  g_windows[manager] = object;
  return object;
}

AtkObject* RootObject()
{
  return g_root;
}

// Each wchar_t is taken as one code point. Values GLib rejects, such as surrogate halves, are
// dropped. L"a" plus U+00E9 becomes 3 bytes.
std::string ToUtf8(const std::wstring& text)
{
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    const auto code = static_cast<gunichar>(c);
    if (!g_unichar_validate(code)) continue;
    // Six bytes is the most g_unichar_to_utf8 writes.
    gchar bytes[6];
    out.append(bytes, static_cast<size_t>(g_unichar_to_utf8(code, bytes)));
  }
  return out;
}

// A length of -1 means the text ends at its nul. Decoding stops at the first invalid byte: text
// with a bad byte after two good characters gives two characters.
std::wstring FromUtf8(const char* text, int length)
{
  std::wstring out;
  if (text == nullptr) return out;
  // Up to the first byte that is not UTF-8 (or the end).
  const char* end = nullptr;
  g_utf8_validate(text, length, &end);
  // Each code point becomes one wchar_t.
  for (const char* p = text; p < end; p = g_utf8_next_char(p)) out.push_back(static_cast<wchar_t>(g_utf8_get_char(p)));
  return out;
}

}  // namespace SkinUI::AtkBridge

using namespace SkinUI;
using namespace SkinUI::AtkBridge;

// Fails for a null host, a different module version or a second start. g_host is set first because
// ServeMainContext reads procs from it. If the ATK bridge fails to start, the wait source, root
// and host are undone in turn. On success it returns the observer that receives framework events.
extern "C" __attribute__((visibility("default"))) IAccessObserverUI* SkinUIAccessStart(IAccessHostUI* host, int version)
{
  if (host == nullptr || version != kAccessModuleVersion || g_host != nullptr) return nullptr;
  g_host = host;
  if (!ServeMainContext()) {
    g_host = nullptr;
    return nullptr;
  }
  const std::string name = ToUtf8(host->GetApplicationName());
  // Sets the program name only when the program has not set one.
  if (g_get_prgname() == nullptr) g_set_prgname(name.c_str());
  InstallToolkit();
  g_root = NewRootObject();
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    g_loop.remove(&g_loop.source);
    g_object_unref(g_root);
    g_root = nullptr;
    g_host = nullptr;
    return nullptr;
  }
  return &g_observer;
}

// Does nothing unless started. It cleans up the ATK bridge, drops the objects, takes the source
// out of the wait and releases the context ownership taken in ServeMainContext. The root goes
// last.
extern "C" __attribute__((visibility("default"))) void SkinUIAccessStop()
{
  if (g_host == nullptr) return;
  atk_bridge_adaptor_cleanup();
  ReleaseObjects();
  g_loop.remove(&g_loop.source);
  g_main_context_release(g_loop.context);
  g_object_unref(g_root);
  g_root = nullptr;
  g_host = nullptr;
}
