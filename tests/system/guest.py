"""A small Linux guest under QEMU with emulated NVMe controllers, for system tests and benchmarks.

The guest is Debian's kernel (the package is downloaded once and cached outside the source and
build trees), the nvme driver modules, busybox and whatever project binaries a caller hands in,
with the shared libraries they load, packed into an initramfs. QEMU runs it under software
emulation; the serial console carries commands and their output, the QMP socket drives the
emulated hardware (SMART values, hot-plug).

    from guest import Guest, Controller
    with Guest() as g:
        g.boot([Controller("RIG0001")], files={"/opt/brelo/bin/brelo": "build/main/brelo"})
        rc, out = g.run("brelo --probe")
        g.qmp("qom-set", path="/machine/peripheral/nvme0", property="smart_critical_warning", value=4)

Only the Python standard library is used. Host tools: qemu-system-x86_64, apt-get, dpkg-deb,
depmod (kmod), ldd, busybox (busybox-static).
"""

from __future__ import annotations

import base64
import ctypes
import dataclasses
import fcntl
import gzip
import hashlib
import io
import json
import lzma
import os
import re
import shutil
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

KERNEL_META = "linux-image-amd64"
# Loaded in this order with their dependencies first. The checksum modules are the crypto
# back-ends the t10-pi/crc64 layers ask for; loading them explicitly spares the guest a modprobe.
# ext4 (with the crc32c back-end its journal asks for) mounts the file system that a controller
# with a volume label carries; loop gives the guest block devices that are not drives.
KERNEL_MODULES = ["crct10dif_generic", "crc64_rocksoft_generic", "nvme", "crc32c_generic", "ext4",
                  "loop"]
BUSYBOX = "/bin/busybox"
QEMU = "qemu-system-x86_64"
GUEST_PATH = "/opt/brelo/bin:/usr/sbin:/usr/bin:/sbin:/bin"
USERS = {"rig": 1000}  # unprivileged account(s) in the guest: name -> uid (= gid)


class RigError(Exception):
    """The rig itself could not be prepared or the guest did not behave."""


class GuestTimeout(RigError):
    pass


@dataclasses.dataclass
class Controller:
    """One emulated NVMe controller with one namespace backed by a sparse raw file."""

    serial: str
    size_mib: int = 64
    id: str | None = None  # QEMU device id; "nvme<index>" when not given
    # When set, the namespace holds one partition with an ext4 file system of this label.
    volume_label: str | None = None


def _log(msg: str) -> None:
    if os.environ.get("BRELO_RIG_QUIET") != "1":
        print(f"[rig] {msg}", file=sys.stderr, flush=True)


def _tool(name: str) -> str:
    path = shutil.which(name) or shutil.which(name, path="/usr/sbin:/sbin:/usr/bin:/bin")
    if not path:
        raise RigError(f"{name} not found; run scripts/bootstrap test")
    return path


# ---------------------------------------------------------------------------------------------
# Kernel: Debian's package, unpacked (never installed) into a cache folder.


def cache_dir() -> Path:
    env = os.environ.get("BRELO_RIG_CACHE")
    if env:
        return Path(env)
    system = Path("/var/cache/brelo-rig")
    if os.geteuid() == 0:
        return system
    xdg = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return Path(xdg) / "brelo-rig"


