/* A stand-in for ioctl(2) in the reader's tests: records every NVMe admin command it is given,
 * with the caller's capabilities at that moment, and answers it with a fixed log page (see
 * nvme_ioctl_spy.h). Linked into a test executable it takes the in-process reader's calls;
 * built as a module it is preloaded into the helper program. Other requests go to the C
 * library's ioctl. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include "nvme_ioctl_spy.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

static uint64_t status_mask(const char* text, const char* key) {
    const char* at = strstr(text, key);
    return at ? strtoull(at + strlen(key), NULL, 16) : ~0ull;
}

static void own_capabilities(uint64_t* effective, uint64_t* permitted) {
    char text[4096] = "";
    int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n = read(fd, text, sizeof text - 1);
        text[n > 0 ? n : 0] = 0;
        close(fd);
    }
    *effective = status_mask(text, "\nCapEff:\t");
    *permitted = status_mask(text, "\nCapPrm:\t");
}

static int record(const char* path, struct nvme_admin_cmd* cmd) {
    NVMeSpyRecord r;
    memset(&r, 0, sizeof r);
    memcpy(&r.cmd, cmd, sizeof r.cmd);
    own_capabilities(&r.capEffective, &r.capPermitted);
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    ssize_t n = write(fd, &r, sizeof r);
    close(fd);
    if (n != (ssize_t)sizeof r)
        return -1;
    /* Never more than the page, whatever length the command names. */
    if (cmd->addr) {
        uint8_t page[512];
        nvme_spy_page(page);
        memcpy((void*)(uintptr_t)cmd->addr, page, cmd->data_len < 512 ? cmd->data_len : 512);
    }
    return 0;
}

int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    const char* path = getenv(NVME_SPY_RECORD_ENV);
    if (path && request == NVME_IOCTL_ADMIN_CMD) {
        if (record(path, (struct nvme_admin_cmd*)arg) == 0)
            return 0;
        errno = EIO;
        return -1;
    }
    int (*real)(int, unsigned long, ...) =
        (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, request, arg);
}
