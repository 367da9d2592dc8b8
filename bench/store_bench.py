#!/usr/bin/env python3
"""Runs store_bench in one guest with two emulated controllers: CPU time per pass and resident
memory over 300 passes, as root (direct reads) and as a user through the helper, then the
wake-ups of the idle refresh loop. On demand, never a test:

    cmake --build build --target bench && bench/store_bench.py build [idle seconds] [interval]

Figures are those of a software-emulated guest (QEMU TCG), so times are several times those
of real hardware; compare them with each other.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "system"))

from guest import Controller, Guest, RigError, project_files  # noqa: E402
from system_reading import HELPER_CAPS, Reading  # noqa: E402


def helper_on_tmpfs(program: str) -> str:
    """Guest commands that copy the program and the helper beside it into /mnt/cap and give
    the helper its capabilities there: file capabilities need a file system with extended
    attributes, a tmpfs in the guest."""
    return ("mkdir -p /mnt/cap && mount -t tmpfs -o mode=0755 tmpfs /mnt/cap && "
            f"cp /opt/brelo/bin/{program} /opt/brelo/bin/brelo-nvme-helper /mnt/cap/ && "
            f"setcap {HELPER_CAPS} /mnt/cap/brelo-nvme-helper")


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    idle = int(sys.argv[2]) if len(sys.argv) > 2 else 180
    interval = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    files = project_files(build)
    files.update(Reading.extra_files)  # setcap
    if "/opt/brelo/bin/store_bench" not in files:
        print("build the benchmark first: cmake --build build --target store_bench",
              file=sys.stderr)
        return 2
    setup = helper_on_tmpfs("store_bench")
    runs = [
        ("300 passes as root", "store_bench passes 300", None),
        ("300 passes through the helper", "/mnt/cap/store_bench passes 300", "rig"),
        (f"idle {idle} s, timer {interval} s, as root",
         f"store_bench idle {idle} {interval}", None),
        (f"idle {idle} s, timer {interval} s, through the helper",
         f"/mnt/cap/store_bench idle {idle} {interval}", "rig"),
        (f"idle {idle} s, no timer pass due", f"/mnt/cap/store_bench idle {idle}", "rig"),
    ]
    status = 0
    try:
        with Guest() as g:
            g.boot([Controller("BRELOBENCH01"), Controller("BRELOBENCH02")], files=files)
            g.check(setup)
            for title, command, user in runs:
                rc, out = g.run(command, user=user, timeout=idle + 600)
                print(f"== {title}: `{command}`{f' as {user}' if user else ''} (exit {rc})")
                print(out.rstrip())
                status = status or rc
    except RigError as e:
        print(f"store_bench.py: {e}", file=sys.stderr)
        return 125
    return status


if __name__ == "__main__":
    sys.exit(main())
