// The X CLIPBOARD selection. The clipboard has an X connection and a thread of its own: owning a
// selection means answering other programs' requests at any time, also while the layer's threads
// are busy or blocked in a modal loop. The connection is used on that thread only; the layer's
// threads hand it requests and wait (at most a second) for the answers.
//
// Text goes out as UTF8_STRING (and as STRING or TEXT to older programs) in one piece; transfers
// in increments (INCR) are not supported, which limits the text to what one X request carries.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/driver/clipboard_backend.h"
#include "platform/kernel/text.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace w32 {

namespace {

// The longest time Publish, Fetch and Owns wait for the clipboard thread; each returns after it
// whether or not the thread acted.
constexpr auto kAnswerTime = std::chrono::seconds(1);

// Callers and Run talk through the flags under m_lock: a caller sets a want flag, wakes the thread
// and waits on m_changed, and Run clears the flag, uses the connection and notifies.
class X11Clipboard : public ClipboardBackend {
public:
  explicit X11Clipboard(Display* display) : m_display(display)
  {
    ::Window root = DefaultRootWindow(display);
    // The window is never mapped; it exists to own the selection and to receive converted
    // properties.
    m_window = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    m_clipboard = XInternAtom(display, "CLIPBOARD", False);
    m_utf8 = XInternAtom(display, "UTF8_STRING", False);
    m_text = XInternAtom(display, "TEXT", False);
    m_targets = XInternAtom(display, "TARGETS", False);
    m_incr = XInternAtom(display, "INCR", False);
    // The property on m_window into which the clipboard's owner is asked to write its text.
    m_property = XInternAtom(display, "W32_CLIPBOARD", False);
    XFlush(display);
    // If the pipe fails, both ends stay -1: Wake does nothing, and requests are picked up only by
    // the 200 ms poll timeout.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
      m_wake[0] = m_wake[1] = -1;
    // Started last, once every member Run reads is set.
    m_thread = std::thread(&X11Clipboard::Run, this);
  }

  ~X11Clipboard() override
  {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // Set under the lock so that Run sees it the next time it takes the lock.
      m_stop = true;
    }
    Wake();
    // Joined before the window and display are freed, since Run uses them until it returns; the
    // display is owned and closed here.
    m_thread.join();
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
    for (int fd : m_wake)
      if (fd >= 0)
        close(fd);
  }

  void Publish(const std::string& text) override
  {
    std::unique_lock<std::mutex> guard(m_lock);
    m_offered = text;
    m_wantOwnership = true;
    Wake();
    // On timeout Publish returns anyway, and m_wantOwnership stays set for a later pass of Run.
    m_changed.wait_for(guard, kAnswerTime, [this] { return !m_wantOwnership; });
  }

  bool Fetch(std::string* text) override
  {
    std::unique_lock<std::mutex> guard(m_lock);
    // m_owning is only as fresh as Run's last update (Publish, Owns or SelectionClear).
    if (m_owning)
      return false;
    m_wantText = true;
    // Cleared before waking, so the wait counts only an answer given after this call.
    m_fetched = false;
    Wake();
    if (!m_changed.wait_for(guard, kAnswerTime, [this] { return m_fetched; })) {
      // Withdrawn so that a pass not yet run does not convert; a SelectionNotify already on its
      // way still calls Answer.
      m_wantText = false;
      return false;
    }
    *text = m_fetchedText;
    // On failure *text is set too, usually to an empty string.
    return m_fetchedOk;
  }

  // Asks the server: another program may have taken the clipboard a moment ago.
  bool Owns() override
  {
    std::unique_lock<std::mutex> guard(m_lock);
    m_wantOwner = true;
    m_ownerKnown = false;
    Wake();
    m_changed.wait_for(guard, kAnswerTime, [this] { return m_ownerKnown; });
    // On timeout this is the last known ownership, not the server's answer.
    return m_owning;
  }

private:
  void Wake()
  {
    if (m_wake[1] >= 0) {
      char byte = 1;
      // The pipe is non-blocking, so a full pipe makes write fail instead of blocking under
      // m_lock. Any unread byte already wakes the thread.
      ssize_t ignored = write(m_wake[1], &byte, 1);
      (void)ignored;
    }
  }

