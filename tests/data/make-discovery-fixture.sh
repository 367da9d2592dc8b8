#!/bin/bash
# Rebuilds the sysfs / udev / by-label / mountinfo fixture of the discovery tests in
# tests/data/discovery, modelled on real machines' layouts. Run from anywhere.
set -euo pipefail
R="$(cd "$(dirname "$0")" && pwd)/discovery"
rm -rf "$R"; mkdir -p "$R"; cd "$R"
S=sys
w() { mkdir -p "$(dirname "$1")"; printf '%s\n' "$2" > "$1"; }
ln_rel() { # ln_rel target linkpath   (both relative to $R)
  mkdir -p "$(dirname "$2")"; ln -s "$(realpath -m --relative-to="$(dirname "$2")" "$1")" "$2"; }

# built-in NVMe SSD, plain (non-multipath) layout
P=$S/devices/pci0000:00/0000:00:06.0/0000:01:00.0
w $P/removable fixed
C=$P/nvme/nvme10
w $C/model "Samsung SSD 980 PRO 1TB                 "
w $C/serial "S5GXNF0R123456      "
w $C/transport pcie
w $C/dev 239:10
D=$C/nvme10n1
w $D/dev 259:0; w $D/size 1953525168; w $D/removable 0
ln_rel $C $D/device
w $D/queue/rotational 0
w $D/nvme10n1p1/partition 1; w $D/nvme10n1p1/dev 259:1; w $D/nvme10n1p1/size 1048576
w $D/nvme10n1p2/partition 2; w $D/nvme10n1p2/dev 259:2; w $D/nvme10n1p2/size 209715200
w $D/nvme10n1p3/partition 3; w $D/nvme10n1p3/dev 259:3; w $D/nvme10n1p3/size 1743757312
ln_rel $D $S/block/nvme10n1
ln_rel $D/nvme10n1p2 $S/dev/block/259:2
ln_rel $D/nvme10n1p3 $S/dev/block/259:3

# Thunderbolt-attached NVMe, native multipath: the namespace head sits in its subsystem
T=$S/devices/pci0000:00/0000:00:07.0/0000:05:00.0
w $T/removable removable
C=$T/0000:06:01.0/0000:07:00.0/nvme/nvme2
w $C/model "WD_BLACK SN850X 2000GB"
w $C/serial "23184M801234"
w $C/transport pcie
w $C/dev 239:2
H=$C/nvme2c2n1
w $H/hidden 1; w $H/dev 259:6; w $H/size 3907029168; ln_rel $C $H/device
ln_rel $H $S/block/nvme2c2n1
SUB=$S/devices/virtual/nvme-subsystem/nvme-subsys2
w $SUB/model "WD_BLACK SN850X 2000GB"
w $SUB/serial "23184M801234"
ln_rel $C $SUB/nvme2
D=$SUB/nvme2n1
w $D/dev 259:4; w $D/size 3907029168; w $D/removable 0
ln_rel $SUB $D/device
w $D/nvme2n1p1/partition 1; w $D/nvme2n1p1/dev 259:5; w $D/nvme2n1p1/size 3907026944
ln_rel $D $S/block/nvme2n1

# NVMe SSD in a USB enclosure (UAS bridge): a SCSI disk
U=$S/devices/pci0000:00/0000:00:14.0/usb2/2-1
w $U/removable removable
Q=$U/2-1:1.0/host4/target4:0:0/4:0:0:0
w $Q/vendor "Samsung "; w $Q/model "PSSD T7         "
D=$Q/block/sda
w $D/dev 8:0; w $D/size 1953525168; w $D/removable 0
ln_rel $Q $D/device
w $D/sda1/partition 1; w $D/sda1/dev 8:1; w $D/sda1/size 1953519616
ln_rel $D $S/block/sda
ln_rel $D/sda1 $S/dev/block/8:1

