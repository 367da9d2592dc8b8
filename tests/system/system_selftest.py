#!/usr/bin/env python3
"""The self-check battery on a machine with real NVMe drives: the used-space suite compares the
batch measurement with single ones over the guest's drives, one of which holds a mounted file
system, mounted a second time at another place."""

from systest import Controller, SystemCase, line_with, main

SERIALS = ["BRELOSYS0001", "BRELOSYS0002"]
LABEL = "BRELOVOL"

# udev's by-label link made by hand (the guest runs no udev); the file system mounted, then
# bound at a second place.
MOUNT = """
mkdir -p /dev/disk/by-label /mnt/vol /mnt/again
ln -sf ../../{part} /dev/disk/by-label/{label}
mount -t ext4 /dev/{part} /mnt/vol && mount -o bind /mnt/vol /mnt/again
"""


class SelfTest(SystemCase):
    controllers = [Controller(SERIALS[0], volume_label=LABEL), Controller(SERIALS[1])]

    def test_battery_passes_and_compares_the_mounted_drive(self):
        mount = MOUNT.format(part=self.disk_of(SERIALS[0]) + "p1", label=LABEL)
        rc, out = self.sh(mount)
        self.expect(rc == 0, "the volume is mounted twice", mount, rc, out)
        cmd = "HOME=/tmp/selftest-home brelo --selftest"
        rc, out = self.sh(f"mkdir -p /tmp/selftest-home && {cmd}", timeout=120)
        self.expect(rc == 0, "exit status 0", cmd, rc, out)
        # Two drives listed, the one with the mounted volume compared; the second namespace
        # holds no volume and is not held against the machine.
        self.expect(line_with(out, "  ✓ 批量与单盘读数一致（比对 1/2 块）") is not None,
                    "the batch line compares the mounted drive", cmd, rc, out)
        self.expect(line_with(out, "  ✓ 同容器不同卷读数一致") is not None,
                    "the two mounts of one file system agree", cmd, rc, out)
        self.expect(line_with(out, "  → 已用容量 全部通过") is not None,
                    "the used-space suite passes", cmd, rc, out)


if __name__ == "__main__":
    main()
