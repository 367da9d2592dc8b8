// The NVMe reader: log decoding, the reading built from it, controller lookup on sysfs trees,
// the read route through the helper, and the helper's own argument and node checks.
#include "NVMeReader.h"
#include "brelo_nvme.h"
#include "brelo_nvme_admin.h"
#include "brelo_nvme_internal.h"
#include "nvme_ioctl_spy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iomanip>
#include <iterator>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace brelo;
namespace fs = std::filesystem;

namespace {

const std::string sysfs = BRELO_TEST_DATA "/nvme-sysfs";
const std::string helperExe = BRELO_HELPER_EXE;

using Page = std::array<uint8_t, BRELO_NVME_LOG_SIZE>;

void put16(Page& p, size_t at, uint16_t v) {
    p[at] = uint8_t(v);
    p[at + 1] = uint8_t(v >> 8);
}

void put64(Page& p, size_t at, uint64_t v) {
    for (int i = 0; i < 8; i++)
        p[at + i] = uint8_t(v >> (8 * i));
}

// A log page with the composite temperature and sensors as raw 16-bit values.
Page makePage(uint16_t composite, std::vector<uint16_t> sensors = {}) {
    Page p{};
    put16(p, 1, composite);
    for (size_t i = 0; i < sensors.size(); i++)
        put16(p, 200 + 2 * i, sensors[i]);
    return p;
}

// A folder under the temporary folder that an unprivileged user can read and enter.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "brelo-nvme-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        chmod(path.c_str(), 0755);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path write(const std::string& name, const std::string& text, mode_t mode = 0644) const {
        fs::path f = path / name;
        std::ofstream(f, std::ios::binary) << text;
        chmod(f.c_str(), mode);
        return f;
    }
    fs::path writePage(const std::string& name, const Page& p) const {
        return write(name, std::string(p.begin(), p.end()));
    }
    // A fake helper: a shell script with the given body.
    std::string script(const std::string& name, const std::string& body) const {
        return write(name, "#!/bin/sh\n" + body + "\n", 0755).string();
    }
};

