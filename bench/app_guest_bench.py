#!/usr/bin/env python3
"""The tray application itself, left alone with its panel closed, in a guest with two emulated
controllers: wake-ups per minute of each thread (context switches from /proc), CPU time per
refresh pass and resident memory at the start and at the end. Three runs: refresh every 3 s as
root (direct reads), the same as a user through the helper (with its capabilities, on a tmpfs),
then the default 30 s as the user. On demand, never a test:

    cmake --build build && bench/app_guest_bench.py build [seconds at 3 s] [seconds at 30 s]

The guest has no X server: the program runs on Qt's offscreen platform, finds no tray host,
says so once and keeps running. It gets a fresh HOME whose preferences hold the interval and a
recent update check (no network check), and no session bus. Its CPU time counts the helper
processes it started and waited for. Figures are those of a software-emulated guest (QEMU
TCG): several times those of real hardware.
"""

import datetime
import json
import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "system"))
sys.path.insert(0, HERE)

from app_cost import cpu_of, print_wakeups, resident_of, switches  # noqa: E402
from guest import Controller, Guest, RigError, project_files  # noqa: E402
from store_bench import helper_on_tmpfs  # noqa: E402
from system_reading import Reading  # noqa: E402

SETTLE = 20  # seconds from the start to the first reading: start-up and the first pass


def snapshot(g: Guest, pid: int) -> tuple[dict[str, int], int, float, float]:
    """Context switches per thread, resident KiB, own CPU seconds and its children's."""
    out = g.check(f"cd /proc/{pid} && for t in task/*; do echo \"@@task ${{t#task/}}\"; "
                  f"cat $t/status; done; echo @@status; cat status; echo @@stat; cat stat")
    parts: dict[str, str] = {}
    key = None
    for line in out.splitlines():
        if line.startswith("@@"):
            key = line[2:]
            parts[key] = ""
        elif key:
            parts[key] += line + "\n"
    threads = {}
    for key, text in parts.items():
        if key.startswith("task "):
            name, n = switches(text)
            threads[f"{name}[{key[5:]}]"] = n
    stat = parts["stat"].strip()
    return threads, resident_of(parts["status"]), cpu_of(stat), cpu_of(stat, children=True)


def measure(g: Guest, title: str, exe: str, user: str | None, interval: int,
            seconds: float) -> None:
    home = "/home/rig/bench" if user else "/root/bench"
    now = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="milliseconds")
    prefs = json.dumps({"refreshInterval": interval,
                        "updateLastCheck": {"$date": now.replace("+00:00", "Z")}})
    env = (f"HOME={home} XDG_CONFIG_HOME={home}/.config XDG_CACHE_HOME={home}/.cache "
           f"XDG_DATA_HOME={home}/.local/share XDG_RUNTIME_DIR={home}/run "
           f"DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=offscreen")
    g.check(f"rm -rf {home} && mkdir -p {home}/.config/brelo {home}/run && chmod 700 {home}/run"
            f" && printf '%s' '{prefs}' > {home}/.config/brelo/com.korvale.brelo.json",
            user=user)
    pid = int(g.check(f"env {env} {exe} > {home}/log 2>&1 & echo $!", user=user).split()[-1])
    time.sleep(SETTLE)
    before, rss0, cpu0, child0 = snapshot(g, pid)
    started = time.monotonic()
    time.sleep(seconds)
    after, rss1, cpu1, child1 = snapshot(g, pid)
    elapsed = time.monotonic() - started
    minutes = elapsed / 60
    passes = elapsed / interval
    g.run(f"kill {pid}; sleep 2; kill -9 {pid} 2>/dev/null")
    print(f"== {title}: {exe}{f' as {user}' if user else ''}, refresh every {interval} s, "
          f"{elapsed:.0f} s measured (~{passes:.0f} passes)")
    total = print_wakeups(before, after, minutes)
    cpu, child = cpu1 - cpu0, child1 - child0
    print(f"  {total / minutes:.1f} wake-ups/min in all ({60 / interval:.0f} "
          f"refresh passes/min); CPU {(cpu + child) * 1000 / passes:.1f} ms per pass "
          f"(program {cpu * 1000 / passes:.1f}, helper processes {child * 1000 / passes:.1f}); "
          f"resident {rss0} KiB after {SETTLE} s, {rss1} KiB at the end ({rss1 - rss0:+d} KiB)")
    print("  its messages: " + g.check(f"cat {home}/log").strip().replace("\n", " | "))


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    fast = float(sys.argv[2]) if len(sys.argv) > 2 else 900
    slow = float(sys.argv[3]) if len(sys.argv) > 3 else 300
    files = project_files(build, tests=False)
    files.update(Reading.extra_files)  # setcap
    if "/opt/brelo/bin/brelo" not in files:
        print(f"no brelo in {build}/main: build it first", file=sys.stderr)
        return 2
    setup = helper_on_tmpfs("brelo")  # the program looks for the helper beside itself
    try:
        with Guest(qt_offscreen=True) as g:
            g.boot([Controller("BRELOBENCH01"), Controller("BRELOBENCH02")], files=files)
            g.check(setup)
            measure(g, "as root", "brelo", None, 3, fast)
            measure(g, "through the helper", "/mnt/cap/brelo", "rig", 3, fast)
            measure(g, "default interval, through the helper", "/mnt/cap/brelo", "rig", 30, slow)
    except RigError as e:
        print(f"app_guest_bench.py: {e}", file=sys.stderr)
        return 125
    return 0


if __name__ == "__main__":
    sys.exit(main())