def _current_kernel_package() -> str | None:
    try:
        out = subprocess.run(["apt-cache", "depends", KERNEL_META], capture_output=True,
                             text=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    m = re.search(r"Depends:\s*(linux-image-\S+-amd64)", out)
    return m.group(1) if m else None


@dataclasses.dataclass
class Kernel:
    version: str
    vmlinuz: Path
    modules: list[Path]  # in load order


def _load_kernel(folder: Path) -> Kernel:
    order = (folder / "load-order").read_text().split()
    image = folder / "vmlinux" if (folder / "vmlinux").exists() else folder / "vmlinuz"
    return Kernel(version=(folder / "version").read_text().strip(), vmlinuz=image,
                  modules=[folder / "modules" / name for name in order])


def _stage_kernel_image(boot: Path, version: str, staged: Path) -> None:
    """Keeps the uncompressed ELF kernel when the kernel can start through PVH: QEMU then
    loads it directly, which saves the seconds that decompressing takes under emulation."""
    bzimage = (boot / f"vmlinuz-{version}").read_bytes()
    config = (boot / f"config-{version}").read_text()
    start = bzimage.find(b"\xfd7zXZ\x00")
    if "CONFIG_PVH=y" in config and "CONFIG_KERNEL_XZ=y" in config and start >= 0:
        try:
            elf = lzma.LZMADecompressor(format=lzma.FORMAT_XZ).decompress(bzimage[start:])
            if elf.startswith(b"\x7fELF"):
                (staged / "vmlinux").write_bytes(elf)
                return
        except lzma.LZMAError:
            pass
    (staged / "vmlinuz").write_bytes(bzimage)


_kernel: Kernel | None = None


def prepare_kernel() -> Kernel:
    """The kernel prepared once per process (see _prepare_kernel)."""
    global _kernel
    if _kernel is None:
        _kernel = _prepare_kernel()
    return _kernel


def _prepare_kernel() -> Kernel:
    """The cached kernel for the current Debian kernel package, downloading it when missing."""
    root = cache_dir()
    package = _current_kernel_package()
    if package is None and os.geteuid() == 0:
        _log("apt-cache knows no kernel package; running apt-get update")
        subprocess.run(["apt-get", "update", "-q"], check=False, stdout=subprocess.DEVNULL)
        package = _current_kernel_package()
    if package is None:
        cached = sorted(root.glob("linux-image-*/ready"), key=lambda p: p.stat().st_mtime)
        if cached:
            return _load_kernel(cached[-1].parent)
        raise RigError(f"cannot find the {KERNEL_META} package (apt-get update as root?)")
    # The folder's name tells which modules it holds, so a changed list is fetched anew.
    modules_tag = hashlib.sha256(",".join(KERNEL_MODULES).encode()).hexdigest()[:8]
    folder = root / f"{package}-m{modules_tag}"
    if (folder / "ready").exists():
        return _load_kernel(folder)

    root.mkdir(parents=True, exist_ok=True)
    # Several build trees on one machine may start at once: one downloads, the others wait.
    with open(root / ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not (folder / "ready").exists():
            _download_kernel(package, root, folder)
    for old in root.glob("linux-image-*"):  # drop kernels that a newer package replaced
        ready = old / "ready"
        if old != folder and (not ready.exists() or time.time() - ready.stat().st_mtime > 86400):
            shutil.rmtree(old, ignore_errors=True)
    return _load_kernel(folder)


def _download_kernel(package: str, root: Path, folder: Path) -> None:
    _log(f"downloading {package} into {root}")
    with tempfile.TemporaryDirectory(dir=root, prefix=".work-") as work:
        work_path = Path(work)
        debs: list[Path] = []
        for attempt in range(2):
            dl = subprocess.run(["apt-get", "download", package], cwd=work, capture_output=True,
                                text=True)
            debs = list(work_path.glob("*.deb"))
            if debs or attempt or os.geteuid() != 0:
                break
            # Package lists older than the mirror: the file they name is gone.
            subprocess.run(["apt-get", "update", "-q"], check=False, stdout=subprocess.DEVNULL)
        if not debs:
            raise RigError(f"apt-get download {package} failed:\n{dl.stdout}{dl.stderr}")
        tree = work_path / "tree"
        subprocess.run(["dpkg-deb", "-x", str(debs[0]), str(tree)], check=True)
        versions = [p.name for p in (tree / "lib/modules").iterdir()]
        if len(versions) != 1:
            raise RigError(f"unexpected module folders in {package}: {versions}")
        version = versions[0]
        subprocess.run([_tool("depmod"), "-b", str(tree), version], check=True)
        mod_root = tree / "lib/modules" / version
        deps: dict[str, list[str]] = {}
        paths: dict[str, str] = {}
        for line in (mod_root / "modules.dep").read_text().splitlines():
            target, _, rest = line.partition(":")
            name = Path(target).name.removesuffix(".ko").replace("-", "_")
            paths[name] = target
            deps[name] = [Path(d).name.removesuffix(".ko").replace("-", "_") for d in rest.split()]
        order: list[str] = []
        for wanted in KERNEL_MODULES:
            if wanted not in paths:
                builtin = (mod_root / "modules.builtin").read_text()
                if re.search(rf"/{wanted.replace('_', '[-_]')}\.ko$", builtin, re.M):
                    continue  # built into this kernel
                raise RigError(f"module {wanted} missing from {package}")
            # modules.dep lists a module's dependencies so that the last one loads first.
            for name in list(reversed(deps[wanted])) + [wanted]:
                if name not in order:
                    order.append(name)
        staged = work_path / "staged"
        (staged / "modules").mkdir(parents=True)
        for name in order:
            shutil.copy2(mod_root / paths[name], staged / "modules" / Path(paths[name]).name)
        _stage_kernel_image(tree / "boot", version, staged)
        (staged / "load-order").write_text(
            "\n".join(Path(paths[name]).name for name in order) + "\n")
        (staged / "version").write_text(version + "\n")
        (staged / "ready").write_text(package + "\n")
        if folder.exists():  # a half-made folder of an interrupted run
            shutil.rmtree(folder)
        staged.rename(folder)


# ---------------------------------------------------------------------------------------------
# Initramfs: an in-memory cpio (newc) archive, gzip-compressed.

_MERGED = {"/bin": "/usr/bin", "/sbin": "/usr/sbin", "/lib": "/usr/lib", "/lib64": "/usr/lib64"}


def _guest_path(path: str) -> str:
    """The guest is /usr-merged like Debian 12: /lib/x -> /usr/lib/x and so on."""
    path = os.path.normpath("/" + path.lstrip("/"))
    for short, long in _MERGED.items():
        if path == short or path.startswith(short + "/"):
            return long + path[len(short):]
    return path


class Archive:
    """Entries by guest path: (mode, contents or link target, owner uid = gid, major, minor)."""

    def __init__(self) -> None:
        self.entries: dict[str, tuple[int, bytes, int, int, int]] = {}
        self.add_dir("/")

    def add_dir(self, path: str, mode: int = 0o755, uid: int = 0) -> None:
        path = _guest_path(path)
        if path != "/":
            self.add_dir(os.path.dirname(path))
        if path not in self.entries or uid:
            self.entries[path] = (stat.S_IFDIR | mode, b"", uid, 0, 0)

    def _parent(self, path: str) -> str:
        path = _guest_path(path)
        self.add_dir(os.path.dirname(path))
        return path

    def add_bytes(self, path: str, data: bytes, mode: int = 0o644, uid: int = 0) -> None:
        self.entries[self._parent(path)] = (stat.S_IFREG | mode, data, uid, 0, 0)

    def add_file(self, path: str, host: str | os.PathLike, mode: int | None = None) -> None:
        host_stat = os.stat(host)
        with open(host, "rb") as f:
            data = f.read()
        self.add_bytes(path, data, mode if mode is not None else stat.S_IMODE(host_stat.st_mode))

    def add_symlink(self, path: str, target: str) -> None:
        self.entries[self._parent(path)] = (stat.S_IFLNK | 0o777, target.encode(), 0, 0, 0)

    def add_node(self, path: str, char_mode: int, major: int, minor: int) -> None:
        self.entries[self._parent(path)] = (stat.S_IFCHR | char_mode, b"", 0, major, minor)

    def write(self, out: io.BufferedIOBase) -> None:
        def pad(n: int) -> bytes:
            return b"\0" * ((4 - n % 4) % 4)

        def entry(ino: int, name: str, mode: int, data: bytes, uid: int, major: int,
                  minor: int) -> None:
            raw = name.encode() + b"\0"
            fields = [ino, mode, uid, uid, 1, 0, len(data), 0, 0, major, minor, len(raw), 0]
            header = b"070701" + b"".join(b"%08X" % v for v in fields)
            out.write(header + raw + pad(len(header) + len(raw)))
            out.write(data + pad(len(data)))

        ino = 1
        for path in sorted(self.entries):
            mode, data, uid, major, minor = self.entries[path]
            name = "." if path == "/" else path.lstrip("/")
            entry(ino, name, mode, data, uid, major, minor)
            ino += 1
        entry(0, "TRAILER!!!", 0, b"", 0, 0, 0)


def shared_libraries(executable: str | os.PathLike) -> list[str]:
    """Host paths of the shared libraries (and loader) that ldd says the executable loads."""
    res = subprocess.run(["ldd", str(executable)], capture_output=True, text=True)
    if "not a dynamic executable" in res.stdout + res.stderr:
        return []
    if res.returncode != 0:
        raise RigError(f"ldd {executable} failed: {res.stderr.strip()}")
    libs = []
    for line in res.stdout.splitlines():
        line = line.strip()
        m = re.match(r"\S+ => (/\S+) \(", line) or re.match(r"(/\S+) \(", line)
        if m:
            libs.append(m.group(1))
        elif "=> not found" in line:
            raise RigError(f"{executable}: {line}")
    return libs


def _is_elf(path: str | os.PathLike) -> bool:
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def _without_debug_info(path: str | os.PathLike) -> bytes:
    """The executable without its debug sections (a fraction of the size, so a faster boot)."""
    with tempfile.TemporaryDirectory(prefix="brelo-rig-strip-") as tmp:
        out = os.path.join(tmp, "stripped")
        try:
            res = subprocess.run(["objcopy", "--strip-debug", str(path), out],
                                 capture_output=True)
        except OSError:  # no binutils: the whole file, only slower
            res = None
        if res is None or res.returncode != 0:
            with open(path, "rb") as f:
                return f.read()
        with open(out, "rb") as f:
            return f.read()


def project_files(build_dir: str | os.PathLike, tests: bool = True) -> dict[str, str]:
    """Guest path -> host path of the project's programs in a build tree, all in
    /opt/brelo/bin (the reader looks for its helper beside the running executable): brelo,
    brelo-nvme-helper, and with `tests` the test and benchmark executables."""
    build = Path(build_dir)
    found: dict[str, str] = {}
    wanted = ["main"] + (["tests", "bench"] if tests else [])
    for top in wanted:
        for folder, dirs, names in os.walk(build / top):
            dirs[:] = [d for d in dirs if d != "CMakeFiles" and not d.startswith(".")]
            for name in names:
                path = os.path.join(folder, name)
                if (os.access(path, os.X_OK) and not os.path.islink(path)
                        and _is_elf(path)):
                    found.setdefault(f"/opt/brelo/bin/{name}", path)
    if "/opt/brelo/bin/brelo" not in found:
        raise RigError(f"no brelo executable under {build}/main; build first")
    return found


_INITTAB = """\
::sysinit:/etc/rig/rc.sh
ttyS0::respawn:/bin/sh /etc/rig/console.sh
"""

_RC = """\
#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t tmpfs -o mode=1777 tmpfs /tmp
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mount -t tmpfs -o mode=0755 tmpfs /run
dmesg -n 1
hostname rig
for m in $(cat /etc/rig/modules); do
    insmod /lib/modules/rig/$m || echo "rig: insmod $m failed"
done
"""

# One request per console line: "rig_run <n> <timeout s> <user or -> <base64 of the command>".
_CONSOLE = """\
#!/bin/sh
stty -echo -onlcr 2>/dev/null
export PATH=%(path)s HOME=/root QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
cd /root
rig_run() {
    cmd=$(echo "$4" | base64 -d)
    echo "@@RIG-B$1@@"
    if [ "$3" = - ]; then
        timeout -s KILL "$2" sh -c "$cmd" </dev/null 2>&1
    else
        timeout -s KILL "$2" su -s /bin/sh "$3" -c "cd; $cmd" </dev/null 2>&1
    fi
    rc=$?
    printf '\\n@@RIG-E%%s rc=%%s@@\\n' "$1" "$rc"
}
echo "@@RIG-READY@@"
while IFS= read -r line; do
    set -- $line
    [ "$1" = rig_run ] && rig_run "$2" "$3" "$4" "$5"
done
"""


def build_initramfs(kernel: Kernel, files: dict[str, str | os.PathLike],
                    data: dict[str, bytes] | None = None) -> bytes:
    """A gzip-compressed initramfs with busybox, the nvme modules, `files` (guest path -> host
    path; ELF files bring their shared libraries) and `data` (guest path -> contents)."""
    ar = Archive()
    for short, long in _MERGED.items():
        ar.add_dir(long)
        ar.entries[short] = (stat.S_IFLNK | 0o777, long.lstrip("/").encode(), 0, 0, 0)
    for d in ("/proc", "/sys", "/dev", "/tmp", "/run", "/root", "/etc/rig", "/mnt"):
        ar.add_dir(d, 0o700 if d == "/root" else 0o755)
    ar.add_node("/dev/console", 0o600, 5, 1)
    ar.add_node("/dev/null", 0o666, 1, 3)
    if not os.path.exists(BUSYBOX):
        raise RigError(f"{BUSYBOX} not found; run scripts/bootstrap test (busybox-static)")
    ar.add_file("/bin/busybox", BUSYBOX, 0o755)
    applets = subprocess.run([BUSYBOX, "--list-full"], capture_output=True, text=True,
                             check=True).stdout.split()
    for applet in applets:
        path = _guest_path(applet)
        if path != "/usr/bin/busybox":
            ar.add_symlink(path, "/usr/bin/busybox")
    ar.add_symlink("/init", "/usr/sbin/init")

    passwd = ["root:x:0:0:root:/root:/bin/sh"]
    group = ["root:x:0:", "disk:x:6:"]
    for name, uid in USERS.items():
        passwd.append(f"{name}:x:{uid}:{uid}:{name}:/home/{name}:/bin/sh")
        group.append(f"{name}:x:{uid}:")
        ar.add_dir(f"/home/{name}", 0o755, uid)
    ar.add_bytes("/etc/passwd", ("\n".join(passwd) + "\n").encode())
    ar.add_bytes("/etc/group", ("\n".join(group) + "\n").encode())
    ar.add_bytes("/etc/inittab", _INITTAB.encode())
    ar.add_bytes("/etc/rig/rc.sh", _RC.encode(), 0o755)
    ar.add_bytes("/etc/rig/console.sh", (_CONSOLE % {"path": GUEST_PATH}).encode(), 0o755)
    ar.add_bytes("/etc/rig/modules", "\n".join(m.name for m in kernel.modules).encode() + b"\n")
    for module in kernel.modules:
        ar.add_file(f"/lib/modules/rig/{module.name}", module, 0o644)

    libs: dict[str, None] = dict.fromkeys(shared_libraries(BUSYBOX))  # none when static
    for guest, host in files.items():
        if _is_elf(host):
            ar.add_bytes(guest, _without_debug_info(host), 0o755)
            for lib in shared_libraries(host):
                libs[lib] = None
        else:
            ar.add_file(guest, host)
    # Programs built with the paths of other build outputs compiled in (a benchmark naming the
    # helper, say) find them at the same place in the guest.
    for guest, host in files.items():
        mirror = _guest_path(os.path.abspath(host))
        if mirror != _guest_path(guest) and mirror not in ar.entries:
            ar.add_symlink(mirror, _guest_path(guest))
    for lib in libs:
        ar.add_file(lib, os.path.realpath(lib), 0o755)
    for guest, blob in (data or {}).items():
        ar.add_bytes(guest, blob, 0o755 if blob.startswith(b"#!") else 0o644)

    raw = io.BytesIO()
    ar.write(raw)
    return gzip.compress(raw.getvalue(), compresslevel=1, mtime=0)


# What a Qt program that shows widgets needs beyond its ldd list to start on the offscreen
# platform: the platform plugin (which brings its own libraries) and a font.
_FONTS_CONF = """\
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/tmp/fontconfig</cachedir>
</fontconfig>
"""
_FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"]


def qt_plugin_dir() -> str:
    try:
        out = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], capture_output=True,
                             text=True, timeout=20).stdout.strip()
    except (OSError, subprocess.TimeoutExpired):
        out = ""
    return out or "/usr/lib/x86_64-linux-gnu/qt6/plugins"


