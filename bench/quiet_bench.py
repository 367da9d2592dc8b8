#!/usr/bin/env python3
"""What the tray application costs when nothing happens, against a bare QSystemTrayIcon program
(bench/bare_tray.cpp) in the same run, on a private Xvfb display with trayer as the tray and a
private session bus. On demand, never a test:

    cmake --build build --target bench && bench/quiet_bench.py build [--also NAME=PROGRAM ...]

--also adds another build of the program to every phase (an older one, to compare). Phases:

1. start: exec to the icon docked in the tray (bench/dock_probe.c), each program --starts
   times, interleaved (each round starts every program once, in a rotating order), each start
   with a fresh HOME (no preferences: the first start of a user). Brelo's icon docks with its
   glyph; the title follows once its font is loaded, some milliseconds later;
2. idle: all programs at once, refresh every 30 s (the default), no update check due; after
   --settle seconds, resident memory and its largest parts; then wake-ups a minute (context
   switches of every thread) and CPU over --idle seconds;
3. churn: the same programs go on while a loop device reports a "change" event every 0.6 s
   (needs root and /sys/block/loop0) for --churn seconds;
4. passes: all programs anew with a refresh every 3 s, CPU per refresh pass over --passes
   seconds.

Read passes are counted by the wake-ups of the program's read thread ("Drive reads"; in older
builds a pool's "Thread (pooled)"): it wakes once a pass. This machine's drives are whatever it has (often none that is NVMe).
"""

import argparse
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from app_cost import resident_kib  # noqa: E402

READ_THREADS = ("Drive reads", "Thread (pooled)")
CHURN_PERIOD = 0.6
LOOP_EVENT = "/sys/block/loop0/uevent"


class Session:
    """A private session bus, an Xvfb display and trayer on it."""

    def __init__(self, work: str):
        self.work = work
        self.procs: list[subprocess.Popen] = []
        self.env = dict(os.environ)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["QT_QPA_PLATFORM"] = "xcb"

    def __enter__(self) -> "Session":
        conf = os.path.join(self.work, "bus.conf")
        with open(conf, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration '
                    '1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                    '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                    '<allow eavesdrop="true"/><allow own="*"/>'
                    "</policy></busconfig>\n")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_and_read(
            ["dbus-daemon", f"--config-file={conf}", "--nofork", "--print-address=1"])
        self.env["DISPLAY"] = ":" + self._start_and_read(
            ["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"])
        self.procs.append(subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--height", "24", "--widthtype",
             "request", "--SetDockType", "true"], env=self.env, stderr=subprocess.DEVNULL))
        time.sleep(1.5)
        return self

    def _start_and_read(self, command: list[str]) -> str:
        p = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             env=self.env, text=True)
        self.procs.append(p)
        return p.stdout.readline().strip()

    def __exit__(self, *exc) -> None:
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def make_home(root: str, prefs: dict | None) -> dict[str, str]:
    home = tempfile.mkdtemp(dir=root, prefix="home-")
    os.makedirs(f"{home}/run", mode=0o700)
    if prefs:
        os.makedirs(f"{home}/.config/brelo")
        with open(f"{home}/.config/brelo/com.korvale.brelo.json", "w") as f:
            json.dump(prefs, f)
    return dict(HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_CACHE_HOME=f"{home}/.cache",
                XDG_DATA_HOME=f"{home}/.local/share", XDG_RUNTIME_DIR=f"{home}/run")


def steady_prefs(interval: int) -> dict:
    now = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="milliseconds")
    return {"refreshInterval": interval, "mailCredentialCleaned": True,
            "updateLastCheck": {"$date": now.replace("+00:00", "Z")}}


def spread(values: list[float]) -> str:
    values = sorted(values)
    q = statistics.quantiles(values, n=4) if len(values) >= 4 else [values[0], 0, values[-1]]
    return (f"median {statistics.median(values):6.1f} ms  IQR {q[0]:.1f}–{q[2]:.1f}  "
            f"range {values[0]:.1f}–{values[-1]:.1f}")


