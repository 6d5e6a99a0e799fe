#!/usr/bin/python3
"""Walks a program's window as a screen reader does, over AT-SPI.

Run inside a private session bus (dbus-run-session): starts a private Xvfb and the accessibility
bus, switches accessibility on through org.a11y.Status, starts the program and checks what a reader
finds and hears.

    dbus-run-session -- reader_walk.py installer|installer-en|hello|hello-bus-gone BUILD_FOLDER
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)
    print("ok: " + message, flush=True)


class Session:
    """The private X server, the accessibility bus and the programs started for one walk."""

    def __init__(self):
        self.processes = []
        self.work = tempfile.mkdtemp(prefix="reader-walk-")

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.work, ignore_errors=True)

    def start_display(self):
        # A display number of our own, away from the ones people and other tests pick first.
        for number in range(140 + os.getpid() % 40, 240):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            server = self.start(["Xvfb", ":%d" % number, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists("/tmp/.X11-unix/X%d" % number) or server.poll() is not None:
                    break
                time.sleep(0.05)
            if server.poll() is None:
                os.environ["DISPLAY"] = ":%d" % number
                return
        fail("no X display could be started")

    def start_accessibility_bus(self):
        self.bus = self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stderr=subprocess.DEVNULL)
        for _ in range(100):
            answer = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                     "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                     "string:IsEnabled", "variant:boolean:true"], capture_output=True)
            if answer.returncode == 0:
                return
            time.sleep(0.1)
        fail("the accessibility bus did not start")


# --- AT-SPI helpers (pyatspi is imported once the accessibility bus runs) ---

pyatspi = None
events = []


def pump(seconds, until=None):
    """Runs the main loop that delivers events for up to `seconds`, or until `until()` is true."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until is not None and until():
            return True
        time.sleep(0.02)
    return until() if until is not None else True


def on_event(event):
    events.append((event.type, event.source, event.detail1, event.any_data))


def find_application(name, seconds=20):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                found.append(app)
                return True
        return False

    pump(seconds, look)
    return found[0] if found else None


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name=None, predicate=None):
    for node in descendants(root):
        if node.getRoleName() == role and (name is None or node.name == name) and (predicate is None or predicate(node)):
            return node
    return None


def states(node):
    return set(pyatspi.stateToString(s) for s in node.getState().getStates())


def showing(node):
    return "showing" in states(node)


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def saw(kind, source=None, detail=None):
    return any(t.startswith(kind) and (source is None or s == source) and (detail is None or d == detail)
               for t, s, d, _ in events)


def key(keys):
    subprocess.run(["xdotool", "key", keys], check=False)


# --- The walks ---

def tab_moves_focus(frame):
    """Tab moves the focus from control to control, with a focus event each time."""
    before = find(frame, "push button", predicate=lambda n: "focused" in states(n)) or find(
        frame, "check box", predicate=lambda n: "focused" in states(n))
    del events[:]
    key("Tab")
    check(pump(5, lambda: saw("object:state-changed:focused", detail=1)), "Tab raises a focus event")
    focused = [s for t, s, d, _ in events if t.startswith("object:state-changed:focused") and d == 1][-1]
    check(focused != before and "focused" in states(focused), "the focus moved to " + repr(focused.name))
    return focused


def walk_installer(session, build, english):
    services_out = os.path.join(session.work, "services.out")
    services = session.start([os.path.join(build, "tools/velmora-services/velmora-services"),
                              "--package", os.path.join(build, "tools/sample-setup/sample-setup"),
                              "--rate", "600000", "--event-log", os.path.join(session.work, "events.log")],
                             stdout=open(services_out, "w"), stderr=subprocess.STDOUT)
    url = None
    for _ in range(100):
        match = re.search(r"http://[0-9.:]+", open(services_out).read())
        if match:
            url = match.group(0)
            break
        time.sleep(0.1)
    check(url is not None and services.poll() is None, "the local services run")
    env = dict(os.environ, W32_ROOT=os.path.join(session.work, "drive_c"), W32_LANGID="0x0804",
               VELMORA_SERVICE_HOST=url, VELMORA_WEB_HOST=url, VELMORA_DOWNLOAD_HOST=url, VELMORA_IP_HOST=url)
    os.makedirs(env["W32_ROOT"])
    args = [os.path.join(build, "app/velmora-setup")] + (["--lang", "en"] if english else [])
    session.start(args, env=env, stdout=subprocess.DEVNULL)

    app = find_application("velmora-setup")
    check(app is not None, "the reader finds the application velmora-setup")
    frame = app[0]
    check(frame.getRoleName() == "frame" and frame.name == "Velmora", "its window is a frame named by the title")
    install_name = "Install Now" if english else "立即安装"
    install = find(frame, "push button", install_name)
    check(install is not None and showing(install) and "is default" in states(install),
          "the home page has the push button " + install_name + " (default)")
    option = find(frame, "check box")
    check(option is not None and "checked" in states(option) and showing(option),
          "the agreement option is a ticked check box: " + repr(option.name))
    field = find(frame, "entry")
    check(field is not None and "Velmora" in text_of(field) and "read only" in states(field),
          "the folder field is a read-only entry holding the folder: " + repr(text_of(field)))
    close_name = "Close" if english else "关闭"
    close = find(frame, "push button", close_name)
    check(close is not None, "the close button is named " + close_name)
    progress = find(frame, "progress bar")
    check(progress is not None and not showing(progress), "the install page's progress bar is not showing")
    if english:
        return

    tab_moves_focus(frame)

    del events[:]
    option.queryAction().doAction(0)
    check(pump(5, lambda: "sensitive" not in states(install)), "unticking the option through its action disables Install")
    check(pump(5, lambda: saw("object:state-changed:sensitive", install, 0) or saw("object:state-changed:enabled", install, 0)),
          "with a state-change event of the Install button")
    check("checked" not in states(option), "the option is unticked")
    option.queryAction().doAction(0)
    check(pump(5, lambda: "sensitive" in states(install) and "checked" in states(option)), "ticking it again enables Install")

    del events[:]
    install.queryAction().doAction(0)
    check(pump(10, lambda: showing(progress)), "pressing Install through its action shows the install page")
    check(not showing(install), "the home page is hidden")
    value = progress.queryValue()

    rose = pump(60, lambda: value.currentValue >= 100)
    shown = [n.name for n in descendants(frame) if n.getRoleName() in ("push button", "label") and showing(n)]
    check(rose, "the progress bar's value rises to 100 (now %s; showing %s)" % (value.currentValue, shown))
    changes = [d for t, s, d, a in events if t.startswith("object:property-change:accessible-value") and s == progress]
    check(len(changes) >= 3, "with value-change events (%d)" % len(changes))
    run = find(frame, "push button", "立即体验")
    check(run is not None and pump(30, lambda: showing(run)), "the finished page shows its button " + repr(run.name))


