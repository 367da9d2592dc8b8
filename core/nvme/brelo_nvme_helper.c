/* brelo-nvme-helper: reads one NVMe controller's SMART / Health log page for an unprivileged
 * brelo. Installed with the file capabilities cap_sys_admin,cap_dac_read_search+ep, so it does
 * exactly one thing: its single argument must be a controller name "nvme<digits>"; it opens
 * only /dev/<name>, makes sure that node is the character device the kernel lists for that
 * name in the nvme class, sends only Get Log Page 02h and writes the 512 bytes to standard
 * output. It reads no environment, writes no file and prints nothing else. Each capability
 * goes as soon as its use is over: cap_dac_read_search once the node is open, cap_sys_admin
 * once the command has returned, so nothing is held while the page is written out.
 *
 * Exit codes: 0 done; 2 argument refused (nothing opened); 3 not an NVMe controller node or
 * the node cannot be opened or used; 4 the log read or the write of the page failed. */
#include "brelo_nvme_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

/* The device number the kernel gives the controller, from /sys/class/nvme/<name>/dev. */
static int controller_devnum(const char* name, dev_t* out) {
    char path[64];
    snprintf(path, sizeof path, "/sys/class/nvme/%s/dev", name);
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    char text[32];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return -1;
    text[n] = 0;
    unsigned major_ = 0, minor_ = 0;
    char end = 0;
    if (sscanf(text, "%u:%u%c", &major_, &minor_, &end) != 3 || end != '\n')
        return -1;
    *out = makedev(major_, minor_);
    return 0;
}

/* Keeps, of the capabilities the process holds, only those in `keep` (a mask of the first 32),
 * as effective and permitted; the inheritable set is emptied. Returns 0 or -1. */
static int keep_only_capabilities(uint32_t keep) {
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3];
    memset(sets, 0, sizeof sets);
    if (syscall(SYS_capget, &header, sets) != 0)
        return -1;
    uint32_t permitted = sets[0].permitted & keep;
    memset(sets, 0, sizeof sets);
    sets[0].permitted = permitted;
    sets[0].effective = permitted;
    return syscall(SYS_capset, &header, sets) == 0 ? 0 : -1;
}

static int write_all(int fd, const uint8_t* p, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        p += n;
        len -= (size_t)n;
    }
    return 0;
}

int main(int argc, char** argv) {
    const char* name = brelo_nvme_helper_argument(argc, argv);
    if (!name)
        return BRELO_HELPER_REFUSED;

    dev_t want;
    if (controller_devnum(name, &want) != 0)
        return BRELO_HELPER_UNUSABLE;

    char node[32];
    snprintf(node, sizeof node, "/dev/%s", name);
    int fd = open(node, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return BRELO_HELPER_UNUSABLE;
    if (keep_only_capabilities(1u << CAP_SYS_ADMIN) != 0) {
        close(fd);
        return BRELO_HELPER_UNUSABLE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != want) {
        close(fd);
        return BRELO_HELPER_UNUSABLE;
    }

    uint8_t page[BRELO_NVME_LOG_SIZE];
    int rc = brelo_nvme_get_smart_log(fd, page);
    close(fd);
    if (keep_only_capabilities(0) != 0)
        return BRELO_HELPER_READ_FAILED;
    if (rc == -EACCES || rc == -EPERM)
        return BRELO_HELPER_UNUSABLE; /* installed without its capabilities */
    if (rc != 0)
        return BRELO_HELPER_READ_FAILED;
    if (write_all(STDOUT_FILENO, page, sizeof page) != 0)
        return BRELO_HELPER_READ_FAILED;
    return BRELO_HELPER_OK;
}
