#!/usr/bin/env python3
"""Cost of a running program left alone: wake-ups per minute (context switches of each of its
threads, from /proc), CPU time and resident memory, at the start and after a while. For the
tray application with its panel closed:

    bench/app_cost.py --xvfb 300 -- build/main/brelo

--xvfb runs it on a private Xvfb display with trayer as the tray host; the program gets a fresh
HOME and XDG folders either way; --interval N puts a refresh interval of N seconds into its
preferences (300 passes in 15 minutes with 3). It is measured from --settle seconds after its
start (default 15) for the given seconds, then asked to quit with SIGTERM.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def switches(status_text: str) -> tuple[str, int]:
    """A thread's name and context switches from the text of its /proc/.../status."""
    fields = dict(line.split(":", 1) for line in status_text.splitlines() if ":" in line)
    return fields["Name"].strip(), (int(fields["voluntary_ctxt_switches"])
                                    + int(fields["nonvoluntary_ctxt_switches"]))


def threads(pid: int) -> dict[str, int]:
    """Context switches of each thread ("name[tid]")."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                name, n = switches(f.read())
        except OSError:
            continue
        out[f"{name}[{tid}]"] = n
    return out


def resident_of(status_text: str) -> int:
    """VmRSS in KiB from the text of /proc/PID/status."""
    for line in status_text.splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return -1


def resident_kib(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        return resident_of(f.read())


def cpu_of(stat_text: str, children: bool = False) -> float:
    """User + system CPU seconds from the text of /proc/PID/stat; with `children`, those of
    its ended and waited-for child processes instead."""
    fields = stat_text.rsplit(")", 1)[1].split()
    first = 13 if children else 11
    return (int(fields[first]) + int(fields[first + 1])) / os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid: int) -> float:
    with open(f"/proc/{pid}/stat") as f:
        return cpu_of(f.read())


def print_wakeups(before: dict[str, int], after: dict[str, int], minutes: float) -> int:
    """Prints each thread's wake-ups per minute; returns the sum of wake-ups."""
    total = 0
    for name, n in sorted(after.items()):
        woke = n - before.get(name, 0)
        total += woke
        print(f"  {name:<32} {woke / minutes:8.1f} wake-ups/min")
    return total


def main() -> int:
    parser = argparse.ArgumentParser(usage="%(prog)s [--xvfb] [--settle S] SECONDS -- command...")
    parser.add_argument("seconds", type=float)
    parser.add_argument("--settle", type=float, default=15)
    parser.add_argument("--xvfb", action="store_true")
    parser.add_argument("--interval", type=int)
    argv = sys.argv[1:]
    if "--" not in argv:
        parser.error("missing -- before the command")
    split = argv.index("--")
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]

    helpers: list[subprocess.Popen] = []
    with tempfile.TemporaryDirectory(prefix="brelo-appcost-") as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                   XDG_CACHE_HOME=f"{home}/.cache", XDG_DATA_HOME=f"{home}/.local/share",
                   XDG_RUNTIME_DIR=f"{home}/run")
        os.makedirs(f"{home}/run", mode=0o700)
        if args.interval:
            os.makedirs(f"{home}/.config/brelo")
            with open(f"{home}/.config/brelo/com.korvale.brelo.json", "w") as f:
                json.dump({"refreshInterval": args.interval}, f)
        try:
            if args.xvfb:
                display = f":{100 + os.getpid() % 400}"
                helpers.append(subprocess.Popen(
                    [shutil.which("Xvfb") or "Xvfb", display, "-screen", "0", "1280x800x24",
                     "-nolisten", "tcp"], stderr=subprocess.DEVNULL))
                time.sleep(1.5)
                env["DISPLAY"] = display
                env.pop("WAYLAND_DISPLAY", None)
                env["QT_QPA_PLATFORM"] = "xcb"
                helpers.append(subprocess.Popen(["trayer", "--edge", "top", "--align", "right"],
                                                env=env, stderr=subprocess.DEVNULL))
                time.sleep(1.5)
            proc = subprocess.Popen(command, env=env)
            time.sleep(args.settle)
            if proc.poll() is not None:
                print(f"the program ended with {proc.returncode} before the measurement",
                      file=sys.stderr)
                return 1
            before, rss0, cpu0 = threads(proc.pid), resident_kib(proc.pid), cpu_seconds(proc.pid)
            started = time.monotonic()
            time.sleep(args.seconds)
            after, rss1, cpu1 = threads(proc.pid), resident_kib(proc.pid), cpu_seconds(proc.pid)
            minutes = (time.monotonic() - started) / 60
            total = print_wakeups(before, after, minutes)
            print(f"{minutes:.1f} min: {total / minutes:.1f} wake-ups/min in all, "
                  f"CPU {(cpu1 - cpu0) / minutes * 1000:.0f} ms/min, resident {rss0} KiB at the "
                  f"start, {rss1} KiB at the end ({rss1 - rss0:+d} KiB)")
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
            return 0
        finally:
            for h in reversed(helpers):
                h.terminate()
                h.wait()


if __name__ == "__main__":
    sys.exit(main())
