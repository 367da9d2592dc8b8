/* The NVMe admin-command spy of the reader's tests (nvme_ioctl_spy.c): what it records and the
 * log page it answers with. */
#ifndef BRELO_NVME_IOCTL_SPY_H
#define BRELO_NVME_IOCTL_SPY_H

#include <linux/nvme_ioctl.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* While this variable names a file, every NVMe admin command passed to ioctl is appended to
 * that file as one NVMeSpyRecord and answered with nvme_spy_page instead of reaching a device.
 * Without it, ioctl is the C library's. */
#define NVME_SPY_RECORD_ENV "BRELO_TEST_NVME_SPY"

typedef struct NVMeSpyRecord {
    struct nvme_admin_cmd cmd; /* the command as the caller passed it */
    uint64_t capEffective;     /* the caller's CapEff (/proc/self/status) at that moment */
    uint64_t capPermitted;     /* and its CapPrm */
} NVMeSpyRecord;

/* The 512-byte log page the spy writes to the command's data buffer: a SMART / Health log with
 * a composite temperature of 318 K (45 degrees C), power-on hours 0x0102030405, and every other
 * byte a pattern, so that a copy that loses or moves a byte shows. */
static inline void nvme_spy_page(uint8_t page[512]) {
    for (int i = 0; i < 512; i++)
        page[i] = (uint8_t)(i * 37 + 11);
    page[1] = 318 & 0xFF;
    page[2] = 318 >> 8;
    const uint64_t hours = 0x0102030405ull;
    for (int i = 0; i < 16; i++)
        page[128 + i] = i < 8 ? (uint8_t)(hours >> (8 * i)) : 0;
}

#ifdef __cplusplus
}
#endif

#endif