# SATA disk with LVM on its second partition
Q=$S/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0
w $Q/vendor "ATA     "; w $Q/model "WDC WD40EFRX-68N"
D=$Q/block/sdb
w $D/dev 8:16; w $D/size 7814037168; w $D/removable 0
ln_rel $Q $D/device
w $D/sdb1/partition 1; w $D/sdb1/dev 8:17; w $D/sdb1/size 2048
w $D/sdb2/partition 2; w $D/sdb2/dev 8:18; w $D/sdb2/size 7814000000
V=$S/devices/virtual/block
ln_rel $V/dm-0 $D/sdb2/holders/dm-0
ln_rel $D $S/block/sdb
w $V/dm-0/dev 253:0; w $V/dm-0/size 7813000000; w $V/dm-0/removable 0
ln_rel $D/sdb2 $V/dm-0/slaves/sdb2
ln_rel $V/dm-0 $S/block/dm-0
ln_rel $V/dm-0 $S/dev/block/253:0

# virtual block devices: no device link
w $V/loop0/dev 7:0; w $V/loop0/size 0; w $V/loop0/removable 0
ln_rel $V/loop0 $S/block/loop0
w $V/zram0/dev 252:0; w $V/zram0/size 16777216; w $V/zram0/removable 0
ln_rel $V/zram0 $S/block/zram0
ln_rel $V/loop0 $S/dev/block/7:0

# udev database: labels by device number
w udev/b259:2 "$(printf 'S:disk/by-label/Fedora\nE:ID_FS_TYPE=btrfs\nE:ID_FS_LABEL=Fedora\nE:ID_FS_LABEL_ENC=Fedora')"
w udev/b259:5 "$(printf 'E:ID_FS_TYPE=exfat\nE:ID_FS_LABEL=Backup_2024\nE:ID_FS_LABEL_ENC=Backup\\x202024')"
w udev/b8:1 "$(printf 'E:ID_FS_TYPE=exfat\nE:ID_FS_LABEL=T7\nE:ID_FS_LABEL_ENC=T7')"
w udev/b253:0 "$(printf 'E:DM_NAME=vg0-archive\nE:ID_FS_TYPE=ext4\nE:ID_FS_LABEL=Archive\nE:ID_FS_LABEL_ENC=Archive')"
w udev/b259:1 "$(printf 'E:ID_FS_TYPE=vfat\nE:ID_FS_UUID=1234-ABCD')"

# /dev/disk/by-label: the data partition is labelled here only
mkdir -p by-label
ln -s '../../nvme10n1p3' 'by-label/Data\x20Disk'
ln -s '../../nvme10n1p2' 'by-label/Fedora'

cat > mountinfo <<'MI'
22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw
23 28 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw
24 28 0:5 / /dev rw,nosuid shared:8 - devtmpfs devtmpfs rw,size=8000000k
28 1 0:35 /root / rw,relatime shared:1 - btrfs /dev/nvme10n1p2 rw,ssd,subvol=/root
29 28 0:35 /home /home rw,relatime shared:60 - btrfs /dev/nvme10n1p2 rw,ssd,subvol=/home
30 28 259:3 / /mnt/data\040disk rw,relatime shared:62 - ext4 /dev/nvme10n1p3 rw
31 28 0:45 / /run rw,nosuid,nodev shared:14 - tmpfs tmpfs rw,mode=755
32 31 8:1 / /run/media/user/T7 rw,nosuid,nodev,relatime shared:301 - exfat /dev/sda1 rw
33 28 253:0 / /srv/archive rw,relatime shared:63 - ext4 /dev/mapper/vg0-archive rw
34 28 7:0 / /snap/core22/1380 ro,nodev,relatime shared:70 - squashfs /dev/loop0 ro
35 31 259:2 /root /run/overlay rw,relatime - btrfs /dev/nvme10n1p2 rw
MI

# built-in eMMC with its two hardware boot areas
M=$S/devices/platform/80c0000.mmc/mmc_host/mmc0/mmc0:0001
w $M/name "DA4064"; w $M/type MMC
D=$M/block/mmcblk0
w $D/dev 179:0; w $D/size 122142720; w $D/removable 0
ln_rel $M $D/device
ln_rel $D $S/block/mmcblk0
for b in 0 1; do
  B=$M/block/mmcblk0boot$b
  w $B/dev 179:$((8+b*8)); w $B/size 8192; w $B/removable 0; w $B/force_ro 1
  ln_rel $M $B/device
  ln_rel $B $S/block/mmcblk0boot$b
done