// Runs fn as the unprivileged user "nobody" when the tests run as root, so that permission
// checks apply; fn's record comes back through a pipe.
std::pair<int32_t, NVMeHealth> unprivileged(const std::function<int32_t(NVMeHealth*)>& fn) {
    NVMeHealth h{};
    if (geteuid() != 0) {
        int32_t st = fn(&h);
        return {st, h};
    }
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(1);
        int32_t st = fn(&h);
        bool ok =
            write(fds[1], &st, sizeof st) == sizeof st && write(fds[1], &h, sizeof h) == sizeof h;
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    int32_t st = 99;
    bool ok = read(fds[0], &st, sizeof st) == sizeof st && read(fds[0], &h, sizeof h) == sizeof h;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(ok && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return {st, h};
}

// Runs the helper program with the given arguments; its exit code and standard output.
std::pair<int, std::string> runHelper(const std::vector<std::string>& args) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(helperExe.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        char* envp[] = {nullptr};
        execve(helperExe.c_str(), argv.data(), envp);
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[1024];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

} // namespace

TEST(NVMeLog, TemperaturesAndReading) {
    struct Case {
        const char* what;
        uint16_t composite;
        std::vector<uint16_t> sensors;
        int32_t status;
        int32_t recComposite;
        int32_t sensorCount;
        int32_t sensor1;
        std::variant<std::pair<int64_t, QList<int64_t>>, ReadFailure> want; // tempC, sensors
    };
    using R = std::pair<int64_t, QList<int64_t>>;
    const Case cases[] = {
        {"kelvin 318", 318, {}, 0, 45, 1, 45, R{45, {45}}},
        {"celsius below 200", 45, {}, 0, 45, 1, 45, R{45, {45}}},
        {"199 is celsius, out of range", 199, {318}, 0, 199, 1, 45, R{45, {45}}},
        {"200 is kelvin: -73", 200, {318}, -4, -73, 1, 45, ReadFailure::ioError(-4)},
        {"composite not reported", 0, {318, 320}, -4, 0, 2, 45, ReadFailure::ioError(-4)},
        {"sensor 1 missing", 318, {0, 320}, 0, 45, 2, 0, R{45, {47}}},
        {"hot composite, sensor decides", 400, {330}, 0, 127, 1, 57, R{57, {57}}},
        {"hot composite, no sensor", 400, {}, 0, 127, 1, 127, ReadFailure::noTemperature()},
        {"sensor 120 kept, 121 dropped", 318, {393, 394}, 0, 45, 2, 120, R{45, {120}}},
        {"last sensor counts", 318, {0, 0, 0, 0, 0, 0, 0, 330}, 0, 45, 8, 0, R{45, {57}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page = makePage(c.composite, c.sensors);
        NVMeHealth h{};
        EXPECT_EQ(brelo_nvme_decode_log(page.data(), &h), c.status);
        EXPECT_EQ(h.status, c.status);
        EXPECT_EQ(h.valid, c.status == 0 ? 1 : 0);
        EXPECT_EQ(h.composite, c.recComposite);
        EXPECT_EQ(h.sensorCount, c.sensorCount);
        EXPECT_EQ(h.sensors[0], c.sensor1);

        ReadResult r = NVMeReader::fromRecord(h.status, h);
        if (auto* want = std::get_if<ReadFailure>(&c.want)) {
            ASSERT_TRUE(std::holds_alternative<ReadFailure>(r));
            EXPECT_EQ(std::get<ReadFailure>(r), *want);
        } else {
            ASSERT_TRUE(std::holds_alternative<DriveReading>(r));
            const auto& [tempC, sensors] = std::get<R>(c.want);
            EXPECT_EQ(std::get<DriveReading>(r).tempC, tempC);
            EXPECT_EQ(std::get<DriveReading>(r).sensors, sensors);
        }
    }
}

TEST(NVMeLog, HealthFieldsAndCounters) {
    Page p = makePage(318);
    p[0] = 0x1F; // critical warning bits
    p[3] = 100;  // available spare
    p[5] = 255;  // percent used, may pass 100
    put64(p, 48, 5);
    put64(p, 56, 1); // data units written = 2^64 + 5: only the low 64 bits are kept
    put64(p, 128, 123456789012ull);
    put64(p, 136, 0xFFFFFFFFFFFFFFFFull);
    put64(p, 160, 0xFFFFFFFFFFFFFFFFull);
    NVMeHealth h{};
    ASSERT_EQ(brelo_nvme_decode_log(p.data(), &h), 0);
    EXPECT_EQ(h.criticalWarning, 0x1F);
    EXPECT_EQ(h.availableSpare, 100);
    EXPECT_EQ(h.percentUsed, 255);
    EXPECT_EQ(h.dataUnitsWritten, 5u);
    EXPECT_EQ(h.powerOnHours, 123456789012ull);
    EXPECT_EQ(h.mediaErrors, 0xFFFFFFFFFFFFFFFFull);

    ReadResult r = NVMeReader::fromRecord(0, h);
    ASSERT_TRUE(std::holds_alternative<DriveReading>(r));
    const DriveReading& d = std::get<DriveReading>(r);
    EXPECT_EQ(d.criticalWarning, 0x1F);
    EXPECT_EQ(d.percentUsed, 255);
    EXPECT_EQ(d.unitsWritten, 5u);
    EXPECT_EQ(d.powerOnHours, 123456789012ull);
    EXPECT_EQ(d.mediaErrors, 0xFFFFFFFFFFFFFFFFull);
}

TEST(NVMeReader, RecordMapping) {
    NVMeHealth ok{};
    ok.valid = 1;
    ok.composite = 40;
    EXPECT_EQ(NVMeReader::fromRecord(-2, ok), ReadResult(ReadFailure::notNVMe()));
    EXPECT_EQ(NVMeReader().read(QStringLiteral("sda")), ReadResult(ReadFailure::notNVMe()));
    EXPECT_EQ(NVMeReader::fromRecord(-3, ok), ReadResult(ReadFailure::ioError(-3)));
    EXPECT_EQ(NVMeReader::fromRecord(-1, ok), ReadResult(ReadFailure::ioError(-1)));
    NVMeHealth notValid = ok;
    notValid.valid = 0;
    EXPECT_EQ(NVMeReader::fromRecord(0, notValid), ReadResult(ReadFailure::ioError(0)));

    // The sensor count is kept within 0...8.
    NVMeHealth h = ok;
    for (int i = 0; i < 8; i++)
        h.sensors[i] = 30 + i;
    h.sensorCount = -1;
    EXPECT_TRUE(std::get<DriveReading>(NVMeReader::fromRecord(0, h)).sensors.isEmpty());
    h.sensorCount = 9;
    EXPECT_EQ(std::get<DriveReading>(NVMeReader::fromRecord(0, h)).sensors.size(), 8);

    // Model bytes: up to the first zero, never past the field, ill-formed UTF-8 as U+FFFD.
    struct Model {
        std::string bytes;
        QString want;
    };
    const Model models[] = {
        {"Samsung SSD 980 PRO 1TB", QStringLiteral("Samsung SSD 980 PRO 1TB")},
        {"Disk \xFF\xFE", QStringLiteral("Disk \uFFFD\uFFFD")},
        {std::string("A\0B", 3), QStringLiteral("A")},
        {"Ünïcødé 硬盘", QStringLiteral("Ünïcødé 硬盘")},
        {std::string(64, 'M'), QString(64, QLatin1Char('M'))},
    };
    for (const Model& m : models) {
        NVMeHealth r = ok;
        std::memcpy(r.model, m.bytes.data(), std::min(m.bytes.size(), sizeof r.model));
        EXPECT_EQ(std::get<DriveReading>(NVMeReader::fromRecord(0, r)).model, m.want);
    }
}

TEST(NVMeSysfs, ControllerOfDisk) {
    struct Case {
        const char* disk;
        const char* controller; // nullptr: not SMART-capable
    };
    const Case cases[] = {
        {"nvme0n1", "nvme0"},   // namespace of a controller
        {"nvme1n1", "nvme4"},   // multipath: lowest-numbered controller with a transport
        {"nvme2n1", nullptr},   // multipath with no controller that has a transport
        {"nvme6n1", nullptr},   // controller without transport
        {"nvme5n1", nullptr},   // NVMe-like name on a SCSI device
        {"nvme9n1", nullptr},   // dangling device link
        {"sda", nullptr},       // USB-bridged disk
        {"nvme404n1", nullptr}, // no such disk
        {"nvme0", nullptr},     // a controller is no disk
        {"nvme0n1p1", nullptr}, // a partition
        {"nvme0c0n1", nullptr}, // a hidden multipath path
        {"../block/nvme0n1", nullptr},
        {"nvme0n1/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk);
        char ctrl[32] = "unchanged";
        char* dir = nullptr;
        int32_t st = brelo_nvme_find_controller_at(sysfs.c_str(), c.disk, ctrl, sizeof ctrl, &dir);
        EXPECT_EQ(brelo_is_nvme_at(sysfs.c_str(), c.disk), c.controller ? 1 : 0);
        if (c.controller) {
            EXPECT_EQ(st, 0);
            EXPECT_STREQ(ctrl, c.controller);
            ASSERT_NE(dir, nullptr);
            EXPECT_EQ(fs::path(dir).filename(), c.controller);
        } else {
            EXPECT_EQ(st, BRELO_NVME_NOT_CAPABLE);
            EXPECT_EQ(dir, nullptr);
        }
        free(dir);
    }
    EXPECT_EQ(brelo_is_nvme_at(nullptr, "nvme0n1"), 0);
    EXPECT_EQ(brelo_is_nvme_at(sysfs.c_str(), nullptr), 0);
}

TEST(NVMeSysfs, Serial) {
    struct Case {
        const char* disk;
        int32_t len;
        int32_t status;
        const char* text;
    };
    const Case cases[] = {
        {"nvme0n1", 32, 0, "S5GXNF0R123456"}, // padding and line feed trimmed
        {"nvme0n1", 15, 0, "S5GXNF0R123456"}, // just fits with its zero
        {"nvme0n1", 14, -4, ""},              // does not fit: nothing partial
        {"nvme1n1", 32, 0, "MP-FOUR"},
        {"nvme7n1", 32, -4, ""}, // only padding
        {"nvme8n1", 32, -4, ""}, // no serial
        {"sda", 32, -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disk) + " len " + std::to_string(c.len));
        char buf[40];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(brelo_nvme_serial_at(sysfs.c_str(), c.disk, buf, c.len), c.status);
        EXPECT_STREQ(buf, c.text);
        if (c.status == -2) {
            EXPECT_EQ(buf[1], 'x'); // only the first byte is cleared
        }
    }
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(brelo_nvme_serial_at(sysfs.c_str(), "nvme0n1", buf, 0), -1);
    EXPECT_EQ(brelo_nvme_serial_at(sysfs.c_str(), "nvme0n1", buf, -5), -1);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(brelo_nvme_serial_at(sysfs.c_str(), "nvme0n1", nullptr, 32), -1);
}

TEST(NVMeRead, RecordAndRoutes) {
    TempDir dev;
    NVMeHealth h;
    EXPECT_EQ(brelo_read_nvme_at(sysfs.c_str(), dev.path.c_str(), nullptr, "nvme0n1", nullptr), -1);

    std::memset(&h, 0xAB, sizeof h);
    EXPECT_EQ(brelo_read_nvme_at(sysfs.c_str(), dev.path.c_str(), nullptr, "sda", &h), -2);
    NVMeHealth zero{};
    zero.status = -2;
    EXPECT_EQ(std::memcmp(&h, &zero, sizeof h), 0); // zeroed, status stored

    // No controller node: -3, with model and serial already in the record.
    EXPECT_EQ(brelo_read_nvme_at(sysfs.c_str(), dev.path.c_str(), nullptr, "nvme0n1", &h), -3);
    EXPECT_EQ(h.status, -3);
    EXPECT_EQ(h.valid, 0);
    EXPECT_STREQ(h.model, "Samsung SSD 980 PRO 1TB");
    EXPECT_STREQ(h.serial, "S5GXNF0R123456");

    // A node that opens but takes no NVMe command: the read fails.
    dev.write("nvme0", "not a controller", 0644);
    EXPECT_EQ(brelo_read_nvme_at(sysfs.c_str(), dev.path.c_str(), nullptr, "nvme0n1", &h), -4);
    EXPECT_EQ(brelo_read_nvme(nullptr, &h), -2);
    EXPECT_EQ(brelo_is_nvme("sda"), 0);
}

TEST(NVMeRead, ThroughHelperWhenNodeIsNotPermitted) {
    TempDir dev;
    dev.write("nvme0", "", 0); // the unprivileged reader may not open it
    // The unprivileged side reads copies: the source and build trees may sit in a folder only
    // their owner can enter.
    const fs::path tree = dev.path / "sysfs";
    fs::copy(sysfs, tree, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const fs::path helperCopy = dev.path / "helper";
    fs::copy_file(helperExe, helperCopy);
    fs::permissions(helperCopy, fs::perms(0755));
    const std::string page = dev.writePage("page", makePage(318, {0, 320})).string();
    const std::string good = dev.script("good", "exec /bin/cat " + page);
    const std::string refusing = dev.script("refusing", "exit 2");
    const std::string failing = dev.script("failing", "exit 4");
    const std::string missing = (dev.path / "missing").string();
    struct Case {
        std::string helper;
        int32_t status;
    };
    const Case cases[] = {
        {good, 0}, {refusing, -3}, {failing, -4}, {missing, -3}, {helperCopy.string(), -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper);
        auto [st, h] = unprivileged([&](NVMeHealth* out) {
            return brelo_read_nvme_at(tree.c_str(), dev.path.c_str(), c.helper.c_str(), "nvme0n1",
                                      out);
        });
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(h.status, c.status);
        EXPECT_STREQ(h.model, "Samsung SSD 980 PRO 1TB");
        if (c.status == 0) {
            EXPECT_EQ(h.valid, 1);
            EXPECT_EQ(h.composite, 45);
            EXPECT_EQ(h.sensorCount, 2);
            EXPECT_EQ(h.sensors[1], 47);
        }
    }
}

TEST(NVMeHelperRun, OutcomesMapToStatus) {
    TempDir dir;
    const Page want = makePage(330, {318});
    const std::string page = dir.writePage("page", want).string();
    struct Case {
        const char* what;
        std::string body;
        int32_t status;
        int code;
    };
    const Case cases[] = {
        {"full page", "exec /bin/cat " + page, 0, 0},
        {"empty environment, one argument",
         "[ -z \"$HOME$LANG\" ] && [ $# = 1 ] && [ \"$1\" = nvme7 ] && exec /bin/cat " + page +
             "\nexit 9",
         0, 0},
        {"refused", "exit 2", -3, 2},
        {"unusable", "exit 3", -3, 3},
        {"read failed", "exit 4", -4, 4},
        {"unknown exit", "exit 9", -3, 9},
        {"short page", "/bin/head -c 100 " + page, -4, 0},
        {"too long", "/bin/cat " + page + " " + page, -4, 0},
        {"killed", "kill -9 $$", -4, 128 + 9},
        {"hangs", "exec /bin/sleep 10", -4, ETIMEDOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string helper = dir.script("helper", c.body);
        Page got{};
        int code = -1;
        // Only the hanging helper should meet the deadline, also on a busy machine.
        const int timeoutMs = c.code == ETIMEDOUT ? 400 : 20000;
        EXPECT_EQ(brelo_nvme_read_via_helper(helper.c_str(), "nvme7", got.data(), timeoutMs, &code),
                  c.status);
        EXPECT_EQ(code, c.code);
        if (c.status == 0) {
            EXPECT_EQ(got, want);
        }
        fs::remove(helper);
    }
    Page got{};
    const std::string good = dir.script("good", "exec /bin/cat " + page);
    EXPECT_EQ(brelo_nvme_read_via_helper(good.c_str(), "nvme0n1", got.data(), 400, nullptr), -3);
    EXPECT_EQ(brelo_nvme_read_via_helper(nullptr, "nvme0", got.data(), 400, nullptr), -3);
    const std::string notExecutable = dir.write("plain", "#!/bin/sh\nexit 0\n", 0644).string();
    EXPECT_EQ(brelo_nvme_read_via_helper(notExecutable.c_str(), "nvme0", got.data(), 400, nullptr),
              -3);
    // The real helper on a controller that does not exist.
    EXPECT_EQ(brelo_nvme_read_via_helper(helperExe.c_str(), "nvme999", got.data(), 5000, nullptr),
              -3);
}

TEST(NVMeHelper, RefusesEveryOtherArgument) {
    const std::vector<std::vector<std::string>> refused = {
        {},
        {""},
        {"nvme"},
        {"nvme0n1"},
        {"../nvme0"},
        {"nvme0/x"},
        {"nvme1 "},
        {" nvme1"},
        {"NVME0"},
        {"nvme-1"},
        {"nvme0", "nvme1"},
        {"nvme12345678901"},
        {"/dev/nvme0"},
    };
    for (const auto& args : refused) {
        auto [code, out] = runHelper(args);
        EXPECT_EQ(code, BRELO_HELPER_REFUSED) << (args.empty() ? "(none)" : args[0]);
        EXPECT_TRUE(out.empty());
    }
    auto [code, out] = runHelper({"nvme999"});
    EXPECT_EQ(code, BRELO_HELPER_UNUSABLE);
    EXPECT_TRUE(out.empty());
}

namespace {

// The device number of /dev/null as the kernel lists a controller's ("1:3\n").
std::string nullDeviceNumber() {
    struct stat null {};
    EXPECT_EQ(stat("/dev/null", &null), 0);
    return std::to_string(major(null.st_rdev)) + ":" + std::to_string(minor(null.st_rdev)) + "\n";
}

// The controller nvme0 that the helper finds in a private mount namespace over a made-up
// /sys/class/nvme and /dev (needs root). /dev/null stands in for the controller's node.
enum class Node { charDevice, regularFile, symlinkToDevice };
struct FakeController {
    std::string sysfsDev; // the class's "dev" text; empty: no such controller in the class
    Node node = Node::charDevice;
};

// Exit codes of the child when the namespace cannot be set up (100 + step); up to step 3 the
// machine allows no private mounts.
constexpr int setupFailed = 100;
constexpr int mountsRefused = 103;

// A file the private mounts below would hide (a build under /dev/shm) is used from a copy in
// tmp; any other file where it is.
std::string outsideCoveredFolders(const std::string& path, const TempDir& tmp) {
    const std::string real = fs::weakly_canonical(path).string();
    for (const char* covered : {"/dev/", "/sys/class/"})
        if (real.rfind(covered, 0) == 0) {
            const fs::path copy = tmp.path / fs::path(real).filename();
            fs::copy_file(real, copy, fs::copy_options::overwrite_existing);
            return copy.string();
        }
    return path;
}

// Starts the helper for "nvme0" over the fake controller with the given environment and
// standard output (-1: inherited). Returns its process id.
pid_t startHelperOver(const FakeController& c, const TempDir& tmp,
                      std::vector<std::string> env, int stdoutFd = -1) {
    const std::string keptNull = tmp.write("null", "").string();
    const std::string helper = outsideCoveredFolders(helperExe, tmp);
    const std::string preload = "LD_PRELOAD=";
    for (std::string& e : env)
        if (e.rfind(preload, 0) == 0)
            e = preload + outsideCoveredFolders(e.substr(preload.size()), tmp);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>("nvme0"), nullptr};
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Only system calls from here on.
    auto fail = [](int step) { _exit(setupFailed + step); };
    if (unshare(CLONE_NEWNS) != 0)
        fail(0);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        fail(1);
    if (mount("/dev/null", keptNull.c_str(), nullptr, MS_BIND, nullptr) != 0)
        fail(2);
    if (mount("tmpfs", "/sys/class", "tmpfs", 0, nullptr) != 0 ||
        mount("tmpfs", "/dev", "tmpfs", 0, nullptr) != 0)
        fail(3);
    if (!c.sysfsDev.empty()) {
        mkdir("/sys/class/nvme", 0755);
        mkdir("/sys/class/nvme/nvme0", 0755);
        int fd = open("/sys/class/nvme/nvme0/dev", O_WRONLY | O_CREAT, 0644);
        if (fd < 0 || write(fd, c.sysfsDev.data(), c.sysfsDev.size()) != ssize_t(c.sysfsDev.size()))
            fail(4);
        close(fd);
    }
    if (c.node == Node::symlinkToDevice) {
        if (symlink(keptNull.c_str(), "/dev/nvme0") != 0)
            fail(5);
    } else {
        int fd = open("/dev/nvme0", O_WRONLY | O_CREAT, 0600);
        if (fd < 0)
            fail(6);
        close(fd);
        if (c.node == Node::charDevice &&
            mount(keptNull.c_str(), "/dev/nvme0", nullptr, MS_BIND, nullptr) != 0)
            fail(7);
    }
    if (stdoutFd >= 0 && dup2(stdoutFd, STDOUT_FILENO) < 0)
        fail(8);
    execve(helper.c_str(), argv, envp.data());
    fail(9);
    return -1;
}

} // namespace

// The helper's node checks. The node passes them when it is /dev/null under the controller's
// device number; the NVMe command then fails on it.
// The manual gives every status the helper ends with, and no other.
TEST(NVMeHelper, ManualListsEveryExitStatus) {
    std::ifstream file(BRELO_SOURCE_DIR "/resources/brelo.1.in");
    ASSERT_TRUE(file);
    const std::string manual{std::istreambuf_iterator<char>(file), {}};
    const size_t from = manual.find(".SS brelo\\-nvme\\-helper\n");
    ASSERT_NE(from, std::string::npos);
    std::istringstream section(manual.substr(from, manual.find(".SH ", from) - from));
    std::vector<int> listed;
    for (std::string line; std::getline(section, line);)
        if (line.size() > 3 && line.rfind(".B ", 0) == 0 &&
            std::all_of(line.begin() + 3, line.end(), [](char c) { return c >= '0' && c <= '9'; }))
            listed.push_back(std::stoi(line.substr(3)));
    EXPECT_EQ(listed, (std::vector<int>{BRELO_HELPER_OK, BRELO_HELPER_REFUSED,
                                        BRELO_HELPER_UNUSABLE, BRELO_HELPER_READ_FAILED}));
}

TEST(NVMeHelper, OpensOnlyTheControllerNode) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a private mount namespace";
    const std::string nullDev = nullDeviceNumber();
    struct Case {
        const char* what;
        FakeController controller;
        int code;
    };
    const Case cases[] = {
        {"controller's device, but no controller behind it", {nullDev, Node::charDevice}, 4},
        {"other device number", {"259:0\n", Node::charDevice}, 3},
        {"malformed device number", {"1:3x\n", Node::charDevice}, 3},
        {"not in the nvme class", {"", Node::charDevice}, 3},
        {"regular file", {nullDev, Node::regularFile}, 3},
        {"symbolic link", {nullDev, Node::symlinkToDevice}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        pid_t pid = startHelperOver(c.controller, tmp, {});
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) >= setupFailed && WEXITSTATUS(status) <= mountsRefused)
            GTEST_SKIP() << "no private mounts here (step " << WEXITSTATUS(status) - setupFailed
                         << ")";
        EXPECT_EQ(WEXITSTATUS(status), c.code);
    }
}

namespace {

// Every field of the one admin command: Get Log Page (02h) for all namespaces (FFFFFFFFh),
// 512 bytes of log 02h (cdw10: 127 dwords after the first in bits 31:16, Retain Asynchronous
// Event in bit 15, log 02h in bits 7:0), every other field zero. Only the data pointer's value
// is the caller's.
void expectSmartLogCommand(const nvme_admin_cmd& cmd) {
    EXPECT_EQ(cmd.opcode, 0x02) << "opcode";
    EXPECT_EQ(cmd.nsid, 0xFFFFFFFFu) << "namespace";
    EXPECT_EQ(cmd.data_len, 512u) << "data length";
    EXPECT_EQ(cmd.cdw10, 0x007F8002u) << "cdw10";
    EXPECT_NE(cmd.addr, 0u) << "data pointer";
    nvme_admin_cmd rest = cmd;
    rest.opcode = 0;
    rest.nsid = 0;
    rest.data_len = 0;
    rest.cdw10 = 0;
    rest.addr = 0;
    const nvme_admin_cmd zero{};
    if (std::memcmp(&rest, &zero, sizeof rest) != 0) {
        std::ostringstream bytes;
        const auto* p = reinterpret_cast<const uint8_t*>(&cmd);
        for (size_t i = 0; i < sizeof cmd; i++)
            bytes << std::hex << std::setw(2) << std::setfill('0') << int(p[i])
                  << (i % 8 == 7 ? "\n" : " ");
        ADD_FAILURE() << "fields other than opcode, nsid, addr, data_len and cdw10 are set:\n"
                      << bytes.str();
    }
}

// The commands the spy took, in order.
std::vector<NVMeSpyRecord> spyRecords(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.size() % sizeof(NVMeSpyRecord), 0u);
    std::vector<NVMeSpyRecord> records(bytes.size() / sizeof(NVMeSpyRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(NVMeSpyRecord));
    return records;
}

// The spy takes this process's NVMe commands while one of these lives.
struct SpyOn {
    explicit SpyOn(const fs::path& log) { setenv(NVME_SPY_RECORD_ENV, log.c_str(), 1); }
    ~SpyOn() { unsetenv(NVME_SPY_RECORD_ENV); }
};

Page spyPage() {
    Page p{};
    nvme_spy_page(p.data());
    return p;
}

constexpr uint64_t capSysAdmin = 1ull << 21;

// A run of the real helper over the fake controller with the spy preloaded. Its standard output
// is a pipe that is full before it starts, so that it blocks writing the page out; meanwhile
// its capabilities are taken from /proc/<pid>/status. Then the pipe is drained.
struct SpiedRun {
    bool noPrivateMounts = false;
    int code = -1;
    std::string output; // what the helper wrote (after the filler)
    std::vector<NVMeSpyRecord> commands;
    bool sawBlockedWrite = false;
    std::string statusWhileWriting; // the Cap lines of /proc/<pid>/status
    uint64_t capEffective = ~0ull;  // while blocked writing the page
    uint64_t capPermitted = ~0ull;
};

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t statusMask(const std::string& status, const std::string& key) {
    const size_t at = status.find("\n" + key + ":\t");
    return at == std::string::npos ? ~0ull
                                   : std::stoull(status.substr(at + key.size() + 3), nullptr, 16);
}

SpiedRun runSpiedHelper() {
    SpiedRun run;
    TempDir tmp;
    const fs::path log = tmp.path / "commands";
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
    // Fill it; the helper's own write then blocks.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const std::string chunk(4096, 'f');
    size_t filler = 0;
    for (ssize_t n; (n = write(fds[1], chunk.data(), chunk.size())) > 0;)
        filler += size_t(n);
    fcntl(fds[1], F_SETFL, 0);

    pid_t pid = startHelperOver({nullDeviceNumber()}, tmp,
                                {std::string("LD_PRELOAD=") + BRELO_NVME_SPY_MODULE,
                                 std::string(NVME_SPY_RECORD_ENV "=") + log.string(),
                                 "ASAN_OPTIONS=verify_asan_link_order=0"},
                                fds[1]);
    close(fds[1]);
    const std::string proc = "/proc/" + std::to_string(pid);
    int status = 0;
    bool exited = false;
    // Until the helper sits in write(1, ...), or has ended; the bound only ends a failing run.
    for (int i = 0; i < 20000; i++) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        if (readText(proc + "/syscall").rfind("1 0x1 ", 0) == 0) {
            const std::string text = readText(proc + "/status");
            run.sawBlockedWrite = true;
            run.capEffective = statusMask(text, "CapEff");
            run.capPermitted = statusMask(text, "CapPrm");
            for (const char* key : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) {
                const size_t at = text.find(std::string("\n") + key + ":");
                if (at != std::string::npos)
                    run.statusWhileWriting += text.substr(at + 1, text.find('\n', at + 1) - at);
            }
            break;
        }
        usleep(1000);
    }
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        all.append(buf, size_t(n));
    close(fds[0]);
    if (!exited) {
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.noPrivateMounts = run.code >= setupFailed && run.code <= mountsRefused;
    run.output = all.size() >= filler ? all.substr(filler) : std::string();
    run.commands = spyRecords(log);
    return run;
}

} // namespace

// The command as built: every field, whatever the structure held before; the page untouched.
TEST(NVMeCommand, OnlyGetLogPageOfTheSmartLog) {
    nvme_admin_cmd cmd;
    std::memset(&cmd, 0xA5, sizeof cmd);
    Page page;
    page.fill(0x5A);
    brelo_nvme_smart_log_cmd(&cmd, page.data());
    expectSmartLogCommand(cmd);
    EXPECT_EQ(cmd.addr, uint64_t(uintptr_t(page.data())));
    EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](uint8_t b) { return b == 0x5A; }));
}