def phase_start(s: Session, probe: str, programs: dict[str, str], rounds: int,
                root: str) -> dict[str, list[float]]:
    times: dict[str, list[float]] = {name: [] for name in programs}
    names = list(programs)
    for r in range(rounds):
        order = names[r % len(names):] + names[:r % len(names)]
        for name in order:
            env = dict(s.env, **make_home(root, None))
            out = subprocess.run([probe, programs[name]], env=env, capture_output=True, text=True)
            if out.returncode != 0:
                print(f"  {name}: {out.stderr.strip()}", file=sys.stderr)
                continue
            times[name].append(float(out.stdout.strip()))
            time.sleep(0.3)
    return times


def largest_parts(pid: int, count: int = 5) -> list[tuple[str, int]]:
    """Resident KiB by mapping (a library's file name, [heap], anonymous memory)."""
    parts: dict[str, int] = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and "-" in fields[0] and ":" in fields[3]:
                name = os.path.basename(fields[5]) if len(fields) >= 6 else "[anonymous]"
                if name.startswith("memfd:") or name == "SYSV00000000":
                    name = "[shared memory]"
            elif fields and fields[0] == "Rss:" and name:
                parts[name] = parts.get(name, 0) + int(fields[1])
    return sorted(parts.items(), key=lambda kv: -kv[1])[:count]


def threads(pid: int) -> dict[str, int]:
    """Wake-ups of each thread ("name[tid]") so far: the times it went to sleep and was woken
    again (voluntary context switches; a thread preempted while it runs is not woken)."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        out[f"{fields['Name'].strip()}[{tid}]"] = int(fields["voluntary_ctxt_switches"])
    return out


def thread_cpu(pid: int) -> dict[str, float]:
    """CPU seconds of each thread, to the nanosecond (/proc/PID/stat counts in clock ticks, too
    coarse for a few milliseconds a pass)."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                out[tid] = int(f.read().split()[0]) / 1e9
        except OSError:
            continue
    return out


def cpu_between(before: dict[str, float], after: dict[str, float]) -> float:
    """CPU used between two readings; a thread that ended meanwhile (an idle pool thread)
    is left out, a new one counts whole."""
    return sum(v - before.get(tid, 0.0) for tid, v in after.items())


class Running:
    def __init__(self, name: str, proc: subprocess.Popen):
        self.name, self.proc = name, proc
        self.marks: list[tuple[float, dict[str, int], dict[str, float]]] = []

    def mark(self) -> None:
        self.marks.append((time.monotonic(), threads(self.proc.pid), thread_cpu(self.proc.pid)))

    def between(self, a: int, b: int) -> tuple[float, float, float, dict[str, float]]:
        """Wake-ups a minute, CPU ms a minute, read-thread wake-ups a minute, per thread."""
        (t0, th0, c0), (t1, th1, c1) = self.marks[a], self.marks[b]
        minutes = (t1 - t0) / 60
        per = {k: (v - th0.get(k, 0)) / minutes for k, v in th1.items()}
        reads = sum(v for k, v in per.items() if k.startswith(READ_THREADS))
        return sum(per.values()), cpu_between(c0, c1) * 1000 / minutes, reads, per


def start_all(s: Session, programs: dict[str, str], prefs: dict, root: str) -> list[Running]:
    """Starts every program, spread over one refresh interval so that their passes never meet
    (two scans of sysfs at once make each other wait, which shows as wake-ups)."""
    out = []
    gap = prefs["refreshInterval"] / len(programs)
    for name, exe in programs.items():
        env = dict(s.env, **make_home(root, prefs))
        out.append(Running(name, subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL,
                                                  stderr=subprocess.DEVNULL)))
        time.sleep(gap)
    return out


def stop_all(running: list[Running]) -> None:
    for r in running:
        r.proc.terminate()
    for r in running:
        try:
            r.proc.wait(10)
        except subprocess.TimeoutExpired:
            r.proc.kill()