def qt_offscreen_files() -> tuple[dict[str, str], dict[str, bytes]]:
    """Files (guest path -> host path) and data for build_initramfs that let a Qt widget
    program start with QT_QPA_PLATFORM=offscreen; at the host's paths, where Qt looks."""
    plugin = os.path.join(qt_plugin_dir(), "platforms", "libqoffscreen.so")
    files = {path: path for path in [plugin] + _FONTS}
    for path in files:
        if not os.path.exists(path):
            raise RigError(f"{path} not found; run scripts/bootstrap test")
    return files, {"/etc/fonts/fonts.conf": _FONTS_CONF.encode()}


# ---------------------------------------------------------------------------------------------
# QMP


class Qmp:
    def __init__(self, path: str, timeout: float = 30) -> None:
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline:
                    raise RigError(f"QMP socket {path} did not open")
                time.sleep(0.05)
        self.file = self.sock.makefile("rwb")
        self.events: list[dict] = []
        self._read(timeout)  # greeting
        self.command("qmp_capabilities")

    def _read(self, timeout: float) -> dict:
        self.sock.settimeout(timeout)
        try:
            line = self.file.readline()
        except (socket.timeout, TimeoutError):
            raise GuestTimeout("no answer on the QMP socket")
        if not line:
            raise RigError("QMP socket closed")
        return json.loads(line)

    def command(self, name: str, args: dict | None = None, timeout: float = 30):
        msg = {"execute": name}
        if args:
            msg["arguments"] = args
        self.file.write(json.dumps(msg).encode() + b"\n")
        self.file.flush()
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read(max(0.1, deadline - time.monotonic()))
            if "event" in reply:
                self.events.append(reply)
            elif "error" in reply:
                raise RigError(f"QMP {name} {args or ''} failed: {reply['error']}")
            elif "return" in reply:
                return reply["return"]

    def wait_event(self, name: str, timeout: float = 30, **data) -> dict:
        """Waits for (or takes an already seen) event with this name and these data values."""
        deadline = time.monotonic() + timeout
        while True:
            for ev in self.events:
                if ev["event"] == name and all(ev.get("data", {}).get(k) == v
                                               for k, v in data.items()):
                    self.events.remove(ev)
                    return ev
            left = deadline - time.monotonic()
            if left <= 0:
                raise GuestTimeout(f"no QMP event {name} {data} within {timeout} s")
            try:
                reply = self._read(left)
            except GuestTimeout:
                continue
            if "event" in reply:
                self.events.append(reply)

    def close(self) -> None:
        try:
            self.file.close()
            self.sock.close()
        except OSError:
            pass


