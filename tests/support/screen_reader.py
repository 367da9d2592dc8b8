#!/usr/bin/python3
"""Reads a program's accessibility tree the way a screen reader does, over the session's
accessibility bus (at-spi2-core through pyatspi).

Commands come one to a line on standard input; each gets one line of JSON on standard output:

  app PID            waits until the program with that process id is on the bus
                     -> {"ok": true} or {"ok": false}
  focus              the object that has the keyboard focus -> an object (below) or {}
  next PATH MS       waits up to MS milliseconds until the focus is on an object other than
                     the one at PATH, then answers as focus (the same object when it stayed)
  listen TYPE...     from now on keeps the program's events of these types, as a screen
                     reader registers for them ("object:state-changed:expanded")
                     -> {"ok": true}
  events MS TYPE     waits up to MS milliseconds until an event of TYPE (a prefix) has come,
                     then answers with every event kept since the last answer, oldest first:
                     {"events": [{"type", "name", "role", "detail1", "data"}, ...]}; "data"
                     is the event's text when it carries one, else null
  quit               ends the helper

An object: {"path", "name", "role", "description", "states": [...], "value": {"current",
"min", "max", "text"} or null, "window": the name of the window it is in}.
"""
import json
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

MAX_DEPTH = 40
app = None
app_pid = None
kept = []


def reply(obj):
    sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def find_app(pid, ms):
    deadline = time.monotonic() + ms / 1000.0
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                candidate = desktop.getChildAtIndex(i)
                if candidate is not None and candidate.get_process_id() == pid:
                    return candidate
            except Exception:
                pass
        time.sleep(0.05)
    desktop = pyatspi.Registry.getDesktop(0)
    seen = []
    for i in range(desktop.childCount):
        try:
            c = desktop.getChildAtIndex(i)
            seen.append("%s (%d)" % (c.name, c.get_process_id()))
        except Exception as e:
            seen.append(str(e))
    sys.stderr.write("screen_reader: no program %d on the bus; there are: %s\n"
                     % (pid, ", ".join(seen) or "none"))
    return None


def pump(seconds, done=None):
    """Lets the bus deliver what it has (events come only while this runs) for up to seconds,
    or until done() holds."""
    deadline = time.monotonic() + seconds
    while True:
        GLib.timeout_add(10, quit_events)
        Atspi.event_main()
        if (done is not None and done()) or time.monotonic() >= deadline:
            return


def quit_events():
    Atspi.event_quit()
    return False


def keep(event):
    try:
        host = event.host_application
        if app is None or host is None or (host != app and host.get_process_id() != app_pid):
            return
        source = event.source
        data = event.any_data
        kept.append({"type": event.type, "name": source.name or "",
                     "role": source.getRoleName(), "detail1": event.detail1,
                     "data": data if isinstance(data, str) else None})
    except Exception:
        pass  # its source went away before it could be read


def states_of(acc):
    try:
        return acc.getState()
    except Exception:
        return None


def focused_in(acc, depth):
    """The deepest showing object below acc that reports the focused state."""
    if depth > MAX_DEPTH:
        return None
    try:
        count = acc.childCount
    except Exception:
        return None
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        states = states_of(child)
        if states is None or not states.contains(pyatspi.STATE_SHOWING):
            continue
        deeper = focused_in(child, depth + 1)
        if deeper is not None:
            return deeper
        if states.contains(pyatspi.STATE_FOCUSED):
            return child
    return None


def focused():
    """The focused object, searched in the active window first, then in every showing one."""
    if app is None:
        return None, None
    windows = []
    try:
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            states = states_of(w) if w is not None else None
            if states is not None and states.contains(pyatspi.STATE_SHOWING):
                windows.append((not states.contains(pyatspi.STATE_ACTIVE), i, w))
    except Exception:
        return None, None
    windows.sort(key=lambda t: (t[0], t[1]))
    for _, _, w in windows:
        hit = focused_in(w, 0)
        if hit is not None:
            return hit, w
    return None, None


def describe(acc, window):
    if acc is None:
        return {}
    out = {"path": acc.path}
    try:
        out["name"] = acc.name or ""
        out["role"] = acc.getRoleName()
        out["description"] = acc.description or ""
        states = acc.getState()
        out["states"] = sorted(pyatspi.stateToString(s) for s in states.getStates())
    except Exception as e:
        out["error"] = str(e)
    out["value"] = None
    try:
        value = acc.queryValue()
        entry = {"current": value.currentValue, "min": value.minimumValue,
                 "max": value.maximumValue, "text": ""}
        try:
            entry["text"] = acc.get_value_iface().get_text() or ""
        except Exception:
            pass
        out["value"] = entry
    except NotImplementedError:
        pass
    except Exception:
        pass
    try:
        out["window"] = window.name if window is not None else ""
    except Exception:
        out["window"] = ""
    return out


def main():
    global app, app_pid
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command = words[0]
        if command == "quit":
            break
        if command == "app":
            app_pid = int(words[1])
            app = find_app(app_pid, 20000)
            reply({"ok": app is not None})
        elif command == "focus":
            reply(describe(*focused()))
        elif command == "next":
            previous, ms = words[1], int(words[2])
            deadline = time.monotonic() + ms / 1000.0
            acc, window = focused()
            while (acc is None or acc.path == previous) and time.monotonic() < deadline:
                pump(0.02)
                acc, window = focused()
            reply(describe(acc, window))
        elif command == "listen":
            for kind in words[1:]:
                pyatspi.Registry.registerEventListener(keep, kind)
            pump(0.1)
            reply({"ok": True})
        elif command == "events":
            ms, kind = int(words[1]), (words[2] if len(words) > 2 else "")
            pump(ms / 1000.0, lambda: any(e["type"].startswith(kind) for e in kept))
            pump(0.05)
            reply({"events": kept})
            kept.clear()
        else:
            reply({"error": "unknown command " + command})


if __name__ == "__main__":
    main()
