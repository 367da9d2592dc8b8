"""Shared frame of the system checks: one guest per check group, clear failure reports.

A check group is a unittest.TestCase subclass of SystemCase; its class boots one guest for all
its checks. Run a group's file with the build directory as its argument; the exit status is 0
(all passed), 1 (a check failed) or 77 (every check was skipped).
"""

from __future__ import annotations

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from guest import Controller, Guest, RigError, project_files  # noqa: E402,F401

__unittest = True  # failure reports show the check's line, not these helpers

SKIP_STATUS = 77


class SystemCase(unittest.TestCase):
    build_dir: str = ""
    guest: Guest | None = None
    boot_error: str | None = None

    # Set by the groups.
    controllers: list[Controller] = []
    hotplug_ports = 0
    extra_files: dict[str, str] = {}
    qemu_trace: list[str] = []  # QEMU trace events recorded for the group (Guest.trace_text)

    @classmethod
    def setUpClass(cls) -> None:
        files = project_files(cls.build_dir, tests=False)
        tool = os.path.join(cls.build_dir, "tests", "system", "brelo-read-drive")
        files["/opt/brelo/bin/brelo-read-drive"] = tool
        files.update(cls.extra_files)
        cls.guest = Guest(qemu_trace=cls.qemu_trace)
        try:
            cls.guest.boot(cls.controllers, files=files, hotplug_ports=cls.hotplug_ports)
        except RigError as e:
            cls.guest.shutdown()
            cls.guest = None
            raise unittest.SkipTest(f"guest did not boot: {e}") if _rig_missing(e) else e

    @classmethod
    def tearDownClass(cls) -> None:
        if cls.guest:
            cls.guest.shutdown()
            cls.guest = None

    # -- helpers for the checks --------------------------------------------------------------

    def sh(self, command: str, user: str | None = None, timeout: float = 60) -> tuple[int, str]:
        started = time.monotonic()
        rc, out = self.guest.run(command, user=user, timeout=timeout)
        sys.stderr.write(f"    guest$ {command}{f'  (as {user})' if user else ''}  -> {rc} "
                         f"in {time.monotonic() - started:.1f} s\n")
        return rc, out

    def fail_with(self, expectation: str, command: str, rc: int, output: str) -> None:
        kernel = ""
        try:
            _, log = self.guest.run("dmesg | tail -n 12", timeout=10)
            kernel = f"--- the guest kernel's last messages: ---\n{log.rstrip()}\n"
        except RigError:
            pass
        self.fail(f"\nexpected: {expectation}\n--- `{command}` exited with {rc}; its output: ---\n"
                  f"{output.rstrip()}\n{kernel}--- end ---")

    def expect(self, condition: bool, expectation: str, command: str, rc: int,
               output: str) -> None:
        if not condition:
            self.fail_with(expectation, command, rc, output)

    def disk_of(self, serial: str) -> str:
        """The namespace block device ("nvme1n1") of the controller with this serial."""
        cmd = (f"for c in /sys/class/nvme/nvme*; do [ \"$(cat $c/serial | sed 's/ *$//')\" = "
               f"'{serial}' ] && ls -d /sys/block/$(basename $c)n* 2>/dev/null; done")
        rc, out = self.guest.run(cmd)
        disks = [os.path.basename(p) for p in out.split()]
        if len(disks) != 1:
            self.fail_with(f"exactly one namespace of the controller with serial {serial}",
                           cmd, rc, out)
        return disks[0]


def line_with(output: str, needle: str) -> str | None:
    """The first line of the output that contains the needle."""
    for line in output.splitlines():
        if needle in line:
            return line
    return None


def field(line: str, name: str) -> str | None:
    m = re.search(rf"(?:^| ){re.escape(name)}=(\S*)", line)
    return m.group(1) if m else None


def _rig_missing(error: Exception) -> bool:
    """A host tool of the rig is not installed: a skip on a developer's machine, a failure in
    CI, whose bootstrap installs them."""
    return "scripts/bootstrap" in str(error) and os.environ.get("CI") != "true"


def main(build_dir_default: str | None = None) -> None:
    """Runs the check groups of the calling module; exits 0, 1, or 77 when all were skipped."""
    if len(sys.argv) < 2 and not build_dir_default:
        print(f"usage: {sys.argv[0]} <build dir>", file=sys.stderr)
        sys.exit(2)
    SystemCase.build_dir = sys.argv[1] if len(sys.argv) > 1 else build_dir_default
    os.environ.setdefault("BRELO_RIG_QUIET", "0")
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules["__main__"])
    started = time.monotonic()
    runner = unittest.TextTestRunner(verbosity=2, stream=sys.stdout, resultclass=_Result)
    result = runner.run(suite)
    print(f"system checks took {time.monotonic() - started:.1f} s")
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped and not result.passed:
        sys.exit(SKIP_STATUS)
    sys.exit(0)


class _Result(unittest.TextTestResult):
    passed = 0

    def addSuccess(self, test) -> None:
        super().addSuccess(test)
        self.passed += 1