# ---------------------------------------------------------------------------------------------
# The guest


def _make_volume(image: Path, size_mib: int, label: str) -> None:
    """One primary Linux partition from 1 MiB to the end (an MBR table), holding an ext4 file
    system with the label."""
    start = 2048  # sectors of 512 bytes
    count = (size_mib << 11) - start
    entry = struct.pack("<B3sB3sII", 0, b"\xff\xff\xfe", 0x83, b"\xff\xff\xfe", start, count)
    with open(image, "r+b") as f:
        f.seek(446)
        f.write(entry)
        f.seek(510)
        f.write(b"\x55\xaa")
    subprocess.run([_tool("mke2fs"), "-q", "-F", "-t", "ext4", "-L", label,
                    "-E", f"offset={start * 512}", str(image), f"{count // 2}k"],
                   check=True, stdout=subprocess.DEVNULL)


def _die_with_parent() -> None:
    """In the QEMU child: ends it when the test that started it is killed (a CTest timeout)."""
    pr_set_pdeathsig = 1
    try:
        ctypes.CDLL(None, use_errno=True).prctl(pr_set_pdeathsig, 9, 0, 0, 0)
    except (OSError, AttributeError):
        pass


class Guest:
    def __init__(self, memory_mib: int = 512, log_path: str | os.PathLike | None = None,
                 qt_offscreen: bool = False,
                 qemu_trace: list[str] | tuple[str, ...] = ()) -> None:
        """`qt_offscreen`: the guest also holds what Qt's offscreen platform needs (see
        qt_offscreen_files), for running the tray application itself. `qemu_trace`: QEMU trace
        events to record (e.g. "pci_nvme_admin_cmd"); read them with trace_text."""
        self.memory_mib = memory_mib
        self.qemu_trace = list(qemu_trace)
        self.qt_offscreen = qt_offscreen
        self.log_path = log_path
        self.proc: subprocess.Popen | None = None
        self.qmp_conn: Qmp | None = None
        self.work: tempfile.TemporaryDirectory | None = None
        self._console = bytearray()
        self._cond = threading.Condition()
        self._reader: threading.Thread | None = None
        self._seq = 0
        self._ports: list[str] = []
        self._plugged: dict[str, str] = {}  # hot-plugged device id -> root port
        self._log_file = None
        self.boot_seconds = 0.0

    # -- life cycle ------------------------------------------------------------------------

    def boot(self, controllers: list[Controller] = (), files: dict | None = None,
             data: dict[str, bytes] | None = None, hotplug_ports: int = 0,
             timeout: float = 120) -> None:
        """Starts the guest and waits until its shell answers and every controller's namespace
        is there. `files`: guest path -> host path; `data`: guest path -> bytes; hotplug_ports:
        empty PCIe root ports ("hp0", "hp1", ...) for device_add."""
        started = time.monotonic()
        _tool(QEMU)
        kernel = prepare_kernel()
        self.work = tempfile.TemporaryDirectory(prefix="brelo-rig-")
        work = Path(self.work.name)
        initrd = work / "initrd.gz"
        files, data = dict(files or {}), dict(data or {})
        if self.qt_offscreen:
            qt_files, qt_data = qt_offscreen_files()
            files.update(qt_files)
            data.update(qt_data)
        initrd.write_bytes(build_initramfs(kernel, files, data))
        if self.log_path:
            self._log_file = open(self.log_path, "wb")

        args = [QEMU, "-M", "q35,accel=tcg", "-m", str(self.memory_mib), "-nographic",
                "-serial", "stdio", "-monitor", "none", "-no-reboot", "-nic", "none",
                "-kernel", str(kernel.vmlinuz), "-initrd", str(initrd),
                "-append", "console=ttyS0 quiet loglevel=1 panic=-1 rdinit=/init",
                "-qmp", f"unix:{work / 'qmp.sock'},server=on,wait=off"]
        for i, c in enumerate(controllers):
            args += self._controller_args(c, c.id or f"nvme{i}", work)
        for event in self.qemu_trace:
            args += ["-trace", f"enable={event}"]
        if self.qemu_trace:
            args += ["-D", str(work / "qemu-trace.log")]
        for i in range(hotplug_ports):
            port = f"hp{i}"
            args += ["-device", f"pcie-root-port,id={port},chassis={i + 1},slot={i + 1}"]
            self._ports.append(port)
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, cwd=work,
                                     preexec_fn=_die_with_parent)
        self._reader = threading.Thread(target=self._pump, daemon=True)
        self._reader.start()
        self.qmp_conn = Qmp(str(work / "qmp.sock"))
        self._expect(rb"@@RIG-READY@@\n", timeout, 0, "the guest's shell to start")
        if controllers:
            self.wait_for_namespaces(len(controllers), timeout)
        self.boot_seconds = time.monotonic() - started
        _log(f"guest up in {self.boot_seconds:.1f} s")

    def shutdown(self) -> None:
        if self.qmp_conn:
            try:
                self.qmp_conn.command("quit", timeout=5)
            except (RigError, OSError):
                pass
            self.qmp_conn.close()
            self.qmp_conn = None
        if self.proc:
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            self.proc = None
        if self._reader:
            self._reader.join(5)
        if self._log_file:
            self._log_file.close()
            self._log_file = None
        if self.work:
            self.work.cleanup()
            self.work = None

    def __enter__(self) -> "Guest":
        return self

    def __exit__(self, *exc) -> None:
        self.shutdown()

    def trace_text(self) -> str:
        """What QEMU has written of the trace events given at construction so far."""
        path = Path(self.work.name) / "qemu-trace.log" if self.work else None
        if not path or not path.exists():
            return ""
        return path.read_text(errors="replace")

    # -- console ---------------------------------------------------------------------------

    def _pump(self) -> None:
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 65536)
            with self._cond:
                if not chunk:
                    self._cond.notify_all()
                    return
                self._console += chunk.replace(b"\r\n", b"\n")
                self._cond.notify_all()
            if self._log_file:
                self._log_file.write(chunk)
                self._log_file.flush()

    def console_text(self, start: int = 0) -> str:
        with self._cond:
            return self._console[start:].decode(errors="replace")

    def _expect(self, pattern: bytes, timeout: float, start: int, what: str) -> re.Match:
        regex = re.compile(pattern, re.S)
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                m = regex.search(self._console, start)
                if m:
                    return m
                if self.proc.poll() is not None and not self._reader.is_alive():
                    raise RigError(f"QEMU ended (status {self.proc.returncode}) while waiting "
                                   f"for {what}; console:\n{self._tail(start)}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise GuestTimeout(f"timed out after {timeout} s waiting for {what}; "
                                       f"console:\n{self._tail(start)}")
                self._cond.wait(min(left, 0.5))

    def _tail(self, start: int) -> str:
        return self._console[max(start, len(self._console) - 6000):].decode(errors="replace")

    def run(self, command: str, user: str | None = None, timeout: float = 60) -> tuple[int, str]:
        """Runs a shell command in the guest (as root, or as `user`); returns its exit status
        and its output (standard output and error together). The guest kills it after
        `timeout` seconds (status 137). A command ending in `&` (output sent to a file) keeps
        running while the caller drives the hardware; read the file later."""
        if not self.proc:
            raise RigError("the guest is not running")
        self._seq += 1
        n = self._seq
        with self._cond:
            start = len(self._console)
        encoded = base64.b64encode(command.encode()).decode()
        line = f"rig_run {n} {int(timeout)} {user or '-'} {encoded}\n".encode()
        if len(line) > 4000:
            raise RigError("command too long for the console; put it in a file at boot")
        self.proc.stdin.write(line)
        self.proc.stdin.flush()
        m = self._expect(rb"@@RIG-B%d@@\n(.*?)\n@@RIG-E%d rc=(\d+)@@\n" % (n, n), timeout + 30,
                         start, f"`{command}`")
        return int(m.group(2)), m.group(1).decode(errors="replace")

    def check(self, command: str, user: str | None = None, timeout: float = 60) -> str:
        """Like run, but a non-zero status raises with the output."""
        rc, out = self.run(command, user, timeout)
        if rc != 0:
            raise RigError(f"`{command}` exited with {rc}:\n{out}")
        return out

    def wait_until(self, command: str, timeout: float = 30, what: str | None = None) -> str:
        """Repeats `command` in the guest (every 0.2 s, in one guest-side loop) until it
        succeeds; returns its last output."""
        loop = (f"i=0; while [ $i -lt {int(timeout * 5)} ]; do out=$( {command} ) && "
                f"{{ echo \"$out\"; exit 0; }}; i=$((i + 1)); sleep 0.2; done; "
                f"echo \"$out\"; exit 1")
        rc, out = self.run(loop, timeout=timeout + 10)
        if rc != 0:
            raise GuestTimeout(f"{what or command} not true after {timeout} s:\n{out}")
        return out

    def wait_for_namespaces(self, count: int, timeout: float = 60) -> None:
        """Waits until exactly `count` NVMe namespaces are in /sys/block."""
        try:
            self.wait_until(f"[ $(ls -d /sys/block/nvme*n* 2>/dev/null | wc -l) -eq {count} ]",
                            timeout, f"{count} NVMe namespace(s) in /sys/block")
        except GuestTimeout as e:
            _, state = self.run("ls /sys/block; lsmod; dmesg | tail -n 25", timeout=20)
            raise GuestTimeout(f"{e}\n{state}") from None

    # -- hardware --------------------------------------------------------------------------

    def qmp(self, command: str, **args):
        """Executes a QMP command; returns its result, raises RigError with QEMU's error."""
        return self.qmp_conn.command(command, args)

    def set_smart(self, device_id: str, prop: str, value) -> None:
        """Sets a property of an emulated controller, e.g. ("nvme0", "smart_critical_warning",
        4)."""
        self.qmp("qom-set", path=f"/machine/peripheral/{device_id}", property=prop, value=value)

    @staticmethod
    def _controller_args(c: Controller, dev: str, work: Path) -> list[str]:
        image = work / f"{dev}.img"
        with open(image, "wb") as f:
            f.truncate(c.size_mib << 20)
        if c.volume_label:
            _make_volume(image, c.size_mib, c.volume_label)
        return ["-drive", f"if=none,id={dev}-disk,file={image},format=raw",
                "-device", f"nvme,id={dev},serial={c.serial},drive={dev}-disk"]

    def hotplug_nvme(self, controller: Controller, port: str | None = None) -> str:
        """Adds a controller on a free spare root port; returns its device id."""
        used = {d for d in self._plugged.values()}
        free = [p for p in self._ports if p not in used]
        port = port or (free[0] if free else None)
        if not port:
            raise RigError("no free hot-plug port (boot with hotplug_ports=)")
        dev = controller.id or f"hot{self._seq}-{port}"
        self._seq += 1
        image = Path(self.work.name) / f"{dev}.img"
        with open(image, "wb") as f:
            f.truncate(controller.size_mib << 20)
        self.qmp("blockdev-add", **{"node-name": f"{dev}-disk", "driver": "raw",
                                    "file": {"driver": "file", "filename": str(image)}})
        self.qmp("device_add", driver="nvme", id=dev, bus=port, serial=controller.serial,
                 drive=f"{dev}-disk")
        self._plugged[dev] = port
        return dev

    def unplug(self, *devs: str, timeout: float = 30) -> None:
        """Asks the guest to eject the devices (all at once) and waits until QEMU has removed
        them."""
        for dev in devs:
            self.qmp("device_del", id=dev)
        for dev in devs:
            self.qmp_conn.wait_event("DEVICE_DELETED", timeout, device=dev)
            self._plugged.pop(dev, None)
            try:
                self.qmp("blockdev-del", **{"node-name": f"{dev}-disk"})
            except RigError:
                pass