def churn(stop: threading.Event, count: list[int]) -> None:
    while not stop.wait(CHURN_PERIOD):
        with open(LOOP_EVENT, "w") as f:
            f.write("change\n")
        count[0] += 1


def main() -> int:
    parser = argparse.ArgumentParser(usage="%(prog)s BUILD [options]")
    parser.add_argument("build")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PROGRAM")
    parser.add_argument("--starts", type=int, default=20)
    parser.add_argument("--settle", type=float, default=20)
    parser.add_argument("--idle", type=float, default=300)
    parser.add_argument("--churn", type=float, default=120)
    parser.add_argument("--passes", type=float, default=180)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    programs = {"brelo": f"{build}/main/brelo"}
    for item in args.also:
        name, _, exe = item.partition("=")
        programs[name] = os.path.abspath(exe)
    programs["bare"] = f"{build}/bench/bare_tray"
    probe = f"{build}/bench/dock_probe"
    for exe in list(programs.values()) + [probe]:
        if not os.access(exe, os.X_OK):
            print(f"missing {exe}: cmake --build {args.build} --target bench", file=sys.stderr)
            return 2
    can_churn = os.access(LOOP_EVENT, os.W_OK) and args.churn > 0

    with tempfile.TemporaryDirectory(prefix="brelo-quiet-") as root, Session(root) as s:
        print(f"== start: exec → icon docked, {args.starts} interleaved starts each")
        times = phase_start(s, probe, programs, args.starts, root)
        bare = statistics.median(times["bare"]) if times["bare"] else float("nan")
        for name, values in times.items():
            if values:
                print(f"  {name:<8} {spread(values)}  ({statistics.median(values) / bare:.2f}× bare)")

        print(f"\n== idle: refresh every 30 s, panel closed, after {args.settle:.0f} s")
        running = start_all(s, programs, steady_prefs(30), root)
        try:
            time.sleep(args.settle)
            for r in running:
                r.mark()
                parts = ", ".join(f"{n} {kib / 1024:.1f}" for n, kib in largest_parts(r.proc.pid))
                print(f"  {r.name:<8} resident {resident_kib(r.proc.pid) / 1024:6.1f} MiB; "
                      f"largest (MiB): {parts}")
            time.sleep(args.idle)
            for r in running:
                r.mark()
            for r in running:
                woke, cpu, reads, per = r.between(0, 1)
                print(f"  {r.name:<8} {woke:6.1f} wake-ups/min ({reads:.1f} on the read thread), "
                      f"CPU {cpu:5.1f} ms/min  [goal ≤ {2 * 2 + 3} at 2 passes/min]")
                print("           " + ", ".join(f"{k} {v:.1f}" for k, v in sorted(per.items())
                                                if v > 0))
            if can_churn:
                print(f"\n== churn: a loop-device change event every {CHURN_PERIOD} s")
                stop, count = threading.Event(), [0]
                worker = threading.Thread(target=churn, args=(stop, count))
                worker.start()
                time.sleep(args.churn)
                for r in running:
                    r.mark()
                stop.set()
                worker.join()
                for r in running:
                    woke, cpu, reads, _ = r.between(1, 2)
                    print(f"  {r.name:<8} {woke:6.1f} wake-ups/min ({reads:.1f} on the read "
                          f"thread), CPU {cpu:5.1f} ms/min over {count[0]} events")
        finally:
            stop_all(running)

        if args.passes > 0:
            print("\n== passes: refresh every 3 s")
            running = start_all(s, programs, steady_prefs(3), root)
            try:
                time.sleep(args.settle)
                for r in running:
                    r.mark()
                time.sleep(args.passes)
                for r in running:
                    r.mark()
                for r in running:
                    woke, cpu, reads, _ = r.between(0, 1)
                    per_pass = cpu / 20
                    print(f"  {r.name:<8} CPU {per_pass:5.2f} ms per pass (20 passes/min), "
                          f"{woke:6.1f} wake-ups/min ({reads:.1f} on the read thread)")
            finally:
                stop_all(running)
    return 0


if __name__ == "__main__":
    sys.exit(main())