def walk_hello(session, build):
    folder = os.path.join(build, "examples/hello")
    program = session.start([os.path.join(folder, "hello")], cwd=folder, stdout=subprocess.DEVNULL)
    app = find_application("hello")
    check(app is not None, "the reader finds the application hello")
    frame = app[0]
    check(frame.getRoleName() == "frame" and frame.name == "Hello, SkinUI", "its window is a frame named by the title")
    field = find(frame, "entry", "Your name")
    check(field is not None and text_of(field) == "SkinUI", "the name field is an entry named by its tooltip")
    message = find(frame, "label", "Type a name and press Greet.")
    check(message is not None, "the message is a label")
    option = find(frame, "check box", "Say it loudly")
    greet = find(frame, "push button", "Greet")
    check(option is not None and greet is not None and "checked" not in states(option), "the option and the button")
    x, y, width, height = greet.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    geometry = subprocess.run(["xdotool", "search", "--name", "Hello, SkinUI", "getwindowgeometry"],
                              capture_output=True, text=True).stdout
    position = re.search(r"Position: (\d+),(\d+)", geometry)
    check(position is not None and width > 0 and x > int(position.group(1)) and y > int(position.group(2)),
          "the button's extents are on the screen inside the window")

    tab_moves_focus(frame)

    # The field's editable text, and the label's name change when code sets its text.
    field.queryEditableText().setTextContents("Ada")
    check(pump(5, lambda: text_of(field) == "Ada"), "the field takes a text through its editable text")
    del events[:]
    option.queryAction().doAction(0)
    check(pump(5, lambda: saw("object:state-changed:checked", option, 1)), "the option's action ticks it, with an event")
    greet.queryAction().doAction(0)
    check(pump(5, lambda: message.name == "HELLO, ADA!!!"), "the button's action runs the click handler")
    check(pump(5, lambda: saw("object:property-change:accessible-name", message)), "the label's new text is announced")

    # A removed or closed window answers as defunct, never with freed memory.
    close = find(frame, "push button", "×")
    close.queryAction().doAction(0)
    check(pump(10, lambda: program.poll() is not None), "the close button's action closes the window")


def children(pid):
    found = []
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/children" % (pid, task)) as listing:
            found += [int(child) for child in listing.read().split()]
    return found


def walk_hello_bus_gone(session, build):
    """The accessibility bus goes away under a program that a reader walks: the program goes on."""
    folder = os.path.join(build, "examples/hello")
    program = session.start([os.path.join(folder, "hello")], cwd=folder, stdout=subprocess.DEVNULL)
    app = find_application("hello")
    close = find(app[0], "push button", "×") if app is not None else None
    check(close is not None, "the reader finds hello's close button")
    x, y, width, height = close.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The bus's launcher and the bus itself end at once, as when they crash.
    for pid in children(session.bus.pid) + [session.bus.pid]:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    session.bus.wait(5)
    owner = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"], capture_output=True, text=True)
    check("boolean false" in owner.stdout, "the accessibility bus is gone")
    time.sleep(2)
    check(program.poll() is None, "hello still runs two seconds after the bus went away")
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], capture_output=True)
    try:
        code = program.wait(10)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "it still answers the mouse: its close button closes it (exit code %s)" % code)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("installer", "installer-en", "hello", "hello-bus-gone"):
        print(__doc__)
        return 2
    mode, build = sys.argv[1], os.path.abspath(sys.argv[2])
    session = Session()
    try:
        session.start_display()
        session.start_accessibility_bus()
        global pyatspi
        import pyatspi as loaded
        pyatspi = loaded
        for kind in ("object:state-changed", "object:property-change", "focus:"):
            pyatspi.Registry.registerEventListener(on_event, kind)
        if mode == "hello":
            walk_hello(session, build)
        elif mode == "hello-bus-gone":
            walk_hello_bus_gone(session, build)
        else:
            walk_installer(session, build, mode == "installer-en")
        print("passed: " + mode, flush=True)
        return 0
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