  void Run()
  {
    for (;;) {
      pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
      // Waits for X input or a wake byte, at most 200 ms.
      poll(fds, m_wake[0] >= 0 ? 2 : 1, 200);
      char drain[64];
      // Drains every wake byte so the next poll blocks again; several wakes fold into one pass.
      while (m_wake[0] >= 0 && read(m_wake[0], drain, sizeof drain) > 0) {
      }
      // Held for the whole pass, events included, so Serve sees m_offered and m_owning as Publish
      // left them.
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_stop)
        return;
      if (m_wantOwnership) {
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        // Ownership can be refused without an error, so it is read back from the server.
        m_owning = XGetSelectionOwner(m_display, m_clipboard) == m_window;
        m_wantOwnership = false;
        m_changed.notify_all();
      }
      if (m_wantOwner) {
        m_wantOwner = false;
        m_owning = XGetSelectionOwner(m_display, m_clipboard) == m_window;
        m_ownerKnown = true;
        m_changed.notify_all();
      }
      if (m_wantText) {
        m_wantText = false;
        // With no owner there is nothing to convert, and the answer is given at once.
        if (XGetSelectionOwner(m_display, m_clipboard) == None) {
          Answer(false, std::string());
        } else {
          XDeleteProperty(m_display, m_window, m_property);
          // Only UTF8_STRING is requested; the reply arrives as SelectionNotify, handled by
          // Receive in a later pass.
          XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, CurrentTime);
        }
      }
      XFlush(m_display);
      // XPending also reads what has arrived on the connection, so events are handled in the same
      // pass.
      while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == SelectionRequest)
          Serve(event.xselectionrequest);
        else if (event.type == SelectionClear && event.xselectionclear.selection == m_clipboard)
          m_owning = false;
        else if (event.type == SelectionNotify && event.xselection.selection == m_clipboard)
          Receive(event.xselection);
      }
      XFlush(m_display);
    }
  }

  // Called from Run with m_lock held.
  void Answer(bool ok, std::string text)
  {
    m_fetchedOk = ok;
    m_fetchedText = std::move(text);
    m_fetched = true;
    m_changed.notify_all();
  }

  void Receive(const XSelectionEvent& notify)
  {
    // None: the owner refused or could not convert to UTF8_STRING.
    if (notify.property == None) {
      Answer(false, std::string());
      return;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads the whole property (the length counts 32-bit units) and deletes it. INCR data, or
    // anything not 8-bit, counts as a failure.
    bool ok = XGetWindowProperty(m_display, m_window, notify.property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                                 &format, &count, &after, &data) == Success &&
              type != m_incr && format == 8;
    std::string text;
    if (ok && data != nullptr)
      text.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
      XFree(data);
    Answer(ok, std::move(text));
  }

  // Another program asks for the text the process offers.
  void Serve(const XSelectionRequestEvent& request)
  {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Requestors that give no property get the reply in a property named after the target.
    Atom property = request.property != None ? request.property : request.target;
    // XMaxRequestSize counts 4-byte units; 1024 bytes are left for the request itself. For
    // example, 65535 units allow 261116 bytes of text, and longer text is refused.
    const long limit = XMaxRequestSize(m_display) * 4 - 1024;
    if (request.selection == m_clipboard && m_owning) {
      if (request.target == m_targets) {
        Atom targets[] = {m_targets, m_utf8, XA_STRING, m_text};
        XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(targets), 4);
        reply.property = property;
      } else if ((request.target == m_utf8 || request.target == m_text || request.target == XA_STRING) &&
                 static_cast<long>(m_offered.size()) <= limit) {
        // STRING gets Latin-1; TEXT gets UTF-8 labelled UTF8_STRING.
        std::string bytes = request.target == XA_STRING ? Latin1(m_offered) : m_offered;
        XChangeProperty(m_display, request.requestor, property, request.target == XA_STRING ? XA_STRING : m_utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
        reply.property = property;
      }
    }
    // A reply is always sent; property None tells the requestor its request was refused.
    XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  }

  static std::string Latin1(const std::string& utf8)
  {
    std::string out;
    for (wchar_t c : FromUtf8(utf8))
      out.push_back(static_cast<unsigned long>(c) < 256 ? static_cast<char>(c) : '?');
    return out;
  }

  Display* m_display;
  ::Window m_window = 0;
  Atom m_clipboard = None, m_utf8 = None, m_text = None, m_targets = None, m_incr = None, m_property = None;
  // [0] is read by Run, [1] is written by Wake.
  int m_wake[2] = {-1, -1};
  std::thread m_thread;

  // Guards every field below it.
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_stop = false;
  bool m_owning = false;
  bool m_wantOwnership = false;
  std::string m_offered;
  bool m_wantOwner = false;
  bool m_ownerKnown = false;
  bool m_wantText = false;
  bool m_fetched = false;
  bool m_fetchedOk = false;
  std::string m_fetchedText;
};

}  // namespace

std::unique_ptr<ClipboardBackend> CreateX11Clipboard()
{
  // Each XOpenDisplay gives the clipboard its own connection; nullptr when no display is
  // reachable.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return nullptr;
  return std::make_unique<X11Clipboard>(display);
}

}  // namespace w32