// The bytes that reach ioctl from the in-process reader, and the page it answers with.
TEST(NVMeCommand, InProcessReaderSendsOnlyIt) {
    TempDir dev;
    dev.write("nvme0", "", 0644); // a node this process may open; the spy takes the command
    const fs::path log = dev.path / "commands";
    NVMeHealth h{};
    {
        SpyOn spy(log);
        ASSERT_EQ(
            brelo_read_nvme_at(sysfs.c_str(), dev.path.c_str(), "/nonexistent", "nvme0n1", &h), 0);
    }
    const std::vector<NVMeSpyRecord> commands = spyRecords(log);
    ASSERT_EQ(commands.size(), 1u);
    expectSmartLogCommand(commands[0].cmd);
    NVMeHealth want{};
    brelo_nvme_decode_log(spyPage().data(), &want);
    EXPECT_EQ(h.composite, 45);
    EXPECT_EQ(h.powerOnHours, want.powerOnHours);
    EXPECT_EQ(std::memcmp(h.sensors, want.sensors, sizeof h.sensors), 0);
}

// One run of the real helper with the spy (needs root), shared by the checks below.
class SpiedHelper : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (geteuid() == 0)
            run = new SpiedRun(runSpiedHelper());
    }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    void SetUp() override {
        if (!run)
            GTEST_SKIP() << "needs root for a private mount namespace and capabilities";
        if (run->noPrivateMounts)
            GTEST_SKIP() << "no private mounts here";
    }
    static SpiedRun* run;
};
SpiedRun* SpiedHelper::run = nullptr;

