/* Placeholder until the Linux reader lands: no disk is SMART-capable. */
#include "brelo_nvme.h"

#include <string.h>

int32_t brelo_is_nvme(const char* bsdName) {
    (void)bsdName;
    return 0;
}

int32_t brelo_read_nvme(const char* bsdName, NVMeHealth* out) {
    (void)bsdName;
    if (!out)
        return BRELO_NVME_NO_RECORD;
    memset(out, 0, sizeof *out);
    out->status = BRELO_NVME_NOT_CAPABLE;
    return BRELO_NVME_NOT_CAPABLE;
}

int32_t brelo_nvme_serial(const char* bsdName, char* buf, int32_t len) {
    (void)bsdName;
    if (!buf || len <= 0)
        return BRELO_NVME_NO_RECORD;
    buf[0] = 0;
    return BRELO_NVME_NOT_CAPABLE;
}

int32_t brelo_is_nvme_at(const char* sysfsRoot, const char* bsdName) {
    (void)sysfsRoot;
    return brelo_is_nvme(bsdName);
}

int32_t brelo_nvme_serial_at(const char* sysfsRoot, const char* bsdName, char* buf, int32_t len) {
    (void)sysfsRoot;
    return brelo_nvme_serial(bsdName, buf, len);
}
