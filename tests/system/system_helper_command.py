#!/usr/bin/env python3
"""The capability helper run by an unprivileged user in a guest, seen from both sides: the
admin commands that reach the emulated controller (QEMU's own trace of them), and the
capabilities the helper still holds while it waits to write its page to a full pipe."""

import re

from systest import Controller, SystemCase, main

HELPER = "/mnt/cap/brelo-nvme-helper"
HELPER_CAPS = "cap_sys_admin,cap_dac_read_search+ep"
ADMIN_CMD = re.compile(r"pci_nvme_admin_cmd cid \d+ sqid \d+ opc 0x([0-9a-f]+)")
GET_LOG = re.compile(r"pci_nvme_get_log cid \d+ lid 0x([0-9a-f]+) lsp 0x([0-9a-f]+) "
                     r"rae 0x([0-9a-f]+) len (\d+) off (\d+)")


class HelperCommand(SystemCase):
    controllers = [Controller("BRELOCMD0001")]
    extra_files = {"/usr/sbin/setcap": "/usr/sbin/setcap", "/usr/sbin/getcap": "/usr/sbin/getcap"}
    qemu_trace = ["pci_nvme_admin_cmd", "pci_nvme_get_log"]

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        # File capabilities live in extended attributes, which the initramfs cannot carry: the
        # helper goes to a tmpfs mounted in the guest, where setcap can set them.
        cls.guest.check("mkdir -p /mnt/cap && mount -t tmpfs -o mode=0755 tmpfs /mnt/cap && "
                        f"cp /opt/brelo/bin/brelo-nvme-helper {HELPER} && "
                        f"setcap {HELPER_CAPS} {HELPER}")

    def settled_trace(self) -> str:
        """The trace once the guest's driver has finished talking to the controller: the same
        text over two looks a second apart."""
        text = self.guest.trace_text()
        for _ in range(30):
            self.sh("sleep 1")
            later = self.guest.trace_text()
            if later == text:
                return text
            text = later
        self.fail(f"the controller's admin trace never settled:\n{text[-3000:]}")

    def test_1_only_get_log_page_02h_reaches_the_controller(self):
        before = self.settled_trace()
        self.assertIn("pci_nvme_admin_cmd", before, "QEMU records the boot's admin commands")
        runs = 3
        cmd = (f"for i in $(seq {runs}); do {HELPER} nvme0 > page || exit $?; "
               "wc -c < page; done")
        rc, out = self.sh(cmd, user="rig")
        self.expect(rc == 0 and out.split() == ["512"] * runs,
                    f"{runs} runs as rig, each exit 0 with a 512-byte page", cmd, rc, out)
        after = self.guest.trace_text()
        self.assertTrue(after.startswith(before), "the trace only grows")
        added = after[len(before):]
        opcodes = ADMIN_CMD.findall(added)
        self.assertEqual(opcodes, ["2"] * runs,
                         f"only Get Log Page (opcode 0x2), once per run:\n{added}")
        self.assertEqual(GET_LOG.findall(added), [("2", "0", "1", "512", "0")] * runs,
                         f"each for log 0x2, 512 bytes from offset 0:\n{added}")

    def test_2_no_capability_held_while_writing_the_page(self):
        # The pipe to `sleep` holds 64 KiB, which head fills; the helper's page then waits.
        start = (f"{{ head -c 65536 /dev/zero; exec {HELPER} nvme0; }} 2>/dev/null | sleep 60 "
                 ">/dev/null & echo $!")
        rc, out = self.sh(start, user="rig")
        self.expect(rc == 0 and out.strip().isdigit(), "the pipeline starts", start, rc, out)
        reader = out.strip()
        try:
            find = ("p=$(pidof brelo-nvme-helper) && [ -n \"$p\" ] && "
                    "grep -q '^1 0x1 ' /proc/$p/syscall && echo $p")
            pid = self.guest.wait_until(find, 30, "the helper waiting in write(1, ...)").strip()
            cmd = f"grep '^Cap' /proc/{pid}/status"
            rc, out = self.sh(cmd)
            caps = dict(re.findall(r"^(Cap\w+):\s+([0-9a-f]+)$", out, re.M))
            self.expect(rc == 0 and caps.get("CapEff") == "0" * 16
                        and caps.get("CapPrm") == "0" * 16,
                        "CapEff and CapPrm 0 while the helper waits to write", cmd, rc, out)
            uid = self.sh(f"awk '/^Uid:/ {{print $2}}' /proc/{pid}/status")[1].strip()
            self.assertEqual(uid, "1000", "the helper runs as rig")
        finally:
            self.sh(f"kill {reader}; p=$(pidof brelo-nvme-helper) && kill $p; true")


if __name__ == "__main__":
    main()