// The bytes that reach ioctl from the helper program itself, and the page it writes out.
TEST_F(SpiedHelper, SendsOnlyTheSmartLogCommand) {
    EXPECT_EQ(run->code, BRELO_HELPER_OK);
    ASSERT_EQ(run->commands.size(), 1u);
    expectSmartLogCommand(run->commands[0].cmd);
    const Page want = spyPage();
    EXPECT_EQ(run->output, std::string(want.begin(), want.end()));
}

// Run as root, the helper starts with every capability: it sends the command holding
// cap_sys_admin alone and holds none while it waits to write the page to a full pipe.
TEST_F(SpiedHelper, HoldsNoCapabilityAfterTheCommand) {
    ASSERT_EQ(run->commands.size(), 1u);
    EXPECT_EQ(run->commands[0].capEffective, capSysAdmin)
        << "CapEff at the command: " << std::hex << run->commands[0].capEffective;
    EXPECT_EQ(run->commands[0].capPermitted, capSysAdmin)
        << "CapPrm at the command: " << std::hex << run->commands[0].capPermitted;
    ASSERT_TRUE(run->sawBlockedWrite)
        << "the helper never waited in its write (exit " << run->code << ")";
    EXPECT_EQ(run->capEffective, 0u) << run->statusWhileWriting;
    EXPECT_EQ(run->capPermitted, 0u) << run->statusWhileWriting;
}

TEST(NVMeNames, Patterns) {
    for (const char* n : {"nvme0", "nvme12", "nvme0123456789"})
        EXPECT_TRUE(brelo_nvme_is_controller_name(n)) << n;
    for (const char* n : {"nvme", "nvme0n1", "nvme01234567890", "xnvme0", "nvme0 ", "nvme+1"})
        EXPECT_FALSE(brelo_nvme_is_controller_name(n)) << n;
    for (const char* n : {"nvme0n1", "nvme12n34"})
        EXPECT_TRUE(brelo_nvme_is_namespace_name(n)) << n;
    for (const char* n : {"nvme0", "nvme0n", "nvmen1", "nvme0n1p2", "nvme0c1n1", "sda", ""})
        EXPECT_FALSE(brelo_nvme_is_namespace_name(n)) << n;
    EXPECT_FALSE(brelo_nvme_is_controller_name(nullptr));
    EXPECT_FALSE(brelo_nvme_is_namespace_name(nullptr));
}
