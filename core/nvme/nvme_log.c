/* The SMART / Health log page: its admin command and its decoding. No state, no allocation. */
#include "brelo_nvme_internal.h"

#include <errno.h>
#include <linux/nvme_ioctl.h>
#include <string.h>
#include <sys/ioctl.h>

/* Log page offsets (NVMe base standard, SMART / Health Information, little-endian). */
enum {
    LOG_CRITICAL_WARNING = 0,    /* 1 byte, bit field */
    LOG_COMPOSITE_TEMP = 1,      /* 2 bytes, kelvin */
    LOG_AVAILABLE_SPARE = 3,     /* 1 byte, percent */
    LOG_PERCENT_USED = 5,        /* 1 byte, percent of rated life */
    LOG_DATA_UNITS_WRITTEN = 48, /* 16 bytes, units of 1000 x 512 bytes */
    LOG_POWER_ON_HOURS = 128,    /* 16 bytes */
    LOG_MEDIA_ERRORS = 160,      /* 16 bytes */
    LOG_SENSOR_TEMP = 200        /* 8 x 2 bytes, kelvin, 0 = not reported */
};

/* Counting stops at the first character that is no digit, and that character must be the
   terminating zero. For "nvme0n1" the controller check stops on 'n' and refuses, so a name that
   passes cannot bring a slash or a dot into a path built from it. */
static int is_digits(const char* s, size_t minLen, size_t maxLen) {
    size_t n = 0;
    while (s[n] >= '0' && s[n] <= '9')
        n++;
    return n >= minLen && n <= maxLen && s[n] == 0;
}

int brelo_nvme_is_controller_name(const char* name) {
    return name && strncmp(name, "nvme", 4) == 0 && is_digits(name + 4, 1, 10);
}

int brelo_nvme_is_namespace_name(const char* name) {
    if (!name || strncmp(name, "nvme", 4) != 0)
        return 0;
    const char* p = name + 4;
    size_t n = 0;
    while (p[n] >= '0' && p[n] <= '9')
        n++;
    /* For "nvme0n1", n is 1 and p[1] is 'n', so the digits after it are checked next. "nvme0c0n1"
       stops on 'c' and is refused. */
    if (n == 0 || n > 10 || p[n] != 'n')
        return 0;
    return is_digits(p + n + 1, 1, 10);
}

const char* brelo_nvme_helper_argument(int argc, char* const argv[]) {
    if (argc != 2 || !brelo_nvme_is_controller_name(argv[1]))
        return NULL;
    return argv[1];
}

void brelo_nvme_smart_log_cmd(struct nvme_admin_cmd* cmd, uint8_t page[BRELO_NVME_LOG_SIZE]) {
    memset(cmd, 0, sizeof *cmd);
    cmd->opcode = BRELO_NVME_ADMIN_GET_LOG_PAGE;
    cmd->nsid = BRELO_NVME_NSID_ALL;
    /* The kernel takes the buffer as a 64-bit integer address, so page must stay valid until the
       ioctl has returned. */
    cmd->addr = (uint64_t)(uintptr_t)page;
    cmd->data_len = BRELO_NVME_LOG_SIZE;
    /* 512 bytes are 128 dwords, sent as 127 (0x7F), which makes the whole word 0x007F8002. */
    cmd->cdw10 = ((uint32_t)(BRELO_NVME_LOG_SIZE / 4 - 1) << 16) | BRELO_NVME_CDW10_RETAIN_EVENT |
                 BRELO_NVME_LID_SMART_HEALTH;
}

int brelo_nvme_get_smart_log(int fd, uint8_t page[BRELO_NVME_LOG_SIZE]) {
    struct nvme_admin_cmd cmd;
    /* Cleared first, so a failed read leaves zeros and not old bytes; a zero page decodes to
       temperature 0, which counts as a failed reading. */
    memset(page, 0, BRELO_NVME_LOG_SIZE);
    brelo_nvme_smart_log_cmd(&cmd, page);
    int rc;
    do {
        rc = ioctl(fd, NVME_IOCTL_ADMIN_CMD, &cmd);
    } while (rc < 0 && errno == EINTR);
    /* Only a negative rc sets errno. A refusal by the controller comes back positive, so callers
       must compare with 0 and not just test for a negative result. */
    if (rc < 0)
        return -errno;
    return rc; /* 0, or the controller's status field */
}

static uint16_t le16(const uint8_t* p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint64_t le64(const uint8_t* p) {
    uint64_t v = 0;
    /* Starts at p[7], the most significant byte. For the 16-byte counters this takes the low half
       and ignores the upper eight bytes. */
    for (int i = 7; i >= 0; i--)
        v = (v << 8) | p[i];
    return v;
}

/* Below 200 the value is taken as degrees C already; from 200 up it is kelvin. */
static int32_t celsius(uint16_t t) {
    /* 311 gives 38, while 0 stays 0, so an unreported sensor does not turn into -273. */
    return t < 200 ? (int32_t)t : (int32_t)t - 273;
}

int32_t brelo_nvme_decode_log(const uint8_t page[BRELO_NVME_LOG_SIZE], NVMeHealth* out) {
    out->composite = celsius(le16(page + LOG_COMPOSITE_TEMP));
    out->criticalWarning = page[LOG_CRITICAL_WARNING];
    out->availableSpare = page[LOG_AVAILABLE_SPARE];
    out->percentUsed = page[LOG_PERCENT_USED];
    out->dataUnitsWritten = le64(page + LOG_DATA_UNITS_WRITTEN);
    out->powerOnHours = le64(page + LOG_POWER_ON_HOURS);
    out->mediaErrors = le64(page + LOG_MEDIA_ERRORS);

    out->sensorCount = 0;
    for (int n = 0; n < 8; n++) {
        out->sensors[n] = celsius(le16(page + LOG_SENSOR_TEMP + 2 * n));
        /* Keeps the position of the last positive sensor, not how many there are: with only
           sensors 1 and 3 reporting, the count is 3 and the 0 between them stays. */
        if (out->sensors[n] > 0)
            out->sensorCount = n + 1;
    }
    /* A drive without separate sensors gets its composite value as sensor 1, so a valid record has
       at least one entry. */
    if (out->sensorCount == 0 && out->composite > 0) {
        out->sensors[0] = out->composite;
        out->sensorCount = 1;
    }

    /* The composite temperature alone decides validity. The other fields are filled either way,
       and 273 K, which converts to 0, counts as no reading. */
    if (out->composite > 0) {
        out->valid = 1;
        out->status = BRELO_NVME_OK;
    } else {
        out->valid = 0;
        out->status = BRELO_NVME_READ_FAILED;
    }
    return out->status;
}
